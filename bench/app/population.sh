#!/usr/bin/env bash
# One population's figures: run as the first process of a private pid
# namespace (run-all.sh starts it with unshare), it starts exactly EXTRA
# sleeping processes, then measures the walk alone, velmark-snapshot against
# ps, and the running program with its browser, htop and btop, so that every
# program sees the same processes. Leaving ends every process it started.
#
# usage: population.sh EXTRA BUILD_DIR OUT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
extra=$1
build=$2
out=$3
mkdir -p "$out"
# The machine is shared: its load goes with the figures.
cut -d" " -f1-3 /proc/loadavg >"$out/loadavg"

for ((i = 0; i < extra; i++)); do
  sleep 100000 &
done
echo "== +$extra sleeping processes, $(find /proc -maxdepth 1 -name '[0-9]*' | wc -l) in the namespace"

# The walk alone: the benchmark adds no children of its own at argument 0.
# Each step is bounded, so that a hang ends the run with a message.
timeout 300 "$build/bench/velmark_bench" --benchmark_filter='BM_UpdateInfoRepeated/0$' \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$out/walk.json" --benchmark_out_format=json >/dev/null

timeout 300 hyperfine --warmup 3 --min-runs 10 -N --style none --export-json "$out/snapshot.json" \
  -n velmark-snapshot "$build/Velmark.app/velmark-snapshot" \
  -n ps "ps -e -o pid=,comm=,user=,rss=,vsz=,time=" >/dev/null

# The profile holds copies of the program's stacks, which may hold the
# screen's secret: it stays in a private directory and only its folded
# figures are kept.
private=$(mktemp -d)
trap 'rm -rf "$private"' EXIT
# The live mode's figures need a program that has it.
live=2
"$build/Velmark.app/Velmark_1" --help 2>&1 | grep -q -- '--live' || live=0
VELMARK_BENCH_LIVE=$live VELMARK_BENCH_BUILD=$build timeout 900 node "$here/population.mjs" "$out/program.json" "$private/perf.data"
python3 -B "$here/profile-split.py" "$private/perf.data" >"$out/profile.json"
