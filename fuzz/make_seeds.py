#!/usr/bin/env python3
"""Writes a few small valid tables as the fuzzer's seed corpus into the given directory."""
import struct
import sys
from pathlib import Path


def table(version, fields, records, memo_flag=0):
    """dBASE III/IV table: 32-byte header, 32-byte descriptors, 0x0D, records, 0x1A."""
    record_len = 1 + sum(f[2] for f in fields)
    header_len = 32 + 32 * len(fields) + 1
    out = bytearray(struct.pack("<BBBBIHH20x", version, 126, 12, 12, len(records), header_len,
                                record_len))
    out[28] = memo_flag
    for name, kind, length, dec in fields:
        out += struct.pack("<11sc4xBB14x", name.encode(), kind.encode(), length, dec)
    out += b"\r"
    for rec in records:
        assert len(rec) == record_len, rec
        out += rec.encode("latin-1")
    out += b"\x1a"
    return bytes(out)


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    fields = [("NAME", "C", 10, 0), ("PRICE", "N", 8, 2), ("DAY", "D", 8, 0), ("OK", "L", 1, 0)]
    (out / "plain.dbf").write_bytes(table(0x03, fields, [
        " " + "Zahnrad".ljust(10) + "12.50".rjust(8) + "20260101" + "T",
        "*" + "Ritzel".ljust(10) + "-3.25".rjust(8) + "19300102" + "F",
    ]))
    (out / "empty.dbf").write_bytes(table(0x03, fields, []))
    (out / "memo.dbf").write_bytes(
        table(0x8B, [("TEXT", "M", 10, 0), ("NR", "F", 6, 1)], [" " + " " * 10 + "1234.5"]))


if __name__ == "__main__":
    main()
