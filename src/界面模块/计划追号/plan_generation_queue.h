#pragma once

#include "common/串行后台队列.h"
#include "数据模块/开奖数据行.h"
#include "数据模块/计划单模型.h"
#include "数据模块/计划追号AI融合服务.h"
#include "界面模块/计划追号/计划出号展示.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// One generation of a tab's plan, as the worker sees it: copies only.
struct 计划生成请求 {
  QString 页签编号;
  QString 基准期号;  // the issue the data window ends at; empty: all draws
  std::vector<桌面开奖记录行> 数据列表;
  模板计划生成参数 参数;
};

struct 计划后台生成结果 {
  QString 页签编号;
  quint64 版本 = 0;
  std::vector<标准计划单> 计划单列表;
  QString 错误;
  // The formal plan's display, built beside it so the GUI thread never
  // sorts or expands a large package.
  std::shared_ptr<const 计划出号展示> 展示;
};

// The background plan generations of a page. Jobs of all tabs run one after
// the other ("plan-generation"); each request of a tab raises its version
// and only a result of the latest version is applied. Results come back
// through a queue read every 80 ms on the GUI thread, one per tick, so
// several plans are applied in separate event-loop turns. A failed or empty
// generation is reported as such and retried on later draws with a bounded
// backoff.
class 计划后台生成队列 {
 public:
  // Runs on the worker; the default makes a fusion service of its own.
  using 生成函数 = std::function<std::vector<标准计划单>(const 计划生成请求&)>;
  using 计时事件 = std::function<void(const QString& event, const nlohmann::ordered_json& fields)>;

  struct 回调 {
    // A current result with plans and the formal plan's display, on the
    // GUI thread.
    std::function<void(const QString& tab_id, std::vector<标准计划单> plans,
                       std::shared_ptr<const 计划出号展示> display)>
        应用;
    // A current result that failed or came back empty (error text shown).
    std::function<void(const QString& tab_id, const QString& error)> 失败;
  };

  static constexpr int 轮询间隔毫秒 = 80;
  static constexpr int 最长退避期数 = 8;

  explicit 计划后台生成队列(回调 callbacks, 生成函数 generate = {}, 计时事件 timing = {});
  ~计划后台生成队列();

  // Starts a background generation of the tab; returns its version.
  quint64 启动(计划生成请求 request);
  // A GUI-thread generation of the tab makes any background one stale.
  void 作废(const QString& tab_id);
  // Called for each new draw a tab sees: true when its failed generation
  // should be tried again now (the request is started by this call).
  bool 新开奖重试(const QString& tab_id);
  bool 等待重试(const QString& tab_id) const { return m_retry.contains(tab_id); }
  void 关闭();

  quint64 当前版本(const QString& tab_id) const { return m_versions.value(tab_id, 0); }
  bool 有在途任务() const { return !m_jobs.isEmpty(); }
  bool 有在途任务(const QString& tab_id) const { return m_jobs.contains(tab_id); }
  int 待处理结果数() const;

  static QString 失败状态文本() { return QStringLiteral("生成失败，等待重试"); }

 private:
  struct 共享结果队列 {
    std::mutex lock;
    std::deque<计划后台生成结果> results;
  };
  struct 在途任务 {
    quint64 版本 = 0;
    串行后台队列::编号 编号 = 0;
  };
  struct 重试状态 {
    int 失败次数 = 0;
    int 已等待开奖 = 0;
    计划生成请求 请求;
  };

  void 安排轮询();
  void 轮询();
  void 处理结果(计划后台生成结果 result);
  void 推入结果(计划后台生成结果 result);

  回调 m_callbacks;
  生成函数 m_generate;
  计时事件 m_timing;
  QObject m_context;
  串行后台队列 m_worker{QStringLiteral("plan-generation")};
  std::shared_ptr<共享结果队列> m_results = std::make_shared<共享结果队列>();
  QHash<QString, quint64> m_versions;
  QHash<QString, 在途任务> m_jobs;
  QHash<QPair<QString, quint64>, double> m_started_at;
  QHash<QString, 重试状态> m_retry;
  QHash<QString, 计划生成请求> m_last_request;
  bool m_tick_scheduled = false;
  bool m_closed = false;
};
