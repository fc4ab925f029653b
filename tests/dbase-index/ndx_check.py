#!/usr/bin/python3
"""Independent check of the engine's NDX files, read from the published layout of the
format (not from the engine's code): for tables of numbers, dates and ASCII texts of
several sizes, the table is read with the peer python3-dbfread, the index file is walked
from its root, and the (key, record) sequence of the leaves must be the table's keys in
order (equal keys by record). With a third argument, the Perl walker script, each index is
also listed by Perl's XBase::Index, which must give the same sequence. The engine then
opens each index, and a copy without the table stamp (as other programs write it), and
its navigation from the top and from the bottom must give the records in that order.
Usage: ndx_check.py <ndx_peer_tool> <work dir> [ndx_walk.pl]"""
import os
import struct
import subprocess
import sys

import dbfread

tool, work = sys.argv[1], sys.argv[2]
perl_walker = sys.argv[3] if len(sys.argv) > 3 else None
os.makedirs(work, exist_ok=True)
failures = []
PAGE = 512


def le16(b, o):
    return struct.unpack_from("<h", b, o)[0]


def le32(b, o):
    return struct.unpack_from("<i", b, o)[0]


def walk(data):
    """The leaf entries (key bytes, record) in tree order; raises on a fault."""
    root, next_free = le32(data, 0), le32(data, 4)
    kl, kpp, kind, es = le16(data, 12), le16(data, 14), le16(data, 16), le16(data, 18)
    assert 1 <= kl <= 100, "key length %d" % kl
    assert es == (kl + 8 + 3) // 4 * 4, "entry size %d" % es
    assert kpp == 504 // es, "keys per page %d" % kpp
    assert 0 < root < next_free <= len(data) // PAGE, "root %d next %d" % (root, next_free)
    assert len(data) == next_free * PAGE, "file of %d bytes" % len(data)
    numeric = kind == 1

    def value(key):
        return struct.unpack("<d", key)[0] if numeric else key

    out, seen, leaf_depths = [], set(), set()
    stack = [(root, 1, None)]  # page, depth, upper bound
    order = []
    while stack:
        page, depth, upper = stack.pop()
        assert 0 < page < next_free and page not in seen, "page %d" % page
        seen.add(page)
        node = data[page * PAGE:(page + 1) * PAGE]
        n = le16(node, 0)
        assert 0 <= n <= kpp, "page %d holds %d keys" % (page, n)
        entries = [(le32(node, 4 + i * es), le32(node, 8 + i * es), node[12 + i * es:12 + i * es + kl])
                   for i in range(n)]
        for _, _, key in entries:
            assert upper is None or value(key) <= value(upper), "key above separator on page %d" % page
        leaf = n == 0 or entries[0][0] == 0
        if leaf:
            assert n > 0 or page == root, "empty leaf %d" % page
            leaf_depths.add(depth)
            order.append([(key, rec) for _, rec, key in entries])
            continue
        assert n > 0, "branch %d without a key" % page
        children = [(child, key) for child, _, key in entries] + [(le32(node, 4 + n * es), upper)]
        for child, bound in reversed(children):
            stack.append((child, depth + 1, bound))
    assert len(leaf_depths) <= 1, "leaves at depths %s" % sorted(leaf_depths)
    for leaf_entries in order:
        out.extend(leaf_entries)
    assert len(seen) == next_free - 1, "%d pages unused" % (next_free - 1 - len(seen))
    return out, numeric, kl


def expected_keys(kind, table):
    rows = list(dbfread.DBF(table, encoding="cp437", ignore_missing_memofile=True))
    keys = []
    for rec, row in enumerate(rows, 1):
        v = row["K"]
        if kind == "N":
            keys.append((float(v), rec))
        elif kind == "D":
            keys.append((0.0 if v is None else float(v.toordinal() + 1721425), rec))
        else:
            keys.append((v.lower().ljust(12).encode("ascii"), rec))
    keys.sort()
    return keys


def perl_listing(path, numeric):
    """(key, record) pairs as XBase::Index lists them."""
    r = subprocess.run(["perl", perl_walker, path, "numeric" if numeric else "text"],
                       capture_output=True, check=True)
    out = []
    for line in r.stdout.decode("latin-1").splitlines():
        key, rec = line.rsplit("\t", 1)
        out.append((float(key) if numeric else key.encode("latin-1"), int(rec)))
    return out


def made_and_walked(what, d, args):
    """Runs the tool into d and walks its t.ndx: (file bytes, entries, numeric), or None
    after a failure (listed)."""
    os.makedirs(d, exist_ok=True)
    r = subprocess.run([tool, d] + args, capture_output=True)
    if r.returncode != 0:
        failures.append(what + ": build failed " + r.stderr.decode("latin-1"))
        return None
    with open(os.path.join(d, "t.ndx"), "rb") as f:
        data = f.read()
    try:
        entries, numeric, _ = walk(data)
    except AssertionError as e:
        failures.append("%s: %s" % (what, e))
        return None
    return data, entries, numeric


def perl_differs(what, path, numeric, want):
    """XBase::Index's listing differs from want (listed as a failure)."""
    try:
        perl = perl_listing(path, numeric)
    except subprocess.CalledProcessError as e:
        failures.append("%s: XBase::Index failed: %s" % (what, e.stderr.decode("latin-1")))
        return True
    if perl != want:
        first = next((i for i, (a, b) in enumerate(zip(perl, want)) if a != b), min(len(perl), len(want)))
        failures.append("%s: XBase::Index lists %d entries; first difference at %d: %s / %s" % (
            what, len(perl), first, perl[first:first + 1], want[first:first + 1]))
        return True
    return False


checked = 0
for kind in ("N", "D", "C"):
    for count in (0, 1, 31, 32, 993, 31745, 100000):
        what = "%s %d" % (kind, count)
        d = os.path.join(work, "%s%d" % (kind, count))
        made = made_and_walked(what, d, [kind, str(count)])
        if made is None:
            continue
        data, entries, numeric = made
        got = [(struct.unpack("<d", k)[0] if numeric else bytes(k), rec) for k, rec in entries]
        want = expected_keys(kind, os.path.join(d, "t.dbf"))
        if got != want:
            first = next((i for i, (a, b) in enumerate(zip(got, want)) if a != b), min(len(got), len(want)))
            failures.append("%s: %d entries, %d records; first difference at %d: %s / %s" % (
                what, len(got), len(want), first, got[first:first + 1], want[first:first + 1]))
            continue
        if perl_walker and perl_differs(what, os.path.join(d, "t.ndx"), numeric, want):
            continue
        expr = data[24:data.index(b"\0", 24)]
        if expr != (b"UPPER(K)" if kind == "C" else b"K"):
            failures.append("%s: expression %r" % (what, expr))
        check, stamped = struct.unpack_from("<iI", data, 488)
        if stamped != count or check != ~count or data[496:502] != b"t.dbf\0":
            failures.append("%s: stamp %d %d %r" % (what, check, stamped, data[496:508]))
        # Navigation through the engine, on the file and on a copy without the stamp.
        stampless = bytearray(data)
        stampless[488:512] = bytes(24)
        with open(os.path.join(d, "p.ndx"), "wb") as f:
            f.write(stampless)
        records = " ".join(str(rec) for _, rec in want)
        for name in ("t", "p"):
            r = subprocess.run([tool, d, "walk", name], capture_output=True)
            if r.returncode != 0:
                failures.append("%s: walk of %s failed %s" % (what, name, r.stderr.decode("latin-1")))
                continue
            with open(os.path.join(d, name + ".walk")) as f:
                lines = [line.strip() for line in f.read().splitlines()]
            if lines != [records, records]:
                failures.append("%s: %s walks in another order" % (what, name))
        with open(os.path.join(d, "p.ndx"), "rb") as f:
            restamped = f.read()
        if restamped[488:502] != data[488:502]:
            failures.append("%s: the copy without stamp was not stamped" % what)
        checked += 1

# Indexes built over half the records that received the other half through Append: the
# tree holds each record's key once, in order, and XBase::Index lists it as our walk does.
for count in (40, 2000, 20000):
    what = "grown N %d" % count
    made = made_and_walked(what, os.path.join(work, "G%d" % count), ["grow", str(count)])
    if made is None:
        continue
    data, entries, numeric = made
    d = os.path.join(work, "G%d" % count)
    got = [(struct.unpack("<d", k)[0], rec) for k, rec in entries]
    if sorted(got) != expected_keys("N", os.path.join(d, "t.dbf")):
        failures.append("%s: the entries are not the table's keys" % what)
        continue
    if any(a[0] > b[0] for a, b in zip(got, got[1:])):
        failures.append("%s: keys out of order" % what)
        continue
    check, stamped = struct.unpack_from("<iI", data, 488)
    if stamped != count or check != ~count:
        failures.append("%s: stamp %d %d" % (what, check, stamped))
    if perl_walker and perl_differs(what, os.path.join(d, "t.ndx"), numeric, got):
        continue
    checked += 1

for f in failures:
    print("FAIL:", f)
print("%d index files agree with the table%s" % (checked, " and with XBase::Index" if perl_walker else ""))
sys.exit(1 if failures else 0)
