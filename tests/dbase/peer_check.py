#!/usr/bin/python3
"""Checks tables of the engine against the Debian peers python3-dbf and python3-dbfread,
and tables those peers write against the engine. Usage: peer_check.py <peer tool> <work dir>"""
import datetime
import os
import subprocess
import sys

import dbf
import dbfread

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from check_tally import check, finish  # noqa: E402

tool, work = sys.argv[1], sys.argv[2]
os.makedirs(work, exist_ok=True)


def run(*args):
    return subprocess.run([tool, *args], check=True, capture_output=True).stdout.decode("utf-8")


def raw_header(path):
    b = open(path, "rb").read()
    return b, b[0], int.from_bytes(b[4:8], "little"), int.from_bytes(b[8:10], "little"), \
        int.from_bytes(b[10:12], "little")


# 1. A dBASE III table written here.
plain = os.path.join(work, "ours.dbf")
for f in (plain,):
    if os.path.exists(f):
        os.remove(f)
run("write", plain, "plain")
b, version, count, hl, rl = raw_header(plain)
check(version == 0x03, "version 0x03")
check(count == 3 and hl == 32 + 5 * 32 + 1 and rl == 1 + 20 + 10 + 8 + 1 + 18, "header numbers")
check(len(b) == hl + 3 * rl + 1 and b[-1] == 0x1A, "records and end mark")

t = dbfread.DBF(plain, encoding="latin-1")
check(t.header.numrecords == 3 and t.header.headerlen == hl, "dbfread header")
today = datetime.date.today()
check((1900 + t.header.year, t.header.month, t.header.day) == (today.year, today.month, today.day),
      "dbfread last-update date")
live = list(t)
check(len(live) == 2, "dbfread sees two live records")
check(live[0]["NAME"] == "Zahnrad" and live[0]["PRICE"] == 12.5 and
      live[0]["DAY"] == datetime.date(2026, 3, 15) and live[0]["OK"] is True and
      live[0]["BIG"] == 123456789012345678, "dbfread record 1: %r" % live[0])
check(live[1]["NAME"] == "Müller" and live[1]["DAY"] == datetime.date(1930, 1, 2) and
      live[1]["BIG"] == -42 and abs(live[1]["PRICE"] - 0.01) < 1e-9, "dbfread record 3: %r" % live[1])
deleted = list(t.deleted)
check(len(deleted) == 1 and deleted[0]["NAME"] == "Welle" and deleted[0]["DAY"] is None,
      "dbfread deleted record: %r" % deleted)

tb = dbf.Table(plain, codepage="cp1252")
tb.open(dbf.READ_ONLY)
check(len(tb) == 3, "dbf record count")
check(dbf.is_deleted(tb[1]) and not dbf.is_deleted(tb[0]), "dbf deleted flags")
check(tb[0].name.strip() == "Zahnrad" and tb[0].price == 12.5 and
      tb[0].day == dbf.Date(2026, 3, 15) and tb[0].ok is True, "dbf record 1")
check(tb[2].day == dbf.Date(1930, 1, 2), "dbf 1930 date")
tb.close()

# Packed: the deleted record is gone, the others keep their order.
run("pack", plain)
t = dbfread.DBF(plain, encoding="latin-1")
rows = list(t)
check(t.header.numrecords == 2 and [r["NAME"] for r in rows] == ["Zahnrad", "Müller"] and
      not list(t.deleted), "dbfread packed table")
b = open(plain, "rb").read()
check(len(b) == hl + 2 * rl + 1 and b[-1] == 0x1A, "packed file size and end mark")

# 2. A dBASE IV table with its memo file, read by dbfread.
memo = os.path.join(work, "memo.dbf")
run("write", memo, "memo")
b, version, count, hl, rl = raw_header(memo)
check(version == 0x8B and count == 2, "memo table header")
dbt = open(os.path.join(work, "memo.dbt"), "rb").read()
check(len(dbt) == 24 and dbt[18:22] == bytes([2, 1, 0, 2]), "memo file header")
m = dbfread.DBF(memo)
rows = list(m)
check(len(rows) == 1 and rows[0]["NAME"] == "eins" and not rows[0]["NOTE"], "dbfread memo table")
check(len(list(m.deleted)) == 1, "dbfread memo deleted")

# 2b. A table made here names its code page: dbfread with its default settings decodes
# the umlauts.
named = os.path.join(work, "cp437.dbf")
if os.path.exists(named):
    os.remove(named)
run("write", named, "cp437")
check(open(named, "rb").read()[29] == 0x01, "language driver byte of code page 437")
try:
    rows = list(dbfread.DBF(named))
except UnicodeDecodeError as e:
    rows = [e]
check(len(rows) == 1 and rows[0]["NAME"] == "Zahnrad Größe", "dbfread default decoding: %r" % rows)

# 3. Tables the peer writes, read here.
for kind, extra in (("db3", ""), ("fp", "; note M")):
    path = os.path.join(work, "peer_%s.dbf" % kind)
    for ext in (".dbf", ".dbt", ".fpt"):
        p = path[:-4] + ext
        if os.path.exists(p):
            os.remove(p)
    tb = dbf.Table(path, "name C(20); price N(10,2); day D; ok L; qty N(6,0)" + extra,
                   dbf_type=kind, codepage="cp1252")
    tb.open(dbf.READ_WRITE)
    row = ["Ritzel", 3.25, dbf.Date(2024, 1, 31), True, 17]
    tb.append(tuple(row + (["text"] if extra else [])))
    row = ["Kupplung", -0.5, None, False, -4]
    tb.append(tuple(row + (["x"] if extra else [])))
    dbf.delete(tb[1])
    tb.close()
    lines = run("dump", path).splitlines()
    check(lines[0] == "count=2", "%s count: %r" % (kind, lines))
    check(lines[1].startswith(" |Ritzel|3.25|20240131|T|17"), "%s row 1: %r" % (kind, lines[1]))
    check(lines[2].startswith("*|Kupplung|-0.50|        |F|-4"), "%s row 2: %r" % (kind, lines[2]))

# 4. Blocks behind the records of a peer's table: only one that begins with a deletion flag
# is a record (dbfread counts the same). A shared or read-only open that only reads leaves
# the file byte for byte, so dbfread reads the same count afterwards; an exclusive one
# writes only the count of the records it found.
path = os.path.join(work, "tail.dbf")
if os.path.exists(path):
    os.remove(path)
tb = dbf.Table(path, "name C(10); qty N(6,0)", dbf_type="db3", codepage="cp1252")
tb.open(dbf.READ_WRITE)
tb.append(("Ritzel", 17))
tb.append(("Welle", -4))
tb.close()
base = open(path, "rb").read()
rl = int.from_bytes(base[10:12], "little")
check(base[-1] == 0x1A, "peer table ends with its end mark")
record = b" Zusatz         9"
check(len(record) == rl, "record length %d" % rl)
for what, tail, records in (("end-mark padding", b"\x1a" * rl, 2),
                            ("zeros", b"\0" * rl, 2),
                            ("hash", b"#" * rl, 2),
                            ("record behind the count", record + b"\x1a", 3)):
    for mode in ("read-only", "shared", "exclusive"):
        data = base[:-1] + tail
        open(path, "wb").write(data)
        peer_count = len(list(dbfread.DBF(path, encoding="latin-1")))
        lines = run("dump", path, mode).splitlines()
        check(lines[0] == "count=%d" % records and len(lines) == records + 1,
              "%s, %s: count %r" % (what, mode, lines))
        after = open(path, "rb").read()
        if mode == "exclusive" and records > 2:  # an exclusive open writes the count it found
            check(after[4:8] == records.to_bytes(4, "little") and after[8:] == data[8:],
                  "%s, %s: count written" % (what, mode))
        else:
            check(after == data, "%s, %s: file unchanged" % (what, mode))
        check(len(list(dbfread.DBF(path, encoding="latin-1"))) == peer_count == records,
              "%s, %s: dbfread count %d" % (what, mode, peer_count))

finish()
