#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS on its
# seed corpus: scripts/fuzz.sh SECONDS [TARGET...]. make test runs it for a
# few seconds as a smoke check; docs/reliability.md gives the long run.
# FUZZ_PARALLEL targets run at once (default 1). New inputs collect in
# build-fuzz/corpus/<target>/, findings in build-fuzz/findings/; the seeds
# in fuzz/<layer>/corpus/<target>/ are only read.
set -euo pipefail
unset MAKEFLAGS MFLAGS MAKELEVEL
cd "$(dirname "$0")/.."

seconds=${1:?usage: scripts/fuzz.sh SECONDS [TARGET...]}
shift
build=${VELMARK_FUZZ_BUILD:-build-fuzz}
jobs=${JOBS:-$(nproc)}
parallel=${FUZZ_PARALLEL:-1}

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMARK_FUZZ=ON \
  -DVELMARK_SANITIZE=ON -DVELMARK_WERROR=ON -DBUILD_TESTING=OFF -DVELMARK_BENCH=OFF >/dev/null

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  mapfile -t targets < <(find fuzz -name '*_fuzz.cpp' -printf '%f\n' | sed 's/\.cpp$//' | sort)
fi
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

mkdir -p "$build/findings" "$build/logs"

# Runs one target; its log ends with libFuzzer's final statistics.
run_one() {
  local target=$1 binary seeds work
  binary=$(find "$build/fuzz" -type f -name "$target" -perm -u+x | head -n 1)
  seeds=$(find fuzz -type d -path "*/corpus/$target" | head -n 1)
  work="$build/corpus/$target"
  mkdir -p "$work"
  # -rss_limit_mb bounds memory: a file that makes a reader allocate
  # without limit is a finding too.
  "$binary" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$build/findings/$target-" "$work" ${seeds:+"$seeds"} >"$build/logs/$target.log" 2>&1
}

status=0
pids=()
names=()
for target in "${targets[@]}"; do
  run_one "$target" &
  pids+=($!)
  names+=("$target")
  if [[ ${#pids[@]} -ge $parallel ]]; then
    wait "${pids[0]}" || { status=1; echo "FINDING: ${names[0]} (see $build/logs/${names[0]}.log)"; }
    pids=("${pids[@]:1}")
    names=("${names[@]:1}")
  fi
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || { status=1; echo "FINDING: ${names[$i]} (see $build/logs/${names[$i]}.log)"; }
done

for target in "${targets[@]}"; do
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$target.log" | tail -n 1)
  echo "$target: ${runs:-0} executions in ${seconds}s"
done
exit $status
