#!/usr/bin/env python3
"""Every help picture against hp2xx: hp2xx must read it, and its rendering must put ink
where the display list of the help's own interpreter does (labels left out on both sides:
hp2xx has its own font and no umlaut escape).

help_picture_peer.py HELP_PICTURE_DLIST DLIST_PNG PNG_INK_COMPARE WORK_DIR PICTURE...
"""
import pathlib
import re
import subprocess
import sys

dlist_tool, png_tool, compare_tool, work = sys.argv[1:5]
pictures = sys.argv[5:]
work = pathlib.Path(work)
work.mkdir(parents=True, exist_ok=True)
failed = []
for picture in pictures:
    picture = pathlib.Path(picture)
    stem = picture.stem
    ours_txt, ours_png = work / f"{stem}.dlist.txt", work / f"{stem}.ours.png"
    stripped, theirs_png = work / f"{stem}.nolabels.plt", work / f"{stem}.hp2xx.png"
    data = picture.read_bytes()
    stripped.write_bytes(re.sub(rb"LB[^\x03]*\x03", b"", data))
    steps = [
        [dlist_tool, str(picture), str(ours_txt), "--no-labels"],
        [png_tool, str(ours_txt), str(ours_png), "640", "480"],
        ["hp2xx", "-q", "-m", "png", "-x", "0", "-X", "6400", "-y", "0", "-Y", "4800",
         "-w", "160", "-h", "120", "-d", "100", "-f", str(theirs_png), str(stripped)],
        [compare_tool, str(ours_png), str(theirs_png)],
    ]
    for step in steps:
        run = subprocess.run(step, capture_output=True, text=True)
        if run.returncode != 0 or (step[0] == "hp2xx" and not theirs_png.exists()):
            failed.append(picture.name)
            print(f"{picture.name}: {' '.join(step)} failed ({run.returncode})\n"
                  f"{run.stdout}{run.stderr}")
            break
    else:
        print(f"{picture.name}: agrees with hp2xx")
if not pictures:
    print("no pictures given")
    sys.exit(1)
sys.exit(1 if failed else 0)
