#!/usr/bin/env bash
# Where the tests' processor time goes, by program or by case, measured with
# BSD process accounting (the acct package; it is machine-wide, so only one
# such measurement may run at a time, and this script stops accounting at
# its end however it ends).
#
#   bench/test_processes.sh BUILD JOBS CTEST_ARGS...      by program
#   bench/test_processes.sh --cases BUILD JOBS NAME...     by case
#
# The first form runs `ctest --test-dir BUILD -j JOBS CTEST_ARGS...` and
# prints the user and system seconds of everything below ctest, summed by
# command name (bench/acct_by_program.py). The second runs each named case
# by itself (`ctest -R '^NAME$'`, JOBS of them at a time) and prints each
# case's processor seconds with the wall seconds ctest gave it. The
# accounting file stays in WX_ACCT_DIR (default /tmp/wx-test-acct).
set -euo pipefail
bench=$(cd "$(dirname "$0")" && pwd)
mode=programs
if [[ ${1:-} == --cases ]]; then mode=cases; shift; fi
build=${1:?usage: $0 [--cases] BUILD JOBS ARGS...}
jobs=${2:?usage: $0 [--cases] BUILD JOBS ARGS...}
shift 2
dir=${WX_ACCT_DIR:-/tmp/wx-test-acct}
mkdir -p "$dir"
acct=$dir/$mode.acct
: > "$acct"
accton "$acct" >/dev/null
trap 'accton off >/dev/null 2>&1 || true' EXIT

if [[ $mode == programs ]]; then
  ctest --test-dir "$build" -j "$jobs" --timeout 300 "$@" > "$dir/ctest.log" 2>&1 &
  root=$!
  status=0
  wait "$root" || status=$?
  accton off >/dev/null
  tail -3 "$dir/ctest.log"
  python3 "$bench/acct_by_program.py" "$acct" "$root"
  exit "$status"
fi

roots=$dir/roots
: > "$roots"
running=0
for name in "$@"; do
  if ((running >= jobs)); then wait -n || true; running=$((running - 1)); fi
  safe=${name//[^A-Za-z0-9_.]/_}
  ctest --test-dir "$build" --timeout 300 -R "^${name//./\\.}\$" > "$dir/case-$safe.log" 2>&1 &
  echo "$! $name" >> "$roots"
  running=$((running + 1))
done
wait || true
accton off >/dev/null
# pid -> processor seconds of its tree; joined with the names and ctest's wall time.
python3 "$bench/acct_by_program.py" "$acct" $(cut -d' ' -f1 "$roots") --by-root |
  while read -r pid cpu _; do
    name=$(awk -v p="$pid" '$1 == p { print $2 }' "$roots")
    safe=${name//[^A-Za-z0-9_.]/_}
    wall=$(sed -n 's/.*Passed *\([0-9.]*\) sec$/\1/p; s/.*Failed *\([0-9.]*\) sec$/FAILED \1/p' "$dir/case-$safe.log" | head -1)
    printf '%8.1f cpu-s %10s wall-s  %s\n' "$cpu" "${wall:-?}" "$name"
  done | sort -rn
