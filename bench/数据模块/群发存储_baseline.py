#!/usr/bin/env python3
"""Baseline of 群发存储_bench.cpp in plain Python: the same mass-send
document at its limits (500 records, 240 queue items), and the same three
operations as whole read-modify-writes under an exclusive lock on the
".lock" file, kept open between them as the store keeps it: claim a pending item, append a record (keep the newest 500),
append a finished queue item (trim to 240, compact finished content to 240
characters). As the store does, the document parsed last is kept beside
the file's bytes and used again while the file still holds them; the
document is changed in place. Writes go to a temporary beside the document
and are synced, the old document becomes ".bak" by a hard link, then the
temporary replaces it and the folder is synced, as the store does. Prints wall and CPU milliseconds per
operation, and of its floor: the bytes it last wrote, only written again."""

import fcntl
import hashlib
import json
import os
import tempfile
import time
import uuid

ACTIVE = {"pending", "preparing", "sending"}


def now_text():
    return time.strftime("%Y-%m-%dT%H:%M:%S")


# Every entry carries the fields the store writes for it, empty where unset,
# so both sides read and write documents of the same size.
RECORD_FIELDS = {"record_id": "", "channel": "safew", "plan_id": "", "target_chat_id": "",
                 "target_chat_name": "", "content_digest": "", "content_preview": "",
                 "status": "", "created_at": "", "sent_at": "", "error_message": "",
                 "error_category": "", "error_hint": "", "safe_w_message_id": "",
                 "send_format": "", "retry_content": "", "attachment_path": "",
                 "retry_of_record_id": "", "retry_index": 0}
QUEUE_FIELDS = {"queue_id": "", "channel": "safew", "plan_id": "", "target_chat_id": "",
                "target_chat_name": "", "send_format": "文本", "content": "",
                "content_digest": "", "status": "", "created_at": "", "updated_at": "",
                "scheduled_at": "", "expires_at": "", "lottery_code": "", "lottery_name": "",
                "plan_issue": "", "plan_start_issue": "", "plan_end_issue": "", "started_at": "",
                "finished_at": "", "attachment_path": "", "payload_json": "", "prepared_at": "",
                "prepare_attempt_count": 0, "attempt_count": 0, "sent_record_id": "",
                "error_message": "", "error_category": "", "error_hint": ""}
CONFIG = {"bot_token": "", "api_root": "https://api.safew.org", "token_path_style": "bot_token",
          "target_chat_id": "", "target_chat_name": "", "interval_ms": 800,
          "publish_delay_sec": 2, "auto_send_enabled": False, "send_paused": False,
          "max_retry_count": 3, "text_enabled": True, "image_enabled": False,
          "trend_enabled": False, "text_trend_enabled": False, "nickname": "VelquaAI",
          "success_text": "中", "failure_text": "挂", "separator": " ",
          "header": "善意提醒：仅做数据观察，理性参考",
          "footer": "VelquaAI分析系统，致力于打造专业计划分析工具。"}


def digest(text):
    return hashlib.sha256(text.encode("utf-8")).hexdigest()


def record(**values):
    entry = dict(RECORD_FIELDS, created_at=now_text(), **values)
    entry["content_digest"] = digest(entry["content_preview"])
    return entry


def queue_item(**values):
    now = now_text()
    entry = dict(QUEUE_FIELDS, created_at=now, updated_at=now, scheduled_at=now, **values)
    entry["content_digest"] = digest(entry["content"])
    return entry


# A failed record as the store stores it: the failure's class filled in.
FAILED = {"status": "failed", "error_message": "连接 SafeW 超时，请稍后重试。",
          "error_category": "网络连接异常",
          "error_hint": "请检查网络、SafeW 接口地址和代理环境，稍后再试。"}
SUCCEEDED = {"status": "success"}


def full_document():
    records = [record(record_id=f"r{i}", plan_id=f"P{i}", target_chat_id="-100200",
                      content_preview="计" * 180, **(FAILED if i % 4 == 0 else SUCCEEDED))
               for i in range(500)]
    queue = [queue_item(queue_id=f"q{i}", plan_id=f"P{i}", target_chat_id="-100200",
                        content="划" * (800 if i < 120 else 240),
                        status="pending" if i < 120 else "success") for i in range(240)]
    return {"schema_version": 1, "created_at": now_text(), "updated_at": now_text(),
            "safew_config": dict(CONFIG), "records": records, "queue": queue}


def replace(path, written):
    with open(path + ".tmp", "wb") as handle:
        handle.write(written)
        handle.flush()
        os.fsync(handle.fileno())
    # as the store does: the backup is a second name of the old
    # document, and the replace reaches the disk with its folder
    staged = path + ".bak.tmp"
    if os.path.exists(staged):
        os.remove(staged)
    os.link(path, staged)
    os.replace(staged, path + ".bak")
    os.replace(path + ".tmp", path)
    folder = os.open(os.path.dirname(path), os.O_RDONLY)
    os.fsync(folder)
    os.close(folder)


class Store:
    def __init__(self, path):
        self.path = path
        self.kept = None  # (bytes, document) as last read or written
        self.lock = None  # the lock file, opened on the first operation

    def operate(self, change):
        if self.lock is None:
            self.lock = open(self.path + ".lock", "a+b")
        lock = self.lock
        fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
        with open(self.path, "rb") as handle:
            stored = handle.read()
        if self.kept is not None and self.kept[0] == stored:
            document = self.kept[1]
        else:
            document = json.loads(stored)
        self.kept = None  # changed in place: kept again once written
        result = change(document)
        document["updated_at"] = now_text()
        written = json.dumps(document, ensure_ascii=False, indent=2).encode("utf-8")
        replace(self.path, written)
        self.kept = (written, document)
        fcntl.flock(lock, fcntl.LOCK_UN)
        return result


def trim(queue):
    active = sum(1 for item in queue if item.get("status") in ACTIVE)
    room = max(0, 240 - active)
    kept = []
    for item in reversed(queue):
        if item.get("status") in ACTIVE:
            kept.append(item)
        elif room > 0:
            room -= 1
            text = " ".join(item.get("content", "").split())
            item["content"] = text if len(text) <= 240 else text[:237] + "..."
            item["payload_json"] = ""
            kept.append(item)
    return list(reversed(kept))


def claim(queue_id):
    def change(document):
        for item in reversed(document["queue"]):
            if item["queue_id"] == queue_id:
                if item.get("status") != "pending":
                    return None
                item.update(status="sending", started_at=now_text(), updated_at=now_text(),
                            attempt_count=item.get("attempt_count", 0) + 1, error_message="",
                            error_category="", error_hint="")
                document["queue"] = trim(document["queue"])
                return item
        return None
    return change


def append_record(document):
    document["records"].append(record(record_id=uuid.uuid4().hex, status="success",
                                      content_preview="计" * 180))
    document["records"] = document["records"][-500:]


def append_queue_item(document):
    document["queue"].append(queue_item(queue_id=uuid.uuid4().hex, status="success",
                                        content="划" * 800))
    document["queue"] = trim(document["queue"])


def measure(name, store, operation, runs=100, reset_every=None):
    """Wall and CPU milliseconds per operation (the CPU is the work beside the disk's waits)."""
    total = cpu = 0.0
    for run in range(runs):
        if reset_every and run % reset_every == 0:
            with open(store.path, "w", encoding="utf-8") as handle:
                json.dump(full_document(), handle, ensure_ascii=False, indent=2)
        start, started_cpu = time.perf_counter(), time.process_time()
        store.operate(operation(run % (reset_every or runs)))
        total += time.perf_counter() - start
        cpu += time.process_time() - started_cpu
    print(f"{name}: {total / runs * 1000:.2f} ms {cpu / runs * 1000:.2f} ms CPU")
    with open(store.path, "rb") as handle:
        written = handle.read()
    total = cpu = 0.0
    for _ in range(runs):
        start, started_cpu = time.perf_counter(), time.process_time()
        replace(store.path, written)
        total += time.perf_counter() - start
        cpu += time.process_time() - started_cpu
    print(f"{name} floor: {total / runs * 1000:.2f} ms {cpu / runs * 1000:.2f} ms CPU "
          f"({len(written)} bytes)")


def main():
    with tempfile.TemporaryDirectory() as folder:
        store = Store(os.path.join(folder, "safew_mass_send.json"))
        with open(store.path, "w", encoding="utf-8") as handle:
            json.dump(full_document(), handle, ensure_ascii=False, indent=2)
        measure("claim", store, lambda n: claim(f"q{n}"), reset_every=120)
        measure("append record", store, lambda n: append_record)
        measure("append queue item and trim", store, lambda n: append_queue_item)
        store.lock.close()


if __name__ == "__main__":
    main()
