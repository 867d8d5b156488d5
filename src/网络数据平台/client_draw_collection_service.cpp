/*
 * Asks a lottery's public source for its newest draws, then stores them, counts them as a dry run,
 * or reports why there is nothing to store. Collecting and previewing share one read step, whose
 * kind decides what follows; a commit later saves the records a preview kept without asking the
 * source again. After a save the newest issue is read back first, because the schedule, the
 * status, the message and the bookkeeping rows build on it in that order. Runs share a cooldown
 * table guarded by its mutex, so one rate-limited answer holds back later runs under the same key,
 * whichever service object they use.
 */
#include "网络数据平台/client_draw_collection_service.h"

#include "common/py_math.h"
#include "common/时钟工具.h"
#include "网络数据平台/issue_sequence.h"
#include "网络数据平台/realtime_draw_schedule.h"
#include "网络数据平台/开奖同步审计库.h"
#include "网络数据平台/数据库管理器.h"
#include "网络数据平台/采集异常.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace {

using json = nlohmann::ordered_json;

const QString kClientMode = QStringLiteral("客户端本地采集");
const QString kCooldownStatus = QStringLiteral("等待公开源冷却");
const QString kObservationStatus = QStringLiteral("候选观察");
const QString kCandidateSource = QStringLiteral("哈希分分彩波场快显候选");
// Public-source draws are never adopted over a stored draw (see the header).
constexpr 冲突处理策略 kClientPolicy = 冲突处理策略::记录;

std::string s(const QString& text) { return text.toStdString(); }

// The process-wide cooldown table. Never destroyed: a race thread that ends
// after main() returned may still read it.
struct 冷却表 {
  // Guards both maps. A key enters and leaves them together, so hold the lock across both changes.
  std::mutex mutex;
  std::map<QString, double> ends;
  std::map<QString, QString> reasons;
};
冷却表& cooldowns() {
  static auto* table = new 冷却表;
  return *table;
}

double cooldown_length() {
  const auto value = 客户端采集开关::读取数值("VELQUA_CLIENT_PUBLIC_SOURCE_COOLDOWN_SECONDS");
  // The switch is held within 15 to 600 seconds: 5 gives 15, 1000 gives 600, and without a value
  // it is 90.
  return value ? std::clamp(*value, 15.0, 600.0) : 90.0;
}

// Seconds left (at least 1). A later mark can only move the end later.
double mark_cooldown(const QString& key, const QString& error) {
  const double duration = cooldown_length();
  const double now = 时钟::单调秒();
  冷却表& table = cooldowns();
  std::lock_guard lock(table.mutex);
  double& end = table.ends[key];
  // A new key starts at 0, so the first mark sets the end. With an end at 190, a mark at 120 for
  // 15 seconds would give 135; 190 stays and 70 is returned.
  end = std::max(end, now + duration);
  // The newest error replaces the reason even when the end does not move.
  table.reasons[key] = error.isEmpty() ? QStringLiteral("公开源请求过于频繁") : error.left(240);
  return std::max(1.0, end - now);
}

// Returns the seconds left and the reason, or 0 and an empty text when the key may be asked again.
// An entry that has run out is dropped here, on the next look at its key.
std::pair<double, QString> read_cooldown(const QString& key) {
  const double now = 时钟::单调秒();
  冷却表& table = cooldowns();
  std::lock_guard lock(table.mutex);
  const auto found = table.ends.find(key);
  if (found == table.ends.end()) {
    return {0.0, QString()};
  }
  if (found->second <= now) {
    table.ends.erase(found);
    table.reasons.erase(key);
    return {0.0, QString()};
  }
  return {found->second - now, table.reasons[key]};
}

// Searches the lower-cased error text for any of these words, so an entry added here must be
// lower-case itself. A refusal (403, forbidden) counts like a 429 and starts the same cooldown.
bool looks_rate_limited(const QString& error) {
  static const QStringList words = {
      QStringLiteral("http error 429"), QStringLiteral("too many requests"),
      QStringLiteral("rate limit"),     QStringLiteral("rate_limit"),
      QStringLiteral("http error 403"), QStringLiteral("forbidden"),
      QStringLiteral("限流"),           QStringLiteral("请求过于频繁"),
      QStringLiteral("拒绝访问")};
  const QString lower = error.toLower();
  return std::any_of(words.begin(), words.end(),
                     [&](const QString& word) { return lower.contains(word); });
}

// Rounds to the nearest second but shows at least 1: 0.2 gives 1 and 89.6 gives 90.
int whole_seconds(double seconds) { return std::max(1, static_cast<int>(std::lround(seconds))); }

// Starts from the current issue and moves on for each record at or after the one chosen so far, so
// the records may come in any order. Blank issues are passed over; with no current issue the first
// non-blank one is taken. The result is empty only when there is none at all.
QString later_issue(const QString& code, const QString& current,
                    const std::vector<标准开奖记录>& records) {
  QString chosen = current.trimmed();
  for (const 标准开奖记录& record : records) {
    const QString issue = record.期号.trimmed();
    if (!issue.isEmpty() &&
        (chosen.isEmpty() || issue_sequence::is_issue_at_or_after(code, issue, chosen))) {
      chosen = issue;
    }
  }
  return chosen;
}

using 保存计数 = 保存结果计数;

// The order of the tests is the ranking. One new draw beside two conflicts is still 成功, while four
// same draws beside one invalid give 部分成功. The cleaned count matters only when every other count
// is zero.
QString judge_status(const 保存计数& c, int invalid, std::size_t cleaned) {
  if (c.新增 > 0 || c.修正 > 0) {
    return QStringLiteral("成功");
  }
  if (c.冲突 > 0 || invalid > 0) {
    return QStringLiteral("部分成功");
  }
  if (c.相同 > 0) {
    return QStringLiteral("已是最新");
  }
  if (c.跳过 > 0) {
    return QStringLiteral("平台源接管");
  }
  return cleaned == 0 ? QStringLiteral("无数据") : QStringLiteral("已完成");
}

// Compares against the exact words judge_status returns, so a status renamed there must be renamed
// here too. The three early statuses have a sentence of their own; the rest get the list of
// counts.
QString build_message(const QString& status, const QString& source, const 保存计数& c, int invalid,
                      const 客户端开奖时间表& schedule) {
  const QString name = source.isEmpty() ? QStringLiteral("客户端公开源") : source;
  if (status == QStringLiteral("平台源接管")) {
    return QStringLiteral("当前彩种已由智能投注平台开奖源接管，本轮") + name +
           QStringLiteral("跳过写入") + QString::number(c.跳过) + QStringLiteral("条");
  }
  if (status == QStringLiteral("已是最新")) {
    return name + QStringLiteral("暂无新开奖");
  }
  if (status == QStringLiteral("无数据")) {
    return name + QStringLiteral("暂未返回有效开奖记录");
  }
  QStringList parts = {name + QStringLiteral("采集完成：新增") + QString::number(c.新增) +
                       QStringLiteral("条，相同") + QString::number(c.相同) + QStringLiteral("条")};
  // Named only when not zero: 2 new, 3 same and 1 conflict read 新增2条，相同3条，冲突1条, with no word on
  // the others.
  const std::pair<const char16_t*, int> extras[] = {
      {u"修正", c.修正}, {u"冲突", c.冲突}, {u"无效", invalid}, {u"跳过", c.跳过}};
  for (const auto& [word, count] : extras) {
    if (count != 0) {
      parts << QString::fromUtf16(word) + QString::number(count) + QStringLiteral("条");
    }
  }
  // Says which issue is still awaited, but only when the schedule knows one and the newest issue
  // has not reached it.
  const QString& expected = schedule.时间.expected_issue;
  if (!expected.isEmpty() && !schedule.理论期已入库) {
    parts << QStringLiteral("等待理论新期") + expected + QStringLiteral("更新");
  }
  return parts.join(QStringLiteral("，"));
}

json failures_json(const std::vector<ClientCollectionFailure>& failures) {
  json list = json::array();
  for (const ClientCollectionFailure& failure : failures) {
    list.push_back(json{{"source", s(failure.source)}, {"error", s(failure.error)}});
  }
  return list;
}

}  // namespace

开奖快车道::开奖时间状态 客户端开奖时间表::时间状态() const {
  开奖快车道::开奖时间状态 state;
  state.理论期号 = 时间.expected_issue.trimmed();
  state.理论期已入库 = 理论期已入库;
  state.开奖后秒 = py_math::round_half_even(时间.seconds_after_draw, 3);
  state.采集窗口 = 时间.is_collect_window;
  state.状态 = 时间.status.trimmed();
  state.公开源冷却 = 公开源冷却.has_value();
  state.公开源冷却剩余秒 = 公开源冷却 ? 公开源冷却->剩余秒 : 0;
  state.建议最小间隔秒 = static_cast<double>(时间.suggested_min_interval_seconds);
  state.客户端最新期号 = 最新本地期号.trimmed();
  // Both newest-issue fields take the local issue, as the schedule holds no separate server issue;
  // the mapping below does the same.
  state.服务器最新期号 = 最新本地期号.trimmed();
  return state;
}

json 客户端开奖时间表::转字典() const {
  json schedule = 时间.to_api_dict();
  schedule["client_latest_issue"] = s(最新本地期号);
  schedule["server_latest_issue"] = s(最新本地期号);
  schedule["expected_issue_ready"] = 理论期已入库;
  // The cooldown and candidate keys are added only when the run set them, so a reader has to test
  // for the key before taking its value.
  if (公开源冷却) {
    schedule["source_cooldown"] = true;
    schedule["source_cooldown_remaining_seconds"] = 公开源冷却->剩余秒;
    schedule["source_cooldown_reason"] = s(公开源冷却->原因);
  }
  if (候选) {
    schedule["candidate_observation_only"] = true;
    schedule["candidate_source"] = s(候选->来源);
    schedule["candidate_latest_issue"] = s(候选->最新期号);
    schedule["candidate_returned_count"] = 候选->返回条数;
  }
  return schedule;
}

json ClientDrawCollectionResult::to_download_payload() const {
  // The same schedule goes out twice, at the top level and inside 服务器采集状态. It is an empty object
  // when the run had no lottery code.
  const json schedule = draw_schedule ? draw_schedule->转字典() : json::object();
  return json{
      {"彩种代码", s(lottery_code)},
      {"下载模式", s(kClientMode)},
      {"运行状态", s(status)},
      {"请求条数", requested_count},
      {"返回条数", returned_count},
      {"新增条数", added_count},
      {"相同条数", same_count},
      {"冲突条数", conflict_count},
      {"修正条数", fixed_count},
      {"无效条数", invalid_count},
      {"跳过条数", skipped_count},
      {"最新本地期号", s(latest_local_issue)},
      {"最新服务器期号", ""},
      {"最新游标", 0},
      {"是否还有更多", false},
      {"说明", s(message)},
      {"服务器采集状态", json{{"status", s(status)},
                              {"source", s(source_name)},
                              {"message", s(message)},
                              {"client_local_collect", true},
                              {"draw_schedule", schedule},
                              {"failures", failures_json(failures)}}},
      {"draw_schedule", schedule},
  };
}

json result_to_payload(const ClientDrawCollectionResult& value) {
  return value.to_download_payload();
}

json result_to_payload(const 开奖数据下载结果& value) { return 转字典(value); }

// An object passes through unchanged. Otherwise a string is used without quotes, null gives an
// empty text, and the rest is written as JSON, so the number 12 becomes "12".
json result_to_payload(const json& value) {
  if (value.is_object()) {
    return value;
  }
  QString text;
  if (value.is_string()) {
    text = QString::fromStdString(value.get<std::string>());
  } else if (!value.is_null()) {
    text = QString::fromStdString(value.dump());
  }
  return json{{"运行状态", "未知"}, {"说明", s(text)}};
}

// What the read step of a run found, before anything is written.
struct ClientDrawCollectionService::读取结果 {
  // Only 记录 goes on to a save or a dry-run count. For the other kinds the callers return the
  // result as read filled it in.
  enum class 种类 { 空代码, 无采集器, 冷却中, 限流, 失败, 观察, 记录 };
  种类 kind = 种类::记录;
  // For 记录 it still carries the trimmed code and the limited request count, which both callers
  // take from here.
  ClientDrawCollectionResult result;  // every kind but 记录
  std::vector<标准开奖记录> records;  // cleaned; 记录 only
  int returned = 0;
  int invalid = 0;
  QString source;
  QString url;
};

// The other methods use the database and the factory without testing them, so an empty argument is
// replaced here by its default.
ClientDrawCollectionService::ClientDrawCollectionService(
    std::shared_ptr<const 数据库管理器> database, ClientCollectorFactory collector_factory)
    : m_database(database ? std::move(database) : std::make_shared<const 数据库管理器>()),
      m_factory(collector_factory ? std::move(collector_factory)
                                  : ClientCollectorFactory(&创建默认客户端采集器)) {}

void ClientDrawCollectionService::reset_public_source_cooldowns() {
  冷却表& table = cooldowns();
  std::lock_guard lock(table.mutex);
  table.ends.clear();
  table.reasons.clear();
}

QString ClientDrawCollectionService::latest_issue(const QString& code) const {
  const auto latest = m_database->读取最新开奖记录(code);
  return latest ? latest->期号 : QString();
}

客户端开奖时间表 ClientDrawCollectionService::schedule_for(const QString& code,
                                                           const QString& latest) const {
  const auto config = m_database->读取彩种配置(code);
  // The configured interval counts only when it is above zero; otherwise the interval is worked
  // out from the code.
  const std::int64_t interval =
      config && config->开奖频率秒 > 0 ? config->开奖频率秒 : 按日期数推算开奖间隔秒(code);
  客户端开奖时间表 schedule;
  schedule.时间 = 读取快车道开奖状态(code, interval);
  const QString& expected = schedule.时间.expected_issue;
  schedule.最新本地期号 = latest;
  schedule.理论期已入库 =
      !expected.isEmpty() && issue_sequence::is_issue_at_or_after(code, latest, expected);
  // The status is reworded only inside the collect window, while the expected issue is known but
  // not yet reached; outside it the schedule's own status stays.
  if (!expected.isEmpty() && !schedule.理论期已入库 && schedule.时间.is_collect_window) {
    schedule.时间.status = QStringLiteral("客户端公开源等待 ") + expected + QStringLiteral(" 更新");
  }
  return schedule;
}

void ClientDrawCollectionService::write_sync_state(const ClientDrawCollectionResult& r) const {
  本地同步状态记录 state;
  state.彩种代码 = r.lottery_code;
  state.最新本地期号 = r.latest_local_issue;
  // Counted at this moment, so a run must save its draws before it writes its state.
  state.本地记录数 = m_database->统计开奖记录数量(r.lottery_code);
  state.最近同步状态 = r.status;
  state.最近同步说明 = r.message;
  state.最近同步时间 = 时钟::本地时间文本();
  // No server issue and no cursor of its own: the stored ones stay.
  开奖同步审计库(*m_database).保存本地同步状态(state, false);
}

void ClientDrawCollectionService::write_audit(const ClientDrawCollectionResult& r,
                                              const QString& error) const {
  开奖数据下载记录项 row;
  row.彩种代码 = r.lottery_code;
  row.下载模式 = kClientMode;
  row.请求条数 = r.requested_count;
  row.新增条数 = r.added_count;
  row.相同条数 = r.same_count;
  row.冲突条数 = r.conflict_count;
  row.无效条数 = r.invalid_count;
  // A cooldown result has its own name in the audit; other statuses are logged unchanged.
  row.运行状态 = r.status == kCooldownStatus ? QStringLiteral("公开源限流") : r.status;
  row.错误信息 = error;
  row.开始时间 = 时钟::本地时间文本();
  // One clock reading serves as start and end, so the row tells when the run was logged and not
  // how long it took.
  row.结束时间 = row.开始时间;
  开奖同步审计库(*m_database).记录开奖数据下载(row);
}

ClientDrawCollectionService::读取结果 ClientDrawCollectionService::read(const QString& lottery_code,
                                                                        int count) const {
  读取结果 out;
  const QString code = lottery_code.trimmed();
  // Asking for 0 or less gives 1, and 100 gives 30.
  const int requested = std::clamp(count, 1, 30);
  ClientDrawCollectionResult& r = out.result;
  r.lottery_code = code;
  r.requested_count = requested;
  // Leaves before the database is touched and without a schedule, which is why the schedule in the
  // result is optional.
  if (code.isEmpty()) {
    out.kind = 读取结果::种类::空代码;
    r.status = QStringLiteral("无数据");
    r.message = QStringLiteral("彩种代码为空，不能采集开奖。");
    return out;
  }
  m_database->确保数据库已初始化();
  // The choice gives the cooldown key and the name shown on errors, while the collector itself
  // comes from the factory. A factory passed in therefore changes who is asked but not the key.
  const 客户端采集选择 choice = 选择客户端采集来源(code);
  std::unique_ptr<ClientDrawCollector> collector = m_factory(code);
  if (!collector) {
    out.kind = 读取结果::种类::无采集器;
    r.status = QStringLiteral("无客户端采集源");
    r.message = QStringLiteral("当前彩种暂未接入客户端公开开奖源，继续使用服务器历史底仓。");
    r.latest_local_issue = latest_issue(code);
    r.draw_schedule = schedule_for(code, r.latest_local_issue);
    return out;
  }

  const auto cooldown_result = [&](double remaining, std::vector<ClientCollectionFailure> failures,
                                   const QString& reason) {
    const QString name =
        choice.诊断来源名称.isEmpty() ? QStringLiteral("客户端公开源") : choice.诊断来源名称;
    const int seconds = whole_seconds(remaining);
    r.status = kCooldownStatus;
    r.source_name = name;
    r.latest_local_issue = latest_issue(code);
    r.draw_schedule = schedule_for(code, r.latest_local_issue);
    // Has to follow schedule_for, whose fresh schedule would otherwise replace the cooldown.
    r.draw_schedule->公开源冷却 =
        客户端开奖时间表::冷却{seconds, QStringLiteral("公开源请求过于频繁")};
    r.message = name + QStringLiteral("请求过于频繁，已暂停直连") + QString::number(seconds) +
                QStringLiteral("秒，稍后自动重试。");
    // A run stopped by an earlier cooldown has no failure of its own, so the stored reason stands
    // in. A run that was just limited brings its failure along and passes no reason.
    if (failures.empty() && !reason.isEmpty()) {
      failures.push_back({name, reason.left(240)});
    }
    r.failures = std::move(failures);
  };

  // Tested before the collector is called, so a source in cooldown gets no request. Codes whose
  // choice gives the same key wait together.
  if (const auto [remaining, reason] = read_cooldown(choice.冷却键); remaining > 0) {
    out.kind = 读取结果::种类::冷却中;
    cooldown_result(remaining, {}, reason);
    return out;
  }

  客户端采集读数 reading;
  try {
    reading = collector->collect(code, requested);
  } catch (...) {
    // Whatever the collector throws becomes one error text, so a failed source ends as a result
    // and not as an exception. That text also decides between a cooldown and a plain failure,
    // which sets no cooldown.
    const 采集异常 error = 转换为采集异常(std::current_exception(), 采集错误种类::客户端采集失败);
    const QString text = QString::fromUtf8(error.what());
    std::vector<ClientCollectionFailure> failures = {{choice.诊断来源名称, text}};
    if (looks_rate_limited(text)) {
      out.kind = 读取结果::种类::限流;
      cooldown_result(mark_cooldown(choice.冷却键, text), std::move(failures), QString());
      return out;
    }
    out.kind = 读取结果::种类::失败;
    r.status = QStringLiteral("采集失败");
    r.message = text.isEmpty() ? QStringLiteral("客户端公开开奖源暂时不可用。") : text;
    r.source_name = choice.诊断来源名称;
    r.latest_local_issue = latest_issue(code);
    r.draw_schedule = schedule_for(code, r.latest_local_issue);
    r.failures = std::move(failures);
    return out;
  }

  // Counted before cleaning: of 5 records with 1 invalid, returned is 5, invalid is 1 and 4 stay
  // in the list.
  out.returned = static_cast<int>(reading.记录.size());
  out.source = reading.来源名称;
  out.url = reading.请求地址;
  for (标准开奖记录& record : reading.记录) {
    // Set before the check, so that a record is checked and later stored under the code that was
    // asked for.
    if (record.彩种代码 != code) {
      record.彩种代码 = code;
    }
    if (!record.校验().isEmpty()) {
      ++out.invalid;
      continue;
    }
    out.records.push_back(std::move(record));
  }
  // Draws of this source are for observation only. They are used to find the newest candidate
  // issue and then cleared, so no caller can save them.
  if (code == QStringLiteral("hash_ffc") && out.source == kCandidateSource) {
    out.kind = 读取结果::种类::观察;
    out.result = observation(code, requested, out.returned, out.invalid, out.source, out.url,
                             out.records, {});
    out.records.clear();
  }
  return out;
}

ClientDrawCollectionResult ClientDrawCollectionService::observation(
    const QString& code, int requested, int returned, int invalid, const QString& source,
    const QString& url, const std::vector<标准开奖记录>& records,
    const std::vector<ClientCollectionFailure>& failures) const {
  ClientDrawCollectionResult r;
  r.lottery_code = code;
  r.status = kObservationStatus;
  r.requested_count = requested;
  r.returned_count = std::max(0, returned);
  r.invalid_count = invalid;
  // The latest issue stays the stored one. The observed issue goes only into the candidate part of
  // the schedule, so a candidate never makes the expected issue look stored.
  r.latest_local_issue = latest_issue(code);
  const QString candidate = later_issue(code, r.latest_local_issue, records);
  r.draw_schedule = schedule_for(code, r.latest_local_issue);
  r.draw_schedule->候选 = 客户端开奖时间表::候选观察{source, candidate, r.returned_count};
  r.message = source + QStringLiteral(
                           "仅用于观察速度，不写入正式开奖记录；哈希正式开奖仍等待固定转账源、"
                           "服务器当前最新开奖或历史权威复核。");
  // A commit passes no records, so the candidate equals the stored issue and this sentence is left
  // out.
  if (!candidate.isEmpty() && candidate != r.latest_local_issue) {
    r.message += QStringLiteral(" 本轮观察到候选期号") + candidate + QStringLiteral("。");
  }
  r.source_name = source;
  r.request_url = url;
  r.failures = failures;
  return r;
}

ClientDrawCollectionResult ClientDrawCollectionService::save(
    const QString& code, const std::vector<标准开奖记录>& records, int requested, int returned,
    int invalid, const QString& source, const QString& url) const {
  // Uses the fixed client policy; the policy a caller passes to the public methods does not reach
  // this point.
  const 保存计数 counts = 统计保存结果(m_database->批量保存开奖记录(records, true, kClientPolicy));
  ClientDrawCollectionResult r;
  r.lottery_code = code;
  r.requested_count = requested;
  r.returned_count = returned;
  r.added_count = counts.新增;
  r.same_count = counts.相同;
  r.conflict_count = counts.冲突;
  r.fixed_count = counts.修正;
  r.invalid_count = invalid;
  r.skipped_count = counts.跳过;
  // Read after the save, so that draws just added count towards the newest issue and the schedule.
  r.latest_local_issue = latest_issue(code);
  r.draw_schedule = schedule_for(code, r.latest_local_issue);
  r.status = judge_status(counts, invalid, records.size());
  r.message = build_message(r.status, source, counts, invalid, *r.draw_schedule);
  r.source_name = source;
  r.request_url = url;
  write_sync_state(r);
  write_audit(r, QString());
  return r;
}

ClientDrawCollectionResult ClientDrawCollectionService::collect_latest_draws(
    const QString& lottery_code, int count, 冲突处理策略) const {
  读取结果 reading = read(lottery_code, count);
  using 种类 = 读取结果::种类;
  switch (reading.kind) {
    case 种类::空代码:
      return reading.result;
    case 种类::无采集器:
    case 种类::冷却中:
      // Without a collector or during a cooldown nothing was asked of a source, so the sync state
      // is updated but no audit row is added.
      write_sync_state(reading.result);
      return reading.result;
    case 种类::限流:
    case 种类::失败:
    case 种类::观察:
      write_sync_state(reading.result);
      // The message doubles as the audit's error text, also for an observation, which is not a
      // failure.
      write_audit(reading.result, reading.result.message);
      return reading.result;
    case 种类::记录:
      break;
  }
  return save(reading.result.lottery_code, reading.records, reading.result.requested_count,
              reading.returned, reading.invalid, reading.source, reading.url);
}

ClientDrawCollectionPreview ClientDrawCollectionService::preview_latest_draws(
    const QString& lottery_code, int count, 冲突处理策略) const {
  // A preview still sends the request, and a rate-limited answer starts the cooldown here as well.
  读取结果 reading = read(lottery_code, count);
  if (reading.kind != 读取结果::种类::记录) {
    return {reading.result, {}};
  }
  const QString& code = reading.result.lottery_code;
  const 保存计数 counts = 统计保存结果(m_database->预览批量保存开奖记录(reading.records));
  ClientDrawCollectionResult& r = reading.result;
  r.returned_count = reading.returned;
  r.added_count = counts.新增;
  r.same_count = counts.相同;
  r.conflict_count = counts.冲突;
  r.invalid_count = reading.invalid;
  r.skipped_count = counts.跳过;
  // Shows the newest issue as if the records were already in: with 100 stored and 101 and 102 read
  // it is 102. The schedule is judged by that issue, too.
  r.latest_local_issue = later_issue(code, latest_issue(code), reading.records);
  r.draw_schedule = schedule_for(code, r.latest_local_issue);
  r.status = judge_status(counts, reading.invalid, reading.records.size());
  r.message = build_message(r.status, reading.source, counts, reading.invalid, *r.draw_schedule);
  r.source_name = reading.source;
  r.request_url = reading.url;
  return {r, std::move(reading.records)};
}

ClientDrawCollectionResult ClientDrawCollectionService::commit_preview_result(
    const ClientDrawCollectionPreview& preview, 冲突处理策略) const {
  const ClientDrawCollectionResult& p = preview.result;
  // Built anew, so the latest issue and the schedule are those of the commit and not of the
  // preview. It writes the state and the audit but no draw.
  if (p.status == kObservationStatus) {
    m_database->确保数据库已初始化();
    ClientDrawCollectionResult r =
        observation(p.lottery_code, p.requested_count, p.returned_count, p.invalid_count,
                    p.source_name, p.request_url, {}, p.failures);
    write_sync_state(r);
    write_audit(r, r.message);
    return r;
  }
  // Nothing to save, as after a failure or a cooldown: the preview's result goes back unchanged,
  // with no state or audit written.
  if (preview.records.empty()) {
    return p;
  }
  m_database->确保数据库已初始化();
  // The added, same and conflict counts come from this save, because the stored draws may have
  // changed since the preview. The returned and invalid counts are known only from the preview's
  // read.
  ClientDrawCollectionResult r =
      save(p.lottery_code, preview.records, p.requested_count, p.returned_count, p.invalid_count,
           p.source_name, p.request_url);
  // save leaves the failures empty, so they are carried over afterwards.
  r.failures = p.failures;
  return r;
}
