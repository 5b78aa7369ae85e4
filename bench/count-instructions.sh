#!/usr/bin/env bash
# Counts instructions per call with callgrind (stable from run to run, unlike
# wall time on a shared machine). Usage: bench/count-instructions.sh [build dir]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target bank_instructions >/dev/null
runs=1000
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
for fn in ItalianIbanOnce ItalianReadIbanOnce Mod97Once; do
  valgrind --tool=callgrind --callgrind-out-file="$out/$fn.out" --toggle-collect="$fn*" \
    "$build/bench/bank_instructions" "$runs" >/dev/null 2>"$out/$fn.log"
  total=$(grep -E '^(summary|totals):' "$out/$fn.out" | head -n1 | awk '{print $2}')
  case "$fn" in
    ItalianIbanOnce) echo "Italian IBAN, GetIban by value (write 3 codes, read IBan): $((total / runs)) instructions per IBAN (goal 1000)" ;;
    ItalianReadIbanOnce) echo "Italian IBAN, ReadIban into a reused string: $((total / runs)) instructions per IBAN (goal 700)" ;;
    Mod97Once) echo "Mod97CheckDigits, 30 + 1000 digits: $((total / runs)) instructions per pair of calls" ;;
  esac
done
