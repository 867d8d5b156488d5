#!/usr/bin/env python3
"""Baseline of 倍投策略准备_bench.cpp in plain Python: the start of a betting
round of a "普通倍投" scheme from its saved table (found by id among 30 saved
strategies) and one miss advanced on it. Two figures: the strategies held in
memory, and the strategies as saved files read through a store that, as the
C++ store does every round, checks its three type folders and the table's
file for a change (one stat each) before it reuses what it parsed. Prints CPU
microseconds per round."""

import json
import os
import tempfile
import time
import uuid

TYPE_FOLDERS = ("普通倍投", "高级倍投", "推波倍投")


def store():
    strategies = {}
    for i in range(29):
        strategies[uuid.uuid4().hex] = {"strategy_name": f"其他{i}",
                                        "content": {"multipliers": [1, 2, 3, 5, 8]}}
    wanted = uuid.uuid4().hex
    strategies[wanted] = {"strategy_name": "十期",
                          "content": {"multipliers": [1, 1, 2, 3, 5, 8, 13, 21, 34, 55]}}
    return strategies, wanted


def save(root, strategies):
    for name in TYPE_FOLDERS:
        os.makedirs(os.path.join(root, name), exist_ok=True)
    for strategy_id, saved in strategies.items():
        path = os.path.join(root, TYPE_FOLDERS[0], saved["strategy_name"] + ".json")
        with open(path, "w", encoding="utf-8") as handle:
            json.dump(dict(saved, strategy_id=strategy_id, version=1, strategy_type="regular"),
                      handle, ensure_ascii=False, indent=2)


class SavedStrategies:
    """The saved files, parsed once and reused while the folders' and the file's
    times (and the file's size) are unchanged."""

    def __init__(self, root):
        self.root = root
        self.folders = [os.path.join(root, name) for name in TYPE_FOLDERS]
        self.listing = None  # (folder times, paths by id)
        self.files = {}  # path -> ((time, size), parsed)

    def read(self, path):
        status = os.stat(path)
        signature = (status.st_mtime_ns, status.st_size)
        cached = self.files.get(path)
        if cached and cached[0] == signature:
            return cached[1]
        with open(path, encoding="utf-8") as handle:
            parsed = json.load(handle)
        self.files[path] = (signature, parsed)
        return parsed

    def paths_by_id(self):
        times = [os.stat(folder).st_mtime_ns for folder in self.folders]
        if self.listing and self.listing[0] == times:
            return self.listing[1]
        paths = {}
        for folder in self.folders:
            for name in sorted(os.listdir(folder)):
                if name.endswith(".json"):
                    path = os.path.join(folder, name)
                    paths[self.read(path)["strategy_id"]] = path
        self.listing = (times, paths)
        return paths

    def get(self, strategy_id):
        path = self.paths_by_id().get(strategy_id)
        if path is None:
            return None
        data = self.read(path)
        if data.get("strategy_id") != strategy_id or not isinstance(data.get("content"), dict):
            return None
        return dict(data, file_path=path)


def prepare_and_miss(strategies, strategy_id):
    saved = strategies.get(strategy_id)
    table = [int(m) for m in saved["content"]["multipliers"] if int(m) > 0] if saved else []
    state = {"multiplier_table": table, "current_round": 1,
             "current_multiplier": table[0] if table else 1}
    # one miss: the next entry of the table
    state["current_round"] += 1
    place = min(state["current_round"], len(table)) - 1
    state["current_multiplier"] = table[place]
    return state["current_multiplier"]


def measure(label, strategies, wanted, repeat=100000):
    start = time.process_time()
    for _ in range(repeat):
        multiple = prepare_and_miss(strategies, wanted)
    us = (time.process_time() - start) * 1e6 / repeat
    print(f"普通倍投每轮准备 {label}: {us:.2f} us per round (multiple {multiple})")


def main():
    strategies, wanted = store()
    measure("held in memory", strategies, wanted)
    with tempfile.TemporaryDirectory() as root:
        save(root, strategies)
        measure("saved files, checked each round", SavedStrategies(root), wanted)


if __name__ == "__main__":
    main()
