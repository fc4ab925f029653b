"""The batch report of the built program on damaged and impossible project files, as a user
makes them (head -N, an edited value):

- a file cut where no layout of the file ends, or inside a line, is refused: exit 1, no
  report, the first missing line named on standard error;
- a file that ends where an older layout ended is completed with start values: the report
  is written, a message says so;
- values that make the pair impossible stop with a fatal message naming the value: exit 1,
  no report.

usage: batch_inputs_check.py VYR1 PROJECT"""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from batch_support import Checks, run  # noqa: E402

checks = Checks()
check = checks.check


def cut(lines, keep, part=0):
    """The first keep lines, and part bytes of the next one without its line feed."""
    return b"".join(lines[:keep]) + lines[keep][:part]


def edited(lines, changes):
    out = list(lines)
    for number, text in changes.items():
        out[number - 1] = text.encode("ascii") + b"\n"
    return b"".join(out)


def main(vyr1, project):
    vyr1 = os.path.abspath(vyr1)
    with open(project, "rb") as f:
        lines = f.read().splitlines(keepends=True)
    cases = [
        # (what, file bytes, exit status, text on standard error)
        ("cut after 180 lines", cut(lines, 180), 1, "unvollständig (ab Zeile 181)"),
        ("cut after 128 lines", cut(lines, 128), 1, "unvollständig (ab Zeile 129)"),
        ("cut inside line 130", cut(lines, 129, 3), 1, "unvollständig (ab Zeile 130)"),
        ("older layout of 127 lines", cut(lines, 127), 0, "hat ein älteres Format"),
        # Reals no file can hold refuse the file, naming the value with its range.
        ("module 1e18", edited(lines, {18: "1e18"}), 1, "mn = 1E18 ist unmöglich"),
        ("module 1e308", edited(lines, {18: "1e308"}), 1, "mn = 1E308 ist unmöglich"),
        ("width 1e300", edited(lines, {19: "1e300"}), 1, "b = 1E300 ist unmöglich"),
        ("gear width -10", edited(lines, {33: "-10.0000000"}), 1, "Fatal  : Wertebereich b1 !"),
        ("tool addendum -1.25", edited(lines, {28: "4", 29: "-1.2500000"}), 1,
         "Fatal  : Wertebereich haP0/mn1 !"),
        ("sigma Hlim -1500", edited(lines, {83: "-1500.0000000"}), 1,
         "Fatal  : Wertebereich SigmaHlim1 !"),
    ]
    for what, data, status, text in cases:
        with tempfile.TemporaryDirectory() as work:
            with open(os.path.join(work, "P.vyr"), "wb") as f:
                f.write(data)
            r = run([vyr1, "P.vyr", "/I"], work, dict(os.environ), timeout=60)
            err = r.stderr.decode("utf-8", "replace")
            check(r.returncode == status, f"{what}: exit {r.returncode}: {err!r}")
            check(text in err, f"{what}: {text!r} not on standard error: {err!r}")
            report = os.path.isfile(os.path.join(work, "P.txt"))
            check(report == (status == 0), f"{what}: report written: {report}")
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
