#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <functional>

// When the plan tabs of a page catch up with new draws: at once, in stages
// (one tab per event-loop turn, 180 ms then every 120 ms), or deferred
// (2400 ms, never under 800 ms) so the main window's own refresh comes
// first. Timers run through 时钟::延后执行, so tests move virtual time.
class 计划开奖处理调度 {
 public:
  // What the schedule needs of its page.
  class 宿主 {
   public:
    virtual ~宿主() = default;
    virtual QStringList 页签编号列表() const = 0;
    virtual bool 页签存在(const QString& tab_id) const = 0;
    // Catch-up of one tab without touching the visible one; may throw.
    virtual void 静默处理页签(const QString& tab_id) = 0;
    virtual void 载入可见页签() = 0;
    virtual bool 页面活动() const = 0;
    virtual void 刷新延后表格() = 0;
    virtual QString 彩种代码() const = 0;
    virtual QString 最新期号() const = 0;
    virtual void 报告(const QString& text) = 0;
  };
  // Timing events of the plan push's timing log; failures are the sink's.
  using 计时事件 = std::function<void(const QString& event, const nlohmann::ordered_json& fields)>;

  static constexpr int 默认延后毫秒 = 2400;
  static constexpr int 最短延后毫秒 = 800;
  static constexpr int 首页签延迟毫秒 = 180;
  static constexpr int 页签间隔毫秒 = 120;
  static constexpr int 表格刷新延迟毫秒 = 120;
  static constexpr double 超时秒 = 20.0;

  计划开奖处理调度(宿主& host, 计时事件 timing = {});

  // One pass over all tabs now; the first failing tab ends it and throws.
  void 立即处理();
  void 请求分帧处理();
  void 请求延后处理(int delay_ms = 默认延后毫秒);
  bool 分帧处理超时(double timeout_seconds = 超时秒) const;

  bool 正在处理() const { return m_running; }
  bool 延后处理已排定() const { return m_deferred_scheduled; }
  const QStringList& 待处理页签() const { return m_pending_ids; }

 private:
  void 处理下一个页签(quint64 pass);
  void 执行延后处理();
  void 结束本轮();

  宿主& m_host;
  计时事件 m_timing;
  QObject m_context;
  bool m_running = false;
  quint64 m_pass = 0;
  QStringList m_pending_ids;
  double m_started_at = 0.0;
  bool m_staged_again = false;
  bool m_deferred_wanted = false;
  bool m_deferred_scheduled = false;
  QString m_requested_issue;
};
