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

namespace {

using 分类 = 趋势操作分类控制Mixin::分类;

// A small normal-form result: one chart of `bars` bars for the snapshot's task.
趋势刷新结果 小结果(const 趋势刷新快照& snap, int bars = 30, int rollback = 0) {
  趋势刷新结果 r;
  r.任务编号 = snap.任务编号;
  r.退期期数 = rollback;
  auto rows = std::make_shared<std::vector<开奖数据行>>();
  彩票K线列表 lines;
  for (int i = 0; i < bars; ++i) {
    彩票K线 bar;
    bar.issue = QStringLiteral("2026010100%1").arg(i, 2, 10, QLatin1Char('0'));
    bar.timestamp = bar.issue;
    bar.metric_name = QStringLiteral("号码遗漏");
    bar.value = bar.close = i % 3;
    lines.push_back(bar);
    开奖数据行 row;
    row.期号 = bar.issue;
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
趋势刷新结果 多图结果(const 趋势刷新快照& snap, int charts, int bars) {
  趋势刷新结果 r = 小结果(snap, bars);
  auto group = std::make_shared<VelquaAIK线组>();
  const 彩票K线列表 lines = *r.k线组->查找(VelquaAI图表标签(QStringLiteral("大")));
  for (int i = 0; i < charts; ++i) group->设置(VelquaAI图表标签(i), lines);
  r.k线组 = group;
  return r;
}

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
    QObject::connect(page.get(), &BaseModule::status_changed,
                     [this](const QString& text) { statuses << text; });
  }
  void TearDown() override { page->cleanup(); }

  趋势页面选择& s() { return page->选择(); }
  const 趋势出图结果& r() { return page->出图结果(); }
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
    FAIL() << "no button " << text.toStdString();
  }
  // The page after a real synchronous refresh of one chart.
  void 出一张真实图() {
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
      计算.记(snap);
      return f(snap, cancel, cb);
    });
  }

  测试开奖库 store{QStringLiteral("trend")};
  std::shared_ptr<记录趋势对话框> dialogs = std::make_shared<记录趋势对话框>();
  std::unique_ptr<指标分析模块> page;
  QStringList statuses;
  计算记录 计算;
};

TEST_F(趋势页, 打开时没有星级且星级点击填满网格和位置) {
  EXPECT_EQ(s().星级(), 0);
  EXPECT_FALSE(page->画布()->isVisibleTo(page.get()));
  EXPECT_FALSE(page->摘要检查().推荐依据按钮()->isEnabled());
  EXPECT_FALSE(page->status_label()->isVisibleTo(page.get()));
  EXPECT_EQ(page->顶部控制区().位置列表()->count(), 0);
  EXPECT_TRUE(网格文本(page->顶部控制区().常用按钮网格()).isEmpty());
  EXPECT_EQ(page->摘要检查().摘要标签()->text(), 趋势摘要检查控制Mixin::默认摘要文本);

  page->顶部控制区().星级按钮(2)->click();
  EXPECT_EQ(网格文本(page->顶部控制区().常用按钮网格()),
            (QStringList{"和值大小", "和值单双", "和值012路", "和尾大小", "和尾012路", "和尾号码",
                         "和尾质合", "跨度", "跨度012路", "大小比", "单双比", "质合比", "阴阳比",
                         "曲直比", "连号形态"}));
  // Widths by character count.
  EXPECT_EQ(按钮宽度("和值大小"), 66);
  EXPECT_EQ(网格文本(page->顶部控制区().形态按钮网格()).size(), 24);
  ASSERT_EQ(page->顶部控制区().位置列表()->count(), 10);
  EXPECT_EQ(s().位置名称(), "万千");
  EXPECT_EQ(s().位置索引列表(), (std::vector<int>{0, 1}));
  EXPECT_EQ(s().星级(), 2);
  EXPECT_FALSE(s().操作区已选择());
  EXPECT_FALSE(page->画布()->isVisibleTo(page.get()));

  // Star 1: the first tab reads 形态, the 形态 and 胆拖 tabs are hidden.
  page->顶部控制区().分析选项卡()->setCurrentIndex(page->顶部控制区().分析选项卡索引("胆拖"));
  page->顶部控制区().星级按钮(1)->click();
  EXPECT_EQ(page->顶部控制区().分析选项卡()->tabText(0), "形态");
  EXPECT_FALSE(
      page->顶部控制区().分析选项卡()->isTabVisible(page->顶部控制区().分析选项卡索引("形态")));
  EXPECT_FALSE(
      page->顶部控制区().分析选项卡()->isTabVisible(page->顶部控制区().分析选项卡索引("胆拖")));
  EXPECT_EQ(page->顶部控制区().分析选项卡()->currentIndex(), 0);
  const QStringList one = 网格文本(page->顶部控制区().常用按钮网格());
  EXPECT_EQ(one.size(), 12);
  EXPECT_EQ(one.mid(10), (QStringList{"全位置同屏", "全形态同屏"}));
  // Two rows, column by column; widths by character count.
  auto* grid = page->顶部控制区().常用按钮网格();
  int row = -1, column = -1, span = 0;
  grid->getItemPosition(3, &row, &column, &span, &span);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(按钮宽度("大"), 42);
  EXPECT_EQ(按钮宽度("全位置同屏"), 80);
}

TEST(趋势操作分类, 按钮文本按星级解析为规则和标签) {
  struct Case {
    const char* text;
    int star;
    分类 expected;
  };
  const std::vector<Case> cases{
      {"和值大小", 1, {}},
      {"和值大小", 2, {"和值大小", {"大", "小"}}},
      {"大小比", 5, {"大小比", {"5大0小", "4大1小", "3大2小", "2大3小", "1大4小", "0大5小"}}},
      {"大小比", 3, {"大小比", {"3大0小", "2大1小", "1大2小", "0大3小"}}},
      {"连号形态", 5, {"连号形态", {"无连", "2连", "3连", "4连", "5连"}}},
      {"连号形态", 2, {"连号形态", {"无连", "2连"}}},
      {"跨度", 2, {"跨度", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}}},
      {"大", 1, {"大", {"大"}}},
      {"龙", 2, {"二星形态", {"龙"}}},
      {"豹子", 2, {}},
      {"豹子", 3, {"三星形态", {"豹子"}}},
      {"豹子", 4, {"四星组选", {"豹子"}}},
      {"豹子", 5, {"五星组选", {"豹子"}}},
      {"组12", 4, {"四星组选", {"组选12"}}},
      {"组120", 5, {"五星组选", {"组选120"}}},
      {"组选5", 5, {"五星组选", {"组选5"}}},
      {"组六", 4, {}},
      {"胆码同屏", 3, {}},
      {"未知", 3, {}},
  };
  for (const Case& c : cases) {
    const 分类 got = 趋势操作分类控制Mixin::_解析操作区分类(QString::fromUtf8(c.text), c.star);
    EXPECT_EQ(got.名称, c.expected.名称) << c.text << " star " << c.star;
    EXPECT_EQ(got.标签, c.expected.标签) << c.text << " star " << c.star;
  }
}

TEST(趋势位置, 名称和索引互换) {
  EXPECT_EQ(趋势位置::解析位置索引列表("万千"), (std::vector<int>{0, 1}));
  EXPECT_EQ(趋势位置::解析位置索引列表("个位"), (std::vector<int>{4}));
  EXPECT_TRUE(趋势位置::解析位置索引列表("二星全位置").empty());
  EXPECT_EQ(趋势位置::位置索引到名称(7), "8");
  EXPECT_EQ(趋势位置::索引列表名称({2}), "百位");
  EXPECT_EQ(趋势位置::星级显示名称(7), "7星");
}

TEST_F(趋势页, 不支持的入口被拒绝且选择不变) {
  page->顶部控制区().星级按钮(1)->click();
  page->输入选项卡()->选择操作区项目("和值大小");
  EXPECT_FALSE(s().操作区已选择());
  EXPECT_EQ(statuses.last(), "当前星级不支持这个趋势入口，请切换到二星及以上再使用。");
  EXPECT_EQ(warnings().size(), 1);
  page->顶部控制区().星级按钮(5)->click();
  page->输入选项卡()->选择操作区项目("全位置同屏");
  EXPECT_EQ(statuses.last(), "全位置同屏只支持一星到四星形态");
  EXPECT_FALSE(s().操作区已选择());
}

// Same-screen entries over a scripted computation that records snapshots.
TEST_F(趋势页, 全位置同屏按彩种位数取位置并保留显示名称) {
  page->数据生成().设置计算函数(
      [this](long long, const 趋势刷新快照& snap, const 取消令牌&, const 趋势刷新回调&) {
        计算.记(snap);
        return 小结果(snap);
      });
  page->顶部控制区().星级按钮(2)->click();
  点击操作("龙");
  ASSERT_EQ(计算.数量(), 1u);
  page->输入选项卡()->选择操作区项目("全位置同屏");
  page->输入选项卡()->选择操作区项目("全位置同屏");
  EXPECT_EQ(s().输出().趋势类型, "龙全位置同屏");
  EXPECT_EQ(s().位置名称(), "二星全位置");
  EXPECT_EQ(s().输出().同屏位置列表.size(), 10u);
  EXPECT_EQ(s().位置索引列表(), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(page->顶部控制区().位置列表()->selectedItems().size(), 10);

  // A three-digit lottery: stars above 3 hide; 全位置同屏 at star 2 gives 3 charts.
  page->update_data({.lottery_type = "pl3", .lottery_name = "排列三"});
  EXPECT_FALSE(page->顶部控制区().星级按钮(4)->isVisibleTo(page.get()));
  EXPECT_FALSE(page->顶部控制区().星级按钮(5)->isVisibleTo(page.get()));
  page->顶部控制区().星级按钮(2)->click();
  page->输入选项卡()->选择操作区项目("全位置同屏");
  ASSERT_EQ(s().输出().同屏位置列表.size(), 3u);
  EXPECT_EQ(s().输出().同屏位置列表[2].位置名称, "千百");
  EXPECT_EQ(s().输出().趋势类型, "大大全位置同屏");
  // After an all-positions view at star 1 or 2 an operation returns to one position.
  点击操作("和值大小");
  EXPECT_EQ(s().位置名称(), "万千");
  EXPECT_TRUE(s().输出().同屏位置列表.empty());
}

TEST_F(趋势页, 五星切换到三位彩种时清空星级位置和操作) {
  page->数据生成().设置计算函数([](long long, const 趋势刷新快照& snap, const 取消令牌&,
                                   const 趋势刷新回调&) { return 小结果(snap); });
  page->顶部控制区().星级按钮(5)->click();
  点击操作("豹子");
  EXPECT_TRUE(s().操作区已选择());
  page->update_data({.lottery_type = "pl3", .lottery_name = "排列三"});
  EXPECT_EQ(s().星级(), 0);
  EXPECT_TRUE(s().位置名称().isEmpty());
  EXPECT_FALSE(s().操作区已选择());
  EXPECT_FALSE(page->画布()->isVisibleTo(page.get()));
}

// The real engine over 10000 draws, computed on the test's thread.
TEST_F(趋势页, 真实数据同步出图后显示推荐且依据按钮调用详情窗口) {
  store.写入("trx_ffc", 生成开奖号码(10000, 5));
  page->update_data({.lottery_type = "trx_ffc", .lottery_name = "波场分分彩"});
  ASSERT_FALSE(page->数据生成().后台模式());
  page->顶部控制区().星级按钮(1)->click();
  点击操作("大");
  ASSERT_TRUE(r().有图表());
  EXPECT_TRUE(page->画布()->isVisibleTo(page.get()));
  EXPECT_EQ(r().K线组()->size(), 1u);
  EXPECT_TRUE(statuses.last().startsWith("波场分分彩万位大已生成，当前1图"));
  ASSERT_TRUE(r().推荐结果());
  EXPECT_TRUE(page->摘要检查().推荐依据按钮()->isEnabled());
  EXPECT_EQ(page->摘要检查().摘要标签()->text(), r().推荐结果()->生成摘要文本());
  EXPECT_TRUE(page->摘要检查().周期信息标签()->text().contains("理论周期"));
  EXPECT_TRUE(page->摘要检查().周期信息标签()->text().contains("/10000"));
  // The real prediction was registered for this play.
  const auto records = 获取全局VelquaAI预测成绩档案().读取预测记录列表(50);
  EXPECT_TRUE(std::ranges::any_of(records, [&](const VelquaAI预测记录& r) {
    return r.玩法标识 == page->_生成VelquaAI预测玩法标识();
  }));

  int opened = 0;
  dialogs->推荐详情 = [&](QWidget* parent, const VelquaAI推荐结果& shown) {
    EXPECT_EQ(parent, page.get());
    EXPECT_EQ(shown, *r().推荐结果());
    ++opened;
  };
  page->摘要检查().推荐依据按钮()->click();
  EXPECT_EQ(opened, 1);

  // A position click redraws the same classification there.
  点击位置("千位");
  EXPECT_EQ(s().输出().分类名称, "大");
  EXPECT_TRUE(statuses.last().startsWith("波场分分彩千位"));
}

TEST_F(趋势页, 权重设置保存后经页面接口重新计算且预览用页面的适配档案) {
  ASSERT_NO_FATAL_FAILURE(出一张真实图());
  auto* recommending = dynamic_cast<VelquaAI推荐页面接口*>(page.get());
  ASSERT_NE(recommending, nullptr);
  // The preview shows the page's own adaptation, not the stand-in profile.
  const std::optional<VelquaAI权重映射> formal = recommending->VelquaAI玩法适配正式权重();
  ASSERT_TRUE(formal);
  const VelquaAI显示权重 preview = 读取当前VelquaAI自动适配预览权重(page.get());
  EXPECT_EQ(preview.权重, 规范化VelquaAI权重映射(*formal));
  EXPECT_TRUE(preview.说明.startsWith("当前明细显示正在查看的趋势图自动适配比例"));

  // Saving the settings reaches the page: the pending refresh is cancelled
  // and the recommendation computed again.
  后台([](const 趋势刷新快照& snap, const 取消令牌&, const 趋势刷新回调&) { return 小结果(snap); });
  page->输入选项卡()->请求刷新();  // waits in the debounce
  ASSERT_TRUE(page->数据生成().防抖中());
  const auto before = r().推荐结果();
  QStringList shown;
  VelquaAI权重设置依赖 deps;
  deps.当前页面 = [this] { return static_cast<QWidget*>(page.get()); };
  deps.状态消息 = [&](const QString& text, int) { shown << text; };
  系统设置保存后刷新权重结果(deps);
  EXPECT_EQ(shown, QStringList{"VelquaAI推荐设置已更新，当前推荐已重新计算"});
  // The back-test reruns off the GUI thread: nothing is there before the
  // event loop delivers it.
  EXPECT_FALSE(r().推荐结果());
  ASSERT_TRUE(QTest::qWaitFor([&] { return r().推荐结果() != nullptr; }, 30000));
  EXPECT_NE(r().推荐结果(), before);
  EXPECT_EQ(page->摘要检查().摘要标签()->text(), r().推荐结果()->生成摘要文本());
  EXPECT_FALSE(page->数据生成().防抖中());
  EXPECT_FALSE(page->数据生成().有待执行快照());
  EXPECT_EQ(计算.数量(), 0u);
}

TEST_F(趋势页, 快照带权重设置签名且权重变化改变刷新缓存键) {
  page->数据生成().设置计算函数(
      [this](long long, const 趋势刷新快照& snap, const 取消令牌&, const 趋势刷新回调&) {
        计算.记(snap);
        return 小结果(snap);
      });
  page->顶部控制区().星级按钮(1)->click();
  // The snapshot the next refresh of the same choice computes from.
  const auto snapshot = [this] {
    点击操作("大");
    return 计算.第(计算.数量() - 1);
  };
  const 趋势刷新快照 first = snapshot();
  ASSERT_TRUE(first.权重设置签名);
  EXPECT_EQ(*first.权重设置签名, 读取VelquaAI权重设置签名());
  软件设置 settings = 读取软件设置();
  settings.VelquaAI权重策略 = QStringLiteral("自定义权重");
  settings.VelquaAI自定义权重[0].second += 5;
  ASSERT_TRUE(保存软件设置(settings));
  const 趋势刷新快照 second = snapshot();
  ASSERT_TRUE(second.权重设置签名);
  EXPECT_NE(*second.权重设置签名, *first.权重设置签名);
  EXPECT_NE(趋势刷新快照规范化字典(second), 趋势刷新快照规范化字典(first));
}

// Input operations that only count the compound statistics refreshes.
struct 复式统计计数 : 趋势输入操作 {
  std::function<void()> 刷新;
  void 释放独胆胆码() override {}
  void 同步星级卡片显示(bool) override {}
  void 同步复式位置行显示() override {}
  void 刷新复式数字统计() override { 刷新(); }
  void 清空输入控件() override {}
  void 清空号码输入() override {}
  void 多底出图() override {}
  void 号码输入出图() override {}
  void 设置号码包出图状态(const 号码包出图参数&) override {}
  void 同步点击胆码图选中状态(const 图表标签&) override {}
};

TEST_F(趋势页, 新开奖后复式统计延迟九百毫秒且只跑最新一次) {
  时钟::测试定时器 timer;
  int runs = 0;
  复式统计计数 inputs;
  inputs.刷新 = [&] { ++runs; };
  page->设置输入操作(&inputs);
  const 页面刷新上下文 new_draw{.lottery_type = "trx_ffc", .reason = 页面刷新原因::实时开奖刷新};
  page->update_data(new_draw);
  timer.推进(500);
  page->update_data(new_draw);  // a second draw within 900 ms
  timer.推进(899);
  EXPECT_EQ(runs, 0);
  timer.推进(1);
  EXPECT_EQ(runs, 1);  // 900 ms after the second, once
  timer.推进(5000);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(timer.待执行数(), 0);
  // Without a new draw the statistics refresh at once.
  page->update_data({.lottery_type = "trx_ffc"});
  EXPECT_EQ(runs, 2);
  // A failing refresh is swallowed.
  inputs.刷新 = [&] {
    ++runs;
    throw std::runtime_error("统计失败");
  };
  page->update_data(new_draw);
  EXPECT_NO_THROW(timer.推进(900));
  EXPECT_EQ(runs, 3);
  page->设置输入操作(page->输入选项卡());
}

TEST_F(趋势页, 没有推荐时打开详情给出警告) {
  QTest::mouseClick(page->摘要检查().摘要标签(), Qt::LeftButton);
  EXPECT_EQ(warnings(), (QStringList{"请先选择星级、位置和走势，生成推荐图后再查看详情。"}));
}

TEST_F(趋势页, 防抖内三次选择只计算最后一次) {
  后台([](const 趋势刷新快照& snap, const 取消令牌&, const 趋势刷新回调&) { return 小结果(snap); });
  page->顶部控制区().星级按钮(1)->click();
  点击操作("大");
  点击操作("小");
  点击操作("单");
  EXPECT_EQ(statuses.last(), "已记录最新玩法，正在准备生成趋势图...");
  ASSERT_TRUE(wait_until([&] { return r().有图表(); }));
  ASSERT_EQ(计算.数量(), 1u);
  EXPECT_EQ(计算.第(0).选择.趋势类型, "单");
  EXPECT_EQ(计算.第(0).任务编号, 1);
}

TEST_F(趋势页, 运行中的新选择取消旧计算且只保留最后一个等待) {
  std::atomic<bool> release{false};
  std::atomic<int> cancelled{0};
  后台([&](const 趋势刷新快照& snap, const 取消令牌& cancel, const 趋势刷新回调&) {
    if (snap.任务编号 == 1) {
      while (!release && !cancel.已取消())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (cancel.已取消()) {
        ++cancelled;
        throw TrendRefreshCancelled();
      }
    }
    return 小结果(snap);
  });
  page->顶部控制区().星级按钮(1)->click();
  点击操作("大");
  ASSERT_TRUE(wait_until([&] { return 计算.数量() == 1; }));
  点击操作("小");
  EXPECT_EQ(statuses.last(), "趋势图正在后台生成，已取消旧计算，正在切换到最新操作...");
  点击操作("单");
  ASSERT_TRUE(wait_until([&] { return r().有图表(); }));
  EXPECT_EQ(cancelled, 1);
  ASSERT_EQ(计算.数量(), 2u);
  EXPECT_EQ(计算.第(1).选择.趋势类型, "单");
  EXPECT_EQ(计算.第(1).任务编号, 2);
  EXPECT_EQ(page->数据生成().任务编号(), 2);
  EXPECT_EQ(s().输出().趋势类型, "单");
}

TEST_F(趋势页, 快速结果先用后由完整结果替换) {
  std::atomic<bool> release{false};
  后台([&](const 趋势刷新快照& snap, const 取消令牌&, const 趋势刷新回调& cb) {
    趋势刷新结果 quick = 小结果(snap, 10);
    quick.结果阶段 = QStringLiteral("快速推荐");
    cb.部分结果(quick);
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 小结果(snap, 20);
  });
  page->顶部控制区().星级按钮(1)->click();
  page->输入选项卡()->请求刷新();  // no selection yet: nothing computed
  EXPECT_EQ(计算.数量(), 0u);
  点击操作("大");
  ASSERT_TRUE(wait_until([&] { return r().有图表(); }));
  EXPECT_EQ(r().K线组()->begin()->second.size(), 10u);
  EXPECT_TRUE(statuses.last().endsWith("，VelquaAI历史融合后台补齐中"));
  release = true;
  ASSERT_TRUE(wait_until([&] { return r().K线组()->begin()->second.size() == 20u; }));
  EXPECT_FALSE(statuses.last().endsWith("，VelquaAI历史融合后台补齐中"));
}

TEST_F(趋势页, 失败保留旧图并在摘要栏说明) {
  std::atomic<bool> fail{false};
  后台([&](const 趋势刷新快照& snap, const 取消令牌&, const 趋势刷新回调&) {
    if (fail) throw std::runtime_error("boom");
    return 小结果(snap);
  });
  page->顶部控制区().星级按钮(1)->click();
  点击操作("大");
  ASSERT_TRUE(wait_until([&] { return r().有图表(); }));
  const auto before = r().K线组();
  fail = true;
  page->输入选项卡()->请求刷新();
  const QString text = "趋势图生成失败，请调整条件后重试；详细原因已写入运行日志";
  ASSERT_TRUE(wait_until([&] { return statuses.last() == text; }));
  EXPECT_EQ(r().K线组(), before);
  EXPECT_EQ(page->摘要检查().摘要标签()->text(), text);
}

TEST_F(趋势页, 退期结果显示复盘前缀而错误结果恢复退期) {
  page->数据生成().设置计算函数(
      [this](long long, const 趋势刷新快照& snap, const 取消令牌&, const 趋势刷新回调&) {
        计算.记(snap);
        趋势刷新结果 r = 小结果(snap, 30, snap.退期期数);
        if (snap.退期期数 >= 20) {
          趋势刷新结果 e;
          e.退期期数 = snap.退期期数;
          e.错误提示 =
              QStringLiteral("退期 %1 期后可用历史数据不足，请减少退期期数").arg(snap.退期期数);
          return e;
        }
        auto rec = std::make_shared<VelquaAI推荐结果>();
        rec->图表标签 = QStringLiteral("大");
        rec->推荐目标 = QStringLiteral("大");
        r.推荐结果 = rec;
        return r;
      });
  const auto& bar = page->K线周期工具条();
  page->顶部控制区().星级按钮(1)->click();
  // Before any trend: only recorded, the first selection draws there.
  周期条控件<QLineEdit>(*page, "退期输入")->setText("3");
  周期条控件(*page, "退期定位按钮")->click();
  EXPECT_EQ(statuses.last(), "已记录退期期数，选择走势后将按该历史节点出图");
  EXPECT_EQ(计算.数量(), 0u);
  点击操作("大");
  ASSERT_EQ(计算.数量(), 1u);
  EXPECT_EQ(计算.第(0).退期期数, 3);
  EXPECT_EQ(page->K线周期工具条().已应用退期期数(), 3);
  EXPECT_TRUE(statuses.last().contains("，已退 3 期"));
  EXPECT_TRUE(page->摘要检查().摘要标签()->text().startsWith("【历史复盘：截止 "));
  EXPECT_TRUE(page->摘要检查().摘要标签()->text().contains("已退 3 期】 "));
  EXPECT_TRUE(page->摘要检查().周期信息标签()->text().contains("复盘退期"));
  EXPECT_TRUE(周期条控件(*page, "退期归零按钮")->isEnabled());

  // One step back: recomputed at 4 and confirmed by the result.
  周期条控件(*page, "退期后退按钮")->click();
  ASSERT_EQ(计算.数量(), 2u);
  EXPECT_EQ(计算.第(1).退期期数, 4);
  EXPECT_EQ(bar.已应用退期期数(), 4);
  // The same roll-back again only re-syncs.
  周期条控件<QLineEdit>(*page, "退期输入")->setText("4");
  周期条控件(*page, "退期定位按钮")->click();
  EXPECT_EQ(计算.数量(), 2u);

  // Too deep: the error result puts the field back on the last applied value.
  const auto kept = r().K线组();
  周期条控件<QLineEdit>(*page, "退期输入")->setText("20");
  周期条控件(*page, "退期定位按钮")->click();
  ASSERT_EQ(计算.数量(), 3u);
  EXPECT_EQ(计算.第(2).退期期数, 20);
  EXPECT_EQ(bar.当前退期期数(), 4);
  EXPECT_EQ(page->K线周期工具条().当前退期期数(), 4);
  EXPECT_EQ(周期条控件<QLineEdit>(*page, "退期输入")->text(), "4");
  EXPECT_EQ(statuses.last(), "退期 20 期后可用历史数据不足，请减少退期期数");
  EXPECT_EQ(r().K线组(), kept);

  周期条控件<QLineEdit>(*page, "退期输入")->setText("x");
  周期条控件(*page, "退期定位按钮")->click();
  EXPECT_EQ(statuses.last(), "退期期数请输入 0 到 9999 之间的整数");
  EXPECT_EQ(周期条控件<QLineEdit>(*page, "退期输入")->text(), "4");
  周期条控件(*page, "退期归零按钮")->click();
  ASSERT_EQ(计算.数量(), 4u);
  EXPECT_EQ(计算.第(3).退期期数, 0);
  EXPECT_FALSE(周期条控件(*page, "退期归零按钮")->isEnabled());
}

TEST_F(趋势页, K线周期只重聚合画布而不启动刷新) {
  后台([](const 趋势刷新快照& snap, const 取消令牌&, const 趋势刷新回调&) { return 小结果(snap); });
  page->顶部控制区().星级按钮(1)->click();
  点击操作("大");
  ASSERT_TRUE(wait_until([&] { return r().有图表(); }));
  const long long task = page->数据生成().任务编号();
  const auto group = r().K线组();
  const auto& bar = page->K线周期工具条();
  周期预设按钮(*page, 3)->click();
  EXPECT_EQ(page->画布()->状态().K线聚合期数, 3);
  EXPECT_EQ(page->K线周期工具条().K线聚合期数(), 3);
  EXPECT_EQ(statuses.last(), "已切换到3期");
  EXPECT_TRUE(page->摘要检查().周期信息标签()->text().contains("3期"));
  周期条控件<QLineEdit>(*page, "自定义周期输入")->setText("7");
  周期条控件(*page, "自定义周期应用按钮")->click();
  EXPECT_EQ(page->画布()->状态().K线聚合期数, 7);
  EXPECT_EQ(周期条控件(*page, "自定义周期应用按钮")->text(), "7期⌄");
  EXPECT_TRUE(周期条控件(*page, "自定义周期应用按钮")->isChecked());
  周期条控件<QLineEdit>(*page, "自定义周期输入")->setText("abc");
  周期条控件(*page, "自定义周期应用按钮")->click();
  EXPECT_EQ(statuses.last(), "自定义周期请输入正整数");
  EXPECT_EQ(page->画布()->状态().K线聚合期数, 7);
  // Nothing was recomputed; the selection and the group stay.
  EXPECT_FALSE(page->数据生成().防抖中());
  EXPECT_EQ(page->数据生成().任务编号(), task);
  EXPECT_EQ(计算.数量(), 1u);
  EXPECT_EQ(r().K线组(), group);

  // The omission chart is a display mode too, kept by the next result.
  page->图形模式().遗漏图按钮()->click();
  EXPECT_EQ(趋势图形模式文字(page->画布()->状态().显示模式), "遗漏图");
  page->输入选项卡()->请求刷新();
  ASSERT_TRUE(wait_until([&] { return 计算.数量() == 2 && !page->数据生成().运行中(); }));
  EXPECT_EQ(趋势图形模式文字(page->画布()->状态().显示模式), "遗漏图");

  ASSERT_TRUE(page->重置为新工作页签());
  EXPECT_EQ(bar.K线聚合期数(), 1);
  EXPECT_EQ(周期预设按钮(*page, 1)->isChecked(), true);
  EXPECT_EQ(周期条控件(*page, "自定义周期应用按钮")->text(), "应用");
  EXPECT_TRUE(page->图形模式().K线图按钮()->isChecked());
  EXPECT_EQ(趋势图形模式文字(page->图形模式().当前图形模式()), "K线图");
}

TEST_F(趋势页, 指标按钮保存设置且新页签重置后按钮同步) {
  QFile::remove(获取趋势K线参数配置路径());
  page->数据生成().设置计算函数(
      [this](long long, const 趋势刷新快照& snap, const 取消令牌&, const 趋势刷新回调&) {
        计算.记(snap);
        return 小结果(snap);
      });
  auto& tools = page->指标工具条();
  const auto 按钮 = [&](const char* name) { return 指标条按钮(*page, name); };
  按钮("KDJ")->click();
  EXPECT_EQ(statuses.last(), "指标已切换：KDJ");
  EXPECT_EQ(加载趋势K线参数配置().技术副图指标, "KDJ");
  EXPECT_EQ(tools.当前技术副图指标(), "KDJ");
  EXPECT_EQ(page->K线参数配置(), tools.K线参数配置());
  EXPECT_EQ(page->画布()->状态().K线参数配置, tools.K线参数配置());
  EXPECT_EQ(计算.数量(), 0u);
  // The refresh carries a copy of the toolbar's record.
  page->顶部控制区().星级按钮(1)->click();
  点击操作("大");
  ASSERT_EQ(计算.数量(), 1u);
  ASSERT_TRUE(计算.第(0).K线参数配置);
  EXPECT_EQ(计算.第(0).K线参数配置->副图指标, "KDJ");

  // The parameter dialog saves and refreshes the charts.
  tools.设置参数对话框运行器(点击保存设置);
  按钮("参数设置")->click();
  EXPECT_EQ(计算.数量(), 2u);
  EXPECT_TRUE(statuses.last().startsWith("K线参数已保存并刷新趋势图："));
  // Accepted but not in the file: reported as a failure, the dialog's
  // record kept for this run.
  const bool sar = !tools.K线参数配置()->SAR.启用;
  tools.K线参数配置()->SAR.启用 = sar;
  tools.设置参数对话框运行器([](TrendParameterDialog&) { return true; });
  按钮("参数设置")->click();
  EXPECT_EQ(计算.数量(), 3u);
  EXPECT_TRUE(statuses.last().startsWith("K线参数保存失败，已按本次参数刷新趋势图："));
  EXPECT_EQ(page->K线参数配置()->SAR.启用, sar);
  EXPECT_EQ(计算.第(2).K线参数配置->SAR.启用, sar);

  // Another page saved other settings: a new work tab takes them.
  趋势K线参数配置 other = 获取默认趋势K线参数配置();
  other.ADX.启用 = false;
  other.RSI.启用 = true;
  other.技术副图指标 = other.副图指标 = QStringLiteral("RSI");
  other.K线图.最大统计期数 = 3000;
  ASSERT_TRUE(保存趋势K线参数配置(other));
  ASSERT_TRUE(page->重置为新工作页签());
  EXPECT_TRUE(按钮("RSI")->isChecked());
  EXPECT_FALSE(按钮("KDJ")->isChecked());
  EXPECT_EQ(*page->K线参数配置(), other);
  EXPECT_EQ(tools.Kronos默认历史期数(), 3000);
  page->顶部控制区().星级按钮(1)->click();
  点击操作("大");
  ASSERT_EQ(计算.数量(), 4u);
  EXPECT_EQ(计算.第(3).期数, 3000);
  QFile::remove(获取趋势K线参数配置路径());
}

// The golden-section hand-off as the main window offers it.
class 黄金分割窗口 : public QWidget, public GoldenSectionOpener {
 public:
  void 打开黄金分割并接收画布数据(const 画布黄金分割数据& payload) override { 收到 << payload; }
  QList<画布黄金分割数据> 收到;
};

TEST_F(趋势页, 右键动作经画布回调作用于真实出图) {
  store.写入("trx_ffc", 生成开奖号码(300, 5));
  page->update_data({.lottery_type = "trx_ffc", .lottery_name = "波场分分彩"});
  page->顶部控制区().星级按钮(2)->click();
  点击操作("和值大小");
  ASSERT_TRUE(r().有图表());
  NumberKLineGridChart* canvas = page->画布();
  const auto menu = [canvas](const QString& action, const 图表标签& label) {
    Q_EMIT canvas->chartActionTriggered(action, label);
  };
  const auto labels = r().K线组()->键列表();
  ASSERT_FALSE(labels.empty());
  const 图表标签 chart(图表标签文本(labels.front()));

  // Extraction: 20 numbers a line, single blanks, no trailing line feed.
  menu(QStringLiteral("提取号码（直选）"), chart);
  const QString copied = QGuiApplication::clipboard()->text();
  const QStringList lines = copied.split(QLatin1Char('\n'));
  int numbers = 0;
  for (int i = 0; i < lines.size(); ++i) {
    const int count = static_cast<int>(lines[i].split(QLatin1Char(' ')).size());
    numbers += count;
    if (i + 1 < lines.size()) {
      EXPECT_EQ(count, 20) << i;
    }
    EXPECT_LE(count, 20);
  }
  ASSERT_GT(numbers, 20);
  EXPECT_FALSE(copied.endsWith(QLatin1Char('\n')));
  EXPECT_EQ(statuses.last(), QStringLiteral("成功复制（%1）注。").arg(numbers));

  // The golden-section page gets the same numbers through the window.
  menu(QStringLiteral("黄金分割"), chart);
  EXPECT_EQ(statuses.last(), "主窗口暂时无法打开黄金分割页。");
  黄金分割窗口 window;
  page->setParent(&window);
  menu(QStringLiteral("黄金分割"), chart);
  page->setParent(nullptr);
  ASSERT_EQ(window.收到.size(), 1);
  const 画布黄金分割数据 payload = window.收到.front();
  EXPECT_EQ(payload.号码列表.join(' '), copied.split(QLatin1Char('\n')).join(' '));
  EXPECT_EQ(payload.星级, 2);
  EXPECT_EQ(payload.位置名称, "万千");
  EXPECT_EQ(statuses.last(), QStringLiteral("已把当前图%1注送到黄金分割").arg(numbers));

  // Statistics of the chart: the result is kept and its dialog asked for.
  menu(QStringLiteral("统计分析"), chart);
  ASSERT_TRUE(page->右键菜单().最近统计分析结果());
  const TrendStatAnalysisResult stat = *page->右键菜单().最近统计分析结果();
  EXPECT_EQ(stat.sample_count, static_cast<int>(r().K线组()->查找(labels.front())->size()));
  EXPECT_EQ(stat.unit_count, numbers);
  EXPECT_EQ(stat.total_space, 100);
  EXPECT_TRUE(statuses.last().startsWith("已生成"));
  ASSERT_EQ(dialogs->统计分析.size(), 1u);
  EXPECT_EQ(dialogs->统计分析.front().sample_count, stat.sample_count);
  // The page hands the dialog to its presenter; the program's opens it modal over the page.
  menu(QStringLiteral("统计分析"), chart);
  ASSERT_EQ(dialogs->统计分析.size(), 2u);  // one for each time
  EXPECT_EQ(dialogs->统计分析父窗口, page.get());
  bool shown = false;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<TrendStatAnalysisDialog*>(top);
          dialog != nullptr && dialog->isVisible()) {
        shown = true;
        EXPECT_EQ(dialog->parentWidget(), page.get());
        EXPECT_TRUE(dialog->isModal());
        dialog->reject();
      }
    }
  });
  closer.start(10);
  模态趋势对话框().打开统计分析(page.get(), stat);
  closer.stop();
  EXPECT_TRUE(shown);

  // The complement: one chart, a hit exactly where the source missed.
  const 彩票K线列表 source = *r().K线组()->查找(labels.front());
  const QString trend = s().输出().趋势类型;
  menu(QStringLiteral("反集"), chart);
  EXPECT_EQ(s().输出().趋势类型, "反集");
  ASSERT_EQ(r().K线组()->size(), 1u);
  const auto* complement = r().K线组()->查找(VelquaAI图表标签(QStringLiteral("反集")));
  ASSERT_NE(complement, nullptr);
  std::map<QString, bool> source_hit;
  for (const 彩票K线& bar : source) source_hit[bar.issue] = bar.value == 0;
  int compared = 0;
  for (const 彩票K线& bar : *complement) {
    const auto it = source_hit.find(bar.issue);
    if (it == source_hit.end()) continue;
    EXPECT_EQ(bar.value == 0, !it->second) << bar.issue.toStdString();
    ++compared;
  }
  EXPECT_GT(compared, 100);
  // And back to the earlier selection.
  menu(QStringLiteral("反集"), 图表标签(QStringLiteral("反集")));
  EXPECT_EQ(statuses.last(), "已从反集切回原图");
  EXPECT_EQ(s().输出().趋势类型, trend);
  EXPECT_FALSE(s().输出().反集图表条件);
  EXPECT_NE(r().K线组()->查找(labels.front()), nullptr);
}

TEST_F(趋势页, 实时开奖刷新跳过防抖并复用上一期回测) {
  后台([](const 趋势刷新快照& snap, const 取消令牌&, const 趋势刷新回调&) {
    趋势刷新结果 r = 小结果(snap);
    r.历史回测结果 = std::make_shared<VelquaAI历史回测结果>();
    return r;
  });
  page->顶部控制区().星级按钮(1)->click();
  点击操作("大");
  ASSERT_TRUE(wait_until([&] { return r().历史回测结果() != nullptr; }));
  const auto held = r().历史回测结果();
  page->update_data({.lottery_type = "trx_ffc",
                     .reason = 页面刷新原因::实时开奖刷新,
                     .reuse_previous_backtest = true});
  EXPECT_FALSE(page->数据生成().防抖中());
  ASSERT_TRUE(wait_until([&] { return 计算.数量() == 2; }));
  EXPECT_TRUE(计算.第(1).实时开奖刷新);
  EXPECT_EQ(计算.第(1).复用上一期历史回测, held);
  ASSERT_TRUE(page->get_data().has_value());
  EXPECT_TRUE(page->get_data()->realtime_draw_refresh());
}

struct 数据包用例 {
  const char* 名称;
  std::vector<int> 位置索引列表;
  int 星级参数;
  QStringList 号码包列表;
  int 星级;
  const char* 位置;
  const char* 状态;
};

TEST_F(趋势页, 外部数据包打开正确位置或拒绝且页面不变) {
  page->数据生成().设置计算函数(
      [this](long long, const 趋势刷新快照& snap, const 取消令牌&, const 趋势刷新回调&) {
        计算.记(snap);
        return 小结果(snap);
      });
  const std::vector<数据包用例> cases{
      {"索引少于星级", {0, 1}, 3, {}, 2, "万千", "已从计划追号打开万千默认趋势图"},
      {"单个索引", {0}, 0, {}, 1, "万位", "已从计划追号打开万位默认趋势图"},
      {"带空格号码",
       {0, 1, 2},
       0,
       {"1 2 3", "123", "45"},
       3,
       "万千百",
       "已从计划追号打开万千百，共1注"},
      {"没有位置", {}, 0, {"12"}, 0, "", "计划追号没有传入有效位置，暂时无法出图"},
      {"号码长度不对",
       {0, 1, 2},
       0,
       {"12", "34"},
       0,
       "",
       "计划追号传入的出号号码长度不匹配，暂时无法出图"},
      {"没有这个位置", {1, 0}, 0, {}, 0, "", "趋势分析暂时没有 千万 这个位置"},
  };
  for (const 数据包用例& c : cases) {
    ASSERT_TRUE(page->重置为新工作页签());
    趋势出图数据 payload;
    payload.位置索引列表 = c.位置索引列表;
    payload.星级 = c.星级参数;
    payload.号码包列表 = c.号码包列表;
    const bool taken = page->接收计划追号出图数据(payload);
    EXPECT_EQ(statuses.last(), QString::fromUtf8(c.状态)) << c.名称;
    EXPECT_EQ(taken, c.星级 > 0) << c.名称;
    EXPECT_EQ(s().星级(), c.星级) << c.名称;
    EXPECT_EQ(s().位置名称(), QString::fromUtf8(c.位置)) << c.名称;
  }
  EXPECT_TRUE(page->工作页签().计划结果趋势页签);
  // The spaced number became 123, once.
  ASSERT_GE(计算.数量(), 3u);
  EXPECT_EQ(计算.第(2).选择.号码包列表.value_or(QStringList{}), QStringList{"123"});
}

TEST_F(趋势页, 按位置胆码最多十组且无胆码的项不占位置) {
  page->数据生成().设置计算函数([](long long, const 趋势刷新快照& snap, const 取消令牌&,
                                   const 趋势刷新回调&) { return 小结果(snap); });
  趋势出图数据 payload;
  payload.位置索引列表 = {0};
  按位置号码集合项 no_digits;
  no_digits.位置索引列表 = {0};
  payload.按位置胆码列表.push_back(no_digits);
  for (int i = 0; i < 11; ++i) {
    按位置号码集合项 entry;
    entry.位置索引列表 = {i % 5};
    entry.胆码列表 = {7, 3, 3, 12};
    entry.标签 = QString(" L%1 ").arg(i);
    payload.按位置胆码列表.push_back(entry);
  }
  ASSERT_TRUE(page->接收胆组排序出图数据(payload));
  // Repeated index lists count once: five positions, the empty first item skipped.
  ASSERT_EQ(s().输出().按位置号码集合列表.size(), 5u);
  EXPECT_EQ(s().输出().按位置号码集合列表[0].位置名称, "万位");
  EXPECT_EQ(s().输出().按位置号码集合列表[0].胆码列表, (std::vector<int>{3, 7}));
  EXPECT_EQ(s().输出().按位置号码集合列表[0].标签, "L0");
  EXPECT_EQ(s().输出().按位置号码集合列表[0].跨度, -1);
  EXPECT_EQ(statuses.last(), "已从胆组排序打开5图按位置胆码同屏，共5组胆码");
}

TEST_F(趋势页, 同屏位置只收星级相符且不重复的项) {
  page->数据生成().设置计算函数([](long long, const 趋势刷新快照& snap, const 取消令牌&,
                                   const 趋势刷新回调&) { return 小结果(snap); });
  趋势出图数据 payload;
  payload.位置索引列表 = {0, 1};
  payload.号码包列表 = {"12"};
  payload.同屏位置列表 = {
      {"", {0, 1}}, {"重复", {0, 1}}, {"越界", {0, 7}}, {"三位", {0, 1, 2}}, {" 十个 ", {3, 4}}};
  ASSERT_TRUE(page->接收胆组排序出图数据(payload));
  EXPECT_EQ(s().输出().同屏位置列表, (std::vector<同屏位置项>{{"万千", {0, 1}}, {"十个", {3, 4}}}));
  EXPECT_EQ(statuses.last(), "已从胆组排序打开2图同屏，共1注");
}

TEST_F(趋势页, 新工作页签重置清空选择和画布) {
  page->数据生成().设置计算函数([](long long, const 趋势刷新快照& snap, const 取消令牌&,
                                   const 趋势刷新回调&) { return 小结果(snap); });
  page->顶部控制区().星级按钮(3)->click();
  点击操作("组六");
  ASSERT_TRUE(r().有图表());
  ASSERT_TRUE(page->重置为新工作页签());
  EXPECT_EQ(s().星级(), 0);
  EXPECT_FALSE(r().有图表());
  EXPECT_EQ(page->顶部控制区().位置列表()->count(), 0);
  EXPECT_EQ(page->顶部控制区().星级按钮组()->checkedButton(), nullptr);
  EXPECT_TRUE(网格文本(page->顶部控制区().常用按钮网格()).isEmpty());
  EXPECT_FALSE(page->画布()->isVisibleTo(page.get()));
  EXPECT_EQ(page->摘要检查().摘要标签()->text(), 趋势摘要检查控制Mixin::默认摘要文本);
  EXPECT_EQ(page->摘要检查().周期信息标签()->text(), "选择走势后显示理论周期、注数和遗漏信息");
}

TEST_F(趋势页, 周期信息栏转义数据文本) {
  page->数据生成().设置计算函数([](long long, const 趋势刷新快照& snap, const 取消令牌&,
                                   const 趋势刷新回调&) { return 小结果(snap); });
  page->顶部控制区().星级按钮(1)->click();
  点击操作("大");
  s().设置趋势类型(QStringLiteral("<b>x</b>"));
  周期预设按钮(*page, 1)->click();
  const QString text = page->摘要检查().周期信息标签()->text();
  EXPECT_TRUE(text.contains("&lt;b&gt;x&lt;/b&gt; 单期 [万位]"));
  EXPECT_FALSE(text.contains("<b>"));
}

// The page's area of a window: the window less the title bar (35), the tab
// rows (76) and the status bar (36).
struct 趋势窗口尺寸 {
  int 宽;
  int 高;
  QSize 页面() const { return {宽, 高 - 35 - 76 - 36}; }
};
constexpr 趋势窗口尺寸 k窗口尺寸[] = {{1000, 700}, {1280, 800}};

// At the smallest window and at 1280×800 the canvas's visible part lies
// inside its black frame in both modes, and in "K线图" every chart, one or
// ten, keeps a main plot of 60 px and panes of 42 px each inside its cell:
// where the page cannot give ten charts that room, the grid scrolls inside
// the page, never sideways.
TEST_F(趋势页, 最小窗口下每个副图都在图格内可见) {
  int charts = 1;
  page->数据生成().设置计算函数(
      [&charts](long long, const 趋势刷新快照& snap, const 取消令牌&, const 趋势刷新回调&) {
        return 多图结果(snap, charts, 300);
      });
  page->show();
  page->顶部控制区().星级按钮(1)->click();
  for (const 趋势窗口尺寸& size : k窗口尺寸) {
    for (const int n : {1, 10}) {
      SCOPED_TRACE(
          QStringLiteral("%1x%2, %3 charts").arg(size.宽).arg(size.高).arg(n).toStdString());
      charts = n;
      page->resize(size.页面());
      点击操作("大");
      page->图形模式().K线图按钮()->click();
      QApplication::processEvents();
      NumberKLineGridChart* canvas = page->画布();
      ASSERT_TRUE(canvas->isVisible());
      QFrame* frame = page->findChild<QFrame*>("黑色画布");
      auto* scroll = page->findChild<QScrollArea*>("画布滚动区");
      ASSERT_NE(scroll, nullptr);
      const QRect shown(scroll->mapTo(frame, QPoint(0, 0)), scroll->size());
      EXPECT_TRUE(frame->rect().contains(shown));
      EXPECT_TRUE(
          page->rect().contains(QRect(frame->mapTo(page.get(), QPoint(0, 0)), frame->size())));
      EXPECT_EQ(canvas->width(), scroll->viewport()->width());
      EXPECT_GE(canvas->height(), scroll->viewport()->height());
      EXPECT_EQ(scroll->verticalScrollBar()->isVisible(),
                canvas->height() > scroll->viewport()->height());
      const auto areas = canvas->图表区域列表();
      ASSERT_EQ(areas.size(), static_cast<std::size_t>(n));
      for (const auto& area : areas) {
        EXPECT_TRUE(QRectF(canvas->rect()).contains(area.单元));
        EXPECT_GE(area.主图.height(), 60.0);
        EXPECT_TRUE(area.单元.contains(area.主图));
        ASSERT_EQ(area.副图.size(), 2u);  // MACD and ADX, on by default
        double previous_bottom = area.主图.bottom();
        for (const QRectF& pane : area.副图) {
          EXPECT_GE(pane.height(), 42.0);
          EXPECT_GT(pane.width(), 0.0);
          EXPECT_TRUE(area.单元.contains(pane));
          EXPECT_LE(previous_bottom, pane.top());
          previous_bottom = pane.bottom();
        }
      }
      // The last row is reachable: scrolled to the end, it is in view.
      scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
      QApplication::processEvents();
      const QRectF last = areas.back().单元;
      const QRect last_in_view(canvas->mapTo(scroll->viewport(), last.topLeft().toPoint()),
                               last.size().toSize());
      EXPECT_TRUE(scroll->viewport()->rect().adjusted(0, 0, 1, 1).contains(last_in_view));
      scroll->verticalScrollBar()->setValue(0);

      page->图形模式().遗漏图按钮()->click();
      QApplication::processEvents();
      EXPECT_TRUE(
          frame->rect().contains(QRect(scroll->mapTo(frame, QPoint(0, 0)), scroll->size())));
      for (const auto& area : canvas->图表区域列表()) EXPECT_GE(area.单元.height(), 180.0);
    }
  }
}

// The period line follows the view: back to "K线图" after "遗漏图", a wheel
// zoom, and a star change that empties the chart.
TEST_F(趋势页, 周期信息栏跟随视图且不留旧文本) {
  page->数据生成().设置计算函数([](long long, const 趋势刷新快照& snap, const 取消令牌&,
                                   const 趋势刷新回调&) { return 小结果(snap, 300); });
  page->resize(k窗口尺寸[1].页面());
  page->show();
  page->顶部控制区().星级按钮(1)->click();
  点击操作("大");
  NumberKLineGridChart* canvas = page->画布();
  const auto 显示期数 = [&] {
    return page->摘要检查().周期信息标签()->完整文本().contains(
        QStringLiteral("显示期数 %1/300").arg(canvas->_当前显示数量()));
  };
  EXPECT_TRUE(显示期数());
  page->图形模式().遗漏图按钮()->click();
  EXPECT_TRUE(page->摘要检查().周期信息标签()->完整文本().contains("显示期数 120/300"));
  page->图形模式().K线图按钮()->click();
  EXPECT_EQ(canvas->_当前显示数量(), 300);
  EXPECT_TRUE(显示期数());

  const QPointF at = QRectF(canvas->rect()).center();
  QWheelEvent wheel(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(canvas, &wheel);
  EXPECT_LT(canvas->_当前显示数量(), 300);
  EXPECT_TRUE(显示期数());

  page->顶部控制区().星级按钮(2)->click();
  EXPECT_FALSE(r().有图表());
  EXPECT_EQ(page->摘要检查().周期信息标签()->text(), "选择走势后显示理论周期、注数和遗漏信息");
}

// The selection area beside the tabs holds the star column and the position
// list at their sizes inside its margins, at the smallest window and at
// 1280×800.
TEST_F(趋势页, 星级和位置列表在选择区边距之内) {
  page->show();
  QWidget* area = page->findChild<QWidget*>(QStringLiteral("趋势顶部选择区"));
  ASSERT_NE(area, nullptr);
  for (const 趋势窗口尺寸& size : k窗口尺寸) {
    SCOPED_TRACE(size.宽);
    page->resize(size.页面());
    QApplication::processEvents();
    EXPECT_GE(area->width(), area->sizeHint().width());
    EXPECT_GE(area->height(), area->sizeHint().height());
    const QRect inside = area->rect().marginsRemoved(area->layout()->contentsMargins());
    std::vector<QWidget*> parts{page->顶部控制区().位置列表()};
    for (QAbstractButton* button : page->顶部控制区().星级按钮组()->buttons()) {
      parts.push_back(button);
    }
    for (QWidget* part : parts) {
      const QRect rect(part->mapTo(area, QPoint(0, 0)), part->size());
      EXPECT_TRUE(inside.contains(rect)) << part->metaObject()->className();
    }
  }
}

// The 胆拖 and 大底 tabs at the smallest window and at 1280×800: the page
// keeps the window's width, and every control of the tab lies whole inside
// the tab page, inside the parameter area; a wrapped label has the height
// of its lines.
TEST_F(趋势页, 胆拖和大底选项卡的控件不被裁切) {
  page->show();
  page->顶部控制区().星级按钮(2)->click();
  QTabWidget* tabs = page->顶部控制区().分析选项卡();
  QWidget* area = page->顶部控制区().顶部参数区();
  for (const 趋势窗口尺寸& size : k窗口尺寸) {
    for (const char* name : {"胆拖", "大底"}) {
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(size.宽).arg(name).toStdString());
      page->resize(size.页面());
      tabs->setCurrentIndex(page->顶部控制区().分析选项卡索引(QString::fromUtf8(name)));
      QApplication::processEvents();
      EXPECT_EQ(page->width(), size.宽);
      EXPECT_TRUE(
          page->rect().contains(QRect(area->mapTo(page.get(), QPoint(0, 0)), area->size())));
      QWidget* tab = tabs->currentWidget();
      EXPECT_TRUE(area->rect().contains(QRect(tab->mapTo(area, QPoint(0, 0)), tab->size())));
      int controls = 0;
      for (QWidget* control : tab->findChildren<QWidget*>()) {
        const bool shown_control = control->inherits("QAbstractButton") ||
                                   control->inherits("QLabel") || control->inherits("QLineEdit") ||
                                   control->inherits("QPlainTextEdit");
        if (!control->isVisible() || !shown_control) continue;
        ++controls;
        const QRect rect(control->mapTo(tab, QPoint(0, 0)), control->size());
        EXPECT_TRUE(tab->rect().contains(rect)) << control->metaObject()->className();
        if (auto* label = qobject_cast<QLabel*>(control); label != nullptr && label->wordWrap()) {
          EXPECT_LE(label->heightForWidth(label->width()), label->height());
        }
      }
      EXPECT_GT(controls, 4);
      // Where the row has room, the custom panel keeps its 286 px.
      if (size.宽 == 1280 && tab->findChild<QLineEdit*>() != nullptr) {
        EXPECT_EQ(tab->findChild<QLineEdit*>()->parentWidget()->width(), 286);
      }
    }
  }
}

// At 1280 px and at 1000 px the line ends inside the toolbar: segments that
// do not fit give way to "…", whole, and the tooltip keeps the whole line.
TEST_F(趋势页, 周期信息栏右端不被截断) {
  page->数据生成().设置计算函数([](long long, const 趋势刷新快照& snap, const 取消令牌&,
                                   const 趋势刷新回调&) { return 小结果(snap, 300); });
  page->show();
  page->顶部控制区().星级按钮(1)->click();
  点击操作("大");
  TrendPeriodInfoLabel* label = page->摘要检查().周期信息标签();
  QFrame* bar = page->findChild<QFrame*>("K线周期工具条");
  for (const 趋势窗口尺寸& size : k窗口尺寸) {
    SCOPED_TRACE(size.宽);
    page->resize(size.页面());
    QApplication::processEvents();
    const QRect in_bar(label->mapTo(bar, QPoint(0, 0)), label->size());
    EXPECT_LE(in_bar.right(), bar->rect().right());
    EXPECT_LE(label->sizeHint().width(), label->width());
    EXPECT_TRUE(label->完整文本().contains("当前遗漏"));
    EXPECT_EQ(label->toolTip(), label->完整文本());
    QString shown = QTextDocumentFragment::fromHtml(label->text()).toPlainText();
    if (shown.endsWith(QChar(0x2026))) shown.chop(1);
    // Rich text shows the ideographic separators as plain spaces.
    EXPECT_TRUE(label->完整文本().simplified().startsWith(shown.simplified()))
        << shown.toStdString() << "\n"
        << label->完整文本().toStdString();
  }
}

// A first segment wider than the row: its start stays, cut with "…", the
// line fits its row and both its ends show.
TEST(趋势周期信息标签, 首段过长时保留开头并以省略号结束) {
  QWidget row;
  auto* layout = new QHBoxLayout(&row);
  auto* label = new TrendPeriodInfoLabel(QString());
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  layout->addWidget(label);
  row.resize(220, 30);
  row.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
  const QString first =
      QStringLiteral("胆码:0123456789 单期 [万位千位百位十位个位] 理论周期:10.000");
  label->设置片段({QStringLiteral("<span style='color:#ffd166'>%1</span>").arg(first),
                   QStringLiteral("当前遗漏:3期")});
  QApplication::processEvents();
  const QString shown = label->text();
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
  EXPECT_TRUE(first.startsWith(shown.chopped(1))) << shown.toStdString();
  EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width());
  EXPECT_EQ(label->toolTip(), label->完整文本());
}

}  // namespace
