#!/usr/bin/python3
"""The job of norvalto-cli convert in.xlsx -o out.xlsx done with openpyxl
(read-only and write-only modes) and python-stdnum, for bench/convert-xlsx.sh:
the first sheet's rows with IBAN, ERROR and NOTE added, codes as text.
Italian accounts only, the bench's list: header ABI, CAB, CONTO, a name.

Needs Debian's python3-openpyxl and python3-stdnum (run with /usr/bin/python3).
Usage: convert_xlsx_openpyxl.py IN.xlsx OUT.xlsx
"""
import sys

from openpyxl import Workbook, load_workbook
from stdnum import iban as stdnum_iban

ODD = [1, 0, 5, 7, 9, 13, 15, 17, 19, 21, 2, 4, 18, 20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23]


def place(c):
    return int(c) if c.isdigit() else ord(c) - 65


def cin(text):
    return chr(65 + sum(ODD[place(c)] if i % 2 == 0 else place(c) for i, c in enumerate(text)) % 26)


def text_of(value):
    if value is None:
        return ""
    if isinstance(value, float) and value.is_integer():
        return str(int(value))
    return str(value).strip()


def convert(row):
    abi, cab, account = (text_of(v) for v in row[1:4])
    if not (abi.isdigit() and cab.isdigit() and account.isalnum()) or len(abi) > 5 or len(cab) > 5 or len(account) > 12:
        return "", "not an Italian account"
    bban = abi.zfill(5) + cab.zfill(5) + account.upper().zfill(12)
    bban = cin(bban) + bban
    return "IT" + stdnum_iban.calc_check_digits("IT00" + bban) + bban, ""


def main():
    source = load_workbook(sys.argv[1], read_only=True)
    sheet = source.worksheets[0]
    target = Workbook(write_only=True)
    out = target.create_sheet(sheet.title)
    rows = sheet.iter_rows(values_only=True)
    header = next(rows)
    out.append(list(header) + ["IBAN", "ERROR", "NOTE"])
    for row in rows:
        computed, error = convert(row)
        out.append([text_of(v) if i in (1, 2, 3) else v for i, v in enumerate(row)] + [computed, error, ""])
    target.save(sys.argv[2])


if __name__ == "__main__":
    main()
