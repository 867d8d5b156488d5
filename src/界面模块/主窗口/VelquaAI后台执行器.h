#pragma once

#include "common/取消令牌.h"
#include "数据模块/VelquaAI后台任务队列.h"
#include "数据模块/VelquaAI真实成绩评估器.h"
#include "数据模块/VelquaAI预测成绩档案.h"
#include "数据模块/趋势刷新计算.h"

#include <functional>

// Where a background task reads, caches and settles; empty members take the
// local database and the process-wide run cache and archive.
struct VelquaAI后台执行环境 {
  趋势刷新环境 趋势;
  VelquaAI预测成绩档案* 预测成绩档案 = nullptr;
  // Evaluates archived records for a lottery and play key; empty: a new
  // evaluator with the default thresholds.
  std::function<VelquaAI真实成绩评估报告(const std::vector<VelquaAI预测记录>&, const QString&,
                                         const QString&)>
      真实成绩评估;
};

// Runs one queued AI task on the calling (background) thread: recomputes the
// trend page's chart group from the task's snapshot, settles archived
// predictions, and for a weight-candidate task reads or builds the V2.1
// report. Never throws: failures come back as "失败" results. `cancel`
// stops a long run when the program ends (the result is then dropped).
// While it runs, the task and its progress stand in the run cache as the
// running task; a stop requested there ends it with an "已取消" result.
// `进度` hears a long step's percent and text (the weight optimisation's
// cut points), from the task's threads.
using VelquaAI后台进度函数 = std::function<void(int percent, const QString& text)>;
VelquaAI后台任务执行结果 执行VelquaAI后台任务(const VelquaAI后台任务& 任务,
                                              const VelquaAI后台执行环境& 环境 = {},
                                              const 取消令牌& cancel = 取消令牌::永不取消(),
                                              const VelquaAI后台进度函数& 进度 = {});

// Star level, position, trend and play type of the snapshot and its result,
// joined by "|", as the trend page builds its play key.
QString 生成VelquaAI后台玩法标识(const 趋势刷新快照& 快照, const 趋势刷新结果& 结果);
