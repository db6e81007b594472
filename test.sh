#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: once on the embedded engine, then the
# connection tests again against a Firebird server on 127.0.0.1:3050 that this script starts itself.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh --server
scripts/build.sh --werror
# run.sh after this compiles nothing: both use one build.
VELNA_EXPECT_BUILT=1 scripts/build.sh program
export QT_QPA_PLATFORM=offscreen
# The test executables share one template database per kind, kept in build/test-templates (tests/fixture).
first=build/Testing/first-run.log
mkdir -p build/Testing
if ! ctest --test-dir build --output-on-failure -j"$(nproc)" 2>&1 | tee "$first"; then
  # A test that failed under the full parallel load is run once more on its own, but never one that
  # hung: a hang is a hang a user can meet, and passes no second time.
  failed=$(sed -n 's/^[0-9]*:\(.*\)$/\1/p' build/Testing/Temporary/LastTestsFailed.log 2>/dev/null | paste -sd' ' -)
  echo "=================================================================="
  echo "FIRST RUN FAILED: ${failed:-(see above)}"
  if grep -Eq '\*\*\*Timeout|Test function timed out|QTestLib: This test case timed out' "$first"; then
    echo "A TEST HUNG (timed out) in the first run: no rerun hides that."
    grep -E '\*\*\*Timeout|Test function timed out|QTestLib: This test case timed out' "$first" || true
    echo "=================================================================="
    exit 1
  fi
  echo "Running the failed tests once more, alone; the first failure stands above."
  echo "=================================================================="
  ctest --test-dir build --output-on-failure --rerun-failed
fi
scripts/server-tests.sh
