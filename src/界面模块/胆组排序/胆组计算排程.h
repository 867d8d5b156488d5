#pragma once

#include <functional>

class QObject;
class QTimer;

// One kind of the page's background computation: changes are gathered for a
// debounce, one computation runs at a time, a request made while one runs
// waits and starts as soon as it ends, and only a result of the newest
// generation counts.
class 胆组计算排程 {
 public:
  // `到时` runs on the GUI thread when the debounce ends; the timer is a
  // child of `owner`.
  胆组计算排程(int 防抖毫秒, QObject* owner, std::function<void()> 到时);

  // A change: what ran or waited before no longer counts, nothing waits.
  void 作废();
  // Waits for the debounce, or only for the next pass of the event loop.
  void 排队(bool 立即 = false);
  // Nothing is waiting any more (the request cannot run as it stands).
  void 放弃();
  bool 可开始() const { return m_pending && !m_running; }
  // The waiting request runs now; returns its generation.
  int 开始();
  // The running computation ended; true when its generation is the newest.
  // A request that waited meanwhile starts on the next pass.
  bool 结束(int 代次);

  bool 待处理() const { return m_pending; }
  bool 运行中() const { return m_running; }
  int 代次() const { return m_generation; }
  bool 防抖中() const;
  int 防抖剩余毫秒() const;

 private:
  int m_delay;
  QTimer* m_timer;
  int m_generation = 0;
  bool m_pending = false;
  bool m_running = false;
};
