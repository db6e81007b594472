#!/usr/bin/env bash
# Configures and builds into build/: everything, or the targets named (run.sh: "program", what the
# program needs); the databases beside the program are created when missing (the postal-code
# dictionary filled from build/postal when its data could be fetched). The configuration and the
# compile commands are the same for every use, so run.sh and test.sh share one build.
#   scripts/build.sh [--werror] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
# --werror (the test build): a compiler warning anywhere in the build fails it.
werror=0
if [ "${1:-}" = "--werror" ]; then
  werror=1
  shift
fi
# VELNA_BUILD_TYPE: Release builds faster and smaller where no debugger is wanted.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${VELNA_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
# Japan Post's postal codes for the dictionary the build fills (skipped, with a note, when offline).
scripts/fetch-postal.sh build
# VELNA_JOBS limits the parallel compile jobs (default: one per core). Without --werror a file that
# has warnings is compiled all the same, its warnings kept for the test build (cmake/record-warnings.sh).
# VELNA_EXPECT_BUILT=1: the build before this one left nothing to do; any compile or link it still
# finds fails it (test.sh checks so that run.sh after it compiles nothing).
if [ "${VELNA_EXPECT_BUILT:-0}" = 1 ]; then
  log=$(VELNA_TOLERATE_WARNINGS=$((1 - werror)) ninja -C build -j"${VELNA_JOBS:-$(nproc)}" "$@")
  work=$(echo "$log" | grep -E '^\[[0-9]+/[0-9]+\] (Building|Linking|Automatic|Generating)' || true)
  if [ -n "$work" ]; then
    echo "This build did work the build before it had left undone:" >&2
    echo "$work" | head -20 >&2
    exit 1
  fi
  exit 0
fi
VELNA_TOLERATE_WARNINGS=$((1 - werror)) ninja -C build -j"${VELNA_JOBS:-$(nproc)}" "$@"
[ "$werror" = 1 ] || exit 0
# The warnings of files an earlier build without --werror compiled; objects of sources that are gone
# are let go first.
ninja -C build -t cleandead >/dev/null
found=0
while IFS= read -r -d '' log; do
  if [ ! -e "${log%.warnings}" ]; then
    rm -f "$log"
    continue
  fi
  cat "$log" >&2
  found=1
done < <(find build -name '*.warnings' -print0)
if [ "$found" = 1 ]; then
  echo "The build has compiler warnings (above); --werror fails it." >&2
  exit 1
fi
