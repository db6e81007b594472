#!/usr/bin/env bash
# Configures and builds everything into build/; the databases beside the program are created when missing
# (the postal-code dictionary filled from build/postal when its data could be fetched).
set -euo pipefail
cd "$(dirname "$0")/.."
# --werror (the test build): a compiler warning fails the build.
werror=OFF
[ "${1:-}" = "--werror" ] && werror=ON
# VELNA_BUILD_TYPE: Release builds faster and smaller where no debugger is wanted.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${VELNA_BUILD_TYPE:-RelWithDebInfo}" -DVELNA_WERROR=$werror >/dev/null
# Japan Post's postal codes for the dictionary the build fills (skipped, with a note, when offline).
scripts/fetch-postal.sh build
# VELNA_JOBS limits the parallel compile jobs (default: one per core).
ninja -C build -j"${VELNA_JOBS:-$(nproc)}"
