/*
 * Turns one ledger record of a submitted bet into the texts a table row shows, and into the keys
 * that pair a row with its record. The functions work from their arguments alone and change no
 * record. For the status part, row_platform_part joins the status wording, the settlement summary
 * and, for some statuses, the shortened precheck messages. Amounts and counts arrive as text: they
 * are compared by value where they parse, and text that does not parse is passed on instead of
 * being dropped.
 */
#include "界面模块/智能投注/智能投注执行叠加.h"

#include "common/decimal.h"
#include "common/金额文本.h"
#include "数据模块/betting_platforms/ledger_record.h"

#include <QRegularExpression>

#include <optional>

namespace smart_betting_execution_overlay {

namespace 智能投注执行叠加_文件 {

// Line breaks and tabs count as blanks too, so messages that differ only in spacing become equal
// and compact_detail_messages can drop the repeats.
QString collapse(const QString& text) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  return QString(text).replace(blanks, QStringLiteral(" ")).trimmed();
}

// Grouping commas go before parsing: "1,234.50" is read as 1234.50. Blank text gives nullopt, not
// zero, so callers can tell a missing number from 0.
std::optional<Decimal> number_of(const QString& text) {
  const QString cleaned = text.trimmed().remove(QLatin1Char(','));
  if (cleaned.isEmpty()) return std::nullopt;
  return Decimal::try_parse(cleaned);
}

QString plain(const Decimal& value) {
  // Plain notation with trailing zeros dropped.
  if (value.is_zero()) return QStringLiteral("0");
  // Nine places bound a quotient without a finite decimal form: 10 / 3 becomes 3.333333333.
  QString text = value.quantize(Decimal::parse("0.000000001")).to_qstring();
  // Dropping zeros from an exponent would change the value ("1.5E+10" would end as "1.5E+1"), so
  // such text is returned before the trimming, from the unrounded value.
  if (text.contains(QLatin1Char('E'))) return value.to_qstring();
  if (text.contains(QLatin1Char('.'))) {
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    // "5.000000000" has lost its zeros by now and stands as "5.", so the point goes too.
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  }
  // A negative value too small for nine places can round to zero and keep its sign.
  if (text == QStringLiteral("-0")) text = QStringLiteral("0");
  return text;
}

// Reads one member of the summary's "submit_context" object. A missing level, a missing key and a
// JSON null all give empty text, so callers need a single test for "not given".
QString context_text(const BettingExecutionLedgerRecord& record, const char* key) {
  const PlatformJson& summary = record.redacted_platform_summary;
  if (!summary.is_object()) return {};
  const auto context = summary.find("submit_context");
  if (context == summary.end() || !context->is_object()) return {};
  const auto value = context->find(key);
  if (value == context->end() || value->is_null()) return {};
  if (value->is_string()) return QString::fromStdString(value->get<std::string>()).trimmed();
  // A value that is not a string is taken as its JSON text: the number 2.5 gives "2.5".
  return QString::fromStdString(value->dump()).trimmed();
}

}  // namespace 智能投注执行叠加_文件

// Short label by the record's latest status; empty when there is no status or the status has no
// label here, so the caller must handle empty text.
QString status_label(const BettingExecutionLedgerRecord& record) {
  const std::optional<LedgerStatus> status = record.latest_status();
  if (!status) return {};
  switch (*status) {
    case LedgerStatus::Blocked:
      return QStringLiteral("未提交");
    case LedgerStatus::Failed:
      return QStringLiteral("提交失败");
    case LedgerStatus::SubmitInFlight:
      return QStringLiteral("提交中");
    case LedgerStatus::AcceptedWaitDraw:
      return QStringLiteral("待开奖");
    case LedgerStatus::SettlementPending:
      return QStringLiteral("结算同步中");
    case LedgerStatus::ReceiptAmbiguous:
      return QStringLiteral("回执恢复中");
    case LedgerStatus::Unknown:
      return QStringLiteral("待复核");
    case LedgerStatus::Cancelled:
      return QStringLiteral("已撤单");
    case LedgerStatus::Settled: {
      // Settled alone is not enough: until a payout or a profit text is there, the label stays the
      // same as for SettlementPending.
      const bool complete = !record.settlement_payout_text.trimmed().isEmpty() ||
                            !record.settlement_profit_text.trimmed().isEmpty();
      return complete ? QStringLiteral("平台已结算") : QStringLiteral("结算同步中");
    }
    // Named one by one instead of under a default, so that a compiler checking switches can point
    // out a status added later.
    case LedgerStatus::Draft:
    case LedgerStatus::Prechecked:
    case LedgerStatus::Submitted:
    case LedgerStatus::Confirmed:
      break;
  }
  return {};
}

QString ledger_status_text(LedgerStatus status) {
  switch (status) {
    case LedgerStatus::Draft:
      return QStringLiteral("草稿待预审");
    case LedgerStatus::Prechecked:
      return QStringLiteral("预审通过，未真实提交");
    case LedgerStatus::Blocked:
      return QStringLiteral("提交前未执行");
    case LedgerStatus::SubmitInFlight:
      return QStringLiteral("正在提交，已启用防重");
    case LedgerStatus::AcceptedWaitDraw:
    case LedgerStatus::Submitted:
      return QStringLiteral("平台已受理，等待开奖");
    case LedgerStatus::SettlementPending:
      return QStringLiteral("平台结算同步中");
    case LedgerStatus::ReceiptAmbiguous:
      return QStringLiteral("回执恢复中，禁止重复发送");
    case LedgerStatus::Confirmed:
      return QStringLiteral("平台已受理，未开奖");
    case LedgerStatus::Unknown:
      return QStringLiteral("平台状态未知");
    case LedgerStatus::Failed:
      return QStringLiteral("平台执行失败");
    case LedgerStatus::Cancelled:
      return QStringLiteral("平台已撤单");
    case LedgerStatus::Settled:
      return QStringLiteral("已开奖或已结算");
  }
  // Reached only by a value outside the named statuses.
  return QStringLiteral("平台状态未知");
}

// Takes a status as a word, whatever its case or outer blanks. Blank gives the caller's
// `empty_text`; a word that parse_ledger_status does not know is shown, not hidden: " Foo " gives
// "未知状态：foo".
QString ledger_status_text(const QString& status, const QString& empty_text) {
  const QString s = status.trimmed().toLower();
  if (s.isEmpty()) return empty_text;
  if (const std::optional<LedgerStatus> known = parse_ledger_status(s)) {
    return ledger_status_text(*known);
  }
  return QStringLiteral("未知状态：") + s;
}

// With a foreign status word set, the wording goes by status_word() through the text overload
// instead of by the enum value.
QString record_status_text(const BettingExecutionLedgerRecord& record) {
  return record.foreign_status_word.isEmpty() ? ledger_status_text(record.status)
                                              : ledger_status_text(record.status_word());
}

// A status from a query takes precedence over the record's own, which serves only while the query
// status is blank.
QString platform_status_text(const BettingExecutionLedgerRecord& record) {
  if (record.query_status.trimmed().isEmpty()) return record_status_text(record);
  return ledger_status_text(record.query_status);
}

// The first source that has something wins: the settlement message, then the amounts, then a fixed
// note for a settled record without either. Payout 19.6 and profit 9.6 give "返奖 19.6，盈亏 9.6"; a
// record with none of these gives empty text.
QString settlement_summary(const BettingExecutionLedgerRecord& record) {
  const QString message = record.settlement_message.trimmed();
  if (!message.isEmpty()) return message;
  QStringList parts;
  const QString payout = record.settlement_payout_text.trimmed();
  const QString profit = record.settlement_profit_text.trimmed();
  if (!payout.isEmpty()) parts << QStringLiteral("返奖 ") + payout;
  if (!profit.isEmpty()) parts << QStringLiteral("盈亏 ") + profit;
  if (!parts.isEmpty()) return parts.join(QStringLiteral("，"));
  if (record.status_or_query_is(LedgerStatus::Settled)) {
    return QStringLiteral("平台已结算，暂未返回返奖金额摘要");
  }
  return {};
}

// Drops blanks and repeats, moves the telling messages to the front, then limits first the number
// of messages and after that the length of the joined text.
QString compact_detail_messages(const QStringList& messages, int max_count, int max_length) {
  using namespace 智能投注执行叠加_文件;
  QStringList unique;
  for (const QString& message : messages) {
    const QString text = collapse(message);
    if (!text.isEmpty() && !unique.contains(text)) unique << text;
  }
  // Texts with one of these words tell of a refusal or a failure; they go first so that the
  // folding below drops the others before them.
  static const char* const markers[] = {"提交前未执行", "提交前安全阻断", "不会提交",
                                        "未通过",       "已阻止",         "失败",
                                        "异常",         "需要人工复核"};
  QStringList first, rest;
  for (const QString& text : unique) {
    bool marked = false;
    for (const char* marker : markers) marked = marked || text.contains(QString::fromUtf8(marker));
    (marked ? first : rest) << text;
  }
  // Within both groups the messages keep the order in which they came.
  QStringList ordered = first + rest;
  if (ordered.size() > max_count) {
    // Counted before the list is cut: five messages with a `max_count` of 2 leave two and "其余 3
    // 条已折叠". The note comes on top of `max_count`.
    const qsizetype dropped = ordered.size() - max_count;
    ordered = ordered.mid(0, max_count);
    ordered << QStringLiteral("其余 %1 条已折叠").arg(dropped);
  }
  QString joined = ordered.join(QStringLiteral("；"));
  if (joined.size() > max_length) {
    // Three characters are kept back for the dots: a limit of 160 leaves at most 157 of text. The
    // max keeps a limit below 3 from giving left() a negative length, which would return the whole
    // text.
    joined = joined.left(std::max(0, max_length - 3));
    while (joined.endsWith(QLatin1Char(' '))) joined.chop(1);
    joined += QStringLiteral("...");
  }
  return joined;
}

// Pieces between "；" that start with "平台状态：" give way to `part`, which goes to the end; the other
// pieces keep their order. A blank `part` only removes.
QString replace_platform_status_remark(const QString& remark, const QString& part) {
  QStringList kept;
  for (const QString& piece : remark.split(QStringLiteral("；"))) {
    const QString text = piece.trimmed();
    if (text.isEmpty() || text.startsWith(QStringLiteral("平台状态："))) continue;
    kept << text;
  }
  if (!part.trimmed().isEmpty()) kept << part.trimmed();
  return kept.join(QStringLiteral("；"));
}

// Equal amounts get equal keys however they are written: "1,200.50" and "1200.5" both give
// "1200.5". Text that is no number is its own key, without commas.
QString decimal_match_key(const QString& text) {
  const QString cleaned = text.trimmed().remove(QLatin1Char(','));
  if (cleaned.isEmpty()) return {};
  const auto value = Decimal::try_parse(cleaned);
  return value ? 智能投注执行叠加_文件::plain(*value) : cleaned;
}

// Zero gives the same empty key as blank text, so a count of 0 matches a cell left empty; "05" and
// "5" match too.
QString integer_match_key(const QString& text) {
  const QString cleaned = text.trimmed();
  bool ok = false;
  const qlonglong value = cleaned.toLongLong(&ok);
  if (ok) return value == 0 ? QString() : QString::number(value);
  return cleaned;
}

// Keys compare equal only if both sides are normalized here. The order of the places matters:
// summary_key picks the first three by index.
MatchKey record_key(const QString& scheme_id, const QString& scheme_name, const QString& issue,
                    const QString& amount, const QString& bet_count, const QString& multiple) {
  return {scheme_id.trimmed(),       scheme_name.trimmed(),        issue.trimmed(),
          decimal_match_key(amount), integer_match_key(bet_count), integer_match_key(multiple)};
}

// Blanks amount, bet count and multiple, so that all keys of one scheme and issue fall together.
MatchKey summary_key(const MatchKey& full) { return {full[0], full[1], full[2], {}, {}, {}}; }

MatchKey ledger_key(const BettingExecutionLedgerRecord& record) {
  return record_key(record.scheme_id, record.scheme_name, record.issue_no, record.amount_text,
                    QString::number(record.zhushu), QString::number(record.multiple));
}

// The amount in the pricing unit: the one the submit context states, else the wallet amount
// divided by the context's factor. A wallet amount of "2" with a factor of "0.1" gives "20".
QString actual_pricing_amount_text(const BettingExecutionLedgerRecord& record) {
  using namespace 智能投注执行叠加_文件;
  const QString actual = context_text(record, "actual_pricing_amount_text");
  if (!actual.isEmpty()) return actual;
  const QString amount = record.amount_text.trimmed();
  if (amount.isEmpty()) return {};
  const QString factor_text = context_text(record, "pricing_to_wallet_factor");
  const auto wallet = number_of(amount);
  // A missing factor means 1, but one that cannot be read stays nullopt, and the amount is then
  // returned unconverted.
  const auto factor =
      factor_text.isEmpty() ? std::optional<Decimal>(Decimal(1)) : number_of(factor_text);
  // Also keeps a zero or negative factor out of the division.
  if (!wallet || !factor || !(*factor > Decimal(0))) return amount;
  try {
    return plain(*wallet / *factor);
  } catch (const std::exception&) {
    return amount;
  }
}

QString format_amount_for_table(const QString& text) {
  const QString cleaned = text.trimmed().remove(QLatin1Char(','));
  if (cleaned.isEmpty()) return {};
  const auto value = Decimal::try_parse(cleaned);
  // Text that is no number is shown as it came, less its commas.
  return value ? 金额文本(*value) : cleaned;
}

QString amount_tooltip(const BettingExecutionLedgerRecord& record) {
  using namespace 智能投注执行叠加_文件;
  const QString target = context_text(record, "pricing_amount_text");
  const QString actual = actual_pricing_amount_text(record);
  // Compared by value, so "10" against "10.00" does not bring up the two-amount text.
  if (!target.isEmpty() && !actual.isEmpty() && !decimal_text_equal(target, actual)) {
    return QStringLiteral(
               "方案目标金额：%1\n平台实际投注：%2\n实际金额由账号模式和平台协议精度落地，结算"
               "与盈亏均按该金额复核。")
        .arg(target, actual);
  }
  if (!actual.isEmpty()) return QStringLiteral("平台实际投注：") + actual;
  return QStringLiteral("平台实际投注金额");
}

// By value when both sides are numbers ("1,000" equals "1000.0"), else by the trimmed texts; two
// blank texts are equal.
bool decimal_text_equal(const QString& a, const QString& b) {
  using namespace 智能投注执行叠加_文件;
  const auto x = number_of(a);
  const auto y = number_of(b);
  if (x && y) return *x == *y;
  return a.trimmed() == b.trimmed();
}

QString row_platform_part(const BettingExecutionLedgerRecord& record) {
  using namespace 智能投注执行叠加_文件;
  // The prefix is the one replace_platform_status_remark looks for; both must change together.
  QString part = QStringLiteral("平台状态：") + platform_status_text(record);
  // The conditions below go by the record's own status, while the wording above may come from the
  // query status.
  const LedgerStatus status = record.status;
  // The cancel flag counts for nothing once the status is a confirmed final one.
  if (record.can_cancel && !is_confirmed_terminal_ledger_status(status)) {
    part += QStringLiteral("，可撤");
  }
  const QString summary = settlement_summary(record);
  if (!summary.isEmpty()) part += QStringLiteral("，") + summary;
  // Precheck messages are added only where they can explain why a bet did not go through or is
  // unclear, and at most two of them, to keep the row short.
  if (status == LedgerStatus::Failed || status == LedgerStatus::Blocked ||
      status == LedgerStatus::Unknown) {
    const QString messages = compact_detail_messages(record.precheck_messages, 2, 160);
    if (!messages.isEmpty()) part += QStringLiteral("，") + messages;
  }
  return part;
}

}  // namespace smart_betting_execution_overlay
