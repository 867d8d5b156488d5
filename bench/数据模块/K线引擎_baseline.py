#!/usr/bin/env python3
"""Baseline of BM_K线加MACD与BOLL: ten digit omission K-line series over
10000 draws, momentum with the digit cycle, then MACD(8, 21, 5) and
BOLL(20, 2), in plain Python and (when numpy is installed) with numpy for the
indicator part. Prints milliseconds per run."""

import math
import time


def simulated_draws(count):
    state = 12345
    rows = [None] * count
    for i in range(count - 1, -1, -1):
        digits = []
        for _ in range(5):
            state = (state * 1103515245 + 12345) & 0xFFFFFFFF
            digits.append((state >> 16) % 10)
        rows[i] = (str(20240000 + count - i), " ".join(map(str, digits)), "", sum(digits),
                   max(digits) - min(digits))
    return rows  # newest first


def kline(rows, digit):
    ch = str(digit)
    bars = []
    omission = 0.0
    prev = None
    for issue, numbers, when, _sum, _span in reversed(rows):
        cut = numbers.replace(" ", "")
        omission = 0.0 if ch in cut else omission + 1.0
        open_ = omission if prev is None else prev
        bars.append({"timestamp": when or issue, "issue": issue, "lottery_code": "bench",
                     "metric_name": "号码遗漏" + ch, "numbers": numbers, "value": omission,
                     "open": open_, "high": max(open_, omission), "low": min(open_, omission),
                     "close": omission, "volume": 1.0, "amount": 0.0})
        prev = omission
    return bars


def momentum(bars, cycle):
    t = max(1.000001, cycle)
    level = 0.0
    out = []
    for bar in bars:
        open_ = level
        hit = bar["value"] == 0 or bar["close"] == 0
        level = open_ + (t - 1) if hit else open_ - 1.0
        new = dict(bar)
        new.update(open=open_, close=level, high=max(open_, level), low=min(open_, level))
        out.append(new)
    return out


def ema(values, period):
    if not values:
        return []
    alpha = 2 / (period + 1)
    out = [values[0]]
    for x in values[1:]:
        out.append(x * alpha + out[-1] * (1 - alpha))
    return out


def macd(closes, fast, slow, signal):
    dif = [a - b for a, b in zip(ema(closes, fast), ema(closes, slow))]
    dea = ema(dif, signal)
    return dif, dea, [(a - b) * 2 for a, b in zip(dif, dea)]


def boll(closes, n, width):
    mid, up, low = [], [], []
    for i in range(len(closes)):
        if i + 1 < n:
            mid.append(None), up.append(None), low.append(None)
            continue
        window = closes[i - n + 1:i + 1]
        avg = sum(window) / n
        sd = math.sqrt(sum((x - avg) ** 2 for x in window) / n)
        mid.append(avg), up.append(avg + sd * width), low.append(avg - sd * width)
    return mid, up, low


def run_plain(rows):
    cycle = 1 / max(1 - 0.9 ** 5, 0.000001)
    for digit in range(10):
        closes = [b["close"] for b in momentum(kline(rows, digit), cycle)]
        macd(closes, 8, 21, 5)
        boll(closes, 20, 2.0)


def run_numpy(rows, np):
    cycle = 1 / max(1 - 0.9 ** 5, 0.000001)
    for digit in range(10):
        closes = np.array([b["close"] for b in momentum(kline(rows, digit), cycle)])
        # EMA stays a recurrence; BOLL uses sliding windows.
        def np_ema(x, p):
            a = 2 / (p + 1)
            out = np.empty_like(x)
            out[0] = x[0]
            for i in range(1, len(x)):
                out[i] = x[i] * a + out[i - 1] * (1 - a)
            return out
        dif = np_ema(closes, 8) - np_ema(closes, 21)
        dea = np_ema(dif, 5)
        _bar = (dif - dea) * 2
        windows = np.lib.stride_tricks.sliding_window_view(closes, 20)
        avg = windows.mean(axis=1)
        sd = windows.std(axis=1)
        _up, _low = avg + sd * 2.0, avg - sd * 2.0


def timed(fn, repeat=5):
    best = float("inf")
    for _ in range(repeat):
        start = time.perf_counter()
        fn()
        best = min(best, time.perf_counter() - start)
    return best * 1000


if __name__ == "__main__":
    rows = simulated_draws(10000)
    print(f"plain python: {timed(lambda: run_plain(rows)):.1f} ms")
    try:
        import numpy as np
    except ImportError:
        print("numpy not installed")
    else:
        print(f"numpy: {timed(lambda: run_numpy(rows, np)):.1f} ms")
