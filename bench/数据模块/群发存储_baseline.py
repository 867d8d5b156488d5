#!/usr/bin/env python3
"""Baseline of 群发存储_bench.cpp in plain Python: the same mass-send
document at its limits (500 records, 240 queue items), and the same three
operations as whole read-modify-writes under an exclusive lock on the
".lock" file: claim a pending item, append a record (keep the newest 500),
append a finished queue item (trim to 240, compact finished content to 240
characters). Writes go to ".tmp" and are synced, the old document becomes ".bak" by a
hard link, then the ".tmp" replaces it and the folder is synced, as the store
does. Prints milliseconds per operation."""

import fcntl
import json
import os
import tempfile
import time
import uuid

ACTIVE = {"pending", "preparing", "sending"}


def now_text():
    return time.strftime("%Y-%m-%dT%H:%M:%S")


def full_document():
    records = [{"record_id": f"r{i}", "channel": "safew", "plan_id": f"P{i}",
                "target_chat_id": "-100200", "content_preview": "计" * 180,
                "status": "failed" if i % 4 == 0 else "success",
                "created_at": now_text()} for i in range(500)]
    queue = [{"queue_id": f"q{i}", "channel": "safew", "plan_id": f"P{i}",
              "target_chat_id": "-100200", "send_format": "文本",
              "content": "划" * (800 if i < 120 else 240),
              "status": "pending" if i < 120 else "success",
              "created_at": now_text()} for i in range(240)]
    return {"schema_version": 1, "created_at": now_text(), "updated_at": now_text(),
            "safew_config": {}, "records": records, "queue": queue}


class Store:
    def __init__(self, path):
        self.path = path

    def operate(self, change):
        with open(self.path + ".lock", "a+b") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            with open(self.path, encoding="utf-8") as handle:
                document = json.load(handle)
            result = change(document)
            document["updated_at"] = now_text()
            with open(self.path + ".tmp", "w", encoding="utf-8") as handle:
                json.dump(document, handle, ensure_ascii=False, indent=2)
                handle.flush()
                os.fsync(handle.fileno())
            # as the store does: the backup is a second name of the old
            # document, and the replace reaches the disk with its folder
            staged = self.path + ".bak.tmp"
            if os.path.exists(staged):
                os.remove(staged)
            os.link(self.path, staged)
            os.replace(staged, self.path + ".bak")
            os.replace(self.path + ".tmp", self.path)
            folder = os.open(os.path.dirname(self.path), os.O_RDONLY)
            os.fsync(folder)
            os.close(folder)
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
                item.update(status="sending", started_at=now_text(),
                            attempt_count=item.get("attempt_count", 0) + 1)
                document["queue"] = trim(document["queue"])
                return item
        return None
    return change


def append_record(document):
    document["records"].append({"record_id": uuid.uuid4().hex, "status": "success",
                                "content_preview": "计" * 180, "created_at": now_text()})
    document["records"] = document["records"][-500:]


def append_queue_item(document):
    document["queue"].append({"queue_id": uuid.uuid4().hex, "status": "success",
                              "content": "划" * 800, "created_at": now_text()})
    document["queue"] = trim(document["queue"])


def measure(name, store, operation, runs=100, reset_every=None):
    total = 0.0
    for run in range(runs):
        if reset_every and run % reset_every == 0:
            with open(store.path, "w", encoding="utf-8") as handle:
                json.dump(full_document(), handle, ensure_ascii=False, indent=2)
        start = time.perf_counter()
        store.operate(operation(run % (reset_every or runs)))
        total += time.perf_counter() - start
    print(f"{name}: {total / runs * 1000:.2f} ms")


def main():
    with tempfile.TemporaryDirectory() as folder:
        store = Store(os.path.join(folder, "safew_mass_send.json"))
        with open(store.path, "w", encoding="utf-8") as handle:
            json.dump(full_document(), handle, ensure_ascii=False, indent=2)
        measure("claim", store, lambda n: claim(f"q{n}"), reset_every=120)
        measure("append record", store, lambda n: append_record)
        measure("append queue item and trim", store, lambda n: append_queue_item)


if __name__ == "__main__":
    main()
