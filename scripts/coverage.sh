#!/usr/bin/env bash
# Line and branch coverage of src/ by the session suite and the unit tests.
#
#   scripts/coverage.sh [BUILD_DIR]      (default: build-coverage)
#
# Builds the program with --coverage (gcc/gcov, no optimisation) in its own build
# folder, runs the tests labelled session and durability and the unit tests, and
# prints the coverage of src/ (without the export, table and calc commands, which
# their own tests cover) with gcovr.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
root=$tamsor_repo
build=${1:-build-coverage}
[[ $build == /* ]] || build=$root/$build
if ! command -v gcovr >/dev/null; then
  echo "gcovr is missing: install it (apt-get install gcovr, or pip install gcovr)" >&2
  exit 1
fi
tamsor_configure "$build" -DCMAKE_BUILD_TYPE=Debug -DTAMSOR_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="--coverage -O0 -DTAMSOR_COVERAGE" -DCMAKE_EXE_LINKER_FLAGS="--coverage" >/dev/null
cmake --build "$build" -j "$tamsor_jobs" >/dev/null
find "$build" -name '*.gcda' -delete
gcovr_args=(--root "$root" --filter "$root/src/" --exclude "$root/src/export/" --exclude "$root/src/table/" --exclude "$root/src/calc/"
            --exclude-unreachable-branches --exclude-throw-branches "$build")
report() {
  echo "== $1: coverage of src/ (lines, then branches)"
  gcovr "${gcovr_args[@]}" | tail -n +5
  gcovr "${gcovr_args[@]}" --branches | tail -n +5
}
# A failing test is reported and makes the command fail, after the figures.
status=0
(cd "$build" && ctest -j1 -L 'session|durability' --output-on-failure) >"$build/coverage-sessions.txt" ||
  { echo "FAILED: session or durability tests failed (see $build/coverage-sessions.txt)" >&2; status=1; }
report "session suite"
(cd "$build" && ctest -j1 -LE 'session|durability|random|fuzz|export|bench' -E '_NOT_BUILT' \
   --output-on-failure) >"$build/coverage-unit.txt" ||
  { echo "FAILED: unit tests failed (see $build/coverage-unit.txt)" >&2; status=1; }
report "session suite and unit tests"
exit "$status"
