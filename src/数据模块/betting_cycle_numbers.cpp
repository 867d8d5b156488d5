/*
 * Turns a betting scheme's recipe and the draw history into a label text, and a label text into
 * the numbers that are bet. Regeneration asks the shared plan service first; a hand-made scheme
 * that gets nothing from it falls through to a local scoring pass over the same rows, while a plan
 * scheme ends with the empty text. Execution numbers are then expanded from the labels and counted
 * for the order. Results are kept in maps under text keys built from their inputs. No cache lock
 * is held while the gate is being taken, so the two kinds of lock cannot block each other.
 */
#include "数据模块/betting_cycle_numbers.h"

#include "数据模块/betting_hit_judge.h"
#include "数据模块/投注号码文本.h"
#include "数据模块/计划玩法模板.h"
#include "日志模块/日志工具.h"

#include <QMutexLocker>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace betting_cycle_numbers {

using betting_scheme::BettingScheme;

namespace betting_cycle_numbers_detail {

const 日志器& logger() {
  static const 日志器 log = 获取日志器("betting_engine");
  return log;
}

// Blank or empty text gives an empty list, not a list with one empty word, because empty parts are
// skipped. Callers rely on that to tell "no labels" from "some labels".
QStringList split_words(const QString& text) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  return text.trimmed().split(blanks, Qt::SkipEmptyParts);
}

// The template id wins; the play name stands in only when the id is blank. The same value goes
// into the cache keys, so lookup and cache agree on which recipe is meant.
QString recipe_id(const BettingScheme& scheme) {
  return scheme.template_id.trimmed().isEmpty() ? scheme.play_name.trimmed()
                                                : scheme.template_id.trimmed();
}

std::optional<计划玩法模板> find_template(const BettingScheme& scheme) {
  return 查找计划玩法模板(recipe_id(scheme), scheme.star_level);
}

bool is_plan_scheme(const BettingScheme& scheme) {
  return !scheme.source_plan_id.trimmed().isEmpty();
}

// An explicit position list is used as it stands. Without one the first positions are taken by
// star level, clamped to 1..5: level 3 gives 0, 1, 2, level 0 still gives position 0, and level 7
// stops at 4.
std::vector<int> positions_of(const BettingScheme& scheme) {
  if (!scheme.position_index_list.empty()) {
    return scheme.position_index_list;
  }
  std::vector<int> positions;
  for (int i = 0; i < std::clamp(scheme.star_level, 1, 5); ++i) {
    positions.push_back(i);
  }
  return positions;
}

// Used for the cache key as well as for the service options, so a blank setting and its
// spelled-out default share one cache entry.
QString or_default(const QString& value, const char* fallback) {
  return value.trimmed().isEmpty() ? QString::fromUtf8(fallback) : value.trimmed();
}

// A full cache is emptied as a whole, with no eviction by age. The regeneration and direct-value
// caches test with "greater than" before storing, so the first may hold 513 entries before it is
// cleared; the execution cache tests with "at least" and stays at 128 or below.
constexpr std::size_t kRegenerationCacheLimit = 512;
constexpr std::size_t kExecutionCacheLimit = 128;
constexpr std::size_t kDirectValueCacheLimit = 20000;

}  // namespace betting_cycle_numbers_detail

namespace detail = betting_cycle_numbers_detail;

// The rule and the period count are normalised first, so the texts compared below are the
// normalised ones. Rules that wait for misses can fire only on a miss, and those that wait for
// hits only on a hit: with n = 3 under 累计挂N期换号, a count of 3 does nothing when the present result
// is a hit.
bool should_refresh_numbers_after_result(const BettingScheme& scheme,
                                         const NumberChangeProgress& progress, bool hit) {
  const QString rule = betting_scheme::normalize_number_change_rule(
      betting_scheme::json(scheme.number_change_rule.toStdString()));
  const std::int64_t n = betting_scheme::normalize_number_change_periods(
      betting_scheme::json(scheme.number_change_periods), scheme.plan_period);
  const bool miss = !hit;
  if (rule == QStringLiteral("每期换号")) return true;
  if (rule == QStringLiteral("挂后换号")) return miss;
  if (rule == QStringLiteral("中后换号")) return hit;
  if (rule == QStringLiteral("连挂N期换号")) return miss && progress.consecutive_miss >= n;
  if (rule == QStringLiteral("连中N期换号")) return hit && progress.consecutive_hit >= n;
  if (rule == QStringLiteral("累计挂N期换号")) return miss && progress.cycle_miss_count >= n;
  if (rule == QStringLiteral("累计中N期换号")) return hit && progress.cycle_hit_count >= n;
  if (rule == QStringLiteral("挂后或中N期换号")) {
    return miss || progress.consecutive_hit >= n;
  }
  // Every rule text not matched above ends here. It mirrors the rule before it: a hit refreshes at
  // once, a run of misses only when it reaches n, so with n = 3 two misses keep the numbers and
  // the third changes them.
  return hit || progress.consecutive_miss >= n;
}

QString CycleNumberGenerator::regenerate(const BettingScheme& scheme,
                                         const RegenerationInput& input) {
  const bool plan = detail::is_plan_scheme(scheme);
  // The value for every early way out. It is empty for a plan scheme so that imported numbers are
  // not bet again, and the old numbers for a hand-made one.
  const QString fallback = plan ? QString() : scheme.recommended_numbers;
  const QString name = scheme.scheme_name;
  const std::optional<计划玩法模板> plan_template = detail::find_template(scheme);
  if (!plan_template) {
    detail::logger()->warn("方案 {} 找不到玩法模板 {}", name, detail::recipe_id(scheme));
    return fallback;
  }
  if (!input.draws) {
    return fallback;
  }
  const std::vector<int> positions = detail::positions_of(scheme);
  // A missing count means 100 periods, and fewer than 10 are raised to 10. Realtime mode caps the
  // window at 160 but the service still receives the uncapped reference. A setting of 300 gives a
  // window of 160 and 180 rows to fetch in realtime mode, and 300 and 350 in full mode.
  const std::int64_t reference = std::max<std::int64_t>(
      10, scheme.reference_period_count <= 0 ? 100 : scheme.reference_period_count);
  const std::int64_t effective =
      input.realtime ? std::min<std::int64_t>(reference, 160) : reference;
  const int fetch = static_cast<int>(effective + (input.realtime ? 20 : 50));
  const QString lottery = scheme.lottery_code.trimmed().isEmpty() ? input.engine_lottery
                                                                  : scheme.lottery_code.trimmed();
  try {
    DrawRows rows;
    // In full mode the fetch size is at least 60, so the size test comes down to 10 rows, the same
    // minimum as the check after the read. A snapshot shorter than the fetch size is used whole
    // rather than read again.
    if (!input.realtime && input.startup_snapshot &&
        input.startup_snapshot->size() >= static_cast<std::size_t>(std::min(10, fetch))) {
      rows.assign(
          input.startup_snapshot->begin(),
          input.startup_snapshot->begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(
                                                input.startup_snapshot->size(), fetch)));
    } else {
      rows = input.draws(lottery, fetch);
    }
    if (rows.size() < 10) {
      detail::logger()->warn(
          "方案 {} 开奖数据不足，{}", name,
          plan ? QStringLiteral("禁止沿用导入号码") : QStringLiteral("使用原有号码"));
      return fallback;
    }
    const bool realtime_flag = input.realtime || scheme.plan_generation_realtime;
    const bool fast = input.realtime && input.fast_selection;
    // The drawn rows are part of the key, so a new draw leads to a new computation without the
    // cache having to be told. A setting that influences the service's answer must be added here
    // too, or schemes that differ only in it would share numbers.
    QString key = QStringLiteral("unified_plan_numbers_v1|%1|%2|%3|")
                      .arg(lottery, detail::recipe_id(scheme),
                           QString::number(scheme.star_level == 0 ? 1 : scheme.star_level));
    for (const int position : positions) key += QString::number(position) + QLatin1Char(',');
    key += QStringLiteral("|%1|%2|%3|%4|%5|%6|%7|%8|")
               .arg(reference)
               .arg(std::max<std::int64_t>(0, scheme.draw_frequency_seconds))
               .arg(scheme.output_count == 0 ? 1 : scheme.output_count)
               .arg(detail::or_default(scheme.analysis_strategy, "多窗均衡"),
                    detail::or_default(scheme.formula_weight_profile, "正式评分"),
                    detail::or_default(scheme.runtime_annealing_mode, "关闭"))
               .arg(realtime_flag ? 1 : 0)
               .arg(plan_template->候选类型);
    key += fast ? QStringLiteral("|fast|") : QStringLiteral("|full|");
    for (const 桌面开奖记录行& row : rows)
      key += row.期号 + QLatin1Char('=') + row.开奖号码 + QLatin1Char(';');
    {
      QMutexLocker lock(&m_regeneration_cache_lock);
      if (auto it = m_regeneration_cache.find(key); it != m_regeneration_cache.end()) {
        return it->second;
      }
    }
    模板选号参数 options;
    options.模板 = *plan_template;
    options.星级 = scheme.star_level;
    options.位置索引列表 = positions;
    options.输出注数 = static_cast<int>(std::max<std::int64_t>(1, scheme.output_count));
    options.参考期数 = static_cast<int>(reference);
    options.开奖频率秒 = static_cast<int>(std::max<std::int64_t>(0, scheme.draw_frequency_seconds));
    options.参数策略 = detail::or_default(scheme.analysis_strategy, "多窗均衡");
    options.退火公式权重方案 = detail::or_default(scheme.formula_weight_profile, "正式评分");
    options.运行态退火模式 = detail::or_default(scheme.runtime_annealing_mode, "关闭");
    options.实时轻量 = realtime_flag;
    options.快速直选 = fast && plan_template->候选种类() == 计划候选类型::直选;
    QStringList numbers;
    {
      // The gate covers the service call alone. Two threads that miss the same key may both
      // compute it, one after the other, and the later one stores its text over the earlier.
      QMutexLocker gate(&m_gate);
      numbers = m_plan_service.计算模板推荐号码(rows, options).号码列表;
      ++m_computed;
    }
    QStringList cleaned;
    for (const QString& item : numbers) {
      if (!item.trimmed().isEmpty()) cleaned << item.trimmed();
    }
    // An empty answer ends a plan scheme here and is not cached, so the next call tries again.
    // Only a hand-made scheme goes on to the local selection.
    if (cleaned.isEmpty() && plan) {
      detail::logger()->error("方案 {} 统一出号引擎未生成有效号码，禁止沿用固定号码", name);
      return {};
    }
    if (cleaned.isEmpty()) {
      // The request holds references to locals of this method, which is sound because the call
      // finishes before they go out of scope. It must not be kept or handed to another thread.
      return regenerate_locally({scheme, *plan_template, rows, positions, lottery, effective,
                                 input.realtime, fast, input.cycle});
    }
    const QString text = cleaned.join(QLatin1Char(' '));
    {
      QMutexLocker lock(&m_regeneration_cache_lock);
      if (m_regeneration_cache.size() > detail::kRegenerationCacheLimit) {
        m_regeneration_cache.clear();
      }
      m_regeneration_cache[key] = text;
    }
    detail::logger()->info("方案 {} 统一出号引擎计算成功（周期{}，{}）", name, input.cycle,
                           realtime_flag ? QStringLiteral("实时轻量") : QStringLiteral("完整"));
    return text;
  } catch (const std::exception& error) {
    detail::logger()->error("方案 {} 重新出号失败: {}", name, error.what());
    return fallback;
  }
}

QString CycleNumberGenerator::regenerate_locally(const LocalRequest& request) {
  const BettingScheme& scheme = request.scheme;
  const 计划玩法模板& plan_template = request.plan_template;
  const QString& fallback = scheme.recommended_numbers;
  // The window: oldest first, the last `effective` rows.
  const std::size_t kept =
      std::min<std::size_t>(request.rows.size(), static_cast<std::size_t>(request.effective));
  // The rows come newest first, so walking the tail of the reversed range yields the newest rows
  // in ascending age order. Rows 5 4 3 2 1 with three kept become 3 4 5. The spare rows fetched
  // beyond the window are dropped here.
  const DrawRows window(request.rows.rend() - static_cast<std::ptrdiff_t>(kept),
                        request.rows.rend());

  QString key = QStringLiteral("local|%1|%2|%3|%4|")
                    .arg(scheme.scheme_id, request.lottery, detail::recipe_id(scheme))
                    .arg(scheme.star_level);
  for (const int position : request.positions) key += QString::number(position) + QLatin1Char(',');
  key += QStringLiteral("|%1|%2|%3|%4|%5|")
             .arg(request.effective)
             .arg(scheme.output_count)
             .arg(scheme.analysis_strategy.trimmed(),
                  request.realtime ? QStringLiteral("realtime") : QStringLiteral("full"),
                  plan_template.候选类型);
  for (const 桌面开奖记录行& row : window)
    key += row.期号 + QLatin1Char('=') + row.开奖号码 + QLatin1Char(';');
  {
    QMutexLocker lock(&m_regeneration_cache_lock);
    if (auto it = m_regeneration_cache.find(key); it != m_regeneration_cache.end()) {
      return it->second;
    }
  }

  const int selection_star = std::max(1, scheme.position_index_list.empty()
                                             ? scheme.star_level
                                             : static_cast<int>(scheme.position_index_list.size()));
  const bool direct = plan_template.候选种类() == 计划候选类型::直选;
  const bool fast_direct = direct && request.fast;
  PlanCandidateSelectArgs args;
  // The fast path hands the scorer the complete set of straight numbers and the drawn values
  // alone. It needs no candidate pool, hit sets or probabilities, which the steps below therefore
  // skip.
  if (fast_direct) {
    args.direct_space = 计划号码::直选号码全集(selection_star);
  } else {
    args.candidates = m_pool_generator.生成号码池(plan_template, scheme.star_level);
    if (args.candidates.isEmpty()) return fallback;
  }
  QStringList direct_values;
  for (const 桌面开奖记录行& row : window) {
    try {
      if (!fast_direct) {
        QSet<QString> hits;
        for (const QString& label : m_pool_generator.计算开奖命中标签列表(
                 plan_template, row.开奖号码, request.positions)) {
          hits.insert(label);
        }
        args.period_hit_sets.push_back(std::move(hits));
      }
      direct_values.append(direct_draw_value(row.开奖号码, request.positions));
    } catch (const std::exception&) {
      // A draw whose hit labels cannot be worked out counts as a period without a hit instead of
      // vanishing from the history.
      if (!fast_direct) args.period_hit_sets.emplace_back();
    }
  }
  // Each path tests the history it really uses: drawn values for the fast one, hit sets for the
  // other.
  if (fast_direct ? direct_values.isEmpty() : args.period_hit_sets.empty()) return fallback;
  if (!fast_direct) {
    const int star =
        request.positions.empty() ? scheme.star_level : static_cast<int>(request.positions.size());
    args.theoretical_probabilities =
        theoretical_probabilities(plan_template, star, args.candidates);
  }
  args.output_count = static_cast<int>(std::max<std::int64_t>(1, scheme.output_count));
  args.candidate_type = plan_template.候选类型;
  args.star = selection_star;
  if (direct) args.direct_values = direct_values;
  args.frequency_seconds = 0;
  args.analysis_strategy = scheme.analysis_strategy;
  args.enable_formula_portfolio = !request.realtime;
  if (request.realtime) args.validation_limit_override = 40;
  args.skip_validation_metrics = request.fast;
  QStringList selected;
  {
    // The scoring engine's caches are unlocked: it runs under the gate only.
    QMutexLocker gate(&m_gate);
    if (!m_scoring) m_scoring = std::make_unique<PlanCandidateScoringEngine>();
    selected = m_scoring->select(args).selected_labels;
  }
  if (selected.isEmpty()) return fallback;
  const QString text = selected.join(QLatin1Char(' '));
  {
    QMutexLocker lock(&m_regeneration_cache_lock);
    if (m_regeneration_cache.size() > detail::kRegenerationCacheLimit) {
      m_regeneration_cache.clear();
    }
    m_regeneration_cache[key] = text;
  }
  detail::logger()->info(
      "方案 {} 重新出号成功（周期{}，{}）：{}", scheme.scheme_name, request.cycle,
      request.realtime ? QStringLiteral("实时轻量") : QStringLiteral("完整"), text);
  return text;
}

TheoreticalProbabilities CycleNumberGenerator::theoretical_probabilities(
    const 计划玩法模板& plan_template, int star, const QStringList& labels) {
  const int s = std::max(1, star);
  const QString& type = plan_template.候选类型;
  const QString template_key = plan_template.模板编号.isEmpty() ? type : plan_template.模板编号;
  const QString key = QStringLiteral("%1|%2|%3").arg(template_key, type).arg(s);
  {
    QMutexLocker lock(&m_probability_cache_lock);
    if (auto it = m_probability_cache.find(key); it != m_probability_cache.end()) {
      TheoreticalProbabilities answer;
      for (const QString& label : labels) answer.insert(label, it->second.value(label, 0.0));
      return answer;
    }
  }
  TheoreticalProbabilities probabilities;
  const std::optional<计划候选类型> kind = plan_template.候选种类();
  // These two types need no enumeration. For s = 3 a straight number has 1 / 1000 = 0.001, and a
  // digit that may appear at any position has 1 - 0.9^3 = 0.271. Labels of the other types are
  // enumerated.
  if (kind == 计划候选类型::直选 || kind == 计划候选类型::不定位胆) {
    const double value =
        kind == 计划候选类型::直选 ? 1.0 / std::pow(10.0, s) : 1.0 - std::pow(0.9, s);
    for (const QString& label : labels) probabilities.insert(label, value);
  } else {
    probabilities = 计划号码::枚举理论概率映射(type, s, labels);
  }
  QMutexLocker lock(&m_probability_cache_lock);
  m_probability_cache[key] = probabilities;
  return probabilities;
}

// Keeps only the digits of the draw text and picks those at the given positions, so separators do
// not shift the index. "1,2,3,4,5" with positions 0 and 2 gives "13". Positions outside the digits
// are left out, which makes the value shorter.
QString CycleNumberGenerator::direct_draw_value(const QString& draw_number,
                                                const std::vector<int>& positions) {
  QString key = draw_number + QLatin1Char('|');
  for (const int position : positions) key += QString::number(position) + QLatin1Char(',');
  {
    QMutexLocker lock(&m_direct_value_cache_lock);
    if (auto it = m_direct_value_cache.find(key); it != m_direct_value_cache.end()) {
      return it->second;
    }
  }
  QString digits;
  for (const QChar c : draw_number) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
  }
  QString value;
  for (const int position : positions) {
    if (position >= 0 && position < digits.size()) value.append(digits[position]);
  }
  QMutexLocker lock(&m_direct_value_cache_lock);
  if (m_direct_value_cache.size() > detail::kDirectValueCacheLimit) m_direct_value_cache.clear();
  m_direct_value_cache[key] = value;
  return value;
}

// Blank labels fall back to the scheme's stored execution numbers. Otherwise the labels are
// expanded by template and star level, and they stand for themselves when there is no template or
// the expansion is empty. The key uses the rejoined words, so differences in spacing do not
// matter.
QString CycleNumberGenerator::build_execution_numbers(const BettingScheme& scheme,
                                                      const QString& labels) {
  const QStringList words = detail::split_words(labels);
  if (words.isEmpty()) {
    return scheme.execution_numbers.trimmed();
  }
  const std::optional<计划玩法模板> plan_template = detail::find_template(scheme);
  if (!plan_template) {
    return words.join(QLatin1Char(' '));
  }
  const QString key =
      QStringLiteral("%1|%2|%3")
          .arg(plan_template->模板编号.isEmpty() ? plan_template->名称 : plan_template->模板编号)
          .arg(scheme.star_level)
          .arg(words.join(QLatin1Char(' ')));
  {
    QMutexLocker lock(&m_execution_cache_lock);
    if (auto it = m_execution_cache.find(key); it != m_execution_cache.end()) {
      return it->second;
    }
  }
  QStringList expanded;
  {
    QMutexLocker gate(&m_gate);
    for (const QString& item :
         m_pool_generator.展开推荐标签为直选号码(*plan_template, scheme.star_level, words)) {
      if (!item.trimmed().isEmpty()) expanded << item.trimmed();
    }
  }
  const QString text =
      expanded.isEmpty() ? words.join(QLatin1Char(' ')) : expanded.join(QLatin1Char(' '));
  QMutexLocker lock(&m_execution_cache_lock);
  if (m_execution_cache.size() >= detail::kExecutionCacheLimit) {
    m_execution_cache.clear();
  }
  m_execution_cache[key] = text;
  return text;
}

// The count is the number of words for most types, so "012 345" counts as 2. The type tested here
// is counted per position instead, because one label text can cover several positions.
std::pair<QString, std::int64_t> CycleNumberGenerator::prepare_execution_numbers(
    const BettingScheme& scheme, const QString& labels) {
  const QString text = build_execution_numbers(scheme, labels);
  const std::optional<计划玩法模板> plan_template = detail::find_template(scheme);
  if (plan_template && plan_template->候选种类() == 计划候选类型::定位胆) {
    // The labels on the scheme's positions, else the numbers as written:
    // the count the order will carry.
    const QString source = labels.trimmed().isEmpty() ? text : labels;
    return {text, calculate_position_fixed_bet_count(source, scheme.position_index_list)};
  }
  return {text, static_cast<std::int64_t>(detail::split_words(text).size())};
}

// The text is returned for an unmanaged scheme too, but nothing is written to it. A count of zero
// leaves the old bet count in place while the text is still replaced.
QString CycleNumberGenerator::sync_execution_numbers(BettingScheme& scheme, const QString& labels) {
  const bool managed =
      !scheme.execution_numbers.trimmed().isEmpty() || !scheme.template_id.trimmed().isEmpty();
  const auto [text, count] = prepare_execution_numbers(scheme, labels);
  if (managed) {
    scheme.execution_numbers = text;
    if (count > 0) {
      scheme.bet_count = count;
    }
  }
  return text;
}

int CycleNumberGenerator::computed_count() const { return m_computed.load(); }

}  // namespace betting_cycle_numbers
