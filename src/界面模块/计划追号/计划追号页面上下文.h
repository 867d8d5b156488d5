#pragma once

#include "数据模块/开奖数据行.h"
#include "数据模块/计划单模型.h"
#include "界面模块/计划追号/plan_tracking_science_mixin.h"
#include "界面模块/计划追号/计划出号展示.h"
#include "界面模块/计划追号/计划页签记录.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class PlanTrackingModule;
class PlanTrackingView;
class QWidget;
class 计划生成流程;
class 计划追号留痕写入器;

// What a new plan or an ended cycle replaces: it may hold the last
// references to a large package (several lists of up to 100000 numbers).
struct 计划残留 {
  std::shared_ptr<const 计划出号展示> 展示;
  std::vector<标准计划单> 计划单列表;
  std::optional<标准计划单> 计划单;
  std::vector<追号轮次> 轮次列表;
};

// The plan tracking page gives each of its concern objects only the faces
// it uses: the page's data (lottery, draws, tab records), its widgets and
// messages, the other concerns' operations and the page's background side.
// Each concern offers the others a face of its own below, so no concern
// includes another one's class. The page implements the page faces.

// The lottery, its draws and the tab records.
class 计划页面数据接口 {
 public:
  virtual ~计划页面数据接口() = default;

  virtual const QString& 当前彩种代码() const = 0;
  virtual const QString& 当前彩种名称() const = 0;
  // Seconds between the lottery's draws (the scoring window policy's).
  virtual int 开奖频率秒() const = 0;
  // The draws the page holds, newest first.
  virtual const std::vector<桌面开奖记录行>& 开奖记录列表() const = 0;
  virtual QString 最新期号() const = 0;

  virtual 计划页签集合& 页签集合() = 0;
  virtual const 计划页签集合& 页签集合() const = 0;
  // The tab in front (-1 / none without one).
  virtual int 当前页签索引() const = 0;
  virtual 计划页签* 当前页签数据() = 0;
  // The tab's run state as the page shows it ("已暂停（…计划）" for a plan
  // of another lottery).
  virtual QString 页签状态文本(const 计划页签& tab) const = 0;

  // Whether the page shows nothing now: not in front, or a draw pass working
  // on the tab records; the visible tab is brought up to date later.
  virtual bool 延后显示() const = 0;
  virtual bool 页面活动() const = 0;
};

// The page's widgets and its status texts.
class 计划页面部件接口 {
 public:
  virtual ~计划页面部件接口() = default;

  virtual PlanTrackingView& 视图() = 0;
  // The page widget: parent of dialogs and timers, and the way to the window.
  virtual QWidget* 页面() = 0;
  virtual void 更新状态(const QString& 文本) = 0;
};

// The generation flow, the trace and freeing large leftovers.
class 计划页面后台接口 {
 public:
  virtual ~计划页面后台接口() = default;

  // The page as the generation flow takes it.
  virtual PlanTrackingModule& 模块() = 0;
  // None until the page is given one.
  virtual 计划生成流程* 生成流程() = 0;
  virtual 计划追号留痕写入器& 留痕() = 0;
  // Frees them on the trace worker: taking so many strings apart would
  // hold up the GUI thread.
  virtual void 后台释放(计划残留 remains) = 0;
};

// The tabs' side the others call: a tab's title.
class 计划页签操作 {
 public:
  virtual ~计划页签操作() = default;
  virtual void 设置标题(int index, const QString& title) = 0;
};

// The parameter toolbar's side (see 计划自动参数控制).
class 计划参数操作 {
 public:
  virtual ~计划参数操作() = default;
  virtual bool 同步中() const = 0;
  virtual void 载入页签(计划页签& tab) = 0;
  virtual void 保存到页签(std::optional<int> index) = 0;
  virtual std::optional<自动参数记录> 刷新页签自动参数(int index) = 0;
  virtual void 显示计划周期(int 计划周期) = 0;
  virtual void schedule_auto_plan_refresh() = 0;
  virtual void run_auto_plan_refresh() = 0;
  virtual void 停止自动刷新() = 0;
};

// The result panel's side (see 计划结果面板控制).
class 计划结果操作 {
 public:
  virtual ~计划结果操作() = default;
  virtual const std::optional<标准计划单>& 当前计划() const = 0;
  virtual const QString& 当前出号完整文本() const = 0;
  virtual void 显示页签(const 计划页签& tab) = 0;
  virtual void 参数已变更(const 计划页签& tab) = 0;
  virtual void 显示无页签() = 0;
  virtual void 应用当前计划单(const 标准计划单& sheet) = 0;
  virtual void 显示中文错误(const QString& message) = 0;
  virtual void 显示待生成底部信息(const 计划页签& tab) = 0;
  virtual void 显示页签状态(const 计划页签& tab) = 0;
  virtual std::shared_ptr<const 计划出号展示> 出号展示(const 标准计划单& sheet) = 0;
  virtual void 移除展示(const QString& 页签编号) = 0;
  virtual QString 取号文本(const 标准计划单& sheet) const = 0;
  virtual void 标记表格待刷新() = 0;
  virtual void 安排延后刷新() = 0;
  virtual void 刷新延后内容() = 0;
};

// The cycle review table's side (see 计划复盘表控制).
class 计划复盘表操作 {
 public:
  virtual ~计划复盘表操作() = default;
  virtual void 刷新(const std::vector<计划周期记录>& archived) = 0;
  virtual void 选中末行() = 0;
};

// The draw judging's side (see 计划开奖判定控制).
class 计划开奖判定操作 {
 public:
  virtual ~计划开奖判定操作() = default;
  virtual bool 静默中() const = 0;
  // A deferred pass when a tab's pending issue is already drawn; whether
  // one was requested.
  virtual bool 安排补判(int delay_ms) = 0;
};

// The hand-offs' side (see 计划交接控制).
class 计划交接操作 {
 public:
  virtual ~计划交接操作() = default;
  virtual void 刷新发送按钮() = 0;
  virtual void 重绘群发() = 0;
  virtual void 排队自动群发(const QString& 页签编号) = 0;
  virtual void 写入外接取号缓存(const 标准计划单* sheet) = 0;
};

// The other concerns, each through its face.
class 计划页面协作接口 {
 public:
  virtual ~计划页面协作接口() = default;

  virtual 计划页签操作& 页签() = 0;
  virtual 计划参数操作& 参数() = 0;
  virtual 计划结果操作& 结果() = 0;
  virtual 计划复盘表操作& 复盘表() = 0;
  virtual 计划开奖判定操作& 开奖判定() = 0;
  virtual 计划交接操作& 交接() = 0;
};

// The whole page, which the page implements and hands out face by face.
class PlanTrackingPageContext : public 计划页面数据接口,
                                public 计划页面部件接口,
                                public 计划页面后台接口,
                                public 计划页面协作接口 {};
using 计划追号页面上下文 = PlanTrackingPageContext;
