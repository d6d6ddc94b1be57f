#!/usr/bin/env bash
# Builds tamsor with its tests and runs them all.
#
#   MASS_TABLE=/path/to/mass12.dat scripts/test.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build/. TAMSOR_SANITIZE=ON builds with AddressSanitizer
# and UndefinedBehaviorSanitizer (and bounds-checked records) instead. A relative
# MASS_TABLE is taken from the folder this command starts in; without it the
# sessions that need the full table are reported as skipped (failed when CI=true).
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$repo/build}
[[ $build == /* ]] || build=$PWD/$build
sanitize=${TAMSOR_SANITIZE:-OFF}
jobs=${TAMSOR_JOBS:-2}

if [[ -n ${MASS_TABLE:-} && $MASS_TABLE != /* ]]; then
  export MASS_TABLE=$PWD/$MASS_TABLE
fi

# Ninja when the machine has it, else the default generator; a configured
# build folder keeps the generator it was made with.
generator=()
if [[ ! -f $build/CMakeCache.txt ]] && command -v ninja >/dev/null; then generator=(-G Ninja); fi
cmake -S "$repo" -B "$build" "${generator[@]}" -DTAMSOR_SANITIZE="$sanitize"
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
