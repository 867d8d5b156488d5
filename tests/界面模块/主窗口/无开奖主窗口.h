#pragma once

#include "数据模块/彩票开奖配置.h"
#include "数据模块/数据管理器.h"
#include "界面模块/主窗口/主窗口.h"

#include <memory>

// A draw reader with no draws at all.
class 无开奖读取源 final : public 开奖记录读取源 {
 public:
  std::vector<标准开奖记录> 读取最新开奖记录(const QString&, int) const override { return {}; }
  std::vector<标准开奖记录> 读取历史窗口开奖记录(const QString&, int) const override { return {}; }
  std::optional<qint64> 统计开奖记录数量(const QString&) const override { return 0; }
};

// A main window over no draws, for the tests of its concerns.
inline std::unique_ptr<MainWindow> 创建无开奖主窗口(MainWindow::可替换部件 parts = {}) {
  return std::make_unique<MainWindow>(
      std::make_unique<DataManager>(
          std::make_shared<桌面开奖查询服务>(std::make_shared<无开奖读取源>(), 彩票配置())),
      nullptr, std::move(parts));
}
