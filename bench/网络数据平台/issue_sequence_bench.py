"""Plain-Python baseline of issue_sequence_bench.cpp: advance and compare 10000
daily-period issues (1-minute and 3-minute rules) and plain numbers. Prints
CPU milliseconds (process time, as the benchmark's CPU column), the median
of five rounds."""
import datetime
import statistics
import time
import timeit

RULES = {"trx_ffc": (1440, 4), "trx_3fc": (480, 3)}
COUNT = 10000


def parse_daily_rule(rule, text):
    """The daily issue of a trimmed text under a rule."""
    per_day, width = rule
    if len(text) != 8 + width or not text.isdigit():
        return None
    try:
        date = datetime.date(int(text[:4]), int(text[4:6]), int(text[6:8]))
    except ValueError:
        return None
    period = int(text[8:])
    if not 1 <= period <= per_day:
        return None
    return date, period, per_day, width


def parse_daily(code, issue):
    rule = RULES.get(code.strip())
    if rule is None:
        return None
    return parse_daily_rule(rule, issue.strip())


def increment_issue_number(code, issue, step=1):
    text = issue.strip()
    if not text:
        return ""
    parsed = parse_daily(code, text)
    if parsed is not None:
        date, period, per_day, width = parsed
        position = period - 1 + step
        if 0 <= position < per_day:
            # the same day keeps its date as written, as the C++ side does
            return text[:8] + f"{position + 1:0{width}d}"
        if position >= 0:
            days, rest = divmod(position, per_day)
            new_date = date + datetime.timedelta(days=days)
            return new_date.strftime("%Y%m%d") + f"{rest + 1:0{width}d}"
    index = next((i for i, c in enumerate(text) if c.isdigit()), None)
    if index is None:
        return ""
    prefix, number = text[:index], text[index:]
    if not number.isdigit():
        return ""
    value = int(number) + step
    if value < 0:
        return ""
    return prefix + str(value).zfill(len(number))


def is_issue_at_or_after(code, actual, expected):
    a, e = actual.strip(), expected.strip()
    if not a or not e:
        return False
    # the rule once, and the expected issue parsed only after the actual one, as the C++ side
    rule = RULES.get(code.strip())
    if rule is not None:
        pa = parse_daily_rule(rule, a)
        pe = parse_daily_rule(rule, e) if pa is not None else None
        if pa is not None and pe is not None:
            return (pa[0].toordinal() * pa[2] + pa[1]) >= (pe[0].toordinal() * pe[2] + pe[1])
    if a.isdigit() and e.isdigit():
        return int(a) >= int(e)
    return a >= e


def consecutive(code, first):
    issues = [first]
    while len(issues) < COUNT:
        issues.append(increment_issue_number(code, issues[-1]))
    return issues


def cpu_seconds(fn, runs):
    rounds = timeit.repeat(fn, number=runs, repeat=5, timer=time.process_time)
    return statistics.median(rounds) / runs


def main():
    for name, code, first in (("daily_ffc", "trx_ffc", "202606180001"),
                              ("daily_3fc", "trx_3fc", "20260618001"),
                              ("plain", "tw_5fc", "0000100001")):
        issues = consecutive(code, first)
        runs = 20
        seconds = cpu_seconds(lambda: [increment_issue_number(code, i) for i in issues], runs)
        print(f"increment {name}: {seconds * 1e3:.2f} ms per {COUNT} issues")
        if name != "daily_3fc":
            pairs = list(zip(issues[1:], issues[:-1]))
            seconds = cpu_seconds(lambda: [is_issue_at_or_after(code, a, e) for a, e in pairs], runs)
            print(f"compare {name}: {seconds * 1e3:.2f} ms per {len(pairs)} pairs")


if __name__ == "__main__":
    main()
