#pragma once

#include "数据模块/开奖数据行.h"
#include "数据模块/计划单模型.h"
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
class 计划页签控制;
class 计划自动参数控制;
class 计划结果面板控制;
class 计划复盘表控制;
class 计划开奖判定控制;
class 计划交接控制;

// What a new plan or an ended cycle replaces: it may hold the last
// references to a large package (several lists of up to 100000 numbers).
struct 计划残留 {
  std::shared_ptr<const 计划出号展示> 展示;
  std::vector<标准计划单> 计划单列表;
  std::optional<标准计划单> 计划单;
  std::vector<追号轮次> 轮次列表;
};

// What the plan tracking page gives each of its concern objects: the
// lottery and its draws, the tab records, the other concerns, the view and
// the shared operations. The page implements it.
class PlanTrackingPageContext {
 public:
  virtual ~PlanTrackingPageContext() = default;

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

  virtual 计划页签控制& 页签() = 0;
  virtual 计划自动参数控制& 参数() = 0;
  virtual 计划结果面板控制& 结果() = 0;
  virtual 计划复盘表控制& 复盘表() = 0;
  virtual 计划开奖判定控制& 开奖判定() = 0;
  virtual 计划交接控制& 交接() = 0;

  virtual PlanTrackingView& 视图() = 0;
  // The page as the generation flow takes it.
  virtual PlanTrackingModule& 模块() = 0;
  // The page widget: parent of dialogs and timers, and the way to the window.
  virtual QWidget* 页面() = 0;
  // None until the page is given one.
  virtual 计划生成流程* 生成流程() = 0;
  virtual 计划追号留痕写入器& 留痕() = 0;

  // Whether the page shows nothing now: not in front, or a draw pass working
  // on the tab records; the visible tab is brought up to date later.
  virtual bool 延后显示() const = 0;
  virtual bool 页面活动() const = 0;
  virtual void 更新状态(const QString& 文本) = 0;
  // Frees them on the trace worker: taking so many strings apart would
  // hold up the GUI thread.
  virtual void 后台释放(计划残留 remains) = 0;
};
using 计划追号页面上下文 = PlanTrackingPageContext;
