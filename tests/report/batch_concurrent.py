"""Batch reports started at the same time in one directory keep to their own projects:
8 runs of 4 projects at once, 25 rounds. Every run exits 0, every report equals the one its
project gets when run alone (but for the date and time of its headers), and after each round the directory
holds nothing but the projects, their reports and a symbolic link planted under the name of
a scratch file, which still names its file, unchanged.

usage: batch_concurrent.py VYR1 PROJECT..."""
import os
import re
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from batch_support import Checks, environments, run, start  # noqa: E402

ROUNDS = 25
RUNS_PER_PROJECT = 2

checks = Checks()
check = checks.check


def body(path):
    """The report without the date and time of its headers (an hour below ten has one digit)."""
    with open(path, "rb") as f:
        return re.sub(rb"\t\d\d\.\d\d\.\d{4}\t\d{1,2}:\d\d", b"\tDATUM", f.read())


def main(vyr1, *projects):
    vyr1 = os.path.abspath(vyr1)
    _, env = environments()[0]
    with tempfile.TemporaryDirectory() as outside, tempfile.TemporaryDirectory() as work:
        names = []
        for p in projects:
            names.append(os.path.basename(p))
            shutil.copy(p, work)
        reports = [os.path.splitext(n)[0] + ".txt" for n in names]

        # Each project's report when it runs alone.
        expected = {}
        for n, rep in zip(names, reports):
            r = run([vyr1, n, "/I"], work, env)
            check(r.returncode == 0, f"{n} alone: exit {r.returncode}: {r.stderr!r}")
            if r.returncode == 0:
                expected[rep] = body(os.path.join(work, rep))
        check(len(set(expected.values())) == len(projects), "the projects' reports are not distinct")

        victim = os.path.join(outside, "fremd.txt")
        with open(victim, "wb") as f:
            f.write(b"nicht anfassen\n")
        left = sorted(os.listdir(work))
        check(left == sorted(names + reports), f"files after the runs alone: {left}")
        link = os.path.join(work, "$$$1.txt")
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(victim, link)
        allowed = sorted(names + reports + ["$$$1.txt"])

        for round_no in range(ROUNDS):
            running = [(n, rep, start([vyr1, n, "/I"], work, env))
                       for _ in range(RUNS_PER_PROJECT) for n, rep in zip(names, reports)]
            for n, rep, proc in running:
                _, err = proc.communicate(timeout=120)
                check(proc.returncode == 0, f"round {round_no}: {n} exit {proc.returncode}: {err!r}")
            for rep in reports:
                got = body(os.path.join(work, rep))
                check(got == expected.get(rep), f"round {round_no}: {rep} holds another report")
            left = sorted(os.listdir(work))
            check(left == allowed, f"round {round_no}: files after the runs: {left}")
            if checks.failures:
                break

        check(os.path.islink(link) and os.readlink(link) == victim, "planted link changed")
        with open(victim, "rb") as f:
            check(f.read() == b"nicht anfassen\n", "file behind the planted link changed")

    return checks.finish()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
