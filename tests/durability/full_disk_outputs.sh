#!/usr/bin/env bash
# tamsor-export's CSV and pictures and tamsor-calc's CSV on a real full disk:
# a small tmpfs, mounted in a mount namespace of the test's own, of every size
# from one page up to room for everything, holding an older version of each
# output. Each run either completes (status 0, every output as on a disk with
# room) or is reported (status 1, the file and the reason on the standard
# error, every older file intact); no temporary is left behind. Skips (77)
# where no tmpfs can be mounted.
#
#   full_disk_outputs.sh TAMSOR_EXPORT TAMSOR_CALC RESULTS MASS_TABLE
set -uo pipefail
export_cmd=$1 calc_cmd=$2 results=$3 table=$4
for v in export_cmd calc_cmd results table; do
  [[ ${!v} == /* ]] || printf -v "$v" '%s' "$PWD/${!v}"
done
if [[ -z ${TAMSOR_IN_OWN_MOUNTS:-} ]]; then
  # A mount namespace of its own (a user namespace too where that is needed),
  # so that the tmpfs is seen by this test alone and goes with it.
  for how in "-m" "-rm"; do
    if unshare $how true 2>/dev/null; then
      TAMSOR_IN_OWN_MOUNTS=1 exec unshare $how bash "$0" "$@"
    fi
  done
  echo "SKIPPED: no mount namespace can be made here"
  exit 77
fi
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tamsor-full-disk.XXXXXX") || exit 1
mnt=$tmp/mnt
mkdir "$mnt"
trap 'umount "$mnt" 2>/dev/null; rm -rf "$tmp"' EXIT
if ! mount -t tmpfs -o size=64k tmpfs "$mnt" 2>/dev/null; then
  echo "SKIPPED: no tmpfs can be mounted here"
  exit 77
fi
umount "$mnt"
failures=0 runs=0 reported=0 complete=0
fail() {
  echo "FAILED: $1"
  failures=$((failures + 1))
}
have_gnuplot=1
command -v gnuplot >/dev/null || have_gnuplot=0

# case NAME "OUTPUTS" COMMAND...: a clean run on the ordinary disk, then one on
# each size of tmpfs.
case_on_full_disks() {
  local name=$1 outputs=$2
  shift 2
  local clean=$tmp/clean_$name
  mkdir -p "$clean"
  (cd "$clean" && "$@" >/dev/null 2>err) || {
    fail "$name: the run on an ordinary disk fails: $(cat "$clean/err")"
    return
  }
  local total runs0=$runs reported0=$reported
  total=$(du -sk "$clean" | cut -f1)
  local k
  for ((k = 4; k <= total + 48; k += 4)); do
    mount -t tmpfs -o size=${k}k tmpfs "$mnt" || {
      fail "$name: no tmpfs of ${k}k"
      return
    }
    local older_fit=1 f
    for f in $outputs; do echo "an older $f" 2>/dev/null >"$mnt/$f" || older_fit=0; done
    if ((older_fit)); then
      (cd "$mnt" && "$@" >/dev/null 2>"$tmp/err")
      local status=$?
      runs=$((runs + 1))
      local what="$name on ${k}k"
      local left want
      left=$(ls -A "$mnt" | sort | tr '\n' ' ')
      want=$(tr ' ' '\n' <<<"$outputs" | grep . | sort | tr '\n' ' ')
      [[ $left == "$want" ]] || fail "$what: the disk holds $left"
      if [[ $status == 0 ]]; then
        complete=$((complete + 1))
        for f in $outputs; do
          cmp -s "$clean/$f" "$mnt/$f" || fail "$what: status 0 but $f is not whole"
        done
      else
        reported=$((reported + 1))
        [[ $status == 1 ]] || fail "$what: status $status, expected 1"
        grep -qE "cannot (write|close|replace) '[^']+': (No space left on device|the picture is (cut short|damaged|empty))" \
          "$tmp/err" || fail "$what: no message with the file and the reason: $(head -c 300 "$tmp/err")"
        for f in $outputs; do
          [[ $(cat "$mnt/$f") == "an older $f" ]] || fail "$what: the older $f was replaced"
        done
      fi
    fi
    umount "$mnt"
  done
  echo "$name: $((runs - runs0)) sizes, $((reported - reported0)) reported"
}

case_on_full_disks calc o.csv \
  "$calc_cmd" '7Li(p,n)7Be' --energy 2,25.5 --lab 0:180:1 --table "$table" --csv o.csv
case_on_full_disks export_csv o.csv "$export_cmd" --csv o.csv "$results"
if ((have_gnuplot)); then
  case_on_full_disks export_plot 'o.csv p-1.png p-2.png p.gp p.dat' \
    "$export_cmd" --csv o.csv --plot p.png "$results"
  case_on_full_disks export_svg 'p-1.svg p-2.svg p.gp p.dat' "$export_cmd" --plot p.svg "$results"
else
  echo "gnuplot is not installed: the pictures are left out"
fi
((reported > 0 && complete > 0)) || fail "the sizes did not reach both a full disk and room enough"

if ((failures)); then
  echo "FAILED: $failures check(s) in $runs runs"
  exit 1
fi
echo "passed: $runs runs on full disks: $reported reported, $complete complete"
