#!/usr/bin/env bash
# Configures and builds the given targets in BUILD with one line of
# progress; CMake's and the compiler's output go to BUILD/build.log, whose
# end is shown when the build fails.
#   scripts/build.sh BUILD JOBS TARGET...
set -euo pipefail
# Called from make: keep the outer make's flags away from the inner build.
unset MAKEFLAGS MFLAGS MAKELEVEL
cd "$(dirname "$0")/.."
build=$1 jobs=$2
shift 2

mkdir -p "$build"
log=$build/build.log
echo "Building $* (log: $log)"
if ! { cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build "$build" -j "$jobs" --target "$@"; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "The build failed; the whole output is in $log" >&2
  exit 1
fi
