/*
 * Runs one background analysis task from start to finish and hands back a result that says
 * finished, skipped, failed or cancelled. 执行VelquaAI后台任务 registers the task in the run cache,
 * lowers the thread's priority and turns errors into results; 执行过程 does the work. That work
 * rebuilds the trend from the task's snapshot, settles stored predictions against the charts, and
 * for the candidate type also fetches or computes a weight report. Reports are cached, but their
 * real-result part is worked out anew at each use. When the program itself is stopping, the
 * cancellation is rethrown instead of returned.
 */
#include "界面模块/主窗口/VelquaAI后台执行器.h"

#include "common/py_math.h"
#include "common/utf8.h"
#include "common/时钟工具.h"
#include "platform/thread_priority.h"
#include "数据模块/VelquaAI权重优化器.h"
#include "日志模块/日志工具.h"

#include <QScopeGuard>

#include <exception>

namespace {

using json = nlohmann::ordered_json;
namespace 类型 = VelquaAI后台任务类型;

// Blank means empty or only spaces; the chosen text is returned untrimmed.
QString 首个非空(std::initializer_list<QString> texts, const QString& fallback) {
  for (const QString& t : texts)
    if (!t.trimmed().isEmpty()) return t;
  return fallback;
}

QString 背景走势名称(const 趋势刷新快照& s) {
  return 首个非空({s.选择.趋势类型, s.选择.分类名称, s.显示指标名称}, QStringLiteral("频率K线"));
}

QString 位置或占位(const 趋势刷新快照& s) {
  return s.位置名称.trimmed().isEmpty() ? QStringLiteral("--") : s.位置名称;
}

// A missing key or null gives an empty string; a value that is not a string gives its JSON text,
// so the number 12 becomes "12".
QString 文本值(const json& d, const char* key) {
  const auto it = d.find(key);
  if (it == d.end() || it->is_null()) return {};
  if (it->is_string()) return utf8::to_qstring(it->get<std::string>());
  return utf8::to_qstring(it->dump());
}

// Missing or non-numeric values count as 0, and a fraction is cut towards zero: 3.9 gives 3.
long long 整数值(const json& d, const char* key) {
  const auto it = d.find(key);
  if (it == d.end() || !it->is_number()) return 0;
  return it->is_number_integer() ? it->get<long long>() : static_cast<long long>(it->get<double>());
}

VelquaAI后台任务执行结果 结果(const QString& state, const QString& hint,
                              json details = json::object()) {
  VelquaAI后台任务执行结果 r;
  r.状态 = state;
  r.用户提示 = hint;
  r.详情 = std::move(details);
  return r;
}

// Chooses the advice by exact status text; any status not listed falls to the last answer, near
// the theoretical range.
QString 验收建议(const QString& overall) {
  if (overall == QStringLiteral("暂无样本") || overall == QStringLiteral("等待结算") ||
      overall == QStringLiteral("样本积累中"))
    return QStringLiteral("真实成绩样本仍在积累，V2.1候选报告先按历史回测观察，不自动替换权重。");
  if (overall == QStringLiteral("真实单期偏弱"))
    return QStringLiteral("真实运行单期成绩偏弱，应优先复核该玩法权重；候选权重不能自动上线。");
  if (overall == QStringLiteral("真实单期有优势"))
    return QStringLiteral("真实运行成绩暂高于理论，可作为候选权重继续观察的辅助证据。");
  return QStringLiteral("真实运行成绩接近理论波动，候选权重仍需继续用历史回测和新样本验证。");
}

// Serves a single call: it keeps references to the environment, token and progress function, which
// must outlive it.
class 执行过程 {
 public:
  执行过程(const VelquaAI后台执行环境& env, const 取消令牌& cancel,
           const VelquaAI后台进度函数& progress, quint64 running_id)
      : m_env(env),
        m_cancel(cancel),
        m_progress(progress),
        m_archive(env.预测成绩档案 ? *env.预测成绩档案 : 获取全局VelquaAI预测成绩档案()),
        m_cache(env.趋势.运行缓存 ? *env.趋势.运行缓存 : 获取全局VelquaAI运行缓存器()),
        m_running_id(running_id) {}

  VelquaAI后台任务执行结果 按类型执行(const VelquaAI后台任务& task) {
    if (task.任务类型 == 类型::当前页增量更新)
      return 结果(QStringLiteral("已跳过"),
                  QStringLiteral("当前页已经由主界面优先刷新，后台不重复执行。"));
    if (!task.载荷.快照)
      return 结果(
          QStringLiteral("已跳过"),
          QStringLiteral("该任务缺少当前图组快照，等用户打开对应玩法后由页面刷新重新生成。"),
          json{{"原因", "缺少趋势刷新快照"}});
    趋势刷新快照 snapshot = *task.载荷.快照;  // our own copy: the GUI thread keeps the original
    snapshot.后台任务类型 = task.任务类型;
    // Overrides what the snapshot asked for: only these two types run the full back-test.
    snapshot.完整回测 = task.任务类型 == 类型::完整回测 || task.任务类型 == 类型::权重候选优化;
    snapshot.任务编号 = 0;

    const 趋势刷新结果 trend = 生成趋势刷新结果(0, snapshot, m_cancel, {}, m_env.趋势);
    // An error result ends the task before its charts are used for settling or a report.
    if (trend.是否错误())
      return 结果(QStringLiteral("失败"), trend.错误提示,
                  json{{"错误提示", utf8::from_qstring(trend.错误提示)}});
    json details = json::object();
    details["回测缓存状态"] = utf8::from_qstring(trend.回测缓存状态);
    details["趋势耗时秒"] = trend.耗时秒;
    details["图组数量"] = trend.k线组 ? trend.k线组->size() : 0;
    if (trend.k线组) {
      // Settling happens before the candidate branch, so the report's evaluation can read records
      // updated just now.
      const auto settled = m_archive.根据K线组结算(task.彩种代码, task.玩法标识, *trend.k线组);
      if (settled.更新记录数 > 0)
        details["预测成绩结算"] =
            utf8::from_qstring(QStringLiteral("更新%1条").arg(settled.更新记录数));
    }
    if (task.任务类型 == 类型::权重候选优化) {
      // The report's fields are copied for display; on a missing one 文本值 gives empty text and 整数值
      // gives 0.
      const auto [report, state] = 读取或生成候选报告(snapshot, trend);
      details["候选报告缓存状态"] = utf8::from_qstring(state);
      details["权重优化状态"] = utf8::from_qstring(文本值(report, "状态"));
      details["推荐候选名称"] = utf8::from_qstring(文本值(report, "推荐候选名称"));
      details["验证优胜候选名称"] = utf8::from_qstring(文本值(report, "验证优胜候选名称"));
      details["权重优化结论"] = utf8::from_qstring(文本值(report, "结论"));
      details["真实成绩综合状态"] = utf8::from_qstring(文本值(report, "真实成绩综合状态"));
      details["真实成绩有效样本数"] = 整数值(report, "真实成绩有效样本数");
      details["候选验收建议"] = utf8::from_qstring(文本值(report, "候选验收建议"));
      const QString status = 文本值(report, "状态");
      return 结果(QStringLiteral("已完成"),
                  QStringLiteral("VelquaAI权重候选优化完成：") +
                      (status.isEmpty() ? QStringLiteral("已生成") : status),
                  std::move(details));
    }
    const QString cache_state = trend.回测缓存状态;
    return 结果(
        QStringLiteral("已完成"),
        QStringLiteral("VelquaAI%1完成，回测缓存%2。")
            .arg(task.任务类型, cache_state.isEmpty() ? QStringLiteral("已处理") : cache_state),
        std::move(details));
  }

 private:
  std::pair<json, QString> 读取或生成候选报告(const 趋势刷新快照& snapshot,
                                              const 趋势刷新结果& trend) {
    const QString play = 生成VelquaAI后台玩法标识(snapshot, trend);
    QString latest = snapshot.诊断最新期号.isEmpty() ? QStringLiteral("--") : snapshot.诊断最新期号;
    long long rows = 0;
    // The newest issue and row count go into the cache key, so a new draw makes a new report.
    if (trend.开奖数据列表 && !trend.开奖数据列表->empty()) {
      latest = trend.开奖数据列表->front().期号;
      rows = static_cast<long long>(trend.开奖数据列表->size());
    }
    // Keys sorted, non-ASCII kept: the same back-test key gives the same text.
    const nlohmann::json sorted = trend.回测缓存键;
    // The replace handler swaps invalid UTF-8 for a substitute character; the default one would
    // throw.
    const json signature = json::array(
        {"候选报告V1", sorted.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)});
    const auto key = VelquaAI运行缓存器::生成候选报告缓存键(
        snapshot.彩种代码, play, VelquaAI权重优化器::候选权重版本, latest, rows, 1, signature);
    if (auto stored = m_cache.读取候选报告(key)) {
      // Only the back-test part is reused: predictions may have been settled since the report was
      // stored, so the evaluation is refreshed and written back.
      json report = 加入真实成绩评估(*stored, snapshot.彩种代码, play);
      m_cache.写入候选报告(key, report);
      return {std::move(report), QStringLiteral("命中")};
    }
    VelquaAI权重优化参数 args;
    args.理论周期映射 = trend.理论周期映射;
    args.单式注数映射 = trend.单式注数映射;
    args.位置名称 = 位置或占位(snapshot);
    args.走势名称 = 背景走势名称(snapshot);
    args.预热期数 = 80;
    args.评分窗口期数 = 400;
    args.观察期数 = 1;
    args.最大回测点数 = 240;
    args.完整回测 = snapshot.完整回测;
    // The background window reads the typed counts from the run cache; the
    // status bar hears the text.
    args.进度 = [this](int done, int total) {
      const QString text =
          QStringLiteral("VelquaAI权重候选优化：已回测%1/%2个截止点").arg(done).arg(total);
      m_cache.更新运行中后台任务进度(m_running_id, done, total, text);
      // 60 of 240 gives 25. The long long product cannot overflow for int counts, and max keeps a
      // total of 0 from dividing by zero.
      if (m_progress)
        m_progress(static_cast<int>(static_cast<long long>(done) * 100 / std::max(1, total)), text);
    };
    const VelquaAI权重优化器 optimiser({}, snapshot.K线参数配置);
    // Passed when the trend has no charts, so the optimiser still gets a valid group.
    const VelquaAIK线组 empty;
    const auto built = optimiser.优化当前图组(trend.k线组 ? *trend.k线组 : empty, args, m_cancel);
    json report = 加入真实成绩评估(built.转字典(), snapshot.彩种代码, play);
    m_cache.写入候选报告(key, report);
    return {std::move(report), QStringLiteral("写入")};
  }

  // Adds how the stored predictions really fared. A std::exception here is logged and the report
  // survives, as the back-test result does not depend on it.
  json 加入真实成绩评估(json report, const QString& code, const QString& play) {
    try {
      const auto records = m_archive.读取预测记录列表(1000);
      const VelquaAI真实成绩评估报告 e =
          m_env.真实成绩评估 ? m_env.真实成绩评估(records, code, play)
                             : VelquaAI真实成绩评估器().评估预测记录列表(records, code, play);
      report["真实成绩评估"] = e.转字典();
      report["真实成绩综合状态"] = utf8::from_qstring(e.综合状态);
      report["真实成绩操作建议"] = utf8::from_qstring(e.操作建议);
      report["真实成绩结论"] = utf8::from_qstring(e.结论);
      report["真实成绩有效样本数"] = e.有效样本数;
      report["候选验收建议"] = utf8::from_qstring(验收建议(e.综合状态));
    } catch (const std::exception& error) {
      获取日志器("VelquaAI后台执行器")->warn("真实成绩评估失败：{}", error.what());
      auto 补 = [&report](const char* k, json v) {
        // Fills gaps only, so a cached report keeps its earlier evaluation when the new one fails.
        if (!report.contains(k)) report[k] = std::move(v);
      };
      补("真实成绩综合状态", "评估失败");
      补("真实成绩结论", "真实成绩评估暂不可用，不影响候选报告生成。");
      补("真实成绩有效样本数", 0);
      补("候选验收建议", "真实成绩评估暂不可用，候选报告仅按历史回测观察。");
    }
    return report;
  }

  const VelquaAI后台执行环境& m_env;
  const 取消令牌& m_cancel;
  const VelquaAI后台进度函数& m_progress;
  VelquaAI预测成绩档案& m_archive;
  VelquaAI运行缓存器& m_cache;
  quint64 m_running_id;
};

}  // namespace

// For star level 3 with blank names and no play profile this gives 3|--|频率K线|未识别. The parts are
// joined in a fixed order because the text is part of the report cache key.
QString 生成VelquaAI后台玩法标识(const 趋势刷新快照& s, const 趋势刷新结果& r) {
  QString play_type = QStringLiteral("未识别");
  if (r.玩法适配档案 && !r.玩法适配档案->玩法类型.isEmpty()) {
    play_type = r.玩法适配档案->玩法类型;
  }
  return QStringList{QString::number(s.星级), 位置或占位(s), 背景走势名称(s), play_type}.join(u'|');
}

VelquaAI后台任务执行结果 执行VelquaAI后台任务(const VelquaAI后台任务& task,
                                              const VelquaAI后台执行环境& env,
                                              const 取消令牌& cancel,
                                              const VelquaAI后台进度函数& progress) {
  const double start = 时钟::单调秒();
  VelquaAI后台任务执行结果 r;
  // The user's stop (from the background window) ends only this task and is
  // recorded; the program's stop still ends it silently.
  VelquaAI运行缓存器& cache = env.趋势.运行缓存 ? *env.趋势.运行缓存 : 获取全局VelquaAI运行缓存器();
  // One token for both stops: the registered task holds it for the user's stop, and the program's
  // cancel is passed on to it.
  const 取消令牌 stop;
  const auto forwarded = cancel.在取消时([stop] { stop.请求取消(); });
  VelquaAI运行中后台任务 running;
  running.任务键 = task.任务键;
  running.任务类型 = task.任务类型;
  running.彩种代码 = task.彩种代码;
  running.最新期号 = task.最新期号.isEmpty() ? QStringLiteral("--") : task.最新期号;
  const quint64 running_id = cache.登记运行中后台任务(std::move(running), stop);
  // Ends the registration on every way out, including the rethrow below.
  const auto 结束登记 = qScopeGuard([&cache, running_id] { cache.结束运行中后台任务(running_id); });
  {
    // Background work gives way to the interface while it runs; a pool
    // thread is lowered itself (Qt knows no priority for it).
    platform::lowered_thread_priority yielding;
    try {
      r = 执行过程(env, stop, progress, running_id).按类型执行(task);
    } catch (const 任务已取消&) {
      // stop is set in both cases, so cancel itself is asked which one it was.
      if (cancel.已取消()) throw;  // the program is ending; nobody waits for this result
      r = 结果(
          QStringLiteral("已取消"),
          QStringLiteral("VelquaAI后台任务已按要求取消：%1，本次未生成结果。").arg(task.任务类型));
    } catch (const std::exception& error) {
      获取日志器("VelquaAI后台执行器")->error("VelquaAI后台任务执行失败：{}", error.what());
      r = 结果(QStringLiteral("失败"),
               QStringLiteral("VelquaAI后台任务失败，已跳过本次任务，不影响当前界面使用。"),
               json{{"错误", error.what()}});
    } catch (...) {
      获取日志器("VelquaAI后台执行器")->error("VelquaAI后台任务执行失败：{}", "未知错误");
      r = 结果(QStringLiteral("失败"),
               QStringLiteral("VelquaAI后台任务失败，已跳过本次任务，不影响当前界面使用。"),
               json{{"错误", "未知错误"}});
    }
  }
  // Filled in here because every branch above replaces r, and 结果 leaves these fields unset.
  r.任务键 = task.任务键;
  r.任务类型 = task.任务类型;
  r.彩种代码 = task.彩种代码;
  r.玩法标识 = task.玩法标识;
  r.最新期号 = task.最新期号.isEmpty() ? QStringLiteral("--") : task.最新期号;
  // Covers registration and failed or cancelled runs too, to three decimals.
  r.耗时秒 = py_math::round_half_even(时钟::单调秒() - start, 3);
  return r;
}
