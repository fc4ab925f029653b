#!/usr/bin/python3
"""Reads a DXF file of the sample drawing (tests/cad/tools/cad_sample.cpp) with ezdxf and
checks it: strict read, an audit without errors and fixes, the entity counts per type and
layer, layer names and colours, the extents, the texts and the decimals of the reals.

  dxf_check.py FILE.dxf KIND MONO DECIMALS TEXTMODE
"""
import collections
import math
import re
import sys

import ezdxf

LAYER_NAMES = {0: "0", 1: "MITTE", 2: "FUSS", 3: "RAHMEN", 4: "TEXT", 5: "KONTUR"}
LAYER_COLOURS = {0: 1, 1: 2, 2: 3, 3: 4, 4: 5, 5: 6}
LINE_TYPES = {0: "CONTINUOUS", 1: "DASHDOT", 2: "DASHED"}


def name_of(n):
    return LAYER_NAMES.get(n, str(n))


def expected_entities():
    counts = collections.Counter()
    for n in [0, 1, 2, 3, 4, 5, 7] + list(range(16, 32)):
        counts[("LINE", name_of(n))] += 1
    counts[("LINE", name_of(17))] += 4  # the rectangle
    counts[("CIRCLE", "KONTUR")] += 2   # a circle and the full-turn arc
    counts[("ARC", "KONTUR")] += 1
    counts[("SOLID", "KONTUR")] += 1
    counts[("TEXT", "TEXT")] += 11
    counts[("POLYLINE", "RAHMEN")] += 2
    counts[("INSERT", "0")] += 1
    return counts


def fail(msg):
    print("FAIL:", msg)
    sys.exit(1)


def main():
    path, kind, mono, decimals, textmode = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), \
        int(sys.argv[4]), int(sys.argv[5])
    # Read as other programs read it: not told the code page, which the header names
    # beside the version that makes readers take it.
    doc = ezdxf.readfile(path)
    if doc.header.get("$ACADVER") != "AC1009":
        fail("$ACADVER %r, expected 'AC1009'" % doc.header.get("$ACADVER"))
    page = doc.header.get("$DWGCODEPAGE")
    want_page = "ANSI_1252" if textmode in (2, 3) else "DOS437"
    if page != want_page:
        fail("$DWGCODEPAGE %r, expected %r" % (page, want_page))
    auditor = doc.audit()
    if auditor.has_errors or auditor.has_fixes:
        for e in auditor.errors + auditor.fixes:
            print(e.message)
        fail("audit found %d errors and %d fixes" % (len(auditor.errors), len(auditor.fixes)))

    # Layers and colours (ezdxf adds "Defpoints").
    layers = {l.dxf.name: l for l in doc.layers if l.dxf.name.lower() != "defpoints"}
    # Layers 16 to 31 are defined for both kinds of table.
    want = [name_of(n) for n in range(6)] + [str(n) for n in range(16, 32)]
    if sorted(layers) != sorted(want):
        fail("layers %s, expected %s" % (sorted(layers), sorted(want)))
    for n in list(range(6)) + list(range(16, 32)):
        layer = layers[name_of(n)]
        colour = 1 if mono else (LAYER_COLOURS[n] if n <= 5 else n - 15)
        if layer.dxf.color != colour:
            fail("layer %s colour %d, expected %d" % (name_of(n), layer.dxf.color, colour))
        if layer.dxf.linetype != LINE_TYPES.get(n, "CONTINUOUS"):
            fail("layer %s line type %s" % (name_of(n), layer.dxf.linetype))

    msp = doc.modelspace()
    got = collections.Counter((e.dxftype(), e.dxf.layer) for e in msp)
    if got != expected_entities():
        fail("entities %s\nexpected %s" % (sorted(got.items()), sorted(expected_entities().items())))

    ext_min, ext_max = doc.header["$EXTMIN"], doc.header["$EXTMAX"]
    if tuple(ext_min)[:2] != (0, 0) or tuple(ext_max)[:2] != (297, 210):
        fail("extents %s %s" % (ext_min, ext_max))

    texts = sorted(e.dxf.text for e in msp.query("TEXT"))
    # A DOS437 file, which the configuration must ask for, reads garbled without help.
    umlaut = {1: "Ä".encode("cp437").decode("cp1252", "surrogateescape"), 3: "Ae"}.get(textmode, "Ä")
    want_texts = sorted(["J%d%d" % (h, v) for h in range(3) for v in range(3)] +
                        ["Ma%s Zahnrad" % umlaut, "a b c"])
    if texts != want_texts:
        fail("texts %s, expected %s" % (texts, want_texts))

    poly = [p for p in msp.query("POLYLINE")]
    bulges = [v.dxf.bulge for v in poly[0].vertices]
    if [round(b, 6) for b in bulges] != [0, 1, 0, 0]:
        fail("bulges %s" % bulges)

    block = doc.blocks.get("MARK")
    if block is None or sorted(e.dxftype() for e in block) != ["CIRCLE", "LINE"]:
        fail("block MARK")

    # The insert places the block's geometry where the screen draws it: at (200, 120),
    # turned by 30 degrees and scaled by 2.
    inserts = list(msp.query("INSERT"))
    placed = sorted(inserts[0].virtual_entities(), key=lambda e: e.dxftype())
    if [e.dxftype() for e in placed] != ["CIRCLE", "LINE"]:
        fail("insert of MARK gives %s" % [e.dxftype() for e in placed])
    circle, line = placed
    c, s = math.cos(math.radians(30)), math.sin(math.radians(30))
    ends = sorted([(round(p.x, 6), round(p.y, 6)) for p in (line.dxf.start, line.dxf.end)])
    want_ends = sorted([(round(200 + 2 * c * d, 6), round(120 + 2 * s * d, 6)) for d in (-1, 1)])
    if any(abs(a - b) > 1e-4 for p, q in zip(ends, want_ends) for a, b in zip(p, q)):
        fail("placed line %s, expected %s" % (ends, want_ends))
    if abs(circle.dxf.center.x - 200) > 1e-4 or abs(circle.dxf.center.y - 120) > 1e-4 or \
            abs(circle.dxf.radius - 1) > 1e-4:
        fail("placed circle %s r %s" % (circle.dxf.center, circle.dxf.radius))

    # Every real of a coordinate group has exactly the configured decimals and a point.
    with open(path, "rb") as f:
        lines = f.read().decode("cp1252").split("\n")
    real = re.compile(r"^-?\d+\.\d{%d}$" % decimals if decimals > 0 else r"^-?\d+$")
    in_tables = False
    for code, value in zip(lines[0::2], lines[1::2]):
        if value == "TABLES":
            in_tables = True
        if in_tables and value == "ENDSEC":
            in_tables = False
        if in_tables:
            continue
        if code.strip() in ("10", "20", "11", "21", "12", "22", "13", "23", "40") and \
                value != "0.0" and not real.match(value):
            fail("real %r of group %s" % (value, code))
    print("ok", path)


main()
