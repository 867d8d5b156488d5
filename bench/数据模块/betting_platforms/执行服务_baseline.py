"""Baseline of 执行服务_bench.cpp in plain Python: 100 real orders, each one
prepared (a preview payload and a ledger append), submitted (the issue read
again, the in-flight mark forced to the disk, the account's bonus mode read,
the write) and its order query written back, against a loopback HTTP server
that answers like the fake;
beside it the same ledger work alone, and the in-flight mark alone (its
fsync is the cost every real order pays before its write). The ledger uses the journal of
执行账本_baseline.py; each step writes the record with every field and summary entry the C++
ledger writes at that step, so both force journal lines of the same size to the disk. Prints
wall and CPU milliseconds per order (median of three rounds). Like the C++ client, the reads
share one kept-alive connection and the write has a connection of its own, closed after it.
An optional argument stores that many settled orders of earlier days in the ledger first (the
bench's `prior`); each order query then reads the order digests the other records own, as the
C++ matching does, once before its write-back and once inside it."""

import hashlib
import http.client
import http.server
import json
import os
import socket
import sys
import tempfile
import threading
import time
import uuid

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from 执行账本_baseline import Ledger, dumps  # noqa: E402

ISSUE = "20261217001"


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # As the C++ fake: answers leave at once, not held by Nagle's algorithm
    # for the client's delayed ACK on a kept-alive connection.
    disable_nagle_algorithm = True

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.rfile.read(length)
        if self.path.endswith("/game/open_time"):
            body = {"code": 0, "data": {"game_id": 203, "bet_no": ISSUE, "remain_seconds": 40}}
        elif self.path.endswith("/user/info"):
            body = {"code": 0, "data": {"mode": 1980}}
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


HEADERS = {"Content-Type": "application/json", "Authorization": "tok-0123456789"}


def exchange(connection, path, payload):
    connection.request("POST", path, body=json.dumps(payload).encode(), headers=HEADERS)
    answer = connection.getresponse()
    return json.loads(answer.read())


class Line:
    """Reads over one kept-alive connection (a new one when the server closed it); a write over
    a connection of its own."""

    def __init__(self, port):
        self.port = port
        self.kept = None

    def connect(self):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=5)
        connection.connect()
        connection.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)  # as libcurl
        return connection

    def read(self, path, payload):
        for attempt in (0, 1):
            if self.kept is None:
                self.kept = self.connect()
            try:
                return exchange(self.kept, path, payload)
            except (http.client.RemoteDisconnected, ConnectionError):
                self.kept.close()
                self.kept = None
                if attempt:
                    raise
        return None

    def write(self, path, payload):
        connection = self.connect()
        try:
            return exchange(connection, path, payload)
        finally:
            connection.close()


def now_text():
    return time.strftime("%Y-%m-%dT%H:%M:%S")


def new_record(i):
    """A prechecked real order with every field the C++ ledger stores."""
    return {"execution_id": "exec_%s_%s" % (time.strftime("%Y%m%d%H%M%S"), uuid.uuid4().hex[:8]),
            "scheme_id": "bench-%d" % i,
            "scheme_name": "", "lottery_code": "", "platform_id": "blueprint", "platform_name": "",
            "game_id": "203", "game_name": "", "rule_id": "1078", "rule_name": "",
            "issue_no": ISSUE, "mode": "real", "account_mode": "", "account_fingerprint": "",
            "status": "prechecked", "zhushu": 0, "amount_text": "10.999", "multiple": 1,
            "precheck_ok": False, "precheck_messages": [], "precheck_block_codes": [],
            "precheck_warning_codes": [], "platform_order_hint": "", "platform_order_digest": "",
            "platform_order_count": 0, "platform_order_hints": [], "platform_order_digests": [],
            "query_status": "", "can_cancel": False, "settlement_outcome": "",
            "settlement_payout_text": "", "settlement_profit_text": "", "settlement_message": "",
            "created_at": "", "updated_at": "", "redacted_platform_summary": {}}


def review(record, source, hint, reason):
    record["redacted_platform_summary"]["manual_review"] = {
        "required": False, "reason": "", "source": source, "action_hint": hint,
        "resolved_at": now_text(), "last_reason": reason}


def mark_in_flight(record):
    """What the C++ ledger writes for the in-flight mark."""
    reason = "平台写请求即将发起，回执返回前订单状态未知。"
    record["status"] = record["query_status"] = "submit_in_flight"
    record["precheck_messages"].append(reason)
    record["updated_at"] = now_text()
    record["redacted_platform_summary"]["submit_in_flight"] = {"started_at": now_text(),
                                                               "request_state": "unknown"}
    review(record, "submit_in_flight",
           "系统已启用内部防重锁；如回执丢失将自动只读查单，当前订单绝不重复发送。", reason)


def record_attempt(record, order_id):
    """What the C++ ledger writes for an accepted submit."""
    hint = order_id[:2] + "***" if len(order_id) > 6 else "***"
    digest = hashlib.sha256(order_id.encode()).hexdigest()[:16]
    record["status"] = record["query_status"] = "accepted_wait_draw"
    record["platform_order_hint"] = hint
    record["platform_order_digest"] = digest
    record["platform_order_count"] = 1
    record["platform_order_hints"] = [hint]
    record["platform_order_digests"] = [digest]
    record["updated_at"] = now_text()
    summary = record["redacted_platform_summary"]
    summary["submit_in_flight"].update({"finished_at": now_text(),
                                        "request_state": "returned_success"})
    review(record, "submit_attempt", "订单号完整后直接进入待开奖；开奖后系统自动核对平台实际结算。",
           "平台已受理真实订单，正在等待开奖。")
    summary["last_submit_attempt"] = {
        "success": True, "message": "", "platform_order_hint": hint, "platform_order_digest": digest,
        "platform_order_count": 1, "response_received": True, "order_acceptance_ambiguous": False,
        "updated_at": now_text(), "summary": {}, "request_sent": True}


def write_back_query(record, listed):
    """What the C++ ledger writes for the order query."""
    message = "平台状态 submitted" if listed else "平台状态 unknown"
    record["query_status"] = "submitted" if listed else "unknown"
    review(record, "order_query_resolved",
           "平台订单状态已明确，异常复核已解除；如需继续，请点击开启自动投注重新预审当前期。", message)
    record["redacted_platform_summary"]["last_order_query"] = {
        "matched": bool(listed), "status": record["status"], "can_cancel": False, "message": message,
        "platform_order_hint": record["platform_order_hint"], "updated_at": now_text()}


def prior_record(i):
    """A settled order of an earlier day, as the bench stores it."""
    record = new_record(i)
    digest = hashlib.sha256(("77%d" % i).encode()).hexdigest()[:16]
    record.update({"issue_no": "2026110%d" % i, "status": "settled", "platform_order_count": 1,
                   "platform_order_hint": "77***", "platform_order_digest": digest,
                   "platform_order_hints": ["77***"], "platform_order_digests": [digest],
                   "settlement_payout_text": "0", "settlement_profit_text": "-10.999",
                   "precheck_messages": ["平台已受理真实订单，正在等待开奖。",
                                         "平台订单查询结果已回写执行账本。"]})
    record["redacted_platform_summary"] = {
        "submit_in_flight": {"started_at": "2026-11-01T10:00:00", "request_state": "returned"},
        "last_order_query": {"matched": True, "status": "settled", "message": "平台订单已结算。"},
        "settlement": {"outcome": "miss", "payout": "0", "profit": "-10.999"}}
    return record


def digests_claimed_by_others(ledger, record):
    return {digest for other in ledger.records if other is not record
            for digest in other["platform_order_digests"]}


def order(line, ledger, i):
    numbers = "12345 54321 11111"
    payload = {"game_id": 203, "bet_no": ISSUE, "rule_id": 1078, "bet_numbers": numbers,
               "zhushu": 3, "money": "10", "multiple": 1}
    record = new_record(i)
    record["preview"] = {"item_count": 1, "allbetmoney": "10", "digest": hash(dumps(payload))}
    ledger.append(record)
    if line.read("/api/game/open_time", {"game_id": 203})["data"]["bet_no"] != ISSUE:
        return False
    mark_in_flight(record)
    ledger.changed(record)
    if line.read("/api/user/info", {})["data"]["mode"] != 1980:
        return False
    answer = line.write("/api/bet/add", payload)
    record_attempt(record, str(answer["data"]["bet_id"]))
    ledger.changed(record)
    listed = line.read("/api/log/bets", {"game_id": 203, "bet_no": ISSUE})["data"]["list"]
    digests_claimed_by_others(ledger, record)
    digests_claimed_by_others(ledger, record)
    write_back_query(record, listed)
    ledger.changed(record)
    return True


def ledger_alone(ledger, i):
    record = new_record(i)
    ledger.append(record)
    mark_in_flight(record)
    ledger.changed(record)
    record_attempt(record, "88%d" % i)
    ledger.changed(record)
    write_back_query(record, True)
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
        start, cpu = time.perf_counter(), time.process_time()
        for record in records:
            mark_in_flight(record)
            ledger.changed(record)
        rounds.append(((time.perf_counter() - start) * 1000 / 100,
                       (time.process_time() - cpu) * 1000 / 100))
    return medians(rounds)


def medians(rounds):
    """The median wall and the median CPU milliseconds of three rounds."""
    return sorted(r[0] for r in rounds)[1], sorted(r[1] for r in rounds)[1]


# Every fixture folder lives under one folder removed when the run ends.
_FIXTURES = tempfile.TemporaryDirectory()


def fresh_ledger(prior=0):
    folder = tempfile.mkdtemp(dir=_FIXTURES.name)
    ledger = Ledger(folder)
    with open(ledger.snapshot, "w", encoding="utf-8") as handle:
        handle.write(dumps({"records": [prior_record(i) for i in range(prior)]}))
    ledger.load()
    return ledger


def main():
    prior = int(sys.argv[1]) if len(sys.argv) > 1 else 0
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    line = Line(server.server_address[1])
    for name, body in (("BM_PrepareSubmitWriteBack100Orders", lambda l, i: order(line, l, i)),
                       ("BM_LedgerAloneFor100Orders", ledger_alone)):
        rounds = []
        for _ in range(3):
            ledger = fresh_ledger(prior if name == "BM_PrepareSubmitWriteBack100Orders" else 0)
            start, cpu = time.perf_counter(), time.process_time()
            for i in range(100):
                body(ledger, i)
            rounds.append(((time.perf_counter() - start) * 1000 / 100,
                           (time.process_time() - cpu) * 1000 / 100))
        print("%-36s %8.3f ms %8.3f ms CPU per order" % ((name,) + medians(rounds)))
    print("%-36s %8.3f ms %8.3f ms CPU per order" % (
        ("BM_InFlightMarkFor100Orders",) + in_flight_marks([fresh_ledger() for _ in range(3)])))
    server.shutdown()


if __name__ == "__main__":
    main()
