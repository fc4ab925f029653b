"""Starts without a window, as a batch user runs them: they never wait and leave nothing
behind but their output.

- An unusable temporary directory in the configuration and $TMPDIR naming no directory:
  the batch report says so on standard error, does not wait for another one (standard
  input is closed, the run has a time limit), keeps its scratch files in a private
  directory elsewhere, writes the report and exits 0.
- Neither the usage text nor a batch run, successful or not, writes the recent-files file
  or anything else.

Each case runs without a display and with one.

usage: batch_start_check.py VYR1 MAKE_CONFIG PROJECT"""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from batch_support import Checks, environments, run  # noqa: E402

checks = Checks()
check = checks.check


def main(vyr1, make_config, project):
    vyr1 = os.path.abspath(vyr1)
    name = os.path.basename(project)
    base = os.path.splitext(name)[0]
    for label, env in environments():
        with tempfile.TemporaryDirectory() as work:
            shutil.copy(project, os.path.join(work, name))
            missing_temp = os.path.join(work, "kein-verzeichnis") + "/"
            r = run([make_config, work, missing_temp], work, env)
            check(r.returncode == 0, f"{label}: configuration not written: {r.stderr!r}")

            env = dict(env, TMPDIR=os.path.join(work, "auch-keins"))
            r = run([vyr1, name, "/I"], work, env, timeout=60)
            err = r.stderr.decode("utf-8", "replace")
            check(r.returncode == 0, f"{label}: /I exit {r.returncode}: {err!r}")
            check(os.path.isfile(os.path.join(work, base + ".txt")),
                  f"{label}: report not written")
            check("ungültiges Verzeichnis für temporäre Files konfiguriert" in err,
                  f"{label}: unusable temporary directory not reported: {err!r}")

            r = run([vyr1, "fehlt.vyr", "/I"], work, env, timeout=60)
            check(r.returncode == 1, f"{label}: missing project exit {r.returncode}")
            r = run([vyr1, "/?"], work, env, timeout=60)
            check(r.returncode == 0, f"{label}: /? exit {r.returncode}")

            left = sorted(os.listdir(work))
            check(left == sorted([name, "vyr1.cfg", base + ".txt"]),
                  f"{label}: files after the batch runs: {left}")

    return checks.finish()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
