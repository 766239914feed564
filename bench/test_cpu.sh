#!/usr/bin/env bash
# How much of its time a label's cases compute: runs the cases of each label
# of a built tree's tests one label after the other (ctest -L '^LABEL$'),
# and prints for each the cases, the test-seconds (the sum of ctest's times
# of its cases, wall time), the processor-seconds the run used (user and
# system, of ctest and every process it waited for) and their ratio. A label
# whose ratio is low waits (for servers, package tools, the network of the
# loopback) and can run more cases than cores; see WX_TEST_SLOTS in
# tests/CMakeLists.txt. The ratio is lower on a loaded machine, where the
# cases also wait for a processor.
#
#   bench/test_cpu.sh BUILD [JOBS] [LABEL...]     default: all labels, -j nproc
#
# ctest's logs of each label stay in BUILD/Testing/Temporary as usual; this
# prints one line a label and a total, then the failed cases, if any.
set -euo pipefail
build=${1:?usage: $0 BUILD [JOBS] [LABEL...]}
jobs=${2:-$(nproc)}
shift $(( $# >= 2 ? 2 : 1 ))
labels=("$@")
if ((${#labels[@]} == 0)); then
  # "network" marks cases of other labels too.
  mapfile -t labels < <(ctest --test-dir "$build" --print-labels | sed -n 's/^  \([a-z_]*\)$/\1/p' | grep -vx network)
fi
log=$(mktemp)
trap 'rm -f "$log" "$log.time"' EXIT
printf '%-12s %6s %10s %10s %6s\n' label cases test-s cpu-s ratio
total_test=0 total_cpu=0 failed=""
for label in "${labels[@]}"; do
  status=0
  /usr/bin/time -o "$log.time" -f '%U %S' \
    ctest --test-dir "$build" -L "^${label}\$" -j "$jobs" --timeout 300 > "$log" 2>&1 || status=$?
  cpu=$(awk '{ printf "%.1f", $1 + $2 }' "$log.time")
  read -r cases test_s < <(awk '/ Test +#[0-9]+: / { n++; for (i = 1; i < NF; i++) if ($(i + 1) == "sec") s += $i }
                                END { printf "%d %.1f\n", n, s }' "$log")
  ratio=$(awk -v c="$cpu" -v t="$test_s" 'BEGIN { printf "%.2f", t > 0 ? c / t : 0 }')
  printf '%-12s %6d %10.1f %10.1f %6s\n' "$label" "$cases" "$test_s" "$cpu" "$ratio"
  total_test=$(awk -v a="$total_test" -v b="$test_s" 'BEGIN { print a + b }')
  total_cpu=$(awk -v a="$total_cpu" -v b="$cpu" 'BEGIN { print a + b }')
  if ((status != 0)); then failed+=$(sed -n '/The following tests FAILED:/,/^Errors/p' "$log")$'\n'; fi
done
printf '%-12s %6s %10.1f %10.1f %6s\n' total "" "$total_test" "$total_cpu" \
  "$(awk -v c="$total_cpu" -v t="$total_test" 'BEGIN { printf "%.2f", t > 0 ? c / t : 0 }')"
if [[ -n $failed ]]; then
  printf '%s' "$failed"
  exit 1
fi
