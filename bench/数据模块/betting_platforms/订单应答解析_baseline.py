"""Python baseline of 订单应答解析_bench.cpp: a 1 MB order answer read into
order summaries. The body is parsed; each row's keys are folded once ("-"
read as "_", lower case), and its id, issue, game, rule, status, amounts and
cancel permission are the first listed name present; the status word and
the outcome go through the same rule tables, amounts become three-decimal
texts. `summarise` alone is the second figure, as in the C++."""

import json
import statistics
import time
from decimal import Decimal, InvalidOperation

from 平台脱敏与测速_baseline import order_answer

ORDER_LISTS = ("list", "rows", "record", "records", "items", "bets", "orders")
ORDER_ID = ("bet_id", "order_id", "order_no", "orderNo", "id", "bill_no", "billNo")
ISSUE = ("bet_no", "issue_no", "issue", "period", "expect", "game_cycle_value")
GAME = ("game_id", "gameId", "game")
RULE = ("rule_id", "ruleId", "rules_id", "rulesId", "rule")
STATUS = ("status", "state", "order_status", "status_text", "statusText", "state_text",
          "stateText")
AMOUNT = ("money", "amount", "allbetmoney", "bet_money", "betMoney", "sumMoney", "bet_balance",
          "bet_balance_display")
PAYOUT = ("payout", "payout_money", "payoutMoney", "prize", "prize_money", "prizeMoney", "bonus",
          "bonus_money", "bonusMoney", "award", "award_money", "awardMoney", "win_money",
          "winMoney", "winning_money", "winningMoney", "return_money", "returnMoney",
          "back_money", "backMoney", "result_balance", "result_balance_display")
PROFIT = ("profit", "profit_loss", "profitLoss", "win_loss", "winLoss", "net_profit", "netProfit",
          "result_money", "resultMoney", "yingkui", "ying_kui")
CANCEL = ("can_cancel", "canCancel", "can_reback", "canReback", "allow_cancel", "allowCancel")


def fold(key):
    return key.replace("-", "_").lower()


FOLDED = {name: tuple(fold(k) for k in keys) for name, keys in (
    ("id", ORDER_ID), ("issue", ISSUE), ("game", GAME), ("rule", RULE), ("status", STATUS),
    ("amount", AMOUNT), ("payout", PAYOUT), ("profit", PROFIT), ("cancel", CANCEL))}

STATUS_RULES = (
    (True, ("0",), "confirmed"), (True, ("1", "3", "4"), "settled"), (True, ("2",), "cancelled"),
    (True, ("ordercancel", "orderrejected", "orderwaitreject", "orderwaitrejectqueue"),
     "cancelled"),
    (True, ("orderfinishwin", "orderfinishnotwin", "orderchangedbalance"), "settled"),
    (True, ("orderwaitopen", "orderwaitapproval", "orderwaitchangebalance",
            "orderwaitchangebalancequeue"), "confirmed"),
    (False, ("未结算", "待结算", "结算中", "结算失败", "not settled", "unsettled", "notsettled",
             "unfinished", "not finished", "unpaid", "not paid", "settle fail",
             "settlement fail"), "confirmed"),
    (False, ("撤单失败", "撤销失败", "取消失败", "撤单中", "撤销中", "取消中", "撤单审核", "撤单申请",
             "申请撤单", "申请撤销", "申请取消", "待撤单", "撤单被拒", "拒绝撤单", "撤单拒绝", "可撤",
             "不能撤", "cancelable", "cancellable", "can cancel", "cancel fail", "cancel reject",
             "cancel refus", "cancel deni", "cancel pend", "pending cancel", "cancelling",
             "canceling", "cancel request", "cancel apply", "cancel review", "cancel audit",
             "reback fail", "reback reject", "reback pend"), "confirmed"),
    (False, ("撤", "cancel", "reback", "取消"), "cancelled"),
    (False, ("结算", "已开", "中奖", "未中", "settled", "finished", "paid"), "settled"),
    (False, ("失败", "拒绝", "错误", "fail", "error", "reject"), "failed"),
    (False, ("待开奖", "未开奖", "已受理", "已确认", "pending", "waiting", "accepted"), "confirmed"),
    (False, ("提交", "成功", "submitted", "success"), "submitted"),
)
MISS_WORDS = ("lose", "lost", "miss", "notwin", "not win", "not won", "no win",
              "orderfinishnotwin")
HIT_WORDS = ("hit", "win", "won", "orderfinishwin")
MISS_PARTS = ("未中奖", "未中", "未命中", "未获奖", "不中", "没中", "不命中", "没命中", "没有中奖",
              "没有命中", "没有获奖")
HIT_PARTS = ("已中奖", "中奖", "命中", "获奖")
THOUSANDTH = Decimal("0.001")


def text_of(value):
    if value is None:
        return ""
    if isinstance(value, str):
        return value
    return json.dumps(value, ensure_ascii=False)


def status_of(raw):
    text = raw.strip().lower()
    if not text:
        return "unknown"
    words = text.replace("_", " ").replace("-", " ")
    for exact, table, status in STATUS_RULES:
        if (text in table) if exact else any(w in words for w in table):
            return status
    return "unknown"


def outcome_of(raw):
    text = raw.strip().lower()
    if not text:
        return ""
    words = text.replace("_", " ").replace("-", " ")
    if words in MISS_WORDS or text in MISS_WORDS:
        return "miss"
    if words in HIT_WORDS:
        return "hit"
    if any(w in text for w in MISS_PARTS):
        return "miss"
    return "hit" if any(w in text for w in HIT_PARTS) else ""


def amount_of(value):
    if value is None:
        return ""
    text = text_of(value).strip()
    if not text or "脱敏" in text or "***" in text:
        return ""
    try:
        return str(Decimal(text.replace(",", "").strip()).quantize(THOUSANDTH))
    except InvalidOperation:
        return text[:32]


def summarise(payload):
    current = payload
    for key in ("data", "result", "info", "body"):
        if isinstance(current, dict) and current.get(key) is not None:
            current = current[key]
    rows = next((current[k] for k in ORDER_LISTS if isinstance(current.get(k), list)), [])
    orders = []
    for row in rows:
        if not isinstance(row, dict):
            continue
        members = [(fold(k), v) for k, v in row.items() if v is not None]

        def first(name):
            for key in FOLDED[name]:
                for folded, value in members:
                    if folded == key:
                        return value
            return None

        raw = text_of(first("status")).strip()
        status = status_of(raw)
        amount = amount_of(first("amount"))
        payout = amount_of(first("payout"))
        profit = amount_of(first("profit"))
        if not profit and payout:
            profit = str(Decimal(payout) - Decimal(amount or "0"))
        cancel = first("cancel")
        orders.append({
            "id": text_of(first("id")).strip(), "issue": text_of(first("issue")).strip(),
            "game": text_of(first("game")).strip(), "rule": text_of(first("rule")).strip(),
            "status": status, "raw": raw, "outcome": outcome_of(raw), "amount": amount,
            "payout": payout, "profit": profit,
            "can_cancel": status in ("confirmed", "submitted", "unknown") and bool(cancel),
            "keys": list(row)[:30]})
    return orders


def order_answer_text():
    return json.dumps(order_answer(), separators=(",", ":"), ensure_ascii=False)


def main():
    body = order_answer_text()
    parsed = json.loads(body)
    rounds = 5
    for name, work in (("read 1 MB order answer", lambda: summarise(json.loads(body))),
                       ("summarise the parsed answer", lambda: summarise(parsed))):
        times = []
        for _ in range(rounds):
            start = time.perf_counter()
            orders = work()
            times.append(time.perf_counter() - start)
        print(f"{name}: {statistics.median(times) * 1000:.1f} ms (median of {rounds}), "
              f"{len(orders)} orders")


if __name__ == "__main__":
    main()
