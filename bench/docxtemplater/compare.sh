#!/usr/bin/env bash
# Fills the personal information form with docxtemplater (pinned in package-lock.json, installed
# into a scratch folder under the build folder) and with our document layer, on the same template
# with the same values, and reports both times and the ratio.
#   bench/docxtemplater/compare.sh [build folder]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../../build}"
scratch="$build/docxtemplater-bench"
mkdir -p "$scratch"
cp "$here/package.json" "$here/package-lock.json" "$here/fill.js" "$scratch/"
(cd "$scratch" && npm ci --no-audit --no-fund --silent)

export QZ_BENCH_EXPORT_DIR="$scratch/export"
ours_json="$("$build/bin/qz_bench" --benchmark_filter='^BM_FillPersonalInformationPlaceholders$' \
    --benchmark_min_time=2 --benchmark_format=json)"
theirs_json="$(node "$scratch/fill.js" "$QZ_BENCH_EXPORT_DIR" 300)"
python3 - "$ours_json" "$theirs_json" <<'PY'
import json, sys
ours = json.loads(sys.argv[1])["benchmarks"][0]
theirs = json.loads(sys.argv[2])["docxtemplater_ms"]
unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0}[ours["time_unit"]]
real, cpu = ours["real_time"] * unit, ours["cpu_time"] * unit
print(f"ours: {real:.3f} ms (cpu {cpu:.3f} ms)  docxtemplater: {theirs:.3f} ms  ratio: {theirs / real:.1f}x")
PY
