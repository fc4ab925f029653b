#!/usr/bin/python3
"""Structural check of an IGES file, independent of the writer: what a strict reader of the
fixed-format file relies on and the OpenCASCADE reader does not all test.

  iges_check.py FILE.igs [SUBFIGURE_MEMBERS]

- every record exactly 80 columns, section letter in column 73, sections in the order
  S G D P T, numbers 1, 2, 3 ... within each section;
- the Global section, its records joined, parses into Hollerith strings of the stated byte
  counts and ends in ';';
- D records come in pairs; each entity's parameter pointer and line count match its P records,
  whose back pointers (columns 66-72) name the entity's first D record;
- each P data parses with Hollerith lengths and starts with the entity's number;
- every pointer (members of 308, definition of 408, matrix of a D entry) names an entity of
  the right kind;
- 106 paths close on their first point and have no two edges crossing;
- the T record counts every section.
Exit 1 with the findings on standard error.
"""
import sys

findings = []


def fail(msg):
    findings.append(msg)


def parse_params(text):
    """Splits parameter data at ',' and ';', reading Hollerith strings by their counts."""
    out, i, cur = [], 0, ""
    while i < len(text):
        c = text[i]
        if c in ",;":
            out.append(cur)
            cur = ""
            if c == ";":
                return out, text[i + 1:]
            i += 1
            continue
        if c == "H" and cur.strip().isdigit():
            n = int(cur.strip())
            s = text[i + 1:i + 1 + n]
            if len(s) != n:
                raise ValueError("Hollerith count %d runs past the data" % n)
            cur = "H:" + s
            i += 1 + n
            continue
        cur += c
        i += 1
    raise ValueError("no ';' at the end")


def cross(p, q, r):
    return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])


def segments_cross(a, b, c, d):
    d1, d2, d3, d4 = cross(c, d, a), cross(c, d, b), cross(a, b, c), cross(a, b, d)
    return d1 * d2 < -1e-12 and d3 * d4 < -1e-12


def main():
    data = open(sys.argv[1], "rb").read()
    members_wanted = int(sys.argv[2]) if len(sys.argv) > 2 else None
    lines = data.split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    lines = [l[:-1] if l.endswith(b"\r") else l for l in lines]
    sections = {k: [] for k in "SGDPT"}
    order = "SGDPT"
    last = 0
    for n, raw in enumerate(lines, 1):
        line = raw.decode("latin-1")
        if len(line) != 80:
            fail("line %d: %d columns" % (n, len(line)))
            continue
        letter = line[72]
        if letter not in order:
            fail("line %d: section letter %r" % (n, letter))
            continue
        if order.index(letter) < last:
            fail("line %d: section %s out of order" % (n, letter))
        last = order.index(letter)
        seq = line[73:80]
        if not seq.isdigit() or int(seq) != len(sections[letter]) + 1:
            fail("line %d: sequence %r" % (n, seq))
        sections[letter].append(line)
    for k in "SGDT":
        if not sections[k]:
            fail("section %s missing" % k)

    try:
        glob, rest = parse_params("".join(l[:72] for l in sections["G"]))
        if rest.strip():
            fail("text after the Global section's ';'")
        if len(glob) < 24:
            fail("Global section has %d parameters" % len(glob))
    except ValueError as e:
        fail("Global section: %s" % e)

    d = sections["D"]
    p = sections["P"]
    if len(d) % 2:
        fail("odd number of D records")
    entities = {}
    used_p = 0
    for i in range(0, len(d) - 1, 2):
        seq = i + 1
        f1 = [d[i][k:k + 8] for k in range(0, 72, 8)]
        f2 = [d[i + 1][k:k + 8] for k in range(0, 72, 8)]
        etype = int(f1[0])
        if int(f2[0]) != etype:
            fail("D%d: entity number differs in the second record" % seq)
        pptr, pcount = int(f1[1]), int(f2[3])
        if pptr != used_p + 1:
            fail("D%d: parameter pointer %d, expected %d" % (seq, pptr, used_p + 1))
        used_p = pptr + pcount - 1
        recs = p[pptr - 1:pptr - 1 + pcount]
        if len(recs) != pcount:
            fail("D%d: parameter lines run past the P section" % seq)
        for r in recs:
            if r[64] != " " or int(r[65:72]) != seq:
                fail("D%d: P back pointer %r" % (seq, r[64:72]))
        try:
            params, rest = parse_params("".join(r[:64] for r in recs))
        except ValueError as e:
            fail("D%d: parameter data: %s" % (seq, e))
            continue
        if int(params[0]) != etype:
            fail("D%d: parameter data of entity %s" % (seq, params[0]))
        matrix = f1[6].strip()
        entities[seq] = (etype, params, int(matrix) if matrix else 0, f1[8], f2)
    if used_p != len(p):
        fail("%d P records, %d used" % (len(p), used_p))

    for seq, (etype, params, matrix, status, f2) in entities.items():
        if matrix and entities.get(matrix, (0,))[0] != 124:
            fail("D%d: matrix pointer %d is no 124" % (seq, matrix))
        if etype == 308:
            count = int(params[3])
            ptrs = [int(x) for x in params[4:4 + count]]
            if len(ptrs) != count or len(params) != 4 + count:
                fail("D%d: 308 member count %d, %d pointers" % (seq, count, len(params) - 4))
            for m in ptrs:
                if m not in entities or entities[m][0] in (124, 308):
                    fail("D%d: member %d" % (seq, m))
                elif entities[m][3] != "00010000":
                    fail("D%d: member %d has status %s" % (seq, m, entities[m][3]))
            if members_wanted is not None and count == members_wanted:
                members_wanted = None
        if etype == 408:
            if entities.get(int(params[1]), (0,))[0] != 308:
                fail("D%d: 408 names no 308" % seq)
        if etype == 124 and status != "00010000":
            fail("D%d: 124 status %s" % (seq, status))
        if etype == 106:
            n = int(params[2])
            pts = [(float(params[4 + 2 * k]), float(params[5 + 2 * k])) for k in range(n)]
            if pts[0] != pts[-1]:
                fail("D%d: 106 path not closed" % seq)
            segs = list(zip(pts, pts[1:]))
            for a in range(len(segs)):
                for b in range(a + 2, len(segs)):
                    if segments_cross(*segs[a], *segs[b]):
                        fail("D%d: 106 path crosses itself" % seq)
        if etype == 212:
            text = params[-1]
            if not text.startswith("H:") or len(text) - 2 != int(params[2]):
                fail("D%d: 212 character count" % seq)
    if members_wanted is not None:
        fail("no subfigure with %d members" % members_wanted)

    t = sections["T"]
    if len(t) == 1:
        want = "S%07dG%07dD%07dP%07d" % (len(sections["S"]), len(sections["G"]), len(d), len(p))
        if t[0][:32] != want:
            fail("T record %r, expected %r" % (t[0][:32], want))
    else:
        fail("%d T records" % len(t))

    for f in findings:
        print(f, file=sys.stderr)
    print("%d entities, %d findings" % (len(entities), len(findings)))
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
