#!/usr/bin/env bash
# Kills exports and imports with SIGKILL at random moments and checks what each left behind:
# - an import of three files into a working database: integrity_check is ok, each file is in
#   whole (every candidate with every detail row) or not at all, and files come in in order;
# - an export over an existing file: the working database is byte-identical, and the file is
#   either the older file as it was or a complete export that passes every check of an exchange
#   file. A killed export leaves its hidden temporary file beside the target; the next export to
#   that name removes it, so at most the last one may be left.
#
#   scripts/kill-exchange.sh [TRIALS]     (default 200, half imports and half exports)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QZ_BUILD_DIR:-$root/build}"
trials="${1:-200}"
helper="$build/bin/qz_exchange_crash"
export QT_QPA_PLATFORM=offscreen

cmake --build "$build" --target qz_exchange_crash >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
data="$work/data"
"$helper" prepare "$data" >/dev/null
files=("$data/in1.mdb" "$data/in2.mdb" "$data/in3.mdb")

now_us() { echo $(($(date +%s%N) / 1000)); }

# How long an undisturbed run takes, so that the kills fall before, during and just after it.
duration_us() {
    local start
    start=$(now_us)
    "$@" >/dev/null
    echo $(($(now_us) - start))
}

fresh_import_target() {
    rm -f "$work"/w.mdb*
    cp "$data/base.mdb" "$work/w.mdb"
}

fresh_export_target() {
    rm -f "$work"/out.mdb
    cp "$data/old-export.mdb" "$work/out.mdb"
}

fresh_import_target
import_us=$(duration_us "$helper" import "$work/w.mdb" "${files[@]}")
fresh_export_target
export_us=$(duration_us "$helper" export "$data/source.mdb" "$work/out.mdb")
echo "undisturbed: import of 3 files ${import_us} us, export ${export_us} us (process start included)"

# Runs the command and kills it after a random delay of up to 1.3 times `limit_us`.
kill_at_random() {
    local limit_us=$1
    shift
    local delay=$((RANDOM * 32768 + RANDOM))
    delay=$((delay % (limit_us * 13 / 10 + 1)))
    "$@" >/dev/null 2>&1 &
    local pid=$!
    sleep "$(printf '%d.%06d' $((delay / 1000000)) $((delay % 1000000)))"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

faults=0
declare -A files_in=()
old_kept=0
new_complete=0
killed_with_temporary=0
source_hash=$(sha256sum "$data/source.mdb" | cut -d' ' -f1)
old_hash=$(sha256sum "$data/old-export.mdb" | cut -d' ' -f1)

for ((trial = 1; trial <= trials; trial++)); do
    if ((trial % 2)); then
        fresh_import_target
        kill_at_random "$import_us" "$helper" import "$work/w.mdb" "${files[@]}"
        if result=$("$helper" check-import "$work/w.mdb" "${files[@]}"); then
            files_in[$result]=$((${files_in[$result]:-0} + 1))
        else
            echo "trial $trial (import): $result"
            faults=$((faults + 1))
        fi
    else
        fresh_export_target
        kill_at_random "$export_us" "$helper" export "$data/source.mdb" "$work/out.mdb"
        if [ "$(sha256sum "$data/source.mdb" | cut -d' ' -f1)" != "$source_hash" ]; then
            echo "trial $trial (export): the working database changed"
            faults=$((faults + 1))
        fi
        if [ "$(sha256sum "$work/out.mdb" | cut -d' ' -f1)" = "$old_hash" ]; then
            old_kept=$((old_kept + 1))
        elif result=$("$helper" check-export "$data/source.mdb" "$work/out.mdb"); then
            new_complete=$((new_complete + 1))
        else
            echo "trial $trial (export): $result"
            faults=$((faults + 1))
        fi
        left=$(find "$work" -maxdepth 1 -name '.out.mdb.*.tmp' | wc -l)
        if ((left > 1)); then
            echo "trial $trial (export): $left temporary files beside the target"
            faults=$((faults + 1))
        fi
        killed_with_temporary=$((killed_with_temporary + left))
    fi
done

echo "trials: $trials, faults: $faults"
for key in "${!files_in[@]}"; do
    echo "  import killed with $key: ${files_in[$key]}"
done
echo "  export killed: older file kept $old_kept, complete new file $new_complete," \
    "a temporary file left for the next export $killed_with_temporary"
((faults == 0))
