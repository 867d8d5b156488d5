#!/usr/bin/env python3
"""Baseline of 脚本包摘要_bench.cpp: the package digest over the same 40
files of 256 KiB, names sorted by their UTF-8 bytes, each framed by its
4-byte name length and 8-byte content length after the domain prefix.
Prints the median CPU milliseconds (process time, as the benchmark's CPU
column) and the start of the digest, which the benchmark shows as its label."""

import hashlib
import statistics
import time

PREFIX = b"VQSCRIPT-CONTENT-V1\n"


def package_files():
    files = []
    for i in range(40):
        content = bytes(((b * 31 + i) & 0x7F) for b in range(256 * 1024))
        files.append((f"lib/模块{i:02d}.py".encode("utf-8"), content))
    return files


def digest(files):
    h = hashlib.sha256(PREFIX)
    for name, content in sorted(files):
        h.update(len(name).to_bytes(4, "big"))
        h.update(name)
        h.update(len(content).to_bytes(8, "big"))
        h.update(content)
    return h.hexdigest()


if __name__ == "__main__":
    files = package_files()
    times = []
    for _ in range(30):
        start = time.process_time()
        value = digest(files)
        times.append((time.process_time() - start) * 1000)
    print(f"脚本包摘要十兆: {statistics.median(times):.2f} ms  {value[:16]}")
