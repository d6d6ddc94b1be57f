#!/usr/bin/env bash
# Every read of the keyboard, the mass table and the disclaimer, every write of
# the screen, the results file, the log and a particle file, and every close of
# those files failed in turn, in the real process (io_fault_shim.so). Each run
# either leaves what a clean run leaves, or says what it lost:
#   - a failed write or close: status 1, a message naming the file (on the
#     screen, or on the standard error when it is the screen that failed), and
#     what reached the file is a byte prefix of the clean run's (a write that
#     went half through and failed, on a device that takes data again later,
#     once left the file with a part of it twice);
#   - a failed keyboard read: " ERROR when reading the keyboard input, run
#     ended", status 1, and every file a byte prefix of the clean run's (the
#     answer 30 cut after its 3 is not an angle of 3 degrees);
#   - a failed read of the mass table or the disclaimer: " ERROR when reading"
#     and the name.
# The standard error stays empty unless the screen failed. Then tamsor-table
# prepare with a read error in each of its data files: status 1, a message
# naming the file, nothing installed and the earlier files kept.
#
#   io_fault_sweep.sh TAMSOR TAMSOR_TABLE MASS_FIXTURE SHIM DATA_DIR
set -uo pipefail
tamsor=$1 table_cmd=$2 fixture=$3 shim=$4 data=$5
for v in tamsor table_cmd fixture shim data; do
  [[ ${!v} == /* ]] || printf -v "$v" '%s' "$PWD/${!v}"
done
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tamsor-faults.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAILED: $1"
  failures=$((failures + 1))
}

# A binary built with AddressSanitizer needs its runtime ahead of the shim.
preload=$shim
asan=$(ldd "$tamsor" 2>/dev/null | awk '/libasan/ {print $3; exit}')
[[ -n $asan ]] && preload=$asan:$shim
export ASAN_OPTIONS=detect_leaks=0

# The particle file N001001003007000001.par with two levels typed at its writer,
# both levels at 2.5 MeV and one lab angle.
printf '%s\n' '1 1 3 7 0 1' 'n' 'n' 'n' 'y' '' 'y' '2' '0' '0.429' '2' '2.5' '' '1' '20' \
  'n' 'n' 'n' >"$tmp/particle_file.txt"
# 7Li(p,n)7Be at 25.5 MeV at the lab angle 30, with a note after the first "n" so
# long that the library's first read of the deck (8191 bytes) ends after the "3".
head=$'1 1 3 7 0 1\nn' rest=$'\nn\nn\nn\n25.5\n\n1\n3'
pad=$((8191 - ${#head} - ${#rest}))
note=$(printf 'n%.0s' $(seq 1 $((pad - 1))))
printf '%s %s%s%s' "$head" "$note" "$rest" $'0\nn\nn\nn\n' >"$tmp/cut_answer.txt"

# run DIR DECK [CALL FILE NTH MODE]: a fresh folder, status in DIR/status
run() {
  local dir=$1 deck=$2
  rm -rf "$dir" && mkdir "$dir"
  cp "$fixture" "$dir/mass12.dat"
  cp "$data/disclaimer.txt" "$dir/disclaimer.txt"
  (cd "$dir" && env LD_PRELOAD="$preload" TAMSOR_FAULT_CALL="${3:-}" TAMSOR_FAULT_FILE="${4:-}" \
    TAMSOR_FAULT_NTH="${5:-0}" TAMSOR_FAULT_MODE="${6:-once}" TAMSOR_FAULT_COUNT="$dir/../count" \
    "$tamsor" <"$deck" >screen.out 2>stderr.out)
  echo $? >"$dir/status"
}

outputs() { (cd "$1" && ls -1 | grep -vxE 'mass12.dat|disclaimer.txt|screen.out|stderr.out|status'); }

# is_prefix CLEAN GOT: GOT holds the first bytes of CLEAN
is_prefix() {
  [[ -f $2 ]] || return 0
  cmp -s <(head -c "$(stat -c %s "$2")" "$1") "$2"
}

runs=0
for deck in particle_file cut_answer; do
  clean=$tmp/clean_$deck
  run "$clean" "$tmp/$deck.txt"
  [[ $(cat "$clean/status") == 0 ]] || fail "$deck: the clean run ends with status $(cat "$clean/status")"
  for target in '<stdin>:read' 'mass12.dat:read' 'disclaimer.txt:read' '<stdout>:write' \
                'tamsout.txt:write' 'response.log:write' '*.par:write' \
                'tamsout.txt:close' 'response.log:close' '*.par:close'; do
    file=${target%:*} call=${target##*:}
    run "$tmp/count_run" "$tmp/$deck.txt" "$call" "$file" 0
    count=$(cat "$tmp/count")
    modes=once
    [[ $call == write ]] && modes='once short-then-recover'
    for ((n = 1; n <= count; n++)); do
      for mode in $modes; do
        what="$deck: $call $n of $count of $file ($mode)"
        got=$tmp/got
        run "$got" "$tmp/$deck.txt" "$call" "$file" "$n" "$mode"
        runs=$((runs + 1))
        status=$(cat "$got/status")
        same=1
        [[ $status == "$(cat "$clean/status")" && ! -s $got/stderr.out ]] || same=0
        cmp -s "$got/screen.out" "$clean/screen.out" || same=0
        for f in $(outputs "$clean") $(outputs "$got"); do
          cmp -s "$clean/$f" "$got/$f" || same=0
        done
        ((same)) && continue
        [[ $file == '<stdout>' || ! -s $got/stderr.out ]] ||
          fail "$what: standard error: $(head -c 200 "$got/stderr.out")"
        case $file in
          '<stdin>')
            [[ $status == 1 ]] || fail "$what: exit status $status, expected 1"
            grep -qxF '  ERROR when reading the keyboard input, run ended' "$got/screen.out" ||
              fail "$what: no message of the read error"
            for f in $(outputs "$got"); do
              is_prefix "$clean/$f" "$got/$f" || fail "$what: $f is not a byte prefix of the clean run's"
            done
            ;;
          mass12.dat | disclaimer.txt)
            grep -qxF "  ERROR when reading $file" "$got/screen.out" || fail "$what: no message"
            ;;
          '<stdout>')
            [[ $status == 1 ]] || fail "$what: exit status $status, expected 1"
            grep -qxF '  ERROR when writing the screen' "$got/stderr.out" ||
              fail "$what: no message on the standard error"
            is_prefix "$clean/screen.out" "$got/screen.out" ||
              fail "$what: the screen is not a byte prefix of the clean run's"
            ;;
          *)
            [[ $status == 1 ]] || fail "$what: exit status $status, expected 1"
            grep -qE "^  ERROR when (writing|closing) ${file/\*/.*}" "$got/screen.out" ||
              fail "$what: no message naming the file"
            for f in $(outputs "$clean"); do
              [[ $f == $file ]] || continue
              is_prefix "$clean/$f" "$got/$f" || fail "$what: $f is not a byte prefix of the clean run's"
            done
            ;;
        esac
      done
    done
  done
done

# tamsor-table prepare: a folder with the files of an earlier session.
prepare() {  # prepare DIR [FILE NTH]
  local dir=$1
  rm -rf "$dir" && mkdir -p "$dir/run"
  for f in mass12.dat elements.txt disclaimer.txt tamsout.txt response.log; do
    echo "an older $f" >"$dir/run/$f"
  done
  (cd "$dir" && env LD_PRELOAD="$preload" TAMSOR_FAULT_CALL=read TAMSOR_FAULT_FILE="${2:-}" \
    TAMSOR_FAULT_NTH="${3:-0}" TAMSOR_FAULT_COUNT="$dir/../count" \
    "$table_cmd" prepare --data "$data" run >stdout.out 2>stderr.out)
  echo $? >"$dir/status"
}
for file in mass12.dat elements.txt disclaimer.txt; do
  prepare "$tmp/prep" "$file" 0
  [[ $(cat "$tmp/prep/status") == 0 ]] || fail "prepare without faults: status $(cat "$tmp/prep/status")"
  count=$(cat "$tmp/count")
  for ((n = 1; n <= count; n++)); do
    what="tamsor-table prepare: read $n of $count of $file"
    prepare "$tmp/prep" "$file" "$n"
    runs=$((runs + 1))
    [[ $(cat "$tmp/prep/status") == 1 ]] || fail "$what: status $(cat "$tmp/prep/status"), expected 1"
    grep -qF "cannot read '$data/$file'" "$tmp/prep/stderr.out" ||
      fail "$what: no message naming the file: $(cat "$tmp/prep/stderr.out")"
    for f in mass12.dat elements.txt disclaimer.txt tamsout.txt response.log; do
      [[ $(cat "$tmp/prep/run/$f") == "an older $f" ]] || fail "$what: $f changed"
    done
    [[ $(ls -A "$tmp/prep/run" | wc -l) == 5 ]] || fail "$what: files left: $(ls -A "$tmp/prep/run")"
  done
done

if ((failures)); then
  echo "FAILED: $failures check(s) in $runs runs"
  exit 1
fi
echo "passed: $runs runs with a failed read, write or close, each reported or without loss"
