"""Starts without a window, as a batch user runs them: they never wait and leave nothing
behind but their output.

- An unusable temporary directory in the configuration and $TMPDIR naming no directory:
  the batch report names it on standard error, does not wait for another one (standard
  input is closed, the run has a time limit), keeps its scratch files in a private
  directory elsewhere, writes the report and exits 0.
- Neither the usage text nor a batch run, successful or not, writes the recent-files file
  or anything else.
- A FIFO as the configuration and /dev/zero as the recent-files file are skipped with a
  message; the report is written all the same.
- Private directories that killed runs left in $TMPDIR are removed by the next batch
  report, wherever the run was killed (an older run's lock file unlocked, right after
  making the directory, during its clean-up with the scratch files half gone); one whose
  lock is held stays.

Each case runs without a display and with one.

usage: batch_start_check.py VYR1 MAKE_CONFIG PROJECT"""
import fcntl
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from batch_support import Checks, environments, run, usage  # noqa: E402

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
            check(f'ungültiges Verzeichnis für temporäre Files konfiguriert: "{missing_temp}"' in err,
                  f"{label}: unusable temporary directory not named: {err!r}")

            r = run([vyr1, "fehlt.vyr", "/I"], work, env, timeout=60)
            check(r.returncode == 1, f"{label}: missing project exit {r.returncode}")
            # Where no configuration asks about its directories first.
            with tempfile.TemporaryDirectory() as plain:
                out, code = usage(vyr1, plain, env, label)
                check(code == (0 if label == "no display" else None),
                      f"{label}: /? exit {code}")
                check("/? : help" in out, f"{label}: /? printed {out!r}")
                check(os.listdir(plain) == [], f"{label}: /? left {os.listdir(plain)}")

            left = sorted(os.listdir(work))
            check(left == sorted([name, "vyr1.cfg", base + ".txt"]),
                  f"{label}: files after the batch runs: {left}")

    start_files_that_are_not_files(vyr1, project)
    killed_runs_are_cleaned_up(vyr1, make_config, project)
    return checks.finish()


def start_files_that_are_not_files(vyr1, project):
    name = os.path.basename(project)
    base = os.path.splitext(name)[0]
    with tempfile.TemporaryDirectory() as work:
        shutil.copy(project, os.path.join(work, name))
        os.mkfifo(os.path.join(work, "vyr1.cfg"))
        os.symlink("/dev/zero", os.path.join(work, "vyr1.cff"))
        r = run([vyr1, name, "/I"], work, dict(os.environ), timeout=60)
        err = r.stderr.decode("utf-8", "replace")
        check(r.returncode == 0, f"/I with a FIFO configuration: exit {r.returncode}: {err!r}")
        check(os.path.isfile(os.path.join(work, base + ".txt")),
              "/I with a FIFO configuration: report not written")
        for f in ("vyr1.cfg", "vyr1.cff"):
            check(f"{f} wird übergangen: keine gewöhnliche Datei" in err,
                  f"{f} not reported as skipped: {err!r}")


def killed_runs_are_cleaned_up(vyr1, make_config, project):
    name = os.path.basename(project)
    with tempfile.TemporaryDirectory() as work:
        shutil.copy(project, os.path.join(work, name))
        tmp = os.path.join(work, "tmp")
        os.mkdir(tmp)
        r = run([make_config, work], work, dict(os.environ))
        check(r.returncode == 0, f"configuration not written: {r.stderr!r}")
        for left in ("vyr1-k1lled", "vyr1-live00"):
            os.mkdir(os.path.join(tmp, left))
            for f in ("lock", "$$$1.txt"):
                open(os.path.join(tmp, left, f), "w").close()
        os.mkdir(os.path.join(tmp, "vyr1-m4de00"))  # killed right after making it
        os.mkdir(os.path.join(tmp, "vyr1-clean1"))  # killed in its clean-up
        open(os.path.join(tmp, "vyr1-clean1", "$$1.txt"), "w").close()
        with open(os.path.join(tmp, "vyr1-live00", "lock")) as held:
            fcntl.flock(held, fcntl.LOCK_EX | fcntl.LOCK_NB)
            r = run([vyr1, name, "/I"], work, dict(os.environ, TMPDIR=tmp), timeout=60)
        check(r.returncode == 0, f"/I after a killed run: exit {r.returncode}: {r.stderr!r}")
        check(sorted(os.listdir(tmp)) == ["vyr1-live00"],
              f"private directories after the run: {sorted(os.listdir(tmp))}")


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
