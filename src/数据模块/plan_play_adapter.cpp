/*
 * Arranges one play and its past draws as input for scoring. The build step makes the base pool,
 * settles the output count, picks the candidates by kind of play, and from these derives display
 * labels, per-draw hit sets, probabilities, coverage and expanded numbers. The order matters,
 * because later results read the candidates and labels set earlier. Pools and expansions come from
 * the pool generator, combination rules and probabilities from the fusion service, and the adapter
 * holds both by shared pointer.
 */
#include "数据模块/plan_play_adapter.h"

#include <algorithm>
#include <set>

namespace plan_play_adapter_cpp {

// The kind is optional, and an empty one compares unequal, so a template without a recognised kind
// is not treated as dan.
bool is_dan(const 计划玩法模板& t) { return t.候选种类() == 计划候选类型::定位胆; }

bool all_digits(const QString& text) {
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
}

}  // namespace plan_play_adapter_cpp

namespace adapter_cpp = plan_play_adapter_cpp;

// A null argument is replaced by a newly made object, so the other methods use both pointers
// without a check.
PlanPlayAdapter::PlanPlayAdapter(std::shared_ptr<计划号码池生成器> number_pool_generator,
                                 std::shared_ptr<计划追号AI融合服务> ai_service)
    : m_pools(number_pool_generator ? std::move(number_pool_generator)
                                    : std::make_shared<计划号码池生成器>()),
      m_service(ai_service ? std::move(ai_service) : std::make_shared<计划追号AI融合服务>()) {}

// Takes the first rows and returns them in reverse. Rows are expected newest first, which makes
// the window oldest first: with a reference count of 3 it holds rows 2, 1, 0. A count below 1 is
// raised to 1, a missing one takes all rows, and empty input gives an empty window.
std::vector<桌面开奖记录行> PlanPlayAdapter::最近窗口(const std::vector<桌面开奖记录行>& rows,
                                                      std::optional<int> reference_count) {
  std::size_t take = rows.size();
  if (reference_count)
    take = std::min(take, static_cast<std::size_t>(std::max(1, *reference_count)));
  std::vector<桌面开奖记录行> window;
  window.reserve(take);
  for (std::size_t i = take; i-- > 0;) window.push_back(rows[i]);
  return window;
}

int PlanPlayAdapter::_normalize_output_count(const 计划玩法模板& t, int star, qsizetype pool_size,
                                             std::optional<int> requested) const {
  // Returning here keeps the clamp below valid, since its upper bound must not be less than 1.
  if (pool_size <= 0) return 0;
  // A requested count is held to 1 up to the pool size: 500 from a pool of 120 becomes 120. The
  // service then has the last word on the count for form plays.
  const int count = requested ? static_cast<int>(std::clamp<qsizetype>(*requested, 1, pool_size))
                              : t.取默认输出注数(star, pool_size);
  return 计划追号AI融合服务::_规范化逐位形态输出注数(t, star, pool_size, count);
}

QString PlanPlayAdapter::_scoring_candidate_type(const 计划玩法模板& t, int star,
                                                 const std::vector<int>& positions) const {
  if (adapter_cpp::is_dan(t)) return QStringLiteral("定位胆组合");
  // The number of chosen positions replaces the star here when positions are given.
  const int position_star = positions.empty() ? star : static_cast<int>(positions.size());
  if (计划追号AI融合服务::_是否逐位形态组合模板(t, position_star))
    return QStringLiteral("形态组合");
  return t.候选类型;
}

PlanPlayAdapterResult PlanPlayAdapter::build(const std::vector<桌面开奖记录行>& rows,
                                             const BuildArgs& args) {
  const 计划玩法模板& t = args.plan_template;
  const int star = std::max(1, args.star);
  const std::vector<int>& positions = args.position_indices;
  const QStringList base_pool = m_pools->生成号码池(t, star);
  // The count is settled from the base pool, before the candidates exist, because both the dan and
  // the form candidate pools are built from it.
  const int output_count = _normalize_output_count(t, star, base_pool.size(), args.output_count);
  const int position_star = positions.empty() ? star : static_cast<int>(positions.size());
  const bool form = 计划追号AI融合服务::_是否逐位形态组合模板(t, star);
  // The form test is made twice: with the play's star to choose how candidates are built, and with
  // the number of positions to choose the scoring count. The two can differ when the positions do
  // not match the star.
  const bool form_at_positions = 计划追号AI融合服务::_是否逐位形态组合模板(t, position_star);

  PlanPlayAdapterResult out;
  out.template_id = t.模板编号;
  out.template_name = t.名称;
  out.star = star;
  out.position_indices = positions;
  out.output_count = output_count;
  out.candidate_type = t.候选类型;
  out.hit_rule = t.命中规则;
  if (adapter_cpp::is_dan(t)) {
    out.candidates = 计划追号AI融合服务::_生成定位胆组合候选池(output_count);
  } else if (form) {
    计划追号AI融合服务::形态评分候选池参数 pool_args;
    pool_args.窗口数据 = 最近窗口(rows, args.reference_count);
    pool_args.模板 = t;
    pool_args.位置索引列表 = positions;
    pool_args.基础候选池 = base_pool;
    pool_args.形态数量 = output_count;
    pool_args.开奖频率秒 = args.frequency_seconds;
    pool_args.参数策略 = args.analysis_strategy;
    out.candidates = m_service->_生成逐位形态评分候选池(pool_args);
  } else {
    out.candidates = base_pool;
  }
  // Dan and form plays are scored with a single output whatever output_count says; other plays
  // keep the full count.
  out.scoring_output_count = (adapter_cpp::is_dan(t) || form_at_positions) ? 1 : output_count;

  const QStringList selected =
      args.selected_labels ? 计划号码::清理标签列表(*args.selected_labels) : QStringList();
  const std::optional<计划候选类型> type = t.候选种类();
  const bool form_type = type && 是逐位形态(*type);
  // Labels chosen by the caller win over the generated candidates. If cleaning leaves none, the
  // result is the same as if none had been passed.
  if (!selected.isEmpty()) {
    out.display_labels = (adapter_cpp::is_dan(t) || form_type)
                             ? 计划追号AI融合服务::_转换模板展示标签列表(t, selected)
                             : selected;
  } else {
    // A "+" in a form candidate marks several labels joined in one text. Then, as for dan plays,
    // the first candidate alone is converted to display labels, instead of taking the first
    // output_count candidates.
    const bool form_package =
        form_type && std::any_of(out.candidates.begin(), out.candidates.end(),
                                 [](const QString& label) { return label.contains(u'+'); });
    if (adapter_cpp::is_dan(t) || form_package) {
      out.display_labels = 计划追号AI融合服务::_转换模板展示标签列表(t, out.candidates.mid(0, 1));
    } else {
      out.display_labels = out.candidates.mid(0, std::max(0, output_count));
    }
  }

  // The hit sets are matched against the final candidates, so this must come after the candidates
  // are filled in.
  auto [hit_sets, direct_values] =
      _build_period_inputs(rows, t, positions, out.candidates, args.reference_count);
  out.period_hit_sets = std::move(hit_sets);
  out.direct_values = std::move(direct_values);
  // For dan plays the probability depends on how many positions are covered, with at least one
  // assumed, not on the play's star.
  const int probability_star =
      adapter_cpp::is_dan(t) ? std::max(1, static_cast<int>(positions.size())) : star;
  out.theoretical_probabilities =
      m_service->_计算候选理论概率映射(t, probability_star, out.candidates);
  // Coverage reads the display labels and the probabilities, so both must be set before this call.
  out.coverage_rate = _calculate_coverage_rate(t, star, positions, out.display_labels,
                                               out.theoretical_probabilities);
  out.expanded_numbers = m_pools->展开推荐标签为直选号码(t, star, out.display_labels);
  out.scoring_candidate_type = _scoring_candidate_type(t, star, positions);
  return out;
}

// Walks the window oldest first and adds to both lists together, so entry i of each belongs to the
// same draw. An empty position list gives an empty direct value for each draw and therefore two
// empty lists.
std::pair<PeriodHitSets, QStringList> PlanPlayAdapter::_build_period_inputs(
    const std::vector<桌面开奖记录行>& rows, const 计划玩法模板& t,
    const std::vector<int>& positions, const QStringList& candidates,
    std::optional<int> reference_count) const {
  const bool dan = adapter_cpp::is_dan(t);
  const bool form =
      计划追号AI融合服务::_是否逐位形态组合模板(t, static_cast<int>(positions.size()));
  PeriodHitSets hit_sets;
  QStringList direct_values;
  for (const 桌面开奖记录行& row : 最近窗口(rows, reference_count)) {
    const QString value = _extract_direct_value(_clean_number_text(row.开奖号码), positions);
    if (value.isEmpty()) continue;
    const QStringList hit_labels = m_pools->计算开奖命中标签列表(t, row.开奖号码, positions);
    QSet<QString> hit_set;
    // Dan and form candidates are combinations, so the plain hit labels of the draw are first
    // translated into the candidates they hit. Other plays use the hit labels as they are.
    if (dan) {
      hit_set = 计划追号AI融合服务::_生成定位胆组合命中集合(hit_labels, candidates);
    } else if (form) {
      hit_set = 计划追号AI融合服务::_生成形态组合命中集合(hit_labels, candidates);
    } else {
      for (const QString& label : hit_labels) {
        if (!label.isEmpty()) hit_set.insert(label);
      }
    }
    hit_sets.push_back(std::move(hit_set));
    direct_values.append(value);
  }
  return {std::move(hit_sets), direct_values};
}

// Estimates the share of outcomes the labels cover, from 0 to 1, by a rule chosen per kind of
// play. Duplicates are removed first, since a repeated label would be counted twice in the sums
// and in the direct count.
double PlanPlayAdapter::_calculate_coverage_rate(
    const 计划玩法模板& t, int star, const std::vector<int>& positions, const QStringList& labels,
    const TheoreticalProbabilities& probabilities) const {
  QStringList distinct = 计划号码::清理标签列表(labels);
  distinct.removeDuplicates();
  if (distinct.isEmpty()) return 0.0;
  double coverage = 0.0;
  const int position_star = positions.empty() ? star : static_cast<int>(positions.size());
  if (adapter_cpp::is_dan(t)) {
    coverage = _dan_coverage(distinct, std::max(1, static_cast<int>(positions.size())));
  } else if (t.候选种类() == 计划候选类型::不定位胆) {
    coverage = _dan_coverage(distinct, star);
  } else if (t.候选种类() == 计划候选类型::直选) {
    // Just labels made of exactly star digits count: at star 3, "012" counts and "12" does not.
    const auto valid = std::count_if(distinct.begin(), distinct.end(), [&](const QString& label) {
      return adapter_cpp::all_digits(label) && label.size() == star;
    });
    coverage =
        static_cast<double>(valid) / static_cast<double>(计划号码池生成器::计算直选单式总数(star));
  } else if (计划追号AI融合服务::_是否逐位形态组合模板(t, position_star)) {
    // Display labels of a form play can be single labels while the passed probabilities are keyed
    // by candidate, so the probabilities are computed again over the base pool. A label missing
    // there adds 0.
    const TheoreticalProbabilities base =
        m_service->_计算候选理论概率映射(t, position_star, m_pools->生成号码池(t, position_star));
    for (const QString& label : distinct) coverage += base.value(label, 0.0);
  } else {
    for (const QString& label : distinct) coverage += probabilities.value(label, 0.0);
  }
  // The added probabilities may overlap or round past 1, so the sum is capped.
  return std::clamp(coverage, 0.0, 1.0);
}

// Counts distinct digits, not labels; a label that yields no digit is ignored.
int PlanPlayAdapter::_count_dan_labels(const QStringList& labels) {
  std::set<int> digits;
  for (const QString& label : labels) {
    if (const auto digit = 计划号码::胆码数字(label.trimmed())) digits.insert(*digit);
  }
  return static_cast<int>(digits.size());
}

double PlanPlayAdapter::_dan_coverage(const QStringList& labels, int star) {
  // The digit count and the star are brought into range before the pool generator is asked for
  // totals; no digits at all means zero coverage.
  const int k = std::clamp(_count_dan_labels(labels), 0, 9);
  if (k == 0) return 0.0;
  const int s = std::clamp(star, 1, 5);
  return static_cast<double>(计划号码池生成器::计算不定位胆胆码展开注数(s, k)) /
         static_cast<double>(计划号码池生成器::计算直选单式总数(s));
}

QString PlanPlayAdapter::_clean_number_text(const QString& draw_number) {
  return 计划追号AI融合服务::_清理号码文本(draw_number);
}

// Picks the digits at the given positions in the given order: "12345" with positions 0 and 4 gives
// "15". One position out of range voids the whole value, and the caller then skips the draw.
QString PlanPlayAdapter::_extract_direct_value(const QString& digits,
                                               const std::vector<int>& positions) {
  QString out;
  for (const int p : positions) {
    if (p < 0 || p >= digits.size()) return {};
    out.append(digits[p]);
  }
  return out;
}
