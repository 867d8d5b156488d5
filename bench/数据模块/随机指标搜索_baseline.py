#!/usr/bin/env python3
"""Baseline of BM_指标搜索_十位置千次: one random indicator-search candidate
in plain Python on 10000 draws (2-star position, 20 bets): a random package,
its omission K-lines, the theory-cycle momentum bars, then three of the
default conditions (bull bar, close above MA5, MACD DIF above DEA) checked
on each of the 4 newest bars. Prints milliseconds per candidate and the
time the benchmark's 10 positions x ~1000 candidates would take."""

import random
import time


def simulated_draws(count):
    state = 12345
    rows = [None] * count
    for i in range(count - 1, -1, -1):
        digits = []
        for _ in range(5):
            state = (state * 1103515245 + 12345) & 0xFFFFFFFF
            digits.append((state >> 16) % 10)
        rows[i] = (str(20240000 + count - i), " ".join(map(str, digits)), "")
    return rows  # newest first


def numbers_at(rows, indexes):
    out = []
    for issue, numbers, when in reversed(rows):
        cut = numbers.replace(" ", "")
        out.append("".join(cut[i] for i in indexes if i < len(cut)))
    return out  # oldest first


def omission_bars(rows, cut, package):
    bars = []
    omission = 0.0
    prev = None
    name = "指标搜索%d注" % len(package)
    for (issue, numbers, when), number in zip(reversed(rows), cut):
        omission = 0.0 if number in package else omission + 1.0
        open_ = omission if prev is None else prev
        bars.append({"timestamp": when or issue, "issue": issue, "lottery_code": "",
                     "metric_name": name, "numbers": numbers, "value": omission, "open": open_,
                     "high": max(open_, omission), "low": min(open_, omission),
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
    alpha = 2 / (period + 1)
    out = [values[0]]
    for x in values[1:]:
        out.append(out[-1] + alpha * (x - out[-1]))
    return out


def conditions_hold(bars, window):
    closes = [b["close"] for b in bars]
    fast, slow = ema(closes, 12), ema(closes, 26)
    dif = [a - b for a, b in zip(fast, slow)]
    dea = ema(dif, 9)
    for cut in range(window):
        i = len(bars) - 1 - cut
        ma5 = sum(closes[i - 4:i + 1]) / 5
        if not (bars[i]["close"] > bars[i]["open"] and closes[i] > ma5 and dif[i] > dea[i]):
            return False
    return True


def candidate(rows, cut, rng):
    package = set("%02d" % n for n in rng.sample(range(100), 20))
    bars = momentum(omission_bars(rows, cut, package), 100 / len(package))
    return conditions_hold(bars, 4)


def main():
    rows = simulated_draws(10000)
    cut = numbers_at(rows, [0, 1])
    rng = random.Random(2024)
    attempts = 30
    start = time.perf_counter()
    for _ in range(attempts):
        candidate(rows, cut, rng)
    per = (time.perf_counter() - start) * 1000 / attempts
    print("plain Python: %.2f ms per candidate; 10 x 1044 candidates ~ %.1f s" %
          (per, per * 10440 / 1000))


if __name__ == "__main__":
    main()
