#!/usr/bin/env python3
# Reads a worksheet with xlrd and prints its cells as JSON: [[[type, value], ...], ...].
# Exit 3 when xlrd is missing, so the calling test can skip.
import json
import sys

try:
    import xlrd
except ImportError:
    sys.exit(3)

# With formatting read too, xlrd checks that every cell's format is there.
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheet = book.sheet_by_index(0)
kinds = {xlrd.XL_CELL_EMPTY: "empty", xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number",
         xlrd.XL_CELL_BLANK: "blank"}
out = {"biff": book.biff_version, "encoding": book.encoding, "fonts": len(book.font_list),
       "formats": [book.xf_list[c.xf_index].format_key if c.xf_index < len(book.xf_list) else -1
                   for r in range(sheet.nrows) for c in sheet.row(r)],
       "rows": []}
for r in range(sheet.nrows):
    out["rows"].append([[kinds.get(c.ctype, str(c.ctype)), c.value] for c in sheet.row(r)])
json.dump(out, sys.stdout, ensure_ascii=False)
