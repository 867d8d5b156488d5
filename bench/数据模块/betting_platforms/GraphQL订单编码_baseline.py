"""Python baseline of GraphQL订单编码_bench.cpp: 10,000 five-digit numbers
split and checked, compressed into the "betarr:" prefix tree (insertion
ordered, counts at the leaves) and the order object built."""

import json
import re
import statistics
import timeit

NUMBERS = " ".join(f"{(i * 7919) % 100000:05d}" for i in range(10000))
SPLIT = re.compile(r"[\s,，;；|]+")


def compress(numbers):
    root = {}
    for number in numbers:
        node = root
        for ch in number[:-1]:
            node = node.setdefault(ch, {})
        node[number[-1]] = node.get(number[-1], 0) + 1
    return "betarr:" + json.dumps(root, ensure_ascii=False, separators=(",", ":"))


def encode(text, digits=5):
    pieces = [p for p in SPLIT.split(text.strip()) if p]
    if not pieces or any(len(p) != digits or not p.isdigit() for p in pieces):
        return None
    return compress(pieces)


def build(text):
    return [{"game_id": 376, "game_type_id": 2, "game_cycle_id": 88123,
             "bet_info": encode(text), "bet_mode": "TwoYuan", "bet_multiple": 1,
             "bet_percent_type": "NoPercentType", "bet_percent": 0, "is_follow": False,
             "follow_commission_percent": None}]


def report(name, fn, number=20):
    seconds = statistics.median(timeit.repeat(fn, number=number, repeat=5)) / number
    print(f"{name}: {seconds * 1000:.2f} ms (median of 5)")


if __name__ == "__main__":
    numbers = NUMBERS.split(" ")
    report("encode direct single 10000", lambda: encode(NUMBERS))
    report("compress betarr 10000", lambda: compress(numbers))
    report("build order 10000", lambda: build(NUMBERS))
