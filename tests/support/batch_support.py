"""What the checks of the built program's batch starts share: the environments they run
in (without a display and with one), a start that never waits for input, and the list of
failures with the closing line CTest reads."""
import os
import select
import subprocess
import time


class Checks:
    def __init__(self):
        self.failures = []

    def check(self, condition, message):
        """Notes a failure; the condition, so that a check can guard what depends on it."""
        if not condition:
            self.failures.append(message)
        return condition

    def finish(self):
        """Prints the failures and the closing line; the exit status."""
        for f in self.failures:
            print("FAIL:", f)
        print(f"{0 if self.failures else 1} passed, {1 if self.failures else 0} failed")
        return 1 if self.failures else 0


def environments():
    bare = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "QT_QPA_PLATFORM",
                                                              "WAYLAND_DISPLAY")}
    with_display = dict(bare, QT_QPA_PLATFORM="offscreen", DISPLAY=":99")
    return [("no display", bare), ("display", with_display)]


def run(args, cwd, env, timeout=120):
    """Runs args with standard input closed, so a question would end the run, not hang it."""
    return subprocess.run(args, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=timeout)


def start(args, cwd, env):
    """The same, started and left running (for runs at the same time)."""
    return subprocess.Popen(args, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def usage(vyr1, cwd, env, label):
    """Runs "vyr1 /?": the usage text on standard output, and (with a display) the start
    screen that shows it too and waits for its OK, which is not pressed here: the run is
    ended once the text is out, or after 60 seconds. (stdout text, exit status or None when
    it waited)."""
    if label == "no display":
        r = run([vyr1, "/?"], cwd, env, timeout=60)
        return r.stdout.decode("latin-1"), r.returncode
    p = start([vyr1, "/?"], cwd, env)
    out = b""
    try:
        end = time.monotonic() + 60
        while b"/? : help" not in out and time.monotonic() < end:
            ready, _, _ = select.select([p.stdout], [], [], 1)
            if ready:
                chunk = os.read(p.stdout.fileno(), 4096)
                if not chunk:
                    break
                out += chunk
        time.sleep(1)  # the window opens and waits
        code = p.poll()
    finally:
        if p.poll() is None:
            p.kill()
        p.wait()
        p.stdout.close()
        p.stderr.close()
    return out.decode("latin-1"), code
