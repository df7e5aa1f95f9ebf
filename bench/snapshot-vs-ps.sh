#!/usr/bin/env bash
# Times velmark-snapshot against ps and top with hyperfine, all in one run,
# at the machine's own processes plus extra sleeping children.
#
#   bench/snapshot-vs-ps.sh [SNAPSHOT] [EXTRA...]
#
# SNAPSHOT is the velmark-snapshot to time (default: build/Velmark.app/
# velmark-snapshot of a Release build); EXTRA are the numbers of children
# to add (default: 300 2000). Results are written as Markdown to
# bench/results/snapshot-vs-ps-<extra>.md.
set -euo pipefail
cd "$(dirname "$0")/.."

snapshot=${1:-build/Velmark.app/velmark-snapshot}
shift || true
populations=("${@:-300 2000}")
read -r -a populations <<<"${populations[*]}"
[[ -x "$snapshot" ]] || { echo "no velmark-snapshot at $snapshot; build first" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }

children=()
stop_children() {
  ((${#children[@]})) && kill "${children[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  children=()
}
trap stop_children EXIT

mkdir -p bench/results
for extra in "${populations[@]}"; do
  stop_children
  for ((i = 0; i < extra; i++)); do
    sleep 100000 &
    children+=($!)
  done
  total=$(find /proc -maxdepth 1 -name '[0-9]*' | wc -l)
  echo "== $extra extra sleeping processes, $total in all"
  hyperfine --warmup 3 --min-runs 20 -N \
    --export-markdown "bench/results/snapshot-vs-ps-$extra.md" \
    -n velmark-snapshot "$snapshot" \
    -n "velmark-snapshot --json" "$snapshot --json" \
    -n ps "ps -e -o pid=,comm=,user=,rss=,vsz=,time=" \
    -n top "top -b -n 1"
done
