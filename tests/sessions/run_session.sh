#!/usr/bin/env bash
# Runs one scripted session of tamsor and compares everything it leaves.
#
#   run_session.sh TAMSOR CASE_DIR [--mass-table]
#
# A case folder holds:
#   deck.txt          the keyboard answers, piped into the program
#   screen.txt        the expected standard output
#   exit-status.txt   the expected exit status ("exit N" or "N"; 0 when absent)
#   start/            optional: files and folders laid into the working folder first
#   disclaimer.txt, elements.txt
#                     copied into the working folder before the run (and expected
#                     unchanged afterwards)
#   about.txt         optional: what the case is about (not compared)
#   uses-mass-table   optional marker: the case needs the full mass table
#   uses-fixture-table
#                     optional marker: the small invented table of the unit tests
#                     (tests/fixtures/mass_fixture.dat) is laid in as mass12.dat
#   start/mass12-table
#                     a damaged table (or a folder) laid in as mass12.dat; the
#                     repository keeps no file of that name
#   any other file    a file the run must leave in the working folder, byte for byte
#
# The program must write nothing to standard error and must leave no file that
# the case does not name (besides those laid in before the run).
#
# With --mass-table (or the marker file) the table named by MASS_TABLE is copied in
# as mass12.dat; a relative MASS_TABLE is taken from the folder the tests were
# started in (TAMSOR_START_DIR). Without a usable table, or without the case
# folder, the case is skipped (exit 77), except when CI=true, where it fails.
set -uo pipefail

skip_code=77

if [[ $# -lt 2 ]]; then
  echo "usage: run_session.sh TAMSOR CASE_DIR [--mass-table]" >&2
  exit 2
fi
tamsor=$1
case_dir=$2
needs_table=0
[[ ${3:-} == --mass-table ]] && needs_table=1

not_available() {
  if [[ ${CI:-} == true ]]; then
    echo "FAILED: $1 (CI=true: every session must run)"
    exit 1
  fi
  echo "SKIPPED: $1"
  exit "$skip_code"
}

if [[ ! -d $case_dir ]]; then
  not_available "case folder $case_dir is not there"
fi
case_dir=$(cd "$case_dir" && pwd) || exit 1
[[ $tamsor == /* ]] || tamsor=$PWD/$tamsor
[[ -e $case_dir/uses-mass-table ]] && needs_table=1
for f in deck.txt screen.txt; do
  if [[ ! -f $case_dir/$f ]]; then
    echo "FAILED: $case_dir has no $f"
    exit 1
  fi
done
if [[ ! -x $tamsor ]]; then
  echo "FAILED: no program at $tamsor"
  exit 1
fi

table=""
if ((needs_table)); then
  if [[ -z ${MASS_TABLE:-} ]]; then
    not_available "MASS_TABLE is not set; point it at the 2012 mass table (mass12.dat)"
  fi
  table=$MASS_TABLE
  if [[ $table != /* ]]; then
    start=${TAMSOR_START_DIR:-}
    [[ -n $start ]] || start=$PWD
    table=$start/$table
  fi
  if [[ ! -f $table || ! -r $table ]]; then
    not_available "MASS_TABLE=$MASS_TABLE does not name a readable file ($table)"
  fi
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/tamsor-session.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
work=$tmp/work
mkdir "$work"

# Files laid in before the run: their names may stay in the folder afterwards.
declare -A laid_in=()
if [[ -d $case_dir/start ]]; then
  cp -R "$case_dir/start/." "$work/"
  [[ -e $work/mass12-table ]] && mv "$work/mass12-table" "$work/mass12.dat"
  while IFS= read -r -d '' f; do
    laid_in[${f#"$work"/}]=1
  done < <(find "$work" -mindepth 1 -print0)
fi
for f in disclaimer.txt elements.txt; do
  [[ -f $case_dir/$f ]] && cp "$case_dir/$f" "$work/$f"
done
if [[ -n $table ]]; then
  cp "$table" "$work/mass12.dat"
  laid_in[mass12.dat]=1
elif [[ -e $case_dir/uses-fixture-table ]]; then
  cp "$(dirname "${BASH_SOURCE[0]}")/../fixtures/mass_fixture.dat" "$work/mass12.dat"
  laid_in[mass12.dat]=1
fi

(cd "$work" && "$tamsor" <"$case_dir/deck.txt" >"$tmp/screen.out" 2>"$tmp/stderr.out")
status=$?

failures=0
fail() {
  echo "MISMATCH: $1"
  failures=$((failures + 1))
}

show_diff() {
  diff -u --label "expected $1" --label "actual $1" "$2" "$3" | head -n 120
}

expected_status=0
if [[ -f $case_dir/exit-status.txt ]]; then
  expected_status=$(tr -cd '0-9' <"$case_dir/exit-status.txt")
  [[ -n $expected_status ]] || expected_status=0
fi
if [[ $status -ne $expected_status ]]; then
  fail "exit status $status, expected $expected_status"
fi

if ! cmp -s "$case_dir/screen.txt" "$tmp/screen.out"; then
  fail "screen (standard output)"
  show_diff screen "$case_dir/screen.txt" "$tmp/screen.out"
fi

if [[ -s $tmp/stderr.out ]]; then
  fail "standard error is not empty"
  head -n 40 "$tmp/stderr.out"
fi

declare -A expected=()
for path in "$case_dir"/*; do
  [[ -f $path ]] || continue
  name=${path##*/}
  case $name in
    deck.txt | screen.txt | exit-status.txt | about.txt | uses-mass-table | uses-fixture-table) continue ;;
  esac
  expected[$name]=1
  if [[ ! -e $work/$name ]]; then
    fail "$name was not left by the run"
  elif [[ ! -f $work/$name ]]; then
    fail "$name is not a regular file"
  elif ! cmp -s "$path" "$work/$name"; then
    fail "$name"
    show_diff "$name" "$path" "$work/$name"
  fi
done

while IFS= read -r -d '' f; do
  rel=${f#"$work"/}
  [[ -n ${expected[$rel]:-} || -n ${laid_in[$rel]:-} ]] && continue
  fail "the run left a file the case does not name: $rel"
done < <(find "$work" -mindepth 1 -print0)

if ((failures)); then
  echo "FAILED: $failures mismatch(es) in session $(basename "$case_dir")"
  exit 1
fi
echo "passed: session $(basename "$case_dir")"
exit 0
