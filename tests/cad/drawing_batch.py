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
  hand-over file was written and the program started.

usage: drawing_batch.py VYR1 MAKE_CONFIG PROJECT FATAL_PROJECT"""
import os
import shutil
import sys
import tempfile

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
                check(os.path.isfile(os.path.join(work, "KARVENO.DXF")),
                      f"{label}: /CAD4 with {program}: no hand-over file")
                if status:
                    check("Plotprogramm wurde nicht gestartet" in err, f"{label}: {err!r}")
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
