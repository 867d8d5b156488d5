#!/usr/bin/env python3
"""Plain-Python baseline of 缩水引擎_bench.cpp: all 100000 five-star numbers,
five conditions (sum 15-30, span 4-8, 2 or 3 big digits, dan group 0123 hit
once or twice counting repeats, shape AABCD or ABCDE), at most one failure."""

import itertools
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


if __name__ == "__main__":
    best = None
    for _ in range(3):
        start = time.perf_counter()
        kept = shrink()
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    print(f"five-star shrinkage, five conditions: kept {len(kept)}, best of 3 {best * 1000:.1f} ms")
