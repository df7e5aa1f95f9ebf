#!/usr/bin/env bash
# Live mode's cost at a population: as the first process of a private pid
# namespace (it starts itself so with unshare), starts EXTRA sleeping
# processes, then measures the program's CPU per second on a shown process
# page with --live SECONDS and without (live-cost.mjs). Needs the release
# build in build-rel (or VELMARK_BENCH_BUILD) and npm ci in tests/e2e.
#
# usage: bench/app/live-cost.sh [EXTRA [SECONDS [SPAN]]]   (default 2000 2 30)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
extra=${1:-2000}
seconds=${2:-2}
span=${3:-30}
if [[ ${VELMARK_LIVE_COST_INSIDE:-} != 1 ]]; then
  export VELMARK_LIVE_COST_INSIDE=1
  exec unshare --pid --fork --mount-proc "$0" "$extra" "$seconds" "$span"
fi
[[ $extra =~ ^[0-9]+$ ]] || { echo "not a number of processes: $extra" >&2; exit 1; }
for ((i = 0; i < extra; i++)); do
  sleep 100000 &
done
export VELMARK_CHROMIUM=${VELMARK_CHROMIUM:-$(command -v chromium)}
# Bounded, so that a hang ends the run with a message; leaving the
# namespace ends every process it started.
timeout 600 node "$here/live-cost.mjs" "$seconds" "$span"
