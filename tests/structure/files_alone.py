#!/usr/bin/env python3
"""Each test file compiles on its own, not only inside the unit it is built in.

The suite compiles its test files a few at a time as one unit, where a file that misses an
include still builds on what the files before it included. This check takes every unit of
the build's compile_commands.json, and compiles each file the unit holds alone, with the
unit's own flags, syntax only.

Usage: files_alone.py BUILD_DIR [JOBS]
"""
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

UNIT_INCLUDE = re.compile(r'^#include "([^"]+)"', re.M)


def alone_commands(entry):
    """(file, argv) for each file the unity unit of entry holds."""
    with open(entry['file'], encoding='utf-8') as f:
        members = UNIT_INCLUDE.findall(f.read())
    words = entry['arguments'] if 'arguments' in entry else shlex.split(entry['command'])
    flags, skip = [], False
    for w in words[1:]:
        if skip:
            skip = False
        elif w in ('-o', '-MF', '-MT', '-MQ'):
            skip = True
        elif w in ('-c', '-MD', '-MMD') or w == entry['file'] or w.startswith('-fsanitize'):
            continue
        else:
            flags.append(w)
    return [(m, [words[0], *flags, '-fsyntax-only', m]) for m in members]


def main(argv):
    build = argv[1]
    jobs = int(argv[2]) if len(argv) > 2 else os.cpu_count() or 1
    with open(os.path.join(build, 'compile_commands.json'), encoding='utf-8') as f:
        entries = json.load(f)
    work = [c for e in entries if '/Unity/unity_' in e['file'] for c in alone_commands(e)]
    if not work:
        print('files_alone: the build compiles no unit (unity builds off): nothing to check')
        return 0

    def run(item):
        name, argv = item
        r = subprocess.run(argv, cwd=build, capture_output=True, text=True)
        return name, r.returncode, r.stderr

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for name, code, err in pool.map(run, work):
            if code != 0:
                failed += 1
                print(f'{name} does not compile on its own:\n{err}')
    print(f'files_alone: {len(work)} test file(s), {failed} that compile only inside their unit')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
