#!/usr/bin/python3
"""Seed corpus for the index-file fuzzer: small valid NDX files written from the layout
(numeric keys over records 1..n: one leaf, two leaves under a root, three levels; a
character index), into the directory given."""
import os
import struct
import sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def header(root, next_free, kl, kind, expr, count):
    es = (kl + 8 + 3) // 4 * 4
    p = bytearray(512)
    struct.pack_into("<ii", p, 0, root, next_free)
    p[9] = ord("N" if kind else "C")
    struct.pack_into("<hhhh", p, 12, kl, 504 // es, kind, es)
    p[24:24 + len(expr)] = expr
    struct.pack_into("<iI", p, 488, ~count, count)
    p[496:501] = b"t.dbf"
    return p


def node(es, entries, right=None):
    p = bytearray(512)
    struct.pack_into("<h", p, 0, len(entries))
    at = 4
    for child, rec, key in entries:
        struct.pack_into("<ii", p, at, child, rec)
        p[at + 8:at + 8 + len(key)] = key
        at += es
    if right is not None:
        struct.pack_into("<i", p, at, right)
    return p


def num(v):
    return struct.pack("<d", v)


def numeric_tree(n):
    """Leaves of 31 keys, branches of 31 keys + the rightmost child (n < 31 * 32 * 32)."""
    pages, level = [], []
    for first in range(1, n + 1, 31):
        last = min(first + 30, n)
        pages.append(node(16, [(0, r, num(r)) for r in range(first, last + 1)]))
        level.append((len(pages), last))
    while len(level) > 1:
        up = []
        for i in range(0, len(level), 32):
            group = level[i:i + 32]
            if len(group) == 1:  # never a branch of one child: borrow one
                prev = up.pop()
                pages.pop()
                group = level[i - 1:i + 1]
                rest = level[i - 32:i - 1]
                pages.append(node(16, [(p, 0, num(k)) for p, k in rest[:-1]], rest[-1][0]))
                up.append((len(pages), rest[-1][1]))
            pages.append(node(16, [(p, 0, num(k)) for p, k in group[:-1]], group[-1][0]))
            up.append((len(pages), group[-1][1]))
        level = up
    if not pages:
        pages.append(node(16, []))
        level = [(1, 0)]
    return bytes(header(level[0][0], len(pages) + 1, 8, 1, b"N", n) + b"".join(pages))


for n in (0, 1, 31, 32, 40, 993):
    with open(os.path.join(out, "num%d.ndx" % n), "wb") as f:
        f.write(numeric_tree(n))
words = [b"anton     ", b"berta     ", b"mueller   "]
with open(os.path.join(out, "char.ndx"), "wb") as f:
    f.write(bytes(header(1, 2, 10, 0, b"UPPER(NAME)", 3) + node(20, [(0, i + 1, w) for i, w in enumerate(words)])))
