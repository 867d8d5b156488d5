/*
 * Takes a snapshot of the page's selection, computes its charts and puts the result on the canvas,
 * the summary bar and the status line. In background mode the snapshot goes through 防抖 or straight
 * to 启动, and the results come back through 快速结果 and 完成; otherwise it is computed in place. While a
 * computation runs, a newer snapshot cancels it and waits in a single slot until 完成 starts it. The
 * task number, that slot and the current selection decide whether a result may still be applied. A
 * full result without rollback also settles and registers predictions.
 */
#include "界面模块/指标分析/页面/趋势数据生成控制Mixin.h"

#include "common/后台任务.h"
#include "common/软件设置.h"
#include "数据模块/VelquaAI预测成绩档案.h"
#include "数据模块/趋势刷新计算上下文.h"
#include "日志模块/日志工具.h"
#include "界面模块/指标分析/画布/趋势K线画布.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

日志器 刷新日志() { return 获取日志器("界面模块.指标分析"); }

const QString 任务类型 = QStringLiteral("趋势刷新");
const QString 成绩任务类型 = QStringLiteral("趋势预测成绩");

// Converts by the type held, so the number 5 and the text "5" stay separate chart keys.
图表标签 画布标签(const VelquaAI图表标签& label) {
  if (const int* number = std::get_if<int>(&label)) return 图表标签(*number);
  return 图表标签(std::get<QString>(label));
}

// The last fallback keeps this part of the play identifier from being empty.
QString 趋势名称(const 趋势选择& s) {
  if (!s.趋势类型.isEmpty()) return s.趋势类型;
  if (!s.分类名称.isEmpty()) return s.分类名称;
  return QStringLiteral("频率K线");
}

// Absent, empty or unconvertible values count as 0.0.
double 安全数值(const VelquaAI关键数据值* value) {
  if (value == nullptr) return 0.0;
  if (const auto* i = std::get_if<long long>(value)) return static_cast<double>(*i);
  if (const auto* d = std::get_if<double>(value)) return std::isfinite(*d) ? *d : 0.0;
  if (const auto* t = std::get_if<QString>(value)) {
    bool ok = false;
    const double parsed = t->trimmed().toDouble(&ok);
    // Qt also parses texts such as "nan" and "inf" successfully, so the finite test is needed
    // besides ok.
    return ok && std::isfinite(parsed) ? parsed : 0.0;
  }
  return 0.0;
}

// An exact key match comes first; failing that, the first key with the same text is taken, so a
// number can match its text form. The pointer leads into the group and is valid only while the
// group lives.
const 彩票K线列表* 查找序列(const VelquaAIK线组& group, const VelquaAI图表标签& label) {
  if (const 彩票K线列表* found = group.查找(label)) return found;
  const QString text = 图表标签文本(label);
  for (const auto& [key, lines] : group) {
    if (图表标签文本(key) == text) return &lines;
  }
  return nullptr;
}

QString 首图最后期号(const VelquaAIK线组* group) {
  if (group == nullptr) return QStringLiteral("--");
  for (const auto& [key, lines] : *group) {
    if (!lines.empty()) return lines.back().issue;
  }
  return QStringLiteral("--");
}

// What settlement and registration need, copied on the GUI thread.
struct 预测成绩输入 {
  QString 彩种代码;
  QString 彩种名称;
  QString 玩法标识;
  QString 趋势类型;
  QString 位置名称;
  QString 最新期号;
  std::shared_ptr<const 趋势刷新应用数据> 数据;
};

// Exceptions end here in the log. A failed settlement adds no text to the status line, and the
// registration that follows it still runs.
QString 结算预测成绩(const 预测成绩输入& in) {
  const 趋势刷新结果& r = in.数据->结果;
  try {
    if (!r.k线组) return {};
    const VelquaAI预测结算结果 settled =
        获取全局VelquaAI预测成绩档案().根据K线组结算(in.彩种代码, in.玩法标识, *r.k线组);
    if (settled.更新记录数 > 0) {
      return QStringLiteral("，已结算预测%1条").arg(settled.更新记录数);
    }
  } catch (const std::exception& error) {
    刷新日志()->error("结算趋势预测成绩失败：彩种={}，玩法={}，位置={}，最新期={}\n{}",
                      in.彩种代码.toStdString(), in.趋势类型.toStdString(),
                      in.位置名称.toStdString(), 首图最后期号(r.k线组.get()).toStdString(),
                      error.what());
  }
  return {};
}

// Builds a record from the recommendation and the last bar of its chart, filling gaps from the
// result maps and the input. Without a recommendation, a group or bars there is nothing to
// register; errors are logged and go no further.
void 登记当前预测(const 预测成绩输入& in) {
  const 趋势刷新结果& r = in.数据->结果;
  try {
    const VelquaAI推荐结果* recommendation = r.推荐结果.get();
    if (recommendation == nullptr || !r.k线组) return;
    const VelquaAI图表标签& label = recommendation->图表标签;
    const 彩票K线列表* series = 查找序列(*r.k线组, label);
    if (series == nullptr || series->empty()) return;
    const 彩票K线& bar = series->back();
    const QString basis = bar.metric_name.contains(QStringLiteral("频率")) ? QStringLiteral("频率")
                                                                           : QStringLiteral("遗漏");
    const VelquaAI关键数据& key = recommendation->关键数据;
    double period = 0.0;
    if (const double* found = 按标签查找(r.理论周期映射, std::optional(label))) period = *found;
    // Written as a negation so that NaN also fails it. A period of zero or less, or a non-finite
    // one, gives way to the value in the key data.
    if (!(period > 0.0) || !std::isfinite(period))
      period = 安全数值(key.查找(QStringLiteral("理论周期")));
    // The bar's close stands in only when the value is absent or unset. A stored 0 stays 0 even if
    // the close is 7, and text that is not a number counts as 0.0.
    const VelquaAI关键数据值* omission_value = key.查找(QStringLiteral("当前遗漏"));
    const double omission =
        omission_value != nullptr && !std::holds_alternative<std::monostate>(*omission_value)
            ? 安全数值(omission_value)
            : (std::isfinite(bar.close) ? bar.close : 0.0);
    long long bets = recommendation->注数;
    if (bets <= 0) {
      if (const long long* found = 按标签查找(r.单式注数映射, std::optional(label))) bets = *found;
    }
    // The input's issue is "--" when the result had no draws; the bar's own issue is then tried.
    const QString issue = in.最新期号 != QStringLiteral("--") ? in.最新期号
                          : !bar.issue.isEmpty()              ? bar.issue
                                                              : QStringLiteral("--");
    const auto or_else = [](const QString& a, const QString& b) { return a.isEmpty() ? b : a; };
    VelquaAI预测成绩档案& archive = 获取全局VelquaAI预测成绩档案();
    archive.登记预测(VelquaAI预测成绩档案::创建预测记录({
        .彩种代码 = in.彩种代码,
        .彩种名称 = in.彩种名称,
        .玩法标识 = in.玩法标识,
        .最新期号 = issue,
        .推荐图表标签 = label,
        .推荐目标 = or_else(recommendation->推荐目标, 图表标签文本(label)),
        .位置名称 = or_else(recommendation->位置名称, or_else(in.位置名称, QStringLiteral("--"))),
        .走势名称 = or_else(recommendation->走势名称, or_else(in.趋势类型, QStringLiteral("--"))),
        .综合评分 = std::isfinite(recommendation->综合评分) ? recommendation->综合评分 : 0.0,
        .风险等级 = or_else(recommendation->风险等级, QStringLiteral("--")),
        .理论周期 = period,
        .当前遗漏 = omission,
        .注数 = bets,
        .命中判断口径 = basis,
    }));
  } catch (const std::exception& error) {
    刷新日志()->error("登记趋势预测成绩失败：彩种={}，玩法={}，位置={}，最新期={}\n{}",
                      in.彩种代码.toStdString(), in.趋势类型.toStdString(),
                      in.位置名称.toStdString(), in.最新期号.toStdString(), error.what());
  }
}

}  // namespace

// Carries the end of a task from the worker to 完成. The data is set only for 完成; cancelled and
// failed runs hold null and differ by the type alone.
struct 趋势数据生成控制Mixin::任务结局 {
  enum class 类型 { 完成, 已取消, 失败 };
  类型 类型值 = 类型::完成;
  std::shared_ptr<const 趋势刷新应用数据> 数据;
};

// Converts a result into the form the canvas takes, on the worker when there is one. An error
// result, or one without a group, skips the conversion and leaves 画布组 null, which _应用趋势刷新结果 has to
// allow for.
趋势刷新应用数据 生成趋势刷新应用数据(趋势刷新结果 结果, const 趋势刷新快照& 快照,
                                      std::shared_ptr<const 画布K线组> 已显示) {
  趋势刷新应用数据 data;
  if (!结果.是否错误() && 结果.k线组) {
    auto group = std::make_shared<画布K线组>();
    for (const auto& [label, lines] : *结果.k线组) group->设置(画布标签(label), lines);
    // Ten charts of 10000 bars take tens of milliseconds to compare: here,
    // not in the canvas on the GUI thread.
    const bool shown = 已显示 && 已显示->size() == group->size() &&
                       std::equal(group->begin(), group->end(), 已显示->begin());
    // When labels and bars are equal, the group already shown is handed back and the new copy is
    // dropped, so the canvas receives the same pointer again.
    data.画布组 = shown ? std::move(已显示) : std::move(group);
    for (const auto& [label, period] : 结果.理论周期映射) data.理论周期[画布标签(label)] = period;
    for (const auto& [label, bets] : 结果.单式注数映射) data.单式注数[画布标签(label)] = bets;
    if (结果.推荐图表标签) data.推荐标签 = 画布标签(*结果.推荐图表标签);
    if (结果.图表口径) {
      for (const auto& [label, scope] : *结果.图表口径) data.口径[画布标签(label)] = scope;
    }
    if (结果.历史回测结果) {
      // The digests came with the group; the key is still made here, never
      // on the GUI thread.
      趋势刷新计算上下文 context(快照);
      context.推荐().记住K线组(结果.k线组, 结果.k线摘要);
      const QString trend = context.推荐().当前走势名称();
      data.回测缓存键 = context.推荐()._生成VelquaAI历史回测缓存键(*结果.k线组, trend, true);
    }
  }
  // The move has to stay last, because everything above still reads 结果.
  data.结果 = std::move(结果);
  return data;
}

趋势数据生成控制Mixin::趋势数据生成控制Mixin(趋势页面数据接口& 数据, 趋势页面部件接口& 部件,
                                             趋势页面刷新接口& 刷新, 趋势页面摘要接口& 摘要,
                                             趋势刷新运行方式 运行方式)
    : m_数据(数据),
      m_部件(部件),
      m_刷新(刷新),
      m_摘要(摘要),
      m_计算([](long long n, const 趋势刷新快照& snapshot, const 取消令牌& cancel,
                const 趋势刷新回调& callbacks) {
        return 生成趋势刷新结果(n, snapshot, cancel, callbacks);
      }),
      m_运行方式(运行方式) {}

// The callbacks of running tasks hold a bare this, so the work is cancelled before the members go.
趋势数据生成控制Mixin::~趋势数据生成控制Mixin() { 停止全部(); }

后台任务组& 趋势数据生成控制Mixin::任务组() {
  // Created on the first background start. A page that computes in place never gets one, which is
  // why 停止全部 tests the pointer.
  if (!m_任务组) m_任务组 = std::make_unique<后台任务组>(m_部件.页面());
  return *m_任务组;
}

void 趋势数据生成控制Mixin::停止全部() {
  // A waiting timer compares its number with this one, so raising it turns that timer into a
  // no-op.
  ++m_防抖编号;
  m_防抖快照.reset();
  m_待执行快照.reset();
  // The computation listens to this token and not to the one the task group passes in, so both
  // have to be cancelled.
  m_计算取消.请求取消();
  if (m_任务组) m_任务组->取消全部();
  m_运行中 = false;
}

// Collects what the computation needs by value, so a later click affects the next snapshot and not
// the one a worker is reading.
趋势刷新快照 趋势数据生成控制Mixin::_创建趋势刷新快照(int 期数, const QString& 计算指标名称,
                                                      const QString& 显示指标名称) const {
  const 趋势页面选择& s = m_数据.选择();
  趋势刷新快照 snap;
  snap.期数 = 期数;
  snap.计算指标名称 = 计算指标名称;
  snap.显示指标名称 = 显示指标名称;
  // The same limit as the cut in the all-positions view, and the figure named in the status text
  // for a truncated result.
  snap.最大同屏图数 = 10;
  snap.彩种代码 = m_数据.彩种代码();
  snap.彩种名称 = m_数据.彩种名称();
  snap.位置名称 = s.位置名称();
  snap.位置索引列表 = s.位置索引列表();
  snap.星级 = s.星级();
  snap.选择 = s.输出();
  snap.退期期数 = std::max(0, m_数据.当前退期期数());
  // A copy: the worker never shares the page's settings object.
  if (const auto settings = m_数据.K线参数配置()) {
    snap.K线参数配置 = std::make_shared<const 趋势K线参数配置>(*settings);
  }
  // Part of the finished-result cache key: a weight change made anywhere
  // must not be answered with an old-weight result.
  snap.权重设置签名 = 读取VelquaAI权重设置签名();
  return snap;
}

void 趋势数据生成控制Mixin::_刷新趋势图(bool 跳过防抖, bool 实时开奖刷新, bool 复用上一期历史回测) {
  const 趋势页面选择& s = m_数据.选择();
  // Without a position the results are cleared but the canvas stays visible; with a position and
  // no chosen operation the canvas is hidden as well.
  if (s.位置名称().isEmpty()) {
    _清空趋势出图结果(false);
    return;
  }
  if (!s.操作区已选择()) {
    _清空趋势出图结果(true);
    return;
  }
  const QString metric = s.输出().出图方式() == 趋势出图方式::频率K线 ? QStringLiteral("号码频率")
                                                                      : QStringLiteral("号码遗漏");
  const QString display = s.输出().趋势类型.isEmpty() ? metric : s.输出().趋势类型;
  // Through the page, so a page built on this one adds its own fields.
  趋势刷新快照 snap = m_刷新._创建趋势刷新快照(m_数据._获取期数(), metric, display);
  if (实时开奖刷新) {
    snap.实时开奖刷新 = true;
    // The earlier back-test is passed on only for a live draw refresh that asks for it and has
    // one; the reuse flag alone has no effect.
    if (复用上一期历史回测 && m_结果.历史回测结果()) {
      snap.复用上一期历史回测 = m_结果.历史回测结果();
    }
  }
  if (后台模式()) {
    if (跳过防抖) {
      启动(std::move(snap));
    } else {
      防抖(std::move(snap));
    }
    return;
  }
  // On the calling thread: compute here, at once, and let failures reach the caller.
  ++m_已启动计算数;
  // Number 0, a token that is never cancelled and empty callbacks: the call blocks until it is
  // done, so there is no quick result and no stale check.
  趋势刷新结果 result = m_计算(0, snap, 取消令牌::永不取消(), {});
  _应用趋势刷新结果(生成趋势刷新应用数据(std::move(result), snap));
}

void 趋势数据生成控制Mixin::防抖(趋势刷新快照 快照) {
  // During a run no timer is needed: 启动 parks the snapshot and cancels the old computation at
  // once.
  if (m_运行中) {
    启动(std::move(快照));
    return;
  }
  // Three quick clicks start timers 1, 2 and 3. Only timer 3 still finds its number current, and
  // it starts the last snapshot.
  const int number = ++m_防抖编号;
  m_防抖快照 = std::move(快照);
  m_部件.更新状态文本(QStringLiteral("已记录最新玩法，正在准备生成趋势图..."));
  QTimer::singleShot(_趋势刷新防抖延迟毫秒, m_部件.页面(), [this, number] {
    if (number != m_防抖编号) return;
    std::optional<趋势刷新快照> snap = std::exchange(m_防抖快照, std::nullopt);
    // The selection may have been cleared during the delay, so it is tested again.
    if (snap && m_数据.选择().操作区已选择()) 启动(std::move(*snap));
  });
}

void 趋势数据生成控制Mixin::启动(趋势刷新快照 快照) {
  if (m_运行中) {
    // The slot holds one snapshot. If B and then C arrive while A runs, C replaces B, and 完成
    // starts C once A has ended.
    m_待执行快照 = std::move(快照);
    m_计算取消.请求取消();
    m_部件.更新状态文本(QStringLiteral("趋势图正在后台生成，已取消旧计算，正在切换到最新操作..."));
    return;
  }
  const long long number = ++m_任务编号;
  快照.任务编号 = number;
  // A new token is needed because the old one may already be cancelled; the task keeps its own
  // copy.
  m_计算取消 = 取消令牌();
  m_运行中 = true;
  ++m_已启动计算数;
  const 后台任务::投递目标 page(m_部件.页面());
  // The worker does not touch the page itself. Quick results and progress texts are posted to it
  // and compared with the task number on arrival, since a newer run may have begun by then.
  auto quick = [this, page, number](std::shared_ptr<const 趋势刷新应用数据> data) {
    page([this, number, data]() mutable {
      快速结果(number, data);
      后台释放(std::move(data));
    });
  };
  auto progress = [this, page, number](const QString& text) {
    page([this, number, text] {
      if (m_运行中 && number == m_任务编号) m_部件.更新状态文本(text);
    });
  };
  // What the canvas shows now: a result with the same lists hands back this
  // group (the quick and the full result of one run carry the same lists).
  std::shared_ptr<const 画布K线组> shown;
  // Read before the task is launched, so the worker gets a pointer and does not have to ask the
  // canvas.
  if (NumberKLineGridChart* canvas = m_部件.画布()) shown = canvas->状态().k线组;
  auto task = [compute = m_计算, snap = std::move(快照), cancel = m_计算取消, quick, progress,
               shown](const 取消令牌&) mutable -> 任务结局 {
    趋势刷新回调 callbacks;
    callbacks.进度 = progress;
    callbacks.部分结果 = [&snap, &quick, &shown](const 趋势刷新结果& partial) {
      auto data =
          std::make_shared<const 趋势刷新应用数据>(生成趋势刷新应用数据(partial, snap, shown));
      // The full result is compared with the quick one's group, even if the canvas has not taken
      // that group yet.
      if (data->画布组) shown = data->画布组;
      quick(std::move(data));
    };
    try {
      趋势刷新结果 result = compute(snap.任务编号, snap, cancel, callbacks);
      // The computation may return normally after a cancel request; testing here saves the
      // conversion of a result that would be dropped.
      if (cancel.已取消()) return {任务结局::类型::已取消, nullptr};
      return {任务结局::类型::完成, std::make_shared<const 趋势刷新应用数据>(生成趋势刷新应用数据(
                                        std::move(result), snap, std::move(shown)))};
    } catch (const 任务已取消&) {
      return {任务结局::类型::已取消, nullptr};
    } catch (const std::exception& error) {
      // The computation logged the cause with its context; this is the trace line.
      刷新日志()->debug("趋势刷新任务结束于异常：{}", error.what());
      return {任务结局::类型::失败, nullptr};
    } catch (...) {
      // Other exception types become an outcome too. 完成 must run to reset m_运行中, otherwise later
      // snapshots would only be parked.
      return {任务结局::类型::失败, nullptr};
    }
  };
  m_部件.更新状态文本(QStringLiteral("正在后台生成趋势图，界面可继续操作..."));
  任务组().启动(任务类型, std::move(task), [this, number](任务结局 outcome) {
    完成(number, outcome);
    // A result not applied (stale, failed) dies on the pool too.
    后台释放(std::move(outcome.数据));
  });
}

bool 趋势数据生成控制Mixin::可应用(long long 任务编号) const {
  // A result counts only if it belongs to the latest run, no newer snapshot waits and an operation
  // is still selected.
  return 任务编号 == m_任务编号 && !m_待执行快照 && m_数据.选择().操作区已选择();
}

void 趋势数据生成控制Mixin::快速结果(long long 任务编号,
                                     std::shared_ptr<const 趋势刷新应用数据> 数据) {
  if (!m_运行中 || !数据 || 数据->结果.结果阶段 != QStringLiteral("快速推荐")) return;
  if (!可应用(任务编号)) return;
  _应用趋势刷新结果(*数据);
}

void 趋势数据生成控制Mixin::完成(long long 任务编号, const 任务结局& 结局) {
  // After 停止全部 the flag is false, so an outcome that arrives late is ignored.
  if (任务编号 != m_任务编号 || !m_运行中) return;
  if (结局.类型值 == 任务结局::类型::完成 && 结局.数据 && 可应用(任务编号)) {
    _应用趋势刷新结果(*结局.数据);
  } else if (结局.类型值 == 任务结局::类型::失败 && !m_待执行快照) {
    // Reached only when no snapshot is parked; otherwise the next run would replace the message at
    // once. A cancelled run shows no message.
    const QString text = QStringLiteral("趋势图生成失败，请调整条件后重试；详细原因已写入运行日志");
    m_部件.更新状态文本(text);
    // The status label is hidden: the failure also shows in the summary bar.
    m_摘要.显示摘要失败(text);
  }
  // Has to be false before the parked snapshot is started, or 启动 would park it again.
  m_运行中 = false;
  std::optional<趋势刷新快照> parked = std::exchange(m_待执行快照, std::nullopt);
  if (parked && m_数据.选择().操作区已选择()) 启动(std::move(*parked));
}

void 趋势数据生成控制Mixin::_取消待执行趋势刷新() {
  // Unlike 停止全部, this leaves m_运行中 set: the cancelled task still reports to 完成, which clears the
  // flag.
  ++m_防抖编号;
  m_防抖快照.reset();
  m_待执行快照.reset();
  if (m_运行中) m_计算取消.请求取消();
}

// Joins star, position, trend name and play type, for example 2|--|大大|未识别 for two stars with no
// position and no play profile. The profile comes from m_结果, so a new result must be stored before
// this is called.
QString 趋势数据生成控制Mixin::_生成VelquaAI预测玩法标识() const {
  const 趋势页面选择& s = m_数据.选择();
  QString play = m_结果.玩法适配档案() ? m_结果.玩法适配档案()->玩法类型 : QString();
  if (play.isEmpty()) play = QStringLiteral("未识别");
  const QString position = s.位置名称().isEmpty() ? QStringLiteral("--") : s.位置名称();
  return QStringList{QString::number(s.星级()), position, 趋势名称(s.输出()), play}.join(
      QLatin1Char('|'));
}

void 趋势数据生成控制Mixin::_清空趋势出图结果(bool 隐藏画布) {
  _取消待执行趋势刷新();
  // The lists die on the pool, not here.
  后台释放(m_结果.K线组());
  m_结果.清空();
  m_摘要._更新趋势数据摘要(0, QStringLiteral("--"), nullptr, nullptr);
  m_摘要._刷新K线周期信息栏();
  if (隐藏画布) m_部件.显示画布(false);
}

void 趋势数据生成控制Mixin::_应用趋势刷新结果(const 趋势刷新应用数据& 数据) {
  const 趋势页面选择& s = m_数据.选择();
  const 趋势刷新结果& r = 数据.结果;
  // Returns before m_结果 and the canvas are touched, so the earlier charts remain beside the error
  // text.
  if (r.是否错误()) {
    m_刷新._退回已应用退期();
    m_部件.更新状态文本(r.错误提示);
    m_摘要.显示摘要失败(QStringLiteral("VelquaAI分析：") + r.错误提示);
    return;
  }
  const int rows = r.开奖数据列表 ? static_cast<int>(r.开奖数据列表->size()) : 0;
  const int rollback = std::max(0, r.退期期数);
  const QString& trend = s.输出().趋势类型;
  const QString display = !r.显示指标名称.isEmpty() ? r.显示指标名称
                          : !trend.isEmpty()        ? trend
                                                    : QStringLiteral("号码遗漏");
  m_刷新._确认退期结果(rollback);

  // The previous result's lists are let go of on the pool after the canvas
  // has taken the new ones: freeing 100000 K-lines here blocks the page.
  std::vector<std::shared_ptr<const void>> previous = m_结果.应用(r, 数据.回测缓存键);
  m_最近诊断 = {r.结果缓存状态, r.缓存键摘要, r.回测执行方式, r.回测进程耗时秒};

  // Draws are read from the front for the newest issue, while the K-line lists are read from the
  // back.
  const QString newest = rows > 0 ? r.开奖数据列表->front().期号 : QStringLiteral("--");
  const bool quick = r.结果阶段 == QStringLiteral("快速推荐");
  // Only this kind of result reaches the prediction archive. A quick result is followed by the
  // full one, and a rollback replays past issues.
  const bool real = !quick && rollback == 0;

  if (NumberKLineGridChart* canvas = m_部件.画布()) {
    canvas->设置显示模式(m_数据.当前图形模式());
    // A missing group is passed as an empty one, so the canvas is not handed a null pointer.
    canvas->设置完整数据上下文(数据.画布组 ? 数据.画布组 : std::make_shared<const 画布K线组>(),
                               m_数据.彩种名称(), display, rows, 数据.理论周期, s.位置名称(),
                               数据.单式注数, 数据.推荐标签, 数据.口径);
  }
  后台释放(std::move(previous));
  m_摘要._更新趋势数据摘要(rows, newest, m_结果.K线组(), r.推荐结果);
  m_摘要._刷新K线周期信息栏();

  QString status = m_数据.彩种名称() + s.位置名称() + s.输出().趋势类型 +
                   QStringLiteral("已生成，当前") + QString::number(m_结果.K线组()->size()) +
                   QStringLiteral("图");
  if (r.是否截断) status += QStringLiteral("，已按最多10图显示");
  if (rollback > 0) {
    status += QStringLiteral("，复盘截止期 %1，已退 %2 期").arg(newest).arg(rollback);
  }
  // Kept apart from status because the settlement text is inserted between the two.
  const QString tail =
      (r.结果缓存状态 == QStringLiteral("命中") ? QStringLiteral("，已复用快速缓存") : QString()) +
      (quick ? QStringLiteral("，VelquaAI历史融合后台补齐中") : QString());
  if (!real) {
    m_部件.更新状态文本(status + tail);
    return;
  }
  // Settlement and registration read and write the archive file: off the GUI
  // thread on a real platform; the status gains the settlement text after.
  预测成绩输入 input{m_数据.彩种代码(),
                     m_数据.彩种名称(),
                     _生成VelquaAI预测玩法标识(),
                     s.输出().趋势类型,
                     s.位置名称(),
                     newest,
                     std::make_shared<const 趋势刷新应用数据>(数据)};
  if (!后台模式()) {
    // Settlement runs before registration, so earlier records meet the new bars before the current
    // forecast is added. The background task keeps the same order.
    const QString settled = 结算预测成绩(input);
    登记当前预测(input);
    m_部件.更新状态文本(status + settled + tail);
    return;
  }
  m_部件.更新状态文本(status + tail);
  const long long number = m_任务编号;
  任务组().启动(
      成绩任务类型,
      [input](const 取消令牌&) {
        QString settled = 结算预测成绩(input);
        登记当前预测(input);
        return settled;
      },
      [this, status, tail, number](const QString& settled) {
        // If a newer run has started meanwhile, the late settlement text must not overwrite its
        // status; the archive work is done either way.
        if (number == m_任务编号 && !settled.isEmpty())
          m_部件.更新状态文本(status + settled + tail);
      });
}
