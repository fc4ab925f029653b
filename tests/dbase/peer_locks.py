#!/usr/bin/python3
"""Pins the lock offsets against an independent peer: fcntl.lockf on the literal byte
ranges of a table with header length 290 and record length 50, in both directions.
Usage: peer_locks.py <peer tool> <work dir>"""
import fcntl
import os
import subprocess
import sys

tool, work = sys.argv[1], sys.argv[2]
os.makedirs(work, exist_ok=True)
path = os.path.join(work, "locks.dbf")

# Eight C fields (7 of 6 bytes, one of 7): record length 1 + 49 = 50; one spare byte
# after the terminator makes the header 290 bytes long.
header = bytearray(290)
header[0] = 0x03
header[4:8] = (3).to_bytes(4, "little")
header[8:10] = (290).to_bytes(2, "little")
header[10:12] = (50).to_bytes(2, "little")
for i in range(8):
    d = 32 + 32 * i
    header[d:d + 2] = b"F%d" % i
    header[d + 11] = ord("C")
    header[d + 16] = 7 if i == 7 else 6
header[288] = 0x0D
with open(path, "wb") as f:
    f.write(bytes(header) + b" " * 150 + b"\x1a")

BASE = 0x40000000
passed, failed = 0, 0


def check(cond, what):
    global passed, failed
    if cond:
        passed += 1
    else:
        failed += 1
        print("FAIL:", what)


def peer_free(start, length=1):
    """True when the peer could lock [start, start+length) itself."""
    fd = os.open(path, os.O_RDWR)
    try:
        fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB, length, start, 0)
        fcntl.lockf(fd, fcntl.LOCK_UN, length, start, 0)
        return True
    except OSError:
        return False
    finally:
        os.close(fd)


def engine_holds(op, *args):
    p = subprocess.Popen([tool, "lockhold", path, op, *map(str, args)],
                         stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    line = p.stdout.readline().decode().strip()
    return p, line


def release(p):
    p.stdin.close()
    p.wait()


def engine_try(op, *args):
    return subprocess.run([tool, "locktry", path, op, *map(str, args)], check=True,
                          capture_output=True).stdout.decode().strip()


# The engine holds, the peer probes literal offsets.
p, r = engine_holds("rlock", 1)
check(r == "ok", "engine locks record 1")
check(not peer_free(BASE + 290), "first byte of record 1")
check(not peer_free(BASE + 339), "last byte of record 1")
check(peer_free(BASE + 340), "byte after record 1")
check(peer_free(BASE), "database byte free under a record lock")
release(p)

p, r = engine_holds("alock")
check(r == "ok", "engine append lock")
check(peer_free(BASE), "database byte does not conflict with the append lock")
check(not peer_free(BASE + 1), "append lock at 0x40000001")
check(peer_free(BASE + 2), "append lock is one byte")
release(p)

p, r = engine_holds("flock")
check(not peer_free(BASE + 1) and not peer_free(0x7FFFFFFF) and peer_free(BASE),
      "file lock covers 0x40000001..0x7FFFFFFF")
release(p)

p, r = engine_holds("db")
check(not peer_free(BASE) and peer_free(BASE + 1), "database byte")
release(p)

# The peer holds literal ranges, the engine tries.
fd = os.open(path, os.O_RDWR)
fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB, 1, BASE + 339, 0)
check(engine_try("rlock", 1) == "busy", "peer on last byte of record 1 blocks it")
check(engine_try("rlock", 2) == "ok", "record 2 stays free")
fcntl.lockf(fd, fcntl.LOCK_UN, 1, BASE + 339, 0)
fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB, 1, BASE, 0)
check(engine_try("alock") == "ok", "database byte does not block the append lock")
check(engine_try("db") == "busy", "database byte blocks the database lock")
fcntl.lockf(fd, fcntl.LOCK_UN, 1, BASE, 0)
fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB, 1, BASE + 1, 0)
check(engine_try("alock") == "busy", "0x40000001 blocks the append lock")
check(engine_try("flock") == "busy", "0x40000001 blocks the file lock")
check(engine_try("rlock", 1) == "ok", "0x40000001 does not block a record")
os.close(fd)

print("%d passed, %d failed" % (passed, failed))
sys.exit(1 if failed else 0)
