#!/usr/bin/env python3
"""Baseline of 倍投策略准备_bench.cpp in plain Python: the start of a betting
round of a "普通倍投" scheme from its saved table (found by id among 30 saved
strategies held in memory) and one miss advanced on it. Prints CPU
microseconds per round."""

import time
import uuid


def store():
    strategies = {}
    for i in range(29):
        strategies[uuid.uuid4().hex] = {"strategy_name": f"其他{i}",
                                        "content": {"multipliers": [1, 2, 3, 5, 8]}}
    wanted = uuid.uuid4().hex
    strategies[wanted] = {"strategy_name": "十期",
                          "content": {"multipliers": [1, 1, 2, 3, 5, 8, 13, 21, 34, 55]}}
    return strategies, wanted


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


def main():
    strategies, wanted = store()
    repeat = 100000
    start = time.process_time()
    for _ in range(repeat):
        multiple = prepare_and_miss(strategies, wanted)
    us = (time.process_time() - start) * 1e6 / repeat
    print(f"普通倍投每轮准备: {us:.2f} us per round (multiple {multiple})")


if __name__ == "__main__":
    main()
