#pragma once

#include <QString>

#include <optional>

class PlanTrackingModule;

// What the page asks of the plan generation flow: it owns the background
// worker, drops stale results and hands the sheets back through
// 应用生成结果. The page works without one (tabs then wait for a plan).
class 计划生成流程 {
 public:
  virtual ~计划生成流程() = default;
  // A plan for the tab. Without `判定期号` it is the tab's first plan (or
  // one after a change of its choices): the full analysis over all draws.
  // With it, a draw of that issue ended the tab's cycle: the next plan is
  // made in the light mode from the draws as they stood at that issue, and
  // newer draws are judged against it afterwards.
  virtual void 请求生成(PlanTrackingModule& page, const QString& 页签编号,
                        const std::optional<QString>& 判定期号) = 0;
  // The page closes: queued work is cancelled, a running one's result dropped.
  virtual void 停止() = 0;
  // The page read newer draws.
  virtual void 新开奖(PlanTrackingModule& /*page*/) {}
  // A generation of the tab is on its way or waits for its retry, so
  // another request would only make it stale.
  virtual bool 生成中(const QString& /*页签编号*/) const { return false; }
  // The tab's choices changed: a generation on its way is for the old ones.
  virtual void 作废(const QString& /*页签编号*/) {}
};
