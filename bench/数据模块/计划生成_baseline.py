#!/usr/bin/env python3
"""Baseline of 计划生成_bench.cpp in plain Python: end-to-end plan generation
on the same 1000 generated draws (three-star 不定位胆 with 5 of 10 dan digits,
five-star 直选大底 with 50000 numbers, five-star 大小形态 with 4 forms; full
mode with reference 1000 and five periods, light mode with reference 180,
three periods and 50 validation points). It builds the pool, the window's
hit sets and probabilities, selects with the walk-forward of the scoring
baseline beside it (without the formula portfolio, which the C++ full mode
adds) and grades one sheet per period. Prints CPU milliseconds per run."""

import itertools
import sys
import time

import 计划候选评分_baseline as S  # the scoring baseline beside this file

clamp = S.clamp


def forms(n):
    return ["".join(t) for t in itertools.product("大小", repeat=n)]


def form_of(digits):
    return "".join("大" if d >= 5 else "小" for d in digits)


def grade(window_rows, hit, labels, reference, period, coverage, quality):
    blocks = []
    for start in range(reference, len(window_rows) - period + 1, period):
        blocks.append(any(hit(r, labels) for r in window_rows[start:start + period]))
    c = len(blocks)
    h = sum(blocks) / c if c else 0.0
    t = 1 - (1 - clamp(coverage, 0, 0.98)) ** clamp(period, 1, 30)
    g = longest = run = 0
    for b in blocks:
        run = 0 if b else run + 1
        longest = max(longest, run)
    g = run
    e = h - t
    score = (24 + min(14, c / 36 * 14) + 32 * h + 10 * t + clamp(8 + 30 * e, 0, 16)
             + max(0, 13 - 18 * abs(e) - 1.4 * max(0, longest - 3)) + clamp(6 - 3.2 * g, 0, 8)
             + max(2, 9 - 1.8 * abs(period - 5)) - min(30, 3.2 * longest + 5.6 * g)
             - (10 if c < 5 else 0))
    return round(0.58 * round(clamp(score, 0, 96), 1) + 0.42 * quality, 1), h, g, period


def plan(rows, kind, star, count, light):
    positions = list(range(5 - star, 5))
    reference = 180 if light else 1000
    limit = 50 if light else 120
    direct_limit = 50 if light else 80  # the straight walk-forward's own window
    periods = [5, 4, 6, 3, 7][:3 if light else 5]
    window = rows[-reference:]
    if kind == "不定位胆胆码":
        pool = ["胆码%d" % d for d in range(10)]
        sets = [{"胆码%d" % d for d in set(r[p] for p in positions)} for r in window]
        probs = {x: 1 - 0.9 ** star for x in pool}
        labels, quality = S.select_generic(sets, pool, probs, count, limit)
        hit = lambda r, ls: any("胆码%d" % r[p] in ls for p in positions)
        coverage = 1 - (1 - len(labels) / 10) ** star
    elif kind == "直选大底":
        values = ["".join(str(r[p]) for p in positions) for r in window]
        labels, _, _ = S.select_direct(values, star, count, direct_limit)
        quality = 50.0
        wanted = set(labels)
        hit = lambda r, ls: "".join(str(r[p]) for p in positions) in wanted
        coverage = len(labels) / 10 ** star
    else:
        base = forms(star)
        keep = 12
        sets = [{form_of([r[p] for p in positions])} for r in window]
        ranked, _ = S.select_generic(sets, base, {x: 1 / 32 for x in base}, keep, 0)
        pool = ["+".join(c) for c in itertools.combinations(ranked[:keep], count)]
        combo_sets = [{x for x in pool if next(iter(s)) in x.split("+")} for s in sets]
        probs = {x: count / 32 for x in pool}
        chosen, quality = S.select_generic(combo_sets, pool, probs, 1, limit)
        labels = chosen[0].split("+")
        hit = lambda r, ls: form_of([r[p] for p in positions]) in ls
        coverage = count / 32
    sheets = [grade(rows, hit, labels, min(reference, len(rows)), p, coverage, quality) for p in periods]
    sheets.sort(key=lambda s: (-s[0], -s[1], s[2], s[3]))
    return sheets


def main():
    rows = S.draws(1000)
    quick = "--quick" in sys.argv
    for kind, star, count in (("不定位胆胆码", 3, 5), ("直选大底", 5, 50000), ("大小形态", 5, 4)):
        for light in (False, True):
            if quick and not light:
                continue
            start = time.process_time()
            S.CACHE.clear()
            sheets = plan(rows, kind, star, count, light)
            ms = (time.process_time() - start) * 1000
            print(f"{kind} star {star} {'light' if light else 'full'}: {ms:.1f} ms "
                  f"({len(sheets)} sheets, first score {sheets[0][0]})", flush=True)


if __name__ == "__main__":
    main()
