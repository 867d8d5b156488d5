#pragma once

#include "界面模块/指标分析/对话框/趋势参数窗口测试操作.h"
#include "界面模块/指标分析/对话框/趋势统计分析窗口.h"
#include "界面模块/指标分析/页面/趋势页面依赖.h"

#include <QListWidget>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// The page's boxes and windows as notes, since a modal one would wait.
class 记录趋势对话框 final : public 趋势对话框呈现器 {
 public:
  void 显示消息(QWidget*, const QString&, const QString& 文本, const QString&) override {
    消息 << 文本;
  }
  void 显示警告(QWidget*, const QString&, const QString& 文本) override { 警告 << 文本; }
  void 打开推荐详情(QWidget* 父窗口, const VelquaAI推荐结果& 推荐) override {
    if (推荐详情) 推荐详情(父窗口, 推荐);
  }
  void 打开统计分析(QWidget* 父窗口, const TrendStatAnalysisResult& 结果) override {
    统计分析父窗口 = 父窗口;
    统计分析.push_back(结果);
  }

  QStringList 消息;
  QStringList 警告;
  std::function<void(QWidget*, const VelquaAI推荐结果&)> 推荐详情;
  QWidget* 统计分析父窗口 = nullptr;
  std::vector<TrendStatAnalysisResult> 统计分析;
};

// The page computing on the test's thread, with no back-test child to warm
// and its boxes noted.
inline 趋势页面依赖 测试趋势页依赖(std::shared_ptr<const 桌面开奖查询服务> 服务,
                                   std::shared_ptr<记录趋势对话框> 对话框 = nullptr) {
  趋势页面依赖 依赖;
  依赖.数据服务 = std::move(服务);
  依赖.运行方式 = 趋势刷新运行方式::当前线程;
  依赖.预热回测进程 = false;
  依赖.对话框 = 对话框 ? std::move(对话框) : std::make_shared<记录趋势对话框>();
  return 依赖;
}

// A click on the position of that name in the page's position list: the
// list's own click signal, so a page that is not shown takes it too.
inline void 点击位置列表项(QListWidget* 列表, const QString& 位置名称) {
  const QList<QListWidgetItem*> items = 列表->findItems(位置名称, Qt::MatchExactly);
  ASSERT_EQ(items.size(), 1) << 位置名称.toStdString();
  Q_EMIT 列表->itemClicked(items.front());
}
