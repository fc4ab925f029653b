"""fuzz/run_fuzz.sh fails a run that leaves a file behind: in its temporary directory, in
its working directory or in /tmp under its process number; a clean run passes, also while
other programs' directories come and go in /tmp.

The script runs stand-in targets (shell scripts) that do one of these things and end.

usage: run_fuzz_check.py RUN_FUZZ_SH"""
import os
import stat
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import Checks  # noqa: E402

checks = Checks()
check = checks.check

# What each stand-in does before it ends (a moment after its start, as a target's files come:
# the run looks for files newer than its start); $STRAYS notes what it made outside the work
# directory, for the clean-up.
TARGETS = {
    "clean": 'echo x > "$TMPDIR/input" && rm "$TMPDIR/input"',
    "scratch": 'echo x > "$TMPDIR/input"',
    "working_directory": "echo x > picture.plt",
    "tmp": 'echo "/tmp/rfcstray_$$" >> "$STRAYS" && echo x > "/tmp/rfcstray_$$"',
}


def run_fuzz(script, work, target, env):
    return subprocess.run(["bash", script, "/nonexistent", work, "1", target,
                           os.path.join(work, "seeds.txt")],
                          env=env, capture_output=True, text=True, timeout=60)


def main(script):
    with tempfile.TemporaryDirectory() as work:
        os.makedirs(os.path.join(work, "build", "fuzz"))
        with open(os.path.join(work, "seeds.txt"), "w") as f:
            f.write("a\nb\n")
        for name, body in TARGETS.items():
            path = os.path.join(work, "build", "fuzz", name)
            with open(path, "w") as f:
                f.write("#!/bin/sh\nsleep 0.05\n" + body + "\n")
            os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
        strays = os.path.join(work, "strays")
        env = dict(os.environ, STRAYS=strays)
        try:
            for name, passes in (("clean", True), ("scratch", False),
                                 ("working_directory", False), ("tmp", False)):
                r = run_fuzz(script, work, name, env)
                check((r.returncode == 0) == passes,
                      f"{name}: exit {r.returncode}: {r.stderr!r}")
                if not passes:
                    check(f"run_fuzz.sh: {name} left files behind:" in r.stderr,
                          f"{name}: not said: {r.stderr!r}")
            check(os.path.join(work, "out-working_directory", "picture.plt") in
                  run_fuzz(script, work, "working_directory", env).stderr,
                  "the file left in the working directory is not named")
            # Directories of other programs appear and vanish in /tmp while the run looks
            # for its own strays there: none of them is its business, and none fails it.
            churn = subprocess.Popen(
                ["bash", "-c", 'd=$(mktemp -d /tmp/rfcchurn-XXXXXX); echo "$d" >> "$STRAYS"; '
                 'trap "rm -rf $d*" EXIT; while :; do for i in $(seq 40); do mkdir "$d-$i"; '
                 'done; rmdir "$d"-*; done'], env=env, stderr=subprocess.DEVNULL)
            try:
                for i in range(120):
                    r = run_fuzz(script, work, "clean", env)
                    if not check(r.returncode == 0,
                                 f"clean run {i} beside /tmp's changes: exit {r.returncode}: "
                                 f"{r.stderr!r}"):
                        break
            finally:
                churn.terminate()
                churn.wait()
        finally:
            if os.path.exists(strays):
                for line in open(strays).read().split():
                    subprocess.run(["rm", "-rf", line] + [line + "-" + str(i) for i in range(1, 41)])
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
