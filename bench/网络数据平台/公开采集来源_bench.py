"""Plain-Python baseline of 公开采集来源_bench.cpp: the same 1000-draw answers,
built byte for byte alike, parsed with json / html.parser and turned into
record dicts with their compact payloads. Run with /usr/bin/python3."""

import hashlib
import json
import re
import time
from datetime import datetime, timedelta
from html.parser import HTMLParser

DRAWS = 1000
BASE = datetime(2026, 6, 7)


def dumps(value):
    return json.dumps(value, ensure_ascii=False, separators=(",", ":"))


def digits_of(i, n, sep):
    v = i * 7919 + 12345
    out = []
    for _ in range(n):
        out.append(str(v % 10))
        v //= 10
    return sep.join(out)


def minute_text(i):
    return (BASE + timedelta(minutes=i + 1)).strftime("%Y-%m-%d %H:%M:%S")


def welfare_body():
    result = [{"name": "3d", "code": str(2026150000 - i), "date": "2026-06-07(五)",
               "red": digits_of(i, 3, ","), "blue": ""} for i in range(DRAWS)]
    return dumps({"state": 0, "message": "查询成功", "result": result}).encode()


def qiqu_body():
    return dumps({"data": [{"onlinetime": minute_text(i), "onlinenumber": 123456789 + i * 7}
                           for i in range(DRAWS)]}).encode()


def duoqu_body():
    rows = [{"betNo": str(50000000 + i), "gmtBetNo": "20260607%04d" % (i + 1),
             "openNumber": digits_of(i, 5, ","), "openTime": minute_text(i), "block": 81234567 + i,
             "hash": "0x" + str(1000000007 * (i + 1))} for i in range(DRAWS)]
    return dumps({"info": "success", "data": rows}).encode()


def hanoi_page():
    parts = ['<!DOCTYPE html><html><head><meta charset="utf-8"></head><body><div class="list">']
    for i in range(DRAWS):
        parts.append('<div class="row item"><p class="time">Ng&agrave;y m&#7903; th&#432;&#7903;ng: '
                     + minute_text(i) + ' (gi&#7901; H&agrave; N&#7897;i)</p><p class="date">K&#7923; '
                     + str(900000 + i) + '</p><div class="ball">')
        parts.extend("<em>" + c + "</em>" for c in digits_of(i, 5, ""))
        parts.append("</div></div>")
    parts.append("</div></body></html>")
    return "".join(parts)


def record(code, issue, numbers, open_time, source, source_issue="", gmt="", block="", raw_hash="",
           payload=""):
    return {"彩种代码": code, "期号": issue, "开奖号码": numbers, "开奖时间": open_time, "来源名称": source,
            "来源期号": source_issue, "格林期号": gmt, "区块编号": block, "原始哈希": raw_hash,
            "数据状态": "正式", "来源载荷": payload}


def text(value):
    if isinstance(value, str):
        return value
    if isinstance(value, (int, float)) and not isinstance(value, bool):
        return str(value)
    return ""


def first_of(entry, keys):
    for key in keys:
        value = text(entry.get(key)).strip()
        if value:
            return value
    return ""


def official_time(value):
    value = value.strip()
    if not value:
        return ""
    try:
        return datetime.strptime(value[:19], "%Y-%m-%d %H:%M:%S").strftime("%Y-%m-%d %H:%M:%S")
    except ValueError:
        pass
    try:
        return datetime.strptime(value[:10], "%Y-%m-%d").strftime("%Y-%m-%d")
    except ValueError:
        return value[:19]


def parse_welfare(body):
    answer = json.loads(body)
    records = []
    for entry in answer["result"]:
        issue = first_of(entry, ("code", "issue", "expect"))
        digits = [c for c in first_of(entry, ("red", "redCode", "number", "openCode", "openNumber",
                                              "drawCode")) if c.isdigit()]
        if not issue or len(digits) < 3:
            continue
        records.append(record("fc3d", issue, ",".join(digits[:3]),
                              official_time(first_of(entry, ("date", "openTime", "drawTime", "drawDate"))),
                              "福彩官方数据", issue, payload=dumps({"响应记录": entry, "接口": "cwl_fc3d"})))
    return records


QIQU_RULE = {"彩种代码": "qiqu_qq_ffc", "来源名称": "奇趣QQ统计", "接口路径": "/api/tencent/online",
             "采样间隔分钟": 1, "号码位数": 5, "来源说明": "QQ在线人数"}
QIQU_FORMATS = ("%Y-%m-%d %H:%M:%S", "%Y/%m/%d %H:%M:%S", "%Y-%m-%d %H:%M", "%Y/%m/%d %H:%M")


def parse_qiqu(body, count=300):
    answer = json.loads(body)
    records = []
    for element in answer["data"]:
        raw = first_of(element, ("onlinetime", "time", "datetime", "date"))
        moment = None
        for fmt in QIQU_FORMATS:
            try:
                moment = datetime.strptime(raw, fmt)
                break
            except ValueError:
                continue
        if moment is None:
            continue
        minute = moment.hour * 60 + moment.minute
        if minute == 0:
            issue = (moment - timedelta(days=1)).strftime("%Y%m%d") + "1440"
        else:
            issue = moment.strftime("%Y%m%d") + "%04d" % minute
        digits = [c for c in text(element.get("onlinenumber")) if c.isdigit()]
        tail = "".join(digits)[-4:].rjust(4, "0")
        numbers = ",".join([str(sum(int(c) for c in digits) % 10)] + list(tail))
        records.append(record("qiqu_qq_ffc", issue, numbers, moment.strftime("%Y-%m-%d %H:%M:%S"), "奇趣QQ统计",
                              moment.strftime("%Y%m%d%H%M"),
                              payload=dumps({"响应记录": element, "规则": QIQU_RULE})))
    records.sort(key=lambda r: r["期号"], reverse=True)
    return records[:count]


def parse_duoqu(body):
    answer = json.loads(body)
    request_id = hashlib.sha256(dumps(answer).encode()).hexdigest()[:16]
    records = []
    for row in answer["data"]:
        issue = text(row.get("gmtBetNo")).strip() or text(row.get("betNo")).strip()
        period = int(issue[8:])
        shown = (datetime.strptime(issue[:8], "%Y%m%d") + timedelta(minutes=period)).strftime("%Y-%m-%d %H:%M:%S")
        digits = [c for c in text(row.get("openNumber")).strip() if c.isdigit()]
        if len(digits) != 5:
            raise ValueError("digits")
        records.append(record("trx_ffc", issue, ",".join(digits), shown, "多趣统计", text(row.get("betNo")),
                              text(row.get("gmtBetNo")), text(row.get("block")), text(row.get("hash")),
                              dumps({"请求编号": request_id, "记录": row})))
    return records


DATE_TIME = re.compile(r"\d{4}-\d{2}-\d{2}\s+\d{2}:\d{2}:\d{2}")


class HanoiParser(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.draws, self.in_draw, self.depth = [], False, 0
        self.field, self.field_depth, self.ball_depth = None, 0, 0
        self.time_text, self.issue_text, self.balls = "", "", []

    def handle_starttag(self, tag, attrs):
        classes = (dict(attrs).get("class") or "").split()
        if not self.in_draw:
            if "item" in classes:
                self.in_draw, self.depth, self.field, self.ball_depth = True, 1, None, 0
                self.time_text, self.issue_text, self.balls = "", "", []
            return
        self.depth += 1
        if "time" in classes:
            self.field, self.field_depth = "time", self.depth
        elif "date" in classes:
            self.field, self.field_depth = "issue", self.depth
        elif "ball" in classes:
            self.ball_depth = self.depth
        elif self.ball_depth and tag.lower() == "em":
            self.field, self.field_depth = "ball", self.depth

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        self.handle_endtag(tag)

    def handle_data(self, data):
        value = data.strip()
        if not self.in_draw or not value:
            return
        if self.field == "time":
            self.time_text = (self.time_text + " " + value).strip()
        elif self.field == "issue":
            self.issue_text = (self.issue_text + " " + value).strip()
        elif self.field == "ball" and value.isdigit():
            self.balls.append(value)

    def handle_endtag(self, tag):
        if not self.in_draw:
            return
        if self.field and self.field_depth == self.depth:
            self.field = None
        if self.ball_depth == self.depth:
            self.ball_depth = 0
        self.depth -= 1
        if self.depth > 0:
            return
        self.in_draw = False
        found = DATE_TIME.search(self.time_text)
        if found and self.issue_text.strip() and len(self.balls) == 5:
            self.draws.append((self.issue_text.strip(), found.group(0), list(self.balls)))


def parse_hanoi(html, count=300):
    parser = HanoiParser()
    parser.feed(html)
    parser.close()
    records, seen = [], set()
    for source_issue, open_time, balls in parser.draws:
        moment = datetime.strptime(open_time, "%Y-%m-%d %H:%M:%S")
        minute = moment.hour * 60 + moment.minute
        if minute == 0:
            issue = (moment - timedelta(days=1)).strftime("%Y%m%d") + "1440"
        else:
            issue = moment.strftime("%Y%m%d") + "%04d" % minute
        if issue in seen:
            continue
        seen.add(issue)
        records.append(record("hanoi_ffc", issue, ",".join(balls), moment.strftime("%Y-%m-%d %H:%M:%S"),
                              "河内开奖网", source_issue,
                              payload=dumps({"source_issue": source_issue, "open_time": open_time,
                                             "digits": balls, "page": "/analy_ffc.php"})))
    records.sort(key=lambda r: (r["开奖时间"], r["期号"]), reverse=True)
    return records[:count]


def measure(name, action, argument, rounds=20):
    action(argument)
    start = time.perf_counter()
    for _ in range(rounds):
        action(argument)
    print("%-22s %8.2f ms per 1000-draw answer" % (name, (time.perf_counter() - start) * 1000 / rounds))


if __name__ == "__main__":
    measure("福彩官方1000期", parse_welfare, welfare_body())
    measure("奇趣统计1000期", parse_qiqu, qiqu_body())
    measure("多趣统计1000期", parse_duoqu, duoqu_body())
    measure("河内页面1000期", parse_hanoi, hanoi_page())
