#!/usr/bin/env bash
# Memory of the advertising rotation left running (not a test): runs the main
# window's rotation every 100 ms against a local server (bench_ad_rotation)
# and prints the program's resident memory as the loads go by, then its slope
# in MB per 1,000 loads. Goal: under 0.1 over 10,000 loads.
#
# Usage: ad-rotation.sh [--xvfb] [loads, default 10000] [interval ms, default 100]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${NORVALTO_BUILD_DIR:-$root/build}"
xvfb=0 args=()
for arg in "$@"; do
  case "$arg" in
    --xvfb) xvfb=1 ;;
    [0-9]*) args+=("$arg") ;;
    *) echo "ad-rotation.sh: unknown option '$arg'" >&2; exit 2 ;;
  esac
done
cmake --build "$build" --parallel "$(nproc)" --target bench_ad_rotation >/dev/null
if [[ $(id -u) -eq 0 ]]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
if [[ "$xvfb" == 1 ]]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$build/bench/bench_ad_rotation" "${args[@]}"
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  export QT_QPA_PLATFORM=offscreen
fi
exec "$build/bench/bench_ad_rotation" "${args[@]}"
