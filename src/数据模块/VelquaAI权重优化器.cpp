/*
 * Compares sets of scoring weights by replaying history. 优化当前图组 picks cut points, splits them by
 * time into training, validation and test parts, lets a scorer per candidate recommend a chart
 * from the bars before each cut, and checks the bars after it for a hit. The samples are summed up
 * per part; training and validation figures rank the candidates, and the test part decides whether
 * the winner may be recommended. Scoring runs in parallel, but each run fills its own slot and the
 * slots are joined in time order, so the split into runs does not affect the statistics.
 */
#include "数据模块/VelquaAI权重优化器.h"

#include "common/py_math.h"
#include "common/utf8.h"
#include "common/后台任务.h"
#include "数据模块/VelquaAI历史回测器.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <tuple>

namespace {
using json = nlohmann::ordered_json;
}  // namespace

namespace VelquaAI权重优化器_文件 {

json 文本(const QString& text) { return utf8::from_qstring(text); }

// Common rounding of rates, weights and scores to six decimals, with ties going to the even digit.
double 六位(double v) { return py_math::round_half_even(v, 6); }

json 权重字典(const VelquaAI权重映射& weights) {
  json out = json::object();
  for (const auto& [name, value] : weights) out[utf8::from_qstring(name)] = value;
  return out;
}

// One candidate's outcome at one cut point: whether a hit came within the observed bars, the
// theoretical chance of that, and the score of the recommendation.
struct 样本 {
  bool hit = false;
  double base = 0.0;
  double score = 0.0;
};

// The issue of bar `index` of the group's first non-empty chart, clamped.
QString 取期号(const VelquaAIK线组& group, long long index) {
  for (const auto& [label, lines] : group) {
    if (lines.empty()) continue;
    // Callers pass a cut minus one or the last index; clamping keeps the access valid when this
    // chart is shorter than the index asks for.
    const auto i = std::clamp<long long>(index, 0, static_cast<long long>(lines.size()) - 1);
    const 彩票K线& bar = lines[static_cast<std::size_t>(i)];
    // The first non-empty chart decides alone: its issue, else its timestamp, else a dash pair.
    // Later charts are not tried.
    if (!bar.issue.isEmpty()) return bar.issue;
    if (!bar.timestamp.isEmpty()) return bar.timestamp;
    return QStringLiteral("--");
  }
  return QStringLiteral("--");
}

// Samples must come in time order, because both miss runs depend on it.
VelquaAI权重分区统计 汇总分区(const QString& name, const std::vector<样本>& samples,
                              const QString& first, const QString& last) {
  VelquaAI权重分区统计 s;
  s.分区名称 = name;
  s.起始期 = first;
  s.截止期 = last;
  s.样本数 = static_cast<int>(samples.size());
  // Leaves here before the divisions below, with the name, the issue range and a sample count of 0
  // filled in.
  if (samples.empty()) return s;
  double base_sum = 0.0, score_sum = 0.0;
  int run = 0;
  for (const 样本& x : samples) {
    s.命中数 += x.hit ? 1 : 0;
    base_sum += x.base;
    score_sum += x.score;
    // A hit resets the run. Miss, miss, hit, miss gives a longest run of 2 and a latest run of 1.
    run = x.hit ? 0 : run + 1;
    s.最大连续未中 = std::max(s.最大连续未中, run);
  }
  s.最近连续未中 = run;
  const double rate = static_cast<double>(s.命中数) / s.样本数;
  const double base = base_sum / s.样本数;
  s.命中率 = 六位(rate);
  s.理论基准率 = 六位(base);
  // Taken from the unrounded rates, so it can differ in the last digit from the difference of the
  // two rounded fields.
  s.超额命中率 = 六位(rate - base);
  s.平均综合评分 = py_math::round_half_even(score_sum / s.样本数, 3);
  return s;
}

// The theory period a recommendation was scored with: its key figure, else
// the map's value, else infinite.
double 样本理论周期(const VelquaAI推荐结果& rec,
                    const std::map<VelquaAI图表标签, double>& periods) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  if (const auto* v = rec.关键数据.查找(QStringLiteral("理论周期"))) {
    // Text that is neither 无穷 nor a number falls through to the map, as an empty value does.
    if (const auto* text = std::get_if<QString>(v)) {
      if (text->trimmed() == QStringLiteral("无穷")) return inf;
      bool ok = false;
      const double d = text->trimmed().toDouble(&ok);
      if (ok) return d;
    } else if (const auto* i = std::get_if<long long>(v)) {
      return static_cast<double>(*i);
    } else if (const auto* d = std::get_if<double>(v)) {
      return *d;
    }
  }
  const auto it = periods.find(rec.图表标签);
  return it != periods.end() ? it->second : inf;
}

QString 百分比两位(double v) { return py_math::format_percent(v, 2); }

// Reads 是否通过独立测试, so that flag and the three statistics must be set before the call.
QString 候选结论(const VelquaAI权重候选结果& c) {
  const double val = c.验证统计.超额命中率;
  const double test = c.测试统计.超额命中率;
  if (c.测试统计.样本数 < 20)
    return QStringLiteral("独立测试样本偏少，只记录结果，不建议替换当前权重。");
  if (c.是否通过独立测试)
    return QStringLiteral("验证集超额 ") + 百分比两位(val) + QStringLiteral("，独立测试超额 ") +
           百分比两位(test) + QStringLiteral("，可进入下一轮观察。");
  // With enough samples and no pass, either validation is not above its baseline or the test is
  // below it. This branch takes the cases where the test alone failed; the last return is left
  // with validation at or below 0.
  if (val > 0 && test < 0)
    return QStringLiteral("验证集表现较好，但独立测试低于理论基准，暂不替换，防止过拟合。");
  return QStringLiteral("验证集未证明优于理论基准，暂不替换当前权重。");
}

// Compared field by field from the left. The miss run is negated so that, in a descending sort,
// the shorter run wins a tie.
auto 排序键(const VelquaAI权重候选结果& c) {
  return std::make_tuple(c.验证评分, c.验证统计.超额命中率, c.训练统计.超额命中率,
                         -c.验证统计.最大连续未中);
}

// The early returns of 优化当前图组 share this form, so a caller tells them from a finished report by 状态
// and finds the reason in 结论.
VelquaAI权重优化报告 空报告(const QString& conclusion, const QString& first = QStringLiteral("--"),
                            const QString& last = QStringLiteral("--")) {
  VelquaAI权重优化报告 r;
  r.状态 = QStringLiteral("样本不足");
  r.回测模式 = QStringLiteral("未执行");
  r.起始期 = first;
  r.截止期 = last;
  r.划分说明 = QStringLiteral("样本不足时不划分训练、验证、独立测试。");
  r.结论 = conclusion;
  return r;
}

}  // namespace VelquaAI权重优化器_文件

json VelquaAI权重分区统计::转字典() const {
  json out = json::object();
  out["分区名称"] = VelquaAI权重优化器_文件::文本(分区名称);
  out["起始期"] = VelquaAI权重优化器_文件::文本(起始期);
  out["截止期"] = VelquaAI权重优化器_文件::文本(截止期);
  out["样本数"] = 样本数;
  out["命中数"] = 命中数;
  out["命中率"] = 命中率;
  out["理论基准率"] = 理论基准率;
  out["超额命中率"] = 超额命中率;
  out["最大连续未中"] = 最大连续未中;
  out["最近连续未中"] = 最近连续未中;
  out["平均综合评分"] = 平均综合评分;
  return out;
}

json VelquaAI权重候选结果::转字典() const {
  json out = json::object();
  out["候选名称"] = VelquaAI权重优化器_文件::文本(候选名称);
  out["权重版本"] = VelquaAI权重优化器_文件::文本(权重版本);
  out["权重映射"] = VelquaAI权重优化器_文件::权重字典(权重映射);
  out["训练统计"] = 训练统计.转字典();
  out["验证统计"] = 验证统计.转字典();
  out["测试统计"] = 测试统计.转字典();
  out["验证评分"] = 验证评分;
  out["是否通过独立测试"] = 是否通过独立测试;
  out["结论"] = VelquaAI权重优化器_文件::文本(结论);
  return out;
}

json VelquaAI权重优化报告::转字典() const {
  json out = json::object();
  out["状态"] = VelquaAI权重优化器_文件::文本(状态);
  out["当前权重版本"] = VelquaAI权重优化器_文件::文本(当前权重版本);
  out["回测模式"] = VelquaAI权重优化器_文件::文本(回测模式);
  out["观察期数"] = 观察期数;
  out["预热期数"] = 预热期数;
  out["评分窗口期数"] = 评分窗口期数;
  out["总截止点数"] = 总截止点数;
  out["训练截止点数"] = 训练截止点数;
  out["验证截止点数"] = 验证截止点数;
  out["测试截止点数"] = 测试截止点数;
  out["起始期"] = VelquaAI权重优化器_文件::文本(起始期);
  out["截止期"] = VelquaAI权重优化器_文件::文本(截止期);
  out["验证优胜候选名称"] = VelquaAI权重优化器_文件::文本(验证优胜候选名称);
  out["推荐候选名称"] = VelquaAI权重优化器_文件::文本(推荐候选名称);
  out["推荐权重映射"] = VelquaAI权重优化器_文件::权重字典(推荐权重映射);
  out["划分说明"] = VelquaAI权重优化器_文件::文本(划分说明);
  out["结论"] = VelquaAI权重优化器_文件::文本(结论);
  json list = json::array();
  for (const auto& c : 候选结果列表) list.push_back(c.转字典());
  out["候选结果列表"] = std::move(list);
  return out;
}

// The settings may be null; 优化当前图组 then loads them on each call.
VelquaAI权重优化器::VelquaAI权重优化器(命中判断函数 判断命中,
                                       std::shared_ptr<const 趋势K线参数配置> K线参数配置)
    : m_rule(std::move(判断命中)), m_settings(std::move(K线参数配置)) {}

// Each of the five rows adds up to 100. Weights are matched to dimensions by position, so a change
// in the order of 维度名称列表 would silently move them to other dimensions.
std::vector<std::pair<QString, VelquaAI权重映射>> VelquaAI权重优化器::_生成默认候选权重列表() {
  // Columns A to E over the ten dimensions in the scorer's order.
  static const int 表[5][10] = {
      {14, 11, 10, 7, 14, 10, 5, 11, 10, 8}, {12, 9, 12, 7, 10, 10, 5, 15, 7, 13},
      {10, 9, 9, 6, 12, 16, 8, 11, 10, 9},   {13, 11, 11, 6, 12, 10, 5, 13, 8, 11},
      {11, 10, 14, 8, 11, 10, 5, 12, 7, 12},
  };
  static const char* 名称[5] = {"V2.1候选A_单期命中优先", "V2.1候选B_稳健样本优先",
                                "V2.1候选C_指标共振优先", "V2.1候选D_反追热风控",
                                "V2.1候选E_节奏稳定优先"};
  std::vector<std::pair<QString, VelquaAI权重映射>> out;
  // The current weights go first, which lets them win a full tie in the later stable sort. The
  // V2.0 at the start of the name also matters: it selects the version label and the closing text.
  out.emplace_back(QStringLiteral("V2.0当前固定权重"), VelquaAI规则评分器().当前启用权重);
  const QStringList& dims = VelquaAI规则评分器::维度名称列表();
  for (int c = 0; c < 5; ++c) {
    VelquaAI权重映射 w;
    for (int d = 0; d < dims.size() && d < 10; ++d) w.emplace_back(dims[d], 表[c][d]);
    out.emplace_back(QString::fromUtf8(名称[c]), std::move(w));
  }
  return out;
}

// Scales the weights so that they total 100, in the order of the dimension list. Names outside
// that list are dropped.
VelquaAI权重映射 VelquaAI权重优化器::_规范化权重(const VelquaAI权重映射& weights) {
  const QStringList& dims = VelquaAI规则评分器::维度名称列表();
  std::vector<double> raw;
  double sum = 0.0;
  for (const QString& d : dims) {
    // Negative weights count as 0 and so cannot cancel out positive ones in the sum.
    raw.push_back(std::max(0.0, 读取权重(weights, d)));
    sum += raw.back();
  }
  // Nothing positive to scale, so the built-in weights take over.
  if (sum <= 0.0) {
    raw.clear();
    sum = 0.0;
    for (const QString& d : dims) {
      raw.push_back(std::max(0.0, 读取权重(VelquaAI规则评分器::内置启用权重(), d)));
      sum += raw.back();
    }
  }
  VelquaAI权重映射 out;
  double total = 0.0;
  std::size_t largest = 0;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const double w = sum > 0 ? VelquaAI权重优化器_文件::六位(raw[i] * 100.0 / sum) : 0.0;
    out.emplace_back(dims[static_cast<int>(i)], w);
    total += w;
    if (w > out[largest].second) largest = i;
  }
  // Rounding can leave the total slightly off 100, and the largest weight absorbs the rest. Three
  // weights of 1 with the others 0 become 33.333333 each, 99.999999 together, so the first of them
  // is raised to 33.333334.
  const double rest = VelquaAI权重优化器_文件::六位(100.0 - total);
  if (rest != 0.0 && !out.empty())
    out[largest].second = VelquaAI权重优化器_文件::六位(out[largest].second + rest);
  return out;
}

// A cut point c means that bars 0 to c - 1 are known and bar c is the first one to predict. Both W
// and last are included; last below W gives an empty list.
std::vector<int> VelquaAI权重优化器::_生成截止点列表(int W, int last, int limit) {
  std::vector<int> all;
  for (int c = W; c <= last; ++c) all.push_back(c);
  // At least three points are kept, enough for one per part, and m - 1 below cannot be 0.
  const int m = std::max(3, limit);
  if (static_cast<int>(all.size()) <= m) return all;
  const double N = static_cast<double>(all.size());
  std::vector<int> out;
  for (int i = 0; i < m; ++i) {
    // Spreads m picks evenly and includes both ends. With cuts 30 to 129 and m = 5 the positions
    // are 0, 25, 50, 74 and 99, which gives cuts 30, 55, 80, 104 and 129.
    const double pos = py_math::round_half_even(i * (N - 1) / (m - 1));
    out.push_back(all[static_cast<std::size_t>(pos)]);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Returns three lists in the order training, validation, test, all of them empty when no split is
// possible, so callers can index 0 to 2 without checking the size.
std::vector<std::vector<int>> VelquaAI权重优化器::_划分截止点列表(const std::vector<int>& points,
                                                                  double train, double valid) {
  const std::vector<std::vector<int>> none(3);
  const int N = static_cast<int>(points.size());
  if (N < 3) return none;
  train = std::clamp(train, 0.2, 0.7);
  valid = std::clamp(valid, 0.1, 0.5);
  // Keeps room for the test part: shares of 0.7 and 0.5 are too much together, so validation
  // shrinks to about 0.15.
  if (train + valid >= 0.9) valid = std::max(0.1, 0.85 - train);
  int t = std::max(1, static_cast<int>(std::floor(N * train)));
  int v = std::max(1, static_cast<int>(std::floor(N * valid)));
  // The test part gets what is left. For 3 points with shares 0.7 and 0.15, t = 2 and v = 1 leave
  // nothing, so the loops move one point over from training and the split becomes 1, 1, 1.
  int test = N - t - v;
  while (test < 1 && t > 1) --t, ++test;
  while (test < 1 && v > 1) --v, ++test;
  if (test < 1) return none;
  // The points must be ascending: contiguous slices then make training the oldest part and test
  // the newest, so weights are judged on later data.
  return {std::vector<int>(points.begin(), points.begin() + t),
          std::vector<int>(points.begin() + t, points.begin() + t + v),
          std::vector<int>(points.begin() + t + v, points.end())};
}

// Throws 任务已取消 inside a run once the token is cancelled; too little data is reported through 空报告
// instead.
VelquaAI权重优化报告 VelquaAI权重优化器::优化当前图组(const VelquaAIK线组& group,
                                                      const VelquaAI权重优化参数& args,
                                                      const 取消令牌& cancel) const {
  if (group.empty())
    return VelquaAI权重优化器_文件::空报告(QStringLiteral("当前没有可优化的 K 线组。"));
  // Empty charts are left out, as one of them would bring the shortest length below to 0.
  VelquaAIK线组 charts;
  for (const auto& [label, lines] : group)
    if (!lines.empty()) charts.设置(label, lines);
  if (charts.empty())
    return VelquaAI权重优化器_文件::空报告(QStringLiteral("当前 K 线组为空，无法优化权重。"));

  const int n = std::max(1, args.观察期数);
  std::size_t shortest = std::numeric_limits<std::size_t>::max();
  for (const auto& [label, lines] : charts) shortest = std::min(shortest, lines.size());
  // The shortest chart limits the cut points for the whole group, which keeps the slices taken
  // from the other charts in range too.
  const int L = static_cast<int>(shortest);
  if (L <= n + 25)
    return VelquaAI权重优化器_文件::空报告(
        QStringLiteral("有效历史只有 %1 期，暂不足以做训练、验证、独立测试三段优化。").arg(L),
        VelquaAI权重优化器_文件::取期号(charts, 0), VelquaAI权重优化器_文件::取期号(charts, L - 1));

  // The check above guarantees L - n is at least 26, so W never passes the last usable cut. With L
  // = 40, n = 10 and a warm-up of 50, W becomes 30; that leaves a single cut, and the split below
  // then fails.
  const int W = std::min(std::max(30, args.预热期数), std::max(26, L - n));
  const int window = std::max(30, args.评分窗口期数);
  std::vector<int> points;
  if (args.完整回测) {
    for (int c = W; c <= L - n; ++c) points.push_back(c);
  } else {
    points = _生成截止点列表(W, L - n, args.最大回测点数);
  }
  const auto splits = _划分截止点列表(points, args.训练占比, args.验证占比);
  if (splits[0].empty() || splits[1].empty() || splits[2].empty())
    return VelquaAI权重优化器_文件::空报告(
        QStringLiteral("可用历史截止点不足，无法同时完成训练、验证和独立测试。"),
        VelquaAI权重优化器_文件::取期号(charts, 0), VelquaAI权重优化器_文件::取期号(charts, L - 1));

  // Candidates given by the caller replace the default list entirely, the current weights
  // included.
  auto candidates = args.候选权重列表.empty() ? _生成默认候选权重列表() : args.候选权重列表;
  auto settings = m_settings;
  if (!settings) settings = std::make_shared<const 趋势K线参数配置>(加载趋势K线参数配置());
  struct 评估中 {
    QString name;
    VelquaAI权重映射 weights;
    std::unique_ptr<VelquaAI规则评分器> scorer;
    std::vector<VelquaAI权重优化器_文件::样本> samples[3];
  };
  std::vector<评估中> evals;
  for (auto& [name, weights] : candidates) {
    评估中 e{
        name, _规范化权重(weights), std::make_unique<VelquaAI规则评分器>(m_rule, settings), {}};
    e.scorer->当前启用权重 = e.weights;
    evals.push_back(std::move(e));
  }

  // One history slice per cut point, scored by every candidate. The points
  // are cut into runs scored at once on the pool, each with its own copy of
  // every candidate's scorer and its own slices; the runs' samples are
  // joined in point order, so the report is the one a single pass makes.
  VelquaAI评分参数 score_args;
  score_args.理论周期映射 = args.理论周期映射;
  score_args.单式注数映射 = args.单式注数映射;
  score_args.位置名称 = args.位置名称;
  score_args.走势名称 = args.走势名称;
  score_args.格式化推荐目标 = args.格式化推荐目标;
  struct 截止点 {
    int split;
    int cut;
  };
  std::vector<截止点> all_points;
  // Part by part and ascending within each part, so the whole list is in time order.
  for (int s = 0; s < 3; ++s)
    for (const int c : splits[static_cast<std::size_t>(s)]) all_points.push_back({s, c});
  const int total = static_cast<int>(all_points.size());
  // No more runs than points, so no run is empty.
  const int runs =
      std::min(total, args.最多分段数 > 0 ? args.最多分段数 : 后台任务::并行宽度() * 4);
  using 分区样本 = std::array<std::vector<VelquaAI权重优化器_文件::样本>, 3>;
  // All slots exist before the runs start and a run writes to its own index alone, so the samples
  // need no lock.
  std::vector<std::vector<分区样本>> run_samples(static_cast<std::size_t>(runs),
                                                 std::vector<分区样本>(evals.size()));
  std::atomic<int> scored{0};
  std::atomic<int> reported_percent{0};
  std::mutex progress_mutex;
  后台任务::并行执行(
      runs,
      [&](int run) {
        std::vector<VelquaAI规则评分器> scorers;
        scorers.reserve(evals.size());
        for (const 评估中& e : evals) scorers.push_back(*e.scorer);
        VelquaAI评分参数 run_args = score_args;
        std::vector<std::pair<VelquaAI图表标签, 彩票K线列表>> history;
        // One buffer per chart, created before the loop so that the vector does not grow while
        // view points into it. The buffers follow the order of charts, which the index i below
        // relies on.
        for (const auto& [label, lines] : charts) history.emplace_back(label, 彩票K线列表{});
        auto& out = run_samples[static_cast<std::size_t>(run)];
        // Neighbouring runs share a border, so no point is lost or scored twice: 10 points in 4
        // runs are cut at 0, 2, 5, 7 and 10. The product is formed in long long to avoid overflow.
        const int first = static_cast<int>(static_cast<long long>(total) * run / runs);
        const int last = static_cast<int>(static_cast<long long>(total) * (run + 1) / runs);
        for (int p = first; p < last; ++p) {
          if (cancel.已取消()) throw 任务已取消();
          const auto [s, c] = all_points[static_cast<std::size_t>(p)];
          const int from = std::max(0, c - window);
          std::size_t i = 0;
          std::vector<std::pair<VelquaAI图表标签, const 彩票K线列表*>> view;
          for (const auto& [label, lines] : charts) {
            // Copies the bars before c alone, so a scorer cannot see the bars it is judged on.
            // With c = 100 and a window of 30 these are bars 70 to 99.
            history[i].second.assign(lines.begin() + from, lines.begin() + c);
            view.emplace_back(label, &history[i].second);
            ++i;
          }
          run_args.最新期 = VelquaAI权重优化器_文件::取期号(charts, c - 1);
          for (std::size_t k = 0; k < scorers.size(); ++k) {
            VelquaAI规则评分器& scorer = scorers[k];
            const auto rec = scorer.生成推荐结果(view, run_args);
            // No recommendation means no sample, so candidates can end up with different sample
            // counts for the same cuts.
            if (!rec) continue;
            // The outcome is read from the uncut chart, since the slice ends before it.
            const 彩票K线列表* full = group.查找(rec->图表标签);
            if (full == nullptr) continue;
            if (static_cast<int>(full->size()) < c + n) continue;
            bool hit = false;
            // One hit among the n bars from c on is enough: for c = 100 and n = 3 these are bars
            // 100, 101 and 102, and the search stops at the first hit.
            for (int j = c; j < c + n && !hit; ++j)
              hit = scorer.判断命中((*full)[static_cast<std::size_t>(j)]);
            const double period = VelquaAI权重优化器_文件::样本理论周期(*rec, args.理论周期映射);
            out[k][static_cast<std::size_t>(s)].push_back(
                {hit, 计算理论基准率(period, n), rec->综合评分});
          }
          const int done = scored.fetch_add(1) + 1;
          const int percent = static_cast<int>(static_cast<long long>(done) * 100 / total);
          // A first look without the lock skips the points that do not reach a new percent. The
          // check is repeated under the lock because another run may have reported meanwhile; this
          // keeps the reported values rising and the callback calls one at a time. A slow callback
          // holds up other runs that want to report.
          if (args.进度 && percent > reported_percent.load()) {
            std::lock_guard lock(progress_mutex);
            if (percent > reported_percent.load()) {
              reported_percent.store(percent);
              args.进度(done, total);
            }
          }
        }
      },
      cancel);
  // Appends in run order, which restores time order within each part; the miss runs in 汇总分区 need
  // that.
  for (std::size_t k = 0; k < evals.size(); ++k)
    for (const auto& run : run_samples)
      for (int s = 0; s < 3; ++s) {
        const auto& part = run[k][static_cast<std::size_t>(s)];
        evals[k].samples[s].insert(evals[k].samples[s].end(), part.begin(), part.end());
      }

  static const QString 分区名[3] = {QStringLiteral("训练集"), QStringLiteral("验证集"),
                                    QStringLiteral("独立测试集")};
  std::vector<VelquaAI权重候选结果> results;
  for (评估中& e : evals) {
    VelquaAI权重分区统计 stats[3];
    bool empty = false;
    for (int s = 0; s < 3; ++s) {
      const auto& pts = splits[static_cast<std::size_t>(s)];
      // The range is labelled with the newest bar known at the first and last cut, hence the minus
      // one, and not with the bars being predicted.
      stats[s] = VelquaAI权重优化器_文件::汇总分区(
          分区名[s], e.samples[s], VelquaAI权重优化器_文件::取期号(charts, pts.front() - 1),
          VelquaAI权重优化器_文件::取期号(charts, pts.back() - 1));
      empty = empty || e.samples[s].empty();
    }
    // A candidate lacking samples in one of the parts cannot be compared and is left out of the
    // report.
    if (empty) continue;
    VelquaAI权重候选结果 r;
    r.候选名称 = e.name;
    r.权重版本 = e.name.startsWith(QStringLiteral("V2.0")) ? 当前权重版本 : 候选权重版本;
    r.权重映射 = e.weights;
    r.训练统计 = stats[0];
    r.验证统计 = stats[1];
    r.测试统计 = stats[2];
    // Validation counts four times as much as training, and the test result takes no part in the
    // ranking. Excess rates of 0.02 and 0.04 with a longest miss run of 6 give 2 + 1 - 0.3 = 2.7.
    r.验证评分 =
        VelquaAI权重优化器_文件::六位(100.0 * r.验证统计.超额命中率 + 25.0 * r.训练统计.超额命中率 -
                                      0.05 * r.验证统计.最大连续未中);
    // Validation has to beat its baseline, while the test need only match it, on at least 20
    // samples.
    r.是否通过独立测试 =
        r.测试统计.样本数 >= 20 && r.验证统计.超额命中率 > 0 && r.测试统计.超额命中率 >= 0;
    r.结论 = VelquaAI权重优化器_文件::候选结论(r);
    results.push_back(std::move(r));
  }
  const QString first = VelquaAI权重优化器_文件::取期号(charts, points.front() - 1);
  const QString last = VelquaAI权重优化器_文件::取期号(charts, points.back() - 1);
  if (results.empty())
    return VelquaAI权重优化器_文件::空报告(
        QStringLiteral("所有候选权重都没有形成有效推荐记录，暂不能优化。"), first, last);

  // Descending by key; the stable sort leaves full ties in candidate order.
  std::stable_sort(results.begin(), results.end(), [](const auto& a, const auto& b) {
    return VelquaAI权重优化器_文件::排序键(a) > VelquaAI权重优化器_文件::排序键(b);
  });
  const VelquaAI权重候选结果& winner = results.front();

  VelquaAI权重优化报告 r;
  r.状态 = QStringLiteral("已完成");
  r.回测模式 = args.完整回测 ? QStringLiteral("完整回测")
                             : QStringLiteral("抽样回测%1点").arg(points.size());
  r.观察期数 = n;
  r.预热期数 = W;
  r.评分窗口期数 = window;
  r.总截止点数 = static_cast<int>(points.size());
  r.训练截止点数 = static_cast<int>(splits[0].size());
  r.验证截止点数 = static_cast<int>(splits[1].size());
  r.测试截止点数 = static_cast<int>(splits[2].size());
  r.起始期 = first;
  r.截止期 = last;
  r.验证优胜候选名称 = winner.候选名称;
  // If the winner fails the test, the recommended name stays empty; the next candidate is not
  // tried, even if it passed. The closing text below depends on that empty name.
  if (winner.是否通过独立测试) {
    r.推荐候选名称 = winner.候选名称;
    r.推荐权重映射 = winner.权重映射;
  }
  r.划分说明 =
      QStringLiteral(
          "按时间先后划分：训练 %1 点、验证 %2 点、独立测试 %3 点；每个截止点只读取它之前的数据。")
          .arg(r.训练截止点数)
          .arg(r.验证截止点数)
          .arg(r.测试截止点数);
  if (r.推荐候选名称.isEmpty())
    r.结论 =
        QStringLiteral("验证优胜是“") + winner.候选名称 +
        QStringLiteral(
            "”，但独立测试未达替换条件。当前 V2.0 权重应继续保留，不能因为训练段好看就直接升级。");
  else if (r.推荐候选名称.startsWith(QStringLiteral("V2.0")))
    r.结论 = QStringLiteral("当前 V2.0 固定权重仍是验证优胜并通过独立测试，本轮无需调整。");
  else
    r.结论 =
        QStringLiteral("“") + r.推荐候选名称 +
        QStringLiteral(
            "”通过验证集和独立测试集，可作为 V2.1 候选继续观察，但上线前仍建议扩大历史样本复核。");
  // Moved last, because winner refers to an element of results and is still read above.
  r.候选结果列表 = std::move(results);
  return r;
}
