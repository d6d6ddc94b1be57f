#!/usr/bin/env bash
# Builds tamsor (with tamsor-export, tamsor-table and tamsor-calc) and its tests
# and runs them all.
#
#   scripts/test.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build/. The tools the tests need (GoogleTest, Google
# Benchmark, python3, gnuplot) are installed first when missing, on Debian or
# Ubuntu. Every test runs against the tables shipped in data/ (MASS_TABLE names
# another 2012 table for the sessions on the full table; a relative path is taken
# from the folder this command starts in). TAMSOR_SANITIZE=ON builds with
# AddressSanitizer and UndefinedBehaviorSanitizer (and bounds-checked records)
# instead. A test that does not run counts as a failure.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build=${1:-$tamsor_repo/build}
[[ $build == /* ]] || build=$PWD/$build
sanitize=${TAMSOR_SANITIZE:-OFF}
if [[ -n ${MASS_TABLE:-} && $MASS_TABLE != /* ]]; then
  export MASS_TABLE=$PWD/$MASS_TABLE
fi

tamsor_require run test
tamsor_configure "$build" -DTAMSOR_SANITIZE="$sanitize" -DTAMSOR_REQUIRE_TESTS=ON
cmake --build "$build" -j "$tamsor_jobs" </dev/null
log=$build/ctest-last-run.txt
status=0
ctest --test-dir "$build" --output-on-failure -j "$tamsor_jobs" </dev/null | tee "$log" || status=$?
if grep -q '(Skipped)\|(Not Run)\|Not Run$' "$log"; then
  echo "FAILED: tests were skipped or did not run (listed above); every test must run" >&2
  exit 1
fi
exit "$status"
