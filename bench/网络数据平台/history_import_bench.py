"""Plain-Python baseline of history_import_bench.cpp: read a 100000-line draw CSV
(header, quoted comma-separated numbers), check every row as the import does and
insert the draws into a fresh SQLite file in one transaction."""
import csv
import datetime
import io
import os
import sqlite3
import tempfile
import time

COUNT = 100000
SEPARATORS = set(",，;；| \t-")


def history_csv():
    lines = ["期号,开奖号码,开奖时间"]
    day = datetime.date(2026, 1, 1)
    for i in range(COUNT):
        d, p = divmod(i, 1440)
        issue = (day + datetime.timedelta(days=d)).strftime("%Y%m%d") + f"{p + 1:04d}"
        n = (i * 7919) % 100000
        lines.append(f'{issue},"{n // 10000},{n // 1000 % 10},{n // 100 % 10},{n // 10 % 10},{n % 10}",')
    return ("\n".join(lines) + "\n").encode("utf-8")


def draw_time(issue):
    date = datetime.datetime.strptime(issue[:8], "%Y%m%d")
    period = int(issue[8:])
    return (date + datetime.timedelta(seconds=period * 60)).strftime("%Y-%m-%d %H:%M:%S")


def import_file(raw, db_path):
    text = raw.decode("utf-8-sig")
    dialect = csv.Sniffer().sniff(text[:4096], delimiters=",\t;")
    rows = [r for r in csv.reader(io.StringIO(text), dialect) if any(f.strip() for f in r)]
    records, problems = [], []
    for line, row in enumerate(rows[1:], start=2):
        issue, number = row[0].strip(), row[1].strip()
        if any(not c.isdigit() and c not in SEPARATORS for c in number):
            problems.append(f"第 {line} 行：开奖号码包含无法识别的字符：{number}")
            continue
        digits = [c for c in number if c.isdigit()]
        if len(digits) != 5:
            problems.append(f"第 {line} 行：位数")
            continue
        records.append(("trx_ffc", issue, ",".join(digits), draw_time(issue), "历史文件导入", issue,
                        "正式", f"历史文件：history.csv，第 {line} 行"))
    db = sqlite3.connect(db_path, isolation_level=None)
    db.execute("PRAGMA journal_mode=WAL")
    db.execute("CREATE TABLE 标准开奖记录 (id INTEGER PRIMARY KEY AUTOINCREMENT, 彩种代码 TEXT, 期号 TEXT, "
               "开奖号码 TEXT, 开奖时间 TEXT, 来源名称 TEXT, 来源期号 TEXT, 数据状态 TEXT, 来源载荷 TEXT, "
               "UNIQUE(彩种代码, 期号))")
    db.execute("CREATE TABLE 数据变更日志 (游标 INTEGER PRIMARY KEY AUTOINCREMENT, 彩种代码 TEXT, 期号 TEXT, 变更类型 TEXT)")
    db.execute("BEGIN IMMEDIATE")
    for record in records:
        if db.execute("SELECT 开奖号码 FROM 标准开奖记录 WHERE 彩种代码=? AND 期号=?", record[:2]).fetchone():
            continue
        db.execute("INSERT INTO 标准开奖记录 (彩种代码, 期号, 开奖号码, 开奖时间, 来源名称, 来源期号, 数据状态, 来源载荷) "
                   "VALUES (?,?,?,?,?,?,?,?)", record)
        db.execute("INSERT INTO 数据变更日志 (彩种代码, 期号, 变更类型) VALUES (?,?,'新增')", record[:2])
    db.execute("COMMIT")
    db.close()
    return len(records), problems


def main():
    raw = history_csv()
    with tempfile.TemporaryDirectory() as folder:
        best = None
        for round_number in range(3):
            start = time.perf_counter()
            added, _ = import_file(raw, os.path.join(folder, f"draws_{round_number}.sqlite3"))
            elapsed = time.perf_counter() - start
            best = elapsed if best is None else min(best, elapsed)
            assert added == COUNT
        print(f"import of {COUNT} CSV lines: {best * 1e3:.0f} ms (best of 3)")


if __name__ == "__main__":
    main()
