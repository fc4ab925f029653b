"""The batch report of the built program on every shipped example with one value outside
its range (values the calculation could use but no gear pair can have, teeth that make no
pair, factors entered by hand that no factor can be): exit 1, no report, the value and its
range named on standard error. And an example cut where an older layout
ends: the report is written and its remarks name the first completed line.

usage: batch_input_ranges_check.py VYR1 PROJECT..."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from batch_support import Checks, run  # noqa: E402

checks = Checks()
check = checks.check

# Lines of the project file (1-based); the tool root radius factors stand just before the
# change section, whose heading is found in the file.
P, KAH = 60, 66
SIGMA_FE1, E1, RHO1, DI1, HB1 = 82, 84, 86, 87, 88
E2, RHO2, HB2 = 93, 95, 97
NU50, E_1, NP1 = 130, 137, 138
RHOF1 = "rhofP0/mn1"
Z1, Z2, Q1, METHOD, KV, ZL1, YA1 = 26, 43, 35, 103, 104, 131, 141
YRRELT2 = -7  # counted from the file's end, after the variable-length sections
# The method of factors entered by hand with every factor 1 (lines 104-127 but the reserved
# 113, ZL, Zv, ZR 131-136, YA 141-142, YRrelT2 near the end).
HAND_FACTORS = {METHOD: "3", YRRELT2: "1",
                **{n: "1" for n in [*range(104, 113), *range(114, 128), *range(131, 137),
                                    141, 142]}}

CASES = [
    # (what, line, value, named on standard error)
    ("viscosity 2147483647", NU50, "2147483647", "nu50 = 2147483647 ist unmöglich"),
    ("viscosity 1e300", NU50, "1e300", "nu50 = 1E300 ist unmöglich"),
    ("viscosity 0.5", NU50, "0.5", "nu50 = 0.5 ist unmöglich"),
    ("power 1e-300 kW", P, "1e-300", "P = 1E-300 ist unmöglich"),
    ("power 1e9 kW", P, "1e9", "P = 1000000000 ist unmöglich"),
    ("application factor 1e18", KAH, "1e18", "KA H = 1E18 ist unmöglich"),
    ("application factor 0.01", KAH, "0.01", "KA H = 0.01 ist unmöglich"),
    ("root strength 1e18", SIGMA_FE1, "1e18", "SigmaFE1 = 1E18 ist unmöglich"),
    ("modulus 1e18", E1, "1e18", "E1 = 1E18 ist unmöglich"),
    ("modulus 50", E2, "50", "E2 = 50 ist unmöglich"),
    ("density 1e18", RHO2, "1e18", "rho2 = 1E18 ist unmöglich"),
    ("density 0.001", RHO1, "0.001", "rho1 = 0.001 ist unmöglich"),
    ("rim bore -64", DI1, "-64", "di1 = -64 ist unmöglich"),
    ("hardness -740", HB1, "-740", "HB1 = -740 ist unmöglich"),
    ("hardness 1e18", HB2, "1e18", "HB2 = 1E18 ist unmöglich"),
    ("engagements 1e300", E_1, "1e300", "e1 = 1E300 ist unmöglich"),
    ("load cycles 1e300", NP1, "1e300", "Np1 = 1E300 ist unmöglich"),
    ("tool root radius factor -1", RHOF1, "-1", "rhofP0/mn1 = -1 ist unmöglich"),
    # No pair: gear 1 is the external pinion, an internal gear 2 is larger than it.
    ("internal pinion -64", Z1, "-64", "z1 = -64 ist unmöglich"),
    ("internal gear -5", Z2, "-5", "z2 = -5 ist unmöglich"),
    # An enumeration outside its range loads and is named.
    ("quality 13", Q1, "13", "Q1 = 13 ist unmöglich"),
    # Factors entered by hand that no factor can be.
    ("dynamic factor 1e-6", {**HAND_FACTORS, KV: "1e-6"}, None, "Kv = 1E-6 ist unmöglich"),
    ("lubricant factor 0", {**HAND_FACTORS, ZL1: "0"}, None, "ZL1 = 0 ist unmöglich"),
    ("alternating load factor 0", {**HAND_FACTORS, YA1: "0"}, None, "YA1 = 0 ist unmöglich"),
    # Every example runs below its resonance, where Kv is at least 1.
    ("dynamic factor 0.9", {**HAND_FACTORS, KV: "0.9"}, None, "Kv = 0.9 ist unmöglich"),
]


def report(vyr1, data):
    """Exit status, standard error and the report's bytes (None when none was written)."""
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "P.vyr"), "wb") as f:
            f.write(data)
        r = run([vyr1, "P.vyr", "/I"], work, dict(os.environ), timeout=60)
        target = os.path.join(work, "P.txt")
        written = None
        if os.path.isfile(target):
            with open(target, "rb") as f:
                written = f.read()
    return r.returncode, r.stderr.decode("utf-8", "replace"), written


def line_index(lines, line):
    if line == RHOF1:
        return lines.index("ÄNDERUNGEN".encode("cp437") + b"\n") - 2
    if line < 0:
        return len(lines) + line
    return line - 1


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
        check("Ältere Datei".encode("latin-1") not in written, f"{name}: a whole file completed")
        # The factors entered by hand at 1 rate the pair.
        edited = list(lines)
        for line, value in HAND_FACTORS.items():
            edited[line_index(lines, line)] = value.encode("ascii") + b"\n"
        status, err, written = report(vyr1, b"".join(edited))
        check(status == 0 and written, f"{name}, factors 1 by hand: exit {status}: {err!r}")
        for what, line, value, named in CASES:
            edited = list(lines)
            edits = line if isinstance(line, dict) else {line: value}
            for at, text in edits.items():
                edited[line_index(lines, at)] = text.encode("ascii") + b"\n"
            status, err, written = report(vyr1, b"".join(edited))
            where = f"{name}, {what}"
            check(status == 1, f"{where}: exit {status}: {err!r}")
            check(written is None, f"{where}: a report was written")
            check(named in err and "Gültiger Wertebereich" in err,
                  f"{where}: {named!r} not on standard error: {err!r}")
        # The layout before the "V6.0" block ends after line 127.
        status, err, written = report(vyr1, b"".join(lines[:127]))
        where = f"{name} cut after 127 lines"
        if check(status == 0 and written, f"{where}: exit {status}: {err!r}"):
            check("Ältere Datei: ab Zeile 128 ergänzt".encode("latin-1") in written,
                  f"{where}: the report does not name the completed lines")
            check("(ab Zeile 128)" in err, f"{where}: the load does not name them: {err!r}")
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
