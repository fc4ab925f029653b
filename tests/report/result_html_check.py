"""Parses the HTML forms of the result reports (golden files) with an HTML5 parser: each
document in a file must parse without errors (a missing DOCTYPE aside), declare Latin-1,
and carry its row texts as table cells.

A file may hold several documents: a report whose second part starts its sheets anew
writes the document head again, while the table of the first part is still open (it is
closed right after that head). Only those two seams are tolerated between documents.

usage: result_html_check.py FILE..."""
import sys

import html5lib

ALLOWED_ERRORS = {"expected-doctype-but-got-start-tag", "expected-doctype-but-got-chars"}


def documents(data):
    # Each report starts with its comment line; split there.
    parts = data.split(b"<!-- ")
    return [b"<!-- " + p for p in parts if p.strip()]


def check(path):
    failures = []
    docs = documents(open(path, "rb").read())
    for n, doc_bytes in enumerate(docs, 1):
        parser = html5lib.HTMLParser(namespaceHTMLElements=False)
        doc = parser.parse(doc_bytes)
        allowed = set()
        if n < len(docs):
            allowed.add(("eof-in-table", None))
        if n > 1:
            allowed.add(("unexpected-end-tag", "table"))
        errors = [e for e in parser.errors if e[1] not in ALLOWED_ERRORS
                  and (e[1], (e[2] or {}).get("name")) not in allowed]
        if errors:
            failures.append(f"{path} #{n}: parse errors {errors!r}")
        if parser.documentEncoding not in ("windows-1252", "iso-8859-1"):
            failures.append(f"{path} #{n}: character set {parser.documentEncoding!r}")
        cells = ["".join(td.itertext()) for td in doc.iter("td")]
        if not any(c in ("Zähnezahl", "Nennleistung") for c in cells):
            failures.append(f"{path} #{n}: no row texts in cells")
    return failures


def main(paths):
    failures = [f for p in paths for f in check(p)]
    for f in failures:
        print("FAIL:", f)
    print(f"{len(paths) - len({f.split(':')[0] for f in failures})} passed, "
          f"{len({f.split(':')[0] for f in failures})} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
