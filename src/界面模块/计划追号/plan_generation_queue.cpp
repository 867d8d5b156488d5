/*
 * Runs plan generations on a serial worker and hands their results to the page on the GUI thread.
 * Starting one raises the tab's version and queues a job holding copies; the job pushes its result
 * into a locked queue, which a timer empties one entry per tick. A result whose version is no
 * longer the tab's latest is dropped, and the others end in the apply or the failure callback. A
 * failure also leaves a retry entry that later draws count against. Only the result queue is
 * shared with the worker; the hashes belong to the GUI thread.
 */
#include "界面模块/计划追号/plan_generation_queue.h"

#include "common/延后执行.h"
#include "common/时钟工具.h"
#include "日志模块/日志工具.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace plan_generation_queue_cpp {

日志器 日志() { return 获取日志器("计划追号"); }

std::vector<标准计划单> 默认生成(const 计划生成请求& request) {
  using namespace plan_generation_queue_cpp;
  计划追号AI融合服务 service;  // one per job: its caches are unlocked
  return service.按模板生成AI计划(request.数据列表, request.参数);
}

}  // namespace plan_generation_queue_cpp

计划后台生成队列::计划后台生成队列(回调 callbacks, 生成函数 generate, 计时事件 timing)
    : m_callbacks(std::move(callbacks)),
      m_generate(generate ? std::move(generate) : 生成函数(plan_generation_queue_cpp::默认生成)),
      m_timing(std::move(timing)) {}

计划后台生成队列::~计划后台生成队列() { 关闭(); }

quint64 计划后台生成队列::启动(计划生成请求 request) {
  using namespace plan_generation_queue_cpp;
  const QString tab = request.页签编号;
  if (tab.isEmpty()) return 0;
  const quint64 version = m_versions.value(tab, 0) + 1;
  m_versions.insert(tab, version);
  if (const auto previous = m_jobs.constFind(tab); previous != m_jobs.cend()) {
    // A job that can no longer be withdrawn runs to its end, and its result is then dropped for
    // its old version.
    if (m_worker.撤回(previous->编号)) {
      m_started_at.remove({tab, previous->版本});
      m_jobs.remove(tab);
    }
  }
  m_started_at.insert({tab, version}, 时钟::单调秒());
  if (m_timing) {
    const QString code = request.参数.彩种代码;
    m_timing(QStringLiteral("plan_generation_started"),
             {{"tab_id", tab.toStdString()},
              {"base_issue", request.基准期号.toStdString()},
              {"lottery_code", code.toStdString()}});
  }
  m_last_request.insert(tab, request);
  // The job holds the result queue by shared pointer and does not capture this, so it touches no
  // member of the object.
  auto results = m_results;
  auto job = [results, generate = m_generate, tab, version,
              request = std::move(request)](const 取消令牌&) {
    计划后台生成结果 result{tab, version, {}, {}, {}};
    try {
      result.计划单列表 = generate(request);
      if (!result.计划单列表.empty()) {
        计划号码池生成器 pool;  // its expansion cache is the worker's own
        result.展示 = 准备计划出号展示(result.计划单列表.front(), pool);
      }
    } catch (const std::exception& error) {
      result.错误 = QString::fromUtf8(error.what());
      // An empty error text means success to the reader, so a blank exception message needs a
      // replacement.
      if (result.错误.trimmed().isEmpty()) result.错误 = QStringLiteral("未知错误");
    } catch (...) {
      result.错误 = QStringLiteral("未知错误");
    }
    std::lock_guard guard(results->lock);
    results->results.push_back(std::move(result));
  };
  const auto id = m_worker.加入(std::move(job));
  // A refused job becomes a failed result, so the failure callback is not called from inside this
  // method; once m_closed is set, no tick reads it.
  if (id == 0) {
    推入结果(
        {tab, version, {}, QStringLiteral("后台计划工作队列暂时不可用：计划页面正在关闭"), {}});
  } else {
    m_jobs.insert(tab, {version, id});
  }
  安排轮询();
  return version;
}

void 计划后台生成队列::作废(const QString& tab_id) {
  using namespace plan_generation_queue_cpp;
  if (tab_id.isEmpty()) return;
  // Raising the version without a new job makes a result still under way stale.
  m_versions.insert(tab_id, m_versions.value(tab_id, 0) + 1);
  if (const auto job = m_jobs.constFind(tab_id); job != m_jobs.cend()) {
    if (m_worker.撤回(job->编号)) {
      m_started_at.remove({tab_id, job->版本});
      m_jobs.remove(tab_id);
    }
  }
  m_retry.remove(tab_id);
}

bool 计划后台生成队列::新开奖重试(const QString& tab_id) {
  using namespace plan_generation_queue_cpp;
  const auto found = m_retry.find(tab_id);
  if (found == m_retry.end()) return false;
  // Failures 1, 2, 3 and 4 wait for 1, 2, 4 and 8 draws, and the wait stays at 8 after that. The
  // inner limit keeps the shift small however high the count climbs.
  const int wait = std::min(最长退避期数, 1 << std::min(found->失败次数 - 1, 8));
  if (++found->已等待开奖 < wait) return false;
  found->已等待开奖 = 0;
  // The entry itself stays, so another failure raises the count instead of starting again at 1.
  计划生成请求 request = found->请求;
  启动(std::move(request));
  return true;
}

void 计划后台生成队列::关闭() {
  using namespace plan_generation_queue_cpp;
  m_closed = true;
  m_worker.关闭();
  m_jobs.clear();
  m_started_at.clear();
}

int 计划后台生成队列::待处理结果数() const {
  using namespace plan_generation_queue_cpp;
  std::lock_guard guard(m_results->lock);
  return static_cast<int>(m_results->results.size());
}

void 计划后台生成队列::推入结果(计划后台生成结果 result) {
  using namespace plan_generation_queue_cpp;
  std::lock_guard guard(m_results->lock);
  m_results->results.push_back(std::move(result));
}

void 计划后台生成队列::安排轮询() {
  using namespace plan_generation_queue_cpp;
  if (m_tick_scheduled || m_closed) return;
  m_tick_scheduled = true;
  时钟::延后执行(&m_context, 轮询间隔毫秒, [this] { 轮询(); });
}

void 计划后台生成队列::轮询() {
  using namespace plan_generation_queue_cpp;
  m_tick_scheduled = false;
  if (m_closed) return;
  std::optional<计划后台生成结果> next;
  {
    // The lock covers only the pop, so the worker can push while the callbacks run.
    std::lock_guard guard(m_results->lock);
    if (!m_results->results.empty()) {
      next = std::move(m_results->results.front());
      m_results->results.pop_front();
    }
  }
  if (next) {
    try {
      处理结果(std::move(*next));
    } catch (const std::exception& error) {
      日志()->error("后台计划后台生成结果处理失败：{}", error.what());
    }
  }
  // Ticks stop once no job is in flight and no result waits; 启动 sets them going again.
  if (!m_jobs.isEmpty() || 待处理结果数() > 0) 安排轮询();
}

void 计划后台生成队列::处理结果(计划后台生成结果 result) {
  using namespace plan_generation_queue_cpp;
  const QString tab = result.页签编号;
  // A newer job may have taken the tab's entry, so only the entry of this version is removed.
  if (const auto job = m_jobs.constFind(tab); job != m_jobs.cend() && job->版本 == result.版本) {
    m_jobs.remove(tab);
  }
  double elapsed_ms = 0.0;
  if (const auto start = m_started_at.constFind({tab, result.版本}); start != m_started_at.cend()) {
    // Rounds to tenths of a millisecond: 1.23456 s gives 1234.6.
    elapsed_ms = std::round((时钟::单调秒() - *start) * 10000.0) / 10.0;
    m_started_at.remove({tab, result.版本});
  }
  // This check comes before the timing event and the retry state, so a superseded run affects
  // neither.
  const quint64 latest = m_versions.value(tab, 0);
  if (result.版本 != latest) {
    日志()->info("已丢弃过期计划后台生成结果：页签={}，请求版本={}，当前版本={}", tab, result.版本,
                 latest);
    return;
  }
  QString error = result.错误.trimmed();
  if (m_timing) {
    m_timing(QStringLiteral("plan_generation_finished"),
             {{"tab_id", tab.toStdString()},
              {"success", error.isEmpty()},
              {"candidate_count", error.isEmpty() ? result.计划单列表.size() : 0},
              {"elapsed_ms", elapsed_ms}});
  }
  // A run without plans is timed above as a success with 0 candidates, but from here on it counts
  // as a failure and is retried.
  if (error.isEmpty() && result.计划单列表.empty()) error = QStringLiteral("未生成可用计划");
  if (!error.isEmpty()) {
    日志()->warn("后台计划生成失败：{}，页签={}", error, tab);
    auto& retry = m_retry[tab];
    ++retry.失败次数;
    retry.已等待开奖 = 0;
    retry.请求 = m_last_request.value(tab);
    if (m_callbacks.失败) m_callbacks.失败(tab, error);
    return;
  }
  m_retry.remove(tab);
  m_last_request.remove(tab);
  if (m_callbacks.应用) {
    m_callbacks.应用(tab, std::move(result.计划单列表), std::move(result.展示));
  }
}
