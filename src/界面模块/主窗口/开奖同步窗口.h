#pragma once

#include "common/后台任务.h"
#include "数据模块/开奖数据行.h"
#include "界面模块/主窗口/主窗口上下文.h"
#include "界面模块/主窗口/历史准备阶段.h"
#include "网络数据平台/latest_draw_fast_lane_worker.h"
#include "网络数据平台/开奖数据下载服务.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class BaseModule;
class LatestDrawFastLaneWorker;
class 开奖数据下载服务;
struct 开奖数据下载任务参数;
class DataManager;
class 桌面开奖查询服务;
class PerformanceGuardMixin;

// What the draw-sync concerns need of the main window, and nothing more.
class DrawSyncWindow : public virtual 窗口公共接口 {
 public:
  virtual bool 窗口可见() const = 0;
  virtual void 显示彩种数据准备状态(const QString& 彩种名称, qint64 本地数量, int 目标期数,
                                    int 进度, const QString& 状态文本, bool 是否低频彩,
                                    历史准备阶段 状态) = 0;
  virtual void 更新顶部开奖(const QString& 彩种名称, const QString& 期号, const QString& 号码) = 0;
  // The tab in front reloads for new draws; true when it did.
  virtual bool 刷新当前工作页签(bool 复用上一期回测) = 0;
  // Open work-tab pages and their internal names, tab order.
  virtual QList<BaseModule*> 打开的工作页签页面() const = 0;
  virtual BaseModule* 当前工作页签页面() const = 0;
  // One background page reloads for new draws (its owed mark is cleared).
  virtual void 刷新后台页签(BaseModule* 页面) = 0;
  virtual void 标记页签待开奖刷新(BaseModule* 页面) = 0;
  // The newest issue a trend page shows in its charts; empty when it shows none.
  virtual QString 页面显示最新期号(BaseModule* 页面) const = 0;
  // New draws of that lottery were stored, by whichever channel: the
  // analysis gate reads what is there again.
  virtual void 开奖已到达(const QString& 彩种代码) { Q_UNUSED(彩种代码); }
};

// moc reads the base names of the window: hence the ASCII name.
using 开奖同步窗口 = DrawSyncWindow;

// Delays the sync's single shots; tests replace it to drive time themselves.
using 开奖同步延时器 = std::function<void(int 毫秒, std::function<void()> 动作)>;
开奖同步延时器 默认开奖同步延时器(QObject* 接收者);

// What the sync may be given instead of the real services (tests).
struct 开奖同步依赖 {
  开奖同步延时器 延时器;                 // none: Qt single shots on the window
  std::function<bool()> 中央服务已配置;  // none: the central-service settings decide
  // Made on the task's thread; none: the download worker's own service.
  std::function<std::shared_ptr<开奖数据下载服务>(const 开奖数据下载任务参数&)>
      开奖自动同步服务工厂;
  // Made on the task's thread; none: the real fast-lane worker.
  std::function<std::unique_ptr<LatestDrawFastLaneWorker>(const 开奖数据下载任务参数&)>
      开奖最新同步Worker工厂;
  // Run on the task's thread in place of the whole worker (tests script
  // answers, failures and hangs): the history result, or the fast lane's
  // result. A throw is the task's failure.
  std::function<开奖数据下载结果(const 开奖数据下载任务参数&, const 取消令牌&)> 开奖自动同步执行;
  std::function<快车道结果(const 开奖数据下载任务参数&, const 取消令牌&)> 开奖最新同步执行;
  // How long the preparation dialog holds "准备中" before an unforced
  // "已完成"; none: the shipped value.
  std::optional<int> 历史样本准备最短展示毫秒;
};

// One sync task on the background pool, with a flag that stays set while its
// body may still run: exit waits on it within bounds, never with wait().
struct 开奖同步任务 {
  取消令牌 令牌;
  std::shared_ptr<std::atomic<bool>> 运行中 = std::make_shared<std::atomic<bool>>(false);
  bool 仍在运行() const { return 运行中->load(); }
};

namespace 开奖同步 {

// Cleared when the task's closure is gone: after its body ran, or when the
// pool skipped a cancelled task.
struct 运行标记 {
  explicit 运行标记(std::shared_ptr<std::atomic<bool>> flag) : m_flag(std::move(flag)) {
    m_flag->store(true);
  }
  ~运行标记() { m_flag->store(false); }
  运行标记(const 运行标记&) = delete;
  运行标记& operator=(const 运行标记&) = delete;

 private:
  std::shared_ptr<std::atomic<bool>> m_flag;
};

template <typename Task, typename Callback>
开奖同步任务 启动(QObject* 接收者, Task task, Callback callback, 后台任务::失败回调 失败,
                  开奖同步任务 handle = {}) {
  auto mark = std::make_shared<运行标记>(handle.运行中);
  后台任务::运行(
      接收者, [mark, task = std::move(task)](const 取消令牌& token) mutable { return task(token); },
      std::move(callback), std::move(失败), handle.令牌);
  return handle;
}

// Draw frequency in seconds: configured, else from the issue rules; 0 none.
int 读取彩种开奖频率秒(const QString& 彩种代码);
bool 是否高频彩(const QString& 彩种代码);
// Low-frequency: local > 0; otherwise local >= target.
bool 本地样本已满足(const QString& 彩种代码, qint64 本地数量, int 目标期数);
// A failed history task as the sync decides on it: the text the user sees,
// and whether it was a temporary central-service failure worth a retry (the
// kind the download raised, never read from the text).
struct 同步任务失败 {
  QString 文本;
  bool 临时 = false;
};
同步任务失败 读取同步任务失败(const std::exception_ptr& 错误, const QString& 默认文本);
bool 平台源已接管(const QString& 彩种代码);

// Worker-thread bookkeeping after a sync stored draws.
struct 本地窗口 {
  qint64 本地数量 = 0;
  qint64 裁剪条数 = 0;
  std::optional<桌面开奖记录行> 最新开奖;
  QString 最新期号() const { return 最新开奖 ? 最新开奖->期号 : QString(); }
};
// The window's query service, which tasks may take along; none without a
// data manager.
std::shared_ptr<桌面开奖查询服务> 查询服务(const DrawSyncWindow& 窗口);
// Trims a high-frequency lottery to `保留期数` when asked, then counts and
// reads the newest stored issue (bypassing caches). Errors give zeros. Runs
// on a task's thread: it reaches only the query service, never the manager.
本地窗口 整理本地窗口(const 桌面开奖查询服务& 查询服务, const QString& 彩种代码, int 保留期数,
                      bool 裁剪);

}  // namespace 开奖同步
