#!/usr/bin/env python3
"""Baseline of store_lock_bench.cpp: one uncontended take and release of a
store's lock on a lock file kept open, with the same system calls (an
exclusive byte lock taken and dropped by fcntl, the open file and its name
compared by fstat and stat). Prints CPU nanoseconds per take (process time,
as the benchmark's CPU column), the median of five rounds."""

import fcntl
import os
import statistics
import tempfile
import time

ROUNDS = 5
TAKES = 200000


def main():
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "store.json.lock")
        fd = os.open(path, os.O_RDWR | os.O_CREAT | os.O_CLOEXEC, 0o600)
        os.write(fd, b"\0")
        times = []
        for _ in range(ROUNDS):
            start = time.process_time()
            for _ in range(TAKES):
                fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
                held, named = os.fstat(fd), os.stat(path)
                if held.st_ino != named.st_ino or held.st_nlink == 0:
                    raise RuntimeError("lock file replaced")
                fcntl.lockf(fd, fcntl.LOCK_UN)
            times.append((time.process_time() - start) / TAKES * 1e9)
        os.close(fd)
    print(f"仓库锁一次: {statistics.median(times):.0f} ns")


if __name__ == "__main__":
    main()
