#!/usr/bin/python3
"""Every manufacturing drawing of one project through the batch export, read by real peers.

  mfg_matrix.py VYR1 IGES_OCCT_CHECK PROJECT.vyr

For j = 1..16 and the targets 1 (DXF), 2 (IGES) and 5 (text), each in a fresh directory:
"vyr1 PROJECT.vyr /CADi:j" exits 0 and leaves exactly PROJECT + the target's extension. The
DXF passes a strict ezdxf read and an audit without findings, its geometry lies inside its
$EXTMIN/$EXTMAX, and it defines every layer it uses; the IGES file passes the OpenCASCADE
reader (no entity failing to transfer but the notes inside a subfigure, bounding box that of
the DXF's geometry) and the structural checker; the text file passes the text checker. The sheet
(kinds 7 and 15) defines and inserts "FRAME_1" with the drawing frame on layer 5.
"""
import os
import sys
import tempfile

import ezdxf

import drawing_matrix as dm

checks = dm.checks


def frame_checks(doc, tag):
    dm.check("FRAME_1" in doc.blocks, f"{tag}: FRAME_1 not defined")
    inserts = [e for e in doc.modelspace().query("INSERT") if e.dxf.name == "FRAME_1"]
    dm.check(len(inserts) == 1, f"{tag}: FRAME_1 inserted {len(inserts)} times")
    if "FRAME_1" not in doc.blocks:
        return
    frame = [e for e in doc.blocks["FRAME_1"].query("LINE")
             if {tuple(round(v, 6) for v in e.dxf.start)[:2], tuple(round(v, 6) for v in e.dxf.end)[:2]}
             == {(18.0, 5.0), (18.0, 292.0)}]
    dm.check(len(frame) == 1 and frame[0].dxf.layer == "5", f"{tag}: frame line {frame}")


def read_dxf(path):
    """The DXF as other programs read it, not told its code page."""
    return ezdxf.readfile(path)


def layer_checks(doc, tag):
    dm.check(doc.header.get("$DWGCODEPAGE") == "ANSI_1252" and
             doc.header.get("$ACADVER") == "AC1009",
             f"{tag}: $DWGCODEPAGE {doc.header.get('$DWGCODEPAGE')!r}")
    missing = dm.undefined_layers(doc)
    dm.check(not missing, f"{tag}: layers used but not defined: {missing}")


def main(vyr1, occt_check, project):
    vyr1 = os.path.abspath(vyr1)
    with tempfile.TemporaryDirectory() as work:
        quirk = dm.reader_has_seqend_quirk(work)
        for j in range(1, 17):
            box = ext = None
            for code in (1, 2, 5):
                tag = f"/CAD{code}:{j}"
                path, status, err, left = dm.export(vyr1, project, code, j, work)
                if not dm.check(status == 0, f"{tag}: exit {status}: {err!r}"):
                    continue
                if code == 1:
                    try:
                        doc = read_dxf(path)
                    except Exception as e:  # noqa: BLE001 - any read failure is a finding
                        dm.check(False, f"{tag}: ezdxf cannot read: {e}")
                        continue
                    auditor = doc.audit()
                    findings = [x.message for x in auditor.errors + auditor.fixes]
                    findings = [m for m in findings if not (quirk and dm.SEQEND_QUIRK.match(m))]
                    dm.check(not findings, f"{tag}: audit: {findings}")
                    dm.check(dm.polylines_closed(path), f"{tag}: a POLYLINE without its SEQEND")
                    ext = dm.header_limits(doc)
                    box = dm.geometry_box(doc)
                    # The views' axes (1.1 R, 1.1 b) and the long gear-data/test table reach
                    # past the limits their kinds are given: the extents hold them all.
                    dm.extents_hold_everything(doc, tag)
                    layer_checks(doc, tag)
                    if j in (7, 15):
                        frame_checks(doc, tag)
                        texts = " ".join(e.dxf.text for e in doc.modelspace().query("TEXT"))
                        dm.check("Zähnezahl" in texts and "°" in texts,
                                 f"{tag}: umlaut or degree sign not read back")
                elif code == 2:
                    if box is None or not box.has_data:
                        continue
                    r = dm.subprocess.run([occt_check, path, "1", str(box.extmin.x),
                                           str(box.extmin.y), str(box.extmax.x),
                                           str(box.extmax.y)], capture_output=True)
                    dm.check(r.returncode == 0, f"{tag}: OpenCASCADE: {r.stdout!r} {r.stderr!r}")
                    r = dm.subprocess.run(["/usr/bin/python3", os.path.join(dm.HERE, "iges_check.py"),
                                           path], capture_output=True)
                    dm.check(r.returncode == 0, f"{tag}: structure: {r.stdout!r} {r.stderr!r}")
                else:
                    r = dm.subprocess.run(["/usr/bin/python3", os.path.join(dm.HERE, "txt_check.py"),
                                           path, ".", "6"], capture_output=True)
                    dm.check(r.returncode == 0, f"{tag}: text checker: {r.stdout!r}")
                    mm = dm.txt_minmax(path)
                    dm.check(ext is not None and mm is not None and
                             all(abs(a - b) < 1e-6 for a, b in zip(ext, mm)),
                             f"{tag}: MINMAX {mm} is not the DXF's limits {ext}")
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
