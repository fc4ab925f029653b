"""Counts the checks of a peer script and ends the script with their tally."""
import sys

_passed = 0
_failures = []


def check(cond, what):
    global _passed
    if cond:
        _passed += 1
    else:
        _failures.append(what)
        print("FAIL:", what)


def finish():
    print("%d checks passed, %d failed" % (_passed, len(_failures)))
    sys.exit(1 if _failures else 0)
