#!/usr/bin/env python3
"""The suite changes nothing outside the directories it makes: the modes (sticky bit
included) of /tmp and of the temporary directory the tests run under are recorded before
the first test and compared after the last.

Usage: tmp_mode_check.py record|compare FILE
"""
import os
import stat
import sys
import tempfile


def modes():
    dirs = sorted({'/tmp', tempfile.gettempdir()})
    return {d: stat.S_IMODE(os.stat(d).st_mode) for d in dirs if os.path.isdir(d)}


def main(argv):
    if len(argv) != 2 or argv[0] not in ('record', 'compare'):
        sys.exit(__doc__)
    action, path = argv
    now = modes()
    if action == 'record':
        with open(path, 'w', encoding='utf-8') as f:
            for d, m in now.items():
                f.write(f'{m:o} {d}\n')
        return 0
    changed = 0
    with open(path, encoding='utf-8') as f:
        for line in f:
            mode, d = line.rstrip('\n').split(' ', 1)
            if d in now and now[d] != int(mode, 8):
                print(f'{d}: mode {mode} before the suite, {now[d]:o} after it')
                changed += 1
    return 1 if changed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
