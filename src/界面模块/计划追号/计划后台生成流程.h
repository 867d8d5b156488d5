#pragma once

#include "界面模块/计划追号/plan_generation_queue.h"
#include "界面模块/计划追号/计划追号模块.h"
#include "界面模块/计划追号/计划页签记录.h"

#include <QPointer>
#include <QString>

#include <memory>

// The page's generation in the background: the visible tab's choices and
// the page's draws become one request on the plan generation queue, and a
// current result becomes the tab's plan. A failed or empty generation shows
// its failure and is tried again on later draws.
class 计划后台生成流程 : public 计划生成流程 {
 public:
  // `timing` takes the queue's timing events (none: the plan push's timing log).
  explicit 计划后台生成流程(计划后台生成队列::生成函数 generate = {},
                            计划后台生成队列::计时事件 timing = {});
  ~计划后台生成流程() override;

  void 请求生成(PlanTrackingModule& page, const QString& 页签编号,
                const std::optional<QString>& 判定期号) override;
  void 停止() override;
  // A new draw reached the page: tabs waiting after a failure try again
  // once their backoff is over.
  void 新开奖(PlanTrackingModule& page) override;
  bool 生成中(const QString& 页签编号) const override;
  void 作废(const QString& 页签编号) override;

  // The request of a tab, from its stored choices (the automatic parameters
  // already merged into them): the count, period, window and candidates the
  // controls show are the ones asked for. `开奖后换计划` asks for the light
  // mode of a regeneration right after a draw.
  static 模板计划生成参数 生成参数(const QString& 彩种代码, const QString& 彩种名称,
                                   const 计划页签& tab, bool 开奖后换计划 = false);
  // The draws as they stood when `基准期号` was the newest (that row first);
  // all rows when it is empty or not among them.
  static std::vector<桌面开奖记录行> 截至期号的开奖记录(const std::vector<桌面开奖记录行>& rows,
                                                        const QString& 基准期号);

  const 计划后台生成队列& 队列() const { return *m_queue; }

 private:
  QPointer<PlanTrackingModule> m_page;
  std::unique_ptr<计划后台生成队列> m_queue;
};
