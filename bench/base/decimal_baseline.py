#!/usr/bin/env python3
"""Baseline of decimal_bench.cpp: the same money operations with Python's
decimal module (the default context: 28 digits, ties to even). Prints
CPU nanoseconds per operation (process time, as the benchmark's CPU
column), the median of five rounds. Each operation is timed as a statement,
as the benchmark's loop runs it inline, not through a function call of its
own."""

import statistics
import time
import timeit
from decimal import Decimal

STAKE = Decimal("1234.567")
MULTIPLE = Decimal("37")
PRIZE = Decimal("1980")
UNIT = Decimal("0.002")
MILLI = Decimal("0.001")
MICRO = Decimal("0.000001")
TOTAL = Decimal("98765.432")
VALUE = Decimal("45678.98765")
TWO = Decimal(2)

CASES = {
    "加法": "TOTAL + STAKE",
    "乘法": "STAKE * MULTIPLE",
    "保留三位": "VALUE.quantize(MILLI)",
    "单倍奖金": "(PRIZE * UNIT / TWO).quantize(MICRO)",
    "解析与文本": 'str(Decimal("1234.567"))',
}

if __name__ == "__main__":
    for name, statement in CASES.items():
        runs = 200000
        rounds = timeit.repeat(statement, number=runs, repeat=5, timer=time.process_time,
                               globals=globals())
        print(f"{name}: {statistics.median(rounds) / runs * 1e9:.1f} ns")
