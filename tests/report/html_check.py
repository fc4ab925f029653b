"""Parses a report in the HTML form with an HTML5 parser: the document must parse without
errors (a missing DOCTYPE aside), declare its character set so that the Latin-1 bytes read
as the intended letters, and carry the report's texts as text, not as markup."""
import sys

import html5lib

ALLOWED_ERRORS = {"expected-doctype-but-got-start-tag", "expected-doctype-but-got-chars"}


def main(path):
    data = open(path, "rb").read()
    parser = html5lib.HTMLParser(namespaceHTMLElements=False)
    doc = parser.parse(data)
    failures = []
    errors = [e for e in parser.errors if e[1] not in ALLOWED_ERRORS]
    if errors:
        failures.append("parse errors: %r" % errors)
    encoding = parser.documentEncoding
    if encoding not in ("windows-1252", "iso-8859-1"):
        failures.append("character set not declared as Latin-1: %r" % encoding)

    cells = [("".join(td.itertext())) for td in doc.iter("td")]
    for expected in ("Zähnezahl", "µm", "N/mm²", "Warnung: Zahnfuss < zulaessig"):
        if expected not in cells:
            failures.append("no cell holds %r" % expected)
    body_text = "".join(doc.find("body").itertext())
    if "Hinweis: a < b & c > d" not in body_text:
        failures.append("escaped line not read back as text")
    headings = ["".join(h.itertext()) for h in doc.iter("h5")]
    if "Stirnradpaar 17/53 & Co <Test>" not in headings:
        failures.append("header line not read back as text: %r" % headings)
    # Content that looks like markup must not have become elements.
    if any(True for _ in doc.iter("test")):
        failures.append("a report text became an element")
    if len(list(doc.iter("table"))) < 2:
        failures.append("tables missing")

    for f in failures:
        print("FAIL:", f)
    if failures:
        return 1
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
