# Shared by scripts/run.sh, scripts/test.sh, scripts/coverage.sh and .ci/run
# (sourced, not run): the repository's paths, the tools a command needs (checked,
# and installed on Debian or Ubuntu), the build generator and the number of jobs.

tamsor_repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tamsor_packages=$tamsor_repo/scripts/packages.txt

# Parallel build and test jobs: TAMSOR_JOBS, else every core.
tamsor_jobs=${TAMSOR_JOBS:-$(nproc 2>/dev/null || echo 2)}

# True when the tool a line of packages.txt describes is there.
tamsor_present() {
  local probe=$1 what=${1#*:} alt
  case $probe in
    cmd:*)
      local IFS='|'
      for alt in $what; do command -v "$alt" >/dev/null 2>&1 && return 0; done
      return 1 ;;
    header:*)
      [[ -f /usr/include/$what || -f /usr/local/include/$what ]] ;;
    file:*)
      compgen -G "$what" >/dev/null ;;
    *)
      return 1 ;;
  esac
}

# The packages of the purposes named (run, test, ci) that are missing, in
# tamsor_missing (needed) and tamsor_wanted (used when present).
tamsor_find_missing() {
  tamsor_missing=()
  tamsor_wanted=()
  local purpose package probe optional p
  while read -r purpose package probe _; do
    [[ -z $purpose || $purpose == \#* ]] && continue
    optional=0
    if [[ $purpose == \?* ]]; then optional=1; purpose=${purpose#\?}; fi
    for p in "$@"; do
      [[ $p == "$purpose" ]] || continue
      if ! tamsor_present "$probe"; then
        if ((optional)); then tamsor_wanted+=("$package"); else tamsor_missing+=("$package"); fi
      fi
    done
  done <"$tamsor_packages"
}

# Checks for the tools of the purposes named and installs what is missing: with
# apt-get on Debian or Ubuntu (as root, else through sudo); elsewhere it names
# the packages and stops with status 1. Messages go to standard error, and the
# standard input is left alone (it may be an answer deck for the program).
tamsor_require() {
  tamsor_find_missing "$@"
  local all=("${tamsor_missing[@]}" "${tamsor_wanted[@]}")
  ((${#all[@]})) || return 0
  if [[ -r /etc/debian_version ]] && command -v apt-get >/dev/null 2>&1; then
    local sudo=()
    if [[ $(id -u) -ne 0 ]]; then
      if ! command -v sudo >/dev/null 2>&1; then
        echo "tamsor needs the packages ${all[*]}; install them as root (apt-get install ${all[*]})" >&2
        exit 1
      fi
      sudo=(sudo)
    fi
    echo "== installing ${all[*]} (apt-get)" >&2
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -q </dev/null >&2
    "${sudo[@]}" apt-get install -y -q --no-install-recommends "${all[@]}" </dev/null >&2
    tamsor_find_missing "$@"
    if ((${#tamsor_missing[@]})); then
      echo "still missing after the installation: ${tamsor_missing[*]}" >&2
      exit 1
    fi
    return 0
  fi
  if ((${#tamsor_missing[@]})); then
    echo "tamsor needs these packages (Debian names; install their counterparts here):" >&2
    echo "  ${tamsor_missing[*]}" >&2
    exit 1
  fi
  echo "note: without ${tamsor_wanted[*]} the build uses slower defaults" >&2
}

# Configures the build folder $1 with the further cmake arguments: Ninja when the
# machine has it, else the default generator; a configured build folder keeps
# the generator it was made with.
tamsor_configure() {
  local build=$1
  shift
  local generator=()
  if [[ ! -f $build/CMakeCache.txt ]] && command -v ninja >/dev/null 2>&1; then
    generator=(-G Ninja)
  fi
  cmake -S "$tamsor_repo" -B "$build" "${generator[@]}" "$@" </dev/null
}
