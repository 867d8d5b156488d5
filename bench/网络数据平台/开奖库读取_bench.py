"""Baseline for 开奖库读取_bench.cpp: newest-first reads with Python's sqlite3.

Same data (timed draws, every 1000th untimed), a connection per read (WAL,
busy timeout, foreign keys), rows turned into dicts. Both the one-statement
order and the split read (timed rows through the index, then untimed rows).
Run: python3 开奖库读取_bench.py
"""
import datetime
import os
import sqlite3
import tempfile
import time

from 开奖库保存_bench import INSERT, SCHEMA, connect

COLUMNS = ("id, 彩种代码, 期号, 开奖号码, 开奖时间, 来源名称, 来源期号, 格林期号, 区块编号, 原始哈希, 数据状态, "
           "来源载荷, 创建时间, 更新时间")
TAIL = "CAST(REPLACE(期号, '-', '') AS INTEGER) DESC, 期号 DESC, id DESC"
SINGLE = ("SELECT %s FROM 标准开奖记录 WHERE 彩种代码 = ? ORDER BY CASE WHEN 开奖时间 <> '' THEN 0 ELSE 1 END, "
          "开奖时间 DESC, %s LIMIT ?" % (COLUMNS, TAIL))
TIMED = "SELECT %s FROM 标准开奖记录 WHERE 彩种代码 = ? AND 开奖时间 > '' ORDER BY 开奖时间 DESC, %s LIMIT ?" % (COLUMNS, TAIL)
UNTIMED = "SELECT %s FROM 标准开奖记录 WHERE 彩种代码 = ? AND 开奖时间 = '' ORDER BY %s LIMIT ?" % (COLUMNS, TAIL)


def build(path, rows):
    connection = connect(path)
    connection.executescript(SCHEMA)
    start = datetime.datetime(2024, 1, 1)
    now = time.strftime("%Y-%m-%d %H:%M:%S")
    batch = []
    for i in range(rows):
        issue = "%d%04d" % (20240101 + i // 1440, i % 1440 + 1)
        when = "" if i % 1000 == 999 else (start + datetime.timedelta(minutes=i)).strftime("%Y-%m-%d %H:%M:%S")
        batch.append(("trx_ffc", issue, "1,2,3,4,5", when, "中央数据服务", "", "", "", "", "正式", "", now, now))
    connection.execute("BEGIN IMMEDIATE")
    connection.executemany(INSERT, batch)
    connection.execute("COMMIT")
    connection.close()


def read_single(path, limit):
    connection = connect(path)
    try:
        return [dict(row) for row in connection.execute(SINGLE, ("trx_ffc", limit))]
    finally:
        connection.close()


def read_split(path, limit):
    connection = connect(path)
    try:
        rows = [dict(row) for row in connection.execute(TIMED, ("trx_ffc", limit))]
        if len(rows) < limit:
            rows += [dict(row) for row in connection.execute(UNTIMED, ("trx_ffc", limit - len(rows)))]
        return rows
    finally:
        connection.close()


def measure(name, work, budget=1.0):
    count, best, spent = 0, None, 0.0
    while spent < budget or count < 3:
        start = time.perf_counter()
        work()
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
        spent += elapsed
        count += 1
    print("%-40s %12.0f us" % (name, best * 1e6))


def main():
    with tempfile.TemporaryDirectory() as folder:
        for rows in (10000, 300000):
            path = os.path.join(folder, "draws_%d.sqlite3" % rows)
            build(path, rows)
            assert read_split(path, 10000) == read_single(path, 10000)
            for limit in (1, 10000):
                measure("split rows=%d limit=%d" % (rows, limit), lambda: read_split(path, limit))
                measure("single rows=%d limit=%d" % (rows, limit), lambda: read_single(path, limit))


if __name__ == "__main__":
    main()
