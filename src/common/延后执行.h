#pragma once

#include <functional>
#include <memory>

class QObject;

// Delayed work on the GUI thread that tests can run in virtual time, beside
// the injectable clock of 时钟工具.
namespace 时钟 {

// Runs `task` on `context`'s thread once `毫秒` have passed, unless `context`
// is gone by then. Under a 测试定时器 the delay is virtual time that the test
// advances itself.
void 延后执行(QObject* context, int 毫秒, std::function<void()> task);

// Virtual time for 延后执行 while alive (tests only, GUI thread).
class 测试定时器 {
 public:
  测试定时器();
  ~测试定时器();
  测试定时器(const 测试定时器&) = delete;
  测试定时器& operator=(const 测试定时器&) = delete;

  // Moves virtual time on, running every task that falls due, in order.
  void 推进(int 毫秒);
  // Tasks still waiting.
  int 待执行数() const;

  struct 状态;

 private:
  std::unique_ptr<状态> m_state;
};

}  // namespace 时钟
