#pragma once

#include "界面模块/指标分析/页面/趋势对话框呈现器.h"

#include <memory>

class 桌面开奖查询服务;

// Where the trend page computes a refresh: as a background task (the
// program), or at once on the calling thread so a test reads the result
// right after the click.
enum class 趋势刷新运行方式 { 后台任务, 当前线程 };

// What the trend page is given rather than deciding itself; tests replace
// the parts they cannot run.
struct 趋势页面依赖 {
  // None: the page makes the desktop one.
  std::shared_ptr<const 桌面开奖查询服务> 数据服务;
  趋势刷新运行方式 运行方式 = 趋势刷新运行方式::后台任务;
  // Starts the resident back-test child soon after the page is built.
  bool 预热回测进程 = true;
  // None: 模态趋势对话框.
  std::shared_ptr<趋势对话框呈现器> 对话框;
};
