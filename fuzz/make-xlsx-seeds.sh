#!/usr/bin/env bash
# Writes the seeds of the XLSX fuzz target into fuzz/corpus/xlsx/ (they are
# committed; the build does not run this). Tiny workbooks made with python3's
# zipfile, part by part: valid ones that show the reader each kind of cell,
# and broken ones for each refusal (a zip bomb's declared size, a shared
# string index out of range, XML cut short, a cut archive). The workbooks
# that spreadsheet programs make are in tests/lists/fixtures/; the script
# copies two of them in too.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$here/corpus/xlsx"
fixtures="$here/../tests/lists/fixtures"
mkdir -p "$out"

python3 - "$out" <<'PY'
import struct, sys, zipfile, io, os
out = sys.argv[1]
MAIN = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
PKG = 'http://schemas.openxmlformats.org/package/2006/relationships'

def workbook(sheets, strings=None, sheet_names=None):
    names = sheet_names or ['Sheet%d' % (i + 1) for i in range(len(sheets))]
    parts = {
        '_rels/.rels': f'<Relationships xmlns="{PKG}"><Relationship Id="rId1" Type="{REL}/officeDocument" Target="xl/workbook.xml"/></Relationships>',
        'xl/workbook.xml': f'<workbook xmlns="{MAIN}" xmlns:r="{REL}"><sheets>'
            + ''.join(f'<sheet name="{n}" sheetId="{i + 1}" r:id="rId{i + 1}"/>' for i, n in enumerate(names))
            + '</sheets></workbook>',
        'xl/_rels/workbook.xml.rels': f'<Relationships xmlns="{PKG}">'
            + ''.join(f'<Relationship Id="rId{i + 1}" Type="{REL}/worksheet" Target="worksheets/sheet{i + 1}.xml"/>' for i in range(len(sheets)))
            + f'<Relationship Id="rIdS" Type="{REL}/sharedStrings" Target="sharedStrings.xml"/></Relationships>',
    }
    for i, data in enumerate(sheets):
        parts[f'xl/worksheets/sheet{i + 1}.xml'] = f'<worksheet xmlns="{MAIN}"><sheetData>{data}</sheetData></worksheet>'
    if strings is not None:
        parts['xl/sharedStrings.xml'] = f'<sst xmlns="{MAIN}">' + ''.join(f'<si>{s}</si>' for s in strings) + '</sst>'
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, 'w', zipfile.ZIP_DEFLATED) as z:
        for name, text in parts.items():
            info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, text.encode())
    return buffer.getvalue()

def declare_size(data, part, size):
    """Sets the part's inflated size in its local and central headers."""
    data = bytearray(data)
    name = part.encode()
    at = data.find(b'PK\x03\x04')
    while at >= 0:
        if data[at + 30:at + 30 + len(name)] == name:
            struct.pack_into('<I', data, at + 22, size)
        at = data.find(b'PK\x03\x04', at + 1)
    at = data.find(b'PK\x01\x02')
    while at >= 0:
        if data[at + 46:at + 46 + len(name)] == name:
            struct.pack_into('<I', data, at + 24, size)
        at = data.find(b'PK\x01\x02', at + 1)
    return bytes(data)

accounts = ('<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c></row>'
            '<row r="2"><c r="A2"><v>5428</v></c><c r="B2" t="inlineStr"><is><t>11101</t></is></c><c r="C2"><v>1.23457E+11</v></c></row>'
            '<row r="4"><c r="C4" t="str"><f>A2&amp;B2</f><v>542811101</v></c><c r="D4" t="b"><v>1</v></c><c r="E4" t="e"><v>#N/A</v></c></row>')
strings = ['<t>ABI</t>', '<r><t>C</t></r><r><t>AB</t></r>', '<t>Conto</t><rPh sb="0" eb="1"><t>x</t></rPh>']
seeds = {
    'valid-accounts.xlsx': workbook([accounts], strings),
    'valid-two-sheets.xlsx': workbook(['<row><c t="inlineStr"><is><t>a</t></is></c></row>', '<row r="3"><c r="B3"><v>54281.0</v></c></row>'],
                                      None, ['Uno', 'Due']),
    'broken-shared-string-out-of-range.xlsx': workbook(['<row r="1"><c r="A1" t="s"><v>3</v></c></row>'], strings),
    'broken-xml-cut-short.xlsx': workbook(['<row r="1"><c r="A1"><v>1</v></c><row'], []),
    'broken-rows-out-of-order.xlsx': workbook(['<row r="2"><c><v>1</v></c></row><row r="1"><c><v>1</v></c></row>']),
    'bomb-declared-size.xlsx': declare_size(workbook([accounts], strings), 'xl/worksheets/sheet1.xml', 0xFFFFFF00),
    'bomb-declared-too-small.xlsx': declare_size(workbook([accounts], strings), 'xl/worksheets/sheet1.xml', 40),
}
seeds['broken-cut-archive.xlsx'] = seeds['valid-accounts.xlsx'][:len(seeds['valid-accounts.xlsx']) // 2]
for name, data in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
PY
for fixture in libreoffice-accounts.xlsx gnumeric-accounts.xlsx; do
  if [[ -f "$fixtures/$fixture" ]]; then cp "$fixtures/$fixture" "$out/$fixture"; fi
done
ls -l "$out"
