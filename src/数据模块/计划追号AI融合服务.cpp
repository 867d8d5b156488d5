/*
 * Turns draw history into plan sheets along two paths. The template path drops draws too short for
 * the chosen positions, picks numbers once through the scoring engine, then builds one sheet per
 * candidate period and ranks them. The batch path crosses positions with star schemes, lets the
 * positional plan service replay each pair, and grades the result with fixed formulas. Rows must
 * arrive newest first, because the scoring window is cut from the front and reversed. Pool
 * builders, hit-set builders and probability tables must spell labels alike, as they are matched
 * by text.
 */
#include "数据模块/计划追号AI融合服务.h"

#include "数据模块/计划AI候选池.h"
#include "数据模块/计划追号服务.h"

#include "common/json_file.h"
#include "common/py_math.h"
#include "common/错误类型.h"
#include "网络数据平台/issue_sequence.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <set>

namespace 融合_cpp = 计划AI候选池;

QString 计划生成失败文本(const std::exception& error) {
  return QStringLiteral("计划生成失败：") + QString::fromUtf8(error.what());
}

// ---- plan generation -------------------------------------------------------

std::vector<标准计划单> 计划追号AI融合服务::按模板生成AI计划(
    const std::vector<桌面开奖记录行>& rows, const 模板计划生成参数& request) {
  const 计划玩法模板& t = request.模板;
  if (rows.empty() || !t.支持星级(request.星级)) return {};
  const std::vector<int>& positions = request.位置索引列表;
  const qsizetype pool_size = 号码池生成器.号码池大小(t, request.星级);
  if (pool_size == 0) return {};
  const int output_count =
      _整理输出注数(t, request.星级, pool_size, request.出号数量模式, request.手动出号数量);
  // Zero stands for "not given" here, and the floor of 8 is applied last: none gives 80, 5 gives
  // 8, a negative value gives 8. The light mode below then caps the result at 180, so its range is
  // 8 to 180.
  const int asked_reference = request.参考期数.value_or(0);
  int reference = std::max(8, asked_reference == 0 ? 80 : asked_reference);
  int period_count = request.周期候选数量;
  if (request.实时轻量) {
    reference = std::min(reference, 180);
    period_count = std::clamp(period_count, 1, 3);
  }
  const bool manual_period = request.周期方式 == 计划周期方式::手动设置;
  std::vector<int> periods;
  if (manual_period) {
    // Parsed before the rows are filtered, so an unreadable manual period throws even when no row
    // would have survived the filter.
    const auto period = 融合_cpp::读整数(request.手动计划周期);
    if (!period) {
      throw 无效值错误(QStringLiteral("手动计划周期不是整数：%1").arg(request.手动计划周期));
    }
    // The clamp only makes the narrowing to int well defined. Periods of zero or less are raised
    // to 1 later, when the sheet is filled; a manual period is not held to the 30 that limits
    // recommended ones.
    periods.push_back(static_cast<int>(std::clamp<long long>(*period, -1000000, 1000000)));
  } else {
    periods = _生成周期候选列表(period_count, request.推荐计划周期);
  }
  const std::vector<桌面开奖记录行> valid = _整理模板有效数据(rows, positions);
  if (valid.empty()) return {};

  模板选号参数 options;
  options.模板 = t;
  options.星级 = request.星级;
  options.位置索引列表 = positions;
  options.输出注数 = output_count;
  options.参考期数 = reference;
  options.开奖频率秒 = request.开奖频率秒;
  options.参数策略 = request.参数策略;
  options.退火公式权重方案 = request.退火公式权重方案;
  options.运行态退火模式 = request.运行态退火模式;
  options.实时轻量 = request.实时轻量;
  // One selection serves all the periods, so the sheets differ in how the same numbers replay over
  // a period, not in the numbers themselves. 快速直选 keeps its default of false, so this path takes
  // the full scoring.
  模板选号结果 chosen = 计算模板推荐号码(valid, options);
  if (chosen.号码列表.isEmpty()) return {};

  // The sheets read the selection's verdict, never its per-candidate scores
  // (the whole pool's): one light copy for every period. The coverage and the
  // number text do not depend on the period either.
  std::optional<PlanCandidateSelection> verdict = std::move(chosen.选号);
  if (verdict) verdict->candidate_scores = {};
  // A dan plan is measured over the number of positions it is played on; other templates use the
  // requested star.
  const int coverage_star =
      融合_cpp::是定位胆(t) ? static_cast<int>(positions.size()) : request.星级;
  const double coverage =
      _计算模板单式覆盖率(t, coverage_star, chosen.号码列表, output_count, pool_size);
  const QString numbers_text = chosen.号码列表.join(u' ');
  std::vector<标准计划单> sheets;
  for (const int period : periods) {
    计划单创建参数 sheet;
    sheet.推荐号码 = chosen.号码列表;
    sheet.推荐号码文本 = numbers_text;
    sheet.单式覆盖率 = coverage;
    sheet.选号 = verdict;
    sheet.总候选注数 = pool_size;
    sheet.输出注数 = output_count;
    sheet.计划周期 = std::max(1, period);
    sheet.计划周期来源 = manual_period ? QStringLiteral("用户手动设置") : QStringLiteral("AI推荐");
    sheet.参考期数 = reference;
    sheets.push_back(_创建模板计划单(valid, request, sheet));
  }
  // The best score leads. Ties go to the higher hit rate, then the shorter current losing run,
  // then the shorter period; the stable sort keeps generation order for whatever is still equal.
  std::stable_sort(sheets.begin(), sheets.end(), [](const 标准计划单& a, const 标准计划单& b) {
    if (a.AI评分 != b.AI评分) return a.AI评分 > b.AI评分;
    if (a.历史命中率 != b.历史命中率) return a.历史命中率 > b.历史命中率;
    if (a.当前连挂 != b.当前连挂) return a.当前连挂 < b.当前连挂;
    return a.计划周期 < b.计划周期;
  });
  // The recommended period is shown first whatever its score. The rotation moves that single sheet
  // and leaves the rest in ranked order: periods 3, 5, 4 with 4 recommended become 4, 3, 5.
  if (!manual_period && request.推荐计划周期) {
    const int scientific = std::clamp(*request.推荐计划周期, 1, 30);
    const auto found = std::find_if(sheets.begin(), sheets.end(),
                                    [&](const 标准计划单& s) { return s.计划周期 == scientific; });
    if (found != sheets.end()) std::rotate(sheets.begin(), found, found + 1);
  }
  return sheets;
}

int 计划追号AI融合服务::_整理输出注数(const 计划玩法模板& t, int star, qsizetype pool_size,
                                      出号数量方式 mode, const QString& manual_count) const {
  int count = t.取默认输出注数(star, pool_size);
  if (mode == 出号数量方式::手动设置) {
    // An unreadable manual count leaves the template default in place. A readable one is held
    // within the pool: 500 asked of a pool of 120 gives 120.
    if (const auto manual = 融合_cpp::读整数(manual_count)) {
      // Taking at least 1 as the upper bound keeps it from falling below the lower one when the
      // pool is empty, which std::clamp does not permit.
      count =
          static_cast<int>(std::clamp<long long>(*manual, 1, std::max<qsizetype>(1, pool_size)));
    }
  }
  return _规范化逐位形态输出注数(t, star, pool_size, count);
}

std::vector<桌面开奖记录行> 计划追号AI融合服务::_整理模板有效数据(
    const std::vector<桌面开奖记录行>& rows, const std::vector<int>& positions) {
  std::vector<桌面开奖记录行> out;
  out.reserve(rows.size());
  for (const 桌面开奖记录行& row : rows) {
    // Counts digits rather than characters, by the same test as _清理号码文本, so a position accepted
    // here is a valid index into the cleaned text later. With positions 2, 3, 4 a draw of three
    // digits is dropped. An empty position list keeps each row.
    const auto digits = std::count_if(row.开奖号码.begin(), row.开奖号码.end(),
                                      [](QChar ch) { return 计划号码::号码数字值(ch) >= 0; });
    if (std::all_of(positions.begin(), positions.end(),
                    [&](int p) { return p >= 0 && p < digits; })) {
      out.push_back(row);
    }
  }
  return out;
}

std::vector<int> 计划追号AI融合服务::_生成周期候选列表(int count,
                                                       std::optional<int> scientific_period) {
  // Without a recommended period the answer is a prefix of the 15 base values, so asking for 20
  // still yields 15.
  const std::size_t wanted = static_cast<std::size_t>(std::clamp(count, 1, 20));
  static const std::vector<int> base = {1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 15, 18, 20, 25, 30};
  if (!scientific_period) {
    return {base.begin(),
            base.begin() + static_cast<std::ptrdiff_t>(std::min(wanted, base.size()))};
  }
  const int p = std::clamp(*scientific_period, 1, 30);
  std::vector<int> out;
  const auto add = [&](int value) {
    if (value >= 1 && value <= 30 && std::find(out.begin(), out.end(), value) == out.end())
      out.push_back(value);
  };
  add(p);
  // Widens outwards from the recommended period, the shorter neighbour first: period 3 with five
  // wanted gives 3, 2, 4, 1, 5. Values outside 1 to 30 are refused by add, as are duplicates.
  for (int distance = 1; distance <= 15; ++distance) {
    add(p - distance);
    add(p + distance);
  }
  // At the edges the walk finds only 16 values (period 1 reaches 1 to 16), fewer than the 20 that
  // may be wanted. The base values then add 18, 20, 25 and 30, and the trim below cuts any
  // surplus.
  for (const int value : base) add(value);
  for (int value = 1; value <= 30; ++value) add(value);
  out.resize(std::min(wanted, out.size()));
  return out;
}

// ---- number selection ------------------------------------------------------

namespace 计划追号AI融合服务_文件 {

// A straight template scored as straight numbers ranks its whole pool, which
// is the straight space of its star in order: that walk never needs the pool
// built.
bool 排名整个直选空间(const 计划玩法模板& t, const std::vector<int>& positions) {
  return t.候选种类() == 计划候选类型::直选 &&
         计划追号AI融合服务::_scoring_candidate_type(t, positions) == u"直选组合";
}

}  // namespace 计划追号AI融合服务_文件

模板选号结果 计划追号AI融合服务::计算模板推荐号码(const std::vector<桌面开奖记录行>& rows,
                                                  const 模板选号参数& options) {
  const 计划玩法模板& t = options.模板;
  if (rows.empty() || !t.支持星级(options.星级)) return {};
  // Filters again because this method can be called directly; rows that already passed the same
  // filter in 按模板生成AI计划 come through unchanged.
  const std::vector<桌面开奖记录行> valid = _整理模板有效数据(rows, options.位置索引列表);
  const bool fast = options.快速直选 && t.候选种类() == 计划候选类型::直选;
  const qsizetype pool_size =
      fast ? 计划号码::直选号码全集(options.星级).size() : 号码池生成器.号码池大小(t, options.星级);
  if (valid.empty() || pool_size == 0) return {};
  // The straight ranking never needs the pool built (the fast one, and the
  // full one of a straight template, which is the whole space in order): the
  // scoring request walks the lazy space and the fallback needs only its
  // first entries.
  const bool lazy = fast || 计划追号AI融合服务_文件::排名整个直选空间(t, options.位置索引列表);
  const QStringList pool = lazy ? QStringList() : 号码池生成器.生成号码池(t, options.星级);
  const int wanted = options.输出注数.value_or(0) == 0 ? 1 : *options.输出注数;
  // The lower bound cannot exceed the upper one, since a pool size of zero has already returned.
  const int safe_count = static_cast<int>(std::clamp<qsizetype>(wanted, 1, pool_size));
  const int asked_reference = options.参考期数.value_or(0);
  const int reference = std::max(8, asked_reference == 0 ? 80 : asked_reference);

  模板选号结果 result;
  result.选号 =
      _按模板推荐号码(valid, t, options.位置索引列表, pool, safe_count, reference, options);
  result.号码列表 = _转换模板展示标签列表(t, result.选号->selected_labels);
  // When the scoring yields no displayable label, the first safe_count entries of the pool stand
  // in for it. In the lazy case the pool was left empty, so they are read from the straight space.
  if (result.号码列表.isEmpty()) {
    QStringList first = pool.mid(0, safe_count);
    if (lazy) {
      const 计划号码::直选号码全集 space(options.星级);
      for (qsizetype i = 0; i < std::min<qsizetype>(safe_count, space.size()); ++i)
        first.append(space[i]);
    }
    result.号码列表 = _生成兜底推荐号码列表(t, first, safe_count);
  }
  return result;
}

PlanCandidateSelection 计划追号AI融合服务::_按模板推荐号码(const std::vector<桌面开奖记录行>& rows,
                                                           const 计划玩法模板& t,
                                                           const std::vector<int>& positions,
                                                           const QStringList& pool,
                                                           int output_count, int reference_count,
                                                           const 模板选号参数& options) {
  const bool fast = options.快速直选 && t.候选种类() == 计划候选类型::直选;
  const bool lazy = fast || 计划追号AI融合服务_文件::排名整个直选空间(t, positions);
  const bool light = options.实时轻量;
  // Oldest first; the window is the most recent reference-count rows.
  std::vector<桌面开奖记录行> window;
  const std::size_t take =
      std::min(rows.size(), static_cast<std::size_t>(std::max(0, reference_count)));
  window.reserve(take);
  // The rows come newest first, so counting down from the last one taken puts the oldest in front.
  // The loop tests before it decrements, which keeps the unsigned index valid and skips the body
  // when nothing is taken.
  for (std::size_t i = take; i-- > 0;) window.push_back(rows[i]);
  const int position_star = std::max(1, static_cast<int>(positions.size()));

  PlanCandidateSelectArgs args;
  QStringList scoring_pool;
  int scoring_count = output_count;
  enum class 组合方式 { 无, 定位胆, 形态 } combination = 组合方式::无;
  // For dan and form templates a candidate is a whole combination, so the requested count goes
  // into the size of each combination and the engine is asked for just one winner. _转换模板展示标签列表
  // later splits that winner back into single labels. Asking for 5 dan digits thus scores
  // five-digit combinations and picks one, rather than picking five digits separately.
  if (融合_cpp::是定位胆(t)) {
    scoring_pool = _生成定位胆组合候选池(std::clamp(output_count, 1, 10));
    scoring_count = 1;
    combination = 组合方式::定位胆;
  } else if (_是否逐位形态组合模板(t, position_star)) {
    形态评分候选池参数 forms;
    forms.窗口数据 = window;
    forms.模板 = t;
    forms.位置索引列表 = positions;
    forms.基础候选池 = pool;
    forms.形态数量 = _规范化逐位形态输出注数(t, position_star, pool.size(), output_count);
    forms.开奖频率秒 = options.开奖频率秒;
    forms.参数策略 = options.参数策略;
    forms.实时轻量 = light;
    scoring_pool = _生成逐位形态评分候选池(forms);
    scoring_count = 1;
    combination = 组合方式::形态;
  } else if (!fast) {
    scoring_pool = pool;
  }

  const bool direct = t.候选种类() == 计划候选类型::直选;
  QStringList direct_values;
  // One hit set is pushed per window row, even an empty one on the fast path, so the index of a
  // set remains the index of its draw.
  args.period_hit_sets.reserve(window.size());
  for (const 桌面开奖记录行& row : window) {
    QSet<QString> hit_set;
    if (!fast) {
      const QStringList hit_labels = 号码池生成器.计算开奖命中标签列表(t, row.开奖号码, positions);
      // Hits are translated into combination labels, because the candidates are combinations; the
      // raw single labels would not match them.
      if (combination == 组合方式::定位胆) {
        hit_set = _生成定位胆组合命中集合(hit_labels, scoring_pool);
      } else if (combination == 组合方式::形态) {
        hit_set = _生成形态组合命中集合(hit_labels, scoring_pool);
      } else {
        for (const QString& label : hit_labels) {
          if (!label.isEmpty()) hit_set.insert(label);
        }
      }
    }
    args.period_hit_sets.push_back(std::move(hit_set));
    if (direct) {
      // Positions index the cleaned digits, so separators in the draw text do not shift them.
      // Digits 12345 with positions 2, 3, 4 give the value 345.
      const QString digits = _清理号码文本(row.开奖号码);
      QString value;
      for (const int p : positions) {
        if (p >= 0 && p < digits.size()) value.append(digits[p]);
      }
      direct_values.append(value);
    }
  }
  // The engine gets either the lazy space or an explicit candidate list. In the lazy case
  // candidates stays empty, since the pool handed in is empty too.
  if (lazy) {
    args.direct_space = 计划号码::直选号码全集(options.星级);
  } else {
    args.candidates = scoring_pool;
  }
  args.output_count = scoring_count;
  args.candidate_type = _scoring_candidate_type(t, positions);
  args.star = position_star;
  if (direct) args.direct_values = direct_values;
  // The straight ranking works on position layers and never reads the table.
  const bool straight = direct && args.candidate_type == u"直选组合" && !direct_values.isEmpty();
  if (!fast && !straight) {
    args.theoretical_probabilities = _计算候选理论概率映射(t, position_star, scoring_pool);
  }
  args.frequency_seconds = options.开奖频率秒;
  args.analysis_strategy = options.参数策略;
  // The light mode goes without the formula portfolio, its weights and the annealing shadow. The
  // shadow also needs the mode text to be exactly 影子 once trimmed.
  args.enable_formula_portfolio = !light;
  if (!light) args.formal_formula_weights = get_formula_weight_profile(options.退火公式权重方案);
  args.formal_formula_profile_name = options.退火公式权重方案;
  args.enable_runtime_annealing_shadow = !light && options.运行态退火模式.trimmed() == u"影子";
  args.runtime_annealing_time_budget_ms = 220;
  args.skip_validation_metrics = fast;
  // The fast case is tested first, so a request that is both fast and light gets 40. A request
  // that is neither leaves the engine's own limit in force.
  if (fast)
    args.validation_limit_override = 40;
  else if (light)
    args.validation_limit_override = 50;
  return 候选评分引擎.select(args);
}

QString 计划追号AI融合服务::_scoring_candidate_type(const 计划玩法模板& t,
                                                    const std::vector<int>& positions) {
  // Combination types take precedence over the template's own type, because the text has to
  // describe what is really in the scoring pool. The straight-ranking checks compare against this
  // result, so a change of wording here changes which path they take.
  if (融合_cpp::是定位胆(t)) return QStringLiteral("定位胆组合");
  if (_是否逐位形态组合模板(t, std::max(1, static_cast<int>(positions.size()))))
    return QStringLiteral("形态组合");
  return t.候选类型;
}

// ---- batch positional plans ------------------------------------------------

namespace 计划追号AI融合服务_批量 {

// Yields nothing if the mapping is no object or if one of the fields read here is present but
// unreadable; the caller then skips that scheme. A missing or null field is not an error and takes
// its default.
std::optional<AI星级方案> 读取方案(const AI星级方案输入& input) {
  if (const auto* scheme = std::get_if<AI星级方案>(&input)) return *scheme;
  const auto& map = std::get<nlohmann::ordered_json>(input);
  if (!map.is_object()) return std::nullopt;
  const auto text = [&](const char* key, const char* fallback) -> std::optional<QString> {
    const auto found = map.find(key);
    if (found == map.end() || found->is_null()) return QString::fromUtf8(fallback);
    if (found->is_string()) return QString::fromStdString(found->get<std::string>());
    if (found->is_number()) return QString::fromStdString(found->dump());
    return std::nullopt;
  };
  // Keeps three cases apart: absent (readable, no value), usable (readable with a value) and
  // malformed (not readable). Absent fields get a default, malformed ones reject the scheme.
  struct 整数字段 {
    bool 可读 = true;
    bool 有值 = false;
    int 值 = 0;
  };
  const auto whole = [&](const char* key) {
    整数字段 field;
    const auto found = map.find(key);
    if (found == map.end() || found->is_null()) return field;
    if (found->is_number()) {
      // The range test comes before the cast, so a number beyond 32 bits counts as malformed
      // instead of being cut down to some other value.
      const auto value = json_file::integer(*found);
      field.可读 = value && *value >= INT32_MIN && *value <= INT32_MAX;
      field.有值 = field.可读;
      if (field.可读) field.值 = static_cast<int>(*value);
    } else if (found->is_string()) {
      bool ok = false;
      field.值 = QString::fromStdString(found->get<std::string>()).trimmed().toInt(&ok);
      field.可读 = ok;
      field.有值 = ok;
    } else {
      field.可读 = false;
    }
    return field;
  };
  AI星级方案 scheme;
  const auto name = text("名称", "AI计划");
  const auto star = text("星级", "三星");
  const auto note = text("说明", "");
  const auto source = text("周期来源", "AI推荐");
  const auto dan = whole("定码个数");
  const auto predicted = whole("预测周期");
  const auto planned = whole("计划周期");
  // Both period fields must be readable even though only one is used: a valid 预测周期 beside a 计划周期
  // of "abc" still rejects the scheme.
  if (!name || !star || !note || !source || !dan.可读 || !predicted.可读 || !planned.可读) {
    return std::nullopt;
  }
  scheme.名称 = *name;
  scheme.星级 = *star;
  scheme.说明 = *note;
  scheme.周期来源 = *source;
  scheme.定码个数 = dan.有值 ? dan.值 : 5;
  scheme.计划周期 = predicted.有值 ? predicted.值 : (planned.有值 ? planned.值 : 3);
  return scheme;
}

struct 评级 {
  double 评分 = 0.0;
  QString 风险;
  QString 理由;
  QString 分析;
  QString 风控;
};

// Compares the replayed accuracy with what chance alone predicts and derives score, risk and texts
// from the gap. It keeps no state, so equal results receive equal grades.
评级 评级计划(const 计划生成结果& result) {
  const 计划统计摘要& s = result.统计摘要;
  // c is the chance that one draw hits the chosen digits, and t the chance of at least one hit
  // within n draws. Five digits over three draws give 1 - 0.5^3 = 0.875. The limits on c keep t
  // strictly between 0 and 1.
  const double c = std::clamp(result.定码个数 / 10.0, 0.01, 0.98);
  const int n = std::clamp(result.计划周期, 1, 30);
  const double t = 1.0 - std::pow(1.0 - c, n);
  const double acc = s.准确率;
  const double e = acc - t;
  // Sample size earns up to 14 points and is full at 36 cycles. Take 5 digits, period 3, 36
  // cycles, accuracy 0.875, longest win 3, longest loss 1 and no current loss: 24 + 14 + 28 + 8.75
  // + 8 + 13 + 8 + 8 + 7 - 3.2 = 115.55, which the clamp below cuts to 96. Losing runs count
  // twice, in the closeness term or the form term and again in the final deduction.
  double score = 24.0 + std::min(14.0, s.已完成周期 / 36.0 * 14.0) + 32.0 * acc + 10.0 * t +
                 std::clamp(8.0 + 30.0 * e, 0.0, 16.0) +
                 std::max(0.0, 13.0 - 18.0 * std::abs(e) - 1.4 * std::max(0, s.最大连挂 - 3)) +
                 std::clamp(6.0 + 0.8 * std::min(s.最大连中, 3) - 3.2 * s.当前连挂, 0.0, 8.0) +
                 std::max(0.0, 8.0 - 0.8 * std::abs(result.定码个数 - 5)) +
                 (result.计划周期 >= 1 && result.计划周期 <= 5 ? 7.0 : 4.0) -
                 std::min(30.0, 3.2 * s.最大连挂 + 5.6 * s.当前连挂);
  if (s.已完成周期 < 5) score -= 12.0;
  // With at least 8 cycles an accuracy well under theory costs a further 10 points. For t = 0.875
  // the line is 0.65625, so an accuracy of 0.5 pays it.
  if (s.已完成周期 >= 8 && acc < 0.75 * t) score -= 10.0;
  // Rounding happens before the texts and the 80 and 85 thresholds are applied, so those work on
  // the same one-decimal score that is shown.
  score = py_math::round_half_even(std::clamp(score, 0.0, 96.0), 1);

  评级 out;
  out.评分 = score;
  // Levels are tested from high to low, and a later test sees only what the earlier one let pass.
  // With t = 0.875 and 8 or more cycles, an accuracy under 0.595 is high and one under 0.7525 is
  // at least medium. The fixed floor of 0.45 ignores theory: 2 digits over 2 draws predict only
  // 0.36, so such a plan rates medium even when it performs exactly as predicted.
  if (s.已完成周期 < 5 || s.最大连挂 >= 6 || s.当前连挂 >= 3 ||
      (s.已完成周期 >= 8 && acc < 0.68 * t)) {
    out.风险 = QStringLiteral("高");
  } else if (s.最大连挂 >= 4 || s.当前连挂 >= 2 || acc < 0.45 ||
             (s.已完成周期 >= 8 && acc < 0.86 * t)) {
    out.风险 = QStringLiteral("中");
  } else {
    out.风险 = QStringLiteral("低");
  }
  if (s.已完成周期 < 5) {
    out.理由 = QStringLiteral("样本只有") + QString::number(s.已完成周期) +
               QStringLiteral("组，AI先列为观察候选，评分") + py_math::format_fixed(score, 0) +
               QStringLiteral("。");
  } else {
    out.理由 = QStringLiteral("历史") + QString::number(s.已完成周期) + QStringLiteral("组命中率") +
               py_math::format_percent(acc, 0) + QStringLiteral("，理论周期命中率") +
               py_math::format_percent(t, 0) + QStringLiteral("，最大连挂") +
               QString::number(s.最大连挂) + QStringLiteral("组，当前连挂") +
               QString::number(s.当前连挂) + QStringLiteral("组，风险") + out.风险 +
               QStringLiteral("。");
  }
  // The first matching branch wins, so a shortfall against theory hides the remark on a current
  // losing run, and that remark in turn hides the praise for a steady history.
  if (s.已完成周期 >= 8 && acc < 0.75 * t) {
    out.分析 = QStringLiteral("历史回测命中率低于理论周期概率较多，建议先观察，不作为重点计划。");
  } else if (s.当前连挂 >= 2) {
    out.分析 = QStringLiteral("当前连续未命中偏高，适合降低追踪强度或等待下一轮确认。");
  } else if (acc >= 0.65 && s.已完成周期 >= 10) {
    out.分析 = QStringLiteral("历史表现相对稳定，可列为优先观察计划，但不能理解为必然命中。");
  } else {
    out.分析 = QStringLiteral("当前计划可作为候选观察，建议结合最新开奖和风险提示使用。");
  }
  if (out.风险 == u"高") {
    out.风控 = QStringLiteral("计划质量风险偏高，建议只观察，不作为重点跟踪计划。");
  } else if (score < 80.0) {
    // This is reached only when the risk is not high. The next branch therefore sees a losing run
    // of exactly 2, since 3 or more already counts as high.
    out.风控 = QStringLiteral("计划质量分未达到重点跟踪线，建议先观察回测表现。");
  } else if (s.当前连挂 >= 2) {
    out.风控 = QStringLiteral("当前连挂偏高，建议等待下一轮节奏确认。");
  } else {
    out.风控 =
        QStringLiteral("计划质量较好，可作为重点跟踪候选；金额和执行由智能投注模块单独处理。");
  }
  return out;
}

}  // namespace 计划追号AI融合服务_批量

const std::vector<AI星级方案>& 计划追号AI融合服务::默认星级方案列表() {
  // The entries fill the struct by position: the first number is 定码个数, the second 计划周期. Reordering
  // the members of AI星级方案 would silently swap them. The list is built on first use and shared
  // afterwards.
  static const std::vector<AI星级方案> schemes{
      {QStringLiteral("一星稳健计划"), QStringLiteral("一星"), 2, 2,
       QStringLiteral("少号观察，适合稳健入口。"), QStringLiteral("AI推荐")},
      {QStringLiteral("二星均衡计划"), QStringLiteral("二星"), 3, 3,
       QStringLiteral("号码范围适中，兼顾可读性。"), QStringLiteral("AI推荐")},
      {QStringLiteral("三星标准计划"), QStringLiteral("三星"), 5, 3,
       QStringLiteral("默认标准计划，适合优先展示。"), QStringLiteral("AI推荐")},
      {QStringLiteral("四星扩展计划"), QStringLiteral("四星"), 7, 5,
       QStringLiteral("覆盖范围更大，适合对照观察。"), QStringLiteral("AI推荐")},
      {QStringLiteral("五星大底计划"), QStringLiteral("五星"), 10, 5,
       QStringLiteral("完整大底展示，适合外接取号验证。"), QStringLiteral("AI推荐")},
  };
  return schemes;
}

std::vector<标准计划单> 计划追号AI融合服务::生成AI候选计划(const std::vector<桌面开奖记录行>& rows,
                                                           const AI候选计划参数& request) const {
  namespace batch = 计划追号AI融合服务_批量;
  // An empty history, an empty position list or a play type outside the two accepted ones gives an
  // empty list, not an error.
  if (rows.empty() || request.位置列表.empty()) return {};
  if (request.玩法类型 != u"AI推荐" && request.玩法类型 != u"定位胆") return {};
  std::vector<AI星级方案> schemes;
  if (request.星级方案列表) {
    for (const AI星级方案输入& input : *request.星级方案列表) {
      if (auto scheme = batch::读取方案(input)) schemes.push_back(std::move(*scheme));
    }
  }
  // The defaults step in when no list was given, when it was empty and when none of its entries
  // could be read. A partly readable list runs with the entries that remain.
  if (schemes.empty()) schemes = 默认星级方案列表();

  const 计划追号服务 positional;
  std::vector<标准计划单> sheets;
  for (const auto& [index, position_name] : request.位置列表) {
    // Each position meets each scheme, so 5 positions with the 5 default schemes produce 25
    // sheets, every one with its own replay.
    for (const AI星级方案& scheme : schemes) {
      定位定胆计划参数 plan;
      plan.彩种名称 = request.彩种名称;
      plan.位置索引 = index;
      plan.位置名称 = position_name;
      plan.定码个数 = scheme.定码个数;
      plan.数据期数 = request.参考期数;
      plan.计划周期 = scheme.计划周期;
      plan.公式名称 = QStringLiteral("VelquaAI") + scheme.星级;
      plan.显示周期数 = request.显示周期数;
      const 计划生成结果 result = positional.生成定位定胆计划(rows, plan);
      const batch::评级 grade = batch::评级计划(result);

      标准计划单 sheet;
      sheet.计划编号 = 生成计划编号();
      sheet.彩种代码 = request.彩种代码;
      sheet.彩种名称 = request.彩种名称;
      sheet.玩法类型 = QStringLiteral("定位胆");
      sheet.玩法名称 = position_name + QStringLiteral(" 定位胆");
      sheet.计划来源 = request.计划来源;
      sheet.位置索引 = index;
      sheet.位置名称 = position_name;
      sheet.星级 = scheme.星级;
      sheet.推荐号码列表 = result.当前推荐号列表;
      sheet.推荐号码文本 = result.当前推荐号列表.join(u' ');
      sheet.计划周期 = result.计划周期;
      sheet.计划周期来源 = scheme.周期来源;
      sheet.参考期数 = result.数据期数;
      sheet.最新期号 = result.最新期号;
      // A provisional range taken from the newest replayed cycle. Its start is the part of the
      // period text before " - ".
      if (!result.周期行列表.empty()) {
        const 计划周期行& last = result.周期行列表.back();
        sheet.起始期号 = last.计划期间.section(QStringLiteral(" - "), 0, 0);
        sheet.截止期号 = last.最终截止;
      }
      // The range of the coming cycle runs from the next issue to the one 计划周期 steps ahead; with
      // period 3 that is steps 1 to 3 after the latest issue.
      const QString first =
          issue_sequence::increment_issue_number(request.彩种代码, result.最新期号, 1);
      const QString final_issue = issue_sequence::increment_issue_number(
          request.彩种代码, result.最新期号, result.计划周期);
      // Both ends are replaced together or not at all, so a sheet does not pair a start from one
      // source with an end from the other.
      if (!first.isEmpty() && !final_issue.isEmpty()) {
        sheet.起始期号 = first;
        sheet.截止期号 = final_issue;
      }
      sheet.AI评分 = grade.评分;
      sheet.风险等级 = grade.风险;
      sheet.AI推荐理由 = grade.理由;
      sheet.AI预测分析 = grade.分析;
      sheet.风控提示 = grade.风控;
      sheet.历史命中率 = result.统计摘要.准确率;
      sheet.已完成周期 = result.统计摘要.已完成周期;
      sheet.最大连中 = result.统计摘要.最大连中;
      sheet.最大连挂 = result.统计摘要.最大连挂;
      sheet.当前连挂 = result.统计摘要.当前连挂;
      // Needs both tests: a score of 85 or more with medium risk still leaves the flag off. The
      // flag only records eligibility, and the status text set next says the plan has not been
      // added to betting.
      sheet.是否允许自动投注 = grade.评分 >= 85.0 && grade.风险 == u"低";
      sheet.自动投注状态 = QStringLiteral("仅观察，未添加至智能投注");
      sheets.push_back(std::move(sheet));
    }
  }
  // Equal scores keep the order of generation, by position first and then by scheme.
  std::stable_sort(sheets.begin(), sheets.end(),
                   [](const 标准计划单& a, const 标准计划单& b) { return a.AI评分 > b.AI评分; });
  return sheets;
}

// ---- dan combinations ------------------------------------------------------

QStringList 计划追号AI融合服务::_生成定位胆组合候选池(int dan_count) {
  // Builds the digit combinations of one size, each label being the dan prefix followed by its
  // digits. A size of 10 leaves a single label holding all ten digits.
  const int k = std::clamp(dan_count, 1, 10);
  QStringList digits;
  for (int d = 0; d < 10; ++d) digits.append(QString::number(d));
  QStringList out;
  融合_cpp::组合(digits, k, [&](const QStringList& chosen) {
    out.append(融合_cpp::胆码() + chosen.join(QString()));
  });
  return out;
}

QSet<QString> 计划追号AI融合服务::_生成定位胆组合命中集合(const QStringList& hit_labels,
                                                          const QStringList& pool) {
  // A combination hits as soon as one of its digits was drawn. With 3 and 7 drawn, the combination
  // 135 is in the result and 124 is not.
  std::array<bool, 10> drawn{};
  for (const QString& label : hit_labels) {
    for (const int d : _解析胆码组合数字(label)) drawn[static_cast<std::size_t>(d)] = true;
  }
  QSet<QString> out;
  for (const QString& label : pool) {
    const std::vector<int> digits = _解析胆码组合数字(label);
    if (std::any_of(digits.begin(), digits.end(),
                    [&](int d) { return drawn[static_cast<std::size_t>(d)]; })) {
      out.insert(label);
    }
  }
  return out;
}

std::vector<int> 计划追号AI融合服务::_解析胆码组合数字(const QString& label) {
  QString text = label.trimmed();
  if (text.startsWith(融合_cpp::胆码())) text = text.mid(融合_cpp::胆码().size());
  // The flags remove repeats and put the digits in ascending order, so 5335 reads as 3, 5.
  // digitValue of a decimal digit lies between 0 and 9, which keeps the index inside the array.
  std::array<bool, 10> seen{};
  for (const QChar ch : text) {
    if (ch.isDigit() && ch.digitValue() >= 0)
      seen[static_cast<std::size_t>(ch.digitValue())] = true;
  }
  std::vector<int> out;
  for (int d = 0; d < 10; ++d) {
    if (seen[static_cast<std::size_t>(d)]) out.push_back(d);
  }
  return out;
}

double 计划追号AI融合服务::_计算定位胆组合理论概率(const QString& label, int star) {
  const int k = static_cast<int>(_解析胆码组合数字(label).size());
  if (k == 0) return 0.0;
  const int m = std::clamp(star, 1, 5);
  // One minus the chance that every position misses: 3 digits on 2 positions give 1 - 0.7^2 =
  // 0.51. This matches the hit rule above, where a single drawn digit is enough.
  return 1.0 - std::pow((10.0 - k) / 10.0, m);
}

TheoreticalProbabilities 计划追号AI融合服务::_计算定位胆组合理论概率映射(const QStringList& pool,
                                                                         int star) {
  TheoreticalProbabilities out;
  for (const QString& label : pool) out.insert(label, _计算定位胆组合理论概率(label, star));
  return out;
}

// ---- per-position forms ----------------------------------------------------

bool 计划追号AI融合服务::_是否逐位形态组合模板(const 计划玩法模板& t, int star) {
  // The star passed in by the scoring code is the number of positions, not the star of the
  // request.
  return 融合_cpp::是逐位形态类型(t) && star >= 1 && star <= 5;
}

int 计划追号AI融合服务::_规范化逐位形态输出注数(const 计划玩法模板& t, int star,
                                                qsizetype pool_size, int count) {
  // Two forms of one binary position would cover everything.
  if (_是否逐位形态组合模板(t, star) && star == 1) return 1;
  return static_cast<int>(std::clamp<qsizetype>(count, 1, std::max<qsizetype>(1, pool_size)));
}

QStringList 计划追号AI融合服务::_生成形态组合候选池(const QStringList& base_forms, int count) {
  if (count <= 1) return base_forms;
  QStringList out;
  // The + written here is what _拆分形态组合标签 splits on, so the two must change together.
  融合_cpp::组合(base_forms, count,
                 [&](const QStringList& chosen) { out.append(chosen.join(u'+')); });
  return out;
}

bool 计划追号AI融合服务::_需要压缩高星形态候选(const 计划玩法模板& t, int star, int count,
                                               qsizetype base_size) {
  // Joining n forms grows combinatorially: 5 out of 32 make 201376 candidates, 5 out of 12 only
  // 792. Compression is limited to stars 4 and 5, and to pools larger than what would be kept
  // anyway.
  return _是否逐位形态组合模板(t, star) && (star == 4 || star == 5) && count > 1 &&
         base_size > _计算高星形态基础保留数量(count, base_size);
}

int 计划追号AI融合服务::_计算高星形态基础保留数量(int count, qsizetype base_size) {
  const int base = static_cast<int>(std::min<qsizetype>(base_size, 1 << 20));
  // Keeps three forms per requested one, held between 10 and 12: a count of 2 keeps 10, a count of
  // 4 keeps 12. The pool size caps that, but the result never drops below count, so a combination
  // of that size can still be formed.
  return std::max(count, std::min(base, std::min(12, std::max(10, 3 * count))));
}

QStringList 计划追号AI融合服务::_生成逐位形态评分候选池(const 形态评分候选池参数& a) {
  const int star = std::max(1, static_cast<int>(a.位置索引列表.size()));
  const int n = _规范化逐位形态输出注数(a.模板, star, a.基础候选池.size(), a.形态数量);
  if (!_需要压缩高星形态候选(a.模板, star, n, a.基础候选池.size()))
    return _生成形态组合候选池(a.基础候选池, n);
  const int keep = _计算高星形态基础保留数量(n, a.基础候选池.size());
  PlanCandidateSelectArgs args;
  // This first pass scores the base forms one by one, so the hit sets hold plain form labels and
  // not joined ones.
  for (const 桌面开奖记录行& row : a.窗口数据) {
    QSet<QString> hit_set;
    for (const QString& label :
         号码池生成器.计算开奖命中标签列表(a.模板, row.开奖号码, a.位置索引列表)) {
      if (!label.isEmpty()) hit_set.insert(label);
    }
    args.period_hit_sets.push_back(std::move(hit_set));
  }
  args.candidates = a.基础候选池;
  args.output_count = keep;
  args.theoretical_probabilities = _计算候选理论概率映射(a.模板, star, a.基础候选池);
  args.candidate_type = QStringLiteral("形态基础");
  args.star = star;
  args.frequency_seconds = a.开奖频率秒;
  args.analysis_strategy = a.参数策略;
  args.enable_formula_portfolio = false;
  if (a.实时轻量) args.validation_limit_override = 50;
  // Only the ranking is read here, and without formula work it does not
  // depend on the walk-forward: skipping it gives the same order.
  args.skip_validation_metrics = true;
  const PlanCandidateSelection ranked = 候选评分引擎.select(args);
  QStringList kept;
  // Takes the scores in the order the engine returns them, which is used as the ranking.
  for (const CandidateScore& score : ranked.candidate_scores) {
    if (kept.size() >= keep) break;
    kept.append(score.label);
  }
  // Fewer than n forms cannot make one combination of n, so the first entries of the unranked pool
  // are used instead.
  if (kept.size() < n) kept = a.基础候选池.mid(0, keep);
  return _生成形态组合候选池(kept, n);
}

QStringList 计划追号AI融合服务::_拆分形态组合标签(const QString& label) {
  QStringList out;
  // Trims each part and drops empty ones, so stray blanks or a trailing + do not create labels
  // that match nothing.
  for (const QString& part : label.split(u'+')) {
    const QString t = part.trimmed();
    if (!t.isEmpty()) out.append(t);
  }
  return out;
}

QSet<QString> 计划追号AI融合服务::_生成形态组合命中集合(const QStringList& hit_labels,
                                                        const QStringList& pool) {
  const QSet<QString> drawn(hit_labels.begin(), hit_labels.end());
  QSet<QString> out;
  for (const QString& label : pool) {
    const QStringList parts = _拆分形态组合标签(label);
    // One drawn part is enough for the whole combination to count as a hit, the rule that the
    // summed probabilities below rely on.
    if (std::any_of(parts.begin(), parts.end(),
                    [&](const QString& part) { return drawn.contains(part); })) {
      out.insert(label);
    }
  }
  return out;
}

// ---- theoretical probabilities ---------------------------------------------

TheoreticalProbabilities 计划追号AI融合服务::_计算形态组合理论概率映射(
    const QStringList& pool, const TheoreticalProbabilities& base) {
  TheoreticalProbabilities out;
  for (const QString& label : pool) {
    QStringList parts = _拆分形态组合标签(label);
    // A repeated part must not be counted twice. The sum treats the parts as outcomes that exclude
    // each other: two parts of 0.0625 give 0.125. A part absent from the base table adds 0.
    parts.removeDuplicates();
    double sum = 0.0;
    for (const QString& part : parts) sum += base.value(part, 0.0);
    out.insert(label, 融合_cpp::clamp(sum, 0.0, 1.0));
  }
  return out;
}

TheoreticalProbabilities 计划追号AI融合服务::_枚举候选理论概率映射(const 计划玩法模板& t, int star,
                                                                   const QStringList& pool) {
  return 计划号码::枚举理论概率映射(t.候选类型, std::max(1, star), pool);
}

TheoreticalProbabilities 计划追号AI融合服务::_计算候选理论概率映射(const 计划玩法模板& t, int star,
                                                                   const QStringList& pool) const {
  return 计算候选理论概率映射(t, star, pool);
}

TheoreticalProbabilities 计算候选理论概率映射(const 计划玩法模板& t, int star,
                                              const QStringList& pool) {
  using Service = 计划追号AI融合服务;
  const int s = std::max(1, star);
  const QString& type = t.候选类型;
  if (融合_cpp::是定位胆(t)) return Service::_计算定位胆组合理论概率映射(pool, s);
  if (Service::_是否逐位形态组合模板(t, s)) {
    // The ":base" suffix keeps this table of single forms under its own key, apart from the one
    // stored under the plain type name. The combination probabilities are computed from it on each
    // call, for the pool at hand.
    const TheoreticalProbabilities base = 融合_cpp::共享概率表(
        type + QStringLiteral(":base"), s,
        [&] { return 计划号码::枚举理论概率映射(type, s, 计划号码::号码池(type, s)); });
    return Service::_计算形态组合理论概率映射(pool, base);
  }
  // The table covers the template's whole pool at the star, so that any
  // part of that pool reads from it.
  return 融合_cpp::共享概率表(type, s, [&] {
    const QStringList full = 计划号码::号码池(type, s);
    TheoreticalProbabilities table;
    // Two kinds have a closed form and need no enumeration. At star 3 a straight label has 1/1000,
    // and a 不定位胆 label has 1 - 0.9^3 = 0.271, the chance that its digit shows up at least once in
    // three positions.
    if (t.候选种类() == 计划候选类型::直选) {
      const double p = 1.0 / static_cast<double>(融合_cpp::十的幂(s));
      for (const QString& label : full) table.insert(label, p);
    } else if (t.候选种类() == 计划候选类型::不定位胆) {
      const double p = 1.0 - std::pow(0.9, s);
      for (const QString& label : full) table.insert(label, p);
    } else {
      table = 计划号码::枚举理论概率映射(type, s, full);
    }
    return table;
  });
}

// ---- display labels and the fallback ---------------------------------------

QStringList 计划追号AI融合服务::_转换模板展示标签列表(const 计划玩法模板& t,
                                                      const QStringList& labels) {
  QStringList out;
  // Splits winning combinations into single forms, keeping the order of first appearance and
  // dropping repeats.
  if (融合_cpp::是逐位形态类型(t)) {
    for (const QString& label : labels) {
      for (const QString& part : _拆分形态组合标签(label)) {
        if (!out.contains(part)) out.append(part);
      }
    }
    return out;
  }
  if (融合_cpp::是定位胆(t)) {
    // The ordered set merges the digits of all labels and sorts them, so one winning combination
    // of 1, 3 and 5 is shown as three labels, each with the dan prefix.
    std::set<int> digits;
    for (const QString& label : labels) {
      for (const int d : _解析胆码组合数字(label)) digits.insert(d);
    }
    for (const int d : digits) out.append(融合_cpp::胆码() + QString::number(d));
    return out;
  }
  for (const QString& label : labels) {
    if (!label.isEmpty()) out.append(label);
  }
  return out;
}

QStringList 计划追号AI融合服务::_生成兜底推荐号码列表(const 计划玩法模板& t,
                                                      const QStringList& pool, int count) {
  // The labels go through the same display conversion as a scored selection, so callers receive
  // one format whichever way the numbers were found.
  const QStringList first = 计划号码::清理标签列表(pool.mid(0, std::max(0, count)));
  return _转换模板展示标签列表(t, first);
}

QString 计划追号AI融合服务::_清理号码文本(const QString& draw_number) {
  QString out;
  for (const QChar ch : draw_number) {
    // Writes each accepted digit back as an ASCII character, so values cut from different draws
    // compare equal whatever digit form the source used.
    if (const int v = 计划号码::号码数字值(ch); v >= 0) out.append(QChar(u'0' + v));
  }
  return out;
}
