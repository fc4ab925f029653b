"""Starts without a window, as a batch user runs them: they never wait and leave nothing
behind but their output.

- An unusable temporary directory in the configuration: the batch report says so on
  standard error and does not wait for another one (standard input is closed, the run has
  a time limit); its exit status tells whether the report was written.
- Neither the usage text nor a batch run, successful or not, writes the recent-files file.

Each case runs without a display and with one.

usage: batch_start_check.py VYR1 MAKE_CONFIG PROJECT"""
import os
import shutil
import subprocess
import sys
import tempfile

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def environments():
    bare = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "QT_QPA_PLATFORM",
                                                              "WAYLAND_DISPLAY")}
    with_display = dict(bare, QT_QPA_PLATFORM="offscreen", DISPLAY=":99")
    return [("no display", bare), ("display", with_display)]


def run(args, cwd, env):
    return subprocess.run(args, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=60)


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

            r = run([vyr1, name, "/I"], work, env)
            err = r.stderr.decode("utf-8", "replace")
            report = os.path.join(work, base + ".txt")
            check(r.returncode in (0, 1), f"{label}: /I exit {r.returncode}: {err!r}")
            check((r.returncode == 0) == os.path.isfile(report),
                  f"{label}: exit {r.returncode} but report written: {os.path.isfile(report)}")
            check("ungültiges Verzeichnis für temporäre Files konfiguriert" in err,
                  f"{label}: unusable temporary directory not reported: {err!r}")
            outputs = [base + ".txt"] if os.path.isfile(report) else []

            r = run([vyr1, "fehlt.vyr", "/I"], work, env)
            check(r.returncode == 1, f"{label}: missing project exit {r.returncode}")
            r = run([vyr1, "/?"], work, env)
            check(r.returncode == 0, f"{label}: /? exit {r.returncode}")

            left = sorted(os.listdir(work))
            check(left == sorted([name, "vyr1.cfg"] + outputs),
                  f"{label}: files after the batch runs: {left}")

    for f in failures:
        print("FAIL:", f)
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
