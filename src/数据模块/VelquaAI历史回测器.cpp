/*
 * Checks how often past bars of each ranked chart really hit and orders the candidates by that
 * record. 回测当前图组 scores the current window, aligns the charts at their newest bar, fixes one range
 * of cut points for all of them and sends each chart through 复核单图历史, which builds hit lists and
 * turns them into statistics. Those feed a sort key, the block leads and the fusion engine, whose
 * decision picks the candidate that the closing texts describe. Shortage and cancellation leave
 * early through _创建空结果.
 */
#include "数据模块/VelquaAI历史回测器.h"

#include "common/py_math.h"
#include "数据模块/ai_history_fusion.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <thread>
#include <tuple>

namespace VelquaAI历史回测器_文件 {

using 候选 = VelquaAI候选回测成绩;
using 周期统计 = VelquaAI回测周期统计;

constexpr double 无穷周期 = std::numeric_limits<double>::infinity();

// Half-even rounding to six decimals. The stored rates go through it, so later comparisons such as
// 强势 work on rounded values.
double 回测六位(double value) { return py_math::round_half_even(value, 6); }

// Chance of a hit in one draw, 1/period: a period of 4 gives 0.25, and one below 1 is raised to 1
// so that the chance stops at 1. Infinite, NaN, zero or negative periods give 0.
double 回测单期概率(double period) {
  if (!std::isfinite(period) || period <= 0) return 0.0;
  return std::clamp(1.0 / std::max(period, 1.0), 0.0, 1.0);
}

// The run grows by one on a miss and drops to 0 on a hit, so 0,0,1,0 gives 2. An empty list gives
// 0.
int 最大连续未中(const std::vector<char>& hits) {
  int longest = 0;
  int run = 0;
  for (const char hit : hits) {
    run = hit ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  return longest;
}

// Walks back from the newest entry to the first hit, so 0,0,1,0 gives 1; a list without hits gives
// its whole length.
int 最近连续未中(const std::vector<char>& hits) {
  int run = 0;
  for (auto it = hits.rbegin(); it != hits.rend() && !*it; ++it) ++run;
  return run;
}

// Both tests are strict: an excess exactly at the tolerance is neither strong nor weak and reads
// as close to theory.
bool 强势(const 周期统计& s) { return s.超额命中率 > s.波动容忍值; }
bool 弱势(const 周期统计& s) { return s.超额命中率 < -s.波动容忍值; }

QString 历史等级(const 周期统计& main) {
  // The sample gate has to come first: with no samples the tolerance is 0 and the excess is minus
  // the base rate, which 弱势 would accept.
  if (main.样本数 < 30) return QStringLiteral("样本不足");
  if (强势(main)) return QStringLiteral("历史有优势");
  if (弱势(main)) return QStringLiteral("历史偏弱");
  return QStringLiteral("接近理论");
}

QString 近期状态(const 周期统计& long_stat, const 周期统计& recent) {
  if (recent.样本数 < 20) return QStringLiteral("近期样本不足");
  if (强势(long_stat) && 弱势(recent)) return QStringLiteral("近期转弱");
  if (弱势(long_stat) && 弱势(recent)) return QStringLiteral("持续偏弱");
  // Reached with a neutral or weak long record. Strong in both falls through to the stable answer.
  if (!强势(long_stat) && 强势(recent)) return QStringLiteral("近期转强待观察");
  return QStringLiteral("近期稳定");
}

std::vector<char> 尾部(const std::vector<char>& list, std::size_t count) {
  // Without this cap, stepping back from end() would leave the list; a shorter list comes back
  // whole.
  count = std::min(count, list.size());
  return {list.end() - static_cast<std::ptrdiff_t>(count), list.end()};
}

// A missing statistic counts as 0 and so ranks above a negative conservative excess.
double 保守超额或零(const 周期统计* s) { return s ? s->保守超额命中率 : 0.0; }

// Tuples compare from the left, and the caller sorts larger keys first: the main length decides,
// then the 3- and 5-draw figures, then the miss streak, then the rule score. The streak is negated
// so that the shorter one wins, since -4 is greater than -9.
auto 历史排序键(const 候选& c) {
  const auto* main = 取理论周期统计(c);
  return std::make_tuple(保守超额或零(main), main ? main->超额命中率 : 0.0,
                         保守超额或零(查找周期统计(c.周期统计列表, 3)),
                         保守超额或零(查找周期统计(c.周期统计列表, 5)),
                         main ? -main->最大连续未中 : 0, c.当前规则评分);
}

// The main statistic, the 1-draw one standing in.
const 周期统计* 主统计或一期(const 候选& c) {
  if (const auto* main = 取理论周期统计(c)) return main;
  return 查找周期统计(c.周期统计列表, 1);
}

std::pair<QString, QString> 生成结论(const 候选& c) {
  const 周期统计* M = 主统计或一期(c);
  const 周期统计* O = 查找周期统计(c.周期统计列表, 1);
  // The 1-draw statistic may be absent from a hand-built candidate; the first one then takes its
  // place, and O stays null only for an empty list.
  if (!O && !c.周期统计列表.empty()) O = &c.周期统计列表.front();
  const QString scope = QStringLiteral("Top1理论周期%1期").arg(M ? M->观察期数 : 0);
  // The null test must precede every *M below; the same limit of 30 samples is used in 历史等级.
  if (!M || M->样本数 < 30) {
    return {QStringLiteral("当前%1复核样本偏少，只能作为初步参考。").arg(scope),
            QStringLiteral("至少积累足够理论周期验证点后，历史成绩才参与推荐排序。")};
  }
  QString conclusion;
  if (弱势(*M)) {
    conclusion =
        QStringLiteral("%1复核明显低于理论计划成功概率，历史层会降低推荐优先级。").arg(scope);
  } else if (强势(*M)) {
    conclusion =
        QStringLiteral("%1复核高于理论计划成功概率，可作为历史验证较好的观察候选。").arg(scope);
  } else if (O && 弱势(*O)) {
    conclusion = QStringLiteral("%1接近理论，但1期回测偏弱，下一期开奖语气需要保守。").arg(scope);
  } else {
    conclusion =
        QStringLiteral("当前%1复核与理论计划成功概率接近，推荐结果应保持观察口径。").arg(scope);
  }
  // The risk text looks at the worst streak over all lengths, not just the main one. A streak
  // counts review points, so 12 misses at length 5 are 12 windows of five draws and land in the
  // middle branch.
  int longest = 0;
  for (const auto& s : c.周期统计列表) longest = std::max(longest, s.最大连续未中);
  QString risk;
  if (longest >= 20) {
    risk = QStringLiteral("历史中出现过连续 %1 次未命中，风险偏高。").arg(longest);
  } else if (longest >= 10) {
    risk = QStringLiteral("历史中出现过连续 %1 次未命中，需要控制追踪强度。").arg(longest);
  } else {
    risk = QStringLiteral("当前回测未发现特别极端的连续未中，但不代表未来不会发生。");
  }
  return {conclusion, risk};
}

// One chart under review, its indexes aligned at the newest bar.
struct 复核图表 {
  // Both pointers are borrowed: row from the recommendation, lines from the caller's group. A
  // main_length of 0 means that the period gives no usable length.
  const VelquaAI排序项* row = nullptr;
  const 彩票K线列表* lines = nullptr;
  double period = 0.0;
  int main_length = 0;
};

}  // namespace VelquaAI历史回测器_文件

// NaN and unreadable text become infinite. Zero and negative numbers pass through unchanged; the
// helpers below then give them a chance of 0 and no main length.
double 解析理论周期(const VelquaAI理论周期值& value) {
  if (const auto* number = std::get_if<double>(&value)) {
    return std::isnan(*number) ? VelquaAI历史回测器_文件::无穷周期 : *number;
  }
  bool ok = false;
  const double parsed = std::get<QString>(value).trimmed().toDouble(&ok);
  return ok && !std::isnan(parsed) ? parsed : VelquaAI历史回测器_文件::无穷周期;
}

// Lower end of the Wilson score interval, which stays below the plain rate by more when samples
// are few. With rate 0.5 and 100 samples it gives about 0.419.
double 计算威尔逊下限(double rate, double samples) {
  if (samples <= 0) return 0.0;
  const double z = 1.645;
  const double q = std::clamp(rate, 0.0, 1.0);
  const double z2 = z * z;
  const double bound =
      (q + z2 / (2 * samples) - z * std::sqrt((q * (1 - q) + z2 / (4 * samples)) / samples)) /
      (1 + z2 / samples);
  return std::clamp(bound, 0.0, 1.0);
}

// Rounds the period up to whole draws: 9.3 gives 10 and 0.4 gives 1. A result of 0 tells callers
// to fall back to the 1-draw statistic.
int 计算理论周期观察期数(double period, long long shortest) {
  if (!std::isfinite(period) || period <= 0) return 0;
  // A digit chart's 10.000000000000002 is a period of 10, not 11.
  const double length = std::max(1.0, std::ceil(py_math::round_half_even(period, 9)));
  // Compared while still a double, so a huge period is rejected before the cast to int could
  // overflow. With a shortest chart of 40 bars, 38.7 gives 39 but 39.2 gives 0, because a window
  // must leave at least one bar before it.
  if (length > 60 || length >= static_cast<double>(std::max<long long>(2, shortest))) return 0;
  return static_cast<int>(length);
}

// Chance of at least one hit in length draws, 1 - (1 - p)^length: period 2 over 3 draws gives 1 -
// 0.5^3 = 0.875. A length below 1 is taken as 1.
double 计算理论基准率(double period, int length) {
  const double p = VelquaAI历史回测器_文件::回测单期概率(period);
  if (p == 0.0) return 0.0;
  if (p == 1.0) return 1.0;
  return 1.0 - std::pow(1.0 - p, std::max(1, length));
}

// The two vectors run in parallel, with the rule-first chart at index 0 as the reference. Each
// lead is 0 to 3, and a tie in a block earns nothing.
std::vector<int> 计算稳定区块领先映射(const std::vector<std::vector<char>>& hit_lists,
                                      const std::vector<double>& chances) {
  std::vector<int> leads(hit_lists.size(), 0);
  if (hit_lists.empty()) return leads;
  leads[0] = 3;
  const auto& ref = hit_lists[0];
  for (std::size_t i = 1; i < hit_lists.size(); ++i) {
    const auto& own = hit_lists[i];
    const std::size_t c = std::min({own.size(), ref.size(), std::size_t{120}});
    // Fewer than 24 common entries cannot fill three blocks of 8, so the lead stays 0.
    if (c < 24) continue;
    // A third of the common length, kept within 8 to 40: 100 entries give blocks of 33, and the
    // 120 cap above gives 40. Three blocks therefore fit in both lists, and begin below cannot
    // underflow.
    const std::size_t s = std::max<std::size_t>(8, std::min<std::size_t>(40, c / 3));
    int lead = 0;
    for (std::size_t block = 0; block < 3; ++block) {
      auto block_rate = [&](const std::vector<char>& list) {
        const std::size_t begin = list.size() - 3 * s + block * s;
        int hits = 0;
        for (std::size_t k = begin; k < begin + s; ++k) hits += list[k];
        return static_cast<double>(hits) / static_cast<double>(s);
      };
      if (block_rate(own) - chances[i] > block_rate(ref) - chances[0]) ++lead;
    }
    leads[i] = lead;
  }
  return leads;
}

VelquaAI回测周期统计 生成回测周期统计(int length, const std::vector<char>& hits, double base) {
  const int k = static_cast<int>(hits.size());
  int h = 0;
  double base_sum = 0.0;
  for (const char hit : hits) {
    h += hit;
    base_sum += base;
  }
  const double b = k > 0 ? base_sum / k : base;
  const double rate = k > 0 ? static_cast<double>(h) / k : 0.0;
  // Acts as if 20 more points had hit exactly at the base rate, so a short list stays near theory;
  // the same 20 are added to the samples of the bound.
  const double shrunk = k > 0 ? (h + 20.0 * b) / (k + 20.0) : b;
  const double conservative = 计算威尔逊下限(shrunk, k + 20.0);
  VelquaAI历史回测器_文件::周期统计 s;
  s.观察期数 = length;
  s.样本数 = k;
  // Equal to the sample count because 复核单图历史 spaces its points so that windows do not overlap.
  s.独立样本数 = k;
  s.命中数 = h;
  s.命中率 = VelquaAI历史回测器_文件::回测六位(rate);
  s.理论基准率 = VelquaAI历史回测器_文件::回测六位(b);
  s.超额命中率 = VelquaAI历史回测器_文件::回测六位(rate - b);
  s.收缩命中率 = VelquaAI历史回测器_文件::回测六位(shrunk);
  s.保守命中率 = VelquaAI历史回测器_文件::回测六位(conservative);
  s.保守超额命中率 = VelquaAI历史回测器_文件::回测六位(conservative - b);
  // 1.96 standard errors of the base rate, at least 0.005. With b = 0.25 and k = 80 it is about
  // 0.095, so an excess of 0.125 counts as strong.
  s.波动容忍值 =
      k > 0 ? VelquaAI历史回测器_文件::回测六位(std::max(0.005, 1.96 * std::sqrt(b * (1 - b) / k)))
            : 0.0;
  s.最大连续未中 = VelquaAI历史回测器_文件::最大连续未中(hits);
  s.最近连续未中 = VelquaAI历史回测器_文件::最近连续未中(hits);
  return s;
}

// The caller must keep start + points - 1 + n within L for each length n, and pass a nonzero
// main_length that is also in lengths; otherwise the prefix is overrun or the main list stays
// empty.
std::optional<VelquaAI单图复核结果> 复核单图历史(const 彩票K线列表& lines, long long L,
                                                 long long start, long long points,
                                                 const std::vector<int>& lengths, double period,
                                                 int main_length,
                                                 const std::function<bool(const 彩票K线&)>& hit,
                                                 const 取消令牌& cancel) {
  // Hits of the aligned bars from the first cut point to the newest bar, as
  // running counts, so that every window is one subtraction.
  const long long offset = static_cast<long long>(lines.size()) - L;
  // Entry j holds the hits of the first j bars from start, hence one more entry than bars and a
  // leading 0.
  std::vector<int> prefix(static_cast<std::size_t>(L - start + 1), 0);
  for (long long i = start; i < L; ++i) {
    const bool is_hit = hit(lines[static_cast<std::size_t>(i + offset)]);
    prefix[static_cast<std::size_t>(i - start + 1)] =
        prefix[static_cast<std::size_t>(i - start)] + (is_hit ? 1 : 0);
  }
  VelquaAI单图复核结果 out;
  for (const int n : lengths) {
    // Independent points: every n-th, ending on the newest cut point.
    const long long first = n == 1 || points == 1 ? 0 : (points - 1) % n;
    // The step equals the window length, so neighbouring windows share no bar. With 400 points and
    // n = 5, first is 399 % 5 = 4 and the positions 4, 9, ..., 399 give 80 points.
    const long long step = n == 1 || points == 1 ? 1 : n;
    std::vector<char> hits;
    hits.reserve(static_cast<std::size_t>(points / step + 1));
    int selected = 0;
    for (long long pos = first; pos < points; pos += step) {
      const auto from = static_cast<std::size_t>(pos);
      // A point hits when at least one of its n bars does. Bars 1,0,0 give the counts 0,1,1,1: the
      // two bars from position 1 compare 1 with 1 and miss.
      hits.push_back(prefix[from + static_cast<std::size_t>(n)] > prefix[from] ? 1 : 0);
      // A look at the flag now and then; the scheduler shares the cores, a
      // yield here only gave the slice away 80 times a chart.
      if (++selected % 80 == 0 && cancel.已取消()) return std::nullopt;
    }
    out.周期统计列表.push_back(生成回测周期统计(n, hits, 计算理论基准率(period, n)));
    // Copied, not moved: when main_length is also 1, the next line still needs the list.
    if (n == 1) out.一期命中列表 = hits;
    if (n == main_length) out.主命中列表 = std::move(hits);
  }
  if (main_length == 0) out.主命中列表 = out.一期命中列表;
  const int main_or_one = main_length > 0 ? main_length : 1;
  // The tail of 100 counts review points, not bars; at length n they span up to 100 * n draws.
  out.近期一期统计 = 生成回测周期统计(1, VelquaAI历史回测器_文件::尾部(out.一期命中列表, 100),
                                      计算理论基准率(period, 1));
  out.近期主统计 = 生成回测周期统计(main_or_one, VelquaAI历史回测器_文件::尾部(out.主命中列表, 100),
                                    计算理论基准率(period, main_or_one));
  return out;
}

// A null scorer is replaced by a default one. 回测当前图组 dereferences 评分器 without a test, so code that
// replaces this public member must keep it non-null.
VelquaAI历史回测器::VelquaAI历史回测器(std::shared_ptr<VelquaAI规则评分器> scorer)
    : 评分器(scorer ? std::move(scorer) : std::make_shared<VelquaAI规则评分器>()) {}

VelquaAI历史回测结果 VelquaAI历史回测器::_创建空结果(const QString& state, const QString& hint,
                                                     const QString& first, const QString& last,
                                                     bool fusion, const QString& mode) const {
  VelquaAI历史回测结果 out;
  out.状态 = state;
  out.结论 = hint;
  out.权重版本 = 权重版本;
  out.算法版本 = 算法版本;
  out.回测模式 = QStringLiteral("未执行");
  out.起始期 = first;
  out.截止期 = last;
  out.风险提示 = QStringLiteral("样本不足时不调整权重，也不把当前推荐解释为已通过历史验证。");
  out.历史融合已启用 = fusion;
  out.历史融合模式 = mode;
  return out;
}

// The order of the steps matters: candidates are trimmed before the lengths are collected, the
// lengths fix the cut points, and the block leads are computed before the sort breaks the rule
// order.
VelquaAI历史回测结果 VelquaAI历史回测器::回测当前图组(const VelquaAIK线组& group,
                                                      const VelquaAI回测参数& args,
                                                      const 取消令牌& cancel) {
  const bool fusion = args.历史融合启用;
  const QString& mode = args.历史融合模式;
  auto empty = [&](const char* state, const QString& hint,
                   const QString& first = QStringLiteral("--"),
                   const QString& last = QStringLiteral("--")) {
    return _创建空结果(QString::fromUtf8(state), hint, first, last, fusion, mode);
  };
  auto cancelled = [&] { return empty("已取消", QStringLiteral("本轮回测已被更新的操作替代。")); };

  if (group.begin() == group.end()) {
    return empty("样本不足", QStringLiteral("当前没有可回测的 K 线组。"));
  }
  if (cancel.已取消()) return cancelled();

  // Holds pointers into the caller's group, which has to stay unchanged until the back-test
  // returns. Empty charts are dropped here, so the shortest length below is at least 1.
  std::vector<std::pair<VelquaAI图表标签, const 彩票K线列表*>> charts;
  for (const auto& [label, lines] : group) {
    if (!lines.empty()) charts.emplace_back(label, &lines);
  }
  if (charts.empty()) return empty("样本不足", QStringLiteral("当前 K 线组为空，无法回测。"));

  std::size_t shortest = charts.front().second->size();
  for (const auto& chart : charts) shortest = std::min(shortest, chart.second->size());
  const long long L = static_cast<long long>(shortest);

  // Issues are read from the first chart, aligned at its newest bar.
  auto issue_at = [&](long long index) {
    const 彩票K线列表& lines = *charts.front().second;
    // Index 0 is the oldest bar that all charts share: with 520 bars here and L = 500 it is bar
    // 20. The clamp keeps an index outside the range on an existing bar.
    const long long offset = static_cast<long long>(lines.size()) - L;
    const auto at =
        std::clamp<long long>(index + offset, 0, static_cast<long long>(lines.size()) - 1);
    const 彩票K线& line = lines[static_cast<std::size_t>(at)];
    if (!line.issue.isEmpty()) return line.issue;
    if (!line.timestamp.isEmpty()) return line.timestamp;
    return QStringLiteral("--");
  };

  std::set<int> base_set = {1, 3, 5};
  // Zero or negative lengths from the caller become 1, and the set removes duplicates.
  for (const int n : args.观察期数列表) base_set.insert(std::max(1, n));
  const int largest_base = *base_set.rbegin();
  // A cut point needs a full window after it, so L has to exceed the longest base length.
  if (L <= largest_base) {
    return empty("样本不足",
                 QStringLiteral("有效历史只有 %1 期，暂不足以完成基础滚动回测。").arg(L),
                 issue_at(0), issue_at(L - 1));
  }

  // Score the current window once.
  const int W = std::max(30, args.评分窗口期数);
  std::vector<彩票K线列表> tails;
  // Needed for correctness, not just speed: window keeps pointers to elements of tails, and a
  // reallocation would leave them dangling.
  tails.reserve(charts.size());
  std::vector<std::pair<VelquaAI图表标签, const 彩票K线列表*>> window;
  for (const auto& [label, lines] : charts) {
    if (lines->size() <= static_cast<std::size_t>(W)) {
      window.emplace_back(label, lines);
    } else {
      tails.emplace_back(lines->end() - W, lines->end());
      window.emplace_back(label, &tails.back());
    }
  }
  VelquaAI评分参数 scoring;
  for (const auto& [label, lines] : charts) {
    // A chart without a given period gets no entry here; its period is later read from the
    // scorer's own row.
    if (const auto* period = 按标签查找(args.理论周期映射, label)) {
      scoring.理论周期映射[label] = 解析理论周期(*period);
    }
    if (const auto* bets = 按标签查找(args.单式注数映射, label))
      scoring.单式注数映射[label] = *bets;
  }
  scoring.位置名称 = args.位置名称;
  scoring.走势名称 = args.走势名称;
  scoring.格式化推荐目标 = args.格式化推荐目标;
  scoring.最新期 = issue_at(L - 1);
  auto recommendation = 评分器->生成推荐结果(window, scoring);
  if (!recommendation) {
    return empty("样本不足", QStringLiteral("当前规则评分没有形成有效候选，暂不能回测。"),
                 issue_at(0), issue_at(L - 1));
  }
  // Shared ownership lets the rows stay in place: review points into this object, which is also
  // handed out with the result.
  auto shared_recommendation = std::make_shared<const VelquaAI推荐结果>(std::move(*recommendation));

  // Rule candidates, in ranking order.
  std::vector<VelquaAI历史回测器_文件::复核图表> review;
  for (const auto& row : shared_recommendation->排名列表) {
    const QString text = 图表标签文本(row.图表标签);
    const auto chart = std::find_if(charts.begin(), charts.end(),
                                    [&](const auto& c) { return 图表标签文本(c.first) == text; });
    if (chart == charts.end()) continue;
    VelquaAI历史回测器_文件::复核图表 item;
    item.row = &row;
    item.lines = chart->second;
    const auto* given = 按标签查找(args.理论周期映射, row.图表标签);
    // A period from the caller wins over the one in the scorer's row.
    item.period = given ? 解析理论周期(*given) : row.理论周期;
    item.main_length = 计算理论周期观察期数(item.period, L);
    review.push_back(std::move(item));
  }
  // Trimmed before the lengths are collected, so a dropped chart cannot lengthen N and cost the
  // others cut points.
  if (args.候选数量 && *args.候选数量 >= 1 &&
      review.size() > static_cast<std::size_t>(*args.候选数量)) {
    review.resize(static_cast<std::size_t>(*args.候选数量));
  }

  std::set<int> lengths = base_set;
  for (const auto& item : review) {
    if (item.main_length > 0) lengths.insert(item.main_length);
  }
  // All charts and lengths share the same cut points, so the longest window sets the newest one.
  // With L = 500, N = 10 and at most 400 points, end is 490, start is 91 and points is 400; with L
  // = 200, start is 0 and points is 191.
  const long long N = *lengths.rbegin();
  const long long end = L - N;
  const long long start = std::max<long long>(0, end - std::max(1, args.最大回测点数) + 1);
  if (end < start) {
    return empty("样本不足", QStringLiteral("可用历史截止点不足，暂不能形成有效理论周期复核。"));
  }
  const long long points = end - start + 1;

  const std::vector<int> lengths_list(lengths.begin(), lengths.end());
  std::vector<VelquaAI历史回测器_文件::候选> provisional;
  std::vector<std::vector<char>> main_hits;
  std::vector<double> chances;
  for (std::size_t index = 0; index < review.size(); ++index) {
    if (cancel.已取消()) return cancelled();
    if (index > 0) std::this_thread::yield();
    VelquaAI历史回测器_文件::复核图表& item = review[index];
    auto reviewed = 复核单图历史(
        *item.lines, L, start, points, lengths_list, item.period, item.main_length,
        [this](const 彩票K线& bar) { return 评分器->判断命中(bar); }, cancel);
    if (!reviewed) return cancelled();

    VelquaAI历史回测器_文件::候选 c;
    c.图表标签 = item.row->图表标签;
    c.推荐目标 = item.row->推荐目标;
    c.当前规则排名 = static_cast<int>(index) + 1;
    c.当前规则评分 = item.row->综合评分;
    c.周期统计列表 = std::move(reviewed->周期统计列表);
    c.理论周期 = std::isfinite(item.period) ? VelquaAI历史回测器_文件::回测六位(item.period) : 0.0;
    c.理论周期观察期数 = item.main_length;
    const VelquaAI历史回测器_文件::周期统计& recent_one = reviewed->近期一期统计;
    const VelquaAI历史回测器_文件::周期统计& recent_main = reviewed->近期主统计;
    // The dereference holds because length 1 is always in base_set. The reference points into c,
    // so its last use must come before c is moved below.
    const VelquaAI历史回测器_文件::周期统计& main = *VelquaAI历史回测器_文件::主统计或一期(c);
    c.历史等级 = VelquaAI历史回测器_文件::历史等级(main);
    c.近期样本数 = recent_one.样本数;
    c.近期一期超额命中率 = recent_one.超额命中率;
    c.近期状态 = VelquaAI历史回测器_文件::近期状态(main, recent_main);
    c.近期理论周期超额命中率 = recent_main.超额命中率;
    // provisional, main_hits and chances grow together and share an index, with the rule-first
    // chart at 0.
    provisional.push_back(std::move(c));
    main_hits.push_back(std::move(reviewed->主命中列表));
    chances.push_back(计算理论基准率(item.period, item.main_length > 0 ? item.main_length : 1));
  }
  if (provisional.empty()) {
    return empty("样本不足", QStringLiteral("当前同屏规则没有形成有效历史成绩。"));
  }

  // Must run before the sort, while the leads still match the candidates by index.
  const std::vector<int> leads = 计算稳定区块领先映射(main_hits, chances);
  for (std::size_t i = 0; i < provisional.size(); ++i) provisional[i].稳定区块领先数 = leads[i];
  // Stable, so equal keys keep the rule order.
  std::stable_sort(
      provisional.begin(), provisional.end(),
      [](const VelquaAI历史回测器_文件::候选& a, const VelquaAI历史回测器_文件::候选& b) {
        return VelquaAI历史回测器_文件::历史排序键(a) > VelquaAI历史回测器_文件::历史排序键(b);
      });
  for (std::size_t i = 0; i < provisional.size(); ++i) {
    provisional[i].历史验证排名 = static_cast<int>(i) + 1;
  }

  // Below 100 cut points the statistics are still reported, but the flag tells the fusion engine
  // and the result that history does not sort.
  const bool sorting = points >= 100;
  // Read from review, which still has the rule order; provisional is sorted by history by now.
  const VelquaAI图表标签 rule_first = review.front().row->图表标签;
  const HistoryFusionDecision decision =
      AIHistoryFusionEngine().apply(provisional, rule_first, fusion, mode, sorting,
                                    static_cast<double>(std::max<long long>(0, args.开奖频率秒)));

  const QString final_text = decision.final_label ? 图表标签文本(*decision.final_label) : QString();
  auto final_candidate = std::find_if(decision.candidates.begin(), decision.candidates.end(),
                                      [&](const VelquaAI历史回测器_文件::候选& c) {
                                        return 图表标签文本(c.图表标签) == final_text;
                                      });
  // If no candidate carries the final label, the texts and statistics describe the first one.
  if (final_candidate == decision.candidates.end()) final_candidate = decision.candidates.begin();
  auto [conclusion, risk] = VelquaAI历史回测器_文件::生成结论(*final_candidate);
  // At most one of these prefixes is put before the conclusion.
  if (!fusion) {
    conclusion = QStringLiteral("历史融合未启用，最终推荐完全按当前规则评分；") + conclusion;
  } else if (sorting && final_text != 图表标签文本(rule_first)) {
    conclusion = QStringLiteral("当前同屏%1张图全部完成历史融合，%2通过统计切换保护后优先；")
                     .arg(decision.candidates.size())
                     .arg(final_candidate->推荐目标) +
                 conclusion;
  } else if (sorting && decision.protection_status == QStringLiteral("保持规则第一")) {
    conclusion = decision.explanation + QStringLiteral("；") + conclusion;
  } else if (!sorting) {
    conclusion =
        QStringLiteral("当前仅有%1个完整验证点，历史成绩暂不参与排序。").arg(points) + conclusion;
  }

  VelquaAI历史回测结果 out;
  out.状态 = QStringLiteral("已完成");
  out.权重版本 = 权重版本;
  out.回测模式 = QStringLiteral("最近%1点理论周期复核").arg(points);
  out.预热期数 = 0;
  out.评分窗口期数 = W;
  out.回测点数 = static_cast<int>(points);
  // Names the bar just before the first cut point: start 91 gives index 90, while start 0 has no
  // earlier bar and uses 0.
  out.起始期 = issue_at(start == 0 ? 0 : start - 1);
  out.截止期 = issue_at(end - 1);
  out.结论 = conclusion;
  out.风险提示 = risk;
  out.周期统计列表 = final_candidate->周期统计列表;
  out.候选成绩列表 = decision.candidates;
  out.当前规则第一标签 = rule_first;
  out.最终推荐标签 = decision.final_label;
  out.历史排序已启用 = sorting;
  out.算法版本 = 算法版本;
  out.切换保护状态 = decision.protection_status;
  out.切换保护说明 = decision.explanation;
  out.历史融合已启用 = fusion;
  out.历史融合模式 = decision.mode;
  out.融合排序已启用 = fusion && sorting;
  out.融合候选数量 = static_cast<int>(decision.candidates.size());
  out.当前规则推荐结果 = std::move(shared_recommendation);
  return out;
}
