/*
 * Draws random number packages for one position or several and returns them as labelled charts in
 * one 随机搜索结果, either as drawn or filtered by V shape, by a 0/1 pattern or by indicator conditions.
 * Each search builds on 基础结果 and adds charts through 加图; pattern and indicator searches that
 * reject their input or find nothing return a bare record with a message instead. A worker owns
 * copies of its input, runs one search in 执行, and run turns the record or an exception into a
 * signal. 在后台运行 puts that run on the background pool; cancelling and progress exist for the
 * indicator search alone.
 */
#include "界面模块/随机同屏/随机同屏搜索任务.h"

#include "common/py_math.h"
#include "common/后台任务.h"
#include "common/时钟工具.h"
#include "数据模块/彩票K线生成器.h"
#include "数据模块/彩票分类规则计算器.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <stdexcept>

namespace 随机同屏搜索任务 {

using namespace 随机同屏号码包;
using 随机同屏图形匹配::指定位置数;

// Takes positions from the front of the list, so its order decides which ones get a chart. With 12
// positions and 最大同屏图数 10 the first 10 are returned; a limit of 0 or less still gives one, and an
// empty list gives none.
std::vector<同屏位置项> 前几个位置(const 随机搜索公共参数& p) {
  const std::size_t count =
      std::min(p.位置列表.size(), static_cast<std::size_t>(std::max(1, p.最大同屏图数)));
  return {p.位置列表.begin(), p.位置列表.begin() + static_cast<std::ptrdiff_t>(count)};
}

// The set drops duplicates and sorts, so positions with indexes {2,3} and {0,2} give {0,2,3}.
std::vector<int> 全部位置索引(const std::vector<同屏位置项>& positions) {
  std::set<int> seen;
  for (const auto& position : positions)
    seen.insert(position.位置索引列表.begin(), position.位置索引列表.end());
  return {seen.begin(), seen.end()};
}

// The record's keys every successful search carries; maps start empty.
随机搜索结果 基础结果(const 随机搜索公共参数& p, const QString& 全位置后缀) {
  随机搜索结果 out;
  out.号码包映射.emplace();
  out.位置映射.emplace();
  if (p.是否全位置同屏) {
    out.当前位置名称 = 星级显示名称(std::max(1, p.星级)) + 全位置后缀;
    // The union covers the whole 位置列表, including positions past 最大同屏图数 that get no chart.
    out.当前位置索引列表 = 全部位置索引(p.位置列表);
  } else {
    out.当前位置名称 = p.单位置名称;
    out.当前位置索引列表 = p.单位置索引列表;
  }
  return out;
}

// Dereferences both maps without a check, so the record must come from 基础结果; a failure record
// leaves them absent. Writing both together keeps chart order and labels the same in each.
void 加图(随机搜索结果& record, const QString& label, const QStringList& package,
          const 同屏位置项& position) {
  record.号码包映射->emplace_back(label, package);
  record.位置映射->emplace_back(label, position);
}

// The first value seeds the result, so a map holding only negative values yields its true maximum
// rather than 0. An empty map gives 0.
template <class V>
double 最大值(const 标签映射<V>& map) {
  double best = 0.0;
  bool any = false;
  for (const auto& [label, value] : map) {
    best = any ? std::max(best, value) : value;
    any = true;
  }
  return best;
}

// ---- indicator search ----

struct 指标候选 {
  // Numbers stay as integers while candidates compete; they become text only when a candidate is
  // charted.
  std::vector<int> 号码;
  double 评分 = 0.0;
  QString 趋势标签;
  标签映射<double> 条件评分映射;
};

constexpr double 心跳秒 = 0.05;

// Working state of one indicator search, shared by its positions: 尝试次数 keeps counting from one
// position to the next and 已取消 stays set once raised. Several fields are references, so the object
// must not outlive the arguments of generate_indicator_search_result. That function fills it with
// a positional brace list, so reordering the fields here means reordering that list too.
struct 指标搜索状态 {
  const 随机搜索公共参数& 参数;
  const std::vector<开奖数据行>& 行;
  const QStringList& 条件;
  int 窗口 = 1;
  int 聚合 = 1;
  const std::optional<趋势K线参数配置>& 设置;
  QString 摘要;
  int 目标组数 = 1;
  const 取消检查函数& 取消检查;
  const 进度回调函数& 进度回调;
  随机数引擎& 随机;
  int 尝试次数 = 0;
  bool 已取消 = false;
  double 上次报告秒 = 时钟::单调秒();

  // An empty callback means the search can't be cancelled and runs to its normal end.
  bool 应取消() const { return 取消检查 && 取消检查(); }

  // The time of the last report is reset even without a callback, because 搜索位置 uses it to decide
  // when the next report is due.
  void 报告(int 已找到, const QString& 位置, double 最高) {
    上次报告秒 = 时钟::单调秒();
    if (!进度回调) return;
    指标搜索进度 progress;
    progress.已找到 = std::max(0, 已找到);
    progress.目标数量 = 目标组数;
    progress.尝试次数 = 尝试次数;
    progress.当前位置 = 位置;
    progress.条件摘要 = 摘要;
    progress.连续满足期数 = 窗口;
    progress.K线聚合期数 = 聚合;
    progress.最高强度评分 = 三位(最高);
    try {
      进度回调(progress);
    } catch (...) {
      // A display failure must not end the search.
    }
  }

  // Random packages at one position until `t` pass (or the budget ends).
  std::vector<指标候选> 搜索位置(int t, const 同屏位置项& position, int 已有图数) {
    // A longer window is harder to satisfy, so it earns more tries: 15% for each bar beyond the
    // first, at most double, and never more than 1200. One chart of 100 numbers has a base of 80;
    // a window of 3 gives factor 1.3 and 104 attempts.
    const int base = 计算指标搜索最大尝试次数(t, 参数.注数);
    const double factor = std::min(2.0, 1.0 + 0.15 * std::max(0, 窗口 - 1));
    const int attempts =
        std::min(1200, std::max(base, static_cast<int>(static_cast<double>(base) * factor)));
    // Collects more passing candidates than needed so that the best can be chosen, then stops
    // early. For t = 1 the limit is 5, for t = 10 it is 40, unless the attempt budget is smaller.
    const int limit = std::min(attempts, std::max(4 * t, t + 4));
    const int k = 有效星级(参数.星级);
    // Read once per position; each candidate is then measured against the same numbers.
    const 位置号码序列 numbers = 读取位置号码(行, position.位置索引列表);
    const std::size_t 位置数 = position.位置索引列表.size();

    std::vector<指标候选> kept;
    double best = 0.0;
    // Capped at t because kept may hold surplus candidates; without the cap, progress could show
    // more charts than the target.
    auto found = [&] { return 已有图数 + std::min(static_cast<int>(kept.size()), t); };
    报告(found(), position.位置名称, best);
    for (int i = 0; i < attempts; ++i) {
      // Leaving the loop rather than the method lets the candidates found so far still be sorted
      // and returned.
      if (应取消()) {
        已取消 = true;
        报告(found(), position.位置名称, best);
        break;
      }
      ++尝试次数;
      std::vector<int> package = 抽取号码(k, 参数.注数, 随机);
      const 号码包表 table = 构建号码包表(package, k, numbers.位数);
      // The package size has to be read here, before the package is moved into kept below.
      const QString metric =
          QStringLiteral("指标搜索") + QString::number(package.size()) + QStringLiteral("注");
      彩票K线列表 bars =
          绘图K线(遗漏K线(numbers, table, QString(), metric), 位置数, table.不同数量, 聚合, 设置);
      const 指标连续条件详情 detail = 评估随机同屏指标连续条件详情(bars, 条件, 窗口, 设置);
      if (detail.是否满足) {
        const double score = detail.排序评分;
        best = std::max(best, score);
        kept.push_back({std::move(package), score, detail.趋势标签, detail.条件评分映射});
        报告(found(), position.位置名称, best);
        if (static_cast<int>(kept.size()) >= limit) break;
      } else if (尝试次数 % 15 == 0 || 时钟::单调秒() - 上次报告秒 >= 心跳秒) {
        // Long histories make single candidates slow; the page still hears
        // from the search at least every 心跳秒.
        报告(found(), position.位置名称, best);
      }
    }
    // Sorting must come before the cut to t, or the first passing candidates would win instead of
    // the highest scores. The stable sort leaves equal scores in drawing order.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const 指标候选& a, const 指标候选& b) { return a.评分 > b.评分; });
    if (static_cast<int>(kept.size()) > t) kept.resize(static_cast<std::size_t>(t));
    return kept;
  }
};

}  // namespace 随机同屏搜索任务

using namespace 随机同屏号码包;
using namespace 随机同屏搜索任务;

// Lists the names in a fixed order that doesn't depend on when fields were filled. 是否成功 is a plain
// bool and so is always listed; a field set to false, 0 or an empty map also counts as present. A
// new optional field needs its own line here to appear.
QStringList RandomSearchResult::键列表() const {
  QStringList keys{QStringLiteral("是否成功")};
  auto add = [&keys](bool present, const char* name) {
    if (present) keys.append(QString::fromUtf8(name));
  };
  add(错误信息.has_value(), "错误信息");
  add(号码包映射.has_value(), "号码包映射");
  add(位置映射.has_value(), "位置映射");
  add(当前位置名称.has_value(), "当前位置名称");
  add(当前位置索引列表.has_value(), "当前位置索引列表");
  add(评分映射.has_value(), "评分映射");
  add(最高分.has_value(), "最高分");
  add(匹配率映射.has_value(), "匹配率映射");
  add(实际图形映射.has_value(), "实际图形映射");
  add(有效图形.has_value(), "有效图形");
  add(指定位置数.has_value(), "指定位置数");
  add(最高匹配率.has_value(), "最高匹配率");
  add(条件名称列表.has_value(), "条件名称列表");
  add(条件ID列表.has_value(), "条件ID列表");
  add(条件摘要.has_value(), "条件摘要");
  add(连续满足期数.has_value(), "连续满足期数");
  add(K线聚合期数.has_value(), "K线聚合期数");
  add(最少K线根数.has_value(), "最少K线根数");
  add(条件摘要映射.has_value(), "条件摘要映射");
  add(指标强度评分映射.has_value(), "指标强度评分映射");
  add(指标趋势标签映射.has_value(), "指标趋势标签映射");
  add(最高强度评分.has_value(), "最高强度评分");
  add(搜索尝试次数.has_value(), "搜索尝试次数");
  add(是否取消.has_value(), "是否取消");
  add(目标组数.has_value(), "目标组数");
  add(任务编号.has_value(), "任务编号");
  add(注数.has_value(), "注数");
  add(耗时秒.has_value(), "耗时秒");
  return keys;
}

// ---- building blocks ----

QStringList 生成随机号码包(int 星级, int 注数, 随机数引擎& 随机) {
  // The same k is used for drawing and for formatting, so the text width matches the space the
  // numbers came from.
  const int k = 有效星级(星级);
  return 号码文本列表(抽取号码(k, 注数, 随机), k);
}

QString 按位置筛选号码(const QString& 开奖号码,
                       const std::optional<std::vector<int>>& 位置索引列表) {
  return 彩票分类规则计算器::按位置筛选号码(开奖号码, 位置索引列表);
}

std::vector<double> 生成随机号码包动能值列表(const std::vector<开奖数据行>& 开奖数据列表,
                                             const std::vector<int>& 位置索引列表,
                                             const QStringList& 号码包) {
  // With no rows or no numbers there is nothing to measure, and the result is empty rather than an
  // error.
  if (开奖数据列表.empty() || 号码包.isEmpty()) return {};
  const 位置号码序列 numbers = 读取位置号码(开奖数据列表, 位置索引列表);
  return 动能值(numbers, 构建号码包表(号码包, numbers.位数), 位置索引列表.size());
}

彩票K线列表 生成随机号码包K线列表(const std::vector<开奖数据行>& 开奖数据列表,
                                  const std::vector<int>& 位置索引列表, const QStringList& 号码包,
                                  const QString& 彩种代码, const QString& 标签) {
  if (开奖数据列表.empty() || 号码包.isEmpty()) return {};
  const 位置号码序列 numbers = 读取位置号码(开奖数据列表, 位置索引列表);
  // The label counts the package as given, so repeated numbers are counted again here.
  return 遗漏K线(numbers, 构建号码包表(号码包, numbers.位数), 彩种代码,
                 标签 + QString::number(号码包.size()) + QStringLiteral("注"));
}

彩票K线列表 生成指标搜索绘图K线列表(彩票K线列表 遗漏K线列表, const std::vector<int>& 位置索引列表,
                                    const QStringList& 号码包, int K线聚合期数,
                                    const std::optional<趋势K线参数配置>& K线参数配置) {
  if (遗漏K线列表.empty() || 号码包.isEmpty()) return {};
  // Repeated numbers count once: {"01","01","25"} gives 2. The size of the list would overstate
  // how many different numbers the package covers.
  const int distinct = static_cast<int>(QSet<QString>(号码包.begin(), 号码包.end()).size());
  return 绘图K线(std::move(遗漏K线列表), 位置索引列表.size(), distinct, K线聚合期数, K线参数配置);
}

// Share of steps that go the asked way; a flat step counts for both directions. {3,2,2,4} has
// steps -1, 0 and +2, so "下降" gives 2/3. Any text other than "下降" is treated as rising, and fewer
// than two values give 0.
double 计算方向顺度(const std::vector<double>& 数值列表, const QString& 方向) {
  if (数值列表.size() < 2) return 0.0;
  const bool falling = 方向 == QStringLiteral("下降");
  int count = 0;
  for (std::size_t i = 1; i < 数值列表.size(); ++i) {
    const double diff = 数值列表[i] - 数值列表[i - 1];
    if (falling ? diff <= 0 : diff >= 0) ++count;
  }
  return count / static_cast<double>(数值列表.size() - 1);
}

// Tries each inner point of the recent window as the bottom of a V and returns the best score, or
// 0 when no point qualifies. Falls and rises enter with their raw size, so deeper swings score
// higher than shallow ones of the same shape. For {3,2,1,0,1,2} the point with value 0 wins with
// about 209.7, against about 136.8 for the 1 before it.
double 计算V字形态评分(const std::vector<double>& 动能值列表) {
  if (动能值列表.size() < 6) return 0.0;
  // Only the last 13 values are judged, so 20 values start at index 7 and older movement has no
  // influence.
  const std::size_t from = 动能值列表.size() > 13 ? 动能值列表.size() - 13 : 0;
  const std::vector<double> w(动能值列表.begin() + static_cast<std::ptrdiff_t>(from),
                              动能值列表.end());
  const int n = static_cast<int>(w.size());
  const auto [lo, hi] = std::minmax_element(w.begin(), w.end());
  const double range = *hi - *lo;
  // A flat series has no V, and returning here skips the scan.
  if (range <= 0) return 0.0;
  auto slice = [&w](int a, int b) {  // w[a..b] inclusive
    return std::vector<double>(w.begin() + a, w.begin() + b + 1);
  };
  double best = 0.0;
  bool any = false;
  // These bounds leave at least two values on either side of the bottom. The size check at the top
  // guarantees n >= 6, so the loop runs at least twice.
  for (int v = 2; v <= n - 3; ++v) {
    const double fall = *std::max_element(w.begin(), w.begin() + v) - w[v];
    const double rise = *std::max_element(w.begin() + v + 1, w.end()) - w[v];
    const double close_rise = w[n - 1] - w[v];
    // A bottom needs a higher value before it, a higher one after it, and a last value still above
    // it. A rise that has since fallen back to the bottom is therefore rejected.
    if (!(fall > 0 && rise > 0 && close_rise > 0)) continue;
    // Smoothness looks at no more than four steps on each side, and both slices include the bottom
    // itself.
    const double left = 计算方向顺度(slice(std::max(0, v - 4), v), QStringLiteral("下降"));
    const double right = 计算方向顺度(slice(v, std::min(n - 1, v + 4)), QStringLiteral("上升"));
    const double balance = std::min(fall, close_rise) / std::max({fall, close_rise, 0.000001});
    // Favours a bottom at 45% of the window. With 13 values the ideal index is 5.4, so v = 5 gives
    // 1 - 0.4 / 6.6, about 0.94. The score below cuts negative results to 0.
    const double position = 1.0 - std::abs(v - 0.45 * (n - 1)) / std::max(1.0, 0.55 * (n - 1));
    // Reaches 1 when the last value is also the highest after the bottom, and drops as the series
    // retreats from that peak.
    const double finish = close_rise / std::max(rise, 0.000001);
    const double score = 26 * fall + 32 * close_rise + 10 * rise + 10 * left + 14 * right +
                         8 * balance + 6 * std::max(0.0, position) + 8 * std::min(1.0, finish) +
                         2 * range;
    best = any ? std::max(best, score) : score;
    any = true;
  }
  return any ? 三位(best) : 0.0;
}

// How many packages to draw for a choice of 需要数量. Larger packages get a lower cap, but the result
// never falls below the number needed. One chart of 100 numbers draws 12; 10 charts of 30000
// numbers want 50 and get 24; 30 such charts get 30.
int 计算V字候选数量(int 需要数量, int 注数) {
  const int need = std::max(1, 需要数量);
  const int bets = std::max(1, 注数);
  const int base = std::max(5 * need, 12);
  const int cap = bets >= 30000 ? 24 : bets >= 5000 ? 32 : bets >= 500 ? 44 : 60;
  return std::max(need, std::min(base, cap));
}

// Draws a fixed number of candidates and keeps the best in descending score. There is no minimum
// score and at least as many are drawn as needed, so exactly max(1, 需要数量) packages come back, even
// when a short history scores them all 0.
std::vector<std::pair<double, QStringList>> 挑选V字候选号码包(
    int 星级, const std::vector<开奖数据行>& 开奖数据列表, const std::vector<int>& 位置索引列表,
    int 注数, int 需要数量, 随机数引擎& 随机) {
  const int need = std::max(1, 需要数量);
  const int k = 有效星级(星级);
  const int count = 计算V字候选数量(need, 注数);
  const 位置号码序列 numbers = 读取位置号码(开奖数据列表, 位置索引列表);
  std::vector<std::pair<double, std::vector<int>>> kept;
  for (int i = 0; i < count; ++i) {
    std::vector<int> package = 抽取号码(k, 注数, 随机);
    const double score = 计算V字形态评分(
        动能值(numbers, 构建号码包表(package, k, numbers.位数), 位置索引列表.size()));
    // After the equal scores already kept: ties keep the order of making.
    const auto at = std::upper_bound(kept.begin(), kept.end(), score,
                                     [](double s, const auto& entry) { return s > entry.first; });
    kept.insert(at, {score, std::move(package)});
    // Dropping the tail after each insertion removes the lowest score, so at most need packages
    // are held between rounds.
    if (static_cast<int>(kept.size()) > need) kept.pop_back();
  }
  std::vector<std::pair<double, QStringList>> out;
  for (const auto& [score, package] : kept) out.emplace_back(score, 号码文本列表(package, k));
  return out;
}

// Base attempt budget, before 搜索位置 widens it for the window. The floor of 80 applies first and the
// cap last: one chart of 30000 numbers computes 18 and gets 80, while 10 charts of 100 numbers
// compute 800 and get 720.
int 计算指标搜索最大尝试次数(int 需要数量, int 注数) {
  const int target = std::max(1, 需要数量);
  const int bets = std::max(1, 注数);
  int per_chart = 80;
  int cap = 720;
  if (bets >= 30000) {
    per_chart = 18;
    cap = 180;
  } else if (bets >= 5000) {
    per_chart = 28;
    cap = 260;
  } else if (bets >= 500) {
    per_chart = 46;
    cap = 420;
  }
  return std::min(std::max(target * per_chart, 80), cap);
}

// ---- the four searches ----

随机搜索结果 生成普通随机号码包结果(const 随机搜索公共参数& 参数, 随机数引擎& 随机) {
  随机搜索结果 out = 基础结果(参数, QStringLiteral("全位置"));
  if (参数.是否全位置同屏) {
    for (const 同屏位置项& position : 前几个位置(参数)) {
      加图(out, position.位置名称, 生成随机号码包(参数.星级, 参数.注数, 随机), position);
    }
  } else {
    // Wraps the single position in the same type the list uses, so both modes add charts in the
    // same way.
    const 同屏位置项 position{参数.单位置名称, 参数.单位置索引列表};
    for (int i = 1; i <= std::max(1, 参数.组数); ++i) {
      加图(out, QStringLiteral("随机") + QString::number(i),
           生成随机号码包(参数.星级, 参数.注数, 随机), position);
    }
  }
  // False only in all-position mode with an empty 位置列表, because the single-position loop draws at
  // least one package.
  out.是否成功 = !out.号码包映射->empty();
  return out;
}

随机搜索结果 生成V字随机号码包结果(const 随机搜索公共参数& 参数,
                                   const std::vector<开奖数据行>& 开奖数据列表, 随机数引擎& 随机) {
  随机搜索结果 out = 基础结果(参数, QStringLiteral("全位置V字"));
  out.评分映射.emplace();
  // Adds the score under the chart's own label, so 评分映射 keeps the same order as the package map.
  auto chart = [&](const QString& label, const std::pair<double, QStringList>& entry,
                   const 同屏位置项& position) {
    加图(out, label, entry.second, position);
    out.评分映射->emplace_back(label, entry.first);
  };
  if (参数.是否全位置同屏) {
    for (const 同屏位置项& position : 前几个位置(参数)) {
      // Here each position picks its best from a pool of its own; in single-position mode the
      // charts are the top 组数 of one shared pool.
      const auto picked =
          挑选V字候选号码包(参数.星级, 开奖数据列表, position.位置索引列表, 参数.注数, 1, 随机);
      if (!picked.empty())
        chart(position.位置名称 + QStringLiteral("V字"), picked.front(), position);
    }
  } else {
    const 同屏位置项 position{参数.单位置名称, 参数.单位置索引列表};
    const auto picked =
        挑选V字候选号码包(参数.星级, 开奖数据列表, 参数.单位置索引列表, 参数.注数, 参数.组数, 随机);
    for (std::size_t i = 0; i < picked.size(); ++i) {
      chart(QStringLiteral("V字") + QString::number(i + 1), picked[i], position);
    }
  }
  out.最高分 = 最大值(*out.评分映射);
  out.是否成功 = !out.号码包映射->empty();
  return out;
}

随机搜索结果 generate_pattern_search_result(const 随机搜索公共参数& 参数,
                                            const std::vector<开奖数据行>& 开奖数据列表,
                                            const QString& 图形文本, double 最低匹配率,
                                            随机数引擎& 随机) {
  const QString pattern = normalize_pattern_text(图形文本);
  // Built from an empty record rather than 基础结果, so failures carry no maps and no position name.
  auto failure = [&pattern](const QString& message, double best) {
    随机搜索结果 out;
    out.错误信息 = message;
    out.有效图形 = pattern;
    out.最高匹配率 = 三位(best);
    return out;
  };
  const int specified = 指定位置数(pattern);
  if (specified == 0) {
    return failure(QStringLiteral("请输入至少一个 0 或 1，1 表示命中，0 表示未中"), 0.0);
  }
  // Compares against the whole length of the pattern, including places that specify neither 0 nor
  // 1, since each place stands for one draw.
  if (开奖数据列表.size() < static_cast<std::size_t>(pattern.size())) {
    return failure(QStringLiteral("历史数据不足，需要最近 ") + QString::number(pattern.size()) +
                       QStringLiteral(" 期才能搜索"),
                   0.0);
  }
  // Clamped so that a rate above 100 can't make every candidate fail; the failure message shows
  // this clamped value too.
  const double rate = std::clamp(最低匹配率, 0.0, 100.0);
  随机搜索结果 out = 基础结果(参数, QStringLiteral("全位置图形"));
  out.匹配率映射.emplace();
  out.实际图形映射.emplace();
  double best = 0.0;
  auto chart = [&](const QString& label, const 图形匹配项& item, const 同屏位置项& position) {
    加图(out, label, item.号码包列表, position);
    out.匹配率映射->emplace_back(label, item.匹配率);
    out.实际图形映射->emplace_back(label, item.实际图形);
  };
  if (参数.是否全位置同屏) {
    for (const 同屏位置项& position : 前几个位置(参数)) {
      const QStringList recent =
          build_recent_pattern_numbers(pattern, 开奖数据列表, position.位置索引列表);
      const auto [items, top] =
          select_pattern_matched_packages(参数.星级, 参数.注数, pattern, recent, 1, rate, 随机);
      // The best rate is tracked even when no package qualifies, so the failure message can say
      // how close the search came.
      if (top) best = std::max(best, top->匹配率);
      if (!items.empty())
        chart(position.位置名称 + QStringLiteral("图形"), items.front(), position);
    }
  } else {
    const 同屏位置项 position{参数.单位置名称, 参数.单位置索引列表};
    const QStringList recent =
        build_recent_pattern_numbers(pattern, 开奖数据列表, 参数.单位置索引列表);
    const auto [items, top] = select_pattern_matched_packages(参数.星级, 参数.注数, pattern, recent,
                                                              std::max(1, 参数.组数), rate, 随机);
    if (top) best = top->匹配率;
    for (std::size_t i = 0; i < items.size(); ++i) {
      chart(QStringLiteral("图形") + QString::number(i + 1), items[i], position);
    }
  }
  if (out.号码包映射->empty()) {
    随机搜索结果 none = failure(QStringLiteral("没有找到达到 ") + py_math::format_fixed(rate, 0) +
                                    QStringLiteral("% 的图形，当前最高约 ") +
                                    py_math::format_fixed(best, 1) + QStringLiteral("%"),
                                best);
    // Set only on this failure; the two checks above return before any matching and leave the
    // field absent.
    none.指定位置数 = specified;
    return none;
  }
  out.是否成功 = true;
  out.有效图形 = pattern;
  out.指定位置数 = specified;
  // Taken from the charts actually kept, not from best, which also follows candidates that weren't
  // charted.
  out.最高匹配率 = 三位(最大值(*out.匹配率映射));
  return out;
}

// Checks run from cheap to costly: usable conditions, conflicting pairs, enough history, and only
// then the random search. Each rejection returns through record, so the caller still gets the
// normalised conditions, window and aggregation along with the message.
随机搜索结果 generate_indicator_search_result(const 随机搜索公共参数& 参数,
                                              const std::vector<开奖数据行>& 开奖数据列表,
                                              const 指标搜索条件& 条件,
                                              const 取消检查函数& cancel_check,
                                              const 进度回调函数& progress_callback,
                                              随机数引擎& 随机) {
  QStringList ids;
  // Blank ids are dropped, but the others are kept exactly as given, without trimming.
  for (const QString& id : 条件.条件ID列表) {
    if (!id.trimmed().isEmpty()) ids.append(id);
  }
  const int window = std::clamp(条件.连续满足期数, 1, 20);
  const int aggregation = std::max(1, 条件.K线聚合期数);
  const QStringList names = 生成指标条件名称列表(ids);
  const QString summary = 生成指标条件摘要(ids);
  auto record = [&](std::optional<QString> message) {
    随机搜索结果 out;
    out.错误信息 = std::move(message);
    out.条件名称列表 = names;
    out.条件ID列表 = ids;
    out.条件摘要 = summary;
    out.连续满足期数 = window;
    out.K线聚合期数 = aggregation;
    return out;
  };
  if (names.isEmpty()) return record(QStringLiteral("请至少勾选一个有效的指标条件"));
  const auto conflicts = 获取已选指标条件冲突名称对(ids);
  if (!conflicts.empty()) {
    return record(QStringLiteral("“") + conflicts.front().first + QStringLiteral("”与“") +
                  conflicts.front().second +
                  QStringLiteral("”不能在同一期同时成立，请保留其中一个"));
  }
  const int minimum = 计算指标条件最少K线根数(ids, window, 条件.K线参数配置);
  const long long rows = static_cast<long long>(开奖数据列表.size());
  // Rounds up, because a last group with fewer draws still makes a bar: 100 rows merged by 3 give
  // 34. The sum is done in long long, so a very large aggregation can't overflow it.
  const long long expected = (rows + aggregation - 1) / aggregation;
  if (expected < minimum) {
    随机搜索结果 out = record(QStringLiteral("当前") + QString::number(aggregation) +
                              QStringLiteral("期K线只有约") + QString::number(expected) +
                              QStringLiteral("根，所选指标至少需要") + QString::number(minimum) +
                              QStringLiteral("根；请减小K线周期或增加历史期数"));
    out.最少K线根数 = minimum;
    return out;
  }

  // The number of charts progress counts towards. In all-position mode it matches what 前几个位置
  // returns, except that an empty list still gives 1.
  const int target = 参数.是否全位置同屏
                         ? std::max(1, std::min(std::max(1, 参数.最大同屏图数),
                                                static_cast<int>(参数.位置列表.size())))
                         : std::max(1, 参数.组数);
  指标搜索状态 search{参数,         开奖数据列表,      ids,     window,
                      aggregation,  条件.K线参数配置,  summary, target,
                      cancel_check, progress_callback, 随机};
  随机搜索结果 out = 基础结果(参数, QStringLiteral("全位置指标"));
  out.条件摘要映射.emplace();
  out.指标强度评分映射.emplace();
  out.指标趋势标签映射.emplace();
  const int k = 有效星级(参数.星级);
  // Fills the five maps under one label and reports last, so the reported count already includes
  // the new chart.
  auto chart = [&](const QString& label, const 指标候选& found, const 同屏位置项& position) {
    加图(out, label, 号码文本列表(found.号码, k), position);
    out.条件摘要映射->emplace_back(label, summary);
    out.指标强度评分映射->emplace_back(label, 三位(found.评分));
    out.指标趋势标签映射->emplace_back(label, found.趋势标签);
    search.报告(static_cast<int>(out.号码包映射->size()), position.位置名称, found.评分);
  };
  if (参数.是否全位置同屏) {
    for (const 同屏位置项& position : 前几个位置(参数)) {
      // 搜索位置 only ends the current position when cancelled; this check keeps the next positions
      // from starting.
      if (search.应取消()) {
        search.已取消 = true;
        break;
      }
      // Each position asks for one chart and passes on the charts already made, so the reported
      // count carries on instead of restarting at 0.
      const auto found = search.搜索位置(1, position, static_cast<int>(out.号码包映射->size()));
      if (!found.empty())
        chart(position.位置名称 + QStringLiteral("指标"), found.front(), position);
    }
  } else {
    const 同屏位置项 position{参数.单位置名称, 参数.单位置索引列表};
    const auto found = search.搜索位置(target, position, 0);
    for (std::size_t i = 0; i < found.size(); ++i) {
      chart(QStringLiteral("指标") + QString::number(i + 1), found[i], position);
    }
  }
  // Whether the search was stopped or ran out of attempts, finding nothing ends here; 是否取消 tells
  // the two apart.
  if (out.号码包映射->empty()) {
    随机搜索结果 none = record((search.已取消 ? QStringLiteral("指标搜索已停止，") : QString()) +
                               QStringLiteral("没有找到符合") + QString::number(window) +
                               QStringLiteral("根确认窗口的图，当前条件可能过于严格"));
    none.搜索尝试次数 = search.尝试次数;
    none.是否取消 = search.已取消;
    return none;
  }
  // A cancelled search that already has charts also counts as a success, so callers must read 是否取消
  // to know it ended early.
  out.是否成功 = true;
  out.条件名称列表 = names;
  out.条件ID列表 = ids;
  out.条件摘要 = summary;
  out.连续满足期数 = window;
  out.K线聚合期数 = aggregation;
  out.最高强度评分 = 最大值(*out.指标强度评分映射);
  out.搜索尝试次数 = search.尝试次数;
  out.是否取消 = search.已取消;
  out.目标组数 = target;
  return out;
}

// ---- workers ----

RandomSearchWorker::RandomSearchWorker(long long 任务编号, 随机搜索公共参数 参数, QObject* parent)
    : QObject(parent), m_task(任务编号), m_params(std::move(参数)) {
  // Signals that cross threads are queued, and Qt can copy their arguments only if the types are
  // known to its meta-type system.
  qRegisterMetaType<RandomSearchResult>();
  qRegisterMetaType<RandomIndicatorProgress>();
}

// Without a seed the generator is that of the calling thread, so call this on the thread that does
// the work. A seeded generator keeps its state between calls, so a second call on the same worker
// continues the sequence rather than repeating it.
随机搜索结果 RandomSearchWorker::执行() {
  const double started = 时钟::单调秒();
  随机数引擎& random = m_seeded ? *m_seeded : 线程随机数引擎();
  随机搜索结果 out = 搜索(random);
  out.任务编号 = m_task;
  out.注数 = m_params.注数;
  out.耗时秒 = 三位(时钟::单调秒() - started);
  return out;
}

void RandomSearchWorker::run() {
  std::optional<随机搜索结果> result;
  try {
    result = 执行();
  } catch (...) {
    // Reported by the failure signal below; a run ends with exactly one signal.
  }
  // The signals are emitted outside the try block, so an exception from a directly connected slot
  // isn't mistaken for a failed search and followed by a second signal.
  if (result) {
    Q_EMIT sou_suo_wan_cheng(*result);
  } else {
    Q_EMIT sou_suo_shi_bai(失败文本());
  }
}

SuiJiPuTongSouSuoWorker::SuiJiPuTongSouSuoWorker(long long 任务编号, 随机搜索公共参数 参数,
                                                 QObject* parent)
    : RandomSearchWorker(任务编号, std::move(参数), parent) {}

QString SuiJiPuTongSouSuoWorker::失败文本() const {
  return QStringLiteral("随机号码包生成失败，请调整参数后重试");
}

随机搜索结果 SuiJiPuTongSouSuoWorker::搜索(随机数引擎& 随机) {
  return 生成普通随机号码包结果(m_params, 随机);
}

SuiJiVZiSouSuoWorker::SuiJiVZiSouSuoWorker(long long 任务编号, 随机搜索公共参数 参数,
                                           std::vector<开奖数据行> 开奖数据列表, QObject* parent)
    : RandomSearchWorker(任务编号, std::move(参数), parent), m_rows(std::move(开奖数据列表)) {}

QString SuiJiVZiSouSuoWorker::失败文本() const {
  return QStringLiteral("V 字图筛选失败，请调整参数后重试");
}

随机搜索结果 SuiJiVZiSouSuoWorker::搜索(随机数引擎& 随机) {
  return 生成V字随机号码包结果(m_params, m_rows, 随机);
}

SuiJiTuXingSouSuoWorker::SuiJiTuXingSouSuoWorker(long long 任务编号, 随机搜索公共参数 参数,
                                                 std::vector<开奖数据行> 开奖数据列表,
                                                 QString 图形文本, double 最低匹配率,
                                                 QObject* parent)
    : RandomSearchWorker(任务编号, std::move(参数), parent),
      m_rows(std::move(开奖数据列表)),
      m_pattern(std::move(图形文本)),
      m_rate(最低匹配率) {}

QString SuiJiTuXingSouSuoWorker::失败文本() const {
  return QStringLiteral("图形搜索失败，请调整图形或匹配率后重试");
}

随机搜索结果 SuiJiTuXingSouSuoWorker::搜索(随机数引擎& 随机) {
  return generate_pattern_search_result(m_params, m_rows, m_pattern, m_rate, 随机);
}

SuiJiZhiBiaoSouSuoWorker::SuiJiZhiBiaoSouSuoWorker(long long 任务编号, 随机搜索公共参数 参数,
                                                   std::vector<开奖数据行> 开奖数据列表,
                                                   指标搜索条件 条件, QObject* parent)
    : RandomSearchWorker(任务编号, std::move(参数), parent),
      m_rows(std::move(开奖数据列表)),
      m_conditions(std::move(条件)) {
  // Same limits as in generate_indicator_search_result, applied early so that 条件() returns the
  // values the search will use.
  m_conditions.连续满足期数 = std::clamp(m_conditions.连续满足期数, 1, 20);
  m_conditions.K线聚合期数 = std::max(1, m_conditions.K线聚合期数);
}

QString SuiJiZhiBiaoSouSuoWorker::失败文本() const {
  return QStringLiteral("指标搜索失败，请减少条件或调整参数后重试");
}

随机搜索结果 SuiJiZhiBiaoSouSuoWorker::搜索(随机数引擎& 随机) {
  // The search polls a copy of the token, so request_cancel reaches it only as long as copies of
  // 取消令牌 share one flag.
  const 取消令牌 flag = m_cancel;
  return generate_indicator_search_result(
      m_params, m_rows, m_conditions, [flag] { return flag.已取消(); },
      [this](const 指标搜索进度& progress) {
        // The search knows nothing of task numbers. Tagging a copy here lets a receiver tell this
        // run's progress from that of another.
        指标搜索进度 tagged = progress;
        tagged.任务编号 = m_task;
        Q_EMIT jin_du_ti_shi(tagged);
      },
      随机);
}

RandomSearchWorker* 在后台运行(std::unique_ptr<RandomSearchWorker> worker) {
  // The pointer must be taken before release empties the unique_ptr. The caller gets it without
  // ownership, and it may dangle once the run has ended.
  RandomSearchWorker* raw = worker.get();
  // Released on the pool thread; deleteLater hands the deletion back to the
  // worker's own thread, after the signals already queued from it.
  std::shared_ptr<RandomSearchWorker> held(worker.release(),
                                           [](RandomSearchWorker* w) { w->deleteLater(); });
  // The closure shares ownership, which keeps the worker alive during run. The pool's own token is
  // ignored, so stopping an indicator search goes through request_cancel.
  后台任务::运行(
      nullptr, [held](const 取消令牌&) { held->run(); }, [] {});
  return raw;
}
