#!/usr/bin/env python3
"""Baseline of 计划号码_bench.cpp: five-star expansion of dan, sum-size and
form labels into straight numbers, and the enumeration of theoretical
probabilities over all 100000 numbers, in plain Python. Prints
CPU milliseconds per run (process time, as the benchmark's CPU column)."""

import itertools
import time
from collections import Counter

BIG = set(range(5, 10))


def hit_labels(kind, digits):
    n = len(digits)
    s = sum(digits)
    if kind == "不定位胆胆码":
        return ["胆码%d" % d for d in sorted(set(digits))]
    if kind == "和值大小":
        return ["大" if s >= (9 * n + 1) / 2 else "小"]
    if kind == "大小形态":
        return ["".join("大" if d in BIG else "小" for d in digits)]
    if kind == "组选形态":
        shape = tuple(sorted(Counter(digits).values(), reverse=True))
        names = {(5,): "豹子", (4, 1): "组选5", (3, 2): "组选10", (3, 1, 1): "组选20",
                 (2, 2, 1): "组选30", (2, 1, 1, 1): "组选60", (1, 1, 1, 1, 1): "组选120"}
        return [names[shape]] if shape in names else []
    if kind == "012路个数":
        return ["%d:%d:%d" % tuple(sum(1 for d in digits if d % 3 == r) for r in range(3))]
    return []


def expand(kind, star, labels):
    wanted = set(labels)
    if kind == "不定位胆胆码":
        dan = {int(x[2:]) for x in wanted if x.startswith("胆码") and len(x) == 3}
        return ["".join(map(str, t)) for t in itertools.product(range(10), repeat=star)
                if any(d in dan for d in t)]
    return ["".join(map(str, t)) for t in itertools.product(range(10), repeat=star)
            if any(label in wanted for label in hit_labels(kind, t))]


def probabilities(kind, star, pool):
    counts = Counter()
    wanted = set(pool)
    for t in itertools.product(range(10), repeat=star):
        for label in set(hit_labels(kind, t)):
            if label in wanted:
                counts[label] += 1
    return {x: counts[x] / 10 ** star for x in pool}


def probabilities_012(star, pool):
    """The 012路 labels counted per split of the digits over the classes
    0369, 147 and 258 (4, 3 and 3 digits), as the C++ side counts them."""
    from math import factorial
    counts = Counter()
    for zero in range(star + 1):
        for one in range(star + 1 - zero):
            two = star - zero - one
            orders = factorial(star) // (factorial(zero) * factorial(one) * factorial(two))
            counts["%d:%d:%d" % (zero, one, two)] += orders * 4 ** zero * 3 ** (one + two)
    return {x: counts[x] / 10 ** star for x in pool}


def timed(label, fn, repeat=3):
    start = time.process_time()
    for _ in range(repeat):
        result = fn()
    print(f"{label}: {(time.process_time() - start) * 1000 / repeat:.1f} ms ({len(result)})")


def main():
    timed("五星不定位胆展开", lambda: expand("不定位胆胆码", 5, ["胆码3", "胆码7"]))
    timed("五星和值大小展开", lambda: expand("和值大小", 5, ["大"]))
    timed("五星大小形态展开", lambda: expand("大小形态", 5, ["大小大小大", "小小小小小"]))
    pools = {
        "和值大小": ["大", "小"],
        "大小形态": ["".join(t) for t in itertools.product("大小", repeat=5)],
        "组选形态": ["豹子", "组选5", "组选10", "组选20", "组选30", "组选60", "组选120"],
        "012路个数": ["%d:%d:%d" % (a, b, 5 - a - b) for a in range(6) for b in range(6 - a)],
    }
    for kind, pool in pools.items():
        timed(f"五星理论概率枚举 {kind}", lambda: probabilities(kind, 5, pool))
    pool = pools["012路个数"]
    assert probabilities_012(5, pool) == probabilities("012路个数", 5, pool)
    runs = 20000
    start = time.process_time()
    for _ in range(runs):
        probabilities_012(5, pool)
    print(f"五星理论概率计数 012路个数: {(time.process_time() - start) * 1000 / runs:.4f} ms")


if __name__ == "__main__":
    main()
