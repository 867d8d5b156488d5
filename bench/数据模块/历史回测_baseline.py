#!/usr/bin/env python3
"""Baseline of BM_单图复核_十图万期: the per-cut statistics of the history
back-test (independent cut points, window hits, shrunk rate, Wilson bound,
tolerance, miss runs, the recent 100-point statistics) for ten 10000-issue
omission charts with period 10, in plain Python. The rule-scoring pass that
BM_回测当前图组_十图万期 also holds is left out. Prints milliseconds per run."""

import math
import statistics
import time


def charts():
    state = 12345
    digits = []
    for _ in range(10000):
        state = (state * 1103515245 + 12345) & 0xFFFFFFFF
        digits.append((state >> 16) % 10)
    out = []
    for c in range(10):
        closes, value = [], 0.0
        for d in digits:
            value = 0.0 if d == c else value + 1.0
            closes.append(value)
        out.append(closes)
    return out


def wilson(q, m, z=1.645):
    if m <= 0:
        return 0.0
    q = min(max(q, 0.0), 1.0)
    bound = (q + z * z / (2 * m) - z * math.sqrt((q * (1 - q) + z * z / (4 * m)) / m)) / (1 + z * z / m)
    return min(max(bound, 0.0), 1.0)


def stats(n, hits, base):
    k = len(hits)
    h = sum(hits)
    rates = [base] * k
    b = sum(rates) / k if k else base
    rate = h / k if k else 0.0
    shrunk = (h + 20 * b) / (k + 20) if k else b
    conservative = wilson(shrunk, k + 20)
    longest = run = 0
    for hit in hits:
        run = 0 if hit else run + 1
        longest = max(longest, run)
    recent = 0
    for hit in reversed(hits):
        if hit:
            break
        recent += 1
    return {
        "观察期数": n, "样本数": k, "命中数": h, "命中率": round(rate, 6),
        "理论基准率": round(b, 6), "超额命中率": round(rate - b, 6),
        "收缩命中率": round(shrunk, 6), "保守命中率": round(conservative, 6),
        "保守超额命中率": round(conservative - b, 6),
        "波动容忍值": round(max(0.005, 1.96 * math.sqrt(b * (1 - b) / k)), 6) if k else 0.0,
        "最大连续未中": longest, "最近连续未中": recent,
    }


def base_rate(period, n):
    p = min(max(1.0 / max(period, 1), 0.0), 1.0)
    return 1 - (1 - p) ** n


def review(closes, period, lengths, max_points=400):
    L = len(closes)
    end = L - max(lengths)
    start = max(0, end - max_points + 1)
    cuts = list(range(start, end + 1))
    out, lists = [], {}
    for n in lengths:
        if n == 1 or len(cuts) == 1:
            chosen = cuts
        else:
            chosen = cuts[(len(cuts) - 1) % n::n]
        hits = []
        for c in chosen:
            hit = False
            for i in range(c, c + n):
                if closes[i] == 0:
                    hit = True
                    break
            hits.append(hit)
        lists[n] = hits
        out.append(stats(n, hits, base_rate(period, n)))
    main = max(lengths)
    out.append(stats(1, lists[1][-100:], base_rate(period, 1)))
    out.append(stats(main, lists[main][-100:], base_rate(period, main)))
    return out


def main():
    data = charts()
    period = 1.0 / (1.0 - 0.9)
    lengths = [1, 3, 5, 10]
    runs = []
    for _ in range(20):
        begin = time.perf_counter()
        for closes in data:
            review(closes, period, lengths)
        runs.append(time.perf_counter() - begin)
    elapsed = statistics.median(runs)
    print(f"per-cut statistics, 10 charts x 10000 draws: {elapsed * 1000:.3f} ms per run (median of 20)")


if __name__ == "__main__":
    main()
