#!/usr/bin/env bash
# norvalto-cli convert on a workbook of 100,000 Italian accounts into a
# workbook, against the same job done by openpyxl (read-only and write-only
# modes) with python-stdnum (convert_xlsx_openpyxl.py; goal: convert at least
# 10 times faster), and against a floor that only inflates the input's sheet
# and deflates it again (XlsxFloor.cpp; goal: within 2 times), also with a
# fixed IBAN cell added to each row (the bytes any conversion must deflate),
# and against the workbook writer alone (XlsxWriterAlone.cpp: libxlsxwriter
# writing the cells a conversion writes, with nothing read or converted);
# then the peak memory of convert on workbooks of 1,000,000 rows, with inline
# strings (as openpyxl writes) and with every text in the shared strings, all
# of them different (the one part the reader holds whole; goal: at most 64 MB).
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
cmake --build "$build" --target norvalto-cli xlsx_floor xlsx_writer_alone >/dev/null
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
: >"$work/convert" ; : >"$work/openpyxl" ; : >"$work/floor" ; : >"$work/floor-iban" ; : >"$work/writer"
for _ in $(seq "$runs"); do
  cpu "$build/bench/xlsx_floor" "$work/in.xlsx" "$work/floor.out" >>"$work/floor"
  cpu "$build/bench/xlsx_floor" --iban-cell "$work/in.xlsx" "$work/floor.out" >>"$work/floor-iban"
  cpu "$cli" convert "$work/in.xlsx" -o "$work/out.xlsx" >>"$work/convert"
  "$build/bench/xlsx_writer_alone" "$work/in.xlsx" "$work/writer.xlsx" >>"$work/writer"
  cpu /usr/bin/python3 "$root/bench/convert_xlsx_openpyxl.py" "$work/in.xlsx" "$work/py.xlsx" >>"$work/openpyxl"
done
median() { sort -n "$1" | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
c=$(median "$work/convert"); p=$(median "$work/openpyxl"); f=$(median "$work/floor"); fi=$(median "$work/floor-iban")
w=$(median "$work/writer")
echo "workbook: $rows rows, $(du -k "$work/in.xlsx" | cut -f1) kB; median of $runs interleaved runs, CPU = user + sys"
echo "norvalto-cli convert in.xlsx -o out.xlsx: ${c} s"
echo "openpyxl + stdnum (read-only, write-only): ${p} s"
echo "floor (inflate the sheet, deflate it again): ${f} s"
echo "floor with an IBAN cell in each row: ${fi} s"
echo "the workbook writer alone (libxlsxwriter, constant memory), writing the converted cells: ${w} s"
awk -v c="$c" -v p="$p" -v f="$f" -v fi="$fi" -v w="$w" 'BEGIN {
  printf "openpyxl / convert: %.1f x (goal: at least 10)\n", p / c
  printf "convert / floor: %.2f x (goal: at most 2)\n", c / f
  printf "convert / floor with an IBAN cell: %.2f x\n", c / fi
  printf "writer alone / floor: %.2f x (%.0f%% of convert)\n", w / f, 100 * w / c }'

# A workbook whose texts all stand in its shared strings, none twice: the
# reader's worst case, written directly as a spreadsheet program writes it.
make_shared_workbook() { # rows, file
  /usr/bin/python3 - "$1" "$2" <<'PY'
import sys, zipfile
rows, path = int(sys.argv[1]), sys.argv[2]
ns = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
rel = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
def texts(r):  # the row's four texts; row -1 is the header
    if r < 0:
        return ['Ragione sociale', 'ABI', 'CAB', 'Conto']
    return ['Cliente %d' % r, '%05d' % (r % 99999 + 1), '%05d' % (r * 7 % 99999 + 1), '%012d' % (r * 7919)]
def stream(z, name, head, pieces, tail):
    with z.open(name, 'w') as f:
        f.write(head.encode())
        for piece in pieces:
            f.write(piece.encode())
        f.write(tail.encode())
with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('[Content_Types].xml', '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>')
    z.writestr('_rels/.rels', '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
               '<Relationship Id="r1" Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>' % rel)
    z.writestr('xl/workbook.xml', '<workbook %s xmlns:r="%s"><sheets><sheet name="Clienti" sheetId="1" r:id="r1"/>'
               '</sheets></workbook>' % (ns, rel))
    z.writestr('xl/_rels/workbook.xml.rels', '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/'
               'relationships"><Relationship Id="r1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>'
               '<Relationship Id="r2" Type="%s/sharedStrings" Target="sharedStrings.xml"/></Relationships>' % (rel, rel))
    stream(z, 'xl/worksheets/sheet1.xml', '<worksheet %s><sheetData>' % ns,
           ('<row r="%d">%s</row>' % (r + 2, ''.join('<c t="s"><v>%d</v></c>' % (4 * (r + 1) + k) for k in range(4)))
            for r in range(-1, rows)), '</sheetData></worksheet>')
    stream(z, 'xl/sharedStrings.xml', '<sst %s count="%d" uniqueCount="%d">' % (ns, 4 * rows + 4, 4 * rows + 4),
           (''.join('<si><t>%s</t></si>' % t for t in texts(r)) for r in range(-1, rows)), '</sst>')
PY
}
peak_of() { # workbook
  /usr/bin/time -v "$cli" convert "$1" -o "$work/big-out.xlsx" 2>&1 >/dev/null |
    sed -n 's/.*Maximum resident set size (kbytes): //p'
}
make_workbook "$memory_rows" "$work/big.xlsx"
echo "peak memory of convert on a workbook of $memory_rows rows, inline strings: $(peak_of "$work/big.xlsx") kB (goal: at most 65536 kB)"
rm -f "$work/big.xlsx"
make_shared_workbook "$memory_rows" "$work/big-shared.xlsx"
echo "peak memory of convert on a workbook of $memory_rows rows, $((memory_rows * 4 + 4)) different shared strings: $(peak_of "$work/big-shared.xlsx") kB (goal: at most 65536 kB)"
