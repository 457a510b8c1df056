#!/usr/bin/env bash
# Builds the Debian package build/qzv2017_<version>_<arch>.deb: the programs, a freshly made
# delivered database and the desktop files. Install it with `apt install ./build/qzv2017_*.deb`.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QZ_BUILD_DIR:-$root/build}"
jobs="$(nproc 2>/dev/null || echo 2)"

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
targets=(qzv2017 qz_page_counter delivered_database)
if cmake --build "$build" --target help | grep -qw qzvctl; then
    targets+=(qzvctl)
fi
cmake --build "$build" -j "$jobs" --target "${targets[@]}"
(cd "$build" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$build/package")
ls "$build"/package/*.deb
