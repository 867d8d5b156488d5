/*
 * Decides which background work new draws call for, and holds the resulting tasks in a bounded
 * queue. 评估新开奖处理策略 is a pure function from counts and conditions to a decision, and the 转字典
 * methods write the records as JSON. The queue keeps its live tasks in m_waiting, while m_heap
 * gives the order of taking them. Heap entries are not removed when a task is replaced, evicted or
 * removed; a version number shows that they are stale when they surface. The public queue methods
 * lock m_mutex.
 */
#include "数据模块/VelquaAI后台任务队列.h"

#include "common/py_math.h"
#include "common/utf8.h"
#include "common/时钟工具.h"

#include <algorithm>

namespace {
using json = nlohmann::ordered_json;
}  // namespace

namespace VelquaAI后台任务队列_文件 {

json 文本(const QString& text) { return utf8::from_qstring(text); }

json 文本列表(const QStringList& texts) {
  json out = json::array();
  for (const QString& text : texts) out.push_back(文本(text));
  return out;
}

QString 期号或占位(const QString& issue) { return issue.isEmpty() ? QStringLiteral("--") : issue; }

}  // namespace VelquaAI后台任务队列_文件

json VelquaAI新开奖处理决策::转字典() const {
  json out = json::object();
  out["新增期数"] = 新增期数;
  out["启动应阻塞主界面"] = 启动应阻塞主界面;
  out["需要当前页增量更新"] = 需要当前页增量更新;
  out["需要结算预测成绩"] = 需要结算预测成绩;
  out["需要轻量评估"] = 需要轻量评估;
  out["需要重点玩法优化"] = 需要重点玩法优化;
  out["需要完整回测"] = 需要完整回测;
  out["需要权重优化"] = 需要权重优化;
  out["后台优先级"] = 后台优先级;
  out["触发原因列表"] = VelquaAI后台任务队列_文件::文本列表(触发原因列表);
  out["建议用户提示"] = VelquaAI后台任务队列_文件::文本(建议用户提示);
  return out;
}

// Thresholds set the flags first, then the conditions add to them, and each reason is appended in
// the order tested. A negative count is treated as 0.
VelquaAI新开奖处理决策 评估新开奖处理策略(const VelquaAI实时策略配置& 配置, long long 新增期数,
                                          const VelquaAI新开奖处理条件& 条件) {
  const long long n = std::max(0LL, 新增期数);
  VelquaAI新开奖处理决策 d;
  d.新增期数 = n;
  d.需要当前页增量更新 = n > 0;
  d.需要结算预测成绩 = n > 0;
  d.需要轻量评估 = n >= 配置.轻量评估触发期数;
  d.需要重点玩法优化 = n >= 配置.重点优化触发期数;
  // Kept apart from the flag, because a missing cache also sets 需要完整回测 and must not produce the
  // threshold reason.
  const bool 回测达到阈值 = n >= 配置.完整回测触发期数;
  d.需要完整回测 = 回测达到阈值;
  d.需要权重优化 = n >= 配置.权重优化触发期数;
  // Can only lower the number, so later, milder reasons do not undo a more urgent one.
  auto 至多 = [&d](int priority) { d.后台优先级 = std::min(d.后台优先级, priority); };

  if (n > 0)
    d.触发原因列表 << QStringLiteral("新增开奖 %1 期，只先增量更新当前页和预测成绩。").arg(n);
  if (!条件.缓存存在) {
    d.需要完整回测 = true;
    至多(3);
    d.触发原因列表 << QStringLiteral("没有可用缓存，需要后台建立完整回测缓存。");
  }
  if (d.需要轻量评估) {
    至多(4);
    d.触发原因列表 << QStringLiteral("新增达到 %1 期，触发轻量评估。").arg(配置.轻量评估触发期数);
  }
  if (d.需要重点玩法优化) {
    至多(3);
    d.触发原因列表
        << QStringLiteral("新增达到 %1 期，触发重点玩法优化。").arg(配置.重点优化触发期数);
  }
  // Also entered when only the missing cache asked for the back-test; the priority then drops from
  // at most 3 to at most 2.
  if (d.需要完整回测) {
    至多(2);
    if (回测达到阈值)
      d.触发原因列表
          << QStringLiteral("新增达到 %1 期，触发后台完整回测。").arg(配置.完整回测触发期数);
  }
  if (d.需要权重优化) {
    至多(2);
    d.触发原因列表
        << QStringLiteral("新增达到 %1 期，触发权重候选优化。").arg(配置.权重优化触发期数);
  }
  if (条件.单期回测低于理论 && n >= 配置.单期偏弱触发最小期数) {
    d.需要重点玩法优化 = true;
    d.需要权重优化 = true;
    至多(2);
    d.触发原因列表 << QStringLiteral("单期回测持续低于理论基准，触发候选权重复核。");
  }
  if (条件.权重版本变化) {
    d.需要完整回测 = d.需要权重优化 = true;
    d.后台优先级 = 1;
    d.触发原因列表 << QStringLiteral("权重版本变化，需要后台重新生成回测和候选报告。");
  }
  if (条件.历史数据修正) {
    // A correction needs the page update and the settlement even with no new draws, so these flags
    // are set regardless of n.
    d.需要当前页增量更新 = d.需要结算预测成绩 = d.需要完整回测 = d.需要权重优化 = true;
    d.后台优先级 = 1;
    d.触发原因列表 << QStringLiteral("历史数据被修正，需要后台重建缓存。");
  }
  if (条件.用户强制重算) {
    d.需要完整回测 = d.需要权重优化 = true;
    d.后台优先级 = 1;
    d.触发原因列表 << QStringLiteral("用户手动要求重算，进入后台完整复核。");
  }
  if (d.触发原因列表.isEmpty())
    d.触发原因列表 << QStringLiteral("数据和权重版本未变化，直接读取缓存。");

  // The flags can be set together; the first match wins, so weight optimisation hides the
  // back-test hint.
  if (d.需要权重优化)
    d.建议用户提示 = QStringLiteral("后台将生成 V2.1 候选权重报告，正式权重暂不自动替换。");
  else if (d.需要完整回测)
    d.建议用户提示 = QStringLiteral("后台将刷新完整回测缓存，主界面先使用当前正式权重。");
  else if (d.需要当前页增量更新)
    d.建议用户提示 = QStringLiteral("已进入增量更新流程，当前页优先刷新。");
  else
    d.建议用户提示 = QStringLiteral("缓存可用，软件可直接进入主界面。");
  d.启动应阻塞主界面 = false;
  return d;
}

// Data that is not an object is replaced by an empty one. A snapshot overwrites an entry of the
// same name in the data.
json VelquaAI后台任务载荷::转字典() const {
  json out = 数据.is_object() ? 数据 : json::object();
  if (快照) out["趋势刷新快照"] = 趋势刷新快照规范化字典(*快照);
  return out;
}

json VelquaAI后台任务::转字典() const {
  json out = json::object();
  out["任务键"] = VelquaAI后台任务队列_文件::文本(任务键);
  out["任务类型"] = VelquaAI后台任务队列_文件::文本(任务类型);
  out["后台优先级"] = 后台优先级;
  out["彩种代码"] = VelquaAI后台任务队列_文件::文本(彩种代码);
  out["玩法标识"] = VelquaAI后台任务队列_文件::文本(玩法标识);
  out["最新期号"] = VelquaAI后台任务队列_文件::文本(最新期号);
  out["触发原因列表"] = VelquaAI后台任务队列_文件::文本列表(触发原因列表);
  out["载荷"] = 载荷.转字典();
  out["创建时间"] = 创建时间;
  return out;
}

// The issue is not part of the key, so a task for a newer issue replaces the one still waiting for
// the same lottery, play and type.
QString 生成后台任务键(const QString& 彩种代码, const QString& 玩法标识, const QString& 任务类型) {
  return 彩种代码 + u'|' + 玩法标识 + u'|' + 任务类型;
}

double 当前时间戳秒() { return static_cast<double>(时钟::现在UTC().toMSecsSinceEpoch()) / 1000.0; }

json VelquaAI后台任务执行结果::转字典() const {
  json out = json::object();
  out["状态"] = VelquaAI后台任务队列_文件::文本(状态);
  out["用户提示"] = VelquaAI后台任务队列_文件::文本(用户提示);
  out["详情"] = 详情;
  out["任务键"] = VelquaAI后台任务队列_文件::文本(任务键);
  out["任务类型"] = VelquaAI后台任务队列_文件::文本(任务类型);
  out["彩种代码"] = VelquaAI后台任务队列_文件::文本(彩种代码);
  out["玩法标识"] = VelquaAI后台任务队列_文件::文本(玩法标识);
  out["最新期号"] = VelquaAI后台任务队列_文件::文本(最新期号);
  out["耗时秒"] = 耗时秒;
  return out;
}

json VelquaAI后台任务执行记录::转字典() const {
  json out = json::object();
  out["任务键"] = VelquaAI后台任务队列_文件::文本(任务键);
  out["任务类型"] = VelquaAI后台任务队列_文件::文本(任务类型);
  out["状态"] = VelquaAI后台任务队列_文件::文本(状态);
  out["彩种代码"] = VelquaAI后台任务队列_文件::文本(彩种代码);
  out["玩法标识"] = VelquaAI后台任务队列_文件::文本(玩法标识);
  out["最新期号"] = VelquaAI后台任务队列_文件::文本(最新期号);
  out["用户提示"] = VelquaAI后台任务队列_文件::文本(用户提示);
  out["耗时秒"] = 耗时秒;
  out["详情"] = 详情;
  out["记录时间"] = 记录时间;
  return out;
}

// Widened to long long before the multiplication so that it cannot overflow. The division
// truncates, 1 of 3 giving 33, and the clamp covers a done count outside the total.
int VelquaAI运行中后台任务::百分比() const {
  if (总数 <= 0) return 0;
  return static_cast<int>(
      std::clamp<long long>(static_cast<long long>(已完成) * 100 / 总数, 0, 100));
}

VelquaAI后台任务队列::VelquaAI后台任务队列(int 最大任务数) : m_capacity(std::max(1, 最大任务数)) {}

// The caller must hold m_mutex, and the iterator is valid only until m_waiting changes.
std::vector<VelquaAI后台任务队列::条目>::iterator VelquaAI后台任务队列::查找(const QString& key) {
  return std::find_if(m_waiting.begin(), m_waiting.end(),
                      [&key](const 条目& e) { return e.key == key; });
}

// Runs under the lock of 添加任务. With priorities 2, 4, 4 created at 10, 30, 20, it drops the 4
// created at 20. The victim's heap entry stays behind as stale.
void VelquaAI后台任务队列::淘汰一个() {
  // Largest priority number, then the earliest creation, then map order:
  // std::min_element keeps the first of equals.
  auto victim =
      std::min_element(m_waiting.begin(), m_waiting.end(), [](const 条目& a, const 条目& b) {
        if (a.task.后台优先级 != b.task.后台优先级) return a.task.后台优先级 > b.task.后台优先级;
        return a.task.创建时间 < b.task.创建时间;
      });
  if (victim != m_waiting.end()) m_waiting.erase(victim);
}

void VelquaAI后台任务队列::添加任务(VelquaAI后台任务 task) {
  std::lock_guard lock(m_mutex);
  auto existing = 查找(task.任务键);
  // Replacing a waiting key needs no room. A new key evicts first, whatever its own priority, so
  // the incoming task is always admitted.
  if (existing == m_waiting.end() && static_cast<int>(m_waiting.size()) >= m_capacity) {
    淘汰一个();
    // The erase invalidated the old end iterator, which the test below compares against.
    existing = m_waiting.end();
  }
  const quint64 version = ++m_version;
  task.后台优先级 = std::max(1, task.后台优先级);
  task.最新期号 = VelquaAI后台任务队列_文件::期号或占位(task.最新期号);
  if (!task.载荷.数据.is_object()) task.载荷.数据 = json::object();
  // Key and priority are copied out because the task is moved before the heap entry is made.
  const QString key = task.任务键;
  const int priority = task.后台优先级;
  if (existing != m_waiting.end()) {
    existing->version = version;
    existing->task = std::move(task);
  } else {
    m_waiting.push_back({key, version, std::move(task)});
  }
  // A replaced task leaves its old entry in the heap, where the older version no longer matches.
  m_heap.emplace(priority, version, key);
}

std::optional<VelquaAI后台任务> VelquaAI后台任务队列::取出下一个任务() {
  std::lock_guard lock(m_mutex);
  while (!m_heap.empty()) {
    // Copied, not referenced, since pop destroys the top entry.
    const auto [priority, version, key] = m_heap.top();
    m_heap.pop();
    auto it = 查找(key);
    // If a key was added as version 1 and again as version 2, the entry of version 1 is skipped
    // here and the task leaves once, with version 2.
    if (it == m_waiting.end() || it->version != version) continue;  // stale
    VelquaAI后台任务 task = std::move(it->task);
    m_waiting.erase(it);
    return task;
  }
  return std::nullopt;
}

void VelquaAI后台任务队列::移除任务(const QString& 任务键) {
  std::lock_guard lock(m_mutex);
  auto it = 查找(任务键);
  if (it != m_waiting.end()) m_waiting.erase(it);
}

std::vector<VelquaAI后台任务> VelquaAI后台任务队列::查看任务列表() const {
  std::vector<VelquaAI后台任务> tasks;
  {
    std::lock_guard lock(m_mutex);
    tasks.reserve(m_waiting.size());
    for (const 条目& e : m_waiting) tasks.push_back(e.task);
  }
  // Sorts the copies after the lock is released, so other threads do not wait for it.
  std::stable_sort(tasks.begin(), tasks.end(),
                   [](const VelquaAI后台任务& a, const VelquaAI后台任务& b) {
                     return std::tie(a.后台优先级, a.创建时间, a.任务键) <
                            std::tie(b.后台优先级, b.创建时间, b.任务键);
                   });
  return tasks;
}

void VelquaAI后台任务队列::清理() {
  std::lock_guard lock(m_mutex);
  m_waiting.clear();
  // m_version keeps counting, so versions are not reused after clearing.
  m_heap = {};
}

int VelquaAI后台任务队列::size() const {
  std::lock_guard lock(m_mutex);
  // Counts live tasks; m_heap may also hold stale entries.
  return static_cast<int>(m_waiting.size());
}
