#!/usr/bin/python3
"""Checks the shipped tables "vyrwst.dbf" and "printout.dbf" with the Debian peer
python3-dbfread. Usage: shipped_tables_check.py <data dir>"""
import os
import sys

import dbfread

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from check_tally import check, finish  # noqa: E402

data = sys.argv[1]


def layout(table):
    return [(f.name, f.type, f.length, f.decimal_count) for f in table.fields]


def header_byte(path, n):
    with open(path, "rb") as f:
        return f.read(n + 1)[n]


# Material table: fields by position as the program reads them.
path = os.path.join(data, "vyrwst.dbf")
check(header_byte(path, 0) == 0x03, "vyrwst.dbf is a dBASE III table")
# The engine's language byte is not one dbfread maps, so the code page is named here.
t = dbfread.DBF(path, encoding="cp437", char_decode_errors="strict")
kinds = [(f[1], f[2], f[3]) for f in layout(t)]
check(kinds == [("C", 12, 0), ("N", 2, 0), ("C", 25, 0), ("N", 2, 0), ("C", 20, 0),
                ("N", 4, 0), ("N", 5, 0), ("N", 5, 0), ("N", 7, 0), ("N", 5, 3),
                ("N", 5, 2), ("C", 9, 0), ("C", 12, 0), ("C", 60, 0)],
      "vyrwst layout: %r" % layout(t))
names = [f.name for f in t.fields]
rows = [[r[n] for n in names] for r in t]
check(len(rows) >= 31 and not list(t.deleted), "at least 31 live records: %d" % len(rows))
for no, r in enumerate(rows, 1):
    check(isinstance(r[1], int) and 1 <= r[1] <= 8, "record %d: type %r" % (no, r[1]))
    check(isinstance(r[3], int) and 0 <= r[3] <= 7, "record %d: heat treatment %r" % (no, r[3]))
    check(all(isinstance(r[k], int) and r[k] > 0 for k in (5, 6, 7, 8)),
          "record %d: HB, Sigma Hlim, Sigma FE and E are whole numbers above 0" % no)
    check(0 < r[9] < 0.5 and 1 < r[10] < 20, "record %d: nu %r, rho %r" % (no, r[9], r[10]))
    check(r[0].strip() != "" and r[13].strip() != "", "record %d: name and remark" % no)
check({r[1] for r in rows} == set(range(1, 9)), "every material type occurs")
check({r[3] for r in rows} == set(range(0, 8)), "every heat treatment occurs")
check(any(("DIN 3990" in r[13] or "ISO 6336" in r[13]) for r in rows), "the source is named")
for no in (19, 31):
    r = rows[no - 1]
    check(r[0] == "17CrNiMo6" and r[1:2] == [2] and r[3] == 2 and r[5:9] == [740, 1500, 800, 206000]
          and abs(r[9] - 0.3) < 1e-9 and abs(r[10] - 7.8) < 1e-9,
          "record %d holds the default material: %r" % (no, r))
# Umlauts are stored as code page 437 bytes (ü = 0x81), not Latin-1 or UTF-8.
raw = open(path, "rb").read()
check(b"Verg\x81tungsstahl" in raw and b"einsatzgeh\x84rtet" in raw and b"\xc3" not in raw,
      "umlauts in code page 437")
check(any("ü" in r[2] for r in rows), "dbfread decodes the umlauts")

# Print-settings table: fields 2 to 5 by position, the logical fields by name.
path = os.path.join(data, "printout.dbf")
check(header_byte(path, 0) == 0x03, "printout.dbf is a dBASE III table")
t = dbfread.DBF(path, encoding="cp437", char_decode_errors="strict")
check(layout(t) == [("NAME", "C", 25, 0), ("XSCALE", "N", 10, 4), ("YSCALE", "N", 10, 4),
                    ("XORIGIN", "N", 6, 0), ("YORIGIN", "N", 6, 0), ("LANDSCAPE", "L", 1, 0),
                    ("MONOCHROM", "L", 1, 0), ("VARIABLE", "L", 1, 0),
                    ("BORDERLINE", "L", 1, 0)], "printout layout: %r" % layout(t))
sets = {r["NAME"]: r for r in t}
std = sets.get("Standard")
check(std is not None and (std["XSCALE"], std["YSCALE"], std["XORIGIN"], std["YORIGIN"],
                           std["LANDSCAPE"]) == (1, 1, 0, 0, False), "seed Standard: %r" % std)
title = sets.get("Zeichnung mit Schriftfeld")
check(title is not None and (title["XSCALE"], title["YSCALE"], title["XORIGIN"],
                             title["YORIGIN"], title["LANDSCAPE"]) == (1.9, 1.0, 0, 0, False),
      "seed drawing with title block: %r" % title)
check(any(r["LANDSCAPE"] is True for r in sets.values()), "a landscape set")
check(all(isinstance(r[k], bool) for r in sets.values()
          for k in ("LANDSCAPE", "MONOCHROM", "VARIABLE", "BORDERLINE")), "logical fields")

finish()
