#!/usr/bin/env bash
# The output files of tamsor-export and tamsor-calc under every injected
# fault (io_fault_shim.so): each open, write, close, rename and fsync of a run
# failed in turn, and each write of gnuplot into the pictures. Every folder
# holds an older version of each output first. A run then either
#   - completes: status 0, every output as a clean run leaves it; or
#   - is reported: status 1, a message with the file and the reason on the
#     standard error, and every output still the older file;
# and never leaves a temporary file behind.
#
#   output_fault_sweep.sh TAMSOR_EXPORT TAMSOR_CALC SHIM RESULTS MASS_TABLE
set -uo pipefail
export_cmd=$1 calc_cmd=$2 shim=$3 results=$4 table=$5
for v in export_cmd calc_cmd shim results table; do
  [[ ${!v} == /* ]] || printf -v "$v" '%s' "$PWD/${!v}"
done
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tamsor-output-faults.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAILED: $1"
  failures=$((failures + 1))
}

preload=$shim
asan=$(ldd "$export_cmd" 2>/dev/null | awk '/libasan/ {print $3; exit}')
[[ -n $asan ]] && preload=$asan:$shim
export ASAN_OPTIONS=detect_leaks=0
have_gnuplot=1
command -v gnuplot >/dev/null || have_gnuplot=0

# The runs: the outputs each leaves, and its command line.
export_outputs='o.csv p-1.png p-2.png p.gp p.dat'
calc_outputs='o.csv'
export_run=("$export_cmd" --csv o.csv --plot p.png "$results")
export_csv_run=("$export_cmd" --csv o.csv "$results")
calc_run=("$calc_cmd" '7Li(p,n)7Be' --energy 2,25.5 --lab 0:180:5 --table "$table" --csv o.csv)

# run DIR OUTPUTS COMMAND [PROGRAM CALL FILE NTH MODE]: a fresh folder with
# the older outputs, the command line of the array named COMMAND; status in
# DIR/status.
run() {
  local dir=$1 outputs=$2
  local -n command=$3
  rm -rf "$dir" && mkdir "$dir"
  for f in $outputs; do echo "an older $f" >"$dir/$f"; done
  (cd "$dir" && env LD_PRELOAD="$preload" TAMSOR_FAULT_PROGRAM="${4:-*}" \
    TAMSOR_FAULT_CALL="${5:-}" TAMSOR_FAULT_FILE="${6:-*}" TAMSOR_FAULT_NTH="${7:-0}" \
    TAMSOR_FAULT_MODE="${8:-once}" TAMSOR_FAULT_COUNT="$dir/../count" \
    "${command[@]}" >stdout.out 2>stderr.out)
  echo $? >"$dir/status"
}

runs=0 reported=0 complete=0
# sweep NAME OUTPUTS COMMAND PROGRAM CALLS FILE
sweep() {
  local name=$1 outputs=$2 command=$3 program=$4 calls=$5 file=$6
  local clean=$tmp/clean_$name
  local runs0=$runs reported0=$reported
  run "$clean" "$outputs" "$command"
  [[ $(cat "$clean/status") == 0 ]] || {
    fail "$name: the clean run ends with status $(cat "$clean/status"): $(cat "$clean/stderr.out")"
    return
  }
  for call in $calls; do
    rm -f "$tmp/count"
    run "$tmp/count_run" "$outputs" "$command" "$program" "$call" "$file" 0
    local count
    count=$(cat "$tmp/count" 2>/dev/null || echo 0)
    local modes=once
    [[ $call == write ]] && modes='once short-then-recover'
    for ((n = 1; n <= count; n++)); do
      for mode in $modes; do
        local what="$name: $call $n of $count of '$file' in $program ($mode)"
        local got=$tmp/got
        run "$got" "$outputs" "$command" "$program" "$call" "$file" "$n" "$mode"
        runs=$((runs + 1))
        local status
        status=$(cat "$got/status")
        local left
        left=$(cd "$got" && ls -A | grep -vxE 'stdout.out|stderr.out|status' | sort | tr '\n' ' ')
        [[ $left == "$(tr ' ' '\n' <<<"$outputs" | grep . | sort | tr '\n' ' ')" ]] ||
          fail "$what: files left: $left"
        if [[ $status == 0 ]]; then
          complete=$((complete + 1))
          for f in $outputs; do
            cmp -s "$clean/$f" "$got/$f" || fail "$what: status 0 but $f differs from the clean run's"
          done
        else
          reported=$((reported + 1))
          [[ $status == 1 ]] || fail "$what: exit status $status, expected 1"
          grep -qE "cannot (read|write|close|replace) '[^']+': .|gnuplot" "$got/stderr.out" ||
            fail "$what: no message with the file and the reason: $(head -c 300 "$got/stderr.out")"
          for f in $outputs; do
            [[ $(cat "$got/$f") == "an older $f" ]] || fail "$what: the older $f was replaced"
          done
        fi
      done
    done
  done
  echo "$name ($calls in $program): $((runs - runs0)) runs, $((reported - reported0)) reported"
}

calls='open write close rename fsync'
sweep calc "$calc_outputs" calc_run 'tamsor-calc' "$calls" '*'
sweep export_csv o.csv export_csv_run 'tamsor-export' "$calls" '*'
if ((have_gnuplot)); then
  sweep export "$export_outputs" export_run 'tamsor-export' "$calls" '*'
  # gnuplot draws into the temporary pictures and may not tell a failed write.
  sweep export_gnuplot "$export_outputs" export_run 'gnuplot*' 'write close' '.p-*.png.*'
else
  echo "gnuplot is not installed: the plot's faults are left out"
fi

if ((failures)); then
  echo "FAILED: $failures check(s) in $runs runs"
  exit 1
fi
echo "passed: $runs runs with a failed open, write, close, rename or fsync: $reported reported, $complete complete"
