"""scripts/test hands the job count it is given (-j N, else the machine's cores) to the
configure step of the fuzz targets' build, to the main build, to the program's build whose
warnings are errors and to ctest; and the fuzz
build of a build tree runs with the jobs its cache names.

The script runs in a copy of its folder with stand-ins for cmake, ctest, nproc and the
package installer that only note their arguments.

usage: test_jobs_check.py SCRIPTS_TEST BUILD_DIR"""
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import Checks  # noqa: E402

checks = Checks()
check = checks.check

STAND_IN = """#!/bin/sh
echo "$(basename "$0") $*" >> "$CALLS"
[ "$(basename "$0")" = nproc ] && echo 7
exit 0
"""


def calls_of(script, args):
    with tempfile.TemporaryDirectory() as root:
        os.mkdir(os.path.join(root, "scripts"))
        shutil.copy(script, os.path.join(root, "scripts", "test"))
        bin_dir = os.path.join(root, "bin")
        os.mkdir(bin_dir)
        for tool in ("cmake", "ctest", "nproc"):
            path = os.path.join(bin_dir, tool)
            open(path, "w").write(STAND_IN)
            os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
        open(os.path.join(root, "scripts", "install-deps"), "w").write("exit 0\n")
        os.mkdir(os.path.join(root, "build"))
        calls = os.path.join(root, "calls")
        env = dict(os.environ, PATH=bin_dir + ":" + os.environ["PATH"], CALLS=calls,
                   VYR1_TEST_BUILD=os.path.join(root, "build"))
        r = subprocess.run(["bash", os.path.join(root, "scripts", "test")] + args, env=env,
                           capture_output=True, timeout=60)
        lines = open(calls).read().splitlines() if os.path.exists(calls) else []
        return r.returncode, lines


def script_passes_the_count(script):
    for args, jobs in (([], "7"), (["-j", "3"], "3"), (["-j2"], "2")):
        code, lines = calls_of(script, args)
        check(code == 0, f"scripts/test {args}: exit {code}")
        configure = [line for line in lines if line.startswith("cmake -S")]
        build = [line for line in lines if line.startswith("cmake --build")]
        ctest = [line for line in lines if line.startswith("ctest")]
        # The suite's build, and the program's optimised build whose warnings are errors.
        suite = [line for line in configure if "-DVYR1_WERROR=ON" not in line.split()]
        check(len(suite) == 1 and f"-DVYR1_FUZZ_JOBS={jobs}" in suite[0].split(),
              f"scripts/test {args}: configure {configure}")
        check(len(configure) == 2, f"scripts/test {args}: configure {configure}")
        check(len(build) == 2 and all(re.search(rf"-j {jobs}\b", b) for b in build),
              f"scripts/test {args}: build {build}")
        check(len(ctest) == 1 and re.search(rf"-j {jobs}\b", ctest[0]), f"scripts/test {args}: ctest {ctest}")
    code, _ = calls_of(script, ["-j", "null"])
    check(code == 2, f"scripts/test -j null: exit {code}")


def fuzz_build_uses_the_cache(build_dir):
    cache = open(os.path.join(build_dir, "CMakeCache.txt")).read()
    m = re.search(r"^VYR1_FUZZ_JOBS:STRING=(\S*)$", cache, re.M)
    if not check(m, "VYR1_FUZZ_JOBS not in the cache"):
        return
    jobs = m.group(1) or str(os.cpu_count())
    commands = []
    for dirpath, _, files in os.walk(build_dir):
        if "fuzz-work" in dirpath:
            continue
        for f in files:
            if f.endswith(".ninja"):
                text = open(os.path.join(dirpath, f), errors="replace").read()
                commands += [line for line in text.splitlines() if "--target fuzz_all" in line]
    check(commands, "no build command of the fuzz targets found")
    for c in commands:
        check(re.search(rf"--target fuzz_all -j {jobs} -- -l {jobs}\b", c), f"fuzz build: {c}")


def main(script, build_dir):
    script_passes_the_count(script)
    fuzz_build_uses_the_cache(build_dir)
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
