"""Independent evaluations after DIN 3960 of the two pairs whose reports are pinned, and a
check of the rows of a tab-separated report (Latin-1, decimal comma) against them:

  default   the program's default pair: mn 6.5, z 16/58, alpha_n 20°, beta 9°,
            x 0.52/0.57, tip diameters 124/400, ball diameter 12, face width 88
  internal  the shipped internal example: mn 2.5, z 21/-63, alpha_n 20°, beta 0,
            x 0.25/0, tips without shortening (as the report prints them), balls 4.5

and, when the report has its load-capacity part, the nominal torques from power and speed
(500 kW and 15 kW at 1500 1/min) and the tangential force at the reference circle.

The formulas are written here from the standard, not taken from the program. Internal gears
carry the sign of z in their diameters and dimensions, as the report prints them.

usage: pair_values.py default|internal REPORT.tab"""
import math
import sys


def involute(a):
    return math.tan(a) - a


def inverse_involute(v):
    a = (3 * v) ** (1 / 3)
    for _ in range(60):
        a -= (involute(a) - v) / (math.tan(a) ** 2)
    return a


PAIRS = {
    "default": dict(mn=6.5, z=(16, 58), alpha=20, beta=9, x=(0.52, 0.57), b=88, dm=12,
                    power=500, n1=1500),
    "internal": dict(mn=2.5, z=(21, -63), alpha=20, beta=0, x=(0.25, 0.0), b=25, dm=4.5,
                     power=15, n1=1500),
}


def ball_dimension(z, x, db, mn, an, at, dm):
    """Dimension over two balls (internal gear: between two balls), signed like z."""
    n = abs(z)
    sign = 1 if z > 0 else -1
    inv = involute(at) + sign * (2 * x * math.tan(an) / n - math.pi / (2 * n)
                                 + dm / (n * mn * math.cos(an)))
    centre = abs(db) / math.cos(inverse_involute(inv))
    if n % 2:
        centre *= math.cos(math.pi / (2 * n))
    return sign * (centre + sign * dm)


def evaluate(name, rows):
    p = PAIRS[name]
    mn, (z1, z2), (x1, x2) = p["mn"], p["z"], p["x"]
    an, b = math.radians(p["alpha"]), math.radians(p["beta"])
    mt = mn / math.cos(b)
    at = math.atan(math.tan(an) / math.cos(b))
    d = [mt * z1, mt * z2]
    db = [v * math.cos(at) for v in d]
    awt = inverse_involute(involute(at) + 2 * math.tan(an) * (x1 + x2) / (z1 + z2))
    a0 = (d[0] + d[1]) / 2
    a = a0 * math.cos(at) / math.cos(awt)
    pt = math.pi * mt
    pet = pt * math.cos(at)
    # Length of path of contact from the printed active tip diameters.
    dna = [number(v) for v in rows[("Akt.Fußnutzkreisd.Kopf", "dNa")]]
    reach = [math.copysign(math.sqrt((dna[i] / 2) ** 2 - (db[i] / 2) ** 2), d[i])
             for i in range(2)]
    g_alpha = reach[0] + reach[1] - abs(a) * math.sin(awt) * (1 if z2 > 0 else -1)
    eps_alpha = g_alpha / pet
    eps_beta = p["b"] * math.sin(b) / (math.pi * mn)
    k = [int(number(v)) for v in rows[("Meßzähnezahl", "k")]]
    span = [mn * math.cos(an) * ((k[0] - 0.5) * math.pi + z1 * involute(at))
            + 2 * x1 * mn * math.sin(an)]
    if z2 > 0:
        span.append(mn * math.cos(an) * ((k[1] - 0.5) * math.pi + z2 * involute(at))
                    + 2 * x2 * mn * math.sin(an))
    balls = [ball_dimension(z, x, dbi, mn, an, at, p["dm"])
             for z, x, dbi in ((z1, x1, db[0]), (z2, x2, db[1]))]
    checks = {}
    if ("Nenndrehmoment", "T") in rows:  # the load-capacity part is in the report
        n = [p["n1"], p["n1"] * z1 / z2]
        torque = [p["power"] * 30000 / (math.pi * v) for v in n]
        checks[("Nenndrehmoment", "T")] = torque
        checks[("Nenn-Umfangskraft am Teilzyl.", "Ft")] = [2000 * torque[0] / d[0]]
    return checks | {
        ("Stirnmodul", "mt"): [mt],
        ("Teilkreisdurchmesser", "d"): d,
        ("Grundkreisdurchmesser", "db"): db,
        ("Wälzkreisdurchmesser", "dw"): [v / math.cos(awt) for v in db],
        ("Null-Achsabstand", "a0"): [a0],
        ("Achsabstand", "a"): [a],
        ("Stirneingriffswinkel Teilzyl.", "alpha t"): [math.degrees(at)],
        ("Stirneingriffswinkel Wälzzyl.", "alpha wt"): [math.degrees(awt)],
        ("Schrägungswink.am Grundkreis", "beta b"):
            [math.degrees(math.asin(math.sin(b) * math.cos(an)))],
        ("Normalteilung", "pn"): [math.pi * mn],
        ("Teilkreisteilung (Stirn-)", "pt"): [pt],
        ("Stirneingriffsteilung", "pet"): [pet],
        ("Normaleingriffsteilung", "pen"): [math.pi * mn * math.cos(an)],
        ("Eingriffsstrecke", "g alpha"): [g_alpha],
        ("Profilüberdeckung", "eps.alpha"): [eps_alpha],
        ("Sprungüberdeckung", "eps.beta"): [eps_beta],
        ("Gesamtüberdeckung", "eps.gamma"): [eps_alpha + eps_beta],
        ("Zahnweite theor.", "W"): span,
        ("Diametr.Zweikugelmaß theor", "MdK"): balls,
    }


def number(text):
    return float(text.strip().replace(",", "."))


def check_report(text, name="default"):
    """Failures of the report's rows against the evaluation (each printed value must agree
    within one unit of its last digit)."""
    rows = {}
    for line in text.splitlines():
        f = line.split("\t")
        if len(f) >= 4:
            rows.setdefault((f[0], f[1]), f[3:])
    failures = []
    try:
        expected_rows = evaluate(name, rows)
    except KeyError as missing:
        return [f"row {missing} missing"]
    for key, expected in expected_rows.items():
        if key not in rows:
            failures.append(f"row {key} missing")
            continue
        for printed, value in zip(rows[key], expected):
            s = printed.strip().replace(",", ".")
            decimals = len(s.split(".")[1]) if "." in s else 0
            if abs(float(s) - value) > 10 ** -decimals:
                failures.append(f"row {key}: printed {s}, expected {value:.6f}")
    return failures


def main(name, path):
    failures = check_report(open(path, "rb").read().decode("cp437"), name)
    for f in failures:
        print("FAIL:", f)
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
