"""Baseline: inflate, parse and convert a gzip /records/recent answer of 10000 draws."""
import gzip
import json
import statistics
import time


def answer(count):
    records = []
    for i in range(count):
        n = 100000 - i
        records.append({
            "lottery_code": "hash_ffc", "issue": "20260101" + str(10000 + n),
            "numbers": ",".join(str(n // 10 ** k % 10) for k in range(5)),
            "open_time": "2026-01-01 12:34:56", "source_name": "中央采集",
            "block_number": str(70000000 + n),
            "raw_hash": "0000000004a3f1c2b7e9d8a6c5b4a39281706f5e4d3c2b1a09f8e7d6c5b4a392",
            "data_status": "正式"})
    body = {"success": True, "message": "ok", "data": {
        "lottery_code": "hash_ffc", "records": records, "server_latest_issue": records[0]["issue"],
        "server_latest_cursor": 123456, "has_more": False}}
    # The bytes the C++ benchmark inflates: compact JSON, zlib's default level.
    text = json.dumps(body, ensure_ascii=False, separators=(",", ":"))
    return gzip.compress(text.encode("utf-8"), compresslevel=6)


def text(value):
    return "" if value is None else str(value).strip()


def convert(body, lottery):
    envelope = json.loads(gzip.decompress(body).decode("utf-8"))
    # The envelope checks the C++ reader makes: a success, a data object, a record list of objects.
    if not isinstance(envelope, dict) or envelope.get("success") is not True:
        raise ValueError("refused")
    data = envelope.get("data")
    if not isinstance(data, dict) or not isinstance(data.get("records", []), list):
        raise ValueError("no data")
    out = []
    for item in data.get("records", []):
        if not isinstance(item, dict):
            raise ValueError("not a record")
        if "lottery_code" in item and text(item["lottery_code"]) != lottery:
            raise ValueError("other lottery")
        issue = text(item.get("issue"))
        out.append((lottery, issue, text(item.get("numbers")), text(item.get("open_time")),
                    text(item.get("source_name")) or "中央数据服务",
                    text(item["source_issue"]) if "source_issue" in item else issue,
                    text(item.get("greenwich_issue")), text(item.get("block_number")),
                    text(item.get("raw_hash")), text(item.get("data_status")) or "正式", "中央 HTTP API 下载"))
    return out


if __name__ == "__main__":
    body = answer(10000)
    rounds = 20
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        convert(body, "hash_ffc")
        times.append(time.perf_counter() - start)
    print(f"python: {statistics.median(times) * 1000:.2f} ms per 10000-record answer "
          f"(median of {rounds})")
