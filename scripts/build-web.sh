#!/usr/bin/env bash
# Sets up and builds Norvalto's web page into build-web/ at the top of the
# checkout (incremental, like build.sh):
#   build-web/site/          the site for any static host (index.html and its files)
#   build-web/norvalto.html  the same page in one file, which also works opened from disk
#   build-web/wasm/          the WebAssembly build (Debian's emscripten), with the
#                            engine's unit tests: ctest --test-dir build-web/wasm
# Usage: build-web.sh [--tests]   (--tests also builds the unit tests)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${NORVALTO_WEB_BUILD_DIR:-$root/build-web}"
"$root/scripts/setup-deps.sh"

# Debian's emscripten runs its JavaScript tools (acorn, terser) with node
# from Debian's module folder, which a nodejs from outside Debian does not
# search by itself.
export NODE_PATH=/usr/share/nodejs
# The unit tests that run under node (tests/web/run-web-tests.sh).
export NORVALTO_WASM_TESTS='^(bank_test|bank_fill_readers_test|bank_.*_test|platform_core_test|web_.*_test)$'
# emcmake would also pass node an option that today's node refuses
# (--experimental-wasm-threads): the toolchain file and node are given here.
# Every run, so that a changed WasmCache.cmake reaches a folder made before.
cmake -C "$root/web/cmake/WasmCache.cmake" -S "$root" -B "$out/wasm" \
  -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" >/dev/null
targets=(norvalto_web)
if [[ "${1:-}" == "--tests" ]]; then
  # The engine's, its layer's and the page's unit tests, whose programs are
  # named as their tests; the fuzz replays read their corpus from disk,
  # which these node programs cannot.
  targets+=($(ctest --test-dir "$out/wasm" -N -R "$NORVALTO_WASM_TESTS" | sed -n 's/^ *Test *#[0-9]*: //p'))
fi
# One program at a time: two of Debian's emscripten links at once can mix
# up their minified import names (the program then fails with a LinkError).
for target in "${targets[@]}"; do
  cmake --build "$out/wasm" --parallel "$(nproc)" --target "$target"
done
node "$root/web/tools/make-site.mjs" "$out/wasm/web" "$out"
