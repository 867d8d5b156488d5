#!/usr/bin/env python3
"""Baseline of 计划候选评分_bench.cpp in plain Python: the label evidence
score of one hit/miss series, the generic selection with its walk-forward
(every label scored afresh on every prefix) and the straight-number
selection (digit and pair layers, the full ranking, the position-layer
walk-forward), on the same generated draws. Prints CPU milliseconds per run and
the selected labels, so the two sides can be compared."""

import itertools
import math
import sys
import time

PROFILES = {
    "长期稳态": (2.0, 4.5, 6.0, 5.0, 9.0, 2.0, 30),
    "多窗均衡": (3.0, 4.5, 4.0, 4.0, 7.0, 3.0, 0),
    "近期响应": (5.0, 4.0, 2.0, 3.5, 5.0, 5.0, -20),
}


def clamp(x, a, b):
    return min(b, max(a, x))


def draws(total=1000):
    state = 12345
    out = []
    for _ in range(total):
        row = []
        for _ in range(5):
            state = (state * 1103515245 + 12345) & 0xFFFFFFFF
            row.append((state >> 16) % 10)
        out.append(row)
    return out


def series_of(total, seed):
    state = seed
    out = []
    for _ in range(total):
        state = (state * 1103515245 + 12345) & 0xFFFFFFFF
        out.append(((state >> 16) % 10) == 0)
    return out


def shrunk(seq, b):
    return (sum(seq) + 20 * b) / (len(seq) + 20)


def stdex(rate, b, n):
    if n <= 0:
        return 0.0
    return clamp((rate - b) / math.sqrt(max(0.000001, b * (1 - b) / n)), -3.0, 3.0)


def ewma_z(seq, b):
    if not seq:
        return 0.0
    alpha = 2 / (min(48, len(seq)) + 1)
    v = clamp(b, 0.0, 1.0)
    for hit in seq:
        v = alpha * (1 if hit else 0) + (1 - alpha) * v
    return stdex(v, b, min(60, max(8, len(seq) // 2)))


def bayes(seq, b):
    if not seq:
        return 0.0
    bb = clamp(b, 0.000001, 0.98)
    n = len(seq) + 24
    m = (sum(seq) + 24 * bb) / n
    lower = m - math.sqrt(max(0.000001, m * (1 - m) / (n + 1)))
    return (lower - bb) / math.sqrt(max(0.000001, bb * (1 - bb) / len(seq)))


def tail(seq, w):
    return seq[len(seq) - w:] if w > 0 else []


def credible(seq, b, r, m, l):
    total = 0.0
    for w, weight in ((r, 1.8), (m, 2.6), (l, 2.2)):
        part = tail(seq, w)
        if part:
            total += clamp(bayes(part, b), -2.5, 2.5) * weight
    return clamp(total, -9.0, 9.0)


def harmony(r, m, l, b, rz, mz, lz):
    s = 0.0
    if r >= b and m >= b and l >= b:
        s += 3.0
    if r > b and m < b and l < b:
        s -= 6.0
    if rz > 1.5 and mz < 0.3 and lz < 0.3:
        s -= 4.0
    if mz > 0.6 and lz > 0.3 and rz > -0.2:
        s += 2.5
    if r >= m >= l >= b:
        s += 1.8
    if l >= m >= r and r >= 0.96 * b:
        s += 1.0
    spread = max(r, m, l) - min(r, m, l)
    allowed = max(0.06, 0.55 * b * (1 - b))
    if spread > allowed:
        s -= min(5.5, 2.2 * (spread - allowed) / allowed)
    if sum(1 for z in (rz, mz, lz) if z >= 0) == 1:
        s -= 2.0
    return clamp(s, -10.0, 8.0)


def cluster(seq, b):
    if len(seq) < 8:
        return 0.0
    w = seq[-16:]
    longest = run = 0
    for hit in w:
        run = run + 1 if hit else 0
        longest = max(longest, run)
    wide = b >= 0.2
    p = max(0, longest - (2 if wide else 1)) * (1.8 if wide else 1.2)
    h, e = sum(w), b * len(w)
    if h > e + max(2, 0.22 * len(w)):
        p += min(6.0, 1.4 * (h - e))
    return min(10.0, p)


def overheat(seq, b, rz, row):
    if not seq:
        return 0.0
    wide = b >= 0.2
    p = (4.0 if wide else 1.5) if seq[-1] else 0.0
    w = seq[-8:]
    if len(w) >= 4:
        x = sum(w) - b * len(w)
        if x > max(1, 0.18 * len(w)):
            p += min(10.0, x * (2.8 if wide else 1.8))
    if rz > 1.8:
        p += row[5]
    return min(14.0, p)


def balance(om, g, b):
    if g <= 0:
        return 0.0
    mult = max(0, om) / g
    c, w = (0.95, 1.05) if b >= 0.2 else (1.15, 1.35)
    d = abs(mult - c)
    return 0.0 if d >= w else (1 - d / w) * (4.5 if b >= 0.2 else 3.0)


def omission(seq):
    n = 0
    for hit in reversed(seq):
        if hit:
            break
        n += 1
    return n


def stability(seq):
    pos = [i for i, hit in enumerate(seq) if hit]
    if len(pos) < 3:
        return 0.0
    gaps = [b - a for a, b in zip(pos, pos[1:])]
    mu = sum(gaps) / len(gaps)
    if mu <= 0:
        return 0.0
    sigma = math.sqrt(sum((g - mu) ** 2 for g in gaps) / len(gaps))
    return clamp(1 - (sigma / mu) / 2, 0.0, 1.0)


CACHE = {}


def score(seq, b, strategy="多窗均衡"):
    key = (tuple(seq), round(b, 8), strategy)
    if key in CACHE:
        return CACHE[key]
    row = PROFILES[strategy]
    n = len(seq)
    g = 1 / max(0.000001, b)
    rw = min(n, max(24, min(80, int(round(8 * g)))))
    mw = min(n, max(60, min(240, 3 * rw)))
    r, m, l = shrunk(tail(seq, rw), b), shrunk(tail(seq, mw), b), shrunk(seq, b)
    rz, mz, lz = stdex(r, b, rw), stdex(m, b, mw), stdex(l, b, n)
    om = omission(seq)
    k = sum(1 for x in (r, m, l) if x >= b)
    raw = (46 + rz * row[0] + mz * row[1] + lz * row[2] + (k - 1.5) * row[3]
           + stability(seq) * row[4] + 1.8 * ewma_z(seq, b) + credible(seq, b, rw, mw, n)
           + harmony(r, m, l, b, rz, mz, lz) + balance(om, g, b)
           + min(7, n / max(30, 10 * g) * 7)
           - min(10, max(0, om / max(1, g) - 2.2) * 4.0)
           - overheat(seq, b, rz, row) - cluster(seq, b))
    value = round(clamp(raw, 0, 96), 3)
    if len(CACHE) > 8192:
        CACHE.clear()
    CACHE[key] = value
    return value


def wilson(k, n, z=1.28):
    if n <= 0:
        return 0.0
    k = clamp(k, 0, n)
    p = k / n
    return clamp((p + z * z / (2 * n) - z * math.sqrt(max(0, p * (1 - p) / n + z * z / (4 * n * n))))
                 / (1 + z * z / n), 0.0, 1.0)


def build(selected, scores, n, h, b, vname):
    excess = h - b if n > 0 else 0.0
    se = math.sqrt(max(0.000001, b * (1 - b) / max(1, n)))
    z = excess / se if n > 0 else 0.0
    lower = wilson(clamp(int(round(h * n)), 0, n), n) if n > 0 else 0.0
    avg = sum(scores.get(x, 0) for x in selected) / len(selected)
    lscore = (lower - b) / se if n > 0 else -1
    val = clamp(50 + 7 * z + 5 * lscore, 15, 90)
    return round(clamp(0.62 * avg + 0.38 * val, 0, 96), 1)


def select_generic(hit_sets, pool, probs, count, limit=120):
    total = len(hit_sets)
    series = {x: [x in s for s in hit_sets] for x in pool}
    base = {x: clamp(probs.get(x, 0), 0.000001, 0.98) for x in pool}

    def rank(length):
        scored = [(score(series[x][:length], base[x]), x) for x in pool]
        scored.sort(key=lambda t: (-t[0], t[1]))
        return scored

    ranked = rank(total)
    selected = [x for _, x in ranked[:count]]
    minimum = min(120, max(40, total // 3))
    hits, baselines = 0, []
    if total > minimum:
        for cut in range(max(minimum, total - limit), total):
            chosen = [x for _, x in rank(cut)[:count]]
            hits += any(x in hit_sets[cut] for x in chosen)
            baselines.append(clamp(sum(probs.get(x, 0) for x in set(chosen)), 0, 0.98))
    n = len(baselines)
    h = hits / n if n else 0.0
    b = sum(baselines) / n if n else clamp(sum(probs.get(x, 0) for x in selected), 0, 0.98)
    return selected, build(selected, {x: s for s, x in ranked}, n, h, b, "逐期滚动验证")


def layers(values, star):
    pos = [{str(d): score([v[p] == str(d) for v in values], 0.1) for d in range(10)} for p in range(star)]
    pairs = [{"%02d" % q: score([v[p:p + 2] == "%02d" % q for v in values], 0.01) for q in range(100)}
             for p in range(star - 1)]
    return pos, pairs


def select_direct(values, star, count, limit=80):
    pos, pairs = layers(values, star)
    scored = []
    for t in itertools.product("0123456789", repeat=star):
        label = "".join(t)
        pp = sum(pos[p][label[p]] for p in range(star)) / star
        qq = sum(pairs[p][label[p:p + 2]] for p in range(star - 1)) / (star - 1) if star > 1 else 50.0
        scored.append((round(0.78 * pp + 0.22 * qq, 3), label))
    scored.sort(key=lambda t: (-t[0], t[1]))
    selected = [x for _, x in scored[:count]]
    total = len(values)
    coverage = clamp(count / 10 ** star, 0.000001, 0.98)
    k = min(range(1, 11), key=lambda c: (abs((c / 10) ** star - coverage), c))
    minimum = min(160, max(60, total // 3))
    hits = n = 0
    if total > minimum:
        for cut in range(max(minimum, total - limit), total):
            ok = True
            for p in range(star):
                digits = sorted(range(10), key=lambda d: (-score([v[p] == str(d) for v in values[:cut]], 0.1), d))
                ok = ok and int(values[cut][p]) in digits[:k]
            hits += ok
            n += 1
    return selected, n, hits


def timed(label, fn, repeat=1):
    start = time.process_time()
    for _ in range(repeat):
        CACHE.clear()
        result = fn()
    ms = (time.process_time() - start) * 1000 / repeat
    print(f"{label}: {ms:.1f} ms", flush=True)
    return result


def form_pool(rows, positions, base_count, size):
    forms = ["".join(t) for t in itertools.product("大小", repeat=len(positions))][:base_count]
    pool = ["|".join(c) for c in itertools.combinations(forms, size)]
    sets = []
    for row in rows:
        form = "".join("大" if row[p] >= 5 else "小" for p in positions)
        sets.append({x for x in pool if form in x.split("|")})
    probs = {x: size / 2 ** len(positions) for x in pool}
    return pool, sets, probs


def main():
    quick = "--quick" in sys.argv
    rows = draws()
    for n in (80, 240, 1000):
        seq = series_of(n, 77)
        timed(f"score_binary_sequence/{n}", lambda: score(seq, 0.1), 20)
    for window in (240, 1000):
        window_rows = rows[-window:]
        sets = [{str(sum(r[:3]) % 10)} for r in window_rows]
        pool = [str(d) for d in range(10)]
        sel = timed(f"generic pool 10 window {window}",
                    lambda: select_generic(sets, pool, {x: 0.1 for x in pool}, 3))
        print("  selected", sel)
        for base, size, positions in ((10, 3, (0, 1, 2, 3)), (12, 4, (0, 1, 2, 3, 4))):
            if quick:
                continue
            pool, sets, probs = form_pool(window_rows, positions, base, size)
            sel = timed(f"generic pool {len(pool)} window {window}",
                        lambda: select_generic(sets, pool, probs, 1))
            print("  selected", sel)
    values = {s: ["".join(str(d) for d in r[:s]) for r in rows] for s in (3, 4, 5)}
    for star, count in ((3, 5), (3, 500), (4, 5), (4, 500), (5, 5)):
        if quick and star > 3:
            continue
        sel = timed(f"direct star {star} output {count}", lambda: select_direct(values[star], star, count))
        print("  first", sel[0][:5], "points", sel[1], "hits", sel[2])


if __name__ == "__main__":
    main()
