#!/usr/bin/env bash
# Runs the browser tests against the demo program of the sanitizer build:
# installs the pinned Playwright and puppeteer clients, then every
# *.test.mjs with node --test.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cd "$here"

build=${VELMARK_TEST_BUILD:-build-test}
export VELMARK_BUILD_DIR="$root/$build"
if [[ ! -x "$VELMARK_BUILD_DIR/tests/e2e/velmark-display-demo" ]]; then
  echo "e2e: $VELMARK_BUILD_DIR/tests/e2e/velmark-display-demo is not built" >&2
  exit 1
fi

# npm ci starts from scratch every time; skip it while the install matches the lock file.
if [[ ! -f node_modules/.package-lock.json || package-lock.json -nt node_modules/.package-lock.json ]]; then
  npm ci --no-audit --no-fund --loglevel=error
fi

export VELMARK_CHROMIUM=${VELMARK_CHROMIUM:-$(command -v chromium || true)}
if [[ -z "$VELMARK_CHROMIUM" ]]; then
  echo "e2e: no chromium on PATH; install it (scripts/install-deps.sh --browser) or set VELMARK_CHROMIUM" >&2
  exit 1
fi

# The tests that run in both engines (browsers.mjs) need Firefox ESR too.
export VELMARK_FIREFOX=${VELMARK_FIREFOX:-$(command -v firefox-esr || true)}
if [[ -z "$VELMARK_FIREFOX" ]]; then
  echo "e2e: no firefox-esr on PATH; install it (scripts/install-deps.sh --browser) or set VELMARK_FIREFOX" >&2
  exit 1
fi

mkdir -p artifacts
status=0
# Every wait in the tests is bounded; the per-test limit catches a hang
# anywhere else and names the test.
node --test --test-timeout=120000 --test-reporter=tap *.test.mjs >artifacts/report.tap 2>&1 || status=$?
if [[ $status -ne 0 ]]; then
  cat artifacts/report.tap
  echo "e2e: browser tests FAILED" >&2
fi
grep -E '^# (tests|pass|fail|cancelled|skipped|duration_ms) ' artifacts/report.tap || true
exit $status
