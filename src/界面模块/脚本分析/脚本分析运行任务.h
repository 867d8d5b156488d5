#pragma once

#include "common/取消令牌.h"
#include "数据模块/script_run_result.h"
#include "数据模块/script_runner.h"
#include "数据模块/script_signature.h"

#include <QString>

#include <memory>
#include <optional>

class 桌面开奖查询服务;

// One run of a script off the GUI thread: the latest draws are read, the
// run checked, the script run by a store of its own on the installed
// folder, and its record written.
struct 脚本运行请求 {
  QString 脚本目录;
  std::optional<script_signature::TrustedKeys> 信任密钥;
  // Everything but the history, which the task reads.
  ScriptRunContext 上下文;
  std::shared_ptr<const 桌面开奖查询服务> 数据服务;
  std::shared_ptr<ScriptRunner> 运行器;
};

// How a run ended: the refusals after the draws are read leave the page as
// it was; a failure drops the last result.
enum class 脚本运行结局 { 完成, 无开奖, 星级不支持, 无位置, 失败 };

struct 脚本运行结果 {
  脚本运行结局 结局 = 脚本运行结局::失败;
  ScriptRunResult 结果;
  QString 记录路径;  // empty when no record was written
  QString 记录错误;  // empty when none
  QString 失败文本;  // the failure's sentence
};

// The refusal's status text (empty for 完成 and 失败).
QString 脚本运行拒绝文本(脚本运行结局 结局);

// Runs on a pool thread. A cancelled token after the script returned ends
// in 任务已取消 without a record: nobody is left to show the result.
脚本运行结果 执行脚本运行(const 脚本运行请求& 请求, const 取消令牌& 令牌);
