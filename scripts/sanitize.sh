#!/usr/bin/env bash
# Builds and runs the tests under AddressSanitizer and UndefinedBehaviorSanitizer
# (GCC, NORVALTO_SANITIZE=address,undefined): the Qt-free tests (engine, core
# layer, command line, fuzz corpus replays) in build-asan; with --gui also the
# GUI tests, in build-asan-gui (a long build: Qt WebEngine's allowances are in
# tests/sanitizer/).
# Usage: scripts/sanitize.sh [--gui] [ctest arguments...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
gui=0
if [[ "${1:-}" == "--gui" ]]; then
  gui=1
  shift
fi
"$root/scripts/setup-deps.sh"

# Configures (once), builds and tests one sanitized tree.
run() {
  local build="$1"
  shift
  if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNORVALTO_SANITIZE=address,undefined \
      -DNORVALTO_BUILD_BENCH=OFF -DNORVALTO_INSTALL=OFF "$@"
  fi
  cmake --build "$build" --parallel "$(nproc)"
}

run "$root/build-asan" -DNORVALTO_BUILD_GUI=OFF -DNORVALTO_BUILD_CLI=ON
(cd "$root/build-asan" && ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@")
if ((gui)); then
  run "$root/build-asan-gui" -DNORVALTO_BUILD_GUI=ON -DNORVALTO_BUILD_CLI=OFF
  (cd "$root/build-asan-gui" && ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@")
fi
