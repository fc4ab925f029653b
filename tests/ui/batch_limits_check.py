"""Starts of the built program on machines that refuse it something: they end with a
German reason and an exit status, never hang, are never killed by a signal.

- A FIFO where the report or the drawing goes: refused with its name (exit 1), never
  opened; the FIFO stays.
- A file system without locks (every lock fails with ENOLCK, through a preload library):
  the batch report is written all the same and its private directory removed.
- A window start without a display (none named, or one named that does not answer): a
  German line on standard error and exit 1, not the toolkit's abort and English lines.
- A file size limit (ulimit -f) smaller than the report or the drawing: the failed write
  is reported naming the file and the reason, exit 1, no report or drawing; a plotter
  file is not handed over.

usage: batch_limits_check.py VYR1 PROJECT REFUSE_LOCKS_LIBRARY"""
import os
import re
import resource
import shutil
import stat
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from batch_support import Checks, environments, run  # noqa: E402

checks = Checks()
check = checks.check


def fifo_outputs(vyr1, project):
    name = os.path.basename(project)
    base = os.path.splitext(name)[0]
    for label, env in environments():
        for switch, output in (("/I", base + ".txt"), ("/CAD1:5", base + ".dxf")):
            with tempfile.TemporaryDirectory() as work:
                shutil.copy(project, os.path.join(work, name))
                fifo = os.path.join(work, output)
                os.mkfifo(fifo)
                try:
                    r = run([vyr1, name, switch], work, env, timeout=60)
                except subprocess.TimeoutExpired:
                    check(False, f"{label}: {switch} waits on the FIFO {output}")
                    # Whoever waits in the open gets a writer or reader and goes on.
                    fd = os.open(fifo, os.O_RDWR | os.O_NONBLOCK)
                    os.close(fd)
                    continue
                err = r.stderr.decode("utf-8", "replace")
                check(r.returncode == 1, f"{label}: {switch} to a FIFO: exit {r.returncode}: {err!r}")
                check(f"{output} ist keine gewöhnliche Datei" in err,
                      f"{label}: {switch}: the FIFO not named: {err!r}")
                check(stat.S_ISFIFO(os.lstat(fifo).st_mode), f"{label}: {switch}: FIFO replaced")


def without_locks(vyr1, project, refuse_locks):
    if not check(os.path.isfile(refuse_locks), f"no preload library {refuse_locks}"):
        return
    name = os.path.basename(project)
    base = os.path.splitext(name)[0]
    for label, env in environments():
        with tempfile.TemporaryDirectory() as work:
            shutil.copy(project, os.path.join(work, name))
            tmp = os.path.join(work, "tmp")
            os.mkdir(tmp)
            asan = env.get("ASAN_OPTIONS", "")
            env = dict(env, TMPDIR=tmp, LD_PRELOAD=refuse_locks,
                       ASAN_OPTIONS=(asan + ":" if asan else "") + "verify_asan_link_order=0")
            r = run([vyr1, name, "/I"], work, env, timeout=60)
            err = r.stderr.decode("utf-8", "replace")
            check(r.returncode == 0, f"{label}: /I without locks: exit {r.returncode}: {err!r}")
            check(os.path.isfile(os.path.join(work, base + ".txt")),
                  f"{label}: /I without locks: no report")
            check(os.listdir(tmp) == [], f"{label}: /I without locks left {os.listdir(tmp)}")


def without_display(vyr1, project):
    name = os.path.basename(project)
    bare = environments()[0][1]
    # A display named that nobody serves.
    number = next(n for n in range(973, 1100) if not os.path.exists(f"/tmp/.X11-unix/X{n}"))
    for label, env in (("none named", bare), ("not answering", dict(bare, DISPLAY=f":{number}"))):
        for args in ([], [name, "/E"]):
            with tempfile.TemporaryDirectory() as work:
                shutil.copy(project, os.path.join(work, name))
                r = run([vyr1] + args, work, env, timeout=60)
                err = r.stderr.decode("utf-8", "replace")
                check(r.returncode == 1, f"{label} {args}: exit {r.returncode}: {err!r}")
                check("Kein Bildschirm verfügbar" in err, f"{label} {args}: {err!r}")
                check("qt." not in err and "Qt" not in err, f"{label} {args}: the toolkit's lines: {err!r}")
                check(sorted(os.listdir(work)) == [name], f"{label} {args}: left {os.listdir(work)}")


def file_size_limit(vyr1, project):
    name = os.path.basename(project)
    base = os.path.splitext(name)[0]

    def limited():
        resource.setrlimit(resource.RLIMIT_FSIZE, (2048, resource.getrlimit(resource.RLIMIT_FSIZE)[1]))

    for label, env in environments():
        with tempfile.TemporaryDirectory() as work:
            shutil.copy(project, os.path.join(work, name))
            r = subprocess.run([vyr1, name, "/I"], cwd=work, env=dict(env, TMPDIR=work),
                               stdin=subprocess.DEVNULL, capture_output=True, timeout=60,
                               preexec_fn=limited)
            err = r.stderr.decode("utf-8", "replace")
            check(r.returncode == 1, f"{label}: /I over ulimit -f: exit {r.returncode}: {err!r}")
            check("Dateigrößengrenze" in err, f"{label}: /I over ulimit -f: reason {err!r}")
            check(sorted(os.listdir(work)) == [name], f"{label}: /I over ulimit -f left {os.listdir(work)}")

        # The drawings: the line that says the write failed names the file and the reason;
        # the plotter's file is not handed over.
        for switch, output in (("/CAD1:5", base + ".dxf"), ("/CAD2:5", base + ".igs"),
                               ("/CAD5:33", base + ".txt"), ("/CAD4:5", None)):
            with tempfile.TemporaryDirectory() as work:
                shutil.copy(project, os.path.join(work, name))
                # The plotter's file: a new name in the temporary directory.
                named = (re.escape(output) if output else
                         re.escape(os.path.realpath(work)) + r"/KARVENO-\w{6}\.DXF")
                r = subprocess.run([vyr1, name, switch], cwd=work, env=dict(env, TMPDIR=work),
                                   stdin=subprocess.DEVNULL, capture_output=True, timeout=60,
                                   preexec_fn=limited)
                err = r.stderr.decode("utf-8", "replace")
                tag = f"{label}: {switch} over ulimit -f"
                check(r.returncode == 1, f"{tag}: exit {r.returncode}: {err!r}")
                check(re.search(f"^Fehler :  Fehler bei Zugriff auf Diskette/Platte: {named}: "
                                r"Datei größer als erlaubt \(Dateigrößengrenze, ulimit -f\)$", err, re.M),
                      f"{tag}: the file or the reason not named: {err!r}")
                check(re.search(f"^vyr1: {named}: Zeichnung wurde nicht geschrieben$", err, re.M),
                      f"{tag}: the last line: {err!r}")
                check("Plotprogramm" not in err, f"{tag}: a plotting program was tried: {err!r}")
                check(sorted(os.listdir(work)) == [name], f"{tag}: left {os.listdir(work)}")


def main(vyr1, project, refuse_locks):
    vyr1 = os.path.abspath(vyr1)
    fifo_outputs(vyr1, project)
    without_locks(vyr1, project, os.path.abspath(refuse_locks))
    without_display(vyr1, project)
    file_size_limit(vyr1, project)
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
