"""Independent evaluation of the example pair (the program's defaults: mn 6.5, z 16/58,
alpha_n 20°, beta 9°, x 0.52/0.57, tip diameters 124/400) after DIN 3960, and a check of
the rows of a batch report (tab-separated, Latin-1, decimal comma) against it.

The formulas are written here from the standard, not taken from the program."""
import math


def involute(a):
    return math.tan(a) - a


def inverse_involute(v):
    a = (3 * v) ** (1 / 3)
    for _ in range(60):
        a -= (involute(a) - v) / (math.tan(a) ** 2)
    return a


def example_pair():
    mn, z1, z2 = 6.5, 16, 58
    an, b = math.radians(20), math.radians(9)
    x1, x2 = 0.52, 0.57
    mt = mn / math.cos(b)
    at = math.atan(math.tan(an) / math.cos(b))
    d1, d2 = mt * z1, mt * z2
    db1, db2 = d1 * math.cos(at), d2 * math.cos(at)
    awt = inverse_involute(involute(at) + 2 * math.tan(an) * (x1 + x2) / (z1 + z2))
    a0 = (d1 + d2) / 2
    a = a0 * math.cos(at) / math.cos(awt)
    bb = math.asin(math.sin(b) * math.cos(an))
    pt = math.pi * mt
    return {
        ("Stirnmodul", "mt"): [mt],
        ("Teilkreisdurchmesser", "d"): [d1, d2],
        ("Grundkreisdurchmesser", "db"): [db1, db2],
        ("Wälzkreisdurchmesser", "dw"): [db1 / math.cos(awt), db2 / math.cos(awt)],
        ("Null-Achsabstand", "a0"): [a0],
        ("Achsabstand", "a"): [a],
        ("Stirneingriffswinkel Teilzyl.", "alpha t"): [math.degrees(at)],
        ("Schrägungswink.am Grundkreis", "beta b"): [math.degrees(bb)],
        ("Stirneingriffswinkel Wälzzyl.", "alpha wt"): [math.degrees(awt)],
        ("Normalteilung", "pn"): [math.pi * mn],
        ("Teilkreisteilung (Stirn-)", "pt"): [pt],
        ("Grundkreisteilung", "pbt"): [pt * math.cos(at)],
        ("Stirneingriffsteilung", "pet"): [pt * math.cos(at)],
        ("Normaleingriffsteilung", "pen"): [math.pi * mn * math.cos(an)],
    }


def check_report(text):
    """Failures of the report's rows against the independent values (each value must agree
    within one unit of its last printed digit)."""
    rows = {}
    for line in text.splitlines():
        f = line.split("\t")
        if len(f) >= 4:
            rows.setdefault((f[0], f[1]), f[3:])
    failures = []
    for key, expected in example_pair().items():
        if key not in rows:
            failures.append(f"row {key} missing")
            continue
        for printed, value in zip(rows[key], expected):
            s = printed.strip().replace(",", ".")
            decimals = len(s.split(".")[1]) if "." in s else 0
            if abs(float(s) - value) > 10 ** -decimals:
                failures.append(f"row {key}: printed {s}, expected {value:.6f}")
    return failures
