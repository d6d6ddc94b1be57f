#!/usr/bin/env bash
# Builds tamsor (with tamsor-export, tamsor-table and tamsor-calc) and starts a session.
#
#   scripts/run.sh [--ame2020 | --table FILE] [FOLDER]
#
# FOLDER (default run/ in the repository) gets elements.txt, disclaimer.txt and
# mass12.dat: the 2012 table shipped in data/, the 2020 table converted into the
# 2012 layout with --ame2020, or FILE (also given as MASS_TABLE=FILE), checked and
# converted when it is in the 2020 layout. A tamsout.txt or response.log of an
# earlier session in FOLDER is kept under a name with its time. The keyboard
# (standard input) goes straight to the program; everything this command says
# itself goes to the standard error, so the standard output is the program's
# screen alone. Missing tools are installed first on Debian or Ubuntu.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
repo=$tamsor_repo
start_dir=$PWD

usage() {
  sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "${BASH_SOURCE[0]}"
}
from_start() { [[ $1 == /* ]] && echo "$1" || echo "$start_dir/$1"; }

ame2020=0
table=""
folder=""
while (($#)); do
  case $1 in
    -h | --help) usage; exit 0 ;;
    --ame2020) ame2020=1 ;;
    --table)
      [[ $# -ge 2 ]] || { echo "run.sh: --table needs a file" >&2; exit 2; }
      table=$(from_start "$2")
      shift ;;
    -*) echo "run.sh: unknown option '$1' (see scripts/run.sh --help)" >&2; exit 2 ;;
    *)
      [[ -z $folder ]] || { echo "run.sh: one folder only" >&2; exit 2; }
      folder=$(from_start "$1") ;;
  esac
  shift
done
if ((ame2020)) && [[ -n $table ]]; then
  echo "run.sh: --ame2020 and --table exclude each other" >&2
  exit 2
fi
if ((ame2020 == 0)) && [[ -z $table && -n ${MASS_TABLE:-} ]]; then
  table=$(from_start "$MASS_TABLE")
fi
table_args=()
((ame2020)) && table_args=(--ame2020)
[[ -n $table ]] && table_args=(--table "$table")
folder=${folder:-$repo/run}

tamsor_require run
build=$repo/build
echo "== building tamsor, tamsor-export, tamsor-table and tamsor-calc in $build ($tamsor_jobs jobs)" >&2
started=$SECONDS
tamsor_configure "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMSOR_SANITIZE=OFF >&2
cmake --build "$build" --target tamsor tamsor-export tamsor-table tamsor-calc -j "$tamsor_jobs" </dev/null >&2
echo "== built in $((SECONDS - started)) s" >&2

"$build/src/table/tamsor-table" prepare --data "$repo/data" "${table_args[@]}" "$folder" >&2
echo "== tamsor starts in $folder" >&2
cd "$folder"
status=0
"$build/tamsor" || status=$?

cat >&2 <<MSG
== the session has ended (status $status)
   results:  $folder/tamsout.txt
   log:      $folder/response.log
   CSV and plot of the results:
     $build/src/export/tamsor-export --csv $folder/tamsout.csv --plot $folder/tamsout.png $folder/tamsout.txt
   The next session in this folder keeps these two files under names with their time.
MSG
exit "$status"
