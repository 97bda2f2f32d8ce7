#!/usr/bin/python3
# Reads a .dbf with Debian's python3-dbfread, an independent reader, and prints
# its field names and live rows as JSON (dates ISO, numbers as JSON numbers).
import datetime
import json
import sys

import dbfread

table = dbfread.DBF(sys.argv[1], char_decode_errors='strict')
rows = []
for record in table:
    row = {}
    for name, value in record.items():
        if isinstance(value, datetime.date):
            value = value.isoformat()
        row[name] = value
    rows.append(row)
json.dump({'encoding': table.encoding, 'fields': table.field_names, 'rows': rows}, sys.stdout, ensure_ascii=False)
