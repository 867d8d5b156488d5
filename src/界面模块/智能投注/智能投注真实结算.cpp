/*
 * Links the engine's real bets to their records in the execution ledger and tells the engine
 * whether each is settled, cancelled or still to wait for. The engine calls in through the hooks
 * set by 配置引擎: a bet is matched to its ledger record, the record becomes an answer, and the answer
 * becomes the engine's report. Conflicts the engine finds go back into the ledger as manual
 * reviews. Login, session start, clear time, waiting windows and the cached profit summary sit in
 * one state under a mutex; work starts from a copy of it, and changes that affect the summary drop
 * the cache.
 */
#include "界面模块/智能投注/智能投注真实结算.h"

#include "common/时钟工具.h"
#include "数据模块/betting_engine.h"
#include "数据模块/betting_platforms/account_fingerprint.h"
#include "数据模块/betting_platforms/decimal_text.h"
#include "数据模块/betting_platforms/execution_facts.h"
#include "数据模块/betting_platforms/ledger_amounts.h"
#include "日志模块/日志工具.h"
#include "界面模块/智能投注/智能投注设置.h"

#include <QRegularExpression>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace 智能投注真实结算_文件 {

// A missing key or a value that is no object gives a shared null, so lookups can be chained
// without checks. The result refers into `value`, which must outlive it.
const PlatformJson& member(const PlatformJson& value, const char* key) {
  static const PlatformJson null;
  if (!value.is_object()) return null;
  const auto it = value.find(key);
  return it == value.end() ? null : *it;
}

QString text_of(const PlatformJson& value) {
  if (value.is_null()) return {};
  return json_value_text(value).trimmed();
}

// Marks reviews raised by a settlement conflict. 标记结算冲突 writes it, while 结算答复 and 标记结算解除 compare
// against it, so records already stored depend on this exact text.
const QString kSettlementReconciliation = QStringLiteral("settlement_reconciliation");

// A given file is read as INI, which keeps it apart from the user's normal settings; an empty name
// opens those.
std::unique_ptr<QSettings> open_settings(const QString& file) {
  if (!file.isEmpty()) return std::make_unique<QSettings>(file, QSettings::IniFormat);
  return std::make_unique<QSettings>(SmartBettingSettings::组织, SmartBettingSettings::应用);
}

QString iso_micro(const QDateTime& time) {
  // Qt formats milliseconds at most, so zeros fill up to six digits: .123 is written as .123000.
  // parse_real_execution_clear_time reads this form back.
  return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QStringLiteral("000");
}

}  // namespace 智能投注真实结算_文件

QString settlement_answer_kind_word(SettlementAnswerKind kind) {
  switch (kind) {
    case SettlementAnswerKind::Pending:
      return QStringLiteral("pending");
    case SettlementAnswerKind::ManualReview:
      return QStringLiteral("manual_review");
    case SettlementAnswerKind::Cancelled:
      return QStringLiteral("cancelled");
    case SettlementAnswerKind::Waiting:
      return QStringLiteral("waiting");
    case SettlementAnswerKind::SettledAmountPending:
      return QStringLiteral("settled_amount_pending");
    case SettlementAnswerKind::Settled:
      return QStringLiteral("settled");
  }
  // Reached only by a value outside the enum; it reads as pending, so it cannot pass for a
  // settlement.
  return QStringLiteral("pending");
}

// Reduces the answer's kinds to the three states the engine acts on. Amounts are filled in only
// for a settled answer; the finer kind survives as the word in `provider_status`.
betting_real_settlement::SettlementReport settlement_report_of(
    const SmartBettingSettlementAnswer& answer) {
  using betting_real_settlement::ReportedState;
  betting_real_settlement::SettlementReport report;
  report.provider_status = settlement_answer_kind_word(answer.kind);
  switch (answer.kind) {
    case SettlementAnswerKind::Cancelled:
      report.state = ReportedState::Cancelled;
      return report;
    case SettlementAnswerKind::Settled:
      break;
    // Manual review, waiting and missing amounts all reach the engine as pending, with the message
    // telling them apart for the user.
    default:
      report.state = ReportedState::Pending;
      report.message = answer.message;
      return report;
  }
  report.state = ReportedState::Settled;
  report.bet_amount = betting_real_settlement::settlement_decimal(answer.bet_amount.toStdString());
  report.payout = betting_real_settlement::settlement_decimal(answer.payout.toStdString());
  report.profit = betting_real_settlement::settlement_decimal(answer.profit.toStdString());
  report.platform_id = answer.platform_id;
  report.payout_validation_mode = answer.payout_validation_mode;
  report.outcome = answer.outcome;
  return report;
}

// Reads both the saved clear time and the ledger's creation times, so it accepts several spellings
// and tries them in turn. None means blank or unreadable text, and callers must decide what that
// implies.
std::optional<QDateTime> parse_real_execution_clear_time(const QString& text) {
  QString clean = text.trimmed();
  if (clean.isEmpty()) return std::nullopt;
  // Brings the common spellings to one form: "2024/05/01 12:00:00" becomes "2024-05-01T12:00:00".
  clean.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char(' '), QLatin1Char('T'));
  for (const Qt::DateFormat format : {Qt::ISODateWithMs, Qt::ISODate}) {
    QDateTime parsed = QDateTime::fromString(clean, format);
    // A time with a zone or offset is converted to local time; one without is already taken as
    // local, so the results can be compared.
    if (parsed.isValid()) return parsed.toLocalTime();
  }
  // Six fraction digits are more than Qt's ISO reading takes.
  static const QRegularExpression micro(QStringLiteral(R"(^(.+T\d\d:\d\d:\d\d)\.(\d{1,6})$)"));
  if (const auto match = micro.match(clean); match.hasMatch()) {
    QDateTime parsed =
        QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (parsed.isValid()) {
      // Padding on the right keeps the fraction's value: ".5" becomes "500000" and adds 500 ms.
      // Digits past the third are cut, so ".123456" adds 123 ms.
      const QString fraction = (match.captured(2) + QStringLiteral("000000")).left(6);
      return parsed.addMSecs(fraction.left(3).toInt());
    }
  }
  for (const char* format : {"yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm"}) {
    QDateTime parsed = QDateTime::fromString(clean, QString::fromLatin1(format));
    if (parsed.isValid()) return parsed;
  }
  return std::nullopt;
}

Decimal platform_amount_decimal(const QString& text) { return decimal_value(text); }

// The stake in the pricing unit, from the best source at hand: the recorded actual amount, then
// the wallet amount divided by the factor, then the planned pricing amount, and last the raw
// wallet text. Each step is taken only when the one before has no usable number.
QString settlement_bet_amount_text(const BettingExecutionLedgerRecord& record) {
  using namespace 智能投注真实结算_文件;
  const PlatformJson& context = member(record.redacted_platform_summary, "submit_context");
  const QString actual = text_of(member(context, "actual_pricing_amount_text"));
  if (decimal_number(actual)) return actual;
  const std::optional<Decimal> wallet = decimal_number(record.amount_text);
  // An absent factor counts as 1, but one that is present and unreadable becomes none, which skips
  // the division instead of passing the wallet amount off as the pricing amount.
  std::optional<Decimal> factor = Decimal(1);
  if (const PlatformJson& given = member(context, "pricing_to_wallet_factor"); !given.is_null()) {
    factor = decimal_number(text_of(given));
  }
  // Both must be above zero, which also rules out a division by zero. A wallet amount of 70 with a
  // factor of 7 gives 10.
  if (wallet && factor && *wallet > Decimal(0) && *factor > Decimal(0)) {
    return plain_decimal_text(*wallet / *factor);
  }
  const QString pricing = text_of(member(context, "pricing_amount_text"));
  if (decimal_number(pricing)) return pricing;
  return record.amount_text.trimmed();
}

SmartBettingRealSettlement::SmartBettingRealSettlement(
    std::shared_ptr<BettingExecutionLedger> ledger, QString settings_file)
    : m_ledger(std::move(ledger)), m_settings_file(std::move(settings_file)) {
  using namespace 智能投注真实结算_文件;
  if (!m_ledger) m_ledger = std::make_shared<BettingExecutionLedger>();
  // The stored clear time is read once here; later reads use the copy in `m_shared`, which 设置清零时间
  // keeps in step with the settings.
  m_shared.cleared_at = open_settings(m_settings_file)
                            ->value(SmartBettingSettings::REAL_EXECUTION_METRICS_CLEARED_AT_SETTING)
                            .toString()
                            .trimmed();
}

// One snapshot lets a whole computation use the same login and cutoff even if another thread
// changes them, and ledger reads can run without holding the mutex.
SmartBettingRealSettlement::Shared SmartBettingRealSettlement::copy() const {
  const std::lock_guard guard(m_mutex);
  return m_shared;
}

void SmartBettingRealSettlement::更新登录(const SmartBettingSettlementLogin& login) {
  const std::lock_guard guard(m_mutex);
  // An unchanged login keeps the cached summary; a changed one must drop it, because the login
  // decides which records count.
  if (m_shared.login == login) return;
  m_shared.login = login;
  m_shared.summary.reset();
}

SmartBettingSettlementLogin SmartBettingRealSettlement::登录() const { return copy().login; }

void SmartBettingRealSettlement::开始统计会话() {
  const QDateTime now = 时钟::本地时间();
  {
    const std::lock_guard guard(m_mutex);
    // The lock ends with this block, since 设置清零时间 takes the same mutex itself.
    m_shared.session_started = now;
  }
  设置清零时间(智能投注真实结算_文件::iso_micro(now));
}

QString SmartBettingRealSettlement::清零时间() const { return copy().cleared_at; }

void SmartBettingRealSettlement::设置清零时间(const QString& text) {
  const QString value = text.trimmed();
  auto settings = 智能投注真实结算_文件::open_settings(m_settings_file);
  // Blank text means no clear time, so the key is removed rather than stored empty.
  if (value.isEmpty()) {
    settings->remove(SmartBettingSettings::REAL_EXECUTION_METRICS_CLEARED_AT_SETTING);
  } else {
    settings->setValue(SmartBettingSettings::REAL_EXECUTION_METRICS_CLEARED_AT_SETTING, value);
  }
  settings->sync();
  const std::lock_guard guard(m_mutex);
  m_shared.cleared_at = value;
  // The clear time can move the cutoff, so a summary made with the old one no longer holds.
  m_shared.summary.reset();
}

// The later of session start and clear time. A session from 09:00 cleared at 10:30 counts from
// 10:30, while a clear time of 08:00 leaves 09:00 standing. Without a session there is no cutoff,
// even when a clear time is stored.
std::optional<QDateTime> SmartBettingRealSettlement::cutoff_of(const Shared& shared) const {
  if (!shared.session_started) return std::nullopt;
  const std::optional<QDateTime> cleared = parse_real_execution_clear_time(shared.cleared_at);
  if (cleared && *cleared > *shared.session_started) return cleared;
  return shared.session_started;
}

std::optional<QDateTime> SmartBettingRealSettlement::会话截止() const { return cutoff_of(copy()); }

void SmartBettingRealSettlement::设置结算窗口(const std::map<QString, double>& started) {
  const std::lock_guard guard(m_mutex);
  // Replaces the whole map. The values must come from the same monotonic clock as 时钟::单调秒, since
  // 等待说明 subtracts them from it.
  m_shared.windows = started;
}

bool SmartBettingRealSettlement::in_period(const std::optional<QDateTime>& cutoff,
                                           const BettingExecutionLedgerRecord& record) {
  if (!cutoff) return true;
  const std::optional<QDateTime> created = parse_real_execution_clear_time(record.created_at);
  // A record made exactly at the cutoff is outside the period, and so is one whose creation time
  // cannot be read. Without a cutoff neither matters.
  return created && *created > *cutoff;
}

bool SmartBettingRealSettlement::记录在当前会话时段(
    const BettingExecutionLedgerRecord& record) const {
  return in_period(会话截止(), record);
}

bool SmartBettingRealSettlement::属于当前登录会话(
    const BettingExecutionLedgerRecord& record) const {
  const Shared shared = copy();
  return visible(shared, cutoff_of(shared), record);
}

// The one test for what the page and the profit figures may count. It takes the snapshot and a
// ready cutoff so that a loop over many records neither locks nor parses the clear time again for
// each.
bool SmartBettingRealSettlement::visible(const Shared& shared,
                                         const std::optional<QDateTime>& cutoff,
                                         const BettingExecutionLedgerRecord& record) {
  return shared.login.logged_in && record.platform_id.trimmed() == shared.login.platform_id &&
         record.is_real() && in_period(cutoff, record);
}

std::vector<BettingExecutionLedgerRecord> SmartBettingRealSettlement::visible_where(
    const Shared& shared,
    const std::function<bool(const BettingExecutionLedgerRecord&)>& also) const {
  std::vector<BettingExecutionLedgerRecord> out;
  if (!shared.login.logged_in) return out;
  const std::optional<QDateTime> cutoff = cutoff_of(shared);
  try {
    // Filtering happens inside the read, so only matching records are copied out of the ledger.
    m_ledger->read_records([&](const std::vector<BettingExecutionLedgerRecord>& records) {
      for (const BettingExecutionLedgerRecord& record : records) {
        if (visible(shared, cutoff, record) && (!also || also(record))) out.push_back(record);
      }
    });
  } catch (const std::exception& error) {
    获取日志器("智能投注")->warn("读取执行账本失败：error_type={}", typeid(error).name());
    // Records gathered before the error are thrown away: a partial list would give a wrong profit.
    // Callers cannot tell this from an empty ledger except by the log.
    return {};
  }
  return out;
}

std::vector<BettingExecutionLedgerRecord> SmartBettingRealSettlement::可见记录(
    const std::optional<std::vector<BettingExecutionLedgerRecord>>& records) const {
  const Shared shared = copy();
  // Without a list the ledger is read; a given list is filtered by the same rule and the ledger is
  // left alone.
  if (!records) return visible_where(shared, {});
  const std::optional<QDateTime> cutoff = cutoff_of(shared);
  std::vector<BettingExecutionLedgerRecord> out;
  for (const BettingExecutionLedgerRecord& record : *records) {
    if (visible(shared, cutoff, record)) out.push_back(record);
  }
  return out;
}

QString SmartBettingRealSettlement::等待说明(const QString& issue) const {
  const Shared shared = copy();
  const auto it = shared.windows.find(issue.trimmed());
  if (it == shared.windows.end()) return WAIT_MESSAGE;
  // Whole seconds, rounded down and not below zero: a window opened at 100.0 shows 3 at 103.7.
  const qint64 elapsed = std::max<qint64>(0, qint64(std::floor(时钟::单调秒() - it->second)));
  return QStringLiteral(
             "平台正在出账，Velqua已等待 %1 "
             "秒并进行秒级复核；平台实际返奖返回前，真实倍投不会推进。")
      .arg(elapsed);
}

// Ties the engine's own record to the ledger execution, with the ids taken from a fresh ledger
// read. False when there is no engine, either record is gone, or the engine refuses.
bool SmartBettingRealSettlement::bind(BettingEngine* engine,
                                      const betting_engine_records::BetRecord& bet,
                                      const BettingExecutionLedgerRecord& record,
                                      const QString& fingerprint) {
  if (engine == nullptr) return false;
  const std::optional<BettingExecutionLedgerRecord> stored =
      m_ledger->get_record(record.execution_id);
  if (!stored) return false;
  for (const BettingEngine::RecordPtr& own : engine->get_bet_records()) {
    // `bet` may be a copy, so the engine's own pointer is found by id before binding.
    if (own && own->record_id == bet.record_id) {
      const QString account =
          stored->account_fingerprint.isEmpty() ? fingerprint : stored->account_fingerprint;
      return engine->bind_platform_execution(own, stored->execution_id, stored->platform_id,
                                             account);
    }
  }
  return false;
}

// Finds the ledger record of a bet, or none when any doubt remains. A bound execution id is tried
// first, then a narrow search by the bet's details. Either way the platform and the account must
// match the current login, and a record found by search is bound at the end.
std::optional<BettingExecutionLedgerRecord> SmartBettingRealSettlement::执行记录(
    BettingEngine* engine, const betting_engine_records::BetRecord& bet) {
  if (engine == nullptr) return std::nullopt;
  const auto records = engine->get_bet_records();
  // A bet the engine has dropped gets no record, so a late call cannot bind or mark anything for
  // it.
  const bool held = std::any_of(records.begin(), records.end(), [&](const auto& own) {
    return own && own->record_id == bet.record_id && engine->contains_bet_record(own);
  });
  if (!held) return std::nullopt;
  const Shared shared = copy();
  std::optional<BettingExecutionLedgerRecord> record;
  const QString bound = bet.platform_execution_id.trimmed();
  // An id the ledger does not know leaves `record` empty and falls through to the search.
  if (!bound.isEmpty()) record = m_ledger->get_record(bound);
  const QString expected =
      bet.platform_id.trimmed().isEmpty() ? shared.login.platform_id : bet.platform_id.trimmed();
  const std::optional<QDateTime> bet_time =
      betting_real_settlement::parse_record_bet_time(bet.bet_time);
  bool claimed = false;
  if (!record) {
    // The search depends on the bet's time; without it an older bet with the same details could be
    // taken.
    if (!bet_time) return std::nullopt;
    LedgerSummaryLookup lookup;
    lookup.platform_id = expected;
    lookup.scheme_id = bet.scheme_id;
    // The name is a substitute for a missing id only, as two schemes may share a name.
    if (bet.scheme_id.trimmed().isEmpty()) lookup.scheme_name = bet.scheme_name;
    lookup.issue_no = bet.issue_number;
    lookup.zhushu = bet.bet_count;
    lookup.multiple = std::max<std::int64_t>(1, bet.multiplier);
    lookup.mode = QStringLiteral("real");
    lookup.created_near = bet_time->toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    lookup.created_tolerance_seconds = 5.0;
    // Two identical bets close together must not be guessed between, so the search asks for a
    // single match.
    lookup.require_unique = true;
    record = m_ledger->find_latest_record_by_summary(lookup);
    if (!record) return std::nullopt;
    claimed = true;
  }
  // Checked for bound records too: after a switch of platform an old binding must not answer for
  // the new login.
  if (record->platform_id.trimmed() != expected) return std::nullopt;
  const QString current = shared.login.logged_in ? shared.login.account_fingerprint : QString();
  const QString legacy =
      shared.login.logged_in ? shared.login.legacy_account_fingerprint : QString();
  const QString stored_bet = bet.platform_account_fingerprint.trimmed();
  const bool keyless = shared.login.logged_in && shared.login.fingerprint_key_unreadable;
  // Both the bet's and the ledger record's fingerprints have to fit the login; a match on one side
  // alone is not enough.
  if (!stored_fingerprint_of_login(stored_bet, current, legacy, keyless) ||
      !stored_fingerprint_of_login(record->account_fingerprint, current, legacy, keyless)) {
    return std::nullopt;
  }
  if (claimed) {
    const std::optional<QDateTime> created = parse_real_execution_clear_time(record->created_at);
    // The search centre was cut to whole seconds, so the distance is measured again on the parsed
    // times: 5000 ms still passes, 5001 ms does not.
    if (!created || std::abs(created->msecsTo(*bet_time)) > 5000) return std::nullopt;
    // Once bound, the next call finds the record by its id and needs no search.
    bind(engine, bet, *record, current);
  }
  return record;
}

// The order of the checks matters: an open review comes before the status, so a settled order
// under review still holds the multiple back, and amounts are handed over only after all other
// cases are ruled out.
SmartBettingSettlementAnswer SmartBettingRealSettlement::结算答复(
    BettingEngine* engine, const betting_engine_records::BetRecord& bet) {
  using namespace 智能投注真实结算_文件;
  SmartBettingSettlementAnswer answer;
  const std::optional<BettingExecutionLedgerRecord> record = 执行记录(engine, bet);
  if (!record) {
    answer.kind = SettlementAnswerKind::Pending;
    answer.status = QStringLiteral("pending");
    answer.message = QStringLiteral("真实订单尚未写入平台执行账本，倍投暂不推进。");
    return answer;
  }
  const PlatformJson& review = member(record->redacted_platform_summary, "manual_review");
  if (record->manual_review_required() &&
      text_of(member(review, "source")) != kSettlementReconciliation) {
    const QString reason = text_of(member(review, "reason"));
    answer.kind = SettlementAnswerKind::ManualReview;
    answer.status = QStringLiteral("manual_review");
    answer.message =
        reason.isEmpty() ? QStringLiteral("真实订单正在等待人工复核，倍投暂不推进。") : reason;
    return answer;
  }
  const std::optional<LedgerStatus> status = record->latest_status();
  // The last query's word is preferred over the record's own status, but it is only text for
  // display; the branches below go by `latest_status`.
  const QString word =
      (record->query_status.trimmed().isEmpty() ? record->status_word() : record->query_status)
          .trimmed()
          .toLower();
  if (status == LedgerStatus::Cancelled) {
    answer.kind = SettlementAnswerKind::Cancelled;
    answer.status = word;
    return answer;
  }
  // A record with no status at all also lands here and waits.
  if (status != LedgerStatus::Settled) {
    answer.kind = SettlementAnswerKind::Waiting;
    answer.status = word.isEmpty() ? QStringLiteral("pending") : word;
    answer.message = 等待说明(bet.issue_number);
    return answer;
  }
  // Only when both are blank is the answer held back; a payout of "0" with no profit text goes on
  // as settled.
  if (record->settlement_payout_text.trimmed().isEmpty() &&
      record->settlement_profit_text.trimmed().isEmpty()) {
    answer.kind = SettlementAnswerKind::SettledAmountPending;
    answer.status = QStringLiteral("settled_amount_pending");
    answer.message =
        QStringLiteral("平台已显示开奖，但中挂、返奖和盈亏尚未返回完整，真实倍投暂不推进。");
    return answer;
  }
  answer.kind = SettlementAnswerKind::Settled;
  answer.status = QStringLiteral("settled");
  answer.platform_id = record->platform_id;
  answer.payout_validation_mode = QStringLiteral("platform_actual");
  // The stake is given in the pricing unit, which can differ from the wallet amount the ledger
  // stores.
  answer.bet_amount = settlement_bet_amount_text(*record);
  answer.outcome = record->settlement_outcome;
  answer.payout = record->settlement_payout_text;
  answer.profit = record->settlement_profit_text;
  return answer;
}

void SmartBettingRealSettlement::标记结算冲突(BettingEngine* engine,
                                              const betting_engine_records::BetRecord& bet,
                                              const QString& reason) {
  const auto record = 执行记录(engine, bet);
  if (!record) return;
  // The source written here is what later lets 标记结算解除 recognise the review as its own; a blank
  // reason gets a standard text so the user still sees why.
  m_ledger->mark_manual_review_required(
      record->execution_id,
      reason.trimmed().isEmpty() ? QStringLiteral("真实结算复核不一致。") : reason,
      智能投注真实结算_文件::kSettlementReconciliation,
      QStringLiteral("请核对本笔下注号码、开奖号和平台订单返奖；确认前不要继续真实投注。"));
  标记指标过期();
}

void SmartBettingRealSettlement::标记结算解除(BettingEngine* engine,
                                              const betting_engine_records::BetRecord& bet) {
  using namespace 智能投注真实结算_文件;
  const auto record = 执行记录(engine, bet);
  if (!record || !record->manual_review_required()) return;
  // Only the review this hook set: an adapter or answer review stays.
  const PlatformJson& review = member(record->redacted_platform_summary, "manual_review");
  if (text_of(member(review, "source")) != kSettlementReconciliation) return;
  m_ledger->mark_manual_review_resolved(record->execution_id);
  标记指标过期();
}

// Supplies the profit figure for the engine's return rules. The overall and scheme figures come
// from the cached summary, the issue figure from a fresh ledger read. None is returned only for a
// blank issue.
std::optional<betting_return_rules::ProfitReading> SmartBettingRealSettlement::回头盈亏(
    betting_return_rules::ProfitScope scope, const QString& issue, const QString& scheme_id) {
  using betting_return_rules::ProfitScope;
  betting_return_rules::ProfitReading reading;
  switch (scope) {
    case ProfitScope::Overall:
      reading.value = 汇总().profit_amount.to_qstring();
      reading.label = QStringLiteral("平台累计真实盈亏");
      return reading;
    case ProfitScope::Scheme: {
      const auto summary = 汇总().scheme_summary(scheme_id);
      // A scheme without visible records has a profit of 0 and still gives a reading.
      reading.value = summary ? summary->profit_amount.to_qstring() : QStringLiteral("0");
      const QString name = summary ? summary->scheme_name.trimmed() : QString();
      // The label uses the scheme's name, else the first 8 characters of its id, else a general
      // word.
      const QString shown = !name.isEmpty()                  ? name
                            : !scheme_id.trimmed().isEmpty() ? scheme_id.trimmed().left(8)
                                                             : QStringLiteral("当前方案");
      reading.label = QStringLiteral("方案「%1」平台累计真实盈亏").arg(shown);
      return reading;
    }
    case ProfitScope::Issue: {
      const QString wanted = issue.trimmed();
      if (wanted.isEmpty()) return std::nullopt;
      // On the engine's thread at every check: only the issue's records are copied.
      const std::vector<BettingExecutionLedgerRecord> of_issue = visible_where(
          copy(),
          [&](const BettingExecutionLedgerRecord& r) { return r.issue_no.trimmed() == wanted; });
      reading.value = summarize_real_execution(of_issue).profit_amount.to_qstring();
      reading.label = QStringLiteral("平台本期真实盈亏");
      return reading;
    }
  }
  // Reached only by a scope outside the enum.
  reading.value = QStringLiteral("0");
  reading.label = QStringLiteral("平台真实盈亏");
  return reading;
}

// Has to run before the engine asks about real bets. The object must already be owned by a shared
// pointer, or `shared_from_this` throws, so this cannot move into the constructor. Each hook holds
// `self`, which keeps the settlement alive as long as the engine keeps the hook.
void SmartBettingRealSettlement::配置引擎(BettingEngine& engine) {
  BettingEngine* target = &engine;
  std::shared_ptr<SmartBettingRealSettlement> self = shared_from_this();
  engine.configure_real_settlement_provider(
      [self, target](const betting_engine_records::BetRecord& bet) {
        return settlement_report_of(self->结算答复(target, bet));
      });
  engine.configure_real_settlement_conflict_handler(
      [self, target](const betting_engine_records::BetRecord& bet, const QString& reason) {
        self->标记结算冲突(target, bet, reason);
      });
  engine.configure_real_settlement_resolved_handler(
      [self, target](const betting_engine_records::BetRecord& bet) {
        self->标记结算解除(target, bet);
      });
  engine.configure_return_profit_value_provider(
      [self](betting_return_rules::ProfitScope scope, const QString& issue, const QString& scheme) {
        return self->回头盈亏(scope, issue, scheme);
      });
}

// Returns the cached summary or builds it from the visible records. The mutex is held only to read
// and to store the cache, not during the ledger read, since 可见记录 takes it itself.
BettingExecutionLedgerSummary SmartBettingRealSettlement::汇总() {
  {
    const std::lock_guard guard(m_mutex);
    if (m_shared.summary) return *m_shared.summary;
  }
  BettingExecutionLedgerSummary summary;
  try {
    summary = summarize_real_execution(可见记录());
  } catch (const std::exception& error) {
    获取日志器("智能投注")->warn("真实执行汇总失败：error_type={}", typeid(error).name());
    summary = BettingExecutionLedgerSummary{};
  }
  const std::lock_guard guard(m_mutex);
  m_shared.summary = summary;
  return summary;
}

// Must follow each ledger change that can alter the figures, or 汇总 goes on returning the old ones.
void SmartBettingRealSettlement::标记指标过期() {
  const std::lock_guard guard(m_mutex);
  m_shared.summary.reset();
}
