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
#   uses-ame2020-table
#                     optional marker: the 2020 table, data/mass_1.mas20.txt converted
#                     at test time by the built tamsor-table (TAMSOR_TABLE), is laid
#                     in as mass12.dat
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
# With --mass-table (or the marker file) the full table is copied in as mass12.dat:
# the 2012 table shipped in data/mass12.dat, or the one MASS_TABLE names (a
# relative MASS_TABLE is taken from the folder the tests were started in,
# TAMSOR_START_DIR). A table that is not there, or a missing case folder, fails
# the case.
set -uo pipefail

if [[ $# -lt 2 ]]; then
  echo "usage: run_session.sh TAMSOR CASE_DIR [--mass-table]" >&2
  exit 2
fi
tamsor=$1
case_dir=$2
needs_table=0
[[ ${3:-} == --mass-table ]] && needs_table=1

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

not_available() {
  echo "FAILED: $1"
  exit 1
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
  table=${MASS_TABLE:-$repo/data/mass12.dat}
  if [[ $table != /* ]]; then
    start=${TAMSOR_START_DIR:-}
    [[ -n $start ]] || start=$PWD
    table=$start/$table
  fi
  if [[ ! -f $table || ! -r $table ]]; then
    not_available "the mass table $table is not a readable file"
  fi
fi
ame2020=0
[[ -e $case_dir/uses-ame2020-table ]] && ame2020=1
if ((ame2020)) && [[ ! -x ${TAMSOR_TABLE:-} ]]; then
  echo "FAILED: the case converts the 2020 table, and TAMSOR_TABLE names no tamsor-table"
  exit 1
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
if ((ame2020)); then
  if ! "$TAMSOR_TABLE" convert "$repo/data/mass_1.mas20.txt" -o "$tmp/mass12.dat" >"$tmp/convert.out" 2>&1; then
    echo "FAILED: tamsor-table convert data/mass_1.mas20.txt:"
    cat "$tmp/convert.out"
    exit 1
  fi
  mv "$tmp/mass12.dat" "$work/mass12.dat"
  laid_in[mass12.dat]=1
elif [[ -n $table ]]; then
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
    deck.txt | screen.txt | exit-status.txt | about.txt | uses-mass-table | uses-fixture-table | uses-ame2020-table) continue ;;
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
