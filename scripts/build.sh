#!/usr/bin/env bash
# Configures and builds everything into build/; the databases beside the program are created when missing
# (the postal-code dictionary filled from build/postal when its data could be fetched).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Japan Post's postal codes for the dictionary the build fills (skipped, with a note, when offline).
scripts/fetch-postal.sh build
ninja -C build -j"$(nproc)"
