#!/usr/bin/python3
"""Tables written by python3-dbf read through the dataset layer as python3-dbfread reads them;
a posted change keeps every other byte; created tables have the layouts dbfread reports.
Usage: peer_check.py <dataset peer tool> <work dir>"""
import datetime
import os
import subprocess
import sys

import dbf
import dbfread

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from check_tally import check, finish  # noqa: E402

tool, work = sys.argv[1], sys.argv[2]
os.makedirs(work, exist_ok=True)


def run(*args):
    r = subprocess.run([tool, *args], capture_output=True)
    return r.returncode, r.stdout, r.stderr.decode("utf-8", "replace")


def fresh(name):
    path = os.path.join(work, name)
    for ext in ("", ".dbt"):
        if os.path.exists(path[:-4] + ext if ext else path):
            os.remove(path[:-4] + ext if ext else path)
    return path


# 1. A table of the peer, read through the dataset in both century settings.
peer = fresh("peer.dbf")
tb = dbf.Table(peer, "name C(10); big N(18,0); price N(10,2); born D; gone D; ok L",
               dbf_type="db3", codepage="cp437")
tb.open(dbf.READ_WRITE)
tb.append(("Zähne", 2 ** 40, 12.5, dbf.Date(1930, 1, 15), None, True))
tb.append(("Welle", -3, 0.25, dbf.Date(2026, 3, 15), dbf.Date(1999, 12, 31), False))
tb.close()

expected = list(dbfread.DBF(peer, encoding="cp437"))


def dtos(d):
    return "-" if d is None else d.strftime("%Y%m%d")


def display(d, century):
    if d is None:
        return "  .  .    " if century else "  .  ."
    return d.strftime("%d.%m.%Y") if century else d.strftime("%d.%m.%y")


for century in (1, 0):
    rc, out, err = run("dump", peer, str(century))
    check(rc == 0, "dump century %d: rc %d %s" % (century, rc, err))
    lines = out.split(b"\n")
    check(lines[0] == b"count=2", "count: %r" % lines[0])
    for i, row in enumerate(expected):
        got = lines[1 + i].decode("cp437").split("|")
        want = [row["NAME"], str(row["BIG"]), row["PRICE"], row["BORN"], row["GONE"], row["OK"]]
        check(got[0] == want[0], "name %d (%d): %r" % (i, century, got[0]))
        check(got[1] == want[1], "big %d: %r vs %r" % (i, got[1], want[1]))
        check(abs(float(got[2]) - want[2]) < 1e-9, "price %d: %r vs %r" % (i, got[2], want[2]))
        for k, d in ((3, want[3]), (4, want[4])):
            day, text = got[k].split("/", 1)
            check(day == dtos(d), "date %d.%d (%d): %r vs %r" % (i, k, century, day, dtos(d)))
            shown = display(d, century)
            check(text == (shown if d else ""), "date text %d.%d (%d): %r vs %r"
                  % (i, k, century, text, shown))
        check(got[5] == ("T" if want[5] else "F"), "logical %d: %r" % (i, got[5]))

# 2. One field changed: every other byte stays, the peer reads the change.
before = open(peer, "rb").read()
rc, out, err = run("set", peer, "1", "PRICE", "99.5")
check(rc == 0, "set: rc %d %s" % (rc, err))
after = open(peer, "rb").read()
hl = int.from_bytes(before[8:10], "little")
price_at = hl + 1 + 10 + 18
check(len(before) == len(after), "file size kept")
diff = [i for i in range(min(len(before), len(after))) if before[i] != after[i]]
check(all((1 <= i <= 3) or (price_at <= i < price_at + 10) for i in diff),
      "only the price and the header date changed: %r" % diff)
check(after[price_at:price_at + 10] == b"     99.50", "stored price %r" % after[price_at:price_at + 10])
rows = list(dbfread.DBF(peer, encoding="cp437"))
check(rows[0]["PRICE"] == 99.5 and rows[0]["BORN"] == datetime.date(1930, 1, 15) and
      rows[0]["NAME"] == "Zähne" and rows[0]["BIG"] == 2 ** 40 and rows[0]["GONE"] is None,
      "dbfread after the change: %r" % rows[0])
check(rows[1] == expected[1], "second record untouched")

# 3. Tables created from field lines.
made = fresh("made.dbf")
rc, out, err = run("create", made, "Wert, N, 25, 20", "Text, C, 300, 0", "Kurz, N, 5, 4",
                   "Art, Q, 8, 0", "Bild, B, 10, 0", "Weg, X, 1, 0")
check(rc == 0 and out.startswith(b"created handling=1"), "create: %r %s" % (out, err))
fields = [(f.name, f.type, f.length, f.decimal_count)
          for f in dbfread.DBF(made, encoding="cp437", ignore_missing_memofile=True).fields]
check(fields == [("WERT", "N", 20, 18), ("TEXT", "C", 254, 0), ("KURZ", "N", 5, 3),
                 ("ART", "C", 8, 0), ("BILD", "M", 10, 0)], "created layout: %r" % fields)
messages = [l for l in err.splitlines() if "Invalid field definition" in l]
check(len(messages) == 4 and "Art,Q,8,0. Will use corrected definition: Art,C,8,0" in messages[3]
      and not any("Bild" in m for m in messages), "correction messages: %r" % messages)

bad = fresh("bad.dbf")
rc, out, err = run("create", bad, "A, C, 10, 0", "B, C 10, 0")
check(rc == 0 and out.startswith(b"failed handling=1") and not os.path.exists(bad),
      "two commas: %r" % out)
rc, out, err = run("create", bad, "A, N, 22, 21")
check(rc == 0 and out.startswith(b"failed handling=1") and not os.path.exists(bad),
      "refused by the engine, handling restored: %r %s" % (out, err))

finish()
