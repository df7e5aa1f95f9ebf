#!/usr/bin/env bash
# The whole program's figures in one run, side by side: the in-process split
# of a rebuild, tap to screen in the browser, start-up, memory next to htop
# and btop, and idle CPU, all with the same sleeping population.
# usage: bench/app/run-all.sh [extra-processes] [repetitions]
# Needs a Release build in build-rel/ (or VELMARK_BENCH_BUILD), npm ci in
# tests/e2e, Debian's chromium, and htop and btop (apt-get install htop btop).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
extra=${1:-2000}
repetitions=${2:-10}
build=${VELMARK_BENCH_BUILD:-$root/build-rel}
export VELMARK_CHROMIUM=${VELMARK_CHROMIUM:-$(command -v chromium)}
mkdir -p "$root/bench/results"
out="$root/bench/results/app-$extra.txt"

# The in-process benchmark starts its own children; run it before ours.
"$build/bench/velmark_bench" --benchmark_filter="UpdateInfoRepeated/2000|ProcessPage" \
  --benchmark_repetitions=3 --benchmark_report_aggregates_only=true | tee "$out"

sleepers=()
trap 'kill "${sleepers[@]}" 2>/dev/null || true' EXIT
for ((i = 0; i < extra; i++)); do
  sleep 3600 &
  sleepers+=($!)
done
node "$here/tap-to-screen.mjs" "$repetitions" | tee -a "$out"
node "$here/memory-idle-startup.mjs" 60 | tee -a "$out"
