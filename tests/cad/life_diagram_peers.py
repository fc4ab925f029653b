#!/usr/bin/python3
"""The service-life and safety diagrams through the batch export, read by real peers.

  life_diagram_peers.py VYR1 IGES_OCCT_CHECK PROJECT.vyr [FATAL_PROJECT.vyr]

For j = 33 and 34 and the targets 1 (DXF), 2 (IGES) and 5 (text), each run in a fresh
directory: "vyr1 PROJECT.vyr /CADi:j" exits 0 and leaves exactly PROJECT + the target's
extension beside the project. The DXF passes a strict ezdxf read and an audit without
findings, holds the 22 layers of the diagrams' table (besides ezdxf's own "Defpoints") and
uses no other, and its extents are the 160 x 120 sheet; the IGES file passes the OpenCASCADE
reader over the DXF's geometry, no entity failing to transfer; the text file passes the text checker with MINMAX 0, 0, 160, 120.
A project whose calculation is fatal exits 1 and writes nothing.
"""
import os
import shutil
import subprocess
import sys
import tempfile

import drawing_matrix as dm

SHEET = (0.0, 0.0, 160.0, 120.0)


def main(vyr1, occt_check, project, fatal=None):
    vyr1 = os.path.abspath(vyr1)
    check = dm.check
    with tempfile.TemporaryDirectory() as work:
        for j in (33, 34):
            box = None
            for code in (1, 2, 5):
                tag = f"/CAD{code}:{j}"
                path, status, err, left = dm.export(vyr1, project, code, j, work)
                if not check(status == 0, f"{tag}: exit {status}: {err!r}"):
                    continue
                if code == 1:
                    doc = dm.read_audited(path, tag)
                    if doc is None:
                        continue
                    missing = dm.undefined_layers(doc)
                    check(not missing, f"{tag}: layers used but not defined: {missing}")
                    layers = [l.dxf.name for l in doc.layers if l.dxf.name != "Defpoints"]
                    check(len(layers) == 22, f"{tag}: {len(layers)} layers: {layers}")
                    ext = dm.header_limits(doc)
                    check(ext is not None and all(abs(a - b) < 1e-6 for a, b in zip(ext, SHEET)),
                          f"{tag}: limits {ext}")
                    dm.extents_hold_everything(doc, tag)
                    box = dm.geometry_box(doc)
                    check(box.has_data and len(doc.modelspace().query("LINE")) > 100,
                          f"{tag}: too little drawn")
                elif code == 2:
                    if box is None or not box.has_data:
                        continue
                    r = subprocess.run([occt_check, path, "100", str(box.extmin.x),
                                        str(box.extmin.y), str(box.extmax.x), str(box.extmax.y)],
                                       capture_output=True)
                    check(r.returncode == 0, f"{tag}: OpenCASCADE: {r.stdout!r} {r.stderr!r}")
                else:
                    r = subprocess.run(["/usr/bin/python3", os.path.join(dm.HERE, "txt_check.py"),
                                        path, ".", "6"], capture_output=True)
                    check(r.returncode == 0, f"{tag}: text checker: {r.stdout!r}")
                    mm = dm.txt_minmax(path)
                    check(mm is not None and all(abs(a - b) < 1e-6 for a, b in zip(mm, SHEET)),
                          f"{tag}: MINMAX {mm}")

        if fatal:
            for j in (33, 34):
                d = os.path.join(work, f"fatal_{j}")
                os.mkdir(d)
                name = os.path.basename(fatal)
                shutil.copy(fatal, os.path.join(d, name))
                r = dm.run([vyr1, name, f"/CAD5:{j}"], d)
                check(r.returncode == 1, f"fatal /CAD5:{j}: exit {r.returncode}")
                check(os.listdir(d) == [name], f"fatal /CAD5:{j}: files {os.listdir(d)}")

    return dm.checks.finish()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
