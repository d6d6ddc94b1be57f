#!/usr/bin/env bash
# A longer fuzzing run of every target, on demand:
#   tests/fuzz/run_long.sh [seconds per target, default 300] [targets...]
# Configures and builds build-fuzz with clang when needed, runs each target
# from its seed corpus (new inputs kept in build-fuzz/long-corpus/<target>),
# and prints per target: executions, coverage (edges and features), corpus
# size and the crashing inputs found (in build-fuzz/long-artifacts/). With
# FORK=N the targets run in libFuzzer's fork mode with N jobs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=${1:-300}
shift || true
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(numeric_answer particle_entry fixed_field mass_table particle_file results_file)
build="$root/build-fuzz"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DTAMSOR_FUZZ=ON -DTAMSOR_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j2 --target $(printf '%s_fuzz ' "${targets[@]}") >/dev/null
mkdir -p "$build/long-artifacts"
status=0
for t in "${targets[@]}"; do
  corpus="$build/long-corpus/$t"
  mkdir -p "$corpus"
  log="$build/long-$t.log"
  fork=()
  [[ -n "${FORK:-}" ]] && fork=(-fork="$FORK" -ignore_crashes=1)
  "$build/tests/fuzz/${t}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=4096 -print_final_stats=1 "${fork[@]}" \
    -artifact_prefix="$build/long-artifacts/$t-" "$corpus" "$here/corpus/$t" >"$log" 2>&1 || status=1
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1)
  crashes=$(find "$build/long-artifacts" -name "$t-*" | wc -l)
  printf '%-15s execs %s; %s; crashing inputs %s\n' "$t" "${execs:-?}" \
    "$(echo "$last" | grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[0-9a-zA-Z]+' || echo "$last")" "$crashes"
done
exit $status
