"""Parses the HTML form of the table writer's golden with an HTML5 parser: no errors (a
missing DOCTYPE aside), a Latin-1 character set, heading cells centred, the first cell of a
data row left and the others right, and the escaped texts read back as text."""
import sys

import html5lib

ALLOWED_ERRORS = {"expected-doctype-but-got-start-tag", "expected-doctype-but-got-chars"}


def text(el):
    return "".join(el.itertext())


def main(path):
    parser = html5lib.HTMLParser(namespaceHTMLElements=False)
    doc = parser.parse(open(path, "rb").read())
    failures = []
    errors = [e for e in parser.errors if e[1] not in ALLOWED_ERRORS]
    if errors:
        failures.append("parse errors: %r" % errors)
    if parser.documentEncoding not in ("windows-1252", "iso-8859-1"):
        failures.append("character set not declared as Latin-1: %r" % parser.documentEncoding)

    tables = list(doc.iter("table"))
    expected = [
        [["Feld", "Inhalt & <Wert>"], ["Größe", "Zähnezahl"], ["A&B", "a < b > c"]],
        [["Nr", "Text"], ["1", "a" * 50 + "b" * 10]],
        [["NAME", "MODUL", "Z", "BREITE"], ["Rad 1", "4.5", "17", "40.00"],
         ["Rad 2", "4.5", "-53", "38.50"]],
    ]
    if len(tables) != len(expected):
        failures.append("%d tables instead of %d" % (len(tables), len(expected)))
    for t, want in zip(tables, expected):
        rows = list(t.iter("tr"))
        got = [[text(td) for td in tr.findall("td")] for tr in rows]
        if got != want:
            failures.append("table cells %r instead of %r" % (got, want))
            continue
        for td in rows[0].findall("td"):
            if td.find("center") is None:
                failures.append("heading cell %r not centred" % text(td))
        for tr in rows[1:]:
            cells = tr.findall("td")
            if cells[0].find("div") is not None or cells[0].find("center") is not None:
                failures.append("first cell %r not left-aligned" % text(cells[0]))
            for td in cells[1:]:
                div = td.find("div")
                if div is None or div.get("align", "").lower() != "right":
                    failures.append("cell %r not right-aligned" % text(td))
    if any(True for _ in doc.iter("wert")):
        failures.append("a cell text became an element")

    for f in failures:
        print("FAIL:", f)
    if failures:
        return 1
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
