#!/usr/bin/python3
"""Checks a tab-separated CAD text file: every record has its keyword's number of values,
every number exactly the configured decimals with the given decimal mark, no tab at a line's
end, EOF last and SECTION ENTITIES before it. With a DXF file of the same drawing (written
without polylines) the LINE and ARC records must carry the DXF's values.

  txt_check.py FILE.txt MARK DECIMALS [FILE.dxf]
"""
import collections
import re
import sys

VALUES = {"MINMAX": 4, "LINE": 4, "CIRCLE": 3, "ARC": 5, "TEXT": 3, "SOLID": 8, "INSERT": 6,
          "BLOCK": 1}
TEXT_AT = {"TEXT": 2, "INSERT": 0, "BLOCK": 0}  # value positions that are no numbers
BARE = ("SECTION BLOCKS", "END OF BLOCK", "SECTION ENTITIES", "EOF")


def fail(msg):
    print("FAIL:", msg)
    sys.exit(1)


def main():
    path, mark, decimals = sys.argv[1], sys.argv[2], int(sys.argv[3])
    dxf = sys.argv[4] if len(sys.argv) > 4 else None
    number = re.compile(r"^-?\d+%s$" % (re.escape(mark) + r"\d{%d}" % decimals if decimals else ""))
    with open(path, "rb") as f:
        data = f.read()
    if not data.endswith(b"\n") or b"\r" in data:
        fail("lines must end with LF")
    lines = data.decode("latin-1").split("\n")[:-1]
    if not lines or lines[-1] != "EOF":
        fail("EOF is not the last record")
    if "SECTION ENTITIES" not in lines:
        fail("no SECTION ENTITIES")
    records = collections.defaultdict(list)
    for no, line in enumerate(lines, 1):
        if line in BARE:
            continue
        keyword, sep, rest = line.partition("\t")
        if keyword not in VALUES or not sep:
            fail("line %d: unknown record %r" % (no, line))
        values = rest.split("\t")
        if len(values) != VALUES[keyword]:
            fail("line %d: %d values for %s" % (no, len(values), keyword))
        for i, v in enumerate(values):
            if TEXT_AT.get(keyword) == i:
                continue
            if not number.match(v):
                fail("line %d: value %r" % (no, v))
        records[keyword].append(tuple(values))
    if dxf:
        compare(records, dxf, mark, decimals)
    print("ok", path)


def compare(records, dxf_path, mark, decimals):
    import ezdxf
    doc = ezdxf.readfile(dxf_path)
    fmt = lambda x: ("%.*f" % (decimals, x)).replace(".", mark)
    lines, arcs = [], []
    entities = list(doc.modelspace()) + [e for b in doc.blocks for e in b
                                         if not b.name.startswith("*")]
    for e in entities:
        if e.dxftype() == "LINE":
            s, t = e.dxf.start, e.dxf.end
            lines.append((fmt(s.x), fmt(s.y), fmt(t.x), fmt(t.y)))
        elif e.dxftype() == "ARC":
            c = e.dxf.center
            arcs.append((fmt(c.x), fmt(c.y), fmt(e.dxf.radius), fmt(e.dxf.start_angle),
                         fmt(e.dxf.end_angle)))
    if sorted(lines) != sorted(records["LINE"]):
        fail("LINE records differ from the DXF:\n%s\n%s" % (sorted(records["LINE"]), sorted(lines)))
    if sorted(arcs) != sorted(records["ARC"]):
        fail("ARC records differ from the DXF:\n%s\n%s" % (sorted(records["ARC"]), sorted(arcs)))


main()
