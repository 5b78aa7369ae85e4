#!/usr/bin/env python3
"""Prints the cells of a workbook's first sheet as JSON, one list per stored
row: [reference, kind, value, text format], read with Python's own zip and
XML modules, apart from the list library. Two workbooks that print the same
hold the same values of the same kinds, and the same text cells formatted as
text, however differently their programs wrote them.

Usage: workbook-cells.py WORKBOOK.xlsx
"""
import json
import posixpath
import sys
import zipfile
import xml.etree.ElementTree as ET

MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
RELS = "{http://schemas.openxmlformats.org/package/2006/relationships}"
OFFICE_RELS = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"


def text_of(element):
    return "".join(t.text or "" for t in element.iter(MAIN + "t"))


def main(path):
    with zipfile.ZipFile(path) as book:
        if book.testzip() is not None:
            raise SystemExit(f"{path}: a part does not match its CRC")
        workbook = ET.fromstring(book.read("xl/workbook.xml"))
        rels = ET.fromstring(book.read("xl/_rels/workbook.xml.rels"))
        targets = {r.get("Id"): r.get("Target") for r in rels.iter(RELS + "Relationship")}
        sheet = workbook.find(f"{MAIN}sheets/{MAIN}sheet")
        target = targets[sheet.get(OFFICE_RELS + "id")].lstrip("/")
        sheet_part = target if target.startswith("xl/") else posixpath.join("xl", target)
        names = set(book.namelist())
        shared = []
        if "xl/sharedStrings.xml" in names:
            shared = [text_of(si) for si in ET.fromstring(book.read("xl/sharedStrings.xml")).iter(MAIN + "si")]
        # Each cell style's number format code; 49 is the built-in text format "@".
        formats = []
        if "xl/styles.xml" in names:
            styles = ET.fromstring(book.read("xl/styles.xml"))
            codes = {"49": "@"}
            codes.update({f.get("numFmtId"): f.get("formatCode") for f in styles.iter(MAIN + "numFmt")})
            xfs = styles.find(MAIN + "cellXfs")
            formats = [codes.get(xf.get("numFmtId", "0")) for xf in (xfs if xfs is not None else [])]
        rows = []
        for row in ET.fromstring(book.read(sheet_part)).iter(MAIN + "row"):
            cells = []
            for cell in row.iter(MAIN + "c"):
                kind = cell.get("t", "n")
                value = cell.find(MAIN + "v")
                if kind == "s":
                    kind, text = "str", shared[int(value.text)]
                elif kind in ("inlineStr", "str"):
                    kind, text = "str", text_of(cell.find(MAIN + "is")) if kind == "inlineStr" else value.text
                else:
                    text = value.text if value is not None else None
                style = int(cell.get("s", "0"))
                text_format = style < len(formats) and formats[style] == "@"
                cells.append([cell.get("r"), kind, text, text_format])
            rows.append(cells)
        json.dump({"sheet": sheet.get("name"), "rows": rows}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
