#!/usr/bin/env python3
"""Check of the help-picture list source (UTF-8, '#' lines are comments).

help_picture_list_check.py LIST_SOURCE PICTURE_DIR [--drop NAME] [--add NAME]

Every line is "name","info"; the name is lower case, 1 to 8 characters without blanks and
PICTURE_DIR/<name>.plt exists; the info has at most 50 characters and fits code page 437;
no name is listed twice; at most 130 lines. Every picture of PICTURE_DIR with a lower-case
name is listed (the browser looks pictures up in lower case, so pictures with capitals are
drawn by their exact name elsewhere and cannot be browsed).
--drop NAME / --add NAME check as if that line were missing / there (to show that the
check notices).
"""
import pathlib
import re
import sys

MAX_LINES = 130
MAX_NAME = 8
MAX_INFO = 50


def check(source, picture_dir, drop, add):
    errors = []
    listed = []
    lines = [(i + 1, l.rstrip("\n").rstrip("\r"))
             for i, l in enumerate(open(source, encoding="utf-8"))]
    lines = [(no, l) for no, l in lines if not l.startswith("#")]
    if add:
        lines.append((0, f'"{add}","added by --add"'))
    for no, line in lines:
        m = re.fullmatch(r'"([^"]*)","([^"]*)"', line)
        if not m:
            errors.append(f"{source}:{no}: not \"name\",\"info\": {line!r}")
            continue
        name, info = m.groups()
        if name == drop:
            continue
        if not (1 <= len(name) <= MAX_NAME) or name != name.lower() or " " in name:
            errors.append(f"{source}:{no}: name {name!r} is not 1..{MAX_NAME} lower-case characters")
        elif not (pathlib.Path(picture_dir) / f"{name}.plt").is_file():
            errors.append(f"{source}:{no}: picture {name}.plt missing in {picture_dir}")
        if name in listed:
            errors.append(f"{source}:{no}: {name} listed twice")
        listed.append(name)
        if len(info) > MAX_INFO:
            errors.append(f"{source}:{no}: info longer than {MAX_INFO} characters")
        try:
            info.encode("cp437")
        except UnicodeEncodeError:
            errors.append(f"{source}:{no}: info does not fit code page 437")
    if len(listed) > MAX_LINES:
        errors.append(f"{source}: {len(listed)} pictures, the browser lists {MAX_LINES}")
    for picture in sorted(pathlib.Path(picture_dir).glob("*.plt")):
        if picture.stem == picture.stem.lower() and picture.stem not in listed:
            errors.append(f"{source}: shipped picture {picture.name} is not listed")
    if not errors:
        print(f"{len(listed)} pictures listed, all present")
    return errors


def main(argv):
    args = list(argv)
    opts = {}
    for flag in ("--drop", "--add"):
        if flag in args:
            i = args.index(flag)
            opts[flag] = args[i + 1]
            del args[i:i + 2]
    if len(args) != 2:
        print(__doc__)
        return 2
    errors = check(args[0], args[1], opts.get("--drop"), opts.get("--add"))
    for e in errors:
        print(e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
