"""Runs the built vyr1 the way a batch user does: "/?" prints the usage text, "FILE /I"
writes the full report as FILE's base name + ".txt" in the current directory and exits 0,
and a project that cannot be read or reported exits 1 with the reason on standard error.
Each case runs without a display (no DISPLAY, no QT_QPA_PLATFORM) and with one set, and
never waits for input (standard input is closed).

PROJECT is the example pair of the program's defaults; its report rows are checked against
an independent evaluation (pair_values.py).

usage: batch_check.py VYR1 PROJECT [UNREPORTABLE_PROJECT]"""
import os
import shutil
import subprocess
import sys
import tempfile

import pair_values

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def environments():
    bare = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "QT_QPA_PLATFORM",
                                                              "WAYLAND_DISPLAY")}
    with_display = dict(bare, QT_QPA_PLATFORM="offscreen", DISPLAY=":99")
    return [("no display", bare), ("display", with_display)]


def run(vyr1, args, cwd, env):
    return subprocess.run([vyr1] + args, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=120)


def main(vyr1, project, unreportable=None):
    vyr1 = os.path.abspath(vyr1)
    for label, env in environments():
        with tempfile.TemporaryDirectory() as work:
            r = run(vyr1, ["/?"], work, env)
            out = r.stdout.decode("latin-1")
            check(r.returncode == 0, f"{label}: /? exit {r.returncode}")
            check("vyr1 Batch Mode" in out and "Wvyr1 Filename [/I] [/CADi:j] [/E]" in out
                  and "/? : help" in out, f"{label}: usage text missing: {out!r}")

            name = os.path.basename(project)
            shutil.copy(project, os.path.join(work, name))
            base = os.path.splitext(name)[0]
            r = run(vyr1, [name, "/I"], work, env)
            report = os.path.join(work, base + ".txt")
            check(r.returncode == 0, f"{label}: /I exit {r.returncode}: {r.stderr!r}")
            check(os.path.isfile(report), f"{label}: {base}.txt not written")
            if os.path.isfile(report):
                text = open(report, "rb").read().decode("latin-1")
                for expected in ("Teilkreisdurchmesser\td\tmm\t", "PRÜFMASSE",
                                 "Sicherh. Grübchenbildung\tSH\t", "BETRIEBSDATEN"):
                    check(expected in text, f"{label}: report lacks {expected!r}")
                # The example pair's values against an evaluation of their own.
                for f in pair_values.check_report(text, "default"):
                    check(False, f"{label}: {f}")

            r = run(vyr1, ["fehlt.vyr", "/I"], work, env)
            check(r.returncode == 1, f"{label}: missing project exit {r.returncode}")
            check(b"fehlt.vyr" in r.stderr, f"{label}: no reason on stderr: {r.stderr!r}")
            check(not os.path.exists(os.path.join(work, "fehlt.txt")),
                  f"{label}: report of a missing project written")

            garbage = os.path.join(work, "kaputt.vyr")
            with open(garbage, "wb") as f:
                f.write(b"this is no project file\n")
            r = run(vyr1, ["kaputt.vyr", "/i"], work, env)
            check(r.returncode == 1, f"{label}: unreadable project exit {r.returncode}")
            check(r.stderr.strip() != b"", f"{label}: unreadable project without a reason")

            if unreportable:
                shutil.copy(unreportable, os.path.join(work, "fatal.vyr"))
                r = run(vyr1, ["fatal.vyr", "/I"], work, env)
                check(r.returncode == 1, f"{label}: fatal calculation exit {r.returncode}")
                check(b"Fatal" in r.stderr, f"{label}: calculation messages not on stderr")

            # The report's name is taken by a directory: nothing can be written, exit 1.
            blocked = os.path.join(work, "blocked")
            os.mkdir(blocked)
            shutil.copy(project, os.path.join(blocked, name))
            os.mkdir(os.path.join(blocked, base + ".txt"))
            r = run(vyr1, [name, "/I"], blocked, env)
            check(r.returncode == 1, f"{label}: unwritable report exit {r.returncode}")
            check(r.stderr.strip() != b"", f"{label}: unwritable report without a reason")

    for f in failures:
        print("FAIL:", f)
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
