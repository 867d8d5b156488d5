/*
 * Each test gets a freshly built page and drives it in one of two ways: by clicking its own
 * buttons over draws put in the store, or by replacing the computation with a scripted function.
 * Such a function is given the refresh snapshot and can answer with 小结果 or 多图结果. 后台 therefore has
 * to come before the click whose refresh it should answer. Each scripted call is noted in 计算,
 * which the test reads from its own thread.
 */
#pragma once

// The trend page fixture its tests share: a page over a test draw store with
// recorded dialogs, and small scripted refresh results.
#include "界面模块/指标分析/指标分析模块.h"

#include "common/延后执行.h"
#include "数据模块/VelquaAI预测成绩档案.h"
#include "界面模块/主窗口/VelquaAI权重设置对话框.h"
#include "界面模块/图表分析/分析页测试库.h"
#include "界面模块/指标分析/对话框/趋势K线参数设置窗口.h"
#include "界面模块/指标分析/对话框/趋势统计分析窗口.h"
#include "界面模块/指标分析/画布/趋势K线画布.h"
#include "界面模块/指标分析/选项卡/独胆选项卡.h"
#include "界面模块/指标分析/选项卡/趋势输入选项卡组.h"
#include "界面模块/指标分析/页面/趋势周期信息标签.h"
#include "界面模块/指标分析/页面/趋势工具条测试操作.h"
#include "界面模块/指标分析/页面/趋势页测试依赖.h"
#include "界面模块/数据服务状态/ui_wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace 指标分析模块测试 {

using 分类 = 趋势操作分类控制Mixin::分类;

// A small normal-form result: one chart of `bars` bars for the snapshot's task.
inline 趋势刷新结果 小结果(const 趋势刷新快照& snap, int bars = 30, int rollback = 0) {
  趋势刷新结果 r;
  r.任务编号 = snap.任务编号;
  r.退期期数 = rollback;
  auto rows = std::make_shared<std::vector<开奖数据行>>();
  彩票K线列表 lines;
  for (int i = 0; i < bars; ++i) {
    彩票K线 bar;
    // The index is padded to two digits, so bar 7 is 202601010007. Up to 100 bars the issues have
    // equal length and sort as text in draw order.
    bar.issue = QStringLiteral("2026010100%1").arg(i, 2, 10, QLatin1Char('0'));
    bar.timestamp = bar.issue;
    bar.metric_name = QStringLiteral("号码遗漏");
    // The values cycle through 0, 1, 2, which keeps the bars predictable for any count.
    bar.value = bar.close = i % 3;
    lines.push_back(bar);
    开奖数据行 row;
    row.期号 = bar.issue;
    // The rows run newest first and the bars oldest first: three bars give rows 02, 01, 00 against
    // bars 00, 01, 02.
    rows->insert(rows->begin(), row);
  }
  auto group = std::make_shared<VelquaAIK线组>();
  group->设置(VelquaAI图表标签(QStringLiteral("大")), lines);
  r.开奖数据列表 = rows;
  r.k线组 = group;
  r.显示指标名称 = snap.显示指标名称;
  r.图表口径 = std::make_shared<图表口径映射>();
  return r;
}

// `charts` charts of `bars` bars each, labelled 0, 1, ….
inline 趋势刷新结果 多图结果(const 趋势刷新快照& snap, int charts, int bars) {
  趋势刷新结果 r = 小结果(snap, bars);
  auto group = std::make_shared<VelquaAIK线组>();
  // The lookup relies on the label 小结果 has just set. The new group replaces that one, so the
  // result holds the numbered charts and no "大" chart.
  const 彩票K线列表 lines = *r.k线组->查找(VelquaAI图表标签(QStringLiteral("大")));
  for (int i = 0; i < charts; ++i) group->设置(VelquaAI图表标签(i), lines);
  r.k线组 = group;
  return r;
}

// The computation may run on another thread than the test, so every access takes the mutex. 第
// returns a copy, which stays valid while later calls grow the vector, and it throws for an index
// not yet recorded: wait on 数量 first.
struct 计算记录 {
  std::mutex mutex;
  std::vector<趋势刷新快照> 快照;
  void 记(const 趋势刷新快照& s) {
    std::lock_guard lock(mutex);
    快照.push_back(s);
  }
  size_t 数量() {
    std::lock_guard lock(mutex);
    return 快照.size();
  }
  趋势刷新快照 第(size_t i) {
    std::lock_guard lock(mutex);
    return 快照.at(i);
  }
};

class 趋势页 : public ::testing::Test {
 protected:
  void SetUp() override {
    page.reset(
        BaseModule::create<指标分析模块>(nullptr, 测试趋势页依赖(store.查询服务(), dialogs)));
    // Connected after creation, so messages sent while the page is being built are not in
    // statuses.
    QObject::connect(page.get(), &BaseModule::status_changed,
                     [this](const QString& text) { statuses << text; });
  }
  // Runs before any fixture member is destroyed, so cleanup still finds the store and the records
  // alive.
  void TearDown() override { page->cleanup(); }

  趋势页面选择& s() { return page->数据().选择(); }
  const 趋势出图结果& r() { return page->数据().出图结果(); }
  const QStringList& warnings() const { return dialogs->警告; }
  void 点击位置(const QString& name) { 点击位置列表项(page->顶部控制区().位置列表(), name); }
  QStringList 网格文本(QGridLayout* grid) {
    QStringList out;
    for (int i = 0; i < grid->count(); ++i) {
      if (auto* b = qobject_cast<QPushButton*>(grid->itemAt(i)->widget())) out << b->text();
    }
    return out;
  }
  // The width of the operation button of that text, -1 when there is none.
  int 按钮宽度(const QString& text) {
    // The common grid is searched first, so a text present in both grids means its button there.
    for (QGridLayout* grid :
         {page->顶部控制区().常用按钮网格(), page->顶部控制区().形态按钮网格()}) {
      for (int i = 0; i < grid->count(); ++i) {
        auto* b = qobject_cast<QPushButton*>(grid->itemAt(i)->widget());
        if (b != nullptr && b->text() == text) return b->width();
      }
    }
    return -1;
  }
  void 点击操作(const QString& text) {
    for (QGridLayout* grid :
         {page->顶部控制区().常用按钮网格(), page->顶部控制区().形态按钮网格()}) {
      for (int i = 0; i < grid->count(); ++i) {
        auto* b = qobject_cast<QPushButton*>(grid->itemAt(i)->widget());
        if (b != nullptr && b->text() == text) {
          b->click();
          return;
        }
      }
    }
    // FAIL leaves only this helper; the calling test goes on.
    FAIL() << "no button " << text.toStdString();
  }
  // The page after a real synchronous refresh of one chart.
  void 出一张真实图() {
    // The order matters: the draws are stored before the page is given its lottery, and the star
    // click fills the grid in which 点击操作 then looks for its button.
    store.写入("trx_ffc", 生成开奖号码(2000, 5));
    page->update_data({.lottery_type = "trx_ffc", .lottery_name = "波场分分彩"});
    page->顶部控制区().星级按钮(1)->click();
    点击操作("大");
    ASSERT_TRUE(r().有图表());
  }
  // Background mode over a scripted computation.
  void 后台(
      std::function<趋势刷新结果(const 趋势刷新快照&, const 取消令牌&, const 趋势刷新回调&)> f) {
    page->数据生成().设置后台模式(true);
    page->数据生成().设置计算函数([this, f](long long, const 趋势刷新快照& snap,
                                            const 取消令牌& cancel, const 趋势刷新回调& cb) {
      // Recorded before the script runs, so a call that blocks or throws is counted too. The
      // script is captured by value because it outlives this function.
      计算.记(snap);
      return f(snap, cancel, cb);
    });
  }

  // Declared before the page and so destroyed after it: the page's query service comes from this
  // store.
  测试开奖库 store{QStringLiteral("trend")};
  std::shared_ptr<记录趋势对话框> dialogs = std::make_shared<记录趋势对话框>();
  std::unique_ptr<指标分析模块> page;
  QStringList statuses;
  计算记录 计算;
};

}  // namespace 指标分析模块测试
