#!/usr/bin/python3
"""Seed corpus of the project-file fuzzer, written into the directory given: the shipped
projects as the build makes them (comment lines dropped, code page 437), and malformed ones
of the kinds the reader's tests hold: files cut at and inside lines, older layouts, label
lines and values replaced, other line ends, and foreign files."""
import os
import pathlib
import sys

out = pathlib.Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)
data = pathlib.Path(__file__).resolve().parent.parent / "data"


def shipped(source):
    lines = source.read_text(encoding="utf-8").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return [line.encode("cp437") for line in lines if not line.startswith("#")]


def join(lines):
    return b"".join(line + b"\n" for line in lines)


seeds = {}
for source in sorted(data.glob("*_vyr.txt")):
    seeds[source.stem] = join(shipped(source))

base = shipped(data / "SCHRAEG_vyr.txt")
# Cut after whole lines (some of them where an older layout ended) and inside lines.
for keep in (1, 26, 127, 128, 140, 160, 175, 180, 193, 200, len(base) - 4, len(base) - 1):
    seeds[f"cut{keep}"] = join(base[:keep])
for keep, chars in ((149, 2), (126, 3), (len(base) - 1, 2)):
    seeds[f"cut{keep}_{chars}"] = join(base[:keep]) + base[keep][:chars]
# Single lines replaced (1-based).
replaced = [
    (1, b"-----"), (102, b"Rechenmethode"), (129, b"V6.1"), (175, b"AENDERUNGEN"),
    (153, b"x"), (159, b"129"), (159, b"-1"), (159, b"3x"), (176, b"11"), (194, b"4"),
    (22, b"10"), (26, b"2147483647"), (43, b"-100001"), (28, b"10"), (18, b"4.0000000abc"),
    (16, b"zwanzig"), (18, b"nan"), (18, b"inf"), (59, b"1e99999"), (20, b""), (25, b"1,2,5"),
    (159, b"3 Stufen"), (26, b"17a"), (146, b"x"), (52, b"13"), (70, b"X"), (90, b"8"),
    (103, b"4"), (145, b"0"), (100, b"-20000.0000000"), (101, b"1e30"), (172, b"4"),
    (len(base) - 5, b"0"), (188, b"a|b|c"), (25, b" 1.3500000 "), (19, b"-1e-300"),
    (21, b"99999999999999999999"), (160, b"\xff\xfe\x00"),
]
for i, (line, text) in enumerate(replaced):
    lines = list(base)
    lines[line - 1] = text
    seeds[f"line{line}_{i}"] = join(lines)
seeds["crlf"] = b"".join(line + b"\r\n" for line in base)
seeds["no_last_lf"] = join(base)[:-1]
seeds["foreign"] = b"  0\nSECTION\n  2\nHEADER\n  0\nEOF\n"
seeds["header_half"] = b"-" * 65 + b"\nVYR1\n"
seeds["no_project"] = b"this is no project file\n"
seeds["empty"] = b""

for name, data_bytes in seeds.items():
    (out / name).write_bytes(data_bytes)
