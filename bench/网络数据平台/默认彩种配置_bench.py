#!/usr/bin/env python3
"""Baseline of 默认彩种配置_bench.cpp: a lookup of one of the 19 official
lotteries by code, the mapping file's state (its size and time, by stat)
looked at on every lookup and the list as last read used while it holds;
without a mapping file, and with one that renames every lottery. Prints CPU
nanoseconds per lookup (process time, as the benchmark's CPU column), the
median of five rounds."""

import json
import os
import statistics
import tempfile
import time

ROUNDS = 5
LOOKUPS = 100000
CODES = ["trx_ffc", "trx_3fc", "trx_5fc", "bnb_ffc", "bnb_3fc", "bnb_5fc", "hash_ffc",
         "hash_3fc", "hash_5fc", "qiqu_tx_ffc", "qiqu_tx_3fc", "qiqu_tx_5fc", "qiqu_qq_ffc",
         "hanoi_5fc", "trx_30s", "tw_5fc", "pl5", "pl3", "fc3d"]
FIELDS = ["分类名称", "彩种代码", "彩种名称", "号码位数", "开奖频率秒", "多趣名称", "多趣代码",
          "多趣代码已核对", "多趣代码允许共享", "说明", "默认来源名称"]
BUILT_IN = [dict(zip(FIELDS, ["分分彩", code, code, 5, 60, code, code, False, False,
                              "五位数字", "多趣统计"])) for code in CODES]


def read_list(path):
    try:
        with open(path, "rb") as handle:
            settings = json.loads(handle.read())
    except FileNotFoundError:
        return BUILT_IN
    items = []
    for item in BUILT_IN:
        setting = settings.get(item["彩种代码"])
        if isinstance(setting, dict):
            item = dict(item, 多趣代码=setting.get("code") or item["多趣代码"],
                        多趣代码已核对=bool(setting.get("verified")))
        items.append(item)
    return items


class Lookup:
    def __init__(self):
        self.kept = None  # (path, stamp, list)

    def find(self, path, code):
        try:
            status = os.stat(path)
            stamp = (status.st_mtime_ns, status.st_size)
        except FileNotFoundError:
            stamp = None
        if self.kept is None or self.kept[0] != path or self.kept[1] != stamp:
            self.kept = (path, stamp, read_list(path))
        for item in self.kept[2]:
            if item["彩种代码"] == code:
                return dict(item)
        return None


def measure(path):
    lookup = Lookup()
    times = []
    for _ in range(ROUNDS):
        start = time.process_time()
        for _ in range(LOOKUPS):
            lookup.find(path, "tw_5fc")
        times.append((time.process_time() - start) / LOOKUPS * 1e9)
    return statistics.median(times)


def main():
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "多趣彩种映射.json")
        print(f"按代码查找/无映射文件: {measure(path):.0f} ns")
        with open(path, "w", encoding="utf-8") as handle:
            json.dump({code: {"code": "X-" + code, "verified": True} for code in CODES}, handle,
                      ensure_ascii=False)
        print(f"按代码查找/有映射文件: {measure(path):.0f} ns")


if __name__ == "__main__":
    main()
