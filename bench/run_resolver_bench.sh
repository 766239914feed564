#!/usr/bin/env bash
# Builds the benchmark programs optimised (with line tables, for perf and
# callgrind) in build-bench/ and runs the resolver benchmark. Arguments go to
# resolver_bench, e.g.: bench/run_resolver_bench.sh --sizes 1000,10000 --runs 3
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in testsolv apt-get; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install libsolv-tools apt)" >&2; exit 1; }
done
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWX_TESTS=OFF >/dev/null
cmake --build build-bench --parallel "${JOBS:-$(nproc)}" --target resolver_bench -- --quiet
exec build-bench/bench/resolver_bench "$@"
