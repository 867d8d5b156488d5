// The trend page's refreshes: debounce, cancel, results and failures, roll-back, period.
#include "界面模块/指标分析/指标分析模块测试夹具.h"

namespace {

using namespace 指标分析模块测试;

// Input operations that only count the compound statistics refreshes.
struct 复式统计计数 : 趋势输入操作 {
  // Set by the test and swapped midway for one that throws. It needs a target before any refresh,
  // as calling an empty std::function throws.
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

// The second draw restarts the wait: it arrives at 500 ms, so the statistics are due at 1400 ms
// and not at 900. The steps of 899 and 1 ms check both sides of that moment.
TEST_F(趋势页, 新开奖后复式统计延迟九百毫秒且只跑最新一次) {
  时钟::测试定时器 timer;
  int runs = 0;
  复式统计计数 inputs;
  inputs.刷新 = [&] { ++runs; };
  // The page is given the address of a local object, so the real input tabs must be put back
  // before this test returns.
  page->部件().设置输入操作(&inputs);
  const 页面刷新上下文 new_draw{.lottery_type = "trx_ffc", .reason = 页面刷新原因::实时开奖刷新};
  page->update_data(new_draw);
  timer.推进(500);
  page->update_data(new_draw);  // a second draw within 900 ms
  timer.推进(899);
  EXPECT_EQ(runs, 0);
  timer.推进(1);
  EXPECT_EQ(runs, 1);  // 900 ms after the second, once
  // A long further step shows that the first draw's refresh was dropped and not just postponed.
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
  // The delayed refresh runs inside this call, so an exception that got through would surface
  // here. The count of 3 below proves the throwing refresh did run.
  EXPECT_NO_THROW(timer.推进(900));
  EXPECT_EQ(runs, 3);
  page->部件().设置输入操作(page->部件().输入选项卡());
}

TEST_F(趋势页, 没有推荐时打开详情给出警告) {
  QTest::mouseClick(page->摘要检查().摘要标签(), Qt::LeftButton);
  EXPECT_EQ(warnings(), (QStringList{"请先选择星级、位置和走势，生成推荐图后再查看详情。"}));
}

// All three clicks fall within one debounce period, so the first two selections are never
// computed.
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
  // The skipped selections use up no task number: the one computation is task 1.
  EXPECT_EQ(计算.第(0).任务编号, 1);
}

TEST_F(趋势页, 运行中的新选择取消旧计算且只保留最后一个等待) {
  // Atomic because the worker thread and the test thread both touch these values.
  std::atomic<bool> release{false};
  std::atomic<int> cancelled{0};
  后台([&](const 趋势刷新快照& snap, const 取消令牌& cancel, const 趋势刷新回调&) {
    if (snap.任务编号 == 1) {
      // Keeps task 1 busy until the page cancels it. Nothing in this test sets release, so the
      // cancel token is the only way out.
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
  // Task 1 must have started before the next click; otherwise the debounce would simply merge the
  // selections and there would be nothing to cancel.
  ASSERT_TRUE(wait_until([&] { return 计算.数量() == 1; }));
  点击操作("小");
  EXPECT_EQ(statuses.last(), "趋势图正在后台生成，已取消旧计算，正在切换到最新操作...");
  点击操作("单");
  ASSERT_TRUE(wait_until([&] { return r().有图表(); }));
  EXPECT_EQ(cancelled, 1);
  // 大 ran as task 1, 小 was replaced while it waited, and 单 ran as task 2. The middle selection
  // reached neither the calculation nor the numbering.
  ASSERT_EQ(计算.数量(), 2u);
  EXPECT_EQ(计算.第(1).选择.趋势类型, "单");
  EXPECT_EQ(计算.第(1).任务编号, 2);
  EXPECT_EQ(page->数据生成().任务编号(), 2);
  EXPECT_EQ(s().输出().趋势类型, "单");
}

TEST_F(趋势页, 快速结果先用后由完整结果替换) {
  std::atomic<bool> release{false};
  后台([&](const 趋势刷新快照& snap, const 取消令牌&, const 趋势刷新回调& cb) {
    // The quick result has 10 bars and the full one 20, so the size of the chart tells which of
    // them is on display.
    趋势刷新结果 quick = 小结果(snap, 10);
    quick.结果阶段 = QStringLiteral("快速推荐");
    // Delivered while the calculation is still running; the loop below then holds the full result
    // back until the quick one has been checked.
    cb.部分结果(quick);
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 小结果(snap, 20);
  });
  page->顶部控制区().星级按钮(1)->click();
  page->部件().输入选项卡()->请求刷新();  // no selection yet: nothing computed
  EXPECT_EQ(计算.数量(), 0u);
  点击操作("大");
  ASSERT_TRUE(wait_until([&] { return r().有图表(); }));
  EXPECT_EQ(r().K线组()->begin()->second.size(), 10u);
  EXPECT_TRUE(statuses.last().endsWith("，VelquaAI历史融合后台补齐中"));
  release = true;
  // Waits for the bar count, since a chart is already there and 有图表 would be true at once.
  ASSERT_TRUE(wait_until([&] { return r().K线组()->begin()->second.size() == 20u; }));
  EXPECT_FALSE(statuses.last().endsWith("，VelquaAI历史融合后台补齐中"));
}

TEST_F(趋势页, 失败保留旧图并在摘要栏说明) {
  std::atomic<bool> fail{false};
  后台([&](const 趋势刷新快照& snap, const 取消令牌&, const 趋势刷新回调&) {
    // The message "boom" must not reach the user: the status and the summary show a fixed text
    // that points to the log.
    if (fail) throw std::runtime_error("boom");
    return 小结果(snap);
  });
  page->顶部控制区().星级按钮(1)->click();
  点击操作("大");
  ASSERT_TRUE(wait_until([&] { return r().有图表(); }));
  const auto before = r().K线组();
  fail = true;
  page->部件().输入选项卡()->请求刷新();
  const QString text = "趋势图生成失败，请调整条件后重试；详细原因已写入运行日志";
  // Waits for the status text, because a failed refresh leaves the chart unchanged and gives
  // nothing else to wait for.
  ASSERT_TRUE(wait_until([&] { return statuses.last() == text; }));
  EXPECT_EQ(r().K线组(), before);
  EXPECT_EQ(page->摘要检查().摘要标签()->text(), text);
}

TEST_F(趋势页, 退期结果显示复盘前缀而错误结果恢复退期) {
  page->数据生成().设置计算函数(
      [this](long long, const 趋势刷新快照& snap, const 取消令牌&, const 趋势刷新回调&) {
        计算.记(snap);
        趋势刷新结果 r = 小结果(snap, 30, snap.退期期数);
        // From 20 periods on, this calculation answers with an error result that carries only the
        // period count and the message, with no chart group.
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
  // A reference, so later reads see the toolbar's current values.
  const auto& bar = page->图形工作区().K线周期工具条();
  page->顶部控制区().星级按钮(1)->click();
  // Before any trend: only recorded, the first selection draws there.
  周期条控件<QLineEdit>(*page, "退期输入")->setText("3");
  周期条控件(*page, "退期定位按钮")->click();
  EXPECT_EQ(statuses.last(), "已记录退期期数，选择走势后将按该历史节点出图");
  EXPECT_EQ(计算.数量(), 0u);
  点击操作("大");
  ASSERT_EQ(计算.数量(), 1u);
  // The 3 entered before any selection was kept and goes out with the first computation.
  EXPECT_EQ(计算.第(0).退期期数, 3);
  EXPECT_EQ(page->图形工作区().K线周期工具条().已应用退期期数(), 3);
  EXPECT_TRUE(statuses.last().contains("，已退 3 期"));
  EXPECT_TRUE(page->摘要检查().摘要标签()->text().startsWith("【历史复盘：截止 "));
  EXPECT_TRUE(page->摘要检查().摘要标签()->text().contains("已退 3 期】 "));
  EXPECT_TRUE(page->摘要检查().周期信息标签()->text().contains("复盘退期"));
  EXPECT_TRUE(周期条控件(*page, "退期归零按钮")->isEnabled());

  // One step back: recomputed at 4 and confirmed by the result.
  周期条控件(*page, "退期后退按钮")->click();
  // The step button goes one further than the applied 3, which starts a computation for 4 without
  // the locate button.
  ASSERT_EQ(计算.数量(), 2u);
  EXPECT_EQ(计算.第(1).退期期数, 4);
  EXPECT_EQ(bar.已应用退期期数(), 4);
  // The same roll-back again only re-syncs.
  周期条控件<QLineEdit>(*page, "退期输入")->setText("4");
  周期条控件(*page, "退期定位按钮")->click();
  // 4 is already applied, so the count stays at 2.
  EXPECT_EQ(计算.数量(), 2u);

  // Too deep: the error result puts the field back on the last applied value.
  const auto kept = r().K线组();
  周期条控件<QLineEdit>(*page, "退期输入")->setText("20");
  周期条控件(*page, "退期定位按钮")->click();
  ASSERT_EQ(计算.数量(), 3u);
  EXPECT_EQ(计算.第(2).退期期数, 20);
  // The request for 20 did reach the calculation, but its error result confirms nothing: the
  // current value returns to 4, the last one a good result applied, and the old chart stays.
  EXPECT_EQ(bar.当前退期期数(), 4);
  EXPECT_EQ(page->图形工作区().K线周期工具条().当前退期期数(), 4);
  EXPECT_EQ(周期条控件<QLineEdit>(*page, "退期输入")->text(), "4");
  EXPECT_EQ(statuses.last(), "退期 20 期后可用历史数据不足，请减少退期期数");
  EXPECT_EQ(r().K线组(), kept);

  周期条控件<QLineEdit>(*page, "退期输入")->setText("x");
  周期条控件(*page, "退期定位按钮")->click();
  // Input that is not a number is turned down before any computation; the count of 4 after the
  // zero button below leaves no room for one here.
  EXPECT_EQ(statuses.last(), "退期期数请输入 0 到 9999 之间的整数");
  EXPECT_EQ(周期条控件<QLineEdit>(*page, "退期输入")->text(), "4");
  周期条控件(*page, "退期归零按钮")->click();
  ASSERT_EQ(计算.数量(), 4u);
  EXPECT_EQ(计算.第(3).退期期数, 0);
  // At 0 there is nothing to return from, so the button goes grey again.
  EXPECT_FALSE(周期条控件(*page, "退期归零按钮")->isEnabled());
}

TEST_F(趋势页, K线周期只重聚合画布而不启动刷新) {
  后台([](const 趋势刷新快照& snap, const 取消令牌&, const 趋势刷新回调&) { return 小结果(snap); });
  page->顶部控制区().星级按钮(1)->click();
  点击操作("大");
  ASSERT_TRUE(wait_until([&] { return r().有图表(); }));
  // Task number and chart group are noted before the period changes, so the later comparison would
  // expose a hidden refresh or a rebuilt group.
  const long long task = page->数据生成().任务编号();
  const auto group = r().K线组();
  const auto& bar = page->图形工作区().K线周期工具条();
  周期预设按钮(*page, 3)->click();
  EXPECT_EQ(page->部件().画布()->状态().K线聚合期数, 3);
  EXPECT_EQ(page->图形工作区().K线周期工具条().K线聚合期数(), 3);
  EXPECT_EQ(statuses.last(), "已切换到3期");
  EXPECT_TRUE(page->摘要检查().周期信息标签()->text().contains("3期"));
  周期条控件<QLineEdit>(*page, "自定义周期输入")->setText("7");
  周期条控件(*page, "自定义周期应用按钮")->click();
  EXPECT_EQ(page->部件().画布()->状态().K线聚合期数, 7);
  // The apply button takes over the custom period as its text and checked state, and a new work
  // tab sets the text back to 应用.
  EXPECT_EQ(周期条控件(*page, "自定义周期应用按钮")->text(), "7期⌄");
  EXPECT_TRUE(周期条控件(*page, "自定义周期应用按钮")->isChecked());
  周期条控件<QLineEdit>(*page, "自定义周期输入")->setText("abc");
  周期条控件(*page, "自定义周期应用按钮")->click();
  EXPECT_EQ(statuses.last(), "自定义周期请输入正整数");
  // Rejected input leaves the last valid period of 7 in force.
  EXPECT_EQ(page->部件().画布()->状态().K线聚合期数, 7);
  // Nothing was recomputed; the selection and the group stay.
  EXPECT_FALSE(page->数据生成().防抖中());
  EXPECT_EQ(page->数据生成().任务编号(), task);
  EXPECT_EQ(计算.数量(), 1u);
  EXPECT_EQ(r().K线组(), group);

  // The omission chart is a display mode too, kept by the next result.
  page->图形工作区().图形模式().遗漏图按钮()->click();
  EXPECT_EQ(趋势图形模式文字(page->部件().画布()->状态().显示模式), "遗漏图");
  page->部件().输入选项卡()->请求刷新();
  // The count goes up when a calculation starts, so the page must also be idle before the canvas
  // shows what the new result did to the display mode.
  ASSERT_TRUE(wait_until([&] { return 计算.数量() == 2 && !page->数据生成().运行中(); }));
  EXPECT_EQ(趋势图形模式文字(page->部件().画布()->状态().显示模式), "遗漏图");

  ASSERT_TRUE(page->重置为新工作页签());
  // A new work tab drops the custom period of 7 and the omission view, going back to one period
  // and the K-line chart.
  EXPECT_EQ(bar.K线聚合期数(), 1);
  EXPECT_EQ(周期预设按钮(*page, 1)->isChecked(), true);
  EXPECT_EQ(周期条控件(*page, "自定义周期应用按钮")->text(), "应用");
  EXPECT_TRUE(page->图形工作区().图形模式().K线图按钮()->isChecked());
  EXPECT_EQ(趋势图形模式文字(page->图形工作区().图形模式().当前图形模式()), "K线图");
}

}  // namespace
