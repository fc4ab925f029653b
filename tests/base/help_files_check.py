#!/usr/bin/env python3
"""Checks of the help text sources (UTF-8, '#' lines are comments).

layout SOURCE [PICTURE_DIR]
    Every entry is a header "nnnn" or "nnnn:picture" followed by one text line; numbers
    rise; every number's group of five (from the multiple of 5 below it) is complete; no
    text line reads as a number (its first four characters), since the help would take it
    for a header and a multiple of 5 would end the entry there; every named picture exists
    as PICTURE_DIR/<lower-case name>.plt.

coverage SOURCE_ROOT COMMON_SOURCE PROGRAM_SOURCE [--drop N]
    Every help number the program's code passes (literals and named constants given to
    SetHelpContext, SetHelpNumber, ShowHelp, ReadHelpText, GetHelpText, CallDialogHelp,
    ReportFormHint) has an entry: below 4000 in the common file, else in the program's.
    --drop N checks as if entry N were missing (to show that the check notices).
"""
import pathlib
import re
import sys

CODE_DIRS = ["app", "base", "calc", "report", "cad", "ui", "dbase", "dbase-index"]
CALLS = ["SetHelpContext", "SetHelpNumber", "ShowHelp", "ReadHelpText", "GetHelpText",
         "CallDialogHelp", "ReportFormHint"]


def leading_number(line):
    """The first four characters as a whole number, as the help reads them, or None."""
    head = line[:4].lstrip(" ")
    m = re.fullmatch(r"[+-]?[0-9]+", head)
    return int(head) if m else None


def entries(path):
    """[(line number, number, picture or None, text)] of a help source."""
    lines = [l.rstrip("\n").rstrip("\r") for l in open(path, encoding="utf-8")]
    lines = [(i + 1, l) for i, l in enumerate(lines) if not l.startswith("#")]
    out, errors = [], []
    i = 0
    while i < len(lines):
        no, header = lines[i]
        number = leading_number(header)
        if number is None or (len(header) > 4 and header[4] != ":"):
            errors.append(f"{path}:{no}: header expected, found {header!r}")
            i += 1
            continue
        picture = header[5:] if len(header) > 4 else None
        if i + 1 >= len(lines):
            errors.append(f"{path}:{no}: header {number} without its text line")
            break
        tno, text = lines[i + 1]
        out.append((no, number, picture, text, tno))
        i += 2
    return out, errors


def layout(path, picture_dir):
    found, errors = entries(path)
    numbers = [n for _, n, _, _, _ in found]
    for (no, n, picture, text, tno), prev in zip(found, [None] + numbers):
        if prev is not None and n <= prev:
            errors.append(f"{path}:{no}: {n} does not rise after {prev}")
        if leading_number(text) is not None:
            kind = "ends the entry" if leading_number(text) % 5 == 0 else "is read as a header"
            errors.append(f"{path}:{tno}: text line starts with a number ({kind}): {text!r}")
        if n % 5 != 0 and n - n % 5 not in numbers:
            errors.append(f"{path}:{no}: {n} outside a group (no {n - n % 5})")
        if picture is not None:
            if not picture or picture != picture.strip():
                errors.append(f"{path}:{no}: picture name {picture!r}")
            elif picture_dir and not (pathlib.Path(picture_dir) / f"{picture.lower()}.plt").exists():
                errors.append(f"{path}:{no}: picture {picture.lower()}.plt missing")
    for n in numbers:
        if n % 5 == 0:
            missing = [m for m in range(n + 1, n + 5) if m not in numbers]
            if missing:
                errors.append(f"{path}: group {n} lacks {missing}")
    return errors


def constants(root):
    """Named integer constants of the code: NAME = 1234."""
    values = {}
    for d in CODE_DIRS:
        for f in (pathlib.Path(root) / d).rglob("*"):
            if f.suffix in (".h", ".cpp"):
                for m in re.finditer(r"\b(k[A-Z]\w*|[A-Z][A-Za-z0-9_]*Help\w*)\s*=\s*(\d+)\s*[;,}]",
                                     f.read_text(encoding="utf-8", errors="replace")):
                    values[m.group(1)] = int(m.group(2))
    return values


def passed_numbers(root):
    names = constants(root)
    used = {}
    pattern = re.compile(r"\b(" + "|".join(CALLS) + r")\s*\(\s*([A-Za-z_]\w*|\d+)\s*[,)]")
    for d in CODE_DIRS:
        for f in (pathlib.Path(root) / d).rglob("*"):
            if f.suffix not in (".h", ".cpp"):
                continue
            text = f.read_text(encoding="utf-8", errors="replace")
            for m in pattern.finditer(text):
                arg = m.group(2)
                value = int(arg) if arg.isdigit() else names.get(arg)
                if value:  # 0 means the current number; other names are run-time values
                    line = text.count("\n", 0, m.start()) + 1
                    used.setdefault(value, f"{f.relative_to(root)}:{line}")
    return used


def coverage(root, common, program, drop):
    have = {}
    for path in (common, program):
        found, errors = entries(path)
        if errors:
            return errors
        have[path] = {n for _, n, _, _, _ in found} - {drop}
    errors = []
    used = passed_numbers(root)
    for n, where in sorted(used.items()):
        path = common if n < 4000 else program
        if n not in have[path]:
            errors.append(f"{where}: help number {n} has no entry in {path}")
    print(f"{len(used)} help numbers passed by the code, all with entries" if not errors else "")
    return errors


def main(argv):
    if len(argv) >= 2 and argv[0] == "layout":
        errors = layout(argv[1], argv[2] if len(argv) > 2 else None)
    elif len(argv) >= 4 and argv[0] == "coverage":
        drop = int(argv[5]) if len(argv) == 6 and argv[4] == "--drop" else None
        errors = coverage(argv[1], argv[2], argv[3], drop)
    else:
        print(__doc__)
        return 2
    for e in errors:
        print(e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
