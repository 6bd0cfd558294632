#!/usr/bin/python3
"""Writes command tables built to cost a reader memory and time, for measuring and testing the
table readers' bounds (veltrane-cli import-commands):

  xfd-ROWS.xlsx        a header, then ROWS rows whose one cell lies in the last column (XFD)
  shared-CELLS.xlsx    a header, then CELLS cells that all show one 4 MiB shared string
  tiny-rows.csv        a header, then rows of one short cell, just under the 16 MiB file limit
  commas.csv           a header, then lines of blank cells (",,,,"), just under the same limit
  comma-row.csv        a header, then one line of blank cells, just under the same limit
  entity-shared.xlsx   a row whose slave address is a shared string with an unknown entity
  trailing-shared.xlsx the same row, its shared strings followed by text after their root

Usage: make-hostile-tables.py OUT_DIR [NAME...]   (no NAME: all of xfd-5000, xfd-20000,
shared-200, shared-2000, tiny-rows, commas, comma-row, entity-shared, trailing-shared). Only the standard library is used.
"""

import os
import sys
import zipfile

HEADER = ["Subnet", "Slave Address", "Function Code", "Starting Address", "Number of Data"]
FILE_LIMIT = 16 << 20

CONTENT_TYPES = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/></Types>')
PACKAGE_RELS = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
    'officeDocument" Target="xl/workbook.xml"/></Relationships>')
WORKBOOK = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
    'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
    '<sheets><sheet name="Commands" sheetId="1" r:id="rId1"/></sheets></workbook>')
WORKBOOK_RELS = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
    'worksheet" Target="worksheets/sheet1.xml"/></Relationships>')


def column_name(number):
    name = ""
    while number > 0:
        number, rest = divmod(number - 1, 26)
        name = chr(ord("A") + rest) + name
    return name


def header_row():
    cells = "".join(f'<c r="{column_name(i + 1)}1" t="inlineStr"><is><t>{title}</t></is></c>'
                    for i, title in enumerate(HEADER))
    return f'<row r="1">{cells}</row>'


def write_workbook(path, rows_xml, shared=None, after_shared=""):
    sheet = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
             '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
             + header_row() + rows_xml + '</sheetData></worksheet>')
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        z.writestr("[Content_Types].xml", CONTENT_TYPES)
        z.writestr("_rels/.rels", PACKAGE_RELS)
        z.writestr("xl/workbook.xml", WORKBOOK)
        z.writestr("xl/_rels/workbook.xml.rels", WORKBOOK_RELS)
        z.writestr("xl/worksheets/sheet1.xml", sheet)
        if shared is not None:
            z.writestr("xl/sharedStrings.xml",
                       '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                       '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
                       + "".join(f"<si><t>{text}</t></si>" for text in shared) + "</sst>" + after_shared)


def xfd(path, rows):
    write_workbook(path, "".join(f'<row r="{r}"><c r="XFD{r}"><v>1</v></c></row>' for r in range(2, rows + 2)))


def shared(path, cells):
    # 40 cells a row, all naming the one shared string.
    rows = []
    for start in range(0, cells, 40):
        row = 2 + start // 40
        rows.append(f'<row r="{row}">' + "".join(
            f'<c r="{column_name(c + 1)}{row}" t="s"><v>0</v></c>' for c in range(min(40, cells - start)))
                    + "</row>")
    write_workbook(path, "".join(rows), shared=["A" * (4 << 20)])


def damaged_shared(path, text, after=""):
    row = ('<row r="2"><c r="A2"><v>1</v></c><c r="B2" t="s"><v>0</v></c><c r="C2"><v>3</v></c>'
           '<c r="D2"><v>0</v></c><c r="E2"><v>1</v></c></row>')
    write_workbook(path, row, shared=[text], after_shared=after)


def filled_csv(path, line, end=""):
    header = ",".join(HEADER) + "\n"
    count = (FILE_LIMIT - len(header) - len(end)) // len(line)
    with open(path, "w", newline="") as out:
        out.write(header + line * count + end)


MAKERS = {
    "xfd-5000": lambda d: xfd(os.path.join(d, "xfd-5000.xlsx"), 5000),
    "xfd-20000": lambda d: xfd(os.path.join(d, "xfd-20000.xlsx"), 20000),
    "shared-200": lambda d: shared(os.path.join(d, "shared-200.xlsx"), 200),
    "shared-2000": lambda d: shared(os.path.join(d, "shared-2000.xlsx"), 2000),
    "tiny-rows": lambda d: filled_csv(os.path.join(d, "tiny-rows.csv"), "1\n"),
    "commas": lambda d: filled_csv(os.path.join(d, "commas.csv"), ",,,,\n"),
    "comma-row": lambda d: filled_csv(os.path.join(d, "comma-row.csv"), ",", "\n"),
    "entity-shared": lambda d: damaged_shared(os.path.join(d, "entity-shared.xlsx"), "12&nosuch;3"),
    "trailing-shared": lambda d: damaged_shared(os.path.join(d, "trailing-shared.xlsx"), "12", "<sst/>garbage"),
}


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    out = argv[1]
    os.makedirs(out, exist_ok=True)
    for name in argv[2:] or list(MAKERS):
        if name not in MAKERS:
            sys.exit(f"unknown table {name}; known: {', '.join(MAKERS)}")
        MAKERS[name](out)


if __name__ == "__main__":
    main(sys.argv)
