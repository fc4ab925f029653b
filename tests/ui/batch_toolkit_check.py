#!/usr/bin/python3
"""Batch runs never load the window toolkit: "vyr1 FILE /I" and "vyr1 FILE /CAD1:5" write
their output with no Qt library ever mapped, as the dynamic loader reports the libraries it
loads (LD_DEBUG=libs). A window start, left running until the loader reports the toolkit,
shows that the report would name it.

usage: batch_toolkit_check.py VYR1 PROJECT"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from batch_support import Checks, environments, run  # noqa: E402

checks = Checks()
check = checks.check


def traced(env, log_dir):
    return dict(env, LD_DEBUG="libs", LD_DEBUG_OUTPUT=os.path.join(log_dir, "ld"))


def toolkit_loaded(log_dir):
    """The Qt libraries the loader reported in any process of the run."""
    found = set()
    for path in glob.glob(os.path.join(log_dir, "ld.*")):
        found.update(re.findall(r"libQt6\w*\.so", open(path, "rb").read().decode("utf-8", "replace")))
    return found


def main(vyr1, project):
    vyr1 = os.path.abspath(vyr1)
    name = os.path.basename(project)
    base = os.path.splitext(name)[0]
    for label, env in environments():
        for switch, output in (("/I", base + ".txt"), ("/CAD1:5", base + ".dxf")):
            with tempfile.TemporaryDirectory() as work, tempfile.TemporaryDirectory() as logs:
                shutil.copy(project, os.path.join(work, name))
                r = run([vyr1, name, switch], work, traced(env, logs))
                check(r.returncode == 0, f"{label}: {switch} exit {r.returncode}: {r.stderr!r}")
                check(os.path.isfile(os.path.join(work, output)),
                      f"{label}: {switch}: {output} not written")
                check(glob.glob(os.path.join(logs, "ld.*")), f"{label}: {switch}: no loader log")
                qt = toolkit_loaded(logs)
                check(not qt, f"{label}: {switch} loaded {sorted(qt)}")

    # The window start waits for the login; it is ended once the toolkit is reported.
    _, env = environments()[1]
    with tempfile.TemporaryDirectory() as work, tempfile.TemporaryDirectory() as logs:
        p = subprocess.Popen([vyr1, "DEMO"], cwd=work, env=traced(env, logs),
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
        try:
            for _ in range(1200):
                if "libQt6Widgets.so" in toolkit_loaded(logs) or p.poll() is not None:
                    break
                time.sleep(0.1)
            check("libQt6Widgets.so" in toolkit_loaded(logs),
                  "window start: the loader log names no toolkit library")
        finally:
            p.kill()
            p.wait()

    return checks.finish()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
