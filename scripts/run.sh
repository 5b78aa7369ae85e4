#!/usr/bin/env bash
# Sets up, builds and starts Norvalto (build/app/norvalto).
# Usage: run.sh [--xvfb]
#   --xvfb (or NORVALTO_XVFB=1): run the window on a virtual display
#   (xvfb-run), for a machine without one.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${NORVALTO_BUILD_DIR:-$root/build}"

xvfb="${NORVALTO_XVFB:-0}"
for arg in "$@"; do
  case "$arg" in
    --xvfb) xvfb=1 ;;
    -h|--help) sed -n '2,5p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "run.sh: unknown option '$arg' (try --help)" >&2; exit 2 ;;
  esac
done

"$root/scripts/setup-deps.sh"
# The program alone: the tests and benchmarks are test.sh's to build.
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --parallel "$(nproc)" --target norvalto
program="$build/app/norvalto"

if [[ "$xvfb" == 1 ]]; then
  echo "Starting Norvalto on a virtual display (xvfb-run); stop it with Ctrl+C."
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$program"
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  cat >&2 <<MSG
Norvalto is built ($program), but there is no display to show its window on:
neither DISPLAY nor WAYLAND_DISPLAY is set. Run this from a desktop session,
or start the window on a virtual display with:
  bash $root/scripts/run.sh --xvfb
MSG
  exit 1
fi
exec "$program"
