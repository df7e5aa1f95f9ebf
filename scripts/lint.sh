#!/usr/bin/env bash
# Static checks of our own code in SysLib, Platform, iPhoneLib and Classes:
# the layers' includes against the table in scripts/check-layers.py (the
# layers docs/architecture.md draws), clang-tidy with the checks chosen in
# .clang-tidy, and cppcheck with the suppressions, each with its reason, in
# scripts/cppcheck-suppressions.txt. Any finding fails. scripts/lint.sh
# [BUILD] reads BUILD's compile commands (default build-test, which make
# test has just built).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-test}
jobs=${JOBS:-$(nproc)}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Only our layers' own units; the tests and the network library's headers
# are not linted.
python3 - "$build/compile_commands.json" "$scratch/compile_commands.json" "$PWD" <<'PY'
import json, sys
source, target, root = sys.argv[1:]
layers = tuple(f"{root}/{layer}/" for layer in ("SysLib", "Platform", "iPhoneLib", "Classes"))
units = [unit for unit in json.load(open(source)) if unit["file"].startswith(layers)]
json.dump(units, open(target, "w"))
PY

status=0
if ! python3 scripts/check-layers.py; then
  status=1
fi
if ! run-clang-tidy -p "$scratch" -j "$jobs" -quiet >"$scratch/tidy.log" 2>&1; then
  grep -E '(warning|error):' "$scratch/tidy.log" | sort -u
  echo "lint: clang-tidy found the above" >&2
  status=1
fi
if ! cppcheck --project="$scratch/compile_commands.json" --std=c++20 -j "$jobs" --quiet \
    --enable=warning,performance,portability --inline-suppr --error-exitcode=1 \
    --suppressions-list=scripts/cppcheck-suppressions.txt \
    --template='{file}:{line}: {severity}: {id}: {message}'; then
  echo "lint: cppcheck found the above" >&2
  status=1
fi
exit $status
