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
# instead. A test that does not run counts as a failure. Then (not in the
# sanitizer configuration: the interpreter carries no sanitizer runtime) the
# Python module is built as a wheel, installed into a virtual environment of
# Debian's /usr/bin/python3 in BUILD_DIR/python-package and its pytest tests run.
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
((status == 0)) || exit "$status"

if [[ $sanitize == ON ]]; then
  echo "== Python module: not in the sanitizer configuration"
  exit 0
fi
echo "== Python module: wheel, virtual environment, pytest"
python=/usr/bin/python3  # Debian's, with numpy, pybind11 and pytest (not the PATH's python3)
pydir=$build/python-package
rm -rf "$pydir/dist" "$pydir/venv"
mkdir -p "$pydir"
TAMSOR_PYTHON_BUILD_DIR=$pydir/build TAMSOR_JOBS=$tamsor_jobs \
  "$python" -m build --no-isolation --wheel --outdir "$pydir/dist" "$tamsor_repo" </dev/null >"$pydir/build.log" 2>&1 ||
  { cat "$pydir/build.log" >&2; echo "FAILED: the wheel of the Python module does not build" >&2; exit 1; }
"$python" -m venv --system-site-packages "$pydir/venv"
"$pydir/venv/bin/python" -m pip install --no-index -q "$pydir"/dist/tamsor-*.whl </dev/null
py_status=0
# The real stopping tables the target's tests read: where the build was told they are.
stopping_tables=${TAMSOR_STOPPING_TABLES:-$(sed -n 's/^TAMSOR_STOPPING_TABLES_DIR:PATH=//p' "$build/CMakeCache.txt")}
# Without them (no ../shared beside the clone, and not in CI, where the
# configuration requires them) the tests on them are left out, as in ctest.
stopping_absent=
[[ -f $stopping_tables/srim2013_1H_in_CD2.txt ]] || stopping_absent=1
(cd "$pydir" && TAMSOR_CALC=$build/src/calc/tamsor-calc TAMSOR_STOPPING_TABLES=$stopping_tables \
  TAMSOR_STOPPING_TABLES_ABSENT=$stopping_absent \
  venv/bin/python -m pytest -q -p no:cacheprovider "$tamsor_repo/tests/python" </dev/null) || py_status=$?
if ((py_status == 5)); then
  echo "FAILED: pytest found no tests of the Python module" >&2
  exit 1
fi
((py_status == 0)) || exit "$py_status"
echo "== Python worked example: examples/python/sn132_dp.py runs through"
MPLBACKEND=Agg "$pydir/venv/bin/python" "$tamsor_repo/examples/python/sn132_dp.py" "$pydir/sn132_dp.png" \
  </dev/null >"$pydir/example.log" 2>&1 ||
  { cat "$pydir/example.log" >&2; echo "FAILED: examples/python/sn132_dp.py" >&2; exit 1; }
if [[ -n $stopping_absent ]]; then
  echo "== Python worked example examples/python/mg30_dp_target.py left out: no stopping tables in $stopping_tables"
  exit 0
fi
echo "== Python worked example: examples/python/mg30_dp_target.py runs through"
MPLBACKEND=Agg "$pydir/venv/bin/python" "$tamsor_repo/examples/python/mg30_dp_target.py" "$pydir/mg30_dp_target.png" \
  "$stopping_tables" </dev/null >"$pydir/example_target.log" 2>&1 ||
  { cat "$pydir/example_target.log" >&2; echo "FAILED: examples/python/mg30_dp_target.py" >&2; exit 1; }
