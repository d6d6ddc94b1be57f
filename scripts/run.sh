#!/usr/bin/env bash
# Builds tamsor and starts it in ./run, the working folder of a session.
#
#   MASS_TABLE=/path/to/mass12.dat scripts/run.sh
#
# The folder gets data/elements.txt, data/disclaimer.txt and the 2012 atomic mass
# table named by MASS_TABLE (installed as mass12.dat after a check of its shape).
# The keyboard (standard input) goes straight to the program.
set -euo pipefail

start_dir=$PWD
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$repo/build
run=$repo/run

no_table() {
  cat >&2 <<MSG
tamsor needs the 2012 atomic mass table, and $1.

Set MASS_TABLE to the path of that table (a relative path is taken from the folder
you start this command in) and run the command again:

  MASS_TABLE=/path/to/mass12.dat scripts/run.sh

The table is the Ame2012 atomic mass evaluation: "The Ame2012 atomic mass
evaluation (I)" by G. Audi, M. Wang, A.H. Wapstra, F.G. Kondev, M. MacCormick,
X. Xu and B. Pfeiffer, Chinese Physics C 36 (2012) 1287, and "(II)" by M. Wang,
G. Audi et al., Chinese Physics C 36 (2012) 1603; file mass.mas12, distributed by
the Atomic Mass Data Center, https://www-nds.iaea.org/amdc/ . tamsor uses it as
published, unchanged, under the name mass12.dat.
MSG
  exit 1
}

# The shape of an AME2012 table: the label year in columns 16-19 of line 8, and
# from line 40 on one nuclide per line with Z in columns 10-14 and A in columns
# 15-19, in ascending A and, within one A, ascending Z.
check_table() {
  awk '
    function field(from, width,   s) {
      s = substr($0, from, width); gsub(/^ +/, "", s); return s
    }
    NR == 8 && substr($0, 16, 4) != "2012" {
      print "line 8 has no label year 2012 in columns 16-19"; bad = 1; exit
    }
    NR >= 40 {
      z = field(10, 5); a = field(15, 5)
      if (z !~ /^-?[0-9]+$/ || a !~ /^[0-9]+$/) {
        print "line " NR ": no Z in columns 10-14 and A in columns 15-19"; bad = 1; exit
      }
      z += 0; a += 0
      if (n > 0 && (a < last_a || (a == last_a && z <= last_z))) {
        print "line " NR ": nuclides not in ascending A and, within one A, ascending Z"
        bad = 1; exit
      }
      last_a = a; last_z = z; n++
    }
    END {
      if (!bad && n == 0) { print "no data lines from line 40 on"; bad = 1 }
      exit bad
    }' "$1"
}

if [[ -z ${MASS_TABLE:-} ]]; then
  no_table "MASS_TABLE is not set"
fi
table=$MASS_TABLE
[[ $table == /* ]] || table=$start_dir/$table
if [[ ! -f $table || ! -r $table ]]; then
  no_table "MASS_TABLE=$MASS_TABLE names no readable file"
fi
if ! why=$(check_table "$table"); then
  echo "MASS_TABLE=$MASS_TABLE is not an AME2012 mass table: $why" >&2
  exit 1
fi

# Ninja when the machine has it, else the default generator; a configured
# build folder keeps the generator it was made with.
generator=()
if [[ ! -f $build/CMakeCache.txt ]] && command -v ninja >/dev/null; then generator=(-G Ninja); fi
cmake -S "$repo" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target tamsor -j 2 >/dev/null

mkdir -p "$run"
cp "$repo/data/elements.txt" "$repo/data/disclaimer.txt" "$run/"
cp "$table" "$run/mass12.dat"
cd "$run"
exec "$build/tamsor"
