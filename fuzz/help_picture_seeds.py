#!/usr/bin/env python3
"""Seeds of the help-picture fuzz target: the shipped pictures and a few hand-made ones."""
import pathlib
import shutil
import sys

out = pathlib.Path(sys.argv[1])
src = pathlib.Path(__file__).resolve().parent.parent / "data" / "plt"
for picture in sorted(src.glob("*.plt")):
    shutil.copy(picture, out / picture.name)
extra = [
    b"PU0,0;PD4000,0,4000,4000;",
    b"SP3;CS3;SI0.2,0.3;DI1,0;LBZahnbru}cke\x03;",
    b"PU40,0;PD;AA0,0,360;CI40,5;",
    b"PE=O\xc0\xbf7Oa_<O\xc0\xbf:\x02>A;",
    b"PE" + b"~" * 40 + b"\xbf\xbf;",
]
for i, seed in enumerate(extra):
    (out / f"extra{i}.plt").write_bytes(seed)
