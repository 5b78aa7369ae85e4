#!/usr/bin/env bash
# norvalto-cli convert on a generated list of 1,000,000 Italian accounts
# against a copy-only floor, both timed in the same run; the output checked
# against an independent computation; and the peak memory of convert on a
# list of several hundred megabytes.
# Usage: bench/convert.sh [build dir] [rows]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
rows="${2:-1000000}"
cmake --build "$build" --target norvalto-cli convert_floor >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$root/bench/convert_bench.py" "$build/cli/norvalto-cli" "$build/bench/convert_floor" "$rows" "$work"

# Memory does not grow with the list: the same converter on 20 times the rows.
big="$work/big.csv"
head -n 1 "$work/accounts.csv" >"$big"
for _ in $(seq 20); do tail -n +2 "$work/accounts.csv"; done >>"$big"
for list in "$work/accounts.csv" "$big"; do
  peak=$(/usr/bin/time -f '%M' "$build/cli/norvalto-cli" convert "$list" -o "$work/out.csv" 2>&1 >/dev/null | tail -n 1)
  echo "peak memory of convert on $(du -m "$list" | cut -f1) MB: ${peak} kB"
done
