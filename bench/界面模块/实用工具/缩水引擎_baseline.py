#!/usr/bin/env python3
"""Plain-Python baseline of 缩水引擎_bench.cpp: all 100000 five-star numbers,
five conditions (sum 15-30, span 4-8, 2 or 3 big digits, dan group 0123 hit
once or twice counting repeats, shape AABCD or ABCDE), at most one failure."""

import itertools
import re
import time

SUMS = set(range(15, 31))
SPANS = {4, 5, 6, 7, 8}
DAN = {0, 1, 2, 3}


def shape_label(seq):
    counts = sorted((seq.count(d) for d in set(seq)), reverse=True)
    return "".join(chr(ord("A") + i) * c for i, c in enumerate(counts))


PREDICATES = [
    lambda s: sum(s) in SUMS,
    lambda s: max(s) - min(s) in SPANS,
    lambda s: sum(1 for d in s if d >= 5) in (2, 3),
    lambda s: sum(1 for d in s if d in DAN) in (1, 2),
    lambda s: shape_label(s) in ("AABCD", "ABCDE"),
]


def shrink():
    kept = []
    for seq in itertools.product(range(10), repeat=5):
        failures = sum(0 if p(seq) else 1 for p in PREDICATES)
        if 0 <= failures <= 1:
            kept.append("".join(map(str, seq)))
    return kept


def big_base_text(count):
    """The 大底 text of BM_大底解析去重: count numbers, the second half repeating the first."""
    half = ["%05d" % ((i * 7919) % 100000) for i in range(count // 2)]
    return "\n".join(half + half) + "\n"


def parse_big_base(text, length=5):
    """Runs of digits cut into length-digit combos, first occurrence kept."""
    seen = {}
    for run in re.findall(r"[0-9]+", text):
        for at in range(0, len(run) - length + 1, length):
            seen.setdefault(run[at:at + length], None)
    return list(seen)


if __name__ == "__main__":
    for count in (1000, 10000, 30000):
        text = big_base_text(count)
        best = None
        for _ in range(5):
            start = time.perf_counter()
            combos = parse_big_base(text)
            elapsed = time.perf_counter() - start
            best = elapsed if best is None else min(best, elapsed)
        print(f"big base parse, {count} numbers: kept {len(combos)}, best of 5 {best * 1000:.2f} ms")
    best = None
    for _ in range(3):
        start = time.perf_counter()
        kept = shrink()
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    print(f"five-star shrinkage, five conditions: kept {len(kept)}, best of 3 {best * 1000:.1f} ms")
