/*
 * Turns recent daily issues of the TRON games into draw records using block hashes. The clock and
 * the daily issue rule give the newest completed issue, and previous_issue steps back from there.
 * The validator is asked about each issue until enough have passed, and the digits are taken from
 * the end of the hash. That reading is packed as JSON, which response_to_records later turns into
 * records, so the two methods must agree on the member names. An issue that fails is noted and
 * passed over; the read as a whole fails when no issue gives a record.
 */
#include "网络数据平台/采集来源/tron_rule_collector.h"

#include "common/敏感信息脱敏.h"
#include "common/时钟工具.h"
#include "网络数据平台/issue_sequence.h"
#include "网络数据平台/默认彩种配置.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>

using json = nlohmann::ordered_json;
using namespace 采集公共;

namespace {

[[noreturn]] void 规则采集失败(const QString& text) { throw 系统错误(text); }

bool is_block_code(const QString& code) {
  return code == QStringLiteral("trx_ffc") || code == QStringLiteral("trx_3fc") ||
         code == QStringLiteral("trx_5fc");
}

bool is_hash_code(const QString& code) {
  return CandidateSourceValidator::HASH_TRANSFER_CODES().contains(code);
}

// A refusing public node is not pressed further.
bool is_blocked(const QString& text) {
  // Errors arrive here as plain text, so the refusal is recognised by these case-sensitive
  // fragments. Both the status number and its wording are listed because a message may carry just
  // one of them.
  for (const char* mark : {"HTTP Error 403", "HTTP Error 429", "Forbidden", "Too Many Requests"}) {
    if (text.contains(QLatin1String(mark))) return true;
  }
  return false;
}

// Gives a time whose date and clock fields read as Beijing time. A local-time value is kept as it
// stands; another one is moved to the UTC+8 offset and relabelled as UTC, so the minute arithmetic
// that follows meets no daylight saving jump. The result is for reading and comparing fields, not
// a true instant.
QDateTime wall_clock(const QDateTime& now) {
  if (now.timeSpec() == Qt::LocalTime) return now;
  const QDateTime beijing = now.toOffsetFromUtc(时钟::北京时区偏移秒);
  return QDateTime(beijing.date(), beijing.time(), Qt::UTC);  // the wall clock only
}

// Steps one issue back. Period 121 becomes 120 on the same date, while period 1 becomes the last
// period of the day before. An issue that can't be parsed gives an empty text, which ends the loop
// in recent_issues.
QString previous_issue(const QString& code, const QString& issue) {
  const auto parsed = issue_sequence::parse_daily_period_issue(code, issue);
  if (!parsed) return {};
  if (parsed->period > 1) {
    return issue_sequence::format_daily_period_issue(parsed->issue_date, parsed->period - 1,
                                                     parsed->period_width);
  }
  return issue_sequence::format_daily_period_issue(parsed->issue_date.addDays(-1),
                                                   parsed->periods_per_day, parsed->period_width);
}

}  // namespace

TronRuleCollector::TronRuleCollector(CandidateSourceValidator validator, NowFactory now_factory,
                                     TronRuleCollectorSettings settings)
    : m_validator(std::move(validator)), m_now(std::move(now_factory)), m_settings(settings) {
  // An empty factory would throw when called, so the program's clock takes its place.
  if (!m_now) m_now = [] { return 时钟::北京时间(); };
  // Settings are brought into range once here, so the later arithmetic can rely on a wait that is
  // not negative and a probe count of at least the target.
  m_settings.latest_issue_settle_seconds = std::max(0.0, m_settings.latest_issue_settle_seconds);
  m_settings.latest_issue_draw_second = std::clamp(m_settings.latest_issue_draw_second, 0.0, 59.0);
  m_settings.latest_issue_extra_probe_count =
      std::max(0, m_settings.latest_issue_extra_probe_count);
}

QString TronRuleCollector::get_source_name(const QString& lottery_code) const {
  const QString code = lottery_code.trimmed();
  if (code.isEmpty()) 规则采集失败(QStringLiteral("彩种代码不能为空"));
  if (is_block_code(code)) return QString::fromUtf8(TRON_BLOCK_SOURCE_NAME);
  // Tested before the general hash codes, so the setting decides the name even if that set holds
  // hash_ffc too.
  if (code == QStringLiteral("hash_ffc") && m_settings.hash_fast_candidate) {
    return QString::fromUtf8(HASH_TRON_FAST_CANDIDATE_SOURCE_NAME);
  }
  if (is_hash_code(code)) return QString::fromUtf8(TRON_TRANSFER_SOURCE_NAME);
  规则采集失败(QStringLiteral("暂未配置波场规则源彩种：") + code);
}

// Finds the latest draw point whose wait has passed. With 288 periods a day the interval is 5
// minutes: at 10:07:10 the time aligns to 10:05, minute 605, which is period 121. At 10:05:08 the
// default 12 second wait is still running, so it steps back to 10:00 and period 120.
QString TronRuleCollector::latest_completed_issue(const QString& lottery_code) const {
  const QString code = lottery_code.trimmed();
  const auto rule = issue_sequence::get_daily_period_issue_rule(code);
  // The day must divide into whole minutes per period, and the zero test has to come before the
  // remainder, which would otherwise divide by zero.
  if (!rule || rule->periods_per_day <= 0 || 1440 % rule->periods_per_day != 0) {
    规则采集失败(code + QStringLiteral(" 未配置日内期号规则"));
  }
  const int interval = 1440 / rule->periods_per_day;
  const QDateTime now = wall_clock(m_now());
  const int minute_of_day = now.time().hour() * 60 + now.time().minute();
  QDateTime aligned(now.date(), QTime(0, 0), now.timeSpec());
  aligned = aligned.addSecs(qint64(minute_of_day - minute_of_day % interval) * 60);
  const double wait = m_settings.latest_issue_draw_second + m_settings.latest_issue_settle_seconds;
  // Both sides carry the same time spec, so this compares wall clocks. The wait is in milliseconds
  // because the settings may hold fractions of a second.
  if (now < aligned.addMSecs(std::llround(wait * 1000.0))) {
    aligned = aligned.addSecs(-qint64(interval) * 60);
  }
  const int aligned_minute = aligned.time().hour() * 60 + aligned.time().minute();
  // A draw at midnight closes the previous day: at 00:03 with 5 minute periods the aligned minute
  // is 0, and the answer is period 288 of yesterday, not period 0 of today.
  if (aligned_minute == 0) {
    return issue_sequence::format_daily_period_issue(aligned.date().addDays(-1),
                                                     rule->periods_per_day, rule->period_width);
  }
  return issue_sequence::format_daily_period_issue(aligned.date(), aligned_minute / interval,
                                                   rule->period_width);
}

QStringList TronRuleCollector::recent_issues(const QString& lottery_code, int count) const {
  const QString code = lottery_code.trimmed();
  QStringList issues;
  QString issue = latest_completed_issue(code);
  // A count of zero or less gives an empty list, though the code's daily rule has been checked by
  // then.
  while (issues.size() < count && !issue.isEmpty()) {
    issues.append(issue);
    issue = previous_issue(code, issue);
  }
  return issues;
}

采集响应 TronRuleCollector::read_latest_draw_response(const QString& lottery_code, int limit,
                                                      const 取消令牌& token) const {
  const QString code = lottery_code.trimmed();
  const QString source = get_source_name(code);
  const int target = 限制条数(limit, 1, 30);
  // The extra issues make up for ones that fail. With a limit of 30 and 8 extra, up to 38 issues
  // are tried, but the loop ends as soon as 30 records are in.
  const int probes = target + m_settings.latest_issue_extra_probe_count;
  const auto lottery = 获取正式彩种配置(code);
  const int digit_count = lottery ? std::max(1, lottery->号码位数) : 5;
  // This condition must stay in step with get_source_name, or records would carry the name of one
  // route and the data of the other.
  const bool by_block =
      is_block_code(code) || (code == QStringLiteral("hash_ffc") && m_settings.hash_fast_candidate);

  json records = json::array();
  std::vector<std::pair<QString, QString>> failures;
  for (const QString& issue : recent_issues(code, probes)) {
    try {
      const CandidateSourceValidationResult result =
          by_block ? m_validator.validate_tron_block(code, {}, issue, token)
                   : m_validator.validate_tron_fixed_transfer(code, {}, issue, token);
      if (!result.passed()) {
        // A validation that does not pass costs just this issue; the loop goes on to the next
        // older one.
        failures.emplace_back(issue,
                              result.detail.isEmpty() ? result.status_text() : result.detail);
        continue;
      }
      const QString hash = result.raw_numbers.value(0);
      const auto numbers = 哈希末位号码(hash, digit_count);
      if (!numbers) 规则采集失败(QStringLiteral("区块哈希中的数字不足，无法换算开奖号码"));
      QString open_time = result.raw_time;
      // Without a time from the chain, the time shown is worked out from the issue itself. It
      // stays empty if the issue has no such time.
      if (open_time.isEmpty()) {
        if (const auto shown =
                issue_sequence::daily_period_issue_to_display_datetime(code, issue)) {
          open_time = shown->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
      }
      records.push_back(json{{"target_issue", issue.toStdString()},
                             {"source_issue", result.issue.toStdString()},
                             {"block_hash", hash.toStdString()},
                             {"open_numbers", numbers->toStdString()},
                             {"open_time", open_time.toStdString()},
                             {"request_url", result.request_url.toStdString()},
                             {"detail", result.detail.toStdString()}});
      if (static_cast<int>(records.size()) >= target) break;
    } catch (const 任务已取消&) {
      // Cancellation must leave the loop here, or the general handler below would book it as a
      // failed issue and keep probing.
      throw;
    } catch (const std::exception& error) {
      // The text is masked before it is stored, because it ends up in both the answer and the
      // error message.
      const QString text = 脱敏文本(QString::fromUtf8(error.what()));
      failures.emplace_back(issue, text);
      // Records gathered before the refusal are kept and returned.
      if (is_blocked(text)) break;
    }
  }
  if (records.empty()) {
    QStringList first;
    for (std::size_t i = 0; i < failures.size() && i < 3; ++i) {
      first.append(failures[i].first + QStringLiteral("：") + failures[i].second);
    }
    规则采集失败(source + QStringLiteral(" 最近期未读取到可写入开奖记录：") +
                 first.join(QStringLiteral("；")));
  }
  json kept = json::array();
  for (std::size_t i = 0; i < failures.size() && i < 10; ++i) {
    kept.push_back(json{{"issue", failures[i].first.toStdString()},
                        {"error", failures[i].second.toStdString()}});
  }
  // Read before the records are moved into the answer below; afterwards the array no longer holds
  // them.
  QString first_url = QString::fromStdString(records.front().value("request_url", std::string()));
  json response{{"lottery_code", code.toStdString()},
                {"source_name", source.toStdString()},
                {"records", std::move(records)},
                {"failures", std::move(kept)}};
  return {std::move(response), std::move(first_url)};
}

std::vector<标准开奖记录> TronRuleCollector::response_to_records(const QString& lottery_code,
                                                                 const json& response,
                                                                 int limit) const {
  const QString code = lottery_code.trimmed();
  const QString source = get_source_name(code);
  const auto list = response.is_object() ? response.find("records") : response.end();
  if (!response.is_object() || list == response.end() || !list->is_array()) {
    规则采集失败(QStringLiteral("波场规则源响应中没有 records 列表"));
  }
  std::vector<标准开奖记录> records;
  // The limit bounds the rows looked at, not the records made, so a skipped row is not replaced by
  // a later one. A limit of zero or less counts as 1.
  const std::size_t count = std::min<std::size_t>(list->size(), std::max(1, limit));
  for (std::size_t i = 0; i < count; ++i) {
    const json& item = (*list)[i];
    if (!item.is_object() || 成员文本(item, "target_issue").isEmpty() ||
        成员文本(item, "block_hash").isEmpty()) {
      continue;
    }
    const QString source_issue = 成员文本(item, "source_issue");
    标准开奖记录 record(code, 成员文本(item, "target_issue"), 成员文本(item, "open_numbers"),
                        成员文本(item, "open_time"), source, source_issue, {}, source_issue,
                        成员文本(item, "block_hash"));
    record.来源载荷 = 紧凑JSON(json{{"source_name", source.toStdString()},
                                    {"request_url", 成员文本(item, "request_url").toStdString()},
                                    {"detail", 成员文本(item, "detail").toStdString()}});
    records.push_back(std::move(record));
  }
  if (records.empty()) 规则采集失败(QStringLiteral("波场规则源没有生成有效开奖记录"));
  return records;
}

std::vector<标准开奖记录> TronRuleCollector::read_latest_draws(const QString& lottery_code,
                                                               int limit,
                                                               const 取消令牌& token) const {
  return response_to_records(lottery_code,
                             read_latest_draw_response(lottery_code, limit, token).响应, limit);
}
