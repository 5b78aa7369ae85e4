#!/usr/bin/env bash
# norvalto-cli convert on a generated list of 1,000,000 Italian accounts
# (';', CR LF, Windows-1252) against the tight copy floor, both timed in the
# same run in CPU seconds, interleaved, medians (convert_bench.py); the output
# checked against an independent computation; instructions per row of both
# (callgrind, when installed); and the peak memory of convert
# on that list and on one 20 times as long (/usr/bin/time -v).
# Usage: bench/convert.sh [build dir] [rows] [runs]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
rows="${2:-1000000}"
runs="${3:-7}"
cmake --build "$build" --target norvalto-cli convert_floor >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$root/bench/convert_bench.py" "$build/cli/norvalto-cli" "$build/bench/convert_floor" "$rows" "$work" "$runs"

# Instructions per row on the first 100,000 rows (callgrind): steady from run
# to run where CPU time on a shared machine is not.
if command -v valgrind >/dev/null; then
  head -n 100001 "$work/accounts.csv" >"$work/small.csv"
  count() { valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$@" >/dev/null 2>&1
            grep -E '^(summary|totals):' "$work/cg.out" | head -n1 | awk '{print $2}'; }
  floor_ir=$(count "$build/bench/convert_floor" "$work/small.csv" "$work/floor-small.csv")
  convert_ir=$(count "$build/cli/norvalto-cli" convert "$work/small.csv" -o "$work/out-small.csv")
  echo "instructions per row (100,000 rows, callgrind): floor $((floor_ir / 100000)), convert $((convert_ir / 100000))"
fi

# Memory does not grow with the list: the same converter on 20 times the rows.
big="$work/big.csv"
head -n 1 "$work/accounts.csv" >"$big"
for _ in $(seq 20); do tail -n +2 "$work/accounts.csv"; done >>"$big"
for list in "$work/accounts.csv" "$big"; do
  peak=$(/usr/bin/time -v "$build/cli/norvalto-cli" convert "$list" -o "$work/out.csv" 2>&1 >/dev/null |
    sed -n 's/.*Maximum resident set size (kbytes): //p')
  echo "peak memory of convert on $(du -m "$list" | cut -f1) MB: ${peak} kB (goal: at most 65536 kB)"
done
