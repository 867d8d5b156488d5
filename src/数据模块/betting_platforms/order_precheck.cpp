/*
 * Checks an order draft against optional platform snapshots and collects every problem found
 * instead of stopping at the first. precheck_order_draft passes one Collector through the header
 * checks, the issue checks, the items, the totals and the amount minimums, then turns the draft's
 * own warnings into issues. A check whose snapshot or constraint is absent is skipped. The verdict
 * is set last, from whether any blocking issue was collected.
 */
#include "数据模块/betting_platforms/order_precheck.h"

#include "数据模块/betting_platforms/ledger_amounts.h"

#include <algorithm>

namespace order_precheck {

// Gathers issues in the order they are found. It leaves result.ok alone, so the verdict has to be
// worked out once the last check has run. Codes are read as Latin-1, which suits the plain ASCII
// words used here, while the sentences come in as QString.
struct Collector {
  PlatformPrecheckResult result;
  void block(const char* code, const QString& message,
             PrecheckIssueTopic topic = PrecheckIssueTopic::Other) {
    result.blocking_issues.push_back(
        {PrecheckSeverity::Block, QString::fromLatin1(code), message, topic});
  }
  void warn(const char* code, const QString& message) {
    result.warning_issues.push_back(
        {PrecheckSeverity::Warning, QString::fromLatin1(code), message, PrecheckIssueTopic::Other});
  }
};

bool blank(const QString& text) { return text.trimmed().isEmpty(); }

// Messages count items from 1. The tests do not exclude one another, so a single item can add
// several issues.
void check_items(const PlatformOrderDraft& draft, const PrecheckOptions& options, Collector& out) {
  for (std::size_t i = 0; i < draft.items.size(); ++i) {
    const PlatformOrderItemDraft& item = draft.items[i];
    const QString prefix = QStringLiteral("第 %1 条投注内容").arg(i + 1);
    if (blank(item.rule_id)) {
      out.block("missing_rule", prefix + QStringLiteral("缺少平台玩法规则 ID。"));
    } else if (options.rule_catalog) {
      // An empty catalog means the platform's rules were not recognised, so it gets its own code
      // instead of calling the rule unknown. The issue is added for each item that has a rule id.
      if (options.rule_catalog->rules_by_id.empty()) {
        out.block("rule_catalog_empty",
                  QStringLiteral("平台玩法规则回显未识别，不能完成订单预审。"));
      } else if (!options.rule_catalog->has_rule(item.rule_id)) {
        out.block("rule_not_found",
                  prefix + QStringLiteral("使用的规则 ID %1 未出现在平台当前玩法规则回显中。")
                               .arg(item.rule_id));
      }
    }
    if (blank(item.bet_number)) out.block("missing_bet_number", prefix + "缺少投注号码。");
    if (item.zhushu <= 0) out.block("invalid_zhushu", prefix + "注数必须大于 0。");
    if (item.unit_stake <= Decimal(0)) {
      out.block("invalid_unit_stake", prefix + "单注金额必须大于 0。");
    }
    if (item.multiple <= 0) out.block("invalid_multiple", prefix + "倍数必须大于 0。");
    if (item.money <= Decimal(0)) out.block("invalid_money", prefix + "金额必须大于 0。");
  }
}

// The draft's totals must equal the sums over its items: items of 10 and 5 bets need allzhushu 15.
// An empty draft is skipped because missing_items already reports it.
void check_totals(const PlatformOrderDraft& draft, Collector& out) {
  if (draft.items.empty()) return;
  qint64 count = 0;
  Decimal money(0);
  for (const PlatformOrderItemDraft& item : draft.items) {
    count += item.zhushu;
    money += item.money;
  }
  if (draft.allzhushu != count) out.block("zhushu_mismatch", "订单总注数和明细注数不一致。");
  if (draft.allbetmoney != money) out.block("money_mismatch", "订单总金额和明细金额不一致。");
}

// A minimum of 0 means there is none, and an amount equal to the minimum passes. The unit stake is
// read from the first item, the total from the draft. Both issues carry the BelowMinimum topic, so
// callers need not compare code words.
void check_amount_constraint(const PlatformOrderDraft& draft,
                             const PrecheckAmountConstraint& constraint, Collector& out) {
  const QString name =
      blank(constraint.display_name) ? QStringLiteral("当前玩法") : constraint.display_name;
  if (constraint.min_unit_stake > Decimal(0) && !draft.items.empty() &&
      draft.items.front().unit_stake < constraint.min_unit_stake) {
    const PlatformOrderItemDraft& first = draft.items.front();
    const QString stake = decimal_plain_text(first.unit_stake);
    const QString current =
        blank(first.money_unit_label)
            ? QStringLiteral("当前单注金额 %1").arg(stake)
            : QStringLiteral("当前%1单注金额 %2").arg(first.money_unit_label, stake);
    const QString custom = constraint.requires_custom_amount ? QStringLiteral("自定义金额")
                                                             : QStringLiteral("单注金额");
    out.block("below_platform_min_unit_stake",
              QStringLiteral("%1 %2 低于平台已观察最低%3 %4，请调整金额档位后再真实提交。")
                  .arg(name, current, custom, decimal_plain_text(constraint.min_unit_stake)),
              PrecheckIssueTopic::BelowMinimum);
  }
  if (constraint.min_total_amount > Decimal(0) && draft.allbetmoney < constraint.min_total_amount) {
    out.block("below_platform_min_amount",
              QStringLiteral("%1 本单金额 %2 低于平台已观察最低投注额 %3，"
                             "请提高本单金额、倍数或号码数量后再真实提交。")
                  .arg(name, decimal_plain_text(draft.allbetmoney),
                       decimal_plain_text(constraint.min_total_amount)),
              PrecheckIssueTopic::BelowMinimum);
  }
}

}  // namespace order_precheck

QString precheck_severity_word(PrecheckSeverity severity) {
  return severity == PrecheckSeverity::Block ? QStringLiteral("block") : QStringLiteral("warning");
}

// Blanks around the word and its letter case are ignored; an unknown word gives nullopt and not a
// default severity.
std::optional<PrecheckSeverity> parse_precheck_severity(const QString& word) {
  const QString key = word.trimmed().toLower();
  if (key == QLatin1String("block")) return PrecheckSeverity::Block;
  if (key == QLatin1String("warning")) return PrecheckSeverity::Warning;
  return std::nullopt;
}

QStringList PlatformPrecheckResult::messages() const {
  QStringList out;
  for (const PlatformPrecheckIssue& issue : blocking_issues) out << issue.message;
  for (const PlatformPrecheckIssue& issue : warning_issues) out << issue.message;
  return out;
}

// A negative minimum is shown as 0, the same clamp the precheck applies, so the sentence names the
// limit that was really used.
QString format_issue_safety_window_message(qint64 remain_seconds, qint64 min_remaining_seconds) {
  return QStringLiteral("距离封盘只剩 %1 秒，已进入安全保护区；必须大于 %2 秒才允许提交。")
      .arg(remain_seconds)
      .arg(std::max<qint64>(0, min_remaining_seconds));
}

PlatformPrecheckResult precheck_order_draft(const PlatformOrderDraft& draft,
                                            const PrecheckOptions& options) {
  using order_precheck::blank;
  order_precheck::Collector out;
  if (blank(draft.platform_id)) out.block("missing_platform", "缺少平台标识，不能生成可执行订单。");
  if (blank(draft.game_id)) out.block("missing_game", "缺少平台彩种映射，不能生成可执行订单。");
  if (blank(draft.bet_no)) {
    out.block("missing_issue", "缺少平台当前可投注期号，不能生成可执行订单。");
  }
  if (draft.items.empty()) out.block("missing_items", "订单草稿没有投注内容。");
  if (const auto& issue = options.issue_snapshot) {
    if (blank(issue->issue_no)) {
      // A blank number on either side is reported as missing, so the mismatch issue needs both to
      // be present. They are compared without surrounding blanks.
      out.block("missing_platform_issue", "平台当前期号未识别，不能生成可执行订单。");
    } else if (!blank(draft.bet_no) && draft.bet_no.trimmed() != issue->issue_no.trimmed()) {
      out.block("issue_mismatch", QStringLiteral("订单期号 %1 与平台当前期号 %2 不一致。")
                                      .arg(draft.bet_no, issue->issue_no));
    }
    // An unknown sale state or remaining time blocks nothing; only a reported value can. Both
    // issues may be raised for one snapshot.
    if (issue->sale_open.has_value() && !*issue->sale_open) {
      out.block("issue_closed", QStringLiteral("平台当前期号已封盘或不可投注。"),
                PrecheckIssueTopic::IssueClosed);
    }
    // Equality blocks as well: 5 seconds left with a minimum of 5 is refused, 6 passes. With a
    // minimum of 0, an issue with 0 seconds left is still refused.
    if (issue->remain_seconds.has_value() &&
        *issue->remain_seconds <= std::max<qint64>(0, options.min_remaining_seconds)) {
      out.block(
          "issue_too_close",
          format_issue_safety_window_message(*issue->remain_seconds, options.min_remaining_seconds),
          PrecheckIssueTopic::IssueClosing);
    }
  }
  order_precheck::check_items(draft, options, out);
  order_precheck::check_totals(draft, out);
  if (options.amount_constraint) {
    order_precheck::check_amount_constraint(draft, *options.amount_constraint, out);
  }
  // The same warning text only warns on a ready draft but blocks one that is not ready, even when
  // require_submit_ready is off.
  for (const QString& warning : draft.warnings) {
    if (draft.submit_ready) {
      out.warn("draft_warning", warning);
    } else {
      out.block("draft_not_ready", warning);
    }
  }
  // Needed besides the loop above, since a draft that is not ready may carry no warnings at all.
  if (options.require_submit_ready && !draft.submit_ready) {
    out.block("submit_not_ready", "订单草稿尚未达到可提交状态。");
  }
  // Has to follow the last check, because any of them may add a blocking issue.
  out.result.ok = out.result.blocking_issues.empty();
  return out.result;
}
