#!/usr/bin/env bash
# The web page's tests, run by ctest in the normal build (test web_page):
# builds the page and the WebAssembly unit tests (scripts/build-web.sh),
# runs the engine's tests under node against the wasm build, then the
# browser tests (web/tests, node's test runner and Debian's Chromium).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="${NORVALTO_WEB_BUILD_DIR:-$root/build-web}"

source <(grep '^export NORVALTO_WASM_TESTS=' "$root/scripts/build-web.sh")
nice bash "$root/scripts/build-web.sh" --tests
ctest --test-dir "$out/wasm" --output-on-failure -j 2 -R "$NORVALTO_WASM_TESTS"

cd "$root/web/tests"
# The pinned packages of package-lock.json, again only when it changed.
if [[ ! -f node_modules/.package-lock.json || package-lock.json -nt node_modules/.package-lock.json ]]; then
  npm ci --no-audit --no-fund --ignore-scripts
fi
NORVALTO_WEB_BUILD_DIR="$out" node --test --test-concurrency=1
