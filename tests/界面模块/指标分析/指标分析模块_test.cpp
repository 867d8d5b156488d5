// The trend page: opening, stars and operations, entries, the recommendation.
#include "界面模块/指标分析/指标分析模块测试夹具.h"

namespace {

using namespace 指标分析模块测试;

TEST_F(趋势页, 打开时没有星级且星级点击填满网格和位置) {
  EXPECT_EQ(s().星级(), 0);
  EXPECT_FALSE(page->部件().画布()->isVisibleTo(page.get()));
  EXPECT_FALSE(page->摘要检查().推荐依据按钮()->isEnabled());
  EXPECT_FALSE(page->status_label()->isVisibleTo(page.get()));
  EXPECT_EQ(page->顶部控制区().位置列表()->count(), 0);
  EXPECT_TRUE(网格文本(page->顶部控制区().常用按钮网格()).isEmpty());
  EXPECT_EQ(page->摘要检查().摘要标签()->text(), 趋势摘要检查控制Mixin::默认摘要文本);

  // Choosing a star fills the buttons and positions but selects no operation, so the canvas stays
  // hidden.
  page->顶部控制区().星级按钮(2)->click();
  EXPECT_EQ(网格文本(page->顶部控制区().常用按钮网格()),
            (QStringList{"和值大小", "和值单双", "和值012路", "和尾大小", "和尾012路", "和尾号码",
                         "和尾质合", "跨度", "跨度012路", "大小比", "单双比", "质合比", "阴阳比",
                         "曲直比", "连号形态"}));
  // Widths by character count.
  EXPECT_EQ(按钮宽度("和值大小"), 66);
  EXPECT_EQ(网格文本(page->顶部控制区().形态按钮网格()).size(), 24);
  // Two out of five positions make 10 pairs. The first one, 万千, is selected at once and
  // corresponds to the indexes 0 and 1.
  ASSERT_EQ(page->顶部控制区().位置列表()->count(), 10);
  EXPECT_EQ(s().位置名称(), "万千");
  EXPECT_EQ(s().位置索引列表(), (std::vector<int>{0, 1}));
  EXPECT_EQ(s().星级(), 2);
  EXPECT_FALSE(s().操作区已选择());
  EXPECT_FALSE(page->部件().画布()->isVisibleTo(page.get()));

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
  // With two rows filled column by column, item 2 opens the second column and item 3 lies below
  // it, at row 1, column 1.
  grid->getItemPosition(3, &row, &column, &span, &span);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(按钮宽度("大"), 42);
  EXPECT_EQ(按钮宽度("全位置同屏"), 80);
}

// The same text can mean different things by star: 豹子 is nothing at star 2, 三星形态 at 3 and 五星组选 at
// 5. Ratio labels follow the star as well, with one more label than digits: star 3 runs from 3:0
// to 0:3, four labels. An empty result means that the star doesn't support the text.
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

// Positions count from 0 at 万. A name that covers all positions has no index list of its own, and
// an index beyond the five named digits falls back to its one-based number, so 7 becomes "8".
TEST(趋势位置, 名称和索引互换) {
  EXPECT_EQ(趋势位置::解析位置索引列表("万千"), (std::vector<int>{0, 1}));
  EXPECT_EQ(趋势位置::解析位置索引列表("个位"), (std::vector<int>{4}));
  EXPECT_TRUE(趋势位置::解析位置索引列表("二星全位置").empty());
  EXPECT_EQ(趋势位置::位置索引到名称(7), "8");
  EXPECT_EQ(趋势位置::索引列表名称({2}), "百位");
  EXPECT_EQ(趋势位置::星级显示名称(7), "7星");
}

// Two kinds of refusal: a two-star operation at star 1, and 全位置同屏 at star 5. Each leaves a status
// message and no selected operation, so a refused entry can't produce a chart.
TEST_F(趋势页, 不支持的入口被拒绝且选择不变) {
  page->顶部控制区().星级按钮(1)->click();
  page->部件().输入选项卡()->选择操作区项目("和值大小");
  EXPECT_FALSE(s().操作区已选择());
  EXPECT_EQ(statuses.last(), "当前星级不支持这个趋势入口，请切换到二星及以上再使用。");
  EXPECT_EQ(warnings().size(), 1);
  page->顶部控制区().星级按钮(5)->click();
  page->部件().输入选项卡()->选择操作区项目("全位置同屏");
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
  page->部件().输入选项卡()->选择操作区项目("全位置同屏");
  // Chosen a second time on purpose. The name has to be built from the operation 龙 again, not from
  // the name already extended, or it would carry the suffix twice.
  page->部件().输入选项卡()->选择操作区项目("全位置同屏");
  EXPECT_EQ(s().输出().趋势类型, "龙全位置同屏");
  EXPECT_EQ(s().位置名称(), "二星全位置");
  EXPECT_EQ(s().输出().同屏位置列表.size(), 10u);
  // The ten pairs are drawn together, and the position list is their union, all five digits.
  EXPECT_EQ(s().位置索引列表(), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(page->顶部控制区().位置列表()->selectedItems().size(), 10);

  // A three-digit lottery: stars above 3 hide; 全位置同屏 at star 2 gives 3 charts.
  page->update_data({.lottery_type = "pl3", .lottery_name = "排列三"});
  EXPECT_FALSE(page->顶部控制区().星级按钮(4)->isVisibleTo(page.get()));
  EXPECT_FALSE(page->顶部控制区().星级按钮(5)->isVisibleTo(page.get()));
  page->顶部控制区().星级按钮(2)->click();
  page->部件().输入选项卡()->选择操作区项目("全位置同屏");
  // Two out of three digits leave 3 pairs.
  ASSERT_EQ(s().输出().同屏位置列表.size(), 3u);
  EXPECT_EQ(s().输出().同屏位置列表[2].位置名称, "千百");
  // The earlier 龙 is not carried over after the change of lottery and the new star click; the view
  // is named after 大大.
  EXPECT_EQ(s().输出().趋势类型, "大大全位置同屏");
  // After an all-positions view at star 1 or 2 an operation returns to one position.
  点击操作("和值大小");
  EXPECT_EQ(s().位置名称(), "万千");
  EXPECT_TRUE(s().输出().同屏位置列表.empty());
}

// Star 5 can't exist in a three-digit lottery, so the whole choice is dropped with it: star,
// position, operation and canvas. Keeping any part would leave a selection that the new data can't
// serve.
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
  EXPECT_FALSE(page->部件().画布()->isVisibleTo(page.get()));
}

// The real engine over 10000 draws, computed on the test's thread.
TEST_F(趋势页, 真实数据同步出图后显示推荐且依据按钮调用详情窗口) {
  store.写入("trx_ffc", 生成开奖号码(10000, 5));
  page->update_data({.lottery_type = "trx_ffc", .lottery_name = "波场分分彩"});
  // The checks right after the click rely on this: outside background mode the chart is finished
  // when the click returns.
  ASSERT_FALSE(page->数据生成().后台模式());
  page->顶部控制区().星级按钮(1)->click();
  点击操作("大");
  ASSERT_TRUE(r().有图表());
  EXPECT_TRUE(page->部件().画布()->isVisibleTo(page.get()));
  EXPECT_EQ(r().K线组()->size(), 1u);
  EXPECT_TRUE(statuses.last().startsWith("波场分分彩万位大已生成，当前1图"));
  ASSERT_TRUE(r().推荐结果());
  EXPECT_TRUE(page->摘要检查().推荐依据按钮()->isEnabled());
  EXPECT_EQ(page->摘要检查().摘要标签()->text(), r().推荐结果()->生成摘要文本());
  EXPECT_TRUE(page->摘要检查().周期信息标签()->text().contains("理论周期"));
  EXPECT_TRUE(page->摘要检查().周期信息标签()->text().contains("/10000"));
  // The real prediction was registered for this play.
  const auto records = 获取全局VelquaAI预测成绩档案().读取预测记录列表(50);
  // Searches the recent records for this page's play identifier rather than taking the first, as
  // the archive is global and may hold others.
  EXPECT_TRUE(std::ranges::any_of(records, [&](const VelquaAI预测记录& r) {
    return r.玩法标识 == page->_生成VelquaAI预测玩法标识();
  }));

  int opened = 0;
  // Replaces the detail window with a function that counts calls and compares what it is given, so
  // no modal dialog blocks the test.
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
  // A fatal failure inside the helper would only leave the helper; the wrapper stops this test
  // too, before it uses a chart that isn't there.
  ASSERT_NO_FATAL_FAILURE(出一张真实图());
  // The settings code knows the page as a plain widget, so the page must be reachable through this
  // interface for a recalculation.
  auto* recommending = dynamic_cast<VelquaAI推荐页面接口*>(page.get());
  ASSERT_NE(recommending, nullptr);
  // The preview shows the page's own adaptation, not the stand-in profile.
  const std::optional<VelquaAI权重映射> formal = recommending->VelquaAI玩法适配正式权重();
  ASSERT_TRUE(formal);
  const VelquaAI显示权重 preview = 读取当前VelquaAI自动适配预览权重(page.get());
  // The preview is normalised, so the page's weights have to go through the same step before they
  // can be compared.
  EXPECT_EQ(preview.权重, 规范化VelquaAI权重映射(*formal));
  EXPECT_TRUE(preview.说明.startsWith("当前明细显示正在查看的趋势图自动适配比例"));

  // Saving the settings reaches the page: the pending refresh is cancelled
  // and the recommendation computed again.
  后台([](const 趋势刷新快照& snap, const 取消令牌&, const 趋势刷新回调&) { return 小结果(snap); });
  page->部件().输入选项卡()->请求刷新();  // waits in the debounce
  // Makes sure a refresh really is waiting; otherwise the later check that it was cancelled would
  // prove nothing.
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
  // The timer and its waiting snapshot both have to be gone, or the older refresh could still run
  // after the new recommendation.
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
  // Switches to custom weights and raises the first by 5. The chart choice stays the same, so a
  // changed signature can come only from the settings.
  settings.VelquaAI权重策略 = QStringLiteral("自定义权重");
  settings.VelquaAI自定义权重[0].second += 5;
  ASSERT_TRUE(保存软件设置(settings));
  const 趋势刷新快照 second = snapshot();
  ASSERT_TRUE(second.权重设置签名);
  EXPECT_NE(*second.权重设置签名, *first.权重设置签名);
  // The normalised dictionary serves as the cache key. If it did not change with the weights, a
  // result computed with the old ones could be reused.
  EXPECT_NE(趋势刷新快照规范化字典(second), 趋势刷新快照规范化字典(first));
}

}  // namespace
