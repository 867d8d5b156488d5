"""Python baseline of 平台脱敏与测速_bench.cpp: the key-driven redaction of a
1 MB order answer, and ten lines probed on a pool of 6 threads against a
local server whose first line answers after 200 ms.

The C++ decides each distinct key once per answer; `redact` does the same.
`redact_each_key` tests every key it meets, as the C++ did before, and is
printed beside it. `redact_in_place` is the walk over an answer the caller
gives up, which replaces values where they lie instead of building a tree. The answer holds no `raw_text`, so the text redaction the
C++ applies there never runs on either side."""

import copy
import http.server
import json
import statistics
import threading
import time
import urllib.request
from concurrent.futures import ThreadPoolExecutor

KEYWORDS = ("account", "answer", "authorization", "balance", "captcha", "cookie", "email",
            "ecode", "fingerprint", "google", "key", "mfa", "money", "otp", "password", "phone",
            "question", "secret", "security", "session", "totp", "token", "uid", "user_id",
            "username", "valid", "verification", "visitor", "wallet", "账号", "答案", "余额",
            "验证码", "密码", "密钥", "令牌", "会话", "安全问题", "手机号", "邮箱", "jwt", "sid",
            "auth", "pwd", "passwd", "pass", "ticket", "sign", "credential", "bearer", "refresh",
            "signature", "passcode", "口令")


def sensitive(key):
    text = str(key).strip().lower()
    return bool(text) and any(k in text for k in KEYWORDS)


def masked(value):
    return "" if value is None or value == "" else "<已脱敏>"


def redact(value, secrets, decided=None):
    decided = {} if decided is None else decided
    if isinstance(value, dict):
        out = {}
        for k, v in value.items():
            key = str(k)
            hit = decided.get(key)
            if hit is None:
                hit = decided[key] = sensitive(key)
            out[key] = masked(v) if hit else redact(v, secrets, decided)
        return out
    if isinstance(value, list):
        return [redact(v, secrets, decided) for v in value]
    if isinstance(value, str) and secrets and value.strip() in secrets:
        return "<已脱敏>"
    return value


def redact_in_place(value, secrets, decided=None):
    """The same on an answer the caller gives up: values replaced where they are."""
    decided = {} if decided is None else decided
    if isinstance(value, dict):
        for k, v in value.items():
            hit = decided.get(k)
            if hit is None:
                hit = decided[k] = sensitive(k)
            if hit:
                value[k] = masked(v)
            elif isinstance(v, (dict, list)):
                redact_in_place(v, secrets, decided)
            elif isinstance(v, str) and secrets and v.strip() in secrets:
                value[k] = "<已脱敏>"
    elif isinstance(value, list):
        for i, v in enumerate(value):
            if isinstance(v, (dict, list)):
                redact_in_place(v, secrets, decided)
            elif isinstance(v, str) and secrets and v.strip() in secrets:
                value[i] = "<已脱敏>"
    elif isinstance(value, str) and secrets and value.strip() in secrets:
        return "<已脱敏>"
    return value


def redact_each_key(value, secrets):
    if isinstance(value, dict):
        return {str(k): masked(v) if sensitive(k) else redact_each_key(v, secrets)
                for k, v in value.items()}
    if isinstance(value, list):
        return [redact_each_key(v, secrets) for v in value]
    if isinstance(value, str) and secrets and value.strip() in secrets:
        return "<已脱敏>"
    return value


def order_answer():
    """The C++ answer (订单应答样本.h): its size as the compact dump counts it,
    its ids as its loop numbers them."""
    rows, i = [], 0
    while len(json.dumps(rows, separators=(",", ":"))) < 1024 * 1024:
        for _ in range(100):
            rows.append({"id": i, "order_no": f"BP{100000000 + i}", "issue": f"20260301-{i % 1440}",
                         "rule_id": 101, "bet_number": "0 1 2 3 4 5 6 7 8 9", "money": "2.000",
                         "win_money": "0", "status": 1, "uid": 880001,
                         "created_at": "2026-03-01 08:00:00"})
            i += 1
        i += 1
    return {"code": 0, "msg": "ok", "data": {"total": len(rows), "list": rows}}


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        self.rfile.read(int(self.headers.get("Content-Length", 0)))
        if self.server.slow:
            time.sleep(0.2)
        body = b'{"code":0}'
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def main():
    answer = order_answer()
    secrets = {s.strip() for s in ("Bearer live-token-123", "sid=abc999") if len(s.strip()) >= 3}
    rounds = 5
    for name, fn in (("redact 1 MB", redact), ("redact 1 MB, every key tested", redact_each_key)):
        times = []
        for _ in range(rounds):
            start = time.perf_counter()
            fn(answer, secrets)
            times.append(time.perf_counter() - start)
        print(f"{name}: {statistics.median(times) * 1000:.1f} ms (median of {rounds})")
    times = []
    for _ in range(rounds):
        owned = copy.deepcopy(answer)  # made and freed outside the clock, as in the C++
        start = time.perf_counter()
        redact_in_place(owned, secrets)
        times.append(time.perf_counter() - start)
        del owned
    print(f"redact 1 MB given up, in place: {statistics.median(times) * 1000:.1f} ms "
          f"(median of {rounds})")

    servers = []
    for i in range(10):
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        server.slow = i == 0
        threading.Thread(target=server.serve_forever, daemon=True).start()
        servers.append(server)

    def probe(server):
        request = urllib.request.Request(f"http://127.0.0.1:{server.server_port}/api/app/base",
                                         data=b"{}", method="POST")
        with urllib.request.urlopen(request, timeout=3) as response:
            response.read(256)

    with ThreadPoolExecutor(6) as pool:
        start = time.perf_counter()
        for _ in range(rounds):
            list(pool.map(probe, servers))
    print(f"probe 10 lines: {(time.perf_counter() - start) / rounds * 1000:.1f} ms")
    for server in servers:
        server.shutdown()


if __name__ == "__main__":
    main()
