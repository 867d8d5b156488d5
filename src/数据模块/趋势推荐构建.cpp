/*
 * Turns a group of chart series into one recommendation. The full path applies the play's weights,
 * back-tests the whole group, settles the final chart, fills in the key data and then lets three
 * risk controls downgrade the result. The quick path scores only a recent window by rule, marks
 * the history fields as pending and applies just the control based on real results. Both apply the
 * weights first, because that step loads the settings and the play profile that later steps read
 * from shared members. The scorer and back-tester are kept between calls and rebuilt when the
 * indicator settings record is replaced.
 */
#include "数据模块/趋势推荐构建.h"

#include "common/py_math.h"
#include "数据模块/VelquaAI预测成绩档案.h"
#include "日志模块/日志工具.h"

#include <algorithm>
#include <cmath>
#include <optional>

using json = nlohmann::ordered_json;

namespace 趋势推荐构建_文件 {

constexpr const char* kRecommendLogger = "趋势推荐构建";

// Rates are rounded as the binary value with ties to even: 49/400 reads
// "12.2%", as every other figure of the system does.
QString 百分比(double rate) { return py_math::format_percent(rate, 1); }

// A tiny negative rate rounds to "-0.0", which would read as a loss: -0.0004 gives -0.04, then
// "-0.0", and is shown as "+0.0%".
QString 带号百分比(double rate) {
  QString text = py_math::format_fixed(rate * 100.0, 1, true);
  if (text == QStringLiteral("-0.0")) text = QStringLiteral("+0.0");
  return text + QLatin1Char('%');
}

QString 降为中(const QString& grade) {
  return grade == QStringLiteral("高") ? grade : QStringLiteral("中");
}

// Every downgrade keeps "高", makes any other grade "中" and explains itself.
void 降级(VelquaAI推荐结果& r, const QString& tendency, const QString& reason,
          const QString& hint) {
  r.风险等级 = 降为中(r.风险等级);
  // The tendency is overwritten while reason and analysis are appended, so when several controls
  // fire the last one names the tendency and all their explanations remain.
  r.倾向 = tendency;
  r.推荐理由 += QStringLiteral("；") + reason;
  r.预测分析 += QLatin1Char(' ') + hint;
}

// The result points into the list passed in, so it is valid only while that list lives and stays
// unchanged; null means no entry has this length.
const VelquaAI回测周期统计* 找周期统计(const std::vector<VelquaAI回测周期统计>& list, int length) {
  for (const auto& stat : list) {
    if (stat.观察期数 == length) return &stat;
  }
  return nullptr;
}

}  // namespace 趋势推荐构建_文件

// A frequency series is hit by a positive bar, any other series by a zero one, as an omission
// count falls to 0 on a hit. Either value or close is enough: an omission bar with both at 3 is a
// miss.
bool 趋势K线命中(const 彩票K线& k线) {
  if (k线.metric_name.contains(QStringLiteral("频率"))) return k线.value > 0 || k线.close > 0;
  return k线.value == 0 || k线.close == 0;
}

// Walks back from the newest bar, which must be last in the list, and stops at the first hit. Hit,
// miss, miss gives 2; an empty list gives 0; a list with no hit gives its whole length.
long long 趋势当前遗漏期数(const 彩票K线列表& lines) {
  long long count = 0;
  for (auto it = lines.rbegin(); it != lines.rend() && !趋势K线命中(*it); ++it) ++count;
  return count;
}

// The run still open at the end counts too, so the result is never below the current omission:
// miss, miss, hit, miss gives 2.
long long 趋势历史最大遗漏期数(const 彩票K线列表& lines) {
  long long longest = 0;
  long long run = 0;
  for (const auto& bar : lines) {
    run = 趋势K线命中(bar) ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  return longest;
}

// A scope with a non-blank display label decides the text, prefixed by its object type when there
// is one. Otherwise the label's own text is used, and a lone digit gets a prefix so that it isn't
// read as a count: "7" becomes "胆码7".
QString 格式化推荐目标(const VelquaAI图表标签& 标签, const 图表口径* 口径) {
  if (口径) {
    const QString shown = 口径->显示标签.trimmed();
    if (!shown.isEmpty()) {
      const QString type = 口径->显示对象类型.trimmed();
      return type.isEmpty() ? shown : type + QLatin1Char(':') + shown;
    }
  }
  const QString text = 图表标签文本(标签);
  if (text.size() == 1 && text.front().isDigit()) return QStringLiteral("胆码") + text;
  return text;
}

QString 趋势推荐构建::当前走势名称() const {
  if (!选择.选择.趋势类型.isEmpty()) return 选择.选择.趋势类型;
  if (!选择.选择.分类名称.isEmpty()) return 选择.选择.分类名称;
  return QStringLiteral("频率K线");
}

趋势推荐构建::趋势推荐构建(const 趋势刷新快照& 选择_,
                           const std::shared_ptr<const 趋势K线参数配置>& 配置,
                           const 图表口径映射& 口径, const 趋势理论周期映射& 周期,
                           const 趋势注数映射& 注数)
    : 选择(选择_),
      K线参数配置(配置),
      当前图表口径映射(口径),
      当前理论周期映射(周期),
      当前单式注数映射(注数) {}

// A scope handed in wins; with null, the scope is looked up by label in the current map.
QString 趋势推荐构建::_格式化推荐目标(const VelquaAI图表标签& 标签, const 图表口径* 口径) const {
  return 格式化推荐目标(标签, 口径 ? 口径 : 按标签查找口径(当前图表口径映射, 标签));
}

// The function captures this object and reads the scope map when it is called, not when it is
// made, so it must not outlive the object.
std::function<QString(const VelquaAI图表标签&)> 趋势推荐构建::目标格式器() const {
  return [this](const VelquaAI图表标签& label) { return _格式化推荐目标(label); };
}

// Settings are compared by pointer, not by content, so a new record with equal values also leads
// to a rebuild.
std::shared_ptr<VelquaAI规则评分器> 趋势推荐构建::_获取VelquaAI评分器() {
  // A settings record replaced as a whole means new indicator periods: a
  // new scorer, and the back-test built over the old one goes with it.
  if (!m_评分器 || m_评分器_配置 != K线参数配置) {
    m_评分器 = std::make_shared<VelquaAI规则评分器>(&趋势K线命中, K线参数配置);
    m_评分器_配置 = K线参数配置;
    m_回测器.reset();
    m_回测备忘.reset();
  }
  return m_评分器;
}

// The scorer must be fetched before the back-tester is checked: that call may drop a back-tester
// built over old settings, which would otherwise be returned here.
std::shared_ptr<VelquaAI历史回测器> 趋势推荐构建::_获取VelquaAI历史回测器() {
  auto scorer = _获取VelquaAI评分器();
  if (!m_回测器) {
    m_回测器 = std::make_shared<VelquaAI历史回测器>(scorer);
    m_回测器->权重版本 = 当前权重版本.isEmpty() ? QStringLiteral("V2.0") : 当前权重版本;
  }
  return m_回测器;
}

std::pair<std::shared_ptr<VelquaAI规则评分器>, VelquaAI玩法适配档案>
趋势推荐构建::_应用VelquaAI玩法适配权重(const VelquaAIK线组& group, const QString& trend) {
  // The profile is built under every strategy, even when its weights go unused, since the scorer's
  // context, the cache key and the key data also draw on it.
  VelquaAI玩法适配档案 profile = m_适配器.生成适配档案<VelquaAI图表标签>(
      选择.彩种代码, 选择.彩种名称, 选择.星级,
      选择.位置名称.isEmpty() ? QStringLiteral("--") : 选择.位置名称, trend, group,
      当前理论周期映射, 当前单式注数映射);
  当前玩法适配档案 = profile;
  auto scorer = _获取VelquaAI评分器();
  // The settings are read afresh here and kept, so the back-test arguments and key data that
  // follow use this same reading.
  设置 = 读取软件设置();
  VelquaAI权重映射 weights;
  QString level;
  QString note;
  QString version;
  if (设置.VelquaAI权重策略 == QStringLiteral("通用权重")) {
    weights = 读取VelquaAI通用权重比例();
    level = QStringLiteral("用户通用权重");
    note = QStringLiteral("用户选择通用权重比例，本次不按彩种和玩法自动微调。");
    version = QStringLiteral("V2.0通用权重");
  } else if (设置.VelquaAI权重策略 == QStringLiteral("自定义权重")) {
    weights = 规范化VelquaAI权重映射(设置.VelquaAI自定义权重);
    QString top_name;
    // Starting below zero lets even an all-zero set name a weight, and the strict comparison keeps
    // the first of equals: 30, 30, 20 names the first.
    double top = -1.0;
    for (const auto& name : VelquaAI权重名称列表()) {
      const double w = 读取权重(weights, name);
      if (w > top) {
        top = w;
        top_name = name;
      }
    }
    level = QStringLiteral("用户自定义权重");
    note = QStringLiteral("用户自定义权重比例已生效，当前最高权重为%1%2%。")
               .arg(top_name, py_math::format_fixed(top, 1));
    version = QStringLiteral("用户自定义权重");
  } else {
    weights = profile.正式权重映射;
    level = profile.权重层级;
    note = QStringLiteral("自动适配：%1，系统会按彩种、玩法和样本做保守微调。").arg(level);
    version = QStringLiteral("V2.0自动适配-%1").arg(level);
  }
  // This scorer object is also the one the back-tester was built with, so the weights are set on
  // it before any back-test runs.
  scorer->当前启用权重 = weights;
  scorer->configure_scoring_context(profile.彩种代码, profile.彩种名称, profile.开奖频率秒);
  当前权重策略 = 设置.VelquaAI权重策略;
  当前权重说明 = note;
  当前实际权重层级 = level;
  当前实际权重映射 = weights;
  当前权重版本 = version;
  // A back-tester that doesn't exist yet takes the version from the member above when it is
  // created.
  if (m_回测器) m_回测器->权重版本 = version;
  return {scorer, profile};
}

// Part of the back-test cache key: a change to any setting listed here makes earlier results miss.
// With no settings record it is an empty array.
json 趋势推荐构建::_生成VelquaAI指标参数签名() const {
  if (!K线参数配置) return json::array();
  const auto& c = *K线参数配置;
  json ma = json::array();
  for (const auto& line : c.MA均线列表) ma.push_back(line.周期);
  json ema = json::array();
  for (const auto& line : c.EMA均线列表) ema.push_back(line.周期);
  // The BOLL width is rounded to six decimals so that float noise doesn't change the key:
  // 2.0000000001 counts as 2.0.
  return json::array(
      {"全指标参数", ma, ema, json::array({c.BBI.周期1, c.BBI.周期2, c.BBI.周期3, c.BBI.周期4}),
       json::array({c.BOLL.周期, std::round(c.BOLL.宽度 * 1e6) / 1e6}), c.SAR.周期,
       json::array({c.MACD.快线周期, c.MACD.慢线周期, c.MACD.信号周期}), c.ADX.周期,
       json::array({c.KDJ.RSV周期, c.KDJ.K周期, c.KDJ.D周期}),
       json::array({c.RSI.周期1, c.RSI.周期2, c.RSI.周期3, c.RSI.超买线, c.RSI.超卖线}), c.CCI.周期,
       json::array({c.BIAS.短周期, c.BIAS.中周期, c.BIAS.长周期})});
}

void 趋势推荐构建::记住K线组(std::shared_ptr<const VelquaAIK线组> group,
                             std::shared_ptr<const K线组摘要> digests) {
  // Digests are matched to charts by index, one per chart in group order. A missing list or a
  // different count is replaced, but equal counts are taken as they are, so the caller must pass
  // digests made from this very group.
  if (group && (!digests || digests->size() != group->size())) digests = 生成K线组摘要(*group);
  m_摘要K线组 = std::move(group);
  m_K线摘要 = std::move(digests);
}

// Builds the key that decides whether a back-test can be reused. Charts, periods and bet counts
// are each sorted by label text, so the order of the group or maps doesn't matter. It can change
// state: if no profile fits the trend, the weights are applied on the way.
json 趋势推荐构建::_生成VelquaAI历史回测缓存键(const VelquaAIK线组& group, const QString& trend,
                                               bool with_digest) {
  auto by_text = [](auto& entries) {
    std::sort(entries.begin(), entries.end(),
              [](const json& a, const json& b) { return a[0] < b[0]; });
  };
  // The remembered group's digests, else this group's own.
  std::shared_ptr<const K线组摘要> digests;
  // The remembered group is recognised by address. The shared pointer keeps it alive, so no other
  // group can take that address meanwhile.
  if (with_digest) digests = m_摘要K线组.get() == &group ? m_K线摘要 : 生成K线组摘要(group);
  std::vector<json> charts;
  std::size_t index = 0;
  for (const auto& [label, lines] : group) {
    charts.push_back(
        json::array({图表标签文本(label).toStdString(), lines.size(),
                     lines.empty() ? std::string("--") : lines.back().issue.toStdString(),
                     lines.empty() ? 0.0 : lines.back().close,
                     digests ? (*digests)[index].toStdString() : std::string()}));
    // The index follows the group's own order, so digests must be paired up before the charts are
    // sorted.
    ++index;
  }
  by_text(charts);
  std::vector<json> periods;
  for (const auto& [label, period] : 当前理论周期映射) {
    // A non-finite period is stored as text: JSON has no infinity, and a NaN never equals itself,
    // so a key holding one could never match.
    periods.push_back(json::array(
        {图表标签文本(label).toStdString(), std::isfinite(period) ? json(period) : json("inf")}));
  }
  by_text(periods);
  std::vector<json> bets;
  for (const auto& [label, count] : 当前单式注数映射) {
    // The array is spelled out because a braced pair starting with a string would become a JSON
    // object, and the sort needs to read element 0.
    bets.push_back(json::array({图表标签文本(label).toStdString(), count}));
  }
  by_text(bets);
  // The play signature below is taken from the profile, so one for this trend must exist before
  // going on.
  if (!当前玩法适配档案 || 当前玩法适配档案->走势名称 != trend) {
    _应用VelquaAI玩法适配权重(group, trend);
  }
  // The user's strategy, weights and fusion settings belong in the key because they change the
  // outcome even when the charts are the same.
  const auto sig = 读取VelquaAI权重设置签名();
  json weights = json::array();
  for (const auto& [name, w] : sig.自定义权重)
    weights.push_back(json::array({name.toStdString(), w}));
  json play = 当前玩法适配档案->缓存签名.转列表();
  json play_sig = json::array({play, "用户权重",
                               json::array({sig.权重策略.toStdString(), weights, sig.历史融合启用,
                                            sig.历史融合模式.toStdString()})});
  return json::array({trend.toStdString(), "质量共振风控V3-历史融合V5-Top1理论周期", json(charts),
                      json(periods), json(bets), _生成VelquaAI指标参数签名(), play_sig});
}

// Looks first at the current result, then at the single remembered one, and runs the back-test
// only when neither key matches. A match compares the whole key, including the chart digests.
VelquaAI共享回测结果 趋势推荐构建::_生成VelquaAI历史回测结果(const VelquaAIK线组& group,
                                                             const QString& trend) {
  const json key = _生成VelquaAI历史回测缓存键(group, trend);
  if (当前历史回测结果 && 当前历史回测缓存键 && *当前历史回测缓存键 == key) return 当前历史回测结果;
  if (m_回测备忘 && m_回测备忘->first == key) return m_回测备忘->second;
  VelquaAI回测参数 args;
  for (const auto& [label, period] : 当前理论周期映射) args.理论周期映射[label] = period;
  args.单式注数映射 = 当前单式注数映射;
  args.位置名称 = 选择.位置名称.isEmpty() ? QStringLiteral("--") : 选择.位置名称;
  args.走势名称 = trend;
  args.格式化推荐目标 = 目标格式器();
  args.候选数量 = static_cast<int>(group.size());
  args.历史融合启用 = 设置.VelquaAI历史融合启用;
  args.历史融合模式 = 设置.VelquaAI历史融合模式;
  args.开奖频率秒 = 当前玩法适配档案 ? 当前玩法适配档案->开奖频率秒 : 0;
  auto result = std::make_shared<const VelquaAI历史回测结果>(
      _获取VelquaAI历史回测器()->回测当前图组(group, args));
  // Replaces the earlier entry, so only the latest back-test is remembered; the current result
  // member is left alone.
  m_回测备忘.emplace(key, result);
  return result;
}

namespace 趋势推荐构建_文件 {

// Whether the scoring window differs from the group: a chart is empty or
// longer than the window. Otherwise the group is scored as it is, uncopied.
bool 需要截取(const VelquaAIK线组& group, int window) {
  // The floor of 30 must stay the same as in the cutting method, or this test would disagree with
  // what the cut really does.
  const std::size_t keep = static_cast<std::size_t>(std::max(30, window));
  return std::any_of(group.begin(), group.end(), [keep](const auto& entry) {
    return entry.second.empty() || entry.second.size() > keep;
  });
}

}  // namespace 趋势推荐构建_文件

// Keeps the newest bars of each chart and leaves out empty charts. A window of 1200 over 5000 bars
// keeps the last 1200; a window of 10 is raised to 30.
VelquaAIK线组 趋势推荐构建::_截取VelquaAI评分窗口(const VelquaAIK线组& group, int window) {
  const std::size_t keep = static_cast<std::size_t>(std::max(30, window));
  VelquaAIK线组 out;
  for (const auto& [label, lines] : group) {
    if (lines.empty()) continue;
    if (lines.size() <= keep) {
      out.设置(label, lines);
    } else {
      out.设置(label, 彩票K线列表(lines.end() - static_cast<std::ptrdiff_t>(keep), lines.end()));
    }
  }
  return out;
}

// Without a rule result from the back-test, the whole group is scored here. With one, it is reused
// if the final label is the same chart; otherwise only the final chart is scored, and the rule
// ranking is passed along.
std::optional<VelquaAI推荐结果> 趋势推荐构建::_生成历史复核后的推荐结果(
    VelquaAI规则评分器& scorer, const VelquaAIK线组& group, const QString& trend,
    const QString& issue, const std::optional<VelquaAI图表标签>& final_label,
    const VelquaAI推荐结果* rule_result) {
  const QString position = 选择.位置名称.isEmpty() ? QStringLiteral("--") : 选择.位置名称;
  if (!rule_result) {
    VelquaAI评分参数 args;
    args.理论周期映射 = 当前理论周期映射;
    args.单式注数映射 = 当前单式注数映射;
    args.推荐标签 = final_label;
    args.位置名称 = position;
    args.走势名称 = trend;
    args.最新期 = issue;
    args.格式化推荐目标 = 目标格式器();
    return scorer.生成推荐结果(group, args);
  }
  const VelquaAI图表标签 target = final_label.value_or(rule_result->图表标签);
  if (图表标签文本(target) == 图表标签文本(rule_result->图表标签)) return *rule_result;
  const 彩票K线列表* lines = nullptr;
  VelquaAI图表标签 found = target;
  for (const auto& [label, bars] : group) {
    if (图表标签文本(label) == 图表标签文本(target)) {
      lines = &bars;
      found = label;
      break;
    }
  }
  // The final label may be absent from the scored group, for instance because the cut dropped an
  // empty chart; the rule's own choice then stands.
  if (!lines) return *rule_result;
  const double* period = 按标签查找(当前理论周期映射, found);
  const long long* bets = 按标签查找(当前单式注数映射, found);
  // A chart without a known period or bet count is scored with 0 for it.
  return scorer.计算单图推荐结果(found, *lines, period ? *period : 0.0, bets ? *bets : 0, position,
                                 trend, issue, 目标格式器(), rule_result->排名列表);
}

// Reads the profile unchecked, so the weights must have been applied before. The level in use and
// the profile's level are kept apart, as they differ when the user chose general or custom
// weights.
void 趋势推荐构建::补充适配关键数据(VelquaAI关键数据& d) const {
  const auto& p = *当前玩法适配档案;
  d.设置(QStringLiteral("玩法类型"), p.玩法类型);
  d.设置(QStringLiteral("权重层级"), 当前实际权重层级.isEmpty() ? p.权重层级 : 当前实际权重层级);
  d.设置(QStringLiteral("玩法适配层级"), p.权重层级);
  d.设置(QStringLiteral("权重策略"),
         当前权重策略.isEmpty() ? QStringLiteral("自动适配") : 当前权重策略);
  d.设置(QStringLiteral("权重说明"), 当前权重说明.isEmpty() ? p.权重层级 : 当前权重说明);
  d.设置(QStringLiteral("样本等级"), p.样本等级);
  d.设置(QStringLiteral("彩种频率类型"), p.彩种频率类型);
}

std::optional<VelquaAI推荐结果> 趋势推荐构建::_生成VelquaAI推荐结果(const QString& issue,
                                                                    const VelquaAIK线组& group) {
  const QString trend = 当前走势名称();
  auto [scorer, profile] = _应用VelquaAI玩法适配权重(group, trend);
  std::optional<VelquaAIK线组> cut;
  // The group is copied only if a chart is empty or longer than 10000 bars. The back-test below
  // still gets the full group.
  if (趋势推荐构建_文件::需要截取(group, 10000)) cut = _截取VelquaAI评分窗口(group, 10000);
  const VelquaAIK线组& scoring = cut ? *cut : group;
  const VelquaAI共享回测结果 backtest = _生成VelquaAI历史回测结果(group, trend);
  const bool done = backtest->状态 == QStringLiteral("已完成");
  // A label from an unfinished back-test is ignored, which leaves the choice to the rule score.
  const std::optional<VelquaAI图表标签> final_label = done ? backtest->最终推荐标签 : std::nullopt;
  auto base = _生成历史复核后的推荐结果(*scorer, scoring, trend, issue, final_label,
                                        backtest->当前规则推荐结果.get());
  if (!base) return std::nullopt;
  const QString chosen = 图表标签文本(base->图表标签);
  const VelquaAI候选回测成绩* candidate = nullptr;
  for (const auto& c : backtest->候选成绩列表) {
    if (图表标签文本(c.图表标签) == chosen) {
      candidate = &c;
      break;
    }
  }
  // Counts as a reselection only when fusion ranking ran and the chosen chart differs from the
  // rule's first.
  const bool reselected = backtest->融合排序已启用 && backtest->当前规则第一标签 &&
                          图表标签文本(*backtest->当前规则第一标签) != chosen;
  // The order of the tests matters: fusion switched off comes first, then a changed choice, then
  // one held by switch protection, and only then plain approval. What is left means too few
  // samples.
  QString note;
  if (!backtest->历史融合已启用) {
    note = QStringLiteral("历史融合未启用，最终按当前规则评分排序");
  } else if (reselected && candidate) {
    note = QStringLiteral("当前同屏%1张图融合后，规则第%2名成为最终推荐")
               .arg(backtest->融合候选数量)
               .arg(candidate->当前规则排名);
  } else if (backtest->切换保护状态 == QStringLiteral("保持规则第一")) {
    note = QStringLiteral("切换保护保持规则第一：") + backtest->切换保护说明;
  } else if (backtest->融合排序已启用) {
    note = QStringLiteral("规则第一名通过%1模式历史融合").arg(backtest->历史融合模式);
  } else {
    note = QStringLiteral("历史样本积累中，暂按当前规则排名");
  }
  const double rule_score = candidate ? candidate->当前规则评分 : base->综合评分;
  // A fused score of 0 or less counts as none: with a rule score of 72 and a fused score of 0, the
  // result shows 72.
  const double final_score =
      candidate && candidate->最终融合评分 > 0 ? candidate->最终融合评分 : rule_score;
  VelquaAI推荐结果 r = *base;
  r.综合评分 = final_score;
  if (done) r.推荐理由 += QStringLiteral("；") + note;
  auto& d = r.关键数据;
  补充适配关键数据(d);
  // Rank 0 means the chosen chart has no back-test candidate; real ranks count from 1.
  d.设置(QStringLiteral("当前规则排名"), candidate ? candidate->当前规则排名 : 0LL);
  d.设置(QStringLiteral("历史验证排名"), candidate ? candidate->历史验证排名 : 0LL);
  d.设置(QStringLiteral("最终融合排名"), candidate ? candidate->最终融合排名 : 0LL);
  d.设置(QStringLiteral("历史等级"), candidate ? candidate->历史等级 : QStringLiteral("--"));
  d.设置(QStringLiteral("近期状态"), candidate ? candidate->近期状态 : QStringLiteral("--"));
  d.设置(QStringLiteral("近期一期超额"), candidate ? candidate->近期一期超额命中率 : 0.0);
  d.设置(QStringLiteral("近期理论周期超额"), candidate ? candidate->近期理论周期超额命中率 : 0.0);
  d.设置(QStringLiteral("理论周期观察期数"), candidate ? candidate->理论周期观察期数 : 0LL);
  d.设置(QStringLiteral("历史排序状态"),
         backtest->历史排序已启用 ? QStringLiteral("已启用") : QStringLiteral("样本积累中"));
  d.设置(QStringLiteral("历史改选"), reselected ? QStringLiteral("是") : QStringLiteral("否"));
  d.设置(QStringLiteral("切换保护状态"), backtest->切换保护状态);
  d.设置(QStringLiteral("切换保护说明"), backtest->切换保护说明);
  d.设置(QStringLiteral("历史融合状态"), !backtest->历史融合已启用  ? QStringLiteral("未启用")
                                         : backtest->融合排序已启用 ? QStringLiteral("已启用")
                                                                    : QStringLiteral("样本积累中"));
  d.设置(QStringLiteral("历史融合模式"), backtest->历史融合模式);
  d.设置(QStringLiteral("融合候选数量"), static_cast<long long>(backtest->融合候选数量));
  d.设置(QStringLiteral("规则评分"), rule_score);
  d.设置(QStringLiteral("历史可信度"), candidate ? candidate->历史可信度 : 0.0);
  d.设置(QStringLiteral("历史修正分"), candidate ? candidate->历史修正分 : 0.0);
  d.设置(QStringLiteral("最终评分"), final_score);
  d.设置(QStringLiteral("融合说明"), candidate ? candidate->融合说明 : QString());
  // Must come before the controls, since the first one reads the back-test from the result, and
  // the second reads the key data filled in above. The control on real results runs last, so its
  // tendency prevails.
  r.历史回测结果 = *backtest;
  r = 应用单期回测风控(std::move(r));
  r = 应用候选近期风控(std::move(r));
  return _应用真实成绩风控(std::move(r), trend);
}

// Gives an early answer from the newest 1200 bars without waiting for a back-test. It fills the
// same history fields as the full path with zeros or pending texts, so readers find the same keys
// in both.
std::optional<VelquaAI推荐结果> 趋势推荐构建::_生成VelquaAI快速推荐结果(
    const QString& issue, const VelquaAIK线组& group) {
  const QString trend = 当前走势名称();
  auto [scorer, profile] = _应用VelquaAI玩法适配权重(group, trend);
  VelquaAI评分参数 args;
  args.理论周期映射 = 当前理论周期映射;
  args.单式注数映射 = 当前单式注数映射;
  args.位置名称 = 选择.位置名称.isEmpty() ? QStringLiteral("--") : 选择.位置名称;
  args.走势名称 = trend;
  args.最新期 = issue;
  args.格式化推荐目标 = 目标格式器();
  auto base = scorer->生成推荐结果(_截取VelquaAI评分窗口(group, 1200), args);
  if (!base) return std::nullopt;
  // The rank is the chart's place in the ranking plus one; it stays 1 if the chart isn't listed.
  long long rank = 1;
  for (std::size_t i = 0; i < base->排名列表.size(); ++i) {
    if (图表标签文本(base->排名列表[i].图表标签) == 图表标签文本(base->图表标签)) {
      rank = static_cast<long long>(i) + 1;
      break;
    }
  }
  VelquaAI推荐结果 r = *base;
  r.推荐理由 += QStringLiteral("；快速评分使用近1200期，完整历史融合正在后台补齐");
  auto& d = r.关键数据;
  补充适配关键数据(d);
  const QString pending = QStringLiteral("后台计算中");
  d.设置(QStringLiteral("当前规则排名"), rank);
  d.设置(QStringLiteral("历史验证排名"), 0LL);
  d.设置(QStringLiteral("最终融合排名"), 0LL);
  d.设置(QStringLiteral("历史等级"), pending);
  d.设置(QStringLiteral("近期状态"), QStringLiteral("--"));
  d.设置(QStringLiteral("近期一期超额"), 0.0);
  d.设置(QStringLiteral("近期理论周期超额"), 0.0);
  d.设置(QStringLiteral("理论周期观察期数"), 0LL);
  d.设置(QStringLiteral("历史排序状态"), pending);
  d.设置(QStringLiteral("历史改选"), QStringLiteral("否"));
  d.设置(QStringLiteral("切换保护状态"), pending);
  d.设置(QStringLiteral("切换保护说明"), QStringLiteral("完整历史融合正在后台补齐"));
  d.设置(QStringLiteral("历史融合状态"), QStringLiteral("计算中"));
  d.设置(QStringLiteral("历史融合模式"), 设置.VelquaAI历史融合模式);
  d.设置(QStringLiteral("融合候选数量"), static_cast<long long>(group.size()));
  d.设置(QStringLiteral("快速评分窗口"), 1200LL);
  d.设置(QStringLiteral("规则评分"), base->综合评分);
  d.设置(QStringLiteral("历史可信度"), 0.0);
  d.设置(QStringLiteral("历史修正分"), 0.0);
  d.设置(QStringLiteral("最终评分"), base->综合评分);
  d.设置(QStringLiteral("融合说明"),
         QStringLiteral("当前先按近1200期规则评分展示，完整历史融合完成后自动更新。"));
  // No back-test was run on this path, so the result must not carry one.
  r.历史回测结果.reset();
  return _应用真实成绩风控(std::move(r), trend);
}

// Downgrades a chart whose one-draw hit rate falls short of theory. It needs a finished back-test
// with at least 100 samples; otherwise the result passes through unchanged.
VelquaAI推荐结果 应用单期回测风控(VelquaAI推荐结果 r) {
  using namespace 趋势推荐构建_文件;
  if (!r.历史回测结果 || r.历史回测结果->状态 != QStringLiteral("已完成")) return r;
  const auto* stat = 找周期统计(r.历史回测结果->周期统计列表, 1);
  if (!stat || stat->样本数 < 100) return r;
  // The shortfall must exceed the tolerance: with 0.02, an excess of -0.015 or exactly -0.02
  // passes, while -0.03 is downgraded.
  if (stat->超额命中率 >= -stat->波动容忍值) return r;
  降级(r, QStringLiteral("单期回测偏弱"), QStringLiteral("1期回测偏弱"),
       QStringLiteral("历史1期回测低于理论计划成功概率（%1 / %2），当前只作为观察候选，"
                      "不作为下一期开奖强预测。")
           .arg(百分比(stat->命中率), 百分比(stat->理论基准率)));
  return r;
}

// Works from the key data alone, so that must be filled in first. Any state but the two weak ones,
// including the "--" placeholder, leaves the result as it is.
VelquaAI推荐结果 应用候选近期风控(VelquaAI推荐结果 r) {
  using namespace 趋势推荐构建_文件;
  auto text = [&](const char* key, const QString& fallback) {
    const auto* v = r.关键数据.查找(QString::fromUtf8(key));
    if (!v) return fallback;
    const auto* s = std::get_if<QString>(v);
    return s && !s->isEmpty() ? *s : fallback;
  };
  // An absent key gives no value, while a value of another type gives 0. The caller relies on this
  // to tell a missing figure from a zero one.
  auto number = [&](const char* key) -> std::optional<double> {
    const auto* v = r.关键数据.查找(QString::fromUtf8(key));
    if (!v) return std::nullopt;
    if (const auto* d = std::get_if<double>(v)) return *d;
    if (const auto* n = std::get_if<long long>(v)) return static_cast<double>(*n);
    return 0.0;
  };
  const QString state = text("近期状态", QStringLiteral("--"));
  if (state != QStringLiteral("近期转弱") && state != QStringLiteral("持续偏弱")) return r;
  const long long periods = static_cast<long long>(number("理论周期观察期数").value_or(0.0));
  // The one-draw excess steps in only when the theory-cycle figure is absent; a theory-cycle
  // excess of 0 is used as it is.
  const double excess = number("近期理论周期超额").value_or(number("近期一期超额").value_or(0.0));
  const QString period_note =
      periods > 0 ? QStringLiteral("理论周期%1期").arg(periods) : QStringLiteral("历史主口径");
  // Lasting weakness sets the highest risk outright, whereas a recent turn only lifts the grade to
  // "中" and keeps an existing "高".
  r.风险等级 = state == QStringLiteral("持续偏弱") ? QStringLiteral("高") : 降为中(r.风险等级);
  r.倾向 = state;
  r.推荐理由 += QStringLiteral("；") + state;
  r.预测分析 += QStringLiteral(" 最近验证点状态为%1（%2超额%3），当前需要降低追踪强度。")
                    .arg(state, period_note, 带号百分比(excess));
  return r;
}

// Joins stars, position, trend and play type with bars, putting a placeholder where a text is
// empty, so a blank never shifts the fields: "5|--|频率K线|未识别".
QString 趋势推荐构建::_生成VelquaAI真实成绩玩法标识(const QString& trend) const {
  return QStringList{
      QString::number(选择.星级), 选择.位置名称.isEmpty() ? QStringLiteral("--") : 选择.位置名称,
      trend.isEmpty() ? QStringLiteral("频率K线") : trend,
      当前玩法适配档案 && !当前玩法适配档案->玩法类型.isEmpty() ? 当前玩法适配档案->玩法类型
                                                                : QStringLiteral("未识别")}
      .join(QLatin1Char('|'));
}

// Compares the recommendation with how recorded predictions for this lottery and play turned out.
// Up to 1000 records are requested, and only the one-draw period counts, once it has the
// evaluator's minimum number of samples.
VelquaAI推荐结果 趋势推荐构建::_应用真实成绩风控(VelquaAI推荐结果 r, const QString& trend) {
  using namespace 趋势推荐构建_文件;
  // This control is optional: if reading or assessing the records throws, the error is logged and
  // the recommendation is still returned.
  try {
    const auto records = 获取全局VelquaAI预测成绩档案().读取预测记录列表(1000);
    const auto report =
        m_评估器.评估预测记录列表(records, 选择.彩种代码, _生成VelquaAI真实成绩玩法标识(trend));
    const VelquaAI真实成绩周期评估* one = nullptr;
    for (const auto& e : report.周期评估列表) {
      // The loop runs to the end, so with several one-draw entries the last is used.
      if (e.观察期数 == 1) one = &e;
    }
    if (!one || one->样本数 < m_评估器.最小判断样本数()) return r;
    const QString rates =
        QStringLiteral("%1 / 理论 %2").arg(百分比(one->命中率), 百分比(one->理论基准率));
    if (report.综合状态 == QStringLiteral("真实单期偏弱")) {
      降级(r, QStringLiteral("真实成绩偏弱"), QStringLiteral("真实1期成绩偏弱"),
           QStringLiteral("真实预测档案显示1期表现偏弱（%1），当前推荐降级为观察，"
                          "不作为下一期开奖强预测。")
               .arg(rates));
    } else if (report.综合状态 == QStringLiteral("真实单期有优势")) {
      // A good record only adds a remark; it never lowers the risk grade or undoes an earlier
      // downgrade.
      r.预测分析 +=
          QStringLiteral(" 真实预测档案暂高于理论基准（%1），但仍需继续扩大样本验证。").arg(rates);
    }
  } catch (const std::exception& error) {
    获取日志器(kRecommendLogger)
        ->error("读取趋势真实成绩风控失败：彩种={}，玩法={}，位置={}，走势={}：{}",
                选择.彩种代码.toStdString(), 选择.选择.趋势类型.toStdString(),
                选择.位置名称.toStdString(), trend.toStdString(), error.what());
  }
  return r;
}
