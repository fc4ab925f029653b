#!/usr/bin/python3
"""Numbers of the tooth-form drawings, read from their DXF files with ezdxf and checked
against textbook gear relations written here (not taken from the program):

- a single tooth (drawing 17 or 25): every flank vertex between the start of the involute
  (the larger of the base circle and the fillet end, both drawn as labelled arcs) and the
  tip form circle lies on an involute of the base circle: the polar angle plus (external)
  or minus (internal) inv(arccos(rb/r)) is one constant for both flanks, to 1 µm;
- a whole gear (20 or 28), its block inserts expanded: the outline goes into itself when
  turned by 360°/|z|, and on the reference circle every space is p − s wide (p = πd/z, s
  the tooth thickness measured there);
- the meshing picture (23 or 31): the line of action touches both base circles and passes
  through the pitch point (0, dw1/2); the distance of the marked points E and A divided by
  the transverse base pitch πdb1/z1 is the contact ratio of the legend and of the report.
"""
import math
import re

TOL_FLANK = 1e-3  # mm
TOL_LINE = 2e-5   # mm, the files carry six decimals


def texts(doc):
    return [(e.dxf.text, (e.dxf.insert[0], e.dxf.insert[1]))
            for e in doc.modelspace().query("TEXT")]


def legend_value(doc, label):
    """The number after 'label =' in a text of the drawing (decimal point '.')."""
    pat = re.compile(r"^" + re.escape(label) + r"\s*=\s*(-?[0-9]+(?:\.[0-9]*)?)")
    for t, _ in texts(doc):
        m = pat.match(t)
        if m:
            return float(m.group(1))
    return None


def arcs_on(doc, layer):
    return [e for e in doc.modelspace().query("ARC") if e.dxf.layer == layer]


def inv(a):
    return math.tan(a) - a


def polyline_points(e):
    if e.dxftype() == "LWPOLYLINE":
        return [(p[0], p[1]) for p in e.get_points("xy")]
    return [(v.dxf.location[0], v.dxf.location[1]) for v in e.vertices]


# --- single tooth ------------------------------------------------------------------------

def check_tooth(doc, tag):
    out = []
    radius = {}
    for layer in ("25", "21", "20", "29"):
        a = arcs_on(doc, layer)
        if a:
            radius[layer] = a[0].dxf.radius
    if "25" not in radius or "21" not in radius:
        return [f"{tag}: base or tip circle arc missing (layers 25, 21)"]
    outlines = [e for e in doc.modelspace() if e.dxftype() in ("POLYLINE", "LWPOLYLINE")
                and e.dxf.layer == "5"]
    if not outlines:
        return [f"{tag}: no tooth outline on layer 5"]
    pts = [p for e in outlines for p in polyline_points(e)]
    internal = sum(p[1] for p in pts) < 0
    rb = radius["25"]
    tip = [radius["21"]] + ([radius["29"]] if "29" in radius else [])
    if internal:
        # The internal gear's tip is its inner circle; the involute reaches out to where
        # the tool's tip rounding takes over.
        lower, upper = max(tip + [rb]), radius.get("20", math.inf)
    else:
        lower, upper = max(rb, radius.get("20", 0)), min(tip)
    consts = []
    for x, y in pts:
        r = math.hypot(x, y)
        if not (lower + 1e-4 < r < upper - 1e-4):
            continue
        # Angle from the tooth's axis (the +y axis, or −y for the internal gear's tooth).
        psi = abs(math.atan2(x, -y if internal else y))
        c = psi + inv(math.acos(rb / r)) if not internal else psi - inv(math.acos(rb / r))
        consts.append((c, r, x, y))
    if len(consts) < 10:
        return [f"{tag}: only {len(consts)} flank vertices between {lower} and {upper}"]
    mean = sum(c for c, *_ in consts) / len(consts)
    worst = max(abs(c - mean) * r for c, r, *_ in consts)
    if worst > TOL_FLANK:
        out.append(f"{tag}: flank vertices leave the involute by {worst * 1000:.3f} µm")
    return out


# --- whole gear --------------------------------------------------------------------------

def expanded_outlines(doc):
    polys = []
    for ins in doc.modelspace().query("INSERT"):
        for e in ins.virtual_entities():
            if e.dxftype() in ("POLYLINE", "LWPOLYLINE"):
                polys.append(polyline_points(e))
    return polys


def crossing_angles(poly, r):
    """Polar angles where the outline crosses the circle of radius r."""
    out = []
    for (x0, y0), (x1, y1) in zip(poly, poly[1:]):
        r0, r1 = math.hypot(x0, y0), math.hypot(x1, y1)
        if (r0 - r) * (r1 - r) < 0:
            t = (r - r0) / (r1 - r0)
            x, y = x0 + t * (x1 - x0), y0 + t * (y1 - y0)
            out.append(math.atan2(y, x))
    return out


def check_gear(doc, tag):
    d = legend_value(doc, "d")
    polys = expanded_outlines(doc)
    z = len(polys)
    if d is None or z < 3:
        return [f"{tag}: legend d = {d}, {z} teeth"]
    out = []
    # Symmetry: every vertex turned by one pitch meets a vertex.
    grid = {}
    pts = [p for poly in polys for p in poly]
    for x, y in pts:
        grid.setdefault((round(x, 3), round(y, 3)), []).append((x, y))
    turn = 2 * math.pi / z
    c, s = math.cos(turn), math.sin(turn)
    worst = 0.0
    for x, y in pts:
        xr, yr = c * x - s * y, s * x + c * y
        best = math.inf
        for dx in (-0.001, 0, 0.001):
            for dy in (-0.001, 0, 0.001):
                for q in grid.get((round(xr + dx, 3), round(yr + dy, 3)), []):
                    best = min(best, math.hypot(q[0] - xr, q[1] - yr))
        worst = max(worst, best)
    if worst > 1e-4:
        out.append(f"{tag}: turned by 360°/{z} the outline misses itself by {worst} mm")
    # Spacing on the reference circle.
    r = abs(d) / 2
    teeth = []
    for poly in polys:
        a = crossing_angles(poly, r)
        if len(a) != 2:
            return out + [f"{tag}: a tooth crosses the reference circle {len(a)} times"]
        # The tooth's two flank angles, unwrapped around its middle.
        a0, a1 = a
        if a1 - a0 > math.pi:
            a1 -= 2 * math.pi
        elif a0 - a1 > math.pi:
            a0 -= 2 * math.pi
        teeth.append((min(a0, a1), max(a0, a1)))
    teeth.sort()
    p = math.pi * abs(d) / z
    for k, (lo, hi) in enumerate(teeth):
        s_tooth = (hi - lo) * r
        nxt = teeth[(k + 1) % z][0] + (2 * math.pi if k + 1 == z else 0)
        e = (nxt - hi) * r
        if abs(e - (p - s_tooth)) > 2e-3:
            out.append(f"{tag}: space {e:.5f} after tooth {k}, p - s = {p - s_tooth:.5f}")
            break
    return out


# --- meshing picture ---------------------------------------------------------------------

def distance_to_line(px, py, x0, y0, x1, y1):
    return abs((x1 - x0) * (y0 - py) - (x0 - px) * (y1 - y0)) / math.hypot(x1 - x0, y1 - y0)


def check_mesh(doc, tag, eps_report):
    msp = doc.modelspace()
    out = []
    lines = [e for e in msp.query("LINE") if e.dxf.layer == "0"]
    if len(lines) != 1:
        return [f"{tag}: {len(lines)} lines on layer 0, expected the line of action"]
    (x0, y0, _), (x1, y1, _) = lines[0].dxf.start, lines[0].dxf.end
    gear2 = [e for e in msp.query("INSERT") if e.dxf.name == "EVOLV2"]
    if not gear2:
        return [f"{tag}: gear 2 not inserted"]
    a = gear2[0].dxf.insert[1]
    z1 = legend_value(doc, "z1")
    db1, db2 = legend_value(doc, "db1"), legend_value(doc, "db2")
    dw1, eps = legend_value(doc, "dw1"), legend_value(doc, "eps.al.")
    if None in (z1, db1, db2, dw1, eps):
        return [f"{tag}: legend incomplete: z1 {z1} db1 {db1} db2 {db2} dw1 {dw1} eps {eps}"]
    # The base circles exactly from their arcs where the window shows them, else from the
    # legend's two decimals.
    base = {1: abs(db1) / 2, 2: abs(db2) / 2}
    exact = {}
    for arc in arcs_on(doc, "1"):
        k = 1 if abs(arc.dxf.center[1]) < 1e-9 else 2
        if abs(arc.dxf.radius - base[k]) < 0.0051:
            base[k] = arc.dxf.radius
            exact[k] = True
    if 1 not in exact:
        return [f"{tag}: no arc of the base circle of gear 1"]
    for k, cy in ((1, 0.0), (2, a)):
        dist = distance_to_line(0, cy, x0, y0, x1, y1)
        if abs(dist - base[k]) > (TOL_LINE if k in exact else 0.0051):
            out.append(f"{tag}: line of action {dist} from centre {k}, base radius {base[k]}")
    # Pitch point: on the centre line where the base radii divide the centre distance.
    rb1, rb2 = base[1], base[2] * (1 if db2 > 0 else -1)
    rw1 = a * rb1 / (rb1 + rb2)
    if distance_to_line(0, rw1, x0, y0, x1, y1) > (TOL_LINE if 2 in exact else 0.0051):
        out.append(f"{tag}: line of action misses the pitch point (0, {rw1})")
    if abs(2 * rw1 - dw1) > 0.0051:
        out.append(f"{tag}: pitch point {2 * rw1} is not the legend's dw1 {dw1}")
    # E and A, marked by small circles with their letters.
    marks = {}
    for t, (tx, ty) in texts(doc):
        if t in ("E", "A"):
            near = min(msp.query("CIRCLE"),
                       key=lambda c: math.hypot(c.dxf.center[0] - tx, c.dxf.center[1] - ty))
            marks[t] = (near.dxf.center[0], near.dxf.center[1])
    if set(marks) != {"E", "A"}:
        return out + [f"{tag}: points marked {sorted(marks)}"]
    for t, (px, py) in marks.items():
        if distance_to_line(px, py, x0, y0, x1, y1) > TOL_LINE:
            out.append(f"{tag}: point {t} off the line of action")
    ga = math.dist(marks["E"], marks["A"])
    pbt = math.pi * 2 * base[1] / z1
    if abs(ga / pbt - eps) > 6e-4:
        out.append(f"{tag}: |EA|/pbt = {ga / pbt:.5f}, legend eps.al. = {eps}")
    if eps_report is None or abs(ga / pbt - eps_report) > 6e-4:
        out.append(f"{tag}: |EA|/pbt = {ga / pbt:.5f}, report eps.alpha = {eps_report}")
    return out


def report_eps_alpha(path):
    """The transverse contact ratio of the tab-separated "/I" report."""
    for line in open(path, "rb").read().decode("latin-1").splitlines():
        f = line.split("\t")
        if "eps.alpha" in f:
            for v in f[f.index("eps.alpha") + 1:]:
                v = v.strip().replace(",", ".")
                if re.fullmatch(r"-?[0-9]+\.?[0-9]*", v):
                    return float(v)
    return None


def check_all(dxfs, eps_report):
    out = []
    for j, doc in sorted(dxfs.items()):
        item = j - 16 if j <= 24 else j - 24
        tag = f"/CAD1:{j}"
        if item == 1:
            out += check_tooth(doc, tag)
        elif item == 4:
            out += check_gear(doc, tag)
        elif item == 7:
            out += check_mesh(doc, tag, eps_report)
    return out
