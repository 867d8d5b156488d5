#!/usr/bin/env python3
"""Baseline of BM_指标搜索_十位置千次: one random indicator-search candidate
in plain Python on 10000 draws (2-star position, 20 bets): a random package,
its omission K-lines, the theory-cycle momentum bars, then three of the
default conditions (bull bar, close above MA5, MACD DIF above DEA) checked
on each of the 4 newest bars. Prints milliseconds per candidate and the
time the benchmark's 10 positions x ~1000 candidates would take."""

import random
import time

# The draws, momentum and MACD of the K-line engine's baseline.
from K线引擎_baseline import macd, momentum, simulated_draws


def numbers_at(rows, indexes):
    out = []
    for issue, numbers, when, *_ in reversed(rows):
        cut = numbers.replace(" ", "")
        out.append("".join(cut[i] for i in indexes if i < len(cut)))
    return out  # oldest first


def omission_bars(rows, cut, package):
    bars = []
    omission = 0.0
    prev = None
    name = "指标搜索%d注" % len(package)
    for (issue, numbers, when, *_), number in zip(reversed(rows), cut):
        omission = 0.0 if number in package else omission + 1.0
        open_ = omission if prev is None else prev
        bars.append({"timestamp": when or issue, "issue": issue, "lottery_code": "",
                     "metric_name": name, "numbers": numbers, "value": omission, "open": open_,
                     "high": max(open_, omission), "low": min(open_, omission),
                     "close": omission, "volume": 1.0, "amount": 0.0})
        prev = omission
    return bars


def conditions_hold(bars, window):
    closes = [b["close"] for b in bars]
    dif, dea, _bar = macd(closes, 12, 26, 9)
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
