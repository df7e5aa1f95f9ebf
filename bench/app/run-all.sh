#!/usr/bin/env bash
# Every figure of docs/performance.md in one run: at each population, in a
# private pid namespace holding exactly that many sleeping processes plus
# the programs measured, the walk alone, velmark-snapshot against ps, the
# running program in Debian's Chromium with a profile, and htop and btop.
# Then writes the run's results.json and tables.md, the figures' part of
# docs/performance.md and the plot docs/performance-refresh.svg.
#
# usage: bench/app/run-all.sh [BUILD_DIR] [EXTRA...]
# BUILD_DIR is a Release build with -DVELMARK_BENCH=ON (default build-rel);
# EXTRA are the numbers of sleeping processes (default 2000 8000). Each
# population runs VELMARK_BENCH_RUNS times (default 3), each time in a
# namespace of its own, and the report gives the median run with the least
# and greatest.
# Needs root (for the namespaces and perf), npm ci in tests/e2e, Debian's
# chromium, perf and hyperfine; htop and btop are installed if missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build-rel}" && pwd)
shift || true
populations=("$@")
((${#populations[@]})) || populations=(2000 8000)
runs=${VELMARK_BENCH_RUNS:-3}
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "run-all.sh: VELMARK_BENCH_RUNS is not a count: $runs" >&2; exit 1; }

die() { echo "run-all.sh: $*" >&2; exit 1; }
((EUID == 0)) || die "needs root: each population runs in a pid namespace of its own, and perf attaches to the program"
[[ -x $build/Velmark.app/Velmark_1 && -x $build/bench/velmark_bench ]] ||
  die "no Velmark_1 or velmark_bench in $build; build it with -DCMAKE_BUILD_TYPE=Release -DVELMARK_BENCH=ON"
[[ -d $root/tests/e2e/node_modules/playwright-core ]] || die "run npm ci in tests/e2e first"
for tool in chromium perf hyperfine ss unshare script; do
  command -v "$tool" >/dev/null || die "$tool is missing (scripts/install-deps.sh installs the project's tools)"
done
missing=()
for peer in htop btop; do command -v "$peer" >/dev/null || missing+=("$peer"); done
((${#missing[@]} == 0)) || apt-get install -y "${missing[@]}"
export VELMARK_CHROMIUM=${VELMARK_CHROMIUM:-$(command -v chromium)}

run=$root/bench/results/run-$(date -u +%Y%m%dT%H%M%SZ)
mkdir -p "$run"
git -C "$root" describe --always --dirty >"$run/commit"
{
  echo "$(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | xargs), $(free -g | awk '/^Mem:/ {print $2}') GB"
  echo "Linux $(uname -r), $(sed -n 's/^PRETTY_NAME="\(.*\)"$/\1/p' /etc/os-release)"
  echo "$(chromium --version 2>/dev/null | head -1), $(htop --version | head -1), $(btop --version | head -1)"
} >"$run/machine"
for extra in "${populations[@]}"; do
  [[ $extra =~ ^[0-9]+$ ]] || die "not a number of processes: $extra"
done
# Runs take turns by population, so that a passing load on the machine
# spreads over all of them rather than falling on one.
for ((i = 1; i <= runs; i++)); do
  for extra in "${populations[@]}"; do
    unshare --pid --fork --mount-proc "$here/population.sh" "$extra" "$build" "$run/$extra/run-$i"
  done
done
python3 -B "$here/report.py" "$run" --doc "$root/docs/performance.md" --plot "$root/docs/performance-refresh.svg"
echo "results: $run"
