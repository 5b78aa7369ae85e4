#!/usr/bin/env bash
# Idle cost of the running program (not a test): starts Norvalto, lets it
# settle, then measures over a span of seconds the CPU time used by its own
# process and, apart, by the web engine's helper processes, and their
# resident memory at the end. Run it with the maker's site out of reach (the
# default host never resolves) to see what the advertising panel costs then.
#
# Usage: idle.sh [--xvfb] [seconds to measure, default 60]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${NORVALTO_BUILD_DIR:-$root/build}"
xvfb=0 span=60 settle=15
for arg in "$@"; do
  case "$arg" in
    --xvfb) xvfb=1 ;;
    --inside-xvfb) xvfb=2 ;;
    [0-9]*) span="$arg" ;;
    *) echo "idle.sh: unknown option '$arg'" >&2; exit 2 ;;
  esac
done
if [[ "$xvfb" != 2 ]]; then
  cmake --build "$build" --parallel "$(nproc)" --target norvalto >/dev/null
fi
if [[ "$xvfb" == 1 ]]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "${BASH_SOURCE[0]}" --inside-xvfb "$span"
fi
if [[ "$xvfb" == 0 && -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  export QT_QPA_PLATFORM=offscreen
fi
if [[ $(id -u) -eq 0 ]]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

"$build/app/norvalto" >/dev/null 2>&1 &
main=$!
trap 'kill $main 2>/dev/null || true' EXIT
sleep "$settle"

descendants() { # all processes below $1
  local child
  for child in $(pgrep -P "$1"); do echo "$child"; descendants "$child"; done
}
ticks() { # CPU clock ticks of the given pids, their reaped children included
  local total=0 pid
  for pid in "$@"; do
    # Fields after the command name, which may hold blanks: utime is the
    # 12th, stime 13th, cutime 14th, cstime 15th.
    local t
    t=$(sed 's/^.*) //' "/proc/$pid/stat" 2>/dev/null | awk '{ print $12 + $13 + $14 + $15 }') || t=0
    total=$((total + ${t:-0}))
  done
  echo "$total"
}
rss() {
  local total=0 pid v
  for pid in "$@"; do
    v=$(awk '$1 == "Rss:" { print $2 }' "/proc/$pid/smaps_rollup" 2>/dev/null || echo 0)
    total=$((total + ${v:-0}))
  done
  echo "$total"
}
hz=$(getconf CLK_TCK)
main0=$(ticks "$main")
helpers0=$(ticks $(descendants "$main"))
sleep "$span"
helpers=($(descendants "$main"))
main1=$(ticks "$main")
helpers1=$(ticks "${helpers[@]}")
platform="${QT_QPA_PLATFORM:-display ${DISPLAY:-$WAYLAND_DISPLAY}}"
[[ "$xvfb" == 2 ]] && platform="xvfb"
echo "Idle over $span s, after $settle s to settle ($platform)"
line() {
  awk -v n="$1" -v t="$2" -v hz="$hz" -v s="$span" -v r="$3" \
    'BEGIN { printf "  %-34s CPU %6.2f s (%5.2f s a minute)   RSS %7.1f MB\n", n, t / hz, t / hz * 60 / s, r / 1024 }'
}
line "norvalto (main process)" $((main1 - main0)) "$(rss "$main")"
# A helper that ended during the span takes its time with it.
line "web engine (${#helpers[@]} processes)" $((helpers1 - helpers0)) "$(rss "${helpers[@]}")"
