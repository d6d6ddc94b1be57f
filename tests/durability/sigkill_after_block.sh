#!/usr/bin/env bash
# A run killed with SIGKILL while it waits for input after a block keeps every
# completed block in tamsout.txt and its records in response.log.
#
#   sigkill_after_block.sh TAMSOR MASS_FIXTURE
#
# The answers are fed through a FIFO up to the question that follows the last
# block of an angle set; once that prompt is on the screen the program is killed.
# What it left must be byte for byte what a run gives whose keyboard input ends
# at the same question (that run closes its files normally), and it must hold
# the expected number of complete blocks and log records.
set -uo pipefail
tamsor=$1
fixture=$2
[[ $tamsor == /* ]] || tamsor=$PWD/$tamsor
[[ $fixture == /* ]] || fixture=$PWD/$fixture
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tamsor-kill.XXXXXX") || exit 1
pid=""
cleanup() {
  [[ -n $pid ]] && kill -9 "$pid" 2>/dev/null
  exec 3>&- 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
failures=0
fail() { echo "FAILED: $1"; failures=$((failures + 1)); }

# 7Li(p,n)7Be on the fixture table: two energy dialogues, the second with a
# series of three energies (the first below the threshold: a report on the
# screen and in the log, no block) and four lab angles; the run is killed at the
# question about additional angles after the last block.
deck=$tmp/deck.txt
printf '%s\n' '1 1 3 7 0 1' 'n' 'n' 'n' 'n' \
  '2.5' '' '2' '10' '40' 'n' 'y' 'n' \
  '1.5' '1,3' '4' '0' '20' '60' '120' >"$deck"
prompt='  Enter y[es] if you want to enter additional angles '
prompts_before=1  # the first energy dialogue already showed it once

# Reference: the same answers with the input ending at that question.
mkdir "$tmp/ref" "$tmp/kill"
cp "$fixture" "$tmp/ref/mass12.dat"
cp "$fixture" "$tmp/kill/mass12.dat"
(cd "$tmp/ref" && "$tamsor" <"$deck" >screen.out 2>&1) || fail "reference run exit status $?"

mkfifo "$tmp/kill/keyboard"
(cd "$tmp/kill" && exec "$tamsor" <keyboard >screen.out 2>&1) &
pid=$!
exec 3>"$tmp/kill/keyboard"
cat "$deck" >&3
# Wait (at most 30 s) until the prompt after the last block is on the screen.
for ((i = 0; i < 300; i++)); do
  n=$(grep -cxF -- "$prompt" "$tmp/kill/screen.out" 2>/dev/null || true)
  ((n > prompts_before)) && break
  sleep 0.1
done
((n > prompts_before)) || fail "the prompt after the last block never appeared"
sleep 0.2
kill -9 "$pid"
wait "$pid" 2>/dev/null
status=$?
pid=""
exec 3>&-
((status == 137)) || fail "the program was not killed by SIGKILL (status $status)"

for f in tamsout.txt response.log; do
  if ! cmp -s "$tmp/ref/$f" "$tmp/kill/$f"; then
    fail "$f after SIGKILL differs from the normally closed file"
    diff -u "$tmp/ref/$f" "$tmp/kill/$f" | head -40
  fi
done
# Independently of the reference: 1 + 2 blocks, each with its head and all rows,
# and the report of the energy below the threshold.
blocks=$(grep -c 'CENTER-OF-MASS PARAMETERS:' "$tmp/kill/tamsout.txt")
((blocks == 3)) || fail "tamsout.txt holds $blocks blocks, expected 3"
logged=$(grep -c '^ incident lab ENERGY:' "$tmp/kill/response.log")
((logged == 3)) || fail "response.log holds $logged energy records, expected 3"
below=$(grep -c 'is below threshold of' "$tmp/kill/response.log")
((below == 1)) || fail "response.log holds $below below-threshold reports, expected 1"
last_rows=$(awk '/^  angle   angle/{n=0; next} /^ +[0-9.]+ +[0-9.]+ /{n++} END{print n}' "$tmp/kill/tamsout.txt")
tail_line=$(tail -n 1 "$tmp/kill/tamsout.txt")
((last_rows >= 4)) || fail "the last block has $last_rows rows, expected at least 4"
[[ $tail_line == *E[-+]0[0-9] ]] || fail "the last line of tamsout.txt is not a complete row: $tail_line"

if ((failures)); then
  echo "FAILED: $failures check(s)"
  exit 1
fi
echo "passed: $blocks blocks and $logged log records survive SIGKILL"
