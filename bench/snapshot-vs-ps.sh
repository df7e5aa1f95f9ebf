#!/usr/bin/env bash
# Times velmark-snapshot against ps and top with hyperfine, all in one run,
# each population in a private pid namespace holding exactly the given
# number of sleeping children (plus this script, hyperfine and the command
# timed), so every command sees the same processes.
#
#   bench/snapshot-vs-ps.sh [SNAPSHOT] [EXTRA...]
#
# SNAPSHOT is the velmark-snapshot to time (default: build/Velmark.app/
# velmark-snapshot of a Release build); EXTRA are the numbers of children
# to add (default: 300 2000). Results are written as Markdown and JSON to
# bench/results/snapshot-vs-ps-<extra>.{md,json}, and the ratios of the
# snapshot's mean wall and CPU times to ps's are printed.
#
# Beside them run the floors of bench/ProcReadFloor.cpp: the walk's system
# calls alone, without statm, and split among four threads.
#
# The namespace needs root or unprivileged user namespaces; where unshare
# cannot make one, the children are added to the machine's own processes.
set -euo pipefail
cd "$(dirname "$0")/.."

snapshot=${1:-build/Velmark.app/velmark-snapshot}
shift || true
populations=("${@:-300 2000}")
read -r -a populations <<<"${populations[*]}"
[[ -x "$snapshot" ]] || { echo "no velmark-snapshot at $snapshot; build first" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is missing (apt-get install hyperfine)" >&2; exit 1; }
snapshot=$(realpath "$snapshot")
# Built once here and handed to the runs inside the namespaces.
floor=${VELMARK_PROC_READ_FLOOR:-}
if [[ -z $floor ]]; then
  floor_dir=$(mktemp -d)
  trap 'rm -rf "$floor_dir"' EXIT
  floor=$floor_dir/proc-read-floor
  "${CXX:-c++}" -std=c++20 -O2 -pthread -o "$floor" bench/ProcReadFloor.cpp
fi

# One population: start the children, time the commands, report the ratio.
measure() {
  local extra=$1 i total
  for ((i = 0; i < extra; i++)); do
    sleep 100000 &
  done
  total=$(find /proc -maxdepth 1 -name '[0-9]*' | wc -l)
  echo "== $extra extra sleeping processes, $total in all"
  hyperfine --warmup 3 --min-runs 20 -N \
    --export-markdown "bench/results/snapshot-vs-ps-$extra.md" \
    --export-json "bench/results/snapshot-vs-ps-$extra.json" \
    -n velmark-snapshot "$snapshot" \
    -n "velmark-snapshot --json" "$snapshot --json" \
    -n ps "ps -e -o pid=,comm=,user=,rss=,vsz=,time=" \
    -n top "top -b -n 1" \
    -n "floor: the walk's system calls" "$floor" \
    -n "floor: without statm" "$floor --stat-only" \
    -n "floor: four threads" "$floor --threads=4"
  python3 - "bench/results/snapshot-vs-ps-$extra.json" <<'EOF'
import json, sys
# Wall time is what the ratio is about; CPU time (user + system) is given
# beside it, as it wanders less on a busy machine.
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
cpu = lambda name: results[name]["user"] + results[name]["system"]
for name in ("velmark-snapshot", "velmark-snapshot --json", "floor: the walk's system calls",
             "floor: without statm", "floor: four threads"):
    print(f"{name} / ps: {results[name]['mean'] / results['ps']['mean']:.3f} wall, "
          f"{cpu(name) / cpu('ps'):.3f} CPU")
EOF
  # Leaving the namespace ends the children; outside one, end them here.
  kill $(jobs -p) 2>/dev/null || true
  wait 2>/dev/null || true
}

mkdir -p bench/results
if [[ ${VELMARK_IN_PID_NAMESPACE:-} == 1 ]]; then
  measure "${populations[0]}"
  exit 0
fi
for extra in "${populations[@]}"; do
  if unshare --pid --fork --mount-proc true 2>/dev/null; then
    VELMARK_IN_PID_NAMESPACE=1 VELMARK_PROC_READ_FLOOR=$floor unshare --pid --fork --mount-proc "$0" "$snapshot" "$extra"
  else
    echo "unshare cannot make a pid namespace here; timing among the machine's own processes" >&2
    measure "$extra"
  fi
done
