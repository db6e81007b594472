#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: once on the embedded engine, then the
# connection tests again against a Firebird server on 127.0.0.1:3050 that this script starts itself.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh --server
scripts/build.sh --werror
export QT_QPA_PLATFORM=offscreen
# The test executables share one template database per kind, kept in build/test-templates (tests/fixture).
# A test that fails is run once more on its own, its first output kept above: the restore test has
# failed once in many runs under full parallel load and passed alone.
ctest --test-dir build --output-on-failure -j"$(nproc)" || ctest --test-dir build --output-on-failure --rerun-failed
scripts/server-tests.sh
