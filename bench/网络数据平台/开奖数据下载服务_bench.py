"""Baseline: dry run of 10000 draws against the stored ones, then replacing the
lottery's draws by the window in one transaction (with a change-log row each)."""
import os
import sqlite3
import tempfile
import time


def window(count, variant):
    rows = []
    for i in range(count):
        n = (i * 7919 + (variant if i % 10 == 0 else 0)) % 100000
        numbers = ",".join(str(n // 10 ** k % 10) for k in range(5))
        issue = str(20260000000 + i)
        rows.append(("hash_ffc", issue, numbers, "2026-01-01 10:00:00", "中央数据服务", issue))
    return rows


def setup(path):
    db = sqlite3.connect(path)
    db.execute("PRAGMA journal_mode=WAL")
    db.execute("CREATE TABLE 记录 (id INTEGER PRIMARY KEY, 彩种代码 TEXT, 期号 TEXT, 开奖号码 TEXT, 开奖时间 TEXT,"
               " 来源名称 TEXT, 来源期号 TEXT, UNIQUE(彩种代码, 期号))")
    db.execute("CREATE TABLE 变更 (游标 INTEGER PRIMARY KEY AUTOINCREMENT, 彩种代码 TEXT, 期号 TEXT, 类型 TEXT)")
    with db:
        db.executemany("INSERT INTO 记录 (彩种代码, 期号, 开奖号码, 开奖时间, 来源名称, 来源期号) VALUES (?,?,?,?,?,?)",
                       window(10000, 0))
    return db


def preview(db, rows):
    stored = dict(db.execute("SELECT 期号, 开奖号码 FROM 记录 WHERE 彩种代码 = ?", ("hash_ffc",)))
    return ["新增" if r[1] not in stored else ("相同" if stored[r[1]] == r[2] else "冲突") for r in rows]


def replace(db, rows):
    with db:
        db.execute("DELETE FROM 记录 WHERE 彩种代码 = ?", ("hash_ffc",))
        db.executemany("INSERT INTO 记录 (彩种代码, 期号, 开奖号码, 开奖时间, 来源名称, 来源期号) VALUES (?,?,?,?,?,?)", rows)
        db.executemany("INSERT INTO 变更 (彩种代码, 期号, 类型) VALUES (?, ?, '替换')", [(r[0], r[1]) for r in rows])


if __name__ == "__main__":
    with tempfile.TemporaryDirectory() as folder:
        db = setup(os.path.join(folder, "d.sqlite3"))
        incoming = window(10000, 1)
        start = time.perf_counter()
        for _ in range(20):
            preview(db, incoming)
        print(f"python dry run: {(time.perf_counter() - start) / 20 * 1000:.2f} ms per 10000 draws")
        start = time.perf_counter()
        for variant in range(1, 6):
            rows = window(10000, variant)
            preview(db, rows)
            replace(db, rows)
        print(f"python dry run + replace: {(time.perf_counter() - start) / 5 * 1000:.2f} ms per 10000 draws")
