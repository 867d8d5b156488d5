#pragma once

#include "common/取消令牌.h"

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// Jobs that must run one after the other off the GUI thread (a page's plan
// generations, its trace writes), on the shared pool of 后台任务: at most one
// job of a queue runs at a time, in the order they were added. A job still
// waiting can be taken back; 关闭 drops the waiting ones and refuses new
// ones, and returns at once (a running job finishes on its own).
class 串行后台队列 {
 public:
  using 编号 = quint64;

  explicit 串行后台队列(QString name);
  ~串行后台队列();
  串行后台队列(const 串行后台队列&) = delete;
  串行后台队列& operator=(const 串行后台队列&) = delete;

  // The job's number; 0 when the queue is closed (the job is dropped).
  // The job gets the queue's token, cancelled by 关闭.
  编号 加入(std::function<void(const 取消令牌&)> job);
  // True when the job was still waiting and is now removed.
  bool 撤回(编号 id);
  void 关闭();
  bool 已关闭() const;
  const QString& 名称() const { return m_name; }

  struct 状态;

 private:
  QString m_name;
  std::shared_ptr<状态> m_state;
};
