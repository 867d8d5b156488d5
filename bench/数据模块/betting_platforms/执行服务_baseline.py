"""Baseline of 执行服务_bench.cpp in plain Python: 100 real orders, each one
prepared (a preview payload and a ledger append), submitted (the issue read
again, the in-flight mark forced to the disk, the write) and its order query
written back, against a loopback HTTP server that answers like the fake;
beside it the same ledger work alone, and the in-flight mark alone (its
fsync is the cost every real order pays before its write). The ledger uses the journal of
执行账本_baseline.py. Prints milliseconds per order."""

import http.server
import json
import os
import sys
import tempfile
import threading
import time
import urllib.request
import uuid

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from 执行账本_baseline import Ledger, dumps  # noqa: E402

ISSUE = "20261217001"


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.rfile.read(length)
        if self.path.endswith("/game/open_time"):
            body = {"code": 0, "data": {"game_id": 203, "bet_no": ISSUE, "remain_seconds": 40}}
        elif self.path.endswith("/bet/add"):
            body = {"code": 0, "data": {"bet_id": "880001"}}
        else:
            body = {"code": 0, "data": {"list": [
                {"id": "880001", "game_id": 203, "bet_no": ISSUE, "status": 1}]}}
        data = json.dumps(body).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, *args):
        pass


def post(base, path, payload):
    request = urllib.request.Request(base + path, data=json.dumps(payload).encode(),
                                     headers={"Content-Type": "application/json",
                                              "Authorization": "tok-0123456789"})
    with urllib.request.urlopen(request, timeout=5) as answer:
        return json.loads(answer.read())


def new_record(i):
    return {"execution_id": "exec_%s" % uuid.uuid4().hex, "scheme_id": "bench-%d" % i,
            "scheme_name": "bench-%d" % i, "platform_id": "blueprint", "game_id": "203",
            "rule_id": "1078", "issue_no": ISSUE, "mode": "real", "status": "prechecked",
            "query_status": "", "zhushu": 3, "amount_text": "10", "multiple": 1,
            "precheck_messages": [], "redacted_platform_summary": {}}


def order(base, ledger, i):
    numbers = "12345 54321 11111"
    payload = {"game_id": 203, "bet_no": ISSUE, "rule_id": 1078, "bet_numbers": numbers,
               "zhushu": 3, "money": "10", "multiple": 1}
    record = new_record(i)
    record["preview"] = {"item_count": 1, "allbetmoney": "10", "digest": hash(dumps(payload))}
    ledger.append(record)
    if post(base, "/api/game/open_time", {"game_id": 203})["data"]["bet_no"] != ISSUE:
        return False
    record["status"] = "submit_in_flight"
    ledger.changed(record)
    answer = post(base, "/api/bet/add", payload)
    record["status"] = "accepted_wait_draw"
    record["platform_order_hint"] = str(answer["data"]["bet_id"])[:2] + "***"
    ledger.changed(record)
    listed = post(base, "/api/log/bets", {"game_id": 203, "bet_no": ISSUE})["data"]["list"]
    record["query_status"] = "accepted_wait_draw" if listed else "unknown"
    ledger.changed(record)
    return True


def ledger_alone(ledger, i):
    record = new_record(i)
    ledger.append(record)
    record["status"] = "submit_in_flight"
    ledger.changed(record)
    record["status"] = "accepted_wait_draw"
    ledger.changed(record)
    record["query_status"] = "accepted_wait_draw"
    ledger.changed(record)


def in_flight_marks(ledgers):
    """The in-flight mark alone, on records appended beforehand."""
    rounds = []
    for ledger in ledgers:
        records = []
        for i in range(100):
            record = new_record(i)
            ledger.append(record)
            records.append(record)
        start = time.perf_counter()
        for record in records:
            record["status"] = "submit_in_flight"
            ledger.changed(record)
        rounds.append((time.perf_counter() - start) * 1000 / 100)
    return sorted(rounds)[1]


def fresh_ledger():
    folder = tempfile.mkdtemp()
    ledger = Ledger(folder)
    with open(ledger.snapshot, "w", encoding="utf-8") as handle:
        handle.write(dumps({"records": []}))
    ledger.load()
    return ledger


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = "http://127.0.0.1:%d" % server.server_address[1]
    for name, body in (("BM_PrepareSubmitWriteBack100Orders", lambda l, i: order(base, l, i)),
                       ("BM_LedgerAloneFor100Orders", ledger_alone)):
        rounds = []
        for _ in range(3):
            ledger = fresh_ledger()
            start = time.perf_counter()
            for i in range(100):
                body(ledger, i)
            rounds.append((time.perf_counter() - start) * 1000 / 100)
        print("%-36s %8.3f ms per order" % (name, sorted(rounds)[1]))
    print("%-36s %8.3f ms per order" % ("BM_InFlightMarkFor100Orders",
                                        in_flight_marks([fresh_ledger() for _ in range(3)])))
    server.shutdown()


if __name__ == "__main__":
    main()
