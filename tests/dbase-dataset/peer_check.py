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

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from check_tally import check, finish  # noqa: E402

tool, work = sys.argv[1], sys.argv[2]
os.makedirs(work, exist_ok=True)


def run(*args):
    r = subprocess.run([tool, *args], capture_output=True)
    return r.returncode, r.stdout, r.stderr.decode("utf-8", "replace")


def fresh(name):
    path = os.path.join(work, name)
    for ext in ("", ".dbt", ".DBT"):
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

# 4. Memos through BLOB streams: on a dBASE III table of the peer and on a dBASE IV table of
# ours. A memo written through a write stream reads back through a read stream and in
# dbfread; a write stream closed unwritten clears that record's memo; the others stay.
def letters(n):
    return bytes(ord('a') + i % 26 for i in range(n))


def memos(path):
    return [(r["NOTE"] or "").encode("latin-1") for r in dbfread.DBF(path, encoding="latin-1")]


def same_memo(have, want, dbase4):
    # dbfread counts the dBASE IV block header in the length: 8 bytes too many.
    return have[:len(want)] == want if dbase4 else have == want


new_text = letters(1500) + b"\r\nZahnr\x84der"
d3 = fresh("memo3.dbf")
originals = [b"erster Text", b"zwei " * 120, b"dritter\r\nText"]
tb = dbf.Table(d3, "name C(10); note M", dbf_type="db3", codepage="cp437")
tb.open(dbf.READ_WRITE)
for name, note in zip(("eins", "zwei", "drei"), originals):
    tb.append((name, note.decode("cp437")))
tb.close()

d4 = fresh("memo4.dbf")
rc, out, err = run("create", d4, "NAME, C, 10, 0", "NOTE, M, 10, 0")
check(rc == 0 and out.startswith(b"created"), "create dBASE IV memo table: %r %s" % (out, err))
for text in originals:
    rc, out, err = run("blobwrite", d4, "0", "NOTE", text.hex())
    check(rc == 0, "append with a memo: rc %d %s" % (rc, err))

for path, dbase4 in ((d3, False), (d4, True)):
    label = os.path.basename(path)
    check(open(path, "rb").read()[0] == (0x8B if dbase4 else 0x83), label + ": version byte")
    old = memos(path)
    check(len(old) == 3 and all(same_memo(h, w, dbase4) for h, w in zip(old, originals)),
          label + ": the memos before")
    rc, out, err = run("blobwrite", path, "2", "NOTE", new_text.hex())
    check(rc == 0, "%s: blobwrite rc %d %s" % (label, rc, err))
    rc, out, err = run("blobread", path, "2", "NOTE")
    check(rc == 0 and bytes.fromhex(out.decode().strip()) == new_text,
          "%s: read stream gives the written bytes: %r %s" % (label, out[:40], err))
    now = memos(path)
    check(same_memo(now[1], new_text, dbase4), label + ": dbfread reads the written memo")
    check(same_memo(now[0], originals[0], dbase4) and same_memo(now[2], originals[2], dbase4),
          label + ": the other memos stay")
    rc, out, err = run("blobclear", path, "1", "NOTE")
    check(rc == 0, "%s: blobclear rc %d %s" % (label, rc, err))
    now = memos(path)
    check(not now[0], "%s: the cleared memo is empty: %r" % (label, now[0]))
    check(same_memo(now[1], new_text, dbase4) and same_memo(now[2], originals[2], dbase4),
          label + ": clearing one memo leaves the others")
    hl = int.from_bytes(open(path, "rb").read()[8:10], "little")
    ref = open(path, "rb").read()[hl + 1 + 10:hl + 1 + 20]
    check(ref.strip(b" ") == b"", "%s: the first record's reference is blank: %r" % (label, ref))
    if not dbase4:
        table = dbf.Table(path, codepage="cp437")
        with table.open(dbf.READ_ONLY):
            notes = [bytes(r.note, "cp437") for r in table]
        check(notes[1] == new_text and notes[0] == b"", label + ": python3-dbf reads the memos")

finish()
