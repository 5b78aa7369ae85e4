#!/usr/bin/env bash
# The list window on a generated list of 1,000,000 accounts (ListWindowBench):
# the worst delay of the GUI event loop while the conversion runs, and the
# memory the window costs with the result shown and scrolled, against the
# idle window. Offscreen, so it needs no display. Three runs: on a shared
# machine one of them may be held up by the others' work (the load is shown).
# Usage: bench/list-window.sh [build dir] [rows] [runs]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
rows="${2:-1000000}"
runs="${3:-3}"
if ! grep -q '^NORVALTO_BUILD_BENCH:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
  cmake -S "$root" -B "$build" -DNORVALTO_BUILD_BENCH=ON >/dev/null
fi
cmake --build "$build" --target bench_list_window --parallel 2 >/dev/null
status=0
for run in $(seq "$runs"); do
  echo "run $run of $runs (load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores)"
  QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 "$build/bench/bench_list_window" "$rows" 2>/dev/null || status=1
done
exit $status
