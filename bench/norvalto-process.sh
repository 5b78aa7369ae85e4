# Sourced by idle.sh and memory.sh: reads their options, builds the program,
# runs the calling script again under xvfb-run when asked, and starts
# Norvalto in the background. The caller sets, before sourcing:
#   seconds   the default of its one number argument
# and gets: seconds, xvfb (0 display or offscreen, 2 inside xvfb-run),
# build, main (the program's pid), platform (what it runs on), and the
# functions descendants (all processes below a pid) and sum_smaps (a field
# of /proc/PID/smaps_rollup summed over pids, in kB).
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${NORVALTO_BUILD_DIR:-$root/build}"
xvfb=0
for arg in "$@"; do
  case "$arg" in
    --xvfb) xvfb=1 ;;
    --inside-xvfb) xvfb=2 ;;
    [0-9]*) seconds="$arg" ;;
    *) echo "$(basename "$0"): unknown option '$arg'" >&2; exit 2 ;;
  esac
done
if [[ "$xvfb" != 2 ]]; then
  cmake --build "$build" --parallel "$(nproc)" --target norvalto >/dev/null
fi
if [[ "$xvfb" == 1 ]]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" --inside-xvfb "$seconds"
fi
if [[ "$xvfb" == 0 && -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  export QT_QPA_PLATFORM=offscreen
fi
if [[ $(id -u) -eq 0 ]]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
platform="${QT_QPA_PLATFORM:-display ${DISPLAY:-${WAYLAND_DISPLAY:-}}}"
[[ "$xvfb" == 2 ]] && platform="xvfb"

"$build/app/norvalto" >/dev/null 2>&1 &
main=$!
trap 'kill $main 2>/dev/null || true' EXIT

descendants() { # all processes below $1
  local child
  for child in $(pgrep -P "$1"); do echo "$child"; descendants "$child"; done
}
sum_smaps() { # field (Rss or Pss) summed over the given pids, in kB
  local field=$1 total=0 pid v
  shift
  for pid in "$@"; do
    v=$(awk -v f="$field:" '$1 == f { print $2 }' "/proc/$pid/smaps_rollup" 2>/dev/null || echo 0)
    total=$((total + ${v:-0}))
  done
  echo "$total"
}
