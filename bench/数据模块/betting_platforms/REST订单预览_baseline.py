"""Python baseline of REST订单预览_bench.cpp: a 10,000-number five-star
direct single order previewed for Huizhong (numbers formatted, the custom
amount split at mode 1980, units cut to 6 and amounts to 4 decimals, the
request body written and gzipped at the fastest level, as the C++ does; it uses
libdeflate, zlib here)."""

import gzip
import json
import re
import time
from decimal import Decimal, ROUND_FLOOR


def numbers():
    return " ".join(f"{i * 7919 % 100000:05d}" for i in range(10000))


def preview(text, custom=Decimal(150), mode="1980", bet_no="20261217-0001"):
    tokens = [t for t in re.split(r"[\s,;|]+", text) if t]
    formatted = " ".join(tokens)
    count = len(tokens)
    # The C++ takes the play's format from the numbers (each one of five
    # digits: a single) before it picks the rule.
    single = bool(tokens) and "|" not in text and "-" not in text and all(
        t.isascii() and t.isdigit() and len(t) == 5 for t in tokens)
    unit = max((custom / count).quantize(Decimal("0.000001"), ROUND_FLOOR), Decimal("0.000001"))
    money = (unit * count).quantize(Decimal("0.0001"), ROUND_FLOOR)
    unit = unit.quantize(Decimal("0.000001"), ROUND_FLOOR)
    number = lambda d: int(d) if d == d.to_integral_value() else float(d)
    row = {"rule_id": 1078 if single else None, "rulesName": "五星直选单式", "bet_no": bet_no,
           "bet_number": re.sub(r"\s", ",", formatted), "money_unit": number(unit),
           "money_unit_label": "自定义金额", "zhushu": count, "mode": int(mode), "multiple": 1,
           "money": number(money), "solo": False}
    return {"bet_numbers": [row], "allzhushu": count, "allbetmoney": number(money), "multiple": 1,
            "game_id": 203, "gameName": "波场分分彩", "bet_no": bet_no, "unitNum": number(unit),
            "source": 1}


def encode(payload):
    return json.dumps(payload, ensure_ascii=False).encode("utf-8")


def compress(body):
    return gzip.compress(body, compresslevel=1, mtime=0)


def main():
    text = numbers()
    payload = preview(text)
    body = encode(payload)
    for name, work in (
        ("preview", lambda: preview(text)),
        ("preview+encode+gzip", lambda: compress(encode(preview(text)))),
        # The two steps after the preview on their own, as the C++ measures them.
        ("encode", lambda: encode(payload)),
        ("gzip", lambda: compress(body)),
    ):
        runs = 50
        started = time.perf_counter()
        for _ in range(runs):
            work()
        print(f"{name}: {(time.perf_counter() - started) / runs * 1000:.3f} ms per order")


if __name__ == "__main__":
    main()
