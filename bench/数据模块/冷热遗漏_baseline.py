#!/usr/bin/env python3
"""Plain-Python baseline of the hot/cold and omission analysis over 10000
draws x 5 positions (the same draws as 统计分析_bench.cpp), written the way
the computation reads: per digit, walks over the window."""

import time


def make_draws(count):
    state = 12345
    rows = []
    for i in range(count):
        digits = []
        for _ in range(5):
            state = (state * 1103515245 + 12345) & 0xFFFFFFFF
            digits.append(str((state >> 16) % 10))
        rows.append((str(20240000000 + count - i), " ".join(digits)))
    return rows


def clean(text):
    return "".join(ch for ch in text if ch.isdigit())


def hot_cold(rows, positions):
    window = [clean(digits) for _, digits in rows]
    theory = len(window) * len(positions) / 10
    details = []
    for digit in range(10):
        d = str(digit)
        count = sum(1 for text in window for p in positions if p < len(text) and text[p] == d)
        hits = [any(p < len(text) and text[p] == d for p in positions) for text in window]
        current = next((i for i, hit in enumerate(hits) if hit), len(window))
        deviation = count - theory
        rate = deviation / theory if theory else 0
        slight, marked = max(1.5, theory * 0.08), max(3.0, theory * 0.16)
        if deviation >= marked or rate >= 0.18:
            level = "明显偏热"
        elif deviation >= slight or rate >= 0.08:
            level = "偏热"
        elif deviation <= -marked or rate <= -0.18:
            level = "明显偏冷"
        elif deviation <= -slight or rate <= -0.08:
            level = "偏冷"
        else:
            level = "正常"
        details.append((digit, count, theory, deviation, rate, level, current, sum(hits)))
    return sorted(details, key=lambda x: (x[3], x[1]), reverse=True)


def omission(rows, positions):
    window = [clean(digits) for _, digits in rows]
    cycle = 1 / max(1 - 0.9 ** max(1, len(positions)), 0.000001)
    details = []
    for digit in range(10):
        d = str(digit)
        hits = [any(p < len(text) and text[p] == d for p in positions) for text in window]
        current = next((i for i, hit in enumerate(hits) if hit), len(window))
        appeared = missed = run = longest = 0
        for hit in reversed(hits):
            if hit:
                appeared += 1
                longest = max(longest, run)
                run = 0
            else:
                missed += 1
                run += 1
                longest = max(longest, run)
        ratio = current / cycle
        details.append((digit, current, missed / max(1, appeared), longest, cycle, ratio, appeared))
    return sorted(details, key=lambda x: (x[1], x[5]), reverse=True)


def main():
    rows = make_draws(10000)
    positions = [0, 1, 2, 3, 4]
    rounds = 5
    start = time.perf_counter()
    for _ in range(rounds):
        hot_cold(rows, positions)
        omission(rows, positions)
    elapsed = (time.perf_counter() - start) / rounds
    print(f"hot/cold + omission, 10000 draws x 5 positions: {elapsed * 1000:.1f} ms per call")


if __name__ == "__main__":
    main()
