#pragma once

#include "common/串行后台队列.h"
#include "数据模块/计划单模型.h"
#include "界面模块/计划追号/计划周期判定.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// The plan trace "计划追号_自动留痕.json" in the runtime cache folder: a
// compact JSON array, newest entry first, at most 120 entries. Written off
// the GUI thread; a file that is not JSON is kept once as ".corrupt".
class 计划追号留痕存储 {
 public:
  static constexpr int 保留条数 = 120;
  static QString 默认路径();

  explicit 计划追号留痕存储(QString path = 默认路径());
  const QString& 路径() const { return m_path; }

  // One event as the GUI thread hands it over: the sheet and rounds are
  // value copies whose texts and lists share their storage, so taking them
  // costs nothing however many numbers the plan holds; the worker turns
  // them into JSON.
  struct 条目 {
    QString 事件;
    QDateTime 记录时间;
    标准计划单 计划单;
    std::vector<追号轮次> 追号轮次列表;
  };

  // Read, insert at the front, keep 120, replace the file. Any thread;
  // writes of one store never overlap. False (and logged) on failure.
  bool 写入(const 条目& entry);
  // The same for entries in the order they arrived, in one replacement.
  bool 写入(const std::vector<std::shared_ptr<const 条目>>& arrived);

 private:
  // The file as this store last wrote it: its entries' lengths in bytes,
  // newest first, and the file's size and time then.
  struct 已写文件 {
    std::vector<qint64> 条目长度;
    qint64 大小 = -1;
    QDateTime 修改时间;
  };

  QString m_path;
  std::mutex m_lock;
  std::optional<已写文件> m_kept;
};

// The page's trace writer: entries taken on the GUI thread are gathered for
// 合并毫秒 and go to the page's single "plan-auto-trace" worker together,
// which stamps and writes them in order in one replacement of the file.
// After 关闭 new entries are dropped without a message.
class 计划追号留痕写入器 {
 public:
  explicit 计划追号留痕写入器(QString path = 计划追号留痕存储::默认路径());

  // Nothing without a plan. Copies of the sheet and the rounds are taken
  // now (shared storage, no deep copy); the JSON is built on the worker.
  void 写入(const QString& event, const 标准计划单* plan, const std::vector<追号轮次>& rounds);
  // The worker, shared with the background writes of the outside-tool cache.
  串行后台队列& 队列() { return m_queue; }
  // What is still gathering goes to the worker first, as a waiting write.
  void 关闭() {
    提交();
    m_queue.关闭();
  }

 private:
  static constexpr int 合并毫秒 = 1500;
  void 提交();

  std::shared_ptr<计划追号留痕存储> m_store;
  std::vector<std::shared_ptr<计划追号留痕存储::条目>> m_pending;  // GUI thread only
  std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
  串行后台队列 m_queue{QStringLiteral("plan-auto-trace")};
};
