#!/usr/bin/python3
"""Seed corpus for the memo-file fuzzer, written from the file layouts into the directory
given: each input is a kind byte (0 dBASE III, 1 dBASE IV, 2 FoxPro), the block to read
(2 bytes, little-endian) and the memo file."""
import base64
import os
import struct
import sys
import zlib

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def block(data, size=512):
    return data + bytes(-len(data) % size)


def dbase3():
    head = block(struct.pack("<I", 3))
    return head + block(b"erste Zeile\r\nzweite\x1a\x1a") + block(b"x" * 300 + b"\x1a\x1a")


def dbase4(free_list):
    head = bytearray(block(struct.pack("<II", 4, 0) + b"t" + bytes(9) + b"\x02\x01" + struct.pack("<H", 512)))
    memo1 = block(b"\xff\xff\x08\x00" + struct.pack("<I", 8 + 600) + b"y" * 600)
    memo3 = block(b"\xff\xff\x08\x00" + struct.pack("<I", 8 + 5) + b"kurz.")
    if free_list:  # blocks 3 and 5 free: header -> 3 -> 5 -> end
        struct.pack_into("<I", head, 0, 3)
        free3 = block(struct.pack("<II", 5, 1))
        free5 = block(struct.pack("<II", 6, 1))
        return bytes(head) + memo1 + free3 + memo3 + free5
    return bytes(head) + memo1 + memo3


def foxpro(size=64):
    head = block(struct.pack(">IHH", 512 // size + 2, 0, size))
    return head + block(struct.pack(">II", 1, 70) + b"z" * 70, size)


def cut(data, at, next_free, big_endian=False):
    """A file cut short at `at` whose header still names the next free block it had."""
    head = bytearray(data[:at])
    struct.pack_into(">I" if big_endian else "<I", head, 0, next_free)
    return bytes(head)


seeds = {
    "d3_1": (0, 1, dbase3()),
    "d3_3": (0, 3, dbase3()),
    "d4_1": (1, 1, dbase4(False)),
    "d4_free": (1, 4, dbase4(True)),
    "fox": (2, 8, foxpro()),
    "fox_past_end": (2, 99, foxpro()),
    # Headers that point past the end: files cut inside a memo, read inside and past the cut.
    "d3_cut": (0, 1, cut(dbase3(), 512 + 100, 9)),
    "d3_cut_aligned": (0, 2, cut(dbase3(), 1024, 9)),
    "d4_cut": (1, 1, cut(dbase4(False), 512 + 300, 6)),
    "d4_cut_past": (1, 3, cut(dbase4(False), 1024 + 4, 70000)),
    "fox_cut": (2, 8, cut(foxpro(), 512 + 40, 40, True)),
}
for name, (kind, blk, data) in seeds.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(bytes([kind]) + struct.pack("<H", blk) + data)

# Found by the fuzzer: a FoxPro memo whose header sends the new memo far past the file's end
# (a sparse file); the lost memo read before must stop at the cut, not at that new memo.
with open(os.path.join(out, "fox_cut_far"), "wb") as f:
    f.write(zlib.decompress(base64.b64decode(
        "eNpj4mDgYGDgYmBgcGAYBTQHLFQy5////9/xyT8lAfx+ShYg0cWMQOxWRRVAos0bGRgA5U9/Tg==")))

# Found by the fuzzer: a dBASE IV memo starting at the cut, read after the file grew far
# past its mark (the cut mark's length then fits in the file).
with open(os.path.join(out, "d4_cut_far"), "wb") as f:
    f.write(zlib.decompress(base64.b64decode(
        "eNpjZGRgY2CQYwCCEgYYYGJkYGLAAzgY8AMtBorA//8cDAlAB1QOFGhvA4MGQuo06OWg/5QD3IYDAKxK0A0=")))

# Found by the fuzzer: a dBASE IV memo file of 507 bytes whose header names next free block
# 3,145,732. Nothing may be written behind that block (the file grew to 1.6 GB, sparse), and
# the read of memo 1 after it must not run through the hole.
far = bytearray(507)
struct.pack_into("<I", far, 0, 3145732)
far[8:9] = b"t"
struct.pack_into("<HH", far, 18, 0x0102, 512)
with open(os.path.join(out, "d4_far_header"), "wb") as f:
    f.write(bytes([1]) + struct.pack("<H", 1) + bytes(far))
