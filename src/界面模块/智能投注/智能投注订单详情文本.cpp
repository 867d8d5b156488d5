/*
 * Turns a bet row and its ledger record into the detail text and into the reasons why an order
 * cannot be refreshed or cancelled. The row context is an ordered list of key and text pairs:
 * apply_execution_record_to_context writes ledger values into it under fixed keys, and
 * format_bet_record_detail_text reads them back by the same keys, so a key must be renamed on both
 * sides. The two block-reason functions test the record and the login in turn and return the first
 * obstacle, with an empty string when none is found.
 */
#include "界面模块/智能投注/智能投注订单详情文本.h"

#include "数据模块/betting_platforms/order_actions.h"

#include <QRegularExpression>

#include <algorithm>

namespace 智能投注订单详情文本_文件 {

// Returns a shared null for a missing key or a non-object, so lookups can be nested without
// checks. The result otherwise refers into the value passed in, which must outlive it.
const PlatformJson& member(const PlatformJson& value, const char* key) {
  static const PlatformJson null;
  if (!value.is_object()) return null;
  const auto it = value.find(key);
  return it == value.end() ? null : *it;
}

// Line breaks become single spaces too, so "a\n  b" gives "a b" and a summary stays on one line of
// the detail text.
QString collapse(const QString& text) {
  static const QRegularExpression spaces(QStringLiteral("\\s+"));
  return QString(text).replace(spaces, QStringLiteral(" ")).trimmed();
}

// Missing keys arrive here as null through member(), so callers need only test for an empty
// string.
QString text_of(const PlatformJson& value) {
  if (value.is_null()) return {};
  return collapse(json_value_text(value));
}

// Keys written from the ledger; the optional ones go when their value is empty.
const QStringList& ledger_keys() {
  static const QStringList keys = {
      QStringLiteral("执行编号"),     QStringLiteral("投注模式"),    QStringLiteral("平台"),
      QStringLiteral("平台彩种"),     QStringLiteral("平台玩法"),    QStringLiteral("平台规则ID"),
      QStringLiteral("平台订单"),     QStringLiteral("账本状态"),    QStringLiteral("平台订单状态"),
      QStringLiteral("结算说明"),     QStringLiteral("平台返奖"),    QStringLiteral("平台盈亏"),
      QStringLiteral("人工复核"),     QStringLiteral("预审结果"),    QStringLiteral("预审说明"),
      QStringLiteral("账本创建时间"), QStringLiteral("账本更新时间")};
  return keys;
}

const QStringList& optional_keys() {
  static const QStringList keys = {QStringLiteral("结算说明"), QStringLiteral("平台返奖"),
                                   QStringLiteral("平台盈亏"), QStringLiteral("人工复核"),
                                   QStringLiteral("最近状态刷新")};
  return keys;
}

}  // namespace 智能投注订单详情文本_文件

// An absent key and an entry with empty text look the same here; has() tells them apart.
QString SmartBettingRowContext::value(const QString& key) const {
  for (const auto& [name, text] : m_entries) {
    if (name == key) return text;
  }
  return {};
}

bool SmartBettingRowContext::has(const QString& key) const {
  return std::any_of(m_entries.begin(), m_entries.end(),
                     [&](const auto& e) { return e.first == key; });
}

// Overwriting keeps the entry's place and a new key goes to the end. This keeps each key unique,
// which value() relies on when it stops at the first match.
void SmartBettingRowContext::set(const QString& key, const QString& value) {
  for (auto& entry : m_entries) {
    if (entry.first == key) {
      entry.second = value;
      return;
    }
  }
  m_entries.emplace_back(key, value);
}

void SmartBettingRowContext::remove(const QString& key) {
  m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                 [&](const auto& e) { return e.first == key; }),
                  m_entries.end());
}

// The order sets the priority: block codes outrank messages. A record that did not pass and
// carries neither is reported as not prechecked.
QString ledger_precheck_text(const BettingExecutionLedgerRecord& record) {
  if (record.precheck_ok) return QStringLiteral("通过");
  if (!record.precheck_block_codes.isEmpty()) return QStringLiteral("未通过，存在阻断项");
  if (!record.precheck_messages.isEmpty()) return QStringLiteral("未通过，请查看预审说明");
  return QStringLiteral("未执行预审");
}

// Joins the parts that are present. A required review with reason "X", no hint and updated_at "T"
// gives "需要人工复核；X；时间：T". Without a manual_review object the result is empty, and the caller then
// drops the 人工复核 entry.
QString ledger_manual_review_summary(const BettingExecutionLedgerRecord& record) {
  using namespace 智能投注订单详情文本_文件;
  const PlatformJson& review = member(record.redacted_platform_summary, "manual_review");
  if (!review.is_object()) return {};
  QStringList parts;
  const PlatformJson& required = member(review, "required");
  // The type is tested before the value is read. Only a boolean true counts as required; a missing
  // key, a number or a string takes the branch for a lifted review.
  if (required.is_boolean() && required.get<bool>()) {
    parts << QStringLiteral("需要人工复核");
    if (const QString reason = text_of(member(review, "reason")); !reason.isEmpty())
      parts << reason.left(140);
    if (const QString hint = text_of(member(review, "action_hint")); !hint.isEmpty())
      parts << QStringLiteral("建议：") + hint.left(140);
  } else {
    parts << QStringLiteral("已解除");
    if (const QString last = text_of(member(review, "last_reason")); !last.isEmpty())
      parts << QStringLiteral("原原因：") + last.left(120);
    const QString hint = text_of(member(review, "action_hint"));
    if (!hint.isEmpty()) parts << hint.left(120);
    const QString source = text_of(member(review, "source"));
    // Adds the next step when the review was lifted by an order query or the hint says so, unless
    // the hint already names 开启自动投注. The tests use the whole hint, not the 120 characters shown.
    if ((source == QLatin1String("order_query_resolved") ||
         hint.contains(QStringLiteral("复核已解除"))) &&
        !hint.contains(QStringLiteral("开启自动投注"))) {
      parts << QStringLiteral("如需继续，请点击「开启自动投注」重新预审当前期。");
    }
  }
  // Applies to both branches; resolved_at stands in only when updated_at is blank.
  QString time = text_of(member(review, "updated_at"));
  if (time.isEmpty()) time = text_of(member(review, "resolved_at"));
  if (!time.isEmpty()) parts << QStringLiteral("时间：") + time;
  return parts.join(QStringLiteral("；"));
}

// Separates the progress notes from the rest of a remark. "本期执行：A；手动；下期推进：B" gives "手动" and the
// notes "本期执行：A" and "下期推进：B". Only the full-width semicolon splits, the prefixes include the
// full-width colon, and blank parts are dropped.
std::pair<QString, QStringList> split_betting_progress_notes(const QString& remark) {
  QStringList others;
  QStringList notes;
  for (const QString& part : remark.split(QStringLiteral("；"))) {
    const QString clean = part.trimmed();
    if (clean.isEmpty()) continue;
    if (clean.startsWith(QStringLiteral("本期执行：")) ||
        clean.startsWith(QStringLiteral("下期推进："))) {
      notes << clean;
    } else {
      others << clean;
    }
  }
  return {others.join(QStringLiteral("；")), notes};
}

// Overlays the ledger values on a row context. Keys not named here keep their text, so the same
// context can be updated again after each refresh; a table column with one of these names is
// overwritten.
void apply_execution_record_to_context(SmartBettingRowContext& context,
                                       const BettingExecutionLedgerRecord& record,
                                       const QString& refresh_message) {
  using namespace 智能投注订单详情文本_文件;
  // Prefers the readable name and falls back to the id when the name is blank.
  auto first = [](const QString& a, const QString& b) {
    return a.trimmed().isEmpty() ? b.trimmed() : a.trimmed();
  };
  const std::vector<std::pair<QString, QString>> values = {
      {QStringLiteral("执行编号"), record.execution_id},
      {QStringLiteral("投注模式"),
       record.is_real() ? QStringLiteral("真实投注") : QStringLiteral("模拟投注")},
      {QStringLiteral("平台"), first(record.platform_name, record.platform_id)},
      {QStringLiteral("平台彩种"), first(record.game_name, record.game_id)},
      {QStringLiteral("平台玩法"), first(record.rule_name, record.rule_id)},
      {QStringLiteral("平台规则ID"), record.rule_id.trimmed()},
      {QStringLiteral("平台订单"), record.platform_order_hint.trimmed().isEmpty()
                                       ? QStringLiteral("--")
                                       : record.platform_order_hint.trimmed()},
      {QStringLiteral("账本状态"), smart_betting_execution_overlay::record_status_text(record)},
      {QStringLiteral("平台订单状态"),
       ledger_status_text(record.query_status, QStringLiteral("未查询"))},
      {QStringLiteral("结算说明"), smart_betting_execution_overlay::settlement_summary(record)},
      {QStringLiteral("平台返奖"), record.settlement_payout_text.trimmed()},
      {QStringLiteral("平台盈亏"), record.settlement_profit_text.trimmed()},
      {QStringLiteral("人工复核"), ledger_manual_review_summary(record)},
      {QStringLiteral("预审结果"), ledger_precheck_text(record)},
      {QStringLiteral("预审说明"), compact_detail_messages(record.precheck_messages)},
      {QStringLiteral("账本创建时间"), record.created_at},
      {QStringLiteral("账本更新时间"), record.updated_at},
  };
  for (const auto& [key, value] : values) {
    // Removing the entry keeps an old value from outliving the record: if a later record has no
    // payout text, the earlier 平台返奖 goes away. Other keys are stored even when empty, and the
    // formatter leaves their lines out.
    if (value.isEmpty() && optional_keys().contains(key)) {
      context.remove(key);
    } else {
      context.set(key, value);
    }
  }
  // A blank message keeps the previous 最近状态刷新 entry instead of clearing it.
  if (!refresh_message.trimmed().isEmpty())
    context.set(QStringLiteral("最近状态刷新"), refresh_message.trimmed());
}

// Lays out the summary, the progress notes, the ledger section and the bet content in that order.
// The display order comes from the key lists here, not from the order of entries in the context.
QString format_bet_record_detail_text(const SmartBettingRowContext& context) {
  QStringList lines;
  auto field = [&](const QString& key, const QString& value) {
    // Fields with blank values get no line at all, so a section lists only what is known.
    if (!value.trimmed().isEmpty()) lines << key + QStringLiteral("：") + value.trimmed();
  };
  // The progress notes leave the remark here and get a section of their own, so they are not shown
  // twice.
  const auto [remark, notes] = split_betting_progress_notes(context.value(QStringLiteral("备注")));
  lines << QStringLiteral("订单摘要");
  // These are narrow literals decoded as UTF-8, so the build must keep them in that encoding or
  // the keys will not match the ones stored in the context.
  for (const char* key : {"序号", "时间", "期数", "方案", "玩法", "注数", "倍数", "轮次",
                          "投注金额", "盈亏", "方案盈亏", "连挂", "连中", "开奖号码", "开奖状态"}) {
    field(QString::fromUtf8(key), context.value(QString::fromUtf8(key)));
  }
  field(QStringLiteral("备注"), remark);
  if (!notes.isEmpty()) {
    // The empty string becomes a blank line between sections once the lines are joined.
    lines << QString() << QStringLiteral("倍投推进说明");
    lines += notes;
  }
  static const char* ledger[] = {
      "执行编号", "投注模式", "平台",         "平台彩种",     "平台玩法",     "平台规则ID",
      "账本状态", "平台订单", "平台订单状态", "平台返奖",     "平台盈亏",     "结算说明",
      "人工复核", "预审结果", "预审说明",     "最近状态刷新", "账本创建时间", "账本更新时间"};
  bool any = false;
  // Looks for at least one filled key first, so a row without ledger data does not get a bare 执行账本
  // heading.
  for (const char* key : ledger)
    any = any || !context.value(QString::fromUtf8(key)).trimmed().isEmpty();
  if (any) {
    lines << QString() << QStringLiteral("执行账本");
    for (const char* key : ledger)
      field(QString::fromUtf8(key), context.value(QString::fromUtf8(key)));
  }
  const QString content = context.value(QStringLiteral("完整投注内容")).trimmed();
  // Unlike the sections before it, this one does not depend on having data; blank content shows
  // the placeholder.
  lines << QString() << QStringLiteral("投注内容")
        << (content.isEmpty() ? QStringLiteral("无投注内容") : content);
  return lines.join(QLatin1Char('\n'));
}

QString order_refresh_block_reason(const std::optional<BettingExecutionLedgerRecord>& record,
                                   const SmartBettingOrderLoginView& login) {
  // Has to come first, because everything after it dereferences the record.
  if (!record) return QStringLiteral("当前记录还没有进入平台执行账本，暂不能刷新平台订单状态。");
  if (const std::optional<OrderRefreshRefusal> refusal = order_refresh_refusal(*record)) {
    // Obstacles in the record itself are reported before those in the login. There is no default
    // case, so a new refusal value needs its own text here, or control runs on to the login
    // checks.
    switch (*refusal) {
      case OrderRefreshRefusal::NotReal:
        return QStringLiteral("这是一条模拟投注记录，不会提交到平台，不需要刷新平台订单状态。");
      case OrderRefreshRefusal::NoPlatform:
        return QStringLiteral("执行账本没有平台标识，暂不能刷新平台订单状态。");
      case OrderRefreshRefusal::NoGame:
        return QStringLiteral("执行账本没有平台彩种编号，暂不能刷新平台订单状态。");
      case OrderRefreshRefusal::NoIssue:
        return QStringLiteral("执行账本没有投注期号，暂不能刷新平台订单状态。");
      case OrderRefreshRefusal::NoOrderYet:
      case OrderRefreshRefusal::FailedWithoutReview:
        return QStringLiteral("该记录还没有平台订单摘要，暂不能查询平台订单状态。");
    }
  }
  const QString platform = record->platform_id.trimmed();
  // Tested before the platforms are compared, so a user who is logged out is asked to log in and
  // not told to switch accounts.
  if (!login.logged_in || login.platform_id.trimmed().isEmpty())
    return QStringLiteral("请先登录对应平台，再刷新真实订单状态。");
  if (login.platform_id.trimmed() != platform)
    return QStringLiteral("当前登录平台和订单所属平台不一致，请切换到对应平台账号。");
  // Calling an empty std::function throws, so a view without the callback is treated as having no
  // adapter.
  if (!login.has_adapter || !login.has_adapter(platform))
    return QStringLiteral("未找到该订单所属平台的适配器，不能刷新订单状态。");
  return {};
}

QString order_cancel_block_reason(const SmartBettingRowContext& context,
                                  const std::optional<BettingExecutionLedgerRecord>& record,
                                  const SmartBettingOrderLoginView& login) {
  // Takes the optional itself, so a missing record is one of its refusals. The login checks below
  // dereference the record and rely on that.
  if (const std::optional<OrderCancelRefusal> refusal = order_cancel_refusal(record)) {
    switch (*refusal) {
      case OrderCancelRefusal::CancelOff:
        return QStringLiteral("当前产品已取消撤单功能；订单提交后只保留状态查询、结算同步和审计。");
      case OrderCancelRefusal::NoRecord:
        return QStringLiteral("当前记录还没有进入平台执行账本，暂不能撤单。");
      case OrderCancelRefusal::NeverSent:
        return QStringLiteral("本单在提交前没有发出平台请求，因此没有订单需要撤销。");
      case OrderCancelRefusal::NoOrderNumber:
        return QStringLiteral(
            "本单没有取得平台订单号，当前没有可撤订单；如平台请求曾发出，请先只读复核状态。");
      case OrderCancelRefusal::CancelFlowNotReleased:
        return QStringLiteral("正式撤单产品开关尚未开启，当前只允许查看订单详情和刷新状态。");
      case OrderCancelRefusal::NoOrderReference:
        return QStringLiteral("执行账本还没有识别到平台订单号摘要，暂不能撤单。");
      case OrderCancelRefusal::NotAccepted:
        return QStringLiteral("该订单没有成功进入平台受理状态，不能撤单。");
      case OrderCancelRefusal::Over:
        return QStringLiteral("该订单已经撤销、开奖或结算，不能再撤单。");
      case OrderCancelRefusal::NotCancellable:
        return QStringLiteral("平台订单查询尚未确认该订单可撤，请先完成订单状态复查。");
      default:
        // Refusals without a text of their own above get the shared wording, so a new value still
        // blocks the cancel with a reason.
        return order_cancel_refusal_text(*refusal);
    }
  }
  // The row may already show the end the ledger has not caught up with.
  static const QStringList done = {QStringLiteral("安全阻断"),  QStringLiteral("中"),
                                   QStringLiteral("挂"),        QStringLiteral("已撤单"),
                                   QStringLiteral("未提交"),    QStringLiteral("提交失败"),
                                   QStringLiteral("平台已结算")};
  // The whole trimmed cell has to match, so "中" blocks but a longer text containing it does not.
  // 标记已撤单 writes 已撤单 into this column, so a context taken from a marked row is stopped here.
  if (done.contains(context.value(QStringLiteral("开奖状态")).trimmed()))
    return QStringLiteral("该订单已经开奖、结算或撤销，不能再撤单。");
  if (!login.logged_in || login.platform_id.trimmed().isEmpty())
    return QStringLiteral("请先登录对应平台，再撤销真实订单。");
  // The order's platform is trimmed on each use, so padding in the ledger does not look like a
  // different platform.
  if (login.platform_id.trimmed() != record->platform_id.trimmed())
    return QStringLiteral("当前登录平台和订单所属平台不一致，请切换到对应平台账号。");
  if (!login.has_adapter || !login.has_adapter(record->platform_id.trimmed()))
    return QStringLiteral("未找到该订单所属平台的适配器，不能撤单。");
  return {};
}
