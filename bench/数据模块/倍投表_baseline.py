#!/usr/bin/env python3
"""Baseline of 倍投表_bench.cpp in plain Python with the decimal module: the
full regular table of a fixed-profit target over 500 periods (three-star 2角
and one-star 2元), and the advanced worst-path search over every hit/miss
mix of a 500-rule table for 500 steps (step-back and classic templates), and
building the classic 500-rule table, in
a decimal context raised to fit the multiples. The regular tables are also
made on whole thousandths without the decimal module, checked to give the
same figures. Prints CPU milliseconds per run and the figures that must
agree with the C++ side. The regular tables' times fall into two modes
from one process to the next with the randomised address layout; under
`setarch -R` every run takes the faster one."""

import time
from decimal import ROUND_CEILING, Decimal, localcontext

MILLI = Decimal("0.001")
MICRO = Decimal("0.000001")


def regular_table(base, bonus, periods, fixed_profit):
    rows = []
    prior = Decimal(0)
    lowest = None
    highest = 0
    unit = bonus - base  # once, as the C++ side makes it
    for period in range(1, periods + 1):
        multiple = max(1, int(((prior + max(Decimal(0), fixed_profit)) / unit)
                              .to_integral_value(rounding=ROUND_CEILING)))
        stake = (base * multiple).quantize(MILLI)
        cumulative = (prior + stake).quantize(MILLI)
        payout = (bonus * multiple).quantize(MILLI)
        hit_profit = (payout - cumulative).quantize(MILLI)
        rate = (hit_profit / cumulative * 100).quantize(MICRO)
        lowest = rate if lowest is None else min(lowest, rate)
        highest = max(highest, multiple)
        # the row keeps its target, as the C++ row does
        rows.append((period, multiple, stake, cumulative, payout, hit_profit, rate, fixed_profit))
        prior = cumulative
    return rows, prior, highest, lowest


def regular_table_integer(base, bonus, periods, fixed_profit):
    """regular_table on whole thousandths (base, bonus and target in
    thousandths) without the decimal module: the rate in millionths of a
    percent, rounded half to even. The same figures for these inputs."""
    rows = []
    prior = 0
    lowest = None
    highest = 0
    unit = bonus - base
    reach = max(0, fixed_profit)
    for period in range(1, periods + 1):
        multiple = max(1, -(-(prior + reach) // unit))
        stake = base * multiple
        cumulative = prior + stake
        payout = bonus * multiple
        hit_profit = payout - cumulative
        q, r = divmod(abs(hit_profit) * 100_000_000, cumulative)
        if 2 * r > cumulative or (2 * r == cumulative and q & 1):
            q += 1
        rate = -q if hit_profit < 0 else q
        lowest = rate if lowest is None else min(lowest, rate)
        highest = max(highest, multiple)
        rows.append((period, multiple, stake, cumulative, payout, hit_profit, rate, fixed_profit))
        prior = cumulative
    return rows, prior, highest, lowest


def as_decimal_rows(rows):
    """Integer rows as the decimal rows write them."""
    return [(p, m, Decimal(s) * MILLI, Decimal(c) * MILLI, Decimal(w) * MILLI,
             Decimal(h) * MILLI, Decimal(r) * MICRO, Decimal(t) * MILLI)
            for p, m, s, c, w, h, r, t in rows]


def step_back_rules(n):
    return [(i, 2 ** (i - 1), max(1, i - 1), 1 if i == n else i + 1) for i in range(1, n + 1)]


def classic_rules(n):
    return [(i, 2 ** (i - 1), 1, 1 if i == n else i + 1) for i in range(1, n + 1)]


def digits(value):
    return max(1, len(str(abs(int(value)))))


def analyze(rules, base, bonus, steps):
    largest = max(abs(r[1]) for r in rules)
    inputs = max(max(len(v.as_tuple().digits), digits(v)) for v in (base, bonus))
    precision = max(28, digits(largest) + inputs + len(str(max(1, steps))) + 12)
    with localcontext() as ctx:
        ctx.prec = precision
        states = [(1, Decimal(0), ())]
        peak = Decimal(0)
        worst = ()
        highest = 0
        analyzed = 0
        for _ in range(max(1, steps)):
            if not states:
                break
            nxt = {}
            for round_no, profit, path in states:
                analyzed += 1
                _, multiple, hit_jump, miss_jump = rules[round_no - 1]
                stake = base * multiple
                capital = max(Decimal(0), -profit) + stake
                if capital > peak:
                    peak, worst = capital, path
                highest = max(highest, multiple)
                branches = []
                if hit_jump > 1:
                    branches.append((hit_jump, profit + bonus * multiple - stake, path + ("中",)))
                branches.append((miss_jump, profit - stake, path + ("挂",)))
                for target, value, trail in branches:
                    kept = nxt.get(target)
                    if kept is None or value < kept[0]:
                        nxt[target] = (value, trail)
            states = [(r, v, p) for r, (v, p) in nxt.items()]
        return peak.quantize(MILLI), highest, analyzed, len(worst)


def timed(label, fn, repeat):
    start = time.process_time()
    for _ in range(repeat):
        result = fn()
    ms = (time.process_time() - start) * 1000 / repeat
    print(f"{label}: {ms:.2f} ms per run")
    return result


def main():
    for label, base, bonus in (("三星2角", Decimal("0.2"), Decimal(198)),
                               ("一星2元", Decimal(2), Decimal("19.8"))):
        rows, peak, highest, lowest = timed(
            f"普通倍投整表 {label}", lambda: regular_table(base, bonus, 500, Decimal(10)), 20)
        print(f"  rows {len(rows)}, peak {peak}, highest {highest}, lowest rate {lowest}")
        to_milli = lambda v: int(v / MILLI)
        whole = timed(f"普通倍投整表(整数) {label}",
                      lambda: regular_table_integer(to_milli(base), to_milli(bonus), 500,
                                                    to_milli(Decimal(10))), 20)
        assert [tuple(str(v) for v in row[:7]) for row in as_decimal_rows(whole[0])] == \
            [tuple(str(v) for v in row[:7]) for row in rows], "integer figures differ"
        assert all(a[7] == b[7] for a, b in zip(as_decimal_rows(whole[0]), rows))
        assert Decimal(whole[1]) * MILLI == peak and whole[2] == highest
    timed("高级倍投经典表 500", lambda: classic_rules(500), 200)
    for label, rules in (("缓慢回退 500", step_back_rules(500)), ("经典翻倍 500", classic_rules(500))):
        peak, highest, analyzed, path = timed(
            f"高级倍投最坏路径 {label}",
            lambda: analyze(rules, Decimal("0.2"), Decimal(198), 500), 3)
        print(f"  states {analyzed}, worst path {path} steps, peak has {len(str(peak))} characters")


if __name__ == "__main__":
    main()
