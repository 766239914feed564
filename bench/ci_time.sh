#!/usr/bin/env bash
# How long a clean `.ci/run` takes: clones the checkout's HEAD into a scratch
# directory and runs `.ci/run` there, once with all cores and once pinned to
# two (taskset -c 0,1), and prints the time of each run split into the build
# (package check, layer check, configure and build) and the tests (ctest's
# own "Total Test time"), the processor time the whole run used (user and
# system, of every process it waited for: on a loaded machine, divided by
# the cores it is what a quiet machine would take at best), and the
# machine's load before and after.
#
#   bench/ci_time.sh [all|2|both] [WORK]     default: both, /tmp/wx-ci-time
#
# Run it on an otherwise quiet machine: the figures are wall times. The
# clones are removed afterwards; the logs stay in WORK.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
which=${1:-both}
work=${2:-/tmp/wx-ci-time}
mkdir -p "$work"

one_run() {  # name, then the command prefix (empty, or taskset)
  local name=$1; shift
  local clone=$work/clone-$name log=$work/$name.log
  rm -rf "$clone"
  git clone --quiet "$repo" "$clone"
  local load_before start end status=0
  load_before=$(cut -d' ' -f1-3 /proc/loadavg)
  start=$(date +%s)
  # bash's `times` adds up what the run's processes used; its second line.
  "$@" bash -c '"$1/.ci/run"; status=$?; times >&2; exit $status' bash "$clone" > "$log" 2> "$log.err" || status=$?
  local cpu
  cpu=$(tail -1 "$log.err" | awk '{ s = 0; for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); s += t[1] * 60 + t[2] } printf "%d", s }')
  cat "$log.err" >> "$log"
  end=$(date +%s)
  local total=$((end - start)) tests
  tests=$(sed -n 's/^Total Test time (real) = *\([0-9.]*\) sec$/\1/p' "$log" | tail -1)
  tests=${tests%.*}
  printf '%-8s cores %-3s total %5ds  build %5ds  tests %5ss  cpu %6ss  status %d  load before %s after %s\n' \
    "$name" "$("$@" nproc)" "$total" "$((total - ${tests:-0}))" "${tests:-?}" "${cpu:-?}" "$status" \
    "$load_before" "$(cut -d' ' -f1-3 /proc/loadavg)"
  grep -E '^[0-9]+% tests passed|tests failed' "$log" || tail -5 "$log"
  rm -rf "$clone"
}

case $which in
  all)  one_run all ;;
  2)    one_run 2cores taskset -c 0,1 ;;
  both) one_run all; one_run 2cores taskset -c 0,1 ;;
  *)    echo "usage: $0 [all|2|both] [WORK]" >&2; exit 2 ;;
esac
