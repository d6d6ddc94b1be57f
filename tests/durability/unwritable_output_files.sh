#!/usr/bin/env bash
# A results file or log that stops being writable is not a silent success:
# with tamsout.txt (then response.log) a link to /dev/full, the screen gets
# " ERROR when writing <name>" exactly once, at the first failed flush, the
# dialogue goes on unchanged otherwise, and the run ends with status 1 (it
# ended with 0 while the exit status said nothing of lost output; now every
# output that did not go out is in the status as well as on the screen).
#
#   unwritable_output_files.sh TAMSOR MASS_FIXTURE
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/full_device_setup.sh" "$@"

# Two blocks (two energies), a second energy dialogue, the normal end; and the
# same answers cut at the energy question, ending at the end of the input.
full_deck=$tmp/full.txt
printf '%s\n' '1 1 3 7 0 1' 'n' 'n' 'n' 'n' '2.5' '1,2' '2' '10' '40' 'n' 'y' 'n' '3' '' '1' '20' 'n' 'n' 'n' >"$full_deck"
cut_deck=$tmp/cut.txt
head -n 13 "$full_deck" >"$cut_deck"

run() {  # run NAME DECK LINKED_FILE
  local dir=$tmp/$1
  mkdir "$dir"
  cp "$fixture" "$dir/mass12.dat"
  [[ -n $3 ]] && ln -s /dev/full "$dir/$3"
  (cd "$dir" && "$tamsor" <"$2" >screen.out 2>stderr.out)
  echo $? >"$dir/status"
}

for deck in full cut; do
  run "plain_$deck" "$tmp/$deck.txt" ""
  for name in tamsout.txt response.log; do
    case_dir=$tmp/${name%%.*}_$deck
    run "${name%%.*}_$deck" "$tmp/$deck.txt" "$name"
    status=$(cat "$case_dir/status")
    [[ $status == 1 ]] || fail "$name -> /dev/full, $deck deck: exit status $status, expected 1"
    [[ -s $case_dir/stderr.out ]] && fail "$name -> /dev/full, $deck deck: standard error not empty"
    message=" ERROR when writing $name"
    count=$(grep -cxF -- " $message" "$case_dir/screen.out")
    ((count == 1)) || fail "$name -> /dev/full, $deck deck: the message appears $count times, expected once"
    # Apart from that one record the screen is the screen of an unhindered run,
    # and the message comes at the first flush that fails: for the results file
    # the one after its four header records (right after the start-up line), for
    # the log the one before the first answer read after the mass input wrote its
    # first records (the question for excited states).
    if ! diff -q <(grep -vxF -- " $message" "$case_dir/screen.out") "$tmp/plain_$deck/screen.out" >/dev/null; then
      fail "$name -> /dev/full, $deck deck: the dialogue differs from an unhindered run"
    fi
    line=$(grep -nxF -- " $message" "$case_dir/screen.out" | cut -d: -f1)
    expected_line=2
    if [[ $name == response.log ]]; then
      expected_line=$(($(grep -n 'Enter y\[es\] for excited states' "$tmp/plain_$deck/screen.out" | head -n 1 | cut -d: -f1) + 1))
    fi
    [[ $line == "$expected_line" ]] ||
      fail "$name -> /dev/full, $deck deck: message at screen line ${line:-none}, expected $expected_line"
    # The other file is written in full.
    other=response.log
    [[ $name == response.log ]] && other=tamsout.txt
    cmp -s "$case_dir/$other" "$tmp/plain_$deck/$other" ||
      fail "$name -> /dev/full, $deck deck: $other differs from an unhindered run"
    [[ -L $case_dir/$name ]] || fail "$name -> /dev/full: the link was replaced"
  done
done

if ((failures)); then
  echo "FAILED: $failures check(s)"
  exit 1
fi
echo "passed: one write error each for tamsout.txt and response.log on /dev/full, runs complete with status 1"
