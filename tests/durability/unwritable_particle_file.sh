#!/usr/bin/env bash
# A particle file that cannot be written is not a silent success: with the
# default particle-file name a link to /dev/full, the screen gets
# " ERROR when writing <name>" exactly once, right after the writer's last
# question, the dialogue goes on as after a written file, the results file and
# the log are those of an unhindered run, and the run ends with status 1 (it
# ended with 0 while the exit status said nothing of lost output).
#
#   unwritable_particle_file.sh TAMSOR MASS_FIXTURE
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/full_device_setup.sh" "$@"

name=N001001003007000001.par
# 7Li(p,n)7Be: no typed levels, the particle file under its default name with
# two levels typed at the writer, then both levels at one energy.
deck=$tmp/deck.txt
printf '%s\n' '1 1 3 7 0 1' 'n' 'n' 'n' 'y' '' 'y' '2' '0' '0.429' '2' '2.5' '' '1' '20' 'n' 'n' 'n' >"$deck"

run() {  # run NAME LINK
  local dir=$tmp/$1
  mkdir "$dir"
  cp "$fixture" "$dir/mass12.dat"
  [[ $2 == link ]] && ln -s /dev/full "$dir/$name"
  (cd "$dir" && "$tamsor" <"$deck" >screen.out 2>stderr.out)
  echo $? >"$dir/status"
}
run plain no
run full link
plain=$tmp/plain
full=$tmp/full

[[ $(cat "$full/status") == 1 ]] || fail "exit status $(cat "$full/status"), expected 1"
[[ $(cat "$plain/status") == 0 ]] || fail "the unhindered run: exit status $(cat "$plain/status"), expected 0"
[[ -s $full/stderr.out ]] && fail "standard error not empty"
[[ -s $plain/$name ]] || fail "the unhindered run wrote no particle file"
message="  ERROR when writing $name"
count=$(grep -cxF -- "$message" "$full/screen.out")
((count == 1)) || fail "the message appears $count times, expected once"
line=$(grep -nxF -- "$message" "$full/screen.out" | cut -d: -f1)
# It follows the writer's last question: the prompt for the two level energies.
expected_line=$(($(grep -n ' level energies in MeV ? one per line' "$plain/screen.out" | cut -d: -f1) + 1))
[[ $line == "$expected_line" ]] || fail "message at screen line ${line:-none}, expected $expected_line"
diff -q <(grep -vxF -- "$message" "$full/screen.out") "$plain/screen.out" >/dev/null ||
  fail "the dialogue differs from an unhindered run"
for f in tamsout.txt response.log; do
  cmp -s "$full/$f" "$plain/$f" || fail "$f differs from an unhindered run"
done
# The two levels typed at the writer are still computed.
grep -q ' particle D is in excited state of energy   0.42900' "$full/tamsout.txt" ||
  fail "the 0.429 MeV level typed at the writer has no block"
[[ -L $full/$name ]] || fail "the link was replaced"

if ((failures)); then
  echo "FAILED: $failures check(s)"
  exit 1
fi
echo "passed: one write error for the particle file on /dev/full, run complete with status 1"
