# Shared set-up of the full-device tests, sourced with the arguments
# TAMSOR MASS_FIXTURE: absolute paths to both, a temporary folder $tmp removed at
# the end, and fail() counting the failed checks in $failures. Skips (77) where
# the system has no writable /dev/full.
tamsor=$1
fixture=$2
[[ $tamsor == /* ]] || tamsor=$PWD/$tamsor
[[ $fixture == /* ]] || fixture=$PWD/$fixture
if [[ ! -w /dev/full ]]; then
  echo "SKIPPED: no writable /dev/full on this system"
  exit 77
fi
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tamsor-full.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAILED: $1"; failures=$((failures + 1)); }
