#!/usr/bin/env python3
"""Baseline of BM_多周期一致性_十图: the 多周期一致性 dimension (steps 1, 3
and 5 aggregated from the newest end, binomial reference, clamped scores,
their spread) on ten 10000-issue hit sequences, in plain Python. Prints
microseconds per run for the periods 10 and 1000."""

import math
import time


def sequences():
    state = 12345
    digits = []
    for _ in range(10000):
        state = (state * 1103515245 + 12345) & 0xFFFFFFFF
        digits.append((state >> 16) % 10)
    return [[d == c for d in digits] for c in range(10)]


def pstdev(values):
    if not values:
        return 0.0
    mean = sum(values) / len(values)
    return math.sqrt(sum((v - mean) ** 2 for v in values) / len(values))


def consistency(hits, period):
    p1 = min(max(1.0 / max(period, 1.000001), 0.000001), 0.999999)
    scores, deviations, evidence = [], [], []
    for step in (1, 3, 5):
        count = -(-len(hits) // step)
        g = min(count, max(4, min(60, round(period / step * 4))))
        h = 0
        for group in range(g):
            end = len(hits) - group * step
            if any(hits[max(0, end - step):end]):
                h += 1
        ref = g * (1 - (1 - p1) ** step)
        dv = (h - ref) / max(1, ref)
        scores.append(min(max(50 + dv * 32, 25), 88))
        deviations.append(dv)
        evidence.append(f"{step}期聚合：命中{h}，参考{ref:.1f}，热偏差{dv:+.0%}")
    spread = pstdev(scores)
    raw = sum(scores) / 3 - min(18, spread * 0.6)
    evidence.append(f"周期分歧 {spread:.1f}")
    return raw, evidence


def main():
    charts = sequences()
    for period in (10, 1000):
        runs = 20
        start = time.perf_counter()
        for _ in range(runs):
            for hits in charts:
                consistency(hits, period)
        elapsed = (time.perf_counter() - start) / runs * 1e6
        print(f"多周期一致性 ten charts, period {period}: {elapsed:.0f} us per run")


if __name__ == "__main__":
    main()
