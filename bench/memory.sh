#!/usr/bin/env bash
# Memory of the running program (not a test): starts Norvalto, lets the web
# panel load its first page, then reports the resident memory (RSS, and PSS,
# which shares libraries fairly) of the program's own process and, apart, of
# the web engine's helper processes.
#
# Usage: memory.sh [--xvfb] [seconds to wait, default 6]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${NORVALTO_BUILD_DIR:-$root/build}"
xvfb=0 wait=6
for arg in "$@"; do
  case "$arg" in
    --xvfb) xvfb=1 ;;
    --inside-xvfb) xvfb=2 ;;
    [0-9]*) wait="$arg" ;;
    *) echo "memory.sh: unknown option '$arg'" >&2; exit 2 ;;
  esac
done
if [[ "$xvfb" != 2 ]]; then
  cmake --build "$build" --parallel "$(nproc)" --target norvalto >/dev/null
fi
if [[ "$xvfb" == 1 ]]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "${BASH_SOURCE[0]}" --inside-xvfb "$wait"
fi
if [[ "$xvfb" == 0 && -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  export QT_QPA_PLATFORM=offscreen
fi
if [[ $(id -u) -eq 0 ]]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

"$build/app/norvalto" >/dev/null 2>&1 &
main=$!
trap 'kill $main 2>/dev/null || true' EXIT
sleep "$wait"

descendants() { # all processes below $1
  local child
  for child in $(pgrep -P "$1"); do echo "$child"; descendants "$child"; done
}
kb() { # field (Rss or Pss) summed over the given pids, in kB
  local field=$1 total=0 pid v
  shift
  for pid in "$@"; do
    v=$(awk -v f="$field:" '$1 == f { print $2 }' "/proc/$pid/smaps_rollup" 2>/dev/null || echo 0)
    total=$((total + ${v:-0}))
  done
  echo "$total"
}
helpers=($(descendants "$main"))
platform="${QT_QPA_PLATFORM:-display ${DISPLAY:-$WAYLAND_DISPLAY}}"
[[ "$xvfb" == 2 ]] && platform="xvfb"
echo "Memory $wait s after start ($platform)"
line() { awk -v n="$1" -v r="$2" -v p="$3" 'BEGIN { printf "  %-34s RSS %7.1f MB   PSS %7.1f MB\n", n, r / 1024, p / 1024 }'; }
line "norvalto (main process)" "$(kb Rss $main)" "$(kb Pss $main)"
line "web engine (${#helpers[@]} processes)" "$(kb Rss "${helpers[@]}")" "$(kb Pss "${helpers[@]}")"
