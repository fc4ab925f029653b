"""The batch report of the built program on every shipped example with one value a user
could type that makes the pair or its rating impossible: exit 1, no report, and the
message naming the value on standard error, never a message about an input left alone.
Each example first reports as shipped (exit 0), so a refusal comes from the edited value.

usage: batch_impossible_values_check.py VYR1 PROJECT..."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from batch_support import Checks, run  # noqa: E402

checks = Checks()
check = checks.check

# Lines of the project file (1-based; negative ones count from its end, where the root
# roughnesses and the second flank roughness follow the variable-length sections).
N1, P, RZZ1, KAH, KAF = 59, 60, 65, 66, 74
E1, NU1, RHO1, E2, NU2 = 84, 85, 86, 93, 94
K1, DM1, NU50, E_1, NP2 = 100, 39, 130, 137, 140
RZY1, RZZ2 = -10, -9

CASES = [
    # (what, line, value, message on standard error)
    ("root roughness 2147483647", RZY1, "2147483647", "Fatal  : Wertebereich RzY1 !"),
    ("flank roughness -1", RZZ1, "-1", "Fatal  : Wertebereich RzZ1 !"),
    ("flank roughness 0", RZZ2, "0", "Fatal  : Wertebereich RzZ2 !"),
    ("viscosity -64", NU50, "-64", "Fatal  : Wertebereich nu50 !"),
    ("Poisson's ratio 0", NU1, "0", "Fatal  : Wertebereich nu1 !"),
    ("Poisson's ratio -0.3", NU2, "-0.3", "Fatal  : Wertebereich nu2 !"),
    ("Poisson's ratio 1.5", NU1, "1.5", "Fatal  : Wertebereich nu1 !"),
    ("modulus -206000", E2, "-206000", "Fatal  : Wertebereich E2 !"),
    ("modulus 0", E1, "0", "Fatal  : Wertebereich E1 !"),
    ("density -7.85", RHO1, "-7.85", "Fatal  : Wertebereich rho1 !"),
    ("power 1e18 kW", P, "1e18", "P = 1E18 ist unmöglich"),
    ("power -75", P, "-75", "Fatal  : Wertebereich P !"),
    ("speed 1e-300", N1, "1e-300", "Fatal  : Wertebereich n1 !"),
    ("speed -1450", N1, "-1450", "Fatal  : Wertebereich n1 !"),
    ("application factor flank 0", KAH, "0", "Fatal  : Wertebereich KA H !"),
    ("application factor root -1", KAF, "-1", "Fatal  : Wertebereich KA F !"),
    ("engagements 0", E_1, "0", "Fatal  : Wertebereich e1 !"),
    ("load cycles -1", NP2, "-1", "Fatal  : Wertebereich Np2 !"),
    ("teeth spanned 500", K1, "500", "Fatal  : k1 nicht in 1..z1-1!"),
    ("teeth spanned -2", K1, "-2", "Fatal  : k1 nicht in 1..z1-1!"),
    ("ball diameter -3", DM1, "-3", "Fatal  : Wertebereich DM1 !"),
]

# Messages about inputs no case touches.
UNRELATED = ["Kugelma", "Zahnweite", "Messzaehnezahl", "Messkugel"]


def report(vyr1, data):
    """Exit status, standard error and whether the report was written."""
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "P.vyr"), "wb") as f:
            f.write(data)
        r = run([vyr1, "P.vyr", "/I"], work, dict(os.environ), timeout=60)
        written = os.path.isfile(os.path.join(work, "P.txt"))
    return r.returncode, r.stderr.decode("utf-8", "replace"), written


def main(vyr1, *projects):
    vyr1 = os.path.abspath(vyr1)
    check(len(projects) >= 3, f"examples given: {projects}")
    for project in projects:
        name = os.path.basename(project)
        with open(project, "rb") as f:
            lines = f.read().splitlines(keepends=True)
        status, err, written = report(vyr1, b"".join(lines))
        if not check(status == 0 and written, f"{name} as shipped: exit {status}: {err!r}"):
            continue
        for what, line, value, message in CASES:
            edited = list(lines)
            at = line - 1 if line > 0 else len(lines) + line
            edited[at] = value.encode("ascii") + b"\n"
            status, err, written = report(vyr1, b"".join(edited))
            where = f"{name}, {what}"
            check(status == 1, f"{where}: exit {status}: {err!r}")
            check(not written, f"{where}: a report was written")
            check(message in err, f"{where}: {message!r} not on standard error: {err!r}")
            for other in UNRELATED:
                check(other not in err, f"{where}: {other!r} on standard error: {err!r}")
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
