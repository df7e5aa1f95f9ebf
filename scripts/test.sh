#!/usr/bin/env bash
# Builds the sanitizer configuration and runs every test: the unit, fault
# and load tests through CTest, the lint checks, a short run of each fuzz
# target, then the browser tests when they exist.
set -euo pipefail
# Called from make: keep the outer make's flags away from the inner build.
unset MAKEFLAGS MFLAGS MAKELEVEL
cd "$(dirname "$0")/.."

build=${VELMARK_TEST_BUILD:-build-test}
jobs=${JOBS:-$(nproc)}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DVELMARK_SANITIZE=ON -DVELMARK_WERROR=ON -DVELMARK_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"

status=0
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300 || status=1

# Static checks of our own code, on the compile commands just used.
JOBS=$jobs ./scripts/lint.sh "$build" || status=1

# A smoke run of every fuzz target on its seeds; docs/reliability.md has
# the long run.
JOBS=$jobs FUZZ_PARALLEL=$jobs ./scripts/fuzz.sh "${VELMARK_FUZZ_SECONDS:-3}" || status=1

if [[ -f tests/e2e/package.json ]]; then
  ./tests/e2e/run.sh || status=1
fi
exit $status
