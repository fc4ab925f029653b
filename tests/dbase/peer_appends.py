#!/usr/bin/python3
"""Several programs append to one table at once under the append lock; afterwards every
record is there exactly once and intact, the header count equals the records present, the
file ends with one end mark, and python3-dbfread reads the same.
Usage: peer_appends.py <peer tool> <work dir> [processes] [records each]"""
import os
import subprocess
import sys

import dbfread

tool, work = sys.argv[1], sys.argv[2]
procs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
each = int(sys.argv[4]) if len(sys.argv) > 4 else 5000
os.makedirs(work, exist_ok=True)
path = os.path.join(work, "appends.dbf")
if os.path.exists(path):
    os.remove(path)
subprocess.run([tool, "create", path], check=True)
running = [subprocess.Popen([tool, "append", path, "p%d" % p, str(each)]) for p in range(procs)]
codes = [p.wait() for p in running]

passed, failed = 0, 0


def check(cond, what):
    global passed, failed
    if cond:
        passed += 1
    else:
        failed += 1
        print("FAIL:", what)


check(codes == [0] * procs, "every writer succeeded: %r" % codes)
b = open(path, "rb").read()
count = int.from_bytes(b[4:8], "little")
hl = int.from_bytes(b[8:10], "little")
rl = int.from_bytes(b[10:12], "little")
total = procs * each
check(count == total, "header count %d" % count)
check(len(b) == hl + total * rl + 1 and b[-1] == 0x1A, "one end mark after the last record")
seen = {}
for r in dbfread.DBF(path):
    seen[r["TAG"]] = seen.get(r["TAG"], 0) + 1
    tag, nr = r["TAG"].rsplit("-", 1)
    if int(nr) != r["NR"]:
        check(False, "torn record %r" % r)
check(len(seen) == total and all(v == 1 for v in seen.values()),
      "every record exactly once (%d distinct)" % len(seen))
check(b.count(b"\x1a") == 1, "no stray end mark")
print("%d passed, %d failed" % (passed, failed))
sys.exit(1 if failed else 0)
