"""Memo files against python3-dbfread and python3-dbf: every memo we write reads there, and
memos the peer writes read here, also after we added one."""
import os
import shutil
import subprocess
import sys

import dbf
import dbfread

TOOL, WORK = sys.argv[1], sys.argv[2]
shutil.rmtree(WORK, ignore_errors=True)
os.makedirs(WORK)


def letters(n):
    return bytes(ord('a') + i % 26 for i in range(n))


def holding(n, at, marks):
    t = bytearray(letters(n))
    t[at:at + len(marks)] = marks
    return bytes(t)


CUT_MARK = b"\xff\xff\x08\x00\xff\xff\xff\xff"
# Memos that hold the bytes of a block header: in the middle of a block, at a block's start,
# and at 512 of a dBASE III memo.
TEXTS = [b"kurz", letters(504), letters(505), letters(510), letters(511), letters(5000),
         b"Zahnr\x84der\r\nM\x94glichkeit \x81ber\r\nEnde",
         holding(700, 100, CUT_MARK), holding(1500, 504, CUT_MARK), holding(1200, 512, CUT_MARK[:4])]
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def tool(*args):
    return subprocess.run([TOOL, *args], check=True, capture_output=True).stdout.decode()


texts_file = os.path.join(WORK, "texts.txt")
with open(texts_file, "w") as f:
    for t in TEXTS:
        f.write(t.hex() + "\n")

# Ours, read by the peers; written as memos and as BLOBs.
for how, version, name in (("write", 0x83, "d3"), ("write", 0x8B, "d4"), ("write", 0xF5, "fox"),
                           ("writeblob", 0x83, "b3"), ("writeblob", 0x8B, "b4"),
                           ("writeblob", 0xF5, "bfox")):
    path = os.path.join(WORK, name + ".dbf")
    tool(how, path, "%x" % version, texts_file)
    got = [r["NOTE"].encode("cp437") for r in dbfread.DBF(path, encoding="cp437")]
    check(len(got) == len(TEXTS), name + ": dbfread record count")
    for want, have in zip(TEXTS, got):
        # dbfread counts the dBASE IV block header in the length: 8 bytes too many.
        ok = have[:len(want)] == want if version == 0x8B else have == want
        check(ok, "%s: dbfread memo %r..." % (name, want[:12]))
    if version != 0x8B:  # python3-dbf refuses 0x8B tables
        table = dbf.Table(path, codepage="cp437")
        with table.open(dbf.READ_ONLY):
            have = [bytes(r.note, "cp437") if isinstance(r.note, str) else bytes(r.note)
                    for r in table]
        check(have == TEXTS, name + ": python3-dbf memos")

# Random adds and rewrites (dBASE IV ones in place and through the free list), read there.
for version, name in ((0x83, "m3"), (0x8B, "m4"), (0xF5, "mfox")):
    path = os.path.join(WORK, name + ".dbf")
    want = [bytes.fromhex(line) for line in tool("model", path, "%x" % version, "7", "80").split()]
    got = [r["NOTE"].encode("cp437") for r in dbfread.DBF(path, encoding="cp437")]
    check(len(got) == len(want) > 0, name + ": dbfread record count")
    for w, h in zip(want, got):
        check(h[:len(w)] == w if version == 0x8B else h == w, "%s: dbfread model memo %r..." % (name, w[:12]))
    if version != 0x8B:
        table = dbf.Table(path, codepage="cp437")
        with table.open(dbf.READ_ONLY):
            have = [bytes(r.note, "cp437") for r in table]
        check(have == want, name + ": python3-dbf model memos")

# The peer's, read here; then we add one and the peer reads all again.
for kind, name, size in (("db3", "p3", 512), ("fp", "pfox", 128)):
    path = os.path.join(WORK, name + ".dbf")
    kwargs = {"dbf_type": kind, "codepage": "cp437"}
    if kind == "fp":
        kwargs["memo_size"] = size
    table = dbf.Table(path, "name C(10); note M", **kwargs)
    peer_texts = ["eins", "zwei " * 60, "drei\r\nvier"]
    with table.open(dbf.READ_WRITE):
        for i, t in enumerate(peer_texts):
            table.append(("r%d" % i, t))
    table.close()
    ours = [bytes.fromhex(line).decode("cp437") for line in tool("dump", path).split()]
    check([t.rstrip() for t in ours] == [t.rstrip() for t in peer_texts], name + ": read here")
    added = "neu\r\nzeile"
    tool("add", path, added.encode("cp437").hex())
    table = dbf.Table(path, codepage="cp437")
    with table.open(dbf.READ_ONLY):
        have = [r.note.rstrip() for r in table]
    check(have == [t.rstrip() for t in peer_texts + [added]], name + ": peer reads all again")
    have = [r["NOTE"].rstrip() for r in dbfread.DBF(path, encoding="cp437")]
    check(have == [t.rstrip() for t in peer_texts + [added]], name + ": dbfread reads all again")

# A table the peer writes under a name of mixed case has its memo file in that case
# (Mixed.Dbf, Mixed.Dbt): found here, and our memo goes into that file, no second one.
path = os.path.join(WORK, "Mixed.Dbf")
table = dbf.Table(path, "name C(10); note M", dbf_type="db3", codepage="cp437")
with table.open(dbf.READ_WRITE):
    table.append(("eins", "gemischt"))
table.close()
check(sorted(f for f in os.listdir(WORK) if f.lower().startswith("mixed.")) == ["Mixed.Dbf", "Mixed.Dbt"],
      "Mixed: the peer's file names")
ours = subprocess.run([TOOL, "dump", path], capture_output=True)
check(ours.returncode == 0 and
      [bytes.fromhex(line).decode("cp437").rstrip() for line in ours.stdout.decode().split()] == ["gemischt"],
      "Mixed: read here: %r" % (ours.stdout + ours.stderr))
added = subprocess.run([TOOL, "add", path, b"dazu".hex()], capture_output=True)
check(added.returncode == 0, "Mixed: added here: %r" % added.stderr)
check(sorted(f for f in os.listdir(WORK) if f.lower().startswith("mixed.")) == ["Mixed.Dbf", "Mixed.Dbt"],
      "Mixed: no second memo file")
table = dbf.Table(path, codepage="cp437")
with table.open(dbf.READ_ONLY):
    have = [r.note.rstrip() for r in table]
check(have == ["gemischt", "dazu"], "Mixed: peer reads both: %r" % have)

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
