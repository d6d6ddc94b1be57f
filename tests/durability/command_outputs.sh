#!/usr/bin/env bash
# What tamsor-export and tamsor-calc leave where their output files should go:
# a file the run reads is refused (status 2, the file unchanged); a pipe, a
# process substitution, /dev/stdout and a character device are written in
# place and stay what they are; a name of 255 bytes is written; a failed write
# to a stream names it with the reason (status 1); an export whose plot fails
# leaves the older CSV; no temporary is ever left behind.
#
#   command_outputs.sh TAMSOR_EXPORT TAMSOR_CALC RESULTS MASS_TABLE PARTICLE_FILE
set -uo pipefail
export_cmd=$1 calc_cmd=$2 results=$3 table=$4 particles=$5
for v in export_cmd calc_cmd results table particles; do
  [[ ${!v} == /* ]] || printf -v "$v" '%s' "$PWD/${!v}"
done
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tamsor-outputs.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
failures=0 checks=0
fail() {
  echo "FAILED: $1"
  failures=$((failures + 1))
}
header='^block,reaction,'

# fresh: an empty folder $tmp/w with a copy of the results file and the table.
fresh() {
  rm -rf "$tmp/w" && mkdir "$tmp/w" && cd "$tmp/w" || exit 1
  cp "$results" tamsout.txt
  cp "$table" t.dat
  cp "$particles" p.par
}
# expect WHAT STATUS PATTERN: the last run's status and a line of its standard error.
expect() {
  checks=$((checks + 1))
  [[ $status == "$2" ]] || fail "$1: status $status, expected $2: $(head -c 300 err)"
  [[ -z $3 ]] || grep -qE -- "$3" err || fail "$1: the standard error lacks '$3': $(head -c 300 err)"
}
# only WHAT NAMES...: the folder holds just these names (no temporary left).
only() {
  local what=$1
  shift
  local want got
  want=$(printf '%s\n' err "$@" | sort | tr '\n' ' ')
  got=$(ls -A | sort | tr '\n' ' ')
  [[ $got == "$want" ]] || fail "$what: the folder holds $got, expected $want"
}
calc() { "$calc_cmd" '7Li(p,n)7Be' --energy 2 --lab 0,30 --table t.dat "$@"; }
xport() { "$export_cmd" "$@" tamsout.txt; }

# A file the run reads, under its own name, another path, a hard link.
fresh
ln t.dat hard.dat
for name in t.dat ./t.dat hard.dat; do
  calc --csv "$name" 2>err; status=$?
  expect "calc --csv $name over --table t.dat" 2 "refusing to overwrite the mass table 't.dat' with '$name'"
  cmp -s t.dat "$table" || fail "calc --csv $name: the table changed"
done
"$calc_cmd" 'p(g,J/psi)p' --particle-file p.par --energy 8500 --lab 0 --csv p.par 2>err; status=$?
expect "calc --csv over --particle-file" 2 "refusing to overwrite the particle file 'p.par'"
cmp -s p.par "$particles" || fail "calc --csv p.par: the particle file changed"
ln tamsout.txt results-link.txt
xport --csv results-link.txt 2>err; status=$?
expect "export --csv over a link to the results file" 2 "refusing to overwrite the results file"
cmp -s tamsout.txt "$results" || fail "export --csv results-link.txt: the results file changed"
only "refused outputs" tamsout.txt t.dat p.par hard.dat results-link.txt

# Streams and devices, written in place.
for cmd in calc xport; do
  fresh
  $cmd --csv /dev/stdout 2>err >stdout.txt; status=$?
  expect "$cmd --csv /dev/stdout to a file" 0 ""
  grep -qE "$header" stdout.txt || fail "$cmd --csv /dev/stdout: no CSV on the standard output"
  got=$($cmd --csv /dev/stdout 2>err | head -1); status=$?
  [[ $got =~ $header ]] || fail "$cmd --csv /dev/stdout into a pipe: got '$got'"
  $cmd --csv >(gzip >x.gz) 2>err; status=$?
  expect "$cmd --csv into a process substitution" 0 ""
  sleep 0.2
  zcat x.gz 2>/dev/null | grep -qE "$header" || fail "$cmd --csv >(gzip): nothing reached gzip"
  mkfifo fifo.csv
  cat fifo.csv >from_fifo.txt &
  reader=$!
  $cmd --csv fifo.csv 2>err; status=$?
  wait "$reader"
  expect "$cmd --csv to a named pipe with its reader" 0 ""
  grep -qE "$header" from_fifo.txt || fail "$cmd --csv fifo.csv: the reader got nothing"
  [[ -p fifo.csv ]] || fail "$cmd --csv fifo.csv: the pipe is gone"
  # A private device like /dev/null: it stays a character device.
  if mknod null c 1 3 2>/dev/null; then
    $cmd --csv null 2>err; status=$?
    expect "$cmd --csv to a character device" 0 ""
    [[ -c null ]] || fail "$cmd --csv null: the device is no longer a character device"
  else
    echo "no device can be made here: the device case is left out"
    touch null
  fi
  name=$(printf 'n%.0s' $(seq 251)).csv
  $cmd --csv "$name" 2>err; status=$?
  expect "$cmd --csv with a name of 255 bytes" 0 ""
  grep -qE "$header" "$name" || fail "$cmd --csv NAME255: no CSV"
  $cmd --csv /dev/stdout >/dev/full 2>err; status=$?
  expect "$cmd --csv /dev/stdout to a full device" 1 "cannot write '/dev/stdout': No space left on device"
  echo "a user's own file" >o.csv.part
  $cmd --csv o.csv 2>err; status=$?
  expect "$cmd --csv o.csv beside o.csv.part" 0 ""
  [[ $(cat o.csv.part) == "a user's own file" ]] || fail "$cmd: o.csv.part changed"
  only "$cmd in place" tamsout.txt t.dat p.par stdout.txt x.gz fifo.csv from_fifo.txt null \
    "$name" o.csv o.csv.part
done

# The export's own streams on a full device, and what a failed plot leaves.
fresh
for opt in --help --version; do
  "$export_cmd" $opt >/dev/full 2>err; status=$?
  expect "export $opt to a full device" 1 "cannot write the .* to the standard output: No space left on device"
done
xport >/dev/full 2>err; status=$?
expect "export's CSV to a full standard output" 1 "cannot write the CSV to the standard output: No space left on device"
for f in o.csv p-1.png p-2.png p.gp p.dat; do echo "an older $f" >"$f"; done
env PATH="$tmp/no-programs-here" "$export_cmd" --csv o.csv --plot p.png tamsout.txt 2>err; status=$?
expect "export --csv --plot without gnuplot" 1 "gnuplot was not found"
for f in o.csv p-1.png p-2.png p.gp p.dat; do
  [[ $(cat "$f") == "an older $f" ]] || fail "export without gnuplot: the older $f was replaced"
done
only "a failed plot" tamsout.txt t.dat p.par o.csv p-1.png p-2.png p.gp p.dat
xport --csv o.csv --plot no/such/folder/p.png 2>err; status=$?
expect "export --plot into a folder that is not there" 1 "cannot write 'no/such/folder/p.dat': No such file or directory"
[[ $(cat o.csv) == "an older o.csv" ]] || fail "export --plot into no folder: the older CSV was replaced"

if ((failures)); then
  echo "FAILED: $failures of $checks checks"
  exit 1
fi
echo "passed: $checks checks"
