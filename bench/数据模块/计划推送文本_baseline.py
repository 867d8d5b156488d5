"""Baseline of 计划推送文本_bench.cpp: the same plan push text in plain Python.

A plan of 50,000 numbers with five archived cycles of as many: header, the cycles' lines (period,
play, numbers, draw, result), the status, the plan's line and numbers, footer, joined by line feeds
and trimmed. Only the steps this input takes; prints the median time and the text's length.
"""
import re
import statistics
import time

COUNT = 50000
HEADER = "善意提醒：仅做数据观察，理性参考"
FOOTER = "VelquaAI分析系统，致力于打造专业计划分析工具。"
PERIOD = re.compile(r"第\s*(\d+)\s*期")


def numbers(offset):
    return ["%05d" % ((i * 2 + offset) % 100000) for i in range(COUNT)]


def joined(values, separator=" "):
    return separator.join(t for t in (v.strip() for v in values) if t)


def period_text(text):
    period = text.strip()
    for dash in (" - ", " — ", " – "):
        period = period.replace(dash, "-")
    return period[:-1] if period.endswith("期") else period


def result_word(hit, nth):
    source = ("中（第%d期）" % nth if nth else "中") if hit else "挂"
    if source.startswith("中"):
        match = PERIOD.search(source)
        return "中 第" + match.group(1) + "期" if match else "中"
    return "挂"


def draw_text(draw):
    return "开奖号 " + " ".join(c for c in draw if c.isdigit())


def issue_text(issue):
    text = issue.strip()
    return text[8:] if len(text) > 8 and text[:8].isdigit() and text[8:].isdigit() else text


def status_text(summary):
    text = " ".join(summary.split())
    match = re.search(r"错误\d+个(，)", text)
    return text[:match.start(1)] + "\n" + text[match.end(1):] if match else text


def build(plan, rows, status):
    lines = [HEADER, "", "近5期回看："]
    for row in rows:
        play = row["play"].replace(" ", "").strip()
        line_numbers = joined(row["numbers"])
        if line_numbers:
            play += " " + line_numbers
        lines.append("｜".join((period_text(row["period"]), play, draw_text(row["draw"]),
                               result_word(row["hit"], row["nth"]))))
    lines += ["", "当前计划状态：", status_text(status)]
    start, end = issue_text(plan["start"]), issue_text(plan["end"])
    lines += ["", "本期计划：", plan["name"] + "｜" + start + "-" + end + "期",
              plan["play"].strip().replace(" ", "") + "｜" + joined(plan["numbers"]), "", FOOTER]
    return "\n".join(lines).strip()


def main():
    plan = {"name": "腾讯分分彩", "play": "五星 直选", "start": "20260624-0106", "end": "20260624-0108",
            "numbers": numbers(0)}
    rows = [{"period": "%d - %d期" % (100 + c * 3, 102 + c * 3), "play": "五星直选", "numbers": numbers(c + 1),
             "hit": c % 2 == 0, "nth": 2 if c % 2 == 0 else None, "draw": "1,2,3,4,%d" % c} for c in range(5)]
    status = "已生成 3 期计划，命中 2 个，错误0个，等待开奖"
    runs = []
    for _ in range(30):
        start = time.perf_counter()
        text = build(plan, rows, status)
        runs.append(time.perf_counter() - start)
    print("BM_五万号码群发文本 %8.3f ms  chars=%d" % (statistics.median(runs) * 1000, len(text)))


if __name__ == "__main__":
    main()
