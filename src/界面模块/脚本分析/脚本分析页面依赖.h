#pragma once

#include "数据模块/script_runner.h"
#include "数据模块/script_signature.h"
#include "界面模块/指标分析/页面/趋势页面依赖.h"
#include "界面模块/脚本分析/脚本分析对话框.h"

#include <QString>

#include <memory>
#include <optional>

class 桌面开奖查询服务;

// What the script analysis page is given rather than deciding itself;
// tests replace the parts they cannot run.
struct 脚本分析页面依赖 {
  // None: the desktop query service (shared with the embedded trend view).
  std::shared_ptr<const 桌面开奖查询服务> 数据服务;
  // None: "脚本分析/已安装脚本" of the user data folder.
  std::optional<QString> 脚本目录;
  // None: the trusted-key registry.
  std::optional<script_signature::TrustedKeys> 信任密钥;
  // None: the embedded Python interpreter.
  std::shared_ptr<ScriptRunner> 运行器;
  // None: the file dialog and the styled boxes.
  std::shared_ptr<脚本分析对话框呈现器> 对话框;
  // The embedded trend view's own (its data service is always the page's).
  趋势页面依赖 趋势页依赖;
};
