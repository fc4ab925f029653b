#!/usr/bin/python3
"""An independent peer on a semaphore file, through fcntl.lockf at literal offsets.
  peer_semaphore.py hold <file> <start> <length> <seconds>: locks the range, prints
      "held", keeps it for the given time, prints "releasing" and releases it
  peer_semaphore.py probe <file> <start> <length>: prints "busy" when another program
      holds a lock on the range, else "free"
"""
import fcntl
import os
import sys
import time

mode, path, start, length = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
fd = os.open(path, os.O_RDWR)
if mode == "hold":
    fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB, length, start, 0)
    print("held", flush=True)
    time.sleep(float(sys.argv[5]))
    print("releasing", flush=True)  # before: whoever gets the range after has the line
    fcntl.lockf(fd, fcntl.LOCK_UN, length, start, 0)
else:
    try:
        fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB, length, start, 0)
        fcntl.lockf(fd, fcntl.LOCK_UN, length, start, 0)
        print("free")
    except OSError:
        print("busy")
os.close(fd)
