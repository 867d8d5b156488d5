#pragma once

#include "common/后台任务.h"
#include "数据模块/VelquaAI后台任务队列.h"
#include "界面模块/主窗口/VelquaAI后台执行器.h"
#include "界面模块/主窗口/开奖同步窗口.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class BaseModule;
class DataManager;
class PerformanceGuardMixin;
class VelquaAI运行缓存器;
class VelquaAI预测成绩档案;

// What the AI scheduling needs of the main window beyond the common face.
class AiSchedulingWindow : public virtual 窗口公共接口 {
 public:
  // The visible page: the work tab in front, else the page stack's, else the
  // page manager's current page; none when there is none.
  virtual BaseModule* VelquaAI当前页面() const = 0;
  // The page manager's current page name, empty when none.
  virtual QString 当前模块名称() const = 0;
  // Hands the refresh after new draws to the draw sync's staged refresh;
  // false when the window has none.
  virtual bool 交给开奖分帧刷新(const QString& 彩种代码) = 0;
  // Brings the top bar's draw up to date without the staged refresh.
  virtual void 刷新顶部开奖显示(const QString& 彩种代码) = 0;
};
// moc reads the base names of the window: hence the ASCII name.
using VelquaAI运行调度窗口 = AiSchedulingWindow;

// What tests may replace; empty members take the real parts.
struct VelquaAI运行调度依赖 {
  开奖同步延时器 延时器;                         // none: Qt single shots on the window
  VelquaAI运行缓存器* 运行缓存 = nullptr;        // none: the process-wide run cache
  VelquaAI预测成绩档案* 预测成绩档案 = nullptr;  // none: the process-wide archive
  VelquaAI后台执行环境 执行环境;                 // handed to every task
};

// The row fingerprint: SHA-256 (lowercase hex) of issue, digits, draw time,
// sum and span joined by U+001F.
QString 生成开奖行指纹(const 桌面开奖记录行& 行);

// Ties the run cache's new-draw policy to the window's life: the warm-up
// reads every lottery's newest issue, then the current lottery is checked
// every 60 s for new draws and corrections of the newest 256 rows; what
// that calls for is queued and run one task at a time off the GUI thread.
// Every read runs as a background task; the GUI thread only decides.
class VelquaAI运行调度Mixin {
 public:
  static constexpr int VelquaAI开奖检查间隔毫秒 = 60000;
  static constexpr int VelquaAI基线读取期数 = 256;
  static constexpr int VelquaAI后台任务检查间隔毫秒 = 3000;
  static constexpr int 预热步进毫秒 = 20;
  static constexpr int 任务衔接毫秒 = 50;

  using 状态回调 = std::function<void(const QString&)>;
  using 完成回调 = std::function<void()>;
  // The check's answer: the decision, or none when nothing new was found.
  using 检查回调 = std::function<void(const std::optional<VelquaAI新开奖处理决策>&)>;

  explicit VelquaAI运行调度Mixin(VelquaAI运行调度窗口& 窗口, VelquaAI运行调度依赖 依赖 = {});
  ~VelquaAI运行调度Mixin();
  VelquaAI运行调度Mixin(const VelquaAI运行调度Mixin&) = delete;
  VelquaAI运行调度Mixin& operator=(const VelquaAI运行调度Mixin&) = delete;

  void 初始化VelquaAI运行调度();
  bool 已初始化() const { return m_initialized; }
  void 开始VelquaAI启动预热(状态回调 状态 = {}, 完成回调 完成 = {});
  void 检查当前彩种VelquaAI新开奖(bool 刷新界面 = true, 检查回调 回调 = {});
  void 记录当前彩种VelquaAI基线(const QString& 彩种代码 = {});
  void _刷新VelquaAI当前功能模块(const QString& 彩种代码);
  void 完成VelquaAI当前页增量任务(const QString& 彩种代码 = {}, const QString& 玩法标识 = {});
  // Ends the running task and stops the timers (exit); returns at once.
  void 停止VelquaAI后台任务();

  // The current page's play key and snapshot, as the check takes them.
  QString 当前玩法标识() const { return _获取当前VelquaAI玩法标识(); }
  std::shared_ptr<const 趋势刷新快照> 当前后台任务快照() const {
    return _创建VelquaAI后台任务快照();
  }

  // State, for the window and tests.
  std::optional<QString> 基线期号(const QString& 彩种代码) const;
  bool 有行指纹(const QString& 彩种代码) const { return m_signatures.contains(彩种代码); }
  bool 预热运行中() const { return m_warm_up_running; }
  bool 预热已完成() const { return m_warm_up_done; }
  bool 后台任务运行中() const { return m_running.has_value(); }
  bool 执行启用() const { return m_executor_enabled; }
  QTimer* 开奖检查定时器() const { return m_check_timer.data(); }
  QTimer* 后台任务定时器() const { return m_task_timer.data(); }
  VelquaAI运行缓存器& 运行缓存() const;

 private:
  // Starts the task timer and, on the next turn, the next queued task.
  void _触发VelquaAI后台任务执行();
  QString _获取当前VelquaAI玩法标识() const;
  std::shared_ptr<const 趋势刷新快照> _创建VelquaAI后台任务快照() const;
  struct 检查读取;
  struct 运行中任务 {
    取消令牌 令牌;
    QString 任务类型;
  };
  void 预热步骤();
  void 完成预热();
  void 读取最新期号(const QString& 用途, const QString& 彩种代码,
                    std::function<void(std::optional<QString>)> 回调);
  void 处理检查读取(const QString& 彩种代码, bool 刷新界面, const 检查读取& 读取,
                    const 检查回调& 回调);
  void 完成检查(const QString& 彩种代码, const QString& 玩法标识, const QString& 最新期号,
                const VelquaAI新开奖处理决策& 决策, const VelquaAI后台任务载荷& 载荷, bool 修正,
                const QStringList& 受影响期号, int 标记数量, bool 刷新界面, const 检查回调& 回调);
  void _刷新VelquaAI当前页面(const QString& 彩种代码);
  void _启动下一个VelquaAI后台任务();
  void _处理VelquaAI后台任务完成(const VelquaAI后台任务执行结果& 结果);
  void _清理VelquaAI后台任务();
  void 记录基线(const QString& 彩种代码, const QString& 期号);
  VelquaAI预测成绩档案& 预测成绩档案() const;
  int 待处理数() const;

  VelquaAI运行调度窗口& m_window;
  VelquaAI运行调度依赖 m_deps;
  bool m_initialized = false;
  bool m_executor_enabled = true;
  QMap<QString, QString> m_baselines;
  QMap<QString, QHash<QString, QString>> m_signatures;
  // Bumped whenever a lottery's baseline or fingerprints change: a read
  // started before that is stale and its answer dropped.
  QMap<QString, quint64> m_generations;
  QStringList m_pending_warm_up;
  状态回调 m_warm_up_status;
  完成回调 m_warm_up_done_callback;
  bool m_warm_up_running = false;
  bool m_warm_up_done = false;
  quint64 m_warm_up_round = 0;
  std::optional<运行中任务> m_running;
  QPointer<QTimer> m_check_timer;
  QPointer<QTimer> m_task_timer;
  // Last member: cancelled before anything its callbacks touch goes away.
  后台任务组 m_reads;
};
