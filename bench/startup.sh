#!/usr/bin/env bash
# Startup benchmark (not a test): the time from process start to Norvalto's
# window shown and taking keys, and the program's resident memory then,
# against a bare Qt window with the same widgets. The goal is within 1.3x of
# the bare window. A probe preloaded into each program (StartupProbe.cpp)
# takes the measures and ends the program.
#
# Usage: startup.sh [--xvfb] [--no-web] [runs]
#   --xvfb    on a virtual X display (xvfb-run); without it, on the current
#             display, or offscreen when there is none
#   --no-web  compare with a bare window without the web view (and without
#             linking the web engine, which alone costs about 40 ms here)
#   runs      runs of each program (default 15), after 2 warm-up runs
# By default the bare window has the same widgets as Norvalto's, the web view
# included, created after the first paint as Norvalto creates its own.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${NORVALTO_BUILD_DIR:-$root/build}"

xvfb=0 web=1 runs=15
for arg in "$@"; do
  case "$arg" in
    --xvfb) xvfb=1 ;;
    --web) web=1 ;;
    --no-web) web=0 ;;
    --inside-xvfb) xvfb=2 ;;
    [0-9]*) runs="$arg" ;;
    *) echo "startup.sh: unknown option '$arg'" >&2; exit 2 ;;
  esac
done

bare_target=bench_bare_window
[[ "$web" == 1 ]] && bare_target=bench_bare_window_web

if [[ "$xvfb" != 2 ]]; then
  if [[ ! -f "$build/CMakeCache.txt" ]]; then
    "$root/scripts/setup-deps.sh"
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$build" --parallel "$(nproc)" \
    --target norvalto "$bare_target" bench_startup_probe >/dev/null
fi
if [[ "$xvfb" == 1 ]]; then
  args=(--inside-xvfb "$runs")
  [[ "$web" == 0 ]] && args+=(--no-web)
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "${BASH_SOURCE[0]}" "${args[@]}"
fi
if [[ "$xvfb" == 0 && -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  export QT_QPA_PLATFORM=offscreen
fi
# Chromium refuses to run as root with its sandbox.
if [[ $(id -u) -eq 0 ]]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

probe="$build/bench/libbench_startup_probe.so"
bare="$build/bench/$bare_target"
program="$build/app/norvalto"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

run() { # program, output file
  NORVALTO_BENCH_T0=$EPOCHREALTIME NORVALTO_BENCH_OUT="$2" LD_PRELOAD="$probe" \
    timeout 30 "$1" >/dev/null 2>&1 || true
}
for _ in 1 2; do run "$bare" /dev/null; run "$program" /dev/null; done
for ((i = 0; i < runs; i++)); do   # alternate, so that drift hits both alike
  run "$bare" "$out/bare"
  run "$program" "$out/norvalto"
done

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
bare_ms=$(cut -d' ' -f1 "$out/bare" | median)
bare_kb=$(cut -d' ' -f2 "$out/bare" | median)
prog_ms=$(cut -d' ' -f1 "$out/norvalto" | median)
prog_kb=$(cut -d' ' -f2 "$out/norvalto" | median)

platform="${QT_QPA_PLATFORM:-display ${DISPLAY:-$WAYLAND_DISPLAY}}"
[[ "$xvfb" == 2 ]] && platform="xvfb"
echo "Startup to window shown and taking keys ($platform; median of $(wc -l <"$out/norvalto") runs)"
awk -v bm="$bare_ms" -v bk="$bare_kb" -v pm="$prog_ms" -v pk="$prog_kb" -v bn="$bare_target" 'BEGIN {
  printf "  %-22s %8.1f ms %8.1f MB\n", bn, bm, bk / 1024
  printf "  %-22s %8.1f ms %8.1f MB\n", "norvalto", pm, pk / 1024
  t = pm / bm; m = pk / bk
  printf "  ratio                  %8.2fx   %8.2fx   (goal: within 1.30x) %s\n", t, m,
    (t <= 1.3 && m <= 1.3) ? "met" : "NOT met"
}'
