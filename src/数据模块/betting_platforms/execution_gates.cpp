/*
 * Checks an order's amount against the balance and against the run's loss limit, giving a message
 * for the user when it must be blocked and an empty string when it may pass. run_loss_exposure
 * first sums the run's records into realised loss and open stakes; max_loss_block_reason then adds
 * the new order to that sum.
 */
#include "数据模块/betting_platforms/execution_gates.h"
#include "common/金额文本.h"

#include "数据模块/betting_platforms/execution_facts.h"
#include "数据模块/betting_platforms/ledger_amounts.h"
#include "数据模块/betting_platforms/ledger_record.h"

#include <QSet>
#include <QStringList>

bool is_unknown_balance_text(const QString& text) {
  static const QStringList unread = {QStringLiteral("已登录"), QStringLiteral("未返回"),
                                     QStringLiteral("读取失败"), QStringLiteral("--")};
  const QString trimmed = text.trimmed();
  return trimmed.isEmpty() || unread.contains(trimmed);
}

QString balance_amount_block_reason(const std::optional<Decimal>& balance,
                                    const std::optional<Decimal>& amount,
                                    const QString& currency_label) {
  // A missing balance or amount does not block here, and a balance equal to the amount is enough.
  if (!balance || !amount || *amount <= Decimal(0) || *balance >= *amount) return {};
  const QString label =
      currency_label.trimmed().isEmpty() ? QStringLiteral("当前币种") : currency_label.trimmed();
  return QStringLiteral(
             "%1余额不足，当前余额 %2 %1 小于本单预计扣款 %3 %1；本单不会提交到真实平台，"
             "请降低金额、减少方案或切换/补足币种后再试。")
      .arg(label, 金额文本(*balance), 金额文本(*amount));
}

RunLossExposure run_loss_exposure(const std::vector<BettingExecutionLedgerRecord>& records,
                                  const QStringList& run_execution_ids) {
  const QSet<QString> run(run_execution_ids.begin(), run_execution_ids.end());
  Decimal settled_profit(0);
  RunLossExposure exposure;
  for (const BettingExecutionLedgerRecord& record : records) {
    if (!record.is_real() || !run.contains(record.execution_id)) continue;
    // Settled is tested before open, so a record adds either its profit or its stake, never both.
    if (record.status_or_query_is(LedgerStatus::Settled)) {
      settled_profit += decimal_value(record.settlement_profit_text);
    } else if (record.is_open()) {
      exposure.open_stakes += decimal_value(record.amount_text);
    }
  }
  // Profits and losses are netted first: +30 and -50 give a loss of 20. A net gain is not
  // recorded, so it never widens the limit.
  if (settled_profit < Decimal(0)) exposure.realised_loss = -settled_profit;
  return exposure;
}

QString max_loss_block_reason(const std::optional<Decimal>& max_loss,
                              const std::optional<Decimal>& amount, const RunLossExposure& run) {
  // Unlike the balance check, a missing limit or amount blocks.
  if (!max_loss) return QStringLiteral("真实投注必须提供有效的最大可损失金额。");
  if (!amount) return QStringLiteral("订单金额无法识别，不能真实提交。");
  if (*max_loss <= Decimal(0)) return QStringLiteral("最大可损失金额必须大于 0。");
  const Decimal committed = run.realised_loss + run.open_stakes;
  if (committed <= Decimal(0) && *amount > *max_loss) {
    return QStringLiteral("本单金额 %1 已超过最大可损失 %2。")
        .arg(decimal_plain_text(*amount, false), decimal_plain_text(*max_loss, false));
  }
  // Open stakes count as if already lost. With limit 100, loss 20 and open stakes 50, an order of
  // 30 reaches exactly 100 and passes; 31 is refused.
  if (committed + *amount > *max_loss) {
    return QStringLiteral("本轮已实现亏损 %1、未结订单 %2 加上本单 %3，将超过确认的亏损上限 %4。")
        .arg(decimal_plain_text(run.realised_loss, false),
             decimal_plain_text(run.open_stakes, false), decimal_plain_text(*amount, false),
             decimal_plain_text(*max_loss, false));
  }
  return {};
}
