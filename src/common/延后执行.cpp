#include "common/延后执行.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <tuple>
#include <vector>

namespace 时钟 {

struct 测试定时器::状态 {
  struct 任务 {
    long long 到期;
    long long 序号;
    QPointer<QObject> context;
    bool 有接收者;
    std::function<void()> task;
  };
  long long 现在 = 0;
  long long 序号 = 0;
  std::vector<任务> 等待;
};

namespace 延后执行状态 {
测试定时器::状态* g_测试定时器 = nullptr;
}  // namespace 延后执行状态
using 延后执行状态::g_测试定时器;

void 延后执行(QObject* context, int 毫秒, std::function<void()> task) {
  if (g_测试定时器 != nullptr) {
    auto& s = *g_测试定时器;
    s.等待.push_back(
        {s.现在 + std::max(0, 毫秒), ++s.序号, context, context != nullptr, std::move(task)});
    return;
  }
  QTimer::singleShot(std::max(0, 毫秒), context, std::move(task));
}

测试定时器::测试定时器() : m_state(std::make_unique<状态>()) { g_测试定时器 = m_state.get(); }

测试定时器::~测试定时器() {
  if (g_测试定时器 == m_state.get()) g_测试定时器 = nullptr;
}

void 测试定时器::推进(int 毫秒) {
  状态& s = *m_state;
  const long long end = s.现在 + std::max(0, 毫秒);
  for (;;) {
    auto next = std::min_element(s.等待.begin(), s.等待.end(), [](const auto& a, const auto& b) {
      return std::tie(a.到期, a.序号) < std::tie(b.到期, b.序号);
    });
    if (next == s.等待.end() || next->到期 > end) break;
    状态::任务 due = std::move(*next);
    s.等待.erase(next);
    s.现在 = due.到期;
    // A task may schedule more; they join the same timeline.
    if (!due.有接收者 || due.context) due.task();
  }
  s.现在 = end;
}

int 测试定时器::待执行数() const { return static_cast<int>(m_state->等待.size()); }

}  // namespace 时钟
