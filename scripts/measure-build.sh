#!/usr/bin/env bash
# Prints the CPU seconds of a clean build: a fresh configure in a scratch folder, compiler cache off.
#   scripts/measure-build.sh [-j N | -jN] [ninja targets…]     (2 jobs and every target unless told)
# Extra configure options go in VELNA_CMAKE_ARGS, e.g. VELNA_CMAKE_ARGS="-DVELNA_UNITY=OFF"; with
# VELNA_MEASURE_DIR the build goes to that (new) folder and is kept, e.g. to run the tests on it.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
jobs=2
case "${1:-}" in
  -j) jobs="$2"; shift 2 ;;
  -j[0-9]*) jobs="${1#-j}"; shift ;;
esac
if [ -n "${VELNA_MEASURE_DIR:-}" ]; then
  [ ! -e "$VELNA_MEASURE_DIR" ] || { echo "$VELNA_MEASURE_DIR exists: a clean build needs a new folder" >&2; exit 2; }
  mkdir -p "$VELNA_MEASURE_DIR"; dir="$(cd "$VELNA_MEASURE_DIR" && pwd)"
else
  dir="$(mktemp -d "${TMPDIR:-/tmp}/velna-build.XXXXXX")"
  trap 'rm -rf "$dir"' EXIT
fi
# shellcheck disable=SC2086
cmake -S "$src" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${VELNA_CMAKE_ARGS:-} >/dev/null
# The shell's own timer counts the CPU of every process the build ran.
TIMEFORMAT='%R %U %S'
status=0
{ time CCACHE_DISABLE=1 ninja -C "$dir" -j"$jobs" "$@" >"$dir/log" 2>&1 || status=$?; } 2>"$dir/time"
if [ "$status" -ne 0 ]; then tail -30 "$dir/log"; exit "$status"; fi
read -r wall user sys <"$dir/time"
awk -v w="$wall" -v u="$user" -v s="$sys" -v j="$jobs" \
  'BEGIN { printf "clean build: %.0f s CPU (%.0f user + %.0f sys), %.0f s wall with -j%s\n", u + s, u, s, w, j }'
