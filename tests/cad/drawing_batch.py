#!/usr/bin/python3
"""The batch drawing export "vyr1 FILE /CADi:j" as a user starts it, without a display and
with one, standard input closed:

- "/cad1:17" and "/CAD1x17" act as "/CAD1:17" (the sixth character is not looked at): exit
  0 and FILE's base name + ".dxf" beside the project, nothing else;
- a drawing number outside 1..34, the codes 0 (ask) and 3 (screen), a missing project and
  a project whose calculation is fatal exit 1 with the reason (the "Fatal" messages) on
  standard error and write nothing;
- an old file of the same name does not count as written;
- code 4 hands the drawing to the configured plotting program: exit 0 only when the
  hand-over file was written and the program started; where the temporary directory is
  missing, the run names the directory, the file it tried and the reason;
- with the logo files "$LOGO_2.dx$" and "$logo_1.dx$" in the temporary directory, the
  plotting program's file of a diagram (/CAD4:33) defines and inserts LOGO_2 on the sheet,
  made smaller with its shape kept (it is as wide as the sheet it was drawn for),
  and that of the manufacturing sheet (/CAD4:7) defines logo_1 and inserts it in its title
  block; both pass ezdxf's strict read and audit with every used layer defined.

usage: drawing_batch.py VYR1 MAKE_CONFIG PROJECT FATAL_PROJECT"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from batch_support import Checks, environments, run  # noqa: E402

checks = Checks()
check = checks.check


def files(d):
    return sorted(os.listdir(d))


def set_plot_command(cfg, program):
    """Points every plotting-program command line of the configuration at program."""
    lines = open(cfg, "rb").read().split(b"\n")
    hits = [i for i, l in enumerate(lines) if b"KARVENO" in l.upper() and b" " in l]
    for i in hits:
        lines[i] = program.encode() + b" KARVENO.DXF"
    open(cfg, "wb").write(b"\n".join(lines))
    return len(hits)


def main(vyr1, make_config, project, fatal):
    vyr1 = os.path.abspath(vyr1)
    name = os.path.basename(project)
    base = os.path.splitext(name)[0]
    for label, env in environments():
        for switch in ("/CAD1:17", "/cad1:17", "/CAD1x17"):
            with tempfile.TemporaryDirectory() as work:
                shutil.copy(project, os.path.join(work, name))
                r = run([vyr1, name, switch], work, env)
                check(r.returncode == 0, f"{label}: {switch} exit {r.returncode}: {r.stderr!r}")
                check(files(work) == sorted([name, base + ".dxf"]),
                      f"{label}: {switch}: files {files(work)}")

        with tempfile.TemporaryDirectory() as work:
            shutil.copy(project, os.path.join(work, name))
            shutil.copy(fatal, os.path.join(work, "fatal.vyr"))
            before = files(work)
            for args, reason in (
                    ([name, "/CAD1"], "/CAD1: Zeichnungsnummer j muß zwischen 1 und 34 liegen"),
                    ([name, "/CAD1:35"], "/CAD1:35: Zeichnungsnummer j muß zwischen 1 und 34"),
                    ([name, "/CAD0:17"], "/CAD0:17: CAD-Code i muß 1 (DXF), 2 (IGS), 4"),
                    ([name, "/CAD3:17"], "/CAD3:17: CAD-Code i muß"),
                    (["fehlt.vyr", "/CAD1:17"], "fehlt.vyr: Projektdatei kann nicht gelesen"),
                    (["fatal.vyr", "/CAD1:17"], "Fatal  : ")):
                r = run([vyr1] + args, work, env)
                err = r.stderr.decode("utf-8", "replace")
                check(r.returncode == 1, f"{label}: {args} exit {r.returncode}")
                check(reason in err, f"{label}: {args}: {reason!r} not in {err!r}")
            check(files(work) == before, f"{label}: files after failed runs: {files(work)}")

            # An old drawing of the same name is no proof: the fatal project's name taken.
            old = os.path.join(work, "fatal.dxf")
            open(old, "w").write("old\n")
            r = run([vyr1, "fatal.vyr", "/CAD1:17"], work, env)
            check(r.returncode == 1, f"{label}: stale file counted as written")
            check(open(old).read() == "old\n", f"{label}: stale file changed")

            # A drawing the user has write-protected stays as it is; the run says why.
            protected = os.path.join(work, base + ".dxf")
            open(protected, "w").write("old\n")
            os.chmod(protected, 0o444)
            r = run([vyr1, name, "/CAD1:7"], work, env)
            err = r.stderr.decode("utf-8", "replace")
            check(r.returncode == 1, f"{label}: write-protected drawing: exit {r.returncode}")
            check("ist schreibgeschützt" in err, f"{label}: write-protected: {err!r}")
            check(open(protected).read() == "old\n", f"{label}: write-protected file replaced")
            os.chmod(protected, 0o644)

        # The plotting program: started, or the run fails.
        for program, status in (("/bin/true", 0), ("/nicht/da", 1)):
            with tempfile.TemporaryDirectory() as work:
                shutil.copy(project, os.path.join(work, name))
                r = run([make_config, work], work, env)
                check(r.returncode == 0, f"{label}: configuration: {r.stderr!r}")
                cfg = os.path.join(work, "vyr1.cfg")
                check(set_plot_command(cfg, program) > 0, f"{label}: no plot command in {cfg}")
                r = run([vyr1, name, "/CAD4:23"], work, env)
                err = r.stderr.decode("utf-8", "replace")
                check(r.returncode == status, f"{label}: /CAD4 with {program}: exit {r.returncode}"
                      f" {err!r}")
                # A file whose program did not start is removed at once.
                handed = glob.glob(os.path.join(work, "KARVENO-*.DXF"))
                check(len(handed) == (0 if status else 1),
                      f"{label}: /CAD4 with {program}: hand-over files {handed}")
                check(not os.path.lexists(os.path.join(work, "KARVENO.DXF")),
                      f"{label}: /CAD4 with {program}: the old fixed name written")
                if status:
                    check("Plotprogramm wurde nicht gestartet" in err, f"{label}: {err!r}")
                    check(f"Plotprogramm {program} nicht gefunden" in err, f"{label}: {err!r}")
        unusable_temporary_directory(vyr1, make_config, project, label, env)
        concurrent_plots(vyr1, make_config, project, label, env)
    plotted_logos(vyr1, make_config, project, *environments()[0])
    return checks.finish()


def unusable_temporary_directory(vyr1, make_config, project, label, env):
    """Where the hand-over file cannot be made, the run names the directory and why, and
    no file, since none was made."""
    with tempfile.TemporaryDirectory() as work:
        name = os.path.basename(project)
        shutil.copy(project, os.path.join(work, name))
        missing = os.path.join(os.path.realpath(work), "fehlt")
        r = run([make_config, work, missing + "/"], work, env)
        check(r.returncode == 0, f"{label}: configuration: {r.stderr!r}")
        check(set_plot_command(os.path.join(work, "vyr1.cfg"), "/bin/true") > 0,
              f"{label}: no plot command")
        r = run([vyr1, name, "/CAD4:23"], work, env)
        err = r.stderr.decode("utf-8", "replace")
        tag = f"{label}: /CAD4 without its temporary directory"
        check(r.returncode == 1, f"{tag}: exit {r.returncode}: {err!r}")
        check(f'ungültiges Verzeichnis für temporäre Files konfiguriert: "{missing}/"' in err,
              f"{tag}: the directory not named: {err!r}")
        check(f"\nFehler :  Im Verzeichnis {missing}/ kann keine Datei für das Plotprogramm "
              "angelegt werden: Verzeichnis nicht gefunden\n" in err,
              f"{tag}: the directory or the reason not named: {err!r}")
        check(err.endswith(f"\nvyr1: {missing}/: Zeichnung wurde nicht geschrieben, keine Datei "
                           "für das Plotprogramm anlegbar: Verzeichnis nicht gefunden\n"),
              f"{tag}: the last line: {err!r}")
        # No file was made: none is named, least of all a template or the old fixed name.
        check("KARVENO" not in err, f"{tag}: a file named: {err!r}")
        check(files(work) == sorted([name, "vyr1.cfg"]), f"{tag}: files {files(work)}")


STAND_IN = """#!/bin/sh
# Reads its drawing only after a while, as a plotting program starting up does.
sleep 2
cp "$1" "$PLOT_COPY.part" && mv "$PLOT_COPY.part" "$PLOT_COPY"
"""


def install_stand_in(work, text, env):
    """Makes text the plotting program of work's configuration, found on the PATH of the
    environment returned: a command line names its program up to the first blank, and the
    temporary directory may have blanks in its name."""
    bin_dir = os.path.join(work, "bin")
    os.mkdir(bin_dir)
    stand_in = os.path.join(bin_dir, "vyr1-plot-stand-in")
    open(stand_in, "w").write(text)
    os.chmod(stand_in, 0o755)
    set_plot_command(os.path.join(work, "vyr1.cfg"), "vyr1-plot-stand-in")
    env = dict(env or os.environ)
    env["PATH"] = bin_dir + os.pathsep + env.get("PATH", os.defpath)
    return env


def concurrent_plots(vyr1, make_config, project, label, env):
    """Two plot exports at once in one directory (one temporary directory): the stand-in
    plotting program copies its file after a delay; each copy is its own run's drawing."""
    with tempfile.TemporaryDirectory() as work:
        r = run([make_config, work], work, env)
        check(r.returncode == 0, f"{label}: configuration: {r.stderr!r}")
        env = install_stand_in(work, STAND_IN, env)
        name = os.path.basename(project)
        shutil.copy(project, os.path.join(work, name))
        runs = []
        # The meshing picture of gear 1 (23) and of the tooth of gear 1 (17): different texts.
        for j, want in ((23, "mn = "), (17, None)):
            copy = os.path.join(work, f"copy{j}.dxf")
            e = dict(env or os.environ, PLOT_COPY=copy)
            runs.append((j, copy, want, subprocess.Popen([vyr1, name, f"/CAD4:{j}"], cwd=work, env=e,
                                                        stdin=subprocess.DEVNULL,
                                                        stdout=subprocess.PIPE,
                                                        stderr=subprocess.PIPE)))
        for j, copy, want, p in runs:
            out, err = p.communicate(timeout=120)
            check(p.returncode == 0, f"{label}: concurrent /CAD4:{j}: exit {p.returncode} {err!r}")
        # The stand-in renames its copy into place whole: once it is there it is complete.
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and not all(os.path.exists(c) for _, c, _, _ in runs):
            time.sleep(0.2)
        texts = {}
        for j, copy, want, p in runs:
            if not check(os.path.exists(copy), f"{label}: /CAD4:{j}: the plotting program got nothing"):
                return
            texts[j] = open(copy, "rb").read()
        check(texts[23] != texts[17], f"{label}: both plotting programs got the same drawing")
        check(b"mn = " in texts[23], f"{label}: /CAD4:23 handed over another drawing")
        check(b"mn = " not in texts[17], f"{label}: /CAD4:17 handed over another drawing")


LOGO_2 = "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n480\n21\n0\n0\nCIRCLE\n8\n0\n10\n20\n20\n20\n40\n10\n0\nEOF\n"
LOGO_1 = "0\nLINE\n8\n3\n10\n0\n20\n0\n11\n7\n21\n0\n0\nTEXT\n1\nLogo\n8\n3\n10\n0\n20\n1\n40\n2\n0\nEOF\n"


def plotted_logos(vyr1, make_config, project, label, env):
    """The logos in the plotting program's file: defined, inserted where the screen has
    them, and the file sound for ezdxf."""
    import drawing_matrix as dm
    import ezdxf
    with tempfile.TemporaryDirectory() as work:
        r = run([make_config, work], work, env)
        check(r.returncode == 0, f"{label}: configuration: {r.stderr!r}")
        env = install_stand_in(
            work, "#!/bin/sh\ncp \"$1\" \"$PLOT_COPY.part\" && mv \"$PLOT_COPY.part\" \"$PLOT_COPY\"\n",
            env)
        open(os.path.join(work, "$LOGO_2.dx$"), "w").write(LOGO_2)
        open(os.path.join(work, "$logo_1.dx$"), "w").write(LOGO_1)
        name = os.path.basename(project)
        shutil.copy(project, os.path.join(work, name))
        quirk = dm.reader_has_seqend_quirk(work)
        for j in (33, 7):
            tag = f"{label}: /CAD4:{j} with logos"
            copy = os.path.join(work, f"copy{j}.dxf")
            r = run([vyr1, name, f"/CAD4:{j}"], work, dict(env, PLOT_COPY=copy))
            check(r.returncode == 0, f"{tag}: exit {r.returncode} {r.stderr!r}")
            deadline = time.monotonic() + 30
            while time.monotonic() < deadline and not os.path.exists(copy):
                time.sleep(0.2)
            if not check(os.path.exists(copy), f"{tag}: the plotting program got nothing"):
                continue
            try:
                doc = ezdxf.readfile(copy)
            except Exception as e:  # noqa: BLE001 - any read failure is a finding
                check(False, f"{tag}: ezdxf cannot read: {e}")
                continue
            auditor = doc.audit()
            findings = [x.message for x in auditor.errors + auditor.fixes
                        if not (quirk and dm.SEQEND_QUIRK.match(x.message))]
            check(not findings, f"{tag}: audit: {findings}")
            defined = {layer.dxf.name for layer in doc.layers}
            used = {e.dxf.layer for e in doc.modelspace()}
            for block in doc.blocks:
                used |= {e.dxf.layer for e in block}
            check(used <= defined, f"{tag}: layers used but not defined: {sorted(used - defined)}")
            msp_logos = [e for e in doc.modelspace().query("INSERT") if e.dxf.name == "LOGO_2"]
            if j == 33:
                check("LOGO_2" in doc.blocks, f"{tag}: LOGO_2 not defined")
                if "LOGO_2" in doc.blocks:
                    lines = [(tuple(e.dxf.start)[:2], tuple(e.dxf.end)[:2])
                             for e in doc.blocks["LOGO_2"].query("LINE")]
                    check(lines == [((0, 0), (480, 0))], f"{tag}: LOGO_2's lines {lines}")
                x0, y0, x1, y1 = dm.header_limits(doc)
                w, h = x1 - x0, y1 - y0
                check(len(msp_logos) == 1, f"{tag}: LOGO_2 inserted {len(msp_logos)} times")
                for e in msp_logos:
                    x, y, sx, sy = e.dxf.insert[0], e.dxf.insert[1], e.dxf.xscale, e.dxf.yscale
                    # One scale for both directions: the logo keeps its shape. It is as wide
                    # as the sheet it was drawn for, so it is made smaller (to no less than
                    # a quarter) to lie on this one: its box is 480 x 30 (line and circle).
                    s = min(w / 480, h / 360)
                    check(abs(sx - sy) < 1e-9 and s / 4 - 1e-9 <= sx < s,
                          f"{tag}: LOGO_2 scaled {sx}, {sy} (full size {s})")
                    check(x0 - 1e-6 <= x and x + 480 * sx <= x1 + 1e-6 and
                          y0 - 1e-6 <= y and y + 30 * sy <= y1 + 1e-6,
                          f"{tag}: LOGO_2 at {x}, {y} scaled {sx} off the sheet {x0} {y0} {x1} {y1}")
            else:
                check(not msp_logos, f"{tag}: a sheet with a title block got LOGO_2")
                check("logo_1" in doc.blocks, f"{tag}: logo_1 not defined")
                inserts = [e for e in doc.blocks["FRAME_1"].query("INSERT")
                           if e.dxf.name == "logo_1"] if "FRAME_1" in doc.blocks else []
                check([tuple(e.dxf.insert)[:2] for e in inserts] == [(75, 10)],
                      f"{tag}: logo_1 in the title block: {inserts}")
                if "logo_1" in doc.blocks:
                    texts = [e.dxf.text for e in doc.blocks["logo_1"].query("TEXT")]
                    check(texts == ["Logo"], f"{tag}: logo_1's texts {texts}")


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
