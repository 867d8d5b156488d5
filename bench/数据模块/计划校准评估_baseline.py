#!/usr/bin/env python3
"""Baseline of 计划校准评估_bench.cpp in plain Python: 120 validation draws
of three-star 不定位胆 with two dan digits over a 290-draw window, each a
generic selection with its walk-forward (the selection of
计划候选评分_baseline.py), then the verdict's rates. Prints CPU
milliseconds."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from 计划候选评分_baseline import CACHE, draws, select_generic, wilson  # noqa: E402


def evaluate(rows_newest_first, window=290, points=120, count=2):
    chronological = list(reversed(rows_newest_first))
    pool = [str(d) for d in range(10)]
    probs = {x: 1 - 0.9 ** 3 for x in pool}
    hit_sets = [{str(d) for d in row[2:5]} for row in chronological]
    total = len(chronological)
    hits, baselines = [], []
    limit = max(40, min(120, points, window // 2))
    for index in range(total - min(points, total - window), total):
        history = hit_sets[index - window:index]
        selected, _ = select_generic(history, pool, probs, count, limit)
        hits.append(any(x in hit_sets[index] for x in selected))
        baselines.append(1 - ((10 - len(set(selected))) / 10) ** 3)
    n = len(hits)
    h = sum(hits) / n
    b = sum(baselines) / n
    return h, b, wilson(sum(hits), n)


def main():
    rows = draws()
    start = time.process_time()
    CACHE.clear()
    result = evaluate(rows)
    ms = (time.process_time() - start) * 1000
    print(f"one evaluation v=120: {ms:.1f} ms  (hit rate {result[0]:.3f}, baseline {result[1]:.3f})")


if __name__ == "__main__":
    main()
