#!/usr/bin/env bash
# Idle cost of the running program (not a test): starts Norvalto, lets it
# settle, then measures over a span of seconds the CPU time used by its own
# process and, apart, by the web engine's helper processes, and their
# resident memory at the end. Run it with the maker's site out of reach (the
# default host never resolves) to see what the advertising panel costs then.
#
# Usage: idle.sh [--xvfb] [seconds to measure, default 60]
set -euo pipefail
seconds=60 settle=15
source "$(dirname "${BASH_SOURCE[0]}")/norvalto-process.sh"
span=$seconds
sleep "$settle"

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
hz=$(getconf CLK_TCK)
main0=$(ticks "$main")
helpers0=$(ticks $(descendants "$main"))
sleep "$span"
helpers=($(descendants "$main"))
main1=$(ticks "$main")
helpers1=$(ticks "${helpers[@]}")
echo "Idle over $span s, after $settle s to settle ($platform)"
line() {
  awk -v n="$1" -v t="$2" -v hz="$hz" -v s="$span" -v r="$3" \
    'BEGIN { printf "  %-34s CPU %6.2f s (%5.2f s a minute)   RSS %7.1f MB\n", n, t / hz, t / hz * 60 / s, r / 1024 }'
}
line "norvalto (main process)" $((main1 - main0)) "$(sum_smaps Rss "$main")"
# A helper that ended during the span takes its time with it.
line "web engine (${#helpers[@]} processes)" $((helpers1 - helpers0)) "$(sum_smaps Rss "${helpers[@]}")"
