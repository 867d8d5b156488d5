#!/usr/bin/env python3
"""Baseline of decimal_bench.cpp: the same money operations with Python's
decimal module (the default context: 28 digits, ties to even). Prints
CPU nanoseconds per operation (process time, as the benchmark's CPU
column), the median of five rounds. Each operation is timed as a statement,
as the benchmark's loop runs it inline, not through a function call of its
own, on values made beforehand in the timing's own setup (local names, as
`python -m timeit -s` has them), as the benchmark's operands are made
before its loop."""

import statistics
import time
import timeit

SETUP = """\
from decimal import Decimal
stake = Decimal("1234.567")
multiple = Decimal("37")
prize = Decimal("1980")
unit = Decimal("0.002")
milli = Decimal("0.001")
micro = Decimal("0.000001")
total = Decimal("98765.432")
value = Decimal("45678.98765")
two = Decimal(2)
"""

CASES = {
    "加法": "total + stake",
    "乘法": "stake * multiple",
    "保留三位": "value.quantize(milli)",
    "单倍奖金": "(prize * unit / two).quantize(micro)",
    "解析与文本": 'str(Decimal("1234.567"))',
}

if __name__ == "__main__":
    for name, statement in CASES.items():
        runs = 200000
        rounds = timeit.repeat(statement, setup=SETUP, number=runs, repeat=5,
                               timer=time.process_time)
        print(f"{name}: {statistics.median(rounds) / runs * 1e9:.1f} ns")
