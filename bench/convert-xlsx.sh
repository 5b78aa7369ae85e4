#!/usr/bin/env bash
# norvalto-cli convert on a workbook of 100,000 Italian accounts into a
# workbook, against the same job done by openpyxl (read-only and write-only
# modes) with python-stdnum (convert_xlsx_openpyxl.py; goal: convert at least
# 10 times faster), and against a floor that only inflates the input's sheet
# and deflates it again (XlsxFloor.cpp; goal: within 2 times); then the peak
# memory of convert on a workbook of 1,000,000 rows (goal: at most 64 MB).
# Times are CPU seconds (user + sys) of each child, runs interleaved, medians:
# the machine is shared with other builds. Needs python3-openpyxl and
# python3-stdnum (Debian's, run with /usr/bin/python3).
# Usage: bench/convert-xlsx.sh [build dir] [rows] [runs] [memory rows]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
rows="${2:-100000}"
runs="${3:-5}"
memory_rows="${4:-1000000}"
cmake --build "$build" --target norvalto-cli xlsx_floor >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cli="$build/cli/norvalto-cli"

# The lists: the CSV bench's generator, saved as workbooks by the converter's
# own writer (an XLSX output holds the same cells, codes as text).
make_workbook() { # rows, file
  python3 "$root/bench/convert_bench.py" --generate-only "$1" "$work/list.csv"
  "$cli" convert "$work/list.csv" -o "$work/converted.xlsx" >/dev/null 2>&1 || true
  # Drop the added columns again: a plain list, as an office keeps it.
  /usr/bin/python3 - "$work/converted.xlsx" "$2" <<'PY'
import sys
from openpyxl import Workbook, load_workbook
source = load_workbook(sys.argv[1], read_only=True).worksheets[0]
target = Workbook(write_only=True)
sheet = target.create_sheet("Clienti")
for row in source.iter_rows(values_only=True):
    sheet.append(list(row[:4]))
target.save(sys.argv[2])
PY
}
make_workbook "$rows" "$work/in.xlsx"

cpu() { # command...: CPU seconds (user + sys)
  /usr/bin/time -f '%U %S' -o "$work/time" "$@" >/dev/null 2>&1
  awk '{ printf "%.3f\n", $1 + $2 }' "$work/time"
}
: >"$work/convert" ; : >"$work/openpyxl" ; : >"$work/floor"
for _ in $(seq "$runs"); do
  cpu "$build/bench/xlsx_floor" "$work/in.xlsx" "$work/floor.out" >>"$work/floor"
  cpu "$cli" convert "$work/in.xlsx" -o "$work/out.xlsx" >>"$work/convert"
  cpu /usr/bin/python3 "$root/bench/convert_xlsx_openpyxl.py" "$work/in.xlsx" "$work/py.xlsx" >>"$work/openpyxl"
done
median() { sort -n "$1" | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
c=$(median "$work/convert"); p=$(median "$work/openpyxl"); f=$(median "$work/floor")
echo "workbook: $rows rows, $(du -k "$work/in.xlsx" | cut -f1) kB; median of $runs interleaved runs, CPU = user + sys"
echo "norvalto-cli convert in.xlsx -o out.xlsx: ${c} s"
echo "openpyxl + stdnum (read-only, write-only): ${p} s"
echo "floor (inflate the sheet, deflate it again): ${f} s"
awk -v c="$c" -v p="$p" -v f="$f" 'BEGIN {
  printf "openpyxl / convert: %.1f x (goal: at least 10)\n", p / c
  printf "convert / floor: %.2f x (goal: at most 2)\n", c / f }'

make_workbook "$memory_rows" "$work/big.xlsx"
peak=$(/usr/bin/time -v "$cli" convert "$work/big.xlsx" -o "$work/big-out.xlsx" 2>&1 >/dev/null |
  sed -n 's/.*Maximum resident set size (kbytes): //p')
echo "peak memory of convert on a workbook of $memory_rows rows: ${peak} kB (goal: at most 65536 kB)"
