#!/usr/bin/python3
"""The manufacturing drawing's numbers and the A4 sheet's texts, read back by ezdxf.

  mfg_peers.py VYR1 MAKE_CONFIG PROJECT.vyr FATAL.vyr [premachined]

Numbers: the DXF tables of kinds 5 (test dimensions), 6 (tolerances) and 8 (gear data with
all three test dimensions) of both gears hold the values of the "/I" report of the same
project, each equal at the coarser of the two precisions. With "premachined" the project is
first given a machining allowance q = 0.2 mm on both gears (lines 38 and 55 of the file), so
that the pre-machined rows of the report and of the drawings are compared too.

Sheet (kind 7 of both gears), with a configuration whose layer 5 is named "KONTUR": the
frame block "FRAME_1" is defined and inserted once, the frame (18, 5)-(205, 292) lies on
"KONTUR"; the file names its texts' code page ($DWGCODEPAGE "ANSI_1252" with "CAD Text Mode" 2,
"DOS437" with mode 1, where the file holds the code page 437 byte 0x8E) and the title block's
"Änderung" reads back with its umlaut in that page.

A project whose calculation is fatal writes no drawing of any kind: exit 1, the calculation's
messages on standard error, no file left.
"""
import os
import re
import shutil
import sys
import tempfile

import ezdxf

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from batch_support import Checks, run  # noqa: E402

checks = Checks()


def check(condition, message):
    checks.check(condition, message)
    return condition


ENV = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "QT_QPA_PLATFORM")}
NUMBER = re.compile(r"^[+-]?[0-9]+([.,][0-9]*)?$")


def number(text):
    """(value, decimals) of a plain number text, or None."""
    t = text.strip()
    if not NUMBER.match(t):
        return None
    t = t.replace(",", ".")
    return float(t), len(t.split(".")[1]) if "." in t else 0


def same(a, b):
    """Two number texts equal at the coarser precision."""
    x, y = number(a), number(b)
    if x is None or y is None:
        return False
    return abs(x[0] - y[0]) <= 0.5 * 10 ** -min(x[1], y[1]) + 1e-9


def with_allowance(src, dst):
    lines = open(src, "rb").read().split(b"\n")
    for n in (38, 55):  # q of gear 1 and gear 2
        if not check(number(lines[n - 1].decode()) is not None, f"line {n} is no number"):
            return False
        lines[n - 1] = b"0.2000000"
    open(dst, "wb").write(b"\n".join(lines))
    return True


def export(vyr1, project, args, work, tag, out_ext):
    d = os.path.join(work, tag)
    os.makedirs(d, exist_ok=True)
    name = os.path.basename(project)
    if not os.path.exists(os.path.join(d, name)):
        shutil.copy(project, os.path.join(d, name))
    r = run([vyr1, name] + args, d, ENV)
    out = os.path.join(d, os.path.splitext(name)[0] + "." + out_ext)
    if not check(r.returncode == 0 and os.path.isfile(out),
                 f"{tag} {args}: exit {r.returncode} {r.stderr!r}"):
        return None
    return out


# --- the report -------------------------------------------------------------------------

def report_rows(path):
    """Section name -> list of tab-separated rows (text, symbol, unit, values...); the report
    file is written in the Windows character set."""
    sections, current = {}, ""
    for line in open(path, "rb").read().decode("cp1252", "replace").splitlines():
        f = line.split("\t")
        if len(f) == 1 and line.strip() and line.strip().upper() == line.strip():
            current = line.strip()
            continue
        sections.setdefault(current, []).append(f)
    return sections


class Report:
    def __init__(self, path):
        self.sections = report_rows(path)

    def row(self, section, symbol):
        rows = self.sections.get(section, [])
        for f in rows:
            if len(f) >= 4 and f[1].strip() == symbol:
                return [v.strip() for v in f[3:]]
        return None

    def first_row(self, symbol):
        for rows in self.sections.values():
            for f in rows:
                if len(f) >= 4 and f[1].strip() == symbol:
                    return [v.strip() for v in f[3:]]
        return None

    def quality(self):
        for rows in self.sections.values():
            for f in rows:
                if "Toleranzfeld nach DIN3967" in f[0] and len(f) >= 5:
                    return [v.strip() for v in f[3:]]
        return None


TESTS = "PRÜFMASSE"
DEVIATIONS = "ZULÄSSIGE ABWEICHUNGEN NACH DIN 3961"


# --- the drawings -----------------------------------------------------------------------

def table_rows(path):
    """The DXF's texts as rows from the top down, each the cells from left to right without
    the table's leading blank."""
    doc = ezdxf.readfile(path)
    rows = {}
    for e in doc.modelspace().query("TEXT"):
        rows.setdefault(round(e.dxf.insert[1], 6), []).append((e.dxf.insert[0], e.dxf.text))
    return [[t[1:] if t.startswith(" ") else t for _, t in sorted(cells)]
            for _, cells in sorted(rows.items(), reverse=True)]


def dxf(text):
    """A text as ezdxf reads it from a file of the start configuration, not told the code
    page: the text itself."""
    return text


def compare(tag, what, drawn, reported):
    check(reported is not None and same(drawn, reported),
          f"{tag}: {what}: drawing {drawn!r}, report {reported!r}")


def check_test_dimensions(tag, rows, rep, g, internal, premachined):
    """Kind 5: rows of (name, vorb., fertig), the values signed as stored."""
    check(len(rows) == 13, f"{tag}: {len(rows)} rows")
    if len(rows) != 13:
        return
    col = g - 1

    def at(symbol):
        r = rep.row(TESTS, symbol)
        return r[col] if r else None

    def neg(v):
        return None if v is None else ("-" + v if internal else v)

    # The report gives the larger and the smaller size; an internal gear's stored values are
    # negative, so its "max." row (the value at xemax) is minus the report's smaller size.
    def limits(name):
        hi, lo = at(name + "max"), at(name + "min")
        q_hi, q_lo = at(name + "qmax"), at(name + "qmin")
        if not premachined:
            q_hi, q_lo = hi, lo
        return (neg(lo), neg(hi), neg(q_lo), neg(q_hi)) if internal else (hi, lo, q_hi, q_lo)

    groups = [(1, "MdR"), (5, "MdK"), (9, "W")]
    for first, name in groups:
        diameter_or_k = rows[first]
        if name == "W":
            compare(tag, "k", diameter_or_k[2], at("k"))
            compare(tag, "k vorb.", diameter_or_k[1], at("k"))
        else:
            compare(tag, f"{name} DM", diameter_or_k[2], at("Dm"))
            compare(tag, f"{name} DM vorb.", diameter_or_k[1], at("Dm"))
        theor = rows[first + 1]
        compare(tag, f"{name} theor.", theor[-1], at(name))
        hi, lo, q_hi, q_lo = limits(name)
        compare(tag, f"{name} max.", rows[first + 2][2], hi)
        compare(tag, f"{name} min.", rows[first + 3][2], lo)
        compare(tag, f"{name} max. vorb.", rows[first + 2][1], q_hi)
        compare(tag, f"{name} min. vorb.", rows[first + 3][1], q_lo)


def check_tolerances(tag, rows, rep, g):
    """Kind 6: the seventeen deviations in the report's order, micrometres."""
    reported = [f for f in rep.sections.get(DEVIATIONS, []) if len(f) >= 5 and f[1].strip()]
    drawn = rows[1:]
    check(len(drawn) == 17 and len(reported) == 17,
          f"{tag}: {len(drawn)} rows drawn, {len(reported)} reported")
    for d, r in zip(drawn, reported):
        check(d[0].rstrip(".") == dxf(r[0].strip().rstrip(".")),
              f"{tag}: row {d[0]!r} against {r[0]!r}")
        compare(tag, d[0], d[2], r[2 + g].strip())


def check_gear_data(tag, rows, rep, g, internal, premachined):
    """Kind 8 with all three test dimensions: (text, symbol, value) rows."""
    by_text = {}
    for r in rows[1:]:
        by_text.setdefault(r[0], []).append(r)
    col, mate = g - 1, 2 - g

    def value(text, n=0):
        rs = by_text.get(text, [])
        return rs[n][-1] if len(rs) > n else None

    compare(tag, "mn", value("Normalmodul"), rep.first_row("mn")[0])
    z = rep.first_row("z")
    compare(tag, "z", value(dxf("Zähnezahl")), z[col])
    compare(tag, "mate's z", value(dxf("Gegenrad Zähnezahl")), z[mate])
    compare(tag, "x", value("Profilverschiebungsfaktor"), rep.first_row("xnenn")[col])
    a = value(dxf("Achsabstand im Gehäuse"))
    compare(tag, "a", a.split()[0] if a else "", rep.first_row("a")[0])
    quality = value(dxf("Verzahnungsqualität, Toleranzfeld"))
    check(quality is not None and quality.strip() == rep.quality()[col], f"{tag}: quality {quality!r}")

    def at(symbol):
        r = rep.row(TESTS, symbol)
        return r[col] if r else None

    # Two of each diameter row (balls, pins); one k row.
    for n, name in ((0, "MdK"), (1, "MdR")):
        compare(tag, f"DM {name}", value("Kugeldurchmesser" if n == 0 else "Rollendurchmesser"),
                at("Dm"))
    compare(tag, "k", value(dxf("Meßzähnezahl")), str(abs(int(at("k")))))
    pairs = (("MdK", dxf("Diam.Zweikugelmaß")), ("MdR", dxf("Diam.Zweirollenmaß")),
             ("W", "Zahnweite"))
    for name, text in pairs:
        fin = value(text + " fertig")
        lo_hi = fin.split("/") if fin else ["", ""]
        compare(tag, f"{name} fertig min.", lo_hi[0], at(name + "min"))
        compare(tag, f"{name} fertig max.", lo_hi[1], at(name + "max"))
        pre = value(text + " vorb.")
        check((pre is not None) == premachined, f"{tag}: {name} vorb. row {pre!r}")
        if pre is not None:
            lo_hi = pre.split("/")
            compare(tag, f"{name} vorb. min.", lo_hi[0], at(name + "qmin"))
            compare(tag, f"{name} vorb. max.", lo_hi[-1], at(name + "qmax"))
        symbol = [r[1] for r in by_text.get(text + " fertig", [[None, None]])][0]
        if name == "MdR":
            want = "MdR min./max." if internal else "mdr min./max."
            check(symbol == want, f"{tag}: pins symbol {symbol!r}")


def numbers(vyr1, project, work, premachined):
    rep_path = export(vyr1, project, ["/I"], work, "report", "txt")
    if rep_path is None:
        return
    rep = Report(rep_path)
    z = rep.first_row("z")
    for g in (1, 2):
        internal = z is not None and int(z[g - 1]) < 0
        for kind, fn in ((5, check_test_dimensions), (6, check_tolerances),
                         (8, check_gear_data)):
            j = kind + 8 * (g - 1)
            path = export(vyr1, project, [f"/CAD1:{j}"], work, f"cad{j}", "dxf")
            if path is None:
                continue
            rows = table_rows(path)
            tag = f"/CAD1:{j}"
            if kind == 6:
                fn(tag, rows, rep, g)
            else:
                fn(tag, rows, rep, g, internal, premachined)


# --- the sheet's texts and frame ----------------------------------------------------------

def configure(make_config, d, text_mode):
    r = run([make_config, d], d, ENV)
    check(r.returncode == 0, f"configuration: {r.stderr!r}")
    cfg = os.path.join(d, "vyr1.cfg")
    lines = open(cfg, "rb").read().split(b"\n")
    layer5 = [i for i in range(len(lines) - 1)
              if lines[i].strip() == b"Layer" and lines[i + 1].strip() == b"5"]
    mode = [i for i in range(len(lines) - 1) if lines[i].strip() == b"CAD Text Mode"]
    check(len(layer5) == 1 and len(mode) == 1, "configuration lines not found")
    for i in layer5:
        lines[i + 1] = b"KONTUR"
    for i in mode:
        lines[i + 1] = str(text_mode).encode()
    open(cfg, "wb").write(b"\n".join(lines))


def sheet(vyr1, make_config, project, work):
    corners = {(18.0, 5.0), (205.0, 5.0), (205.0, 292.0), (18.0, 292.0)}
    for text_mode, page in ((2, "ANSI_1252"), (1, "DOS437")):
        change = "Änderung"
        for g in (1, 2):
            tag = f"/CAD1:{7 + 8 * (g - 1)} text mode {text_mode}"
            d = os.path.join(work, f"sheet{text_mode}_{g}")
            os.makedirs(d)
            configure(make_config, d, text_mode)
            path = export(vyr1, project, [f"/CAD1:{7 + 8 * (g - 1)}"], work,
                          f"sheet{text_mode}_{g}", "dxf")
            if path is None:
                continue
            raw = open(path, "rb").read()
            doc = ezdxf.readfile(path)
            check(doc.header.get("$DWGCODEPAGE") == page,
                  f"{tag}: $DWGCODEPAGE {doc.header.get('$DWGCODEPAGE')!r}, expected {page!r}")
            # Read unasked; a DOS437 file, which the configuration must ask for, is not
            # readable so by other programs.
            read_change = (change.encode("cp437").decode("cp1252", "surrogateescape")
                           if page == "DOS437" else change)
            check("FRAME_1" in doc.blocks, f"{tag}: FRAME_1 not defined")
            inserts = [e for e in doc.modelspace().query("INSERT") if e.dxf.name == "FRAME_1"]
            check(len(inserts) == 1, f"{tag}: FRAME_1 inserted {len(inserts)} times")
            if "FRAME_1" not in doc.blocks:
                continue
            block = doc.blocks["FRAME_1"]
            edges = set()
            for e in block.query("LINE"):
                ends = frozenset({(round(e.dxf.start[0], 6), round(e.dxf.start[1], 6)),
                                  (round(e.dxf.end[0], 6), round(e.dxf.end[1], 6))})
                if ends <= corners and len(ends) == 2 and e.dxf.layer == "KONTUR":
                    edges.add(ends)
            check(len(edges) == 4, f"{tag}: frame edges on KONTUR: {sorted(map(sorted, edges))}")
            texts = [e.dxf.text for e in block.query("TEXT")]
            check(read_change in texts, f"{tag}: {read_change!r} not among {texts[:6]}")
            byte = "Ä".encode("cp1252" if text_mode == 2 else "cp437")
            check(byte + b"nderung" in raw, f"{tag}: no {byte!r}nderung in the file")


def fatal_writes_nothing(vyr1, fatal, work):
    d = os.path.join(work, "fatal")
    os.makedirs(d)
    shutil.copy(fatal, os.path.join(d, "fatal.vyr"))
    for j in range(1, 17):
        r = run([vyr1, "fatal.vyr", f"/CAD1:{j}"], d, ENV)
        err = r.stderr.decode("utf-8", "replace")
        check(r.returncode == 1 and "Fatal  : " in err, f"fatal /CAD1:{j}: exit {r.returncode} {err!r}")
    check(os.listdir(d) == ["fatal.vyr"], f"fatal: files left {os.listdir(d)}")


def main(vyr1, make_config, project, fatal, variant=""):
    vyr1, make_config = os.path.abspath(vyr1), os.path.abspath(make_config)
    with tempfile.TemporaryDirectory() as work:
        premachined = variant == "premachined"
        if premachined:
            changed = os.path.join(work, os.path.basename(project))
            if not with_allowance(project, changed):
                return checks.finish()
            project = changed
        numbers(vyr1, project, work, premachined)
        if not premachined:
            sheet(vyr1, make_config, project, work)
            fatal_writes_nothing(vyr1, fatal, work)
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
