#pragma once

#include "界面模块/主窗口/开奖同步窗口.h"
#include "界面模块/主窗口/开奖同步节奏计算.h"

#include <QMap>

#include <QString>

#include <functional>
#include <list>
#include <optional>

class QTimer;
class 开奖界面刷新Mixin;

// A fast-lane result as the window reads it (built on the task's thread).
struct 最新开奖同步结果 {
  int 新增条数 = 0;
  int 相同条数 = 0;
  int 冲突条数 = 0;
  int 修正条数 = 0;
  int 无效条数 = 0;
  QString 运行状态;
  QString 说明;
  QString 结果最新期号;  // 最新本地期号, else 最新服务器期号
  // The draw-time state, when the result carried one.
  bool 有开奖时间状态 = false;
  QString 理论期号;
  bool 理论期已入库 = false;
  double 开奖后秒 = 0;
  bool 采集窗口 = false;
  QString 时间状态;
  bool 公开源冷却 = false;
  double 公开源冷却剩余秒 = 0;
  // Issues older than the window the fast lane fetched that are still
  // missing locally (the server was further ahead than one window).
  int 最新窗口缺口期数 = 0;
  开奖同步::本地窗口 本地;
  // Every channel failed (a service outage): what went wrong, else empty.
  QString 通道失败说明;

  bool 有更新() const { return 新增条数 > 0 || 修正条数 > 0 || 冲突条数 > 0 || 无效条数 > 0; }
  // The newest issue: the result's own, else the newest stored one.
  QString 最新期号() const { return 结果最新期号.isEmpty() ? 本地.最新期号() : 结果最新期号; }
};

// What the watchdog asks of the fast lane.
class 开奖看门狗车道接口 {
 public:
  virtual ~开奖看门狗车道接口() = default;
  // A running task past its allowed time is let go; true when none runs.
  virtual bool _重置超时开奖最新同步线程(const QString& 彩种代码, const QString& 彩种名称) = 0;
  virtual bool 最新同步冷却中(const QString& 彩种代码) = 0;
  virtual bool _开奖最新理论期已补刷过(const QString& 彩种代码, const QString& 理论期号) const = 0;
  // The current page shows the newest stored draw; true when it refreshed.
  virtual bool _轻量补刷本地新期开奖(const QString& 彩种代码, const 开奖同步::本地窗口& 本地) = 0;
  virtual void 启动彩种开奖最新同步(const QString& 彩种代码, const QString& 彩种名称,
                                    bool 是否强制) = 0;
};

// The one-second watchdog of the current lottery: on the draw rhythm it
// reads the local window off the GUI thread, refreshes the page when a
// newer draw is stored, and forces a fast-lane fetch while the stored issue
// lags the expected one (every 2 s in the hot window, 8 s outside).
class 开奖实时同步看门狗 {
 public:
  // `延时器` is the lane's, which outlives it.
  开奖实时同步看门狗(开奖同步窗口& 窗口, 开奖看门狗车道接口& 车道, const 开奖同步延时器& 延时器,
                     const bool& 正在关闭);

  // The next round after `延迟毫秒` (at least 500), else the check interval.
  void _安排开奖实时同步看门狗(std::optional<int> 延迟毫秒 = std::nullopt);
  // A pending round does nothing.
  void 使失效() { ++m_number; }
  // Exit: no further round, the local read is asked to stop.
  void 停止();

 private:
  void _执行开奖实时同步看门狗(int 请求序号);
  void _检查当前彩种开奖追新看门狗();
  void 看门狗补刷(const QString& 彩种代码, const QString& 理论期号, const 开奖同步::本地窗口& 本地,
                  bool 热窗口, const QString& 状态文本);

  开奖同步窗口& m_window;
  开奖看门狗车道接口& m_lane;
  const 开奖同步延时器& m_delay;
  const bool& m_closing;
  int m_number = 0;
  QMap<QString, double> m_last_forced;
  后台任务组 m_reads;
};

// The latest-draw fast lane: one task at a time on the lottery's rhythm
// (1 s inside the hot window, 3 s outside, 300 s for slow lotteries, 60 s
// without a frequency), a stall guard that abandons a task that takes too
// long, chase re-checks right after a draw and a one-second watchdog.
class 开奖最新快车道Mixin : public 开奖看门狗车道接口 {
 public:
  static constexpr int 自动同步实时期数 = 1;
  static constexpr int 自动同步最新热窗口期数 = 1;
  static constexpr int 自动同步实时检查间隔毫秒 = 开奖同步节奏计算::实时检查间隔毫秒;
  static constexpr int 自动同步实时最小检查间隔毫秒 = 开奖同步节奏计算::实时最小检查间隔毫秒;
  static constexpr int 自动同步实时高频常规检查间隔毫秒 =
      开奖同步节奏计算::实时高频常规检查间隔毫秒;
  static constexpr int 自动同步实时低频检查间隔毫秒 = 开奖同步节奏计算::实时低频检查间隔毫秒;
  static constexpr int 自动同步开奖热窗口提前秒 = 开奖同步节奏计算::开奖热窗口提前秒;
  static constexpr int 自动同步开奖热窗口延后秒 = 开奖同步节奏计算::开奖热窗口延后秒;
  static constexpr int 自动同步开奖追新复查延后毫秒 = 250;
  static constexpr int 自动同步开奖追新最长延后秒 = 35;
  static constexpr double 自动同步最新线程最大等待秒 = 2.4;
  static constexpr double 自动同步链上服务器最新线程最大等待秒 = 10.0;
  static constexpr double 自动同步最新线程滞留冷却秒 = 1.2;
  static constexpr int 自动同步看门狗检查间隔毫秒 = 1000;
  static constexpr int 自动同步看门狗常规强制间隔秒 = 8;
  static constexpr int 自动同步看门狗热窗强制间隔秒 = 2;
  static constexpr int 待启动任务延迟毫秒 = 30;

  开奖最新快车道Mixin(开奖同步窗口& 窗口, const 开奖同步依赖& 依赖, 开奖界面刷新Mixin& 刷新,
                      const bool& 正在关闭);
  ~开奖最新快车道Mixin();

  // Creates and starts the realtime timer and arms the watchdog (once).
  void 初始化();
  // Who fills the newest window's gap a result reports (the history channel),
  // given how many newest draws cover it.
  using 缺口补齐函数 =
      std::function<void(const QString& 彩种代码, const QString& 彩种名称, int 期数)>;
  void 设置最新窗口缺口补齐(缺口补齐函数 补齐) { m_fill_gap = std::move(补齐); }
  void _定时同步当前彩种开奖数据();
  void 启动彩种开奖最新同步(const QString& 彩种代码 = {}, const QString& 彩种名称 = {},
                            bool 是否强制 = false) override;
  void _更新开奖实时同步检查间隔(const QString& 彩种代码 = {});
  // `时间`: Unix seconds, default now.
  int _计算开奖最新同步最小间隔秒(const QString& 彩种代码,
                                  std::optional<double> 时间 = std::nullopt) const;
  static double _计算开奖最新线程最大等待秒(const QString& 彩种代码);
  double _开奖最新同步冷却剩余秒(const QString& 彩种代码);

  void _处理开奖最新同步完成(const QString& 彩种代码, const QString& 彩种名称,
                             const 最新开奖同步结果& 结果, int 任务序号);
  void _处理开奖最新同步失败(const QString& 彩种代码, const QString& 彩种名称, const QString& 错误,
                             int 任务序号);
  void _清理开奖最新同步线程(const QString& 彩种代码, std::optional<int> 任务序号 = std::nullopt);

  bool _是否需要开奖最新追新复查(const QString& 彩种代码, const 最新开奖同步结果& 结果) const;
  void _安排开奖最新同步追新复查(const QString& 彩种代码, const QString& 彩种名称,
                                 const 最新开奖同步结果& 结果);
  void _取消开奖最新同步追新复查(const QString& 彩种代码 = {});

  void _记录开奖最新已补刷期号(const QString& 彩种代码, const QString& 期号);
  bool _开奖最新理论期已补刷过(const QString& 彩种代码, const QString& 理论期号) const override;

  // Exit: the timer stops, the pending request is dropped, every task
  // (abandoned ones too) is asked to stop.
  void 停止();
  // True while the current or an abandoned task's body may still run.
  bool 有运行中任务() const;
  开奖实时同步看门狗& 看门狗() { return m_watchdog; }

  QTimer* 实时定时器() const { return m_timer; }
  int 任务序号() const { return m_task_number; }
  bool 有待启动任务() const { return m_pending.has_value(); }
  int 已作废任务数() const { return static_cast<int>(m_abandoned.size()); }
  bool 运行中() const { return m_running.has_value(); }
  // A start for the lottery now would be refused: a stalled task or the
  // public source asked it to wait.
  bool 最新同步冷却中(const QString& 彩种代码) override {
    return _开奖最新同步是否冷却中(彩种代码);
  }

 private:
  // A running task past its allowed time is let go and the lane cools down
  // briefly; true when no task runs (any more).
  bool _重置超时开奖最新同步线程(const QString& 彩种代码, const QString& 彩种名称) override;
  int _计算开奖实时同步间隔毫秒(const QString& 彩种代码,
                                std::optional<double> 时间 = std::nullopt) const;
  bool _是否处于开奖热窗口(const QString& 彩种代码,
                           std::optional<double> 时间 = std::nullopt) const;
  bool _开奖最新同步是否冷却中(const QString& 彩种代码) {
    return _开奖最新同步冷却剩余秒(彩种代码) > 0;
  }
  struct 运行任务 {
    QString 彩种代码;
    QString 彩种名称;
    double 启动时间 = 0;
    int 序号 = 0;
    开奖同步任务 任务;
  };
  struct 待启动 {
    QString 彩种代码;
    QString 彩种名称;
    bool 是否强制 = false;
  };
  void 开始任务(const QString& 彩种代码, const QString& 彩种名称);
  bool _处理已作废但已入库的开奖最新结果(const QString& 彩种代码, const QString& 彩种名称,
                                         const 最新开奖同步结果& 结果);
  bool _记录开奖最新同步源冷却(const QString& 彩种代码, const 最新开奖同步结果& 结果);
  bool _轻量补刷本地新期开奖(const QString& 彩种代码, const 开奖同步::本地窗口& 本地) override;
  bool 中央已配置() const;
  void 清理已结束作废任务();
  void 报告同步失败(const QString& 彩种代码, const QString& 彩种名称, const QString& 错误);

  开奖同步窗口& m_window;
  const 开奖同步依赖& m_deps;
  开奖界面刷新Mixin& m_refresh;
  const bool& m_closing;
  开奖同步延时器 m_delay;
  缺口补齐函数 m_fill_gap;
  bool m_initialized = false;
  QTimer* m_timer = nullptr;
  std::optional<运行任务> m_running;
  std::list<开奖同步任务> m_abandoned;
  std::optional<待启动> m_pending;
  int m_task_number = 0;
  QMap<QString, double> m_last_start;
  QMap<QString, double> m_stall_cooldown_until;
  QMap<QString, double> m_source_cooldown_until;
  int m_chase_number = 0;
  QString m_chase_code;
  QMap<QString, QString> m_refreshed_issue;
  开奖实时同步看门狗 m_watchdog;
};

// The fast-lane payload read into the window's terms.
最新开奖同步结果 读取最新开奖同步结果(const 快车道结果& 结果);
