/*
 * Turns a replay result into the strings, table rows and curve points that the replay tab
 * displays, and works out how many draws a replay has to read. The functions share no state and
 * work from their arguments alone, apart from a lookup of the lottery's official name. Stored
 * settings pass through the period clamp first, because the read size is sound only for a clamped
 * count. Records become curve points by summing per issue, sorting, accumulating and then
 * thinning, while amounts are rounded to text before a sign is put in front.
 */
#include "界面模块/智能投注/智能投注复盘文本.h"

#include "common/金额文本.h"
#include "数据模块/彩票开奖配置.h"

#include <algorithm>
#include <map>

namespace smart_betting_replay_text {

using betting_engine_records::BetRecord;
using betting_engine_records::DrawStatus;
using betting_replay_validation::ReplayValidationResult;

namespace 智能投注复盘文本_文件 {

// A figure's text at a fixed exponent, never "-0.0" (amounts go through 金额文本).
QString 定点(const Decimal& value, const char* exponent) {
  // With exponent "0.1", -0.04 rounds to a zero that still carries its minus, which the check
  // below removes; -0.06 becomes "-0.1" and keeps it.
  const Decimal q = value.quantize(Decimal::parse(exponent));
  QString text = q.to_qstring();
  if (q.is_zero() && text.startsWith(QLatin1Char('-'))) text.remove(0, 1);
  return text;
}

// "+" before 0 and gains; a loss already carries its "-".
QString 带号(const QString& text) {
  // The sign is read from the finished text, not the number, so it agrees with what rounding left
  // on display.
  return text.startsWith(QLatin1Char('-')) ? text : QStringLiteral("+") + text;
}

QString 或横线(const QString& text) {
  const QString trimmed = text.trimmed();
  return trimmed.isEmpty() ? QStringLiteral("--") : trimmed;
}

}  // namespace 智能投注复盘文本_文件

// "abc", "" and "0" give 300, "-5" gives 10 and "20000" gives 9820. The clamp runs in 64 bits, so
// a huge stored number is cut down before the cast to int.
int 验证期数(const QVariant& stored) {
  bool ok = false;
  const qlonglong value = stored.toString().trimmed().toLongLong(&ok);
  const qlonglong periods = ok && value != 0 ? value : 默认验证期数;
  return static_cast<int>(std::clamp<qlonglong>(periods, 最少验证期数, 最多验证期数));
}

int 预热期数(const std::vector<betting_scheme::BettingScheme>& schemes) {
  // Starting at 100 means the result lies between 120 and 180: a largest reference of 130 gives
  // 150, and 500 gives 180. That upper end must stay equal to 最大预热期数, from which 最多验证期数 is
  // derived.
  std::int64_t largest = 100;
  for (const auto& scheme : schemes) {
    if (scheme.reference_period_count > 0)
      largest = std::max(largest, scheme.reference_period_count);
  }
  return static_cast<int>(std::min<std::int64_t>(std::max<std::int64_t>(10, largest), 160)) + 20;
}

// With the largest clamped period count and the longest warm-up this is 9820 + 180 = 10000,
// exactly one full read. Only the lower end of periods is guarded here.
int 开奖读取条数(const std::vector<betting_scheme::BettingScheme>& schemes, int periods) {
  return std::max(1, periods) + 预热期数(schemes);
}

QString 两位金额(const Decimal& value, bool signed_text) {
  const QString text = 金额文本(value, 2);
  return signed_text ? 智能投注复盘文本_文件::带号(text) : text;
}

QString 彩种显示名称(const QString& code, const QString& page_code, const QString& page_name) {
  const QString trimmed = code.trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("--");
  // The page's own name wins only when it is not blank and the codes match after trimming.
  if (!page_name.trimmed().isEmpty() && trimmed == page_code.trimmed()) return page_name.trimmed();
  const QString official = 获取彩种名称(trimmed).trimmed();
  // A name equal to the code counts as no name, so the fallback below still gets its turn.
  if (!official.isEmpty() && official != trimmed) return official;
  if (trimmed == QStringLiteral("trx_ffc") || trimmed == QStringLiteral("trc_ffc")) {
    return QStringLiteral("波场分分彩");
  }
  return trimmed;
}

QString 回头文本(const ReplayValidationResult& result) {
  QStringList parts;
  for (const auto& rule : result.return_runtime) {
    // Rules that never fired are left out; if none did, the text says 0 times instead of listing
    // nothing.
    if (rule.count > 0) parts << rule.name + QString::number(rule.count) + QStringLiteral("次");
  }
  return parts.isEmpty() ? QStringLiteral("回头 0 次")
                         : QStringLiteral("回头 ") + parts.join(QStringLiteral("，"));
}

QString 摘要文本(const ReplayValidationResult& result, const QString& lottery_name) {
  // Any issue replaces the whole summary, so figures from a failed validation are not shown beside
  // the reasons.
  if (!result.issues.isEmpty()) return result.issues.join(QStringLiteral("；"));
  const auto& s = result.summary;
  const auto n = [](auto value) { return QString::number(value); };
  QString text =
      QStringLiteral("彩种：") + lottery_name + QStringLiteral("；验证最近 ") + n(s.used_periods) +
      QStringLiteral("/") + n(s.requested_periods) + QStringLiteral(" 期；方案 ") +
      n(s.scheme_count) + QStringLiteral(" 个；投注期数 ") + n(s.total_bet_issues) +
      QStringLiteral("，记录 ") + n(s.total_records) + QStringLiteral(" 条，已开奖 ") +
      n(s.judged_records) + QStringLiteral(" 条；命中 ") + n(s.hit_count) +
      QStringLiteral("，未中 ") + n(s.miss_count) + QStringLiteral("，记录命中率 ") +
      智能投注复盘文本_文件::定点(s.accuracy, "0.1") + QStringLiteral("%；命中期 ") +
      n(s.hit_issue_count) + QStringLiteral("，未中期 ") + n(s.miss_issue_count) +
      QStringLiteral("；投入 ") + 两位金额(s.total_bet) + QStringLiteral("，盈亏 ") +
      两位金额(s.total_profit, true) + QStringLiteral("；最大资金占用 ") +
      两位金额(s.max_capital_occupation) + QStringLiteral("，最大亏损 ") + 两位金额(s.max_loss) +
      QStringLiteral("，最大回撤 ") + 两位金额(s.max_drawdown) + QStringLiteral("；最大连挂 ") +
      n(s.max_consecutive_miss) + QStringLiteral("，最大连中 ") + n(s.max_consecutive_hit) +
      QStringLiteral("；") + 回头文本(result);
  // The stop reason goes in front of the figures, so it is read first.
  if (!result.account_stop_reason.isEmpty()) {
    text = result.account_stop_reason + QStringLiteral("；") + text;
  }
  return text;
}

std::vector<QStringList> 明细行(const ReplayValidationResult& result, int limit) {
  using 智能投注复盘文本_文件::或横线;
  const auto& records = result.records;
  // A limit of 0 or less still yields one row when there are records. Because take never exceeds
  // the record count, the backward index below cannot wrap around.
  const std::size_t take = std::min<std::size_t>(records.size(), std::max(1, limit));
  std::vector<QStringList> rows;
  rows.reserve(take);
  for (std::size_t i = 0; i < take; ++i) {
    const BetRecord& r = records[records.size() - 1 - i];
    // A blank scheme name falls back to the id, and a blank id then shows as "--".
    const QString scheme = !r.scheme_name.trimmed().isEmpty() ? r.scheme_name : r.scheme_id;
    rows.push_back({或横线(r.issue_number), 或横线(scheme),
                    或横线(betting_engine_records::draw_status_text(r.draw_status)),
                    QString::number(r.bet_count), QString::number(r.multiplier),
                    两位金额(r.bet_amount), 两位金额(r.profit_loss, true),
                    两位金额(r.scheme_profit_loss, true),
                    QString::number(r.consecutive_miss) + QStringLiteral("/") +
                        QString::number(r.max_consecutive_miss),
                    QString::number(r.consecutive_hit) + QStringLiteral("/") +
                        QString::number(r.max_consecutive_hit),
                    或横线(r.remark)});
  }
  return rows;
}

// Only judged records count, and all schemes' results for one issue are merged into one sum.
// Without any judged record the list is empty, without even the start point, which the curve
// widget takes as nothing to draw.
std::vector<曲线点> 盈亏曲线点(const std::vector<BetRecord>& records) {
  // The map sorts by text, where "10" comes before "9", so it serves for summing only and the
  // issues are sorted again by their key.
  std::map<QString, Decimal> totals;
  for (const BetRecord& record : records) {
    if (record.draw_status != DrawStatus::中 && record.draw_status != DrawStatus::挂) continue;
    const QString issue = record.issue_number.trimmed();
    if (issue.isEmpty()) continue;
    totals[issue] += record.profit_loss;
  }
  if (totals.empty()) return {};
  std::vector<std::pair<betting_replay_validation::IssueSortKey, QString>> issues;
  issues.reserve(totals.size());
  for (const auto& [issue, total] : totals) {
    issues.emplace_back(betting_replay_validation::issue_sort_key(issue), issue);
  }
  std::stable_sort(issues.begin(), issues.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // The zero start point gives the first issue a predecessor to measure its change from.
  std::vector<曲线点> points{{QStringLiteral("起点"), Decimal(0)}};
  Decimal running;
  for (const auto& [key, issue] : issues) {
    running += totals.at(issue);
    points.emplace_back(issue, running);
  }
  return 抽稀(std::move(points));
}

// Example with 5001 points and limit 1800: 4999 middle points and 899 buckets give a bucket size
// of 6, hence 834 buckets and at most 2 + 2 × 834 = 1670 points. The limit must be at least 1, so
// that two or more points exist when 2 is subtracted from the unsigned size.
std::vector<曲线点> 抽稀(std::vector<曲线点> points, int limit) {
  if (static_cast<int>(points.size()) <= limit) return points;
  const std::size_t middle = points.size() - 2;
  const std::size_t buckets = static_cast<std::size_t>(std::max(1, (limit - 2) / 2));
  // Rounding the size up keeps the number of buckets within the budget.
  const std::size_t size = std::max<std::size_t>(1, (middle + buckets - 1) / buckets);
  std::vector<曲线点> out{points.front()};
  for (std::size_t start = 1; start <= middle; start += size) {
    const std::size_t end = std::min(start + size, middle + 1);
    std::size_t low = start;
    std::size_t high = start;
    for (std::size_t i = start; i < end; ++i) {
      if (points[i].second < points[low].second) low = i;
      if (points[i].second > points[high].second) high = i;
    }
    // The smaller index goes first, so the points stay in issue order; a flat bucket adds just one
    // point.
    out.push_back(points[std::min(low, high)]);
    if (low != high) out.push_back(points[std::max(low, high)]);
  }
  out.push_back(points.back());
  return out;
}

QString 曲线金额(const Decimal& value, bool signed_text) {
  // The unit is chosen by magnitude, so losses scale like gains: -12300 becomes "-1.23万" and
  // 2500000 becomes "+250.0万".
  const Decimal magnitude = value.abs();
  QString text;
  if (magnitude >= Decimal(1'000'000)) {
    text = 金额文本(value / Decimal(10000), 1) + QStringLiteral("万");
  } else if (magnitude >= Decimal(10000)) {
    text = 金额文本(value / Decimal(10000), 2) + QStringLiteral("万");
  } else {
    text = 金额文本(value, 2);
  }
  return signed_text ? 智能投注复盘文本_文件::带号(text) : text;
}

QString 短期号(const QString& issue) {
  const QString trimmed = issue.trimmed();
  return trimmed.size() > 8 ? trimmed.right(8) : trimmed;
}

}  // namespace smart_betting_replay_text
