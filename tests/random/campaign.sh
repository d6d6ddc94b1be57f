#!/usr/bin/env bash
# A longer random-deck campaign under AddressSanitizer and UBSan:
#   tests/random/campaign.sh N [path to a tamsor built with -DTAMSOR_SANITIZE=ON]
# Without a program it configures and builds one in build-fuzz-san. The mass
# table is MASS_TABLE when set, else the shipped data/mass12.dat. Decks that fail
# are kept in build-fuzz-san/random-failures. Prints decks run, crashes,
# hangs and failures; exits non-zero when any deck failed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
count=${1:-2000}
tamsor=${2:-}
build="$root/build-fuzz-san"
if [[ -z "$tamsor" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DTAMSOR_SANITIZE=ON -DTAMSOR_BENCH=OFF >/dev/null
  cmake --build "$build" --target tamsor -j2 >/dev/null
  tamsor="$build/tamsor"
fi
mkdir -p "$build"
exec python3 "$here/random_decks.py" --tamsor "$tamsor" --campaign "$count" \
  --first "${FIRST_SEED:-1000}" --keep "$build/random-failures" \
  --data-dir "$root/data" --fixture "$root/tests/fixtures/mass_fixture.dat"
