"""Baseline of 执行账本_bench.cpp: the same ledger file format in plain Python.

On 1,000, 10,000 and 100,000 hot records. One append looks up its id and its
duplicate key in the indexes the ledger keeps (the key index made on the first
lookup after a load, as the ledger makes it), looks at the journal's last byte
and appends the new record as a journal line forced to the disk; a batch of 20
order-sync updates (each pass over the ledger with another of five reasons)
finds each record through the index, redacts its reason once (the ledger's
three patterns: credentials in addresses, bearer tokens, the values after
credential names), sets its status, notes (repeats dropped through a set),
review and last-query entries as the ledger does and writes only the 20
changed ones, in ledger order, as one such append; a reload parses snapshot
and journal, reads each event's operation, and keeps the ids of a ledger
object's first load, as the ledger does. An append and a batch each take the
store's lock (a byte-range lock on the ".lock" file beside the snapshot) and
look at the files' stamps before reading, and at the journal's after writing,
as the ledger does.
"""

import contextlib
import fcntl
import json
import os
import re
import tempfile
import time

ADDRESS_CREDENTIALS = re.compile(r"([A-Za-z][A-Za-z0-9+.\-]*://)[^\s/@]+@")
BEARER = re.compile(r"(\bBearer\s+)[A-Za-z0-9._~+/=\-]+", re.I)
NAMES = sorted(["authorization", "credential", "signature", "passcode", "password", "bearer",
                "cookie", "passwd", "refresh", "secret", "session", "ticket", "token", "auth",
                "pass", "sign", "jwt", "key", "pwd", "sid", "密钥", "令牌", "密码", "口令", "会话"],
               key=len, reverse=True)
FIELD = re.compile(
    r"((?:set-)?cookie|(?:" + "|".join(map(re.escape, NAMES)) + r")(?:[_-]?id)?)"
    r"((?:\\?[\"']|%22)?\s*(?:[=:：＝]|%3[ad])\s*|(?<=[\u4e00-\u9fff])[ \t]+(?=[!-~]))"
    r"(?:(\\\")((?:[^\"\\]|\\(?!\"))+)|(\")((?:[^\"\\\r\n]|\\.)+)|(')([^'\r\n]+)|"
    r"([^\s&\"',;}<>()\[\]，；。、）]+))", re.I)


def redacted(text):
    text = ADDRESS_CREDENTIALS.sub(r"\1***@", text)
    text = BEARER.sub(r"\1***", text)

    def mask(m):
        group = next((g for g in (4, 6, 8) if m.start(g) >= 0), 9)
        start, end = m.start(group) - m.start(0), m.end(group) - m.start(0)
        whole = m.group(0)
        return whole[:start] + "***" + whole[end:]

    return FIELD.sub(mask, text)

SIZES = (1000, 10000, 100000)


def dumps(value):
    return json.dumps(value, ensure_ascii=False, separators=(",", ":"))


def hot_id(i):
    return "exec_20260101000000_%08x" % i


def hot_record(i, status="accepted_wait_draw"):
    return {
        "execution_id": hot_id(i), "scheme_id": "scheme-%d" % (i % 40),
        "scheme_name": "方案%d" % (i % 40), "lottery_code": "", "platform_id": "blueprint",
        "platform_name": "蓝图平台", "game_id": "g1", "game_name": "", "rule_id": "r1",
        "rule_name": "", "issue_no": str(20260101000 + i), "mode": "real", "account_mode": "",
        "account_fingerprint": "", "status": status, "zhushu": 10, "amount_text": "2",
        "multiple": 1, "precheck_ok": False,
        "precheck_messages": ["订单草稿预审通过。", "平台写请求即将发起，回执返回前订单状态未知。"],
        "precheck_block_codes": [], "precheck_warning_codes": [],
        "platform_order_hint": "ab***yz", "platform_order_digest": "0123456789abcdef",
        "platform_order_count": 0, "platform_order_hints": [], "platform_order_digests": [],
        "query_status": status, "can_cancel": False, "settlement_outcome": "",
        "settlement_payout_text": "", "settlement_profit_text": "", "settlement_message": "",
        "created_at": "2026-01-01T10:00:00", "updated_at": "2026-01-01T10:00:00",
        "redacted_platform_summary": {
            "issue_ready": True, "submit_in_flight": {"request_state": "returned_success"},
            "manual_review": {"required": False, "source": "submit_attempt"}},
    }


def key(r):
    return (r["platform_id"], r["scheme_id"], r["game_id"], r["rule_id"], r["issue_no"], r["mode"])


class Ledger:
    def __init__(self, folder):
        self.snapshot = os.path.join(folder, "platform_execution_ledger.json")
        self.journal = os.path.join(folder, "platform_execution_ledger.journal.jsonl")
        self.records = []
        self.where = {}
        self.keys = None
        self.dirty = set()
        self.startup = None  # the ids of the first load
        self.lock_path = self.snapshot + ".lock"
        self.stamps = None

    @contextlib.contextmanager
    def locked(self):
        """The store lock, and the files' stamps compared before the records are trusted."""
        fd = os.open(self.lock_path, os.O_RDWR | os.O_CREAT, 0o600)
        try:
            fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
            stamps = [(s.st_mtime_ns, s.st_size) for s in map(os.stat, (self.snapshot, self.journal))]
            if self.stamps is not None and stamps != self.stamps:
                raise RuntimeError("the ledger's files changed beside the baseline")
            self.stamps = stamps
            yield
        finally:
            os.close(fd)

    def load(self):
        with self.locked():
            return self.load_locked()

    def load_locked(self):
        records, where = [], {}
        with open(self.snapshot, encoding="utf-8") as handle:
            for item in json.load(handle)["records"]:
                where[item["execution_id"]] = len(records)
                records.append(item)
        if os.path.exists(self.journal):
            with open(self.journal, encoding="utf-8") as handle:
                for line in handle:
                    try:
                        event = json.loads(line)
                    except ValueError:
                        continue
                    if not isinstance(event, dict):
                        continue
                    # The ledger reads each event's operation; its journal here
                    # holds upserts only.
                    if str(event.get("operation", "upsert")).strip().lower() == "delete":
                        continue
                    record = event.get("record")
                    if isinstance(record, dict) and record.get("execution_id"):
                        at = where.get(record["execution_id"])
                        if at is None:
                            where[record["execution_id"]] = len(records)
                            records.append(record)
                        else:
                            records[at] = record
        self.records = records
        self.where = where
        self.keys = None
        self.dirty = set()
        if self.startup is None:
            self.startup = set(where)
        return records

    def changed(self, record):
        """The record was changed in place: written with the next save."""
        self.dirty.add(record["execution_id"])
        self.save()

    def save(self):
        lines = []
        for at in sorted(self.where[i] for i in self.dirty if i in self.where):
            r = self.records[at]
            lines.append(dumps({"schema_version": "smart_betting_platform_execution_ledger.journal.v1",
                                "operation": "upsert", "execution_id": r["execution_id"],
                                "record": r}) + "\n")
        self.dirty = set()
        if lines:
            with open(self.journal, "r+b") as handle:
                end = handle.seek(0, os.SEEK_END)
                if end > 0:
                    handle.seek(end - 1)
                    handle.read(1)
                handle.write("".join(lines).encode("utf-8"))
                handle.flush()
                os.fsync(handle.fileno())
            s = os.stat(self.journal)
            self.stamps[1] = (s.st_mtime_ns, s.st_size)

    def append(self, record):
        with self.locked():
            return self.append_locked(record)

    def append_locked(self, record):
        if record["execution_id"] in self.where:
            return False
        if self.keys is None:
            self.keys = {}
            for at, r in enumerate(self.records):
                self.keys.setdefault(key(r), []).append(at)
        wanted = key(record)
        if wanted in self.keys:
            return False
        self.keys[wanted] = [len(self.records)]
        self.where[record["execution_id"]] = len(self.records)
        self.records.append(record)
        self.changed(record)
        return True

    def sync_pending(self, items):
        with self.locked():
            self.sync_pending_locked(items)

    def sync_pending_locked(self, items):
        for execution_id, reason in items:
            at = self.where.get(execution_id)
            if at is None:
                continue
            r = self.records[at]
            now = time.strftime("%Y-%m-%dT%H:%M:%S")
            r["status"] = r["query_status"] = "settlement_pending"
            r["can_cancel"] = False
            # The reason is redacted and collapsed once; every note is collapsed
            # again with repeats dropped, as the ledger keeps its notes.
            text = " ".join(redacted(reason).split())
            kept, seen = [], set()
            for note in r["precheck_messages"] + [text[:180]]:
                note = " ".join(note.split())
                if note not in seen:
                    seen.add(note)
                    kept.append(note)
            r["precheck_messages"] = kept
            summary = r["redacted_platform_summary"]
            previous = summary.get("manual_review", {}).get("reason", "")
            summary["manual_review"] = {
                "required": False, "reason": "", "source": "order_sync_pending",
                "action_hint": "平台已受理订单，系统将持续只读核对结算；普通同步延迟不会停止自动投注。",
                "resolved_at": now, "last_reason": (previous or text)[:160]}
            summary["last_order_query"] = {
                "matched": False, "status": "settlement_pending", "can_cancel": False,
                "message": text[:160], "platform_order_hint": r["platform_order_hint"],
                "updated_at": now}
            r["updated_at"] = now
            self.dirty.add(execution_id)
        self.save()


# Every fixture folder lives under one folder removed when the run ends.
_FIXTURES = tempfile.TemporaryDirectory()


def fixture(hot):
    folder = tempfile.mkdtemp(dir=_FIXTURES.name)
    ledger = Ledger(folder)
    with open(ledger.snapshot, "w", encoding="utf-8") as handle:
        handle.write(dumps({"schema_version": "smart_betting_platform_execution_ledger.v2",
                            "updated_at": "2026-01-01T10:00:00",
                            "records": [hot_record(i) for i in range(hot)]}))
    open(ledger.journal, "w").close()
    ledger.load()
    return ledger


def measure(name, rounds, body):
    """Wall and CPU milliseconds per round (the CPU is the work beside the disk's waits)."""
    start, cpu = time.perf_counter(), time.process_time()
    for n in range(rounds):
        body(n)
    print("%-28s %10.3f ms %10.3f ms CPU" % (name, (time.perf_counter() - start) * 1000 / rounds,
                                            (time.process_time() - cpu) * 1000 / rounds))


def main():
    for hot in SIZES:
        ledger = fixture(hot)
        # The key index is made by the first append, as the ledger's: not measured.
        ledger.append(hot_record(hot, "prechecked"))
        measure("BM_LedgerAppend/%d" % hot, 50,
                lambda n: ledger.append(hot_record(hot + 1 + n, "prechecked")))
        ledger = fixture(hot)
        # Each pass over the ledger gives another of five reasons, as the C++ does.
        measure("BM_LedgerBatchUpdate/%d" % hot, 50,
                lambda n: ledger.sync_pending([(hot_id(k % hot),
                                                "同步 %d" % (k // hot % 5))
                                               for k in range(n * 20, n * 20 + 20)]))
        ledger = fixture(hot)
        ledger.sync_pending([(hot_id(i), "同步") for i in range(100)])
        measure("BM_LedgerReload/%d" % hot, 20 if hot < 100000 else 3,
                lambda n: Ledger(os.path.dirname(ledger.snapshot)).load())


if __name__ == "__main__":
    main()
