#!/usr/bin/python3
"""Every tooth-form drawing of one project through the batch export, read by real peers.

  drawing_matrix.py VYR1 IGES_OCCT_CHECK PROJECT.vyr MN external|internal

For j = 17..32 and the targets 1 (DXF), 2 (IGES) and 5 (text), each run in a fresh
directory: "vyr1 PROJECT.vyr /CADi:j" exits 0 and leaves exactly PROJECT + the target's
extension beside the project. The DXF passes a strict ezdxf read and an audit without
findings, defines every layer it uses, its $LIMMIN/$LIMMAX are the drawing's limits (the item's frame in modules, the
same numbers as the text file's MINMAX record), and every entity, texts included, lies inside its $EXTMIN/$EXTMAX,
which hold the limits too; the IGES
file passes the OpenCASCADE reader (no entity failing to transfer, bounding box that of
the DXF's geometry) and the structural checker; the text file passes the text checker.

The only drawing that may not exist is the generating tool of an internal gear 2 (j = 30),
which exits 1 with the reason.

Then the numbers of the drawings (drawing_oracle.py): the tooth's flanks on their involutes,
the whole gear's symmetry and spacing, the line of action and the contact ratio of the
meshing picture against its legend and the "/I" report.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

import ezdxf
from ezdxf import bbox

import drawing_oracle

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from batch_support import Checks  # noqa: E402

EXT = {1: "dxf", 2: "igs", 5: "txt"}

checks = Checks()


def check(condition, message):
    checks.check(condition, message)
    return condition


def run(args, cwd):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "QT_QPA_PLATFORM")}
    return subprocess.run(args, cwd=cwd, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=120)


def export(vyr1, project, code, j, work):
    """Runs the export in a fresh directory; the written file or None."""
    name = os.path.basename(project)
    base = os.path.splitext(name)[0]
    d = os.path.join(work, f"run_{code}_{j}")
    os.mkdir(d)
    shutil.copy(project, os.path.join(d, name))
    r = run([vyr1, name, f"/CAD{code}:{j}"], d)
    err = r.stderr.decode("utf-8", "replace")
    out = base + "." + EXT[code]
    left = sorted(os.listdir(d))
    if r.returncode != 0:
        return None, r.returncode, err, left
    check(left == sorted([name, out]), f"/CAD{code}:{j}: files left {left}")
    return os.path.join(d, out), 0, err, left


# ezdxf 0.18 audits the SEQEND of every POLYLINE inside a BLOCK of an R12 file as having
# no owner, also in R12 files it writes itself; that finding is the reader's, not ours.
SEQEND_QUIRK = re.compile(r"^Deleted SEQEND\(#[0-9A-F]+\) entity with invalid owner handle #None\.$")


def reader_has_seqend_quirk(work):
    path = os.path.join(work, "quirk.dxf")
    doc = ezdxf.new("R12")
    doc.blocks.new("B").add_polyline2d([(0, 0), (1, 0), (1, 1)])
    doc.modelspace().add_blockref("B", (0, 0))
    doc.saveas(path)
    auditor = ezdxf.readfile(path).audit()
    return any(SEQEND_QUIRK.match(x.message) for x in auditor.errors + auditor.fixes)


def read_audited(path, tag, quirk=False):
    """The DXF read strictly and audited without findings (but the reader's own quirk when
    it has it): the document, or None when it cannot be read."""
    try:
        doc = ezdxf.readfile(path)
    except Exception as e:  # noqa: BLE001 - any read failure is a finding
        check(False, f"{tag}: ezdxf cannot read: {e}")
        return None
    auditor = doc.audit()
    findings = [x.message for x in auditor.errors + auditor.fixes]
    findings = [m for m in findings if not (quirk and SEQEND_QUIRK.match(m))]
    check(not findings, f"{tag}: audit: {findings}")
    return doc


def undefined_layers(doc):
    """The layers the file's entities use (in its blocks too) that its LAYER table lacks."""
    defined = {layer.dxf.name for layer in doc.layers}
    used = {e.dxf.layer for e in doc.modelspace()}
    for block in doc.blocks:
        used |= {e.dxf.layer for e in block}
    return sorted(used - defined)


def polylines_closed(path):
    """Our own reading of what the quirk hides: every POLYLINE's vertices end in a SEQEND."""
    lines = open(path, "rb").read().decode("latin-1").split("\n")
    pairs = [(lines[i].strip(), lines[i + 1].strip()) for i in range(0, len(lines) - 1, 2)]
    entities = [v for c, v in pairs if c == "0"]
    open_polyline = False
    for name in entities:
        if name == "POLYLINE":
            if open_polyline:
                return False
            open_polyline = True
        elif name == "SEQEND":
            if not open_polyline:
                return False
            open_polyline = False
        elif name != "VERTEX" and open_polyline:
            return False
    return not open_polyline


def header_box(doc, lo_name, hi_name):
    lo, hi = doc.header.get(lo_name), doc.header.get(hi_name)
    return (lo[0], lo[1], hi[0], hi[1]) if lo is not None and hi is not None else None


def header_extents(doc):
    return header_box(doc, "$EXTMIN", "$EXTMAX")


def header_limits(doc):
    return header_box(doc, "$LIMMIN", "$LIMMAX")


def extents_hold_everything(doc, tag):
    """A CAD program's "zoom to extents" shows every entity (texts by ezdxf's estimate of
    their box) and the sheet: all lie within $EXTMIN/$EXTMAX."""
    ext, lim = header_extents(doc), header_limits(doc)
    if not check(ext is not None and lim is not None, f"{tag}: no extents or limits"):
        return
    box = bbox.extents(doc.modelspace(), fast=False)
    tol = 1e-5 * max(1.0, ext[2] - ext[0], ext[3] - ext[1])
    inside = lambda x0, y0, x1, y1: (x0 >= ext[0] - tol and y0 >= ext[1] - tol and
                                     x1 <= ext[2] + tol and y1 <= ext[3] + tol)
    check(inside(*lim), f"{tag}: limits {lim} outside the extents {ext}")
    if box.has_data:
        check(inside(box.extmin.x, box.extmin.y, box.extmax.x, box.extmax.y),
              f"{tag}: entities {box.extmin}..{box.extmax} outside the extents {ext}")


def geometry_box(doc):
    """Bounding box of everything but texts, block inserts expanded."""
    msp = doc.modelspace()
    shapes = [e for e in msp if e.dxftype() != "TEXT"]
    box = bbox.extents(shapes, fast=False)
    return box


def item_frame(item, mn, ext):
    """What the extents must look like for the item, in modules."""
    x0, y0, x1, y1 = ext
    w, h = x1 - x0, y1 - y0
    if item == 1:
        return abs(x0 + 3 * mn) < 1e-6 and abs(x1 - 3 * mn) < 1e-6 and abs(h - 4 * mn) < 1e-6
    if item == 2:
        return abs(x0 + 3.5 * mn) < 1e-6 and abs(x1 - 3.5 * mn) < 1e-6 and abs(h - 4 * mn) < 1e-6
    if item == 3:
        return abs(x0 + 3.5 * mn) < 1e-6 and abs(x1 - 3.5 * mn) < 1e-6 and abs(h - 5.5 * mn) < 1e-6
    if item in (4, 5, 8):
        return abs(x0 + x1) < 1e-6 and abs(y0 + y1) < 1e-6 and abs(x0 - y0) < 1e-6 and w > 0
    if item == 6:
        return all(abs(abs(v) - 2 * mn) < 1e-6 for v in ext) and x0 < 0 < x1
    if item == 7:
        return abs(x0 + x1) < 1e-6 and w > 0 and h > 0
    return False


def txt_minmax(path):
    for line in open(path, "rb").read().decode("latin-1").split("\n"):
        f = line.split("\t")
        if f[0] == "MINMAX":
            return tuple(float(v) for v in f[1:5])
    return None


def main(vyr1, occt_check, project, mn, kind):
    vyr1 = os.path.abspath(vyr1)
    mn = float(mn)
    internal = kind == "internal"
    with tempfile.TemporaryDirectory() as work:
        quirk = reader_has_seqend_quirk(work)
        dxfs = {}
        for j in range(17, 33):
            gear, item = (1, j - 16) if j <= 24 else (2, j - 24)
            boxes = {}
            for code in (1, 2, 5):
                path, status, err, left = export(vyr1, project, code, j, work)
                tag = f"/CAD{code}:{j}"
                if item == 6 and gear == 2 and internal:
                    check(status == 1 and "Schneidrades" in err and "nicht geschrieben" in err,
                          f"{tag}: internal gear's tool: exit {status}, {err!r}")
                    check(len(left) == 1, f"{tag}: files left {left}")
                    continue
                if not check(status == 0, f"{tag}: exit {status}: {err!r}"):
                    continue
                if code == 1:
                    doc = read_audited(path, tag, quirk)
                    if doc is None:
                        continue
                    check(polylines_closed(path), f"{tag}: a POLYLINE without its SEQEND")
                    missing = undefined_layers(doc)
                    check(not missing, f"{tag}: layers used but not defined: {missing}")
                    extents_hold_everything(doc, tag)
                    ext = header_limits(doc)
                    framed = 5 if internal and gear == 2 and item == 3 else item
                    check(ext is not None and item_frame(framed, mn, ext),
                          f"{tag}: limits {ext} are not item {item}'s frame")
                    box = geometry_box(doc)
                    boxes["dxf"] = box
                    boxes["ext"] = ext
                    # The frames of the tooth and the gap are fixed heights about the
                    # reference circle, which a strongly shifted tooth may leave.
                    if item in (4, 6, 7) and ext and box.has_data:
                        tol = 0.01 * mn
                        check(box.extmin.x >= ext[0] - tol and box.extmin.y >= ext[1] - tol and
                              box.extmax.x <= ext[2] + tol and box.extmax.y <= ext[3] + tol,
                              f"{tag}: geometry {box.extmin}..{box.extmax} outside {ext}")
                    dxfs[j] = doc
                elif code == 2:
                    b = boxes.get("dxf")
                    if b is None or not b.has_data:
                        continue
                    r = subprocess.run([occt_check, path, "1", str(b.extmin.x), str(b.extmin.y),
                                        str(b.extmax.x), str(b.extmax.y)], capture_output=True)
                    check(r.returncode == 0, f"{tag}: OpenCASCADE: {r.stdout!r} {r.stderr!r}")
                    r = subprocess.run(["/usr/bin/python3", os.path.join(HERE, "iges_check.py"),
                                        path], capture_output=True)
                    check(r.returncode == 0, f"{tag}: structure: {r.stdout!r} {r.stderr!r}")
                else:
                    r = subprocess.run(["/usr/bin/python3", os.path.join(HERE, "txt_check.py"),
                                        path, ".", "6"], capture_output=True)
                    check(r.returncode == 0, f"{tag}: text checker: {r.stdout!r}")
                    ext = boxes.get("ext")
                    mm = txt_minmax(path)
                    check(ext is not None and mm is not None and
                          all(abs(a - b) < 1e-6 for a, b in zip(ext, mm)),
                          f"{tag}: MINMAX {mm} is not the DXF's limits {ext}")

        # The report's contact ratio for the meshing picture.
        name = os.path.basename(project)
        d = os.path.join(work, "report")
        os.mkdir(d)
        shutil.copy(project, os.path.join(d, name))
        r = run([vyr1, name, "/I"], d)
        check(r.returncode == 0, f"/I exit {r.returncode}")
        report = os.path.join(d, os.path.splitext(name)[0] + ".txt")
        eps_report = drawing_oracle.report_eps_alpha(report) if os.path.isfile(report) else None
        for message in drawing_oracle.check_all(dxfs, eps_report):
            check(False, message)

    return checks.finish()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
