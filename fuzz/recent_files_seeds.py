#!/usr/bin/python3
"""Seed corpus of the recent-files fuzzer, written into the directory given: files as the
program writes them, with fewer and more lines, other line ends and odd bytes."""
import pathlib
import sys

out = pathlib.Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)
head = b"vyr1 Session                      /home/user/daten/user1/"
seeds = [
    head + b"\n/home/user/daten/user1/a.vyr\n/home/user/b.vyr\n\n/c d/e.vyr\n",
    head + b"\n\n\n\n\n",
    head + b"\n",
    head,
    b"",
    b"\n",
    head + b"\r\n/x/a.vyr\r\n/x/b.vyr\r\n\r\n/x/c.vyr\r\n",
    head + b"\n/x/a.vyr\r",
    head + b"\n/x/a.vyr\n/x/b.vyr\n/x/c.vyr\n/x/d.vyr\n/x/e.vyr\n/x/f.vyr\n",
    head + b"\n\xff\xfe\x00\x01\n" + "/ä/ö.vyr".encode("utf-8") + b"\n\r\r\n",
    head + b"\n" + b"/" + b"x" * 3000 + b".vyr\n",
]
for i, seed in enumerate(seeds):
    (out / f"seed{i}").write_bytes(seed)
