"""Runs the built vyr1 the way a batch user does: "/?" prints the usage text, "FILE /I"
writes the full report as FILE's base name + ".txt" in the current directory, leaves nothing
else there and exits 0; every run that asked for a batch output and wrote none exits 1 with
the reason on standard error. Standard error is UTF-8 throughout, names as typed. Each case
runs without a display (no DISPLAY, no QT_QPA_PLATFORM) and with one, and never waits for
input (standard input is closed).

PROJECT is the example pair of the program's defaults; its report rows are checked against
an independent evaluation (pair_values.py).

usage: batch_check.py VYR1 PROJECT [UNREPORTABLE_PROJECT]"""
import os
import shutil
import sys
import tempfile

import pair_values

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from batch_support import usage, Checks, environments, run  # noqa: E402

checks = Checks()
check = checks.check


def utf8(err, label):
    """Standard error as text; every byte of it must be UTF-8."""
    try:
        return err.decode("utf-8")
    except UnicodeDecodeError:
        check(False, f"{label}: standard error is not UTF-8: {err!r}")
        return err.decode("utf-8", "replace")


def files(directory):
    return sorted(os.listdir(directory))


def main(vyr1, project, unreportable=None):
    vyr1 = os.path.abspath(vyr1)
    name = os.path.basename(project)
    base = os.path.splitext(name)[0]
    for label, env in environments():
        with tempfile.TemporaryDirectory() as work:
            out, code = usage(vyr1, work, env, label)
            # With a display the start screen shows the text and waits for its OK.
            check(code == (0 if label == "no display" else None), f"{label}: /? exit {code}")
            check("vyr1 Batch Mode" in out and "Wvyr1 Filename [/I] [/CADi:j] [/E]" in out
                  and "/? : help" in out, f"{label}: usage text missing: {out!r}")

            shutil.copy(project, os.path.join(work, name))
            r = run([vyr1, name, "/I"], work, env)
            report = os.path.join(work, base + ".txt")
            check(r.returncode == 0, f"{label}: /I exit {r.returncode}: {r.stderr!r}")
            check(files(work) == sorted([name, base + ".txt"]),
                  f"{label}: files after the report: {files(work)}")
            if os.path.isfile(report):
                text = open(report, "rb").read().decode("latin-1")
                lines = text.splitlines()
                # Line 2 names the file the user receives.
                check(len(lines) > 1 and lines[1] == base + ".txt",
                      f"{label}: line 2 of the report: {lines[1:2]!r}")
                for expected in ("Teilkreisdurchmesser\td\tmm\t", "PRÜFMASSE",
                                 "Sicherh. Grübchenbildung\tSH\t", "BETRIEBSDATEN"):
                    check(expected in text, f"{label}: report lacks {expected!r}")
                # The example pair's values against an evaluation of their own.
                for f in pair_values.check_report(text, "default"):
                    check(False, f"{label}: {f}")

            # Runs that asked for a batch output and wrote none: exit 1, the reason on
            # standard error in UTF-8 (the names as typed), no file written.
            with open(os.path.join(work, "kaputt.vyr"), "wb") as f:
                f.write(b"this is no project file\n")
            before = files(work)
            for args, reason in (
                    (["fehlt.vyr", "/I"], "vyr1: fehlt.vyr: Projektdatei kann nicht gelesen"),
                    (["Größe.vyr", "/I"], "vyr1: Größe.vyr: Projektdatei kann nicht gelesen"),
                    (["Größe.vyr", "/I"], "Datei Größe.vyr nicht gefunden oder kein Zugriffsrecht"),
                    (["kaputt.vyr", "/i"], "vyr1: kaputt.vyr: Projektdatei kann nicht gelesen"),
                    (["/I"], "Erweiterung .vyr muß mit angegeben werden"),
                    (["/I", name], "Erweiterung .vyr muß mit angegeben werden"),
                    (["/CAD1:5"], "Erweiterung .vyr muß mit angegeben werden")):
                r = run([vyr1] + args, work, env)
                err = utf8(r.stderr, f"{label}: {args}")
                check(r.returncode == 1, f"{label}: {args} exit {r.returncode}")
                check(reason in err, f"{label}: {args}: {reason!r} not in {err!r}")
            check(files(work) == before, f"{label}: files after failed runs: {files(work)}")

            if unreportable:
                shutil.copy(unreportable, os.path.join(work, "fatal.vyr"))
                r = run([vyr1, "fatal.vyr", "/I"], work, env)
                err = utf8(r.stderr, f"{label}: fatal")
                check(r.returncode == 1, f"{label}: fatal calculation exit {r.returncode}")
                check("Fatal" in err, f"{label}: calculation messages not on stderr: {err!r}")

            # The report's name is taken by a directory: nothing can be written, exit 1, and
            # the message names the file and the reason.
            blocked = os.path.join(work, "blocked")
            os.mkdir(blocked)
            shutil.copy(project, os.path.join(blocked, name))
            os.mkdir(os.path.join(blocked, base + ".txt"))
            r = run([vyr1, name, "/I"], blocked, env)
            err = utf8(r.stderr, f"{label}: blocked")
            check(r.returncode == 1, f"{label}: unwritable report exit {r.returncode}")
            check(f"{base}.txt: Is a directory" in err,
                  f"{label}: unwritable report without file and reason: {err!r}")
            check(files(blocked) == sorted([name, base + ".txt"]),
                  f"{label}: files after the unwritable report: {files(blocked)}")

    return checks.finish()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
