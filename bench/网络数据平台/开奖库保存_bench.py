"""Baseline for 开奖库保存_bench.cpp: the same draw database writes with Python's sqlite3.

The program's full schema (read from its source), same per-record steps (look-up, insert,
change-log row, conflict de-duplication with a per-call cache), one
BEGIN IMMEDIATE transaction per call. Run: python3 开奖库保存_bench.py
"""
import os
import sqlite3
import tempfile
import time
import uuid

def load_schema():
    """The program's own schema script, read from its source so both sides build the same file."""
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "网络数据平台",
                          "database_schema.cpp")
    with open(source, encoding="utf-8") as handle:
        text = handle.read()
    return text.split('R"SQL(', 1)[1].split(')SQL"', 1)[0]


SCHEMA = load_schema()

INSERT = ("INSERT INTO 标准开奖记录 (彩种代码, 期号, 开奖号码, 开奖时间, 来源名称, 来源期号, 格林期号, 区块编号, "
          "原始哈希, 数据状态, 来源载荷, 创建时间, 更新时间) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
REFRESH = ("UPDATE 标准开奖记录 SET 开奖时间 = CASE WHEN ?1 = '' THEN 开奖时间 ELSE ?1 END, "
           "来源名称 = CASE WHEN ?2 = '' THEN 来源名称 ELSE ?2 END, 来源期号 = CASE WHEN ?3 = '' THEN 来源期号 ELSE ?3 END, "
           "格林期号 = CASE WHEN ?4 = '' THEN 格林期号 ELSE ?4 END, 区块编号 = CASE WHEN ?5 = '' THEN 区块编号 ELSE ?5 END, "
           "原始哈希 = CASE WHEN ?6 = '' THEN 原始哈希 ELSE ?6 END, 来源载荷 = CASE WHEN ?7 = '' THEN 来源载荷 ELSE ?7 END, "
           "更新时间 = ?8 WHERE 彩种代码 = ?9 AND 期号 = ?10")
CHANGE = "INSERT INTO 数据变更日志 (彩种代码, 期号, 变更类型, 变更时间) VALUES (?, ?, ?, ?)"


def now_text():
    return time.strftime("%Y-%m-%d %H:%M:%S")


def connect(path):
    connection = sqlite3.connect(path, timeout=30, isolation_level=None)
    connection.row_factory = sqlite3.Row
    connection.execute("PRAGMA journal_mode=WAL")
    connection.execute("PRAGMA busy_timeout=30000")
    connection.execute("PRAGMA foreign_keys=ON")
    return connection


def new_database(folder):
    path = os.path.join(folder, uuid.uuid4().hex + ".sqlite3")
    connection = connect(path)
    connection.executescript(SCHEMA)
    connection.close()
    return path


def records(count, number):
    rows = []
    for i in range(count):
        issue = "%d%04d" % (20240101 + i // 1440, i % 1440 + 1)
        rows.append(("trx_ffc", issue, number, "2024-01-01 00:00:00", "中央数据服务", issue, "", "", "", "正式", ""))
    return rows


def batch_save(path, batch):
    connection = connect(path)
    outcomes = []
    try:
        connection.execute("BEGIN IMMEDIATE")
        now = now_text()
        pending = None
        for record in batch:
            code, issue, number, source = record[0], record[1], record[2], record[4]
            if not all(value.strip() for value in (code, issue, number, source)):
                raise ValueError("invalid record")
            stored = connection.execute(
                "SELECT 开奖号码, 来源名称 FROM 标准开奖记录 WHERE 彩种代码 = ? AND 期号 = ?", (code, issue)).fetchone()
            if stored is None:
                connection.execute(INSERT, record + (now, now))
                connection.execute(CHANGE, (code, issue, "新增", now))
                outcomes.append("新增")
            elif stored["开奖号码"] == number:
                connection.execute(REFRESH, (record[3], record[4], record[5], record[6], record[7], record[8],
                                             record[10], now, code, issue))
                outcomes.append("相同")
            else:
                if pending is None:
                    pending = {(r[0], r[1], r[2]) for r in connection.execute(
                        "SELECT 期号, 原号码, 新号码 FROM 数据冲突记录 WHERE 彩种代码 = ? AND 处理状态 = '待确认'", (code,))}
                key = (issue, stored["开奖号码"], number)
                if key not in pending:
                    connection.execute(
                        "INSERT INTO 数据冲突记录 (彩种代码, 期号, 原号码, 新号码, 原来源, 新来源, 创建时间) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?)", (code, issue, stored["开奖号码"], number, stored["来源名称"], source, now))
                    pending.add(key)
                outcomes.append("冲突")
        connection.execute("COMMIT")
    except BaseException:
        connection.execute("ROLLBACK")
        raise
    finally:
        connection.close()
    return outcomes


def replace(path, code, batch):
    connection = connect(path)
    try:
        connection.execute("BEGIN IMMEDIATE")
        now = now_text()
        newest = max(((connection.execute("SELECT CAST(REPLACE(?, '-', '') AS INTEGER)", (r[1],)).fetchone()[0], r[1])
                      for r in batch), default=None)
        connection.execute(
            "DELETE FROM 标准开奖记录 WHERE 彩种代码 = ?1 AND NOT (?2 AND (CAST(REPLACE(期号, '-', '') AS INTEGER) > ?3 "
            "OR (CAST(REPLACE(期号, '-', '') AS INTEGER) = ?3 AND 期号 > ?4)))",
            (code, 1 if newest else 0, newest[0] if newest else 0, newest[1] if newest else ""))
        for table in ("数据冲突记录", "数据修正记录", "数据变更日志"):
            connection.execute("DELETE FROM %s WHERE 彩种代码 = ?1 AND 期号 NOT IN "
                               "(SELECT 期号 FROM 标准开奖记录 WHERE 彩种代码 = ?1)" % table, (code,))
        for table in ("缺期检测记录", "补数任务", "数据质量快照"):
            connection.execute("DELETE FROM %s WHERE 彩种代码 = ?" % table, (code,))
        for record in batch:
            connection.execute(INSERT, record + (now, now))
            connection.execute(CHANGE, (code, record[1], "替换", now))
        connection.execute("COMMIT")
    finally:
        connection.close()


def trim(path, code, keep):
    connection = connect(path)
    try:
        connection.execute("BEGIN IMMEDIATE")
        deleted = connection.execute(
            "DELETE FROM 标准开奖记录 WHERE 彩种代码 = ?1 AND id NOT IN (SELECT id FROM 标准开奖记录 WHERE 彩种代码 = ?1 "
            "ORDER BY CAST(期号 AS INTEGER) DESC, 期号 DESC LIMIT ?2)", (code, keep)).rowcount
        for table in ("数据变更日志", "数据冲突记录", "数据修正记录"):
            connection.execute("DELETE FROM %s WHERE 彩种代码 = ?1 AND 期号 NOT IN "
                               "(SELECT 期号 FROM 标准开奖记录 WHERE 彩种代码 = ?1)" % table, (code,))
        connection.execute("COMMIT")
        return deleted
    finally:
        connection.close()


def measure(name, setup, work, repeat=5):
    best = None
    for _ in range(repeat):
        state = setup()
        start = time.perf_counter()
        work(state)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    print("%-24s %8.1f ms" % (name, best * 1000))


def main():
    with tempfile.TemporaryDirectory() as folder:
        same = records(10000, "1,2,3,4,5")
        other = records(10000, "5,4,3,2,1")
        window = records(10000, "0,0,0,0,0")
        big = records(20000, "1,2,3,4,5")

        def filled(rows):
            path = new_database(folder)
            batch_save(path, rows)
            return path

        measure("批量保存_新增", lambda: new_database(folder), lambda p: batch_save(p, same))
        measure("批量保存_相同", lambda: filled(same), lambda p: batch_save(p, same))
        measure("批量保存_冲突", lambda: filled(same), lambda p: batch_save(p, other))
        measure("全量替换", lambda: filled(same), lambda p: replace(p, "trx_ffc", window))
        measure("裁剪_20000到10000", lambda: filled(big), lambda p: trim(p, "trx_ffc", 10000))


if __name__ == "__main__":
    main()
