#!/usr/bin/env bash
# Sets up, builds and runs every test of Norvalto. Arguments go to ctest,
# e.g. test.sh -R app_ -V runs the program's tests, verbosely.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${NORVALTO_BUILD_DIR:-$root/build}"
"$root/scripts/setup-deps.sh"
"$root/scripts/build.sh"
cd "$build"
ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@"
