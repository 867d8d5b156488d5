"""Baseline of 开奖数据下载服务_bench.cpp: the history preparation's database work in plain Python.

On the program's own schema, a connection per operation as the program opens one: a dry run of
10000 draws against the stored ones (the lottery's count and stored rows in a read transaction),
then the full-window replace of 开奖库保存_bench.py (count, the window's newest issue ranked by
SQLite, the delete of the older draws and their bookkeeping, an insert and a change-log row per
draw, one BEGIN IMMEDIATE transaction). Run: python3 开奖数据下载服务_bench.py
"""
import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import 开奖库保存_bench as store  # noqa: E402


def window(count, variant):
    rows = []
    for i in range(count):
        n = (i * 7919 + (variant if i % 10 == 0 else 0)) % 100000
        numbers = ",".join(str(n // 10 ** k % 10) for k in range(5))
        issue = str(20260000000 + i)
        rows.append(("hash_ffc", issue, numbers, "2026-01-01 10:00:00", "中央数据服务", issue, "", "", "",
                     "正式", ""))
    return rows


def preview(path, rows):
    connection = store.connect(path)
    try:
        connection.execute("BEGIN")
        connection.execute("SELECT COUNT(*) FROM 标准开奖记录 WHERE 彩种代码 = ?", ("hash_ffc",)).fetchone()
        stored = dict(connection.execute("SELECT 期号, 开奖号码 FROM 标准开奖记录 WHERE 彩种代码 = ?",
                                         ("hash_ffc",)).fetchall())
        connection.execute("COMMIT")
    finally:
        connection.close()
    return ["新增" if r[1] not in stored else ("相同" if stored[r[1]] == r[2] else "冲突") for r in rows]


def main():
    with tempfile.TemporaryDirectory() as folder:
        path = store.new_database(folder)
        store.batch_save(path, window(10000, 0))
        incoming = window(10000, 1)
        runs = []
        for _ in range(20):
            start = time.perf_counter()
            preview(path, incoming)
            runs.append(time.perf_counter() - start)
        print("python dry run:           %8.2f ms per 10000 draws (median)" % (statistics.median(runs) * 1000))
        variants = [window(10000, v) for v in range(1, 6)]
        runs = []
        for rows in variants:
            start = time.perf_counter()
            preview(path, rows)
            store.replace(path, "hash_ffc", rows)
            runs.append(time.perf_counter() - start)
        print("python dry run + replace: %8.2f ms per 10000 draws (median)" % (statistics.median(runs) * 1000))


if __name__ == "__main__":
    main()
