#!/usr/bin/env bash
# norvalto-cli convert on a generated list of 1,000,000 Italian accounts
# (';', CR LF, Windows-1252) against the tight copy floor, both timed in the
# same run in CPU seconds, interleaved, medians (convert_bench.py); the output
# checked against an independent computation; and the peak memory of convert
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

# Memory does not grow with the list: the same converter on 20 times the rows.
big="$work/big.csv"
head -n 1 "$work/accounts.csv" >"$big"
for _ in $(seq 20); do tail -n +2 "$work/accounts.csv"; done >>"$big"
for list in "$work/accounts.csv" "$big"; do
  peak=$(/usr/bin/time -v "$build/cli/norvalto-cli" convert "$list" -o "$work/out.csv" 2>&1 >/dev/null |
    sed -n 's/.*Maximum resident set size (kbytes): //p')
  echo "peak memory of convert on $(du -m "$list" | cut -f1) MB: ${peak} kB (goal: at most 65536 kB)"
done
