// The trend page's tools and hand-offs: indicator bar, chart actions, payloads, reset.
#include "界面模块/指标分析/指标分析模块测试夹具.h"

namespace {

using namespace 指标分析模块测试;

// Drives the trend page through its buttons, its canvas signal and its hand-off methods, then
// checks the status texts, the snapshots handed to the calculation and the page's state. Most
// tests put a small compute function on the page that answers straight away, so they check counts
// and charts right after a click. The realtime test computes through 后台 instead and has to wait
// for its results. Settings travel from the toolbar to the file, the page data, the canvas and the
// next snapshot, and a new work tab reads them back from the file.
TEST_F(趋势页, 指标按钮保存设置且新页签重置后按钮同步) {
  // The settings file is on disk and outlives the fixture, so it is removed here and again at the
  // end; otherwise one run's choices would leak into the next.
  QFile::remove(获取趋势K线参数配置路径());
  page->数据生成().设置计算函数(
      [this](long long, const 趋势刷新快照& snap, const 取消令牌&, const 趋势刷新回调&) {
        计算.记(snap);
        return 小结果(snap);
      });
  auto& tools = page->图形工作区().指标工具条();
  const auto 按钮 = [&](const char* name) { return 指标条按钮(*page, name); };
  按钮("KDJ")->click();
  EXPECT_EQ(statuses.last(), "指标已切换：KDJ");
  // Reading the file back shows that the click stored the choice and did not merely change the
  // toolbar.
  EXPECT_EQ(加载趋势K线参数配置().技术副图指标, "KDJ");
  EXPECT_EQ(tools.当前技术副图指标(), "KDJ");
  EXPECT_EQ(page->数据().K线参数配置(), tools.K线参数配置());
  EXPECT_EQ(page->部件().画布()->状态().K线参数配置, tools.K线参数配置());
  // No trend is selected yet, so changing the indicator saves it but computes nothing.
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
  EXPECT_EQ(page->数据().K线参数配置()->SAR.启用, sar);
  EXPECT_EQ(计算.第(2).K线参数配置->SAR.启用, sar);

  // Another page saved other settings: a new work tab takes them.
  趋势K线参数配置 other = 获取默认趋势K线参数配置();
  other.ADX.启用 = false;
  other.RSI.启用 = true;
  // Both fields are set because they are read separately: the toolbar's choice is checked through
  // 技术副图指标, the snapshot's through 副图指标.
  other.技术副图指标 = other.副图指标 = QStringLiteral("RSI");
  other.K线图.最大统计期数 = 3000;
  ASSERT_TRUE(保存趋势K线参数配置(other));
  // The file has to be written before this call, since the reset is the step that takes the saved
  // settings in.
  ASSERT_TRUE(page->重置为新工作页签());
  EXPECT_TRUE(按钮("RSI")->isChecked());
  EXPECT_FALSE(按钮("KDJ")->isChecked());
  EXPECT_EQ(*page->数据().K线参数配置(), other);
  EXPECT_EQ(tools.Kronos默认历史期数(), 3000);
  page->顶部控制区().星级按钮(1)->click();
  点击操作("大");
  ASSERT_EQ(计算.数量(), 4u);
  // Three computations came before: the first selection and the two dialog runs. This fourth one
  // gets 3000 from 最大统计期数 in the saved record.
  EXPECT_EQ(计算.第(3).期数, 3000);
  QFile::remove(获取趋势K线参数配置路径());
}

// The golden-section hand-off as the main window offers it.
class 黄金分割窗口 : public QWidget, public GoldenSectionOpener {
 public:
  // Appends each payload, so a list size of 1 proves a single hand-off.
  void 打开黄金分割并接收画布数据(const 画布黄金分割数据& payload) override { 收到 << payload; }
  QList<画布黄金分割数据> 收到;
};

TEST_F(趋势页, 右键动作经画布回调作用于真实出图) {
  // The draws must be stored before update_data names the lottery. This test sets no compute
  // function of its own.
  store.写入("trx_ffc", 生成开奖号码(300, 5));
  page->update_data({.lottery_type = "trx_ffc", .lottery_name = "波场分分彩"});
  page->顶部控制区().星级按钮(2)->click();
  点击操作("和值大小");
  ASSERT_TRUE(r().有图表());
  NumberKLineGridChart* canvas = page->部件().画布();
  // Emitting the canvas's signal takes the place of a right click, so no popup menu has to be
  // opened and closed.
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
  // With 45 numbers the lines would hold 20, 20 and 5: each line but the last must be full. A
  // doubled blank would add an empty piece, and a full line would then count 21 and fail.
  int numbers = 0;
  for (int i = 0; i < lines.size(); ++i) {
    const int count = static_cast<int>(lines[i].split(QLatin1Char(' ')).size());
    numbers += count;
    if (i + 1 < lines.size()) {
      EXPECT_EQ(count, 20) << i;
    }
    EXPECT_LE(count, 20);
  }
  // More than 20 numbers means at least two lines, so the check for exactly 20 has really run.
  ASSERT_GT(numbers, 20);
  EXPECT_FALSE(copied.endsWith(QLatin1Char('\n')));
  EXPECT_EQ(statuses.last(), QStringLiteral("成功复制（%1）注。").arg(numbers));

  // The golden-section page gets the same numbers through the window.
  menu(QStringLiteral("黄金分割"), chart);
  EXPECT_EQ(statuses.last(), "主窗口暂时无法打开黄金分割页。");
  黄金分割窗口 window;
  // The page looks for the opener in the window it sits in; without one, the same action above
  // ended in the refusal message.
  page->setParent(&window);
  menu(QStringLiteral("黄金分割"), chart);
  // A QWidget deletes its children, and the page belongs to the fixture. It must be detached
  // before the local window is destroyed, or it would be deleted twice. Detaching ahead of the
  // ASSERT covers an early return as well.
  page->setParent(nullptr);
  ASSERT_EQ(window.收到.size(), 1);
  const 画布黄金分割数据 payload = window.收到.front();
  // The copied text breaks into lines while the payload is a flat list; turning line feeds into
  // blanks makes both comparable, order included.
  EXPECT_EQ(payload.号码列表.join(' '), copied.split(QLatin1Char('\n')).join(' '));
  EXPECT_EQ(payload.星级, 2);
  EXPECT_EQ(payload.位置名称, "万千");
  EXPECT_EQ(statuses.last(), QStringLiteral("已把当前图%1注送到黄金分割").arg(numbers));

  // Statistics of the chart: the result is kept and its dialog asked for.
  menu(QStringLiteral("统计分析"), chart);
  ASSERT_TRUE(page->图形工作区().右键菜单().最近统计分析结果());
  const TrendStatAnalysisResult stat = *page->图形工作区().右键菜单().最近统计分析结果();
  EXPECT_EQ(stat.sample_count, static_cast<int>(r().K线组()->查找(labels.front())->size()));
  EXPECT_EQ(stat.unit_count, numbers);
  // Two positions of ten digits each give 10 × 10 = 100 combinations.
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
  // The modal dialog holds up the calling code until it closes, so a timer firing inside its event
  // loop has to find, check and reject it. The timer must be running before the dialog is opened.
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
  // A bar value of 0 counts as a hit. Keying by issue lets the two series be compared even if they
  // don't cover the same draws.
  for (const 彩票K线& bar : source) source_hit[bar.issue] = bar.value == 0;
  int compared = 0;
  for (const 彩票K线& bar : *complement) {
    const auto it = source_hit.find(bar.issue);
    if (it == source_hit.end()) continue;
    // A source value of 0 requires a complement other than 0, and a source value of 4 requires
    // exactly 0.
    EXPECT_EQ(bar.value == 0, !it->second) << bar.issue.toStdString();
    ++compared;
  }
  // Guards against a loop that skipped nearly every bar and so proved nothing.
  EXPECT_GT(compared, 100);
  // And back to the earlier selection.
  menu(QStringLiteral("反集"), 图表标签(QStringLiteral("反集")));
  // Choosing the action on the complement's own chart works as the way back, so type, condition
  // and original chart must all return.
  EXPECT_EQ(statuses.last(), "已从反集切回原图");
  EXPECT_EQ(s().输出().趋势类型, trend);
  EXPECT_FALSE(s().输出().反集图表条件);
  EXPECT_NE(r().K线组()->查找(labels.front()), nullptr);
}

TEST_F(趋势页, 实时开奖刷新跳过防抖并复用上一期回测) {
  后台([](const 趋势刷新快照& snap, const 取消令牌&, const 趋势刷新回调&) {
    趋势刷新结果 r = 小结果(snap);
    // An empty backtest is enough: what matters is that this same object turns up in the second
    // snapshot.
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
  // Checked before any waiting, since a debounce that had already run out would look the same as
  // one that was skipped.
  EXPECT_FALSE(page->数据生成().防抖中());
  ASSERT_TRUE(wait_until([&] { return 计算.数量() == 2; }));
  EXPECT_TRUE(计算.第(1).实时开奖刷新);
  EXPECT_EQ(计算.第(1).复用上一期历史回测, held);
  ASSERT_TRUE(page->get_data().has_value());
  EXPECT_TRUE(page->get_data()->realtime_draw_refresh());
}

// One payload with its expected outcome. An expected 星级 of 0 stands for a refused payload, for
// which the position text must be empty too.
struct 数据包用例 {
  const char* 名称;
  std::vector<int> 位置索引列表;
  // The star count the payload claims. It yields to the indices: a claim of 3 with indices {0, 1}
  // opens a two-star chart.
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
  // The index order matters: {1, 0} is refused because it spells 千万, which is not an offered
  // position. Of "1 2 3", "123" and "45", the first two become the same number and the last has
  // the wrong length, leaving one.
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
    // Starts every case from an empty page, so that the zero star count after a refusal can't be
    // left over from the case before.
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
  // Holds even though the last three payloads were refused.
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
    // Becomes {3, 7}: sorted, the repeated 3 kept once, and 12 dropped because it is not a single
    // digit.
    entry.胆码列表 = {7, 3, 3, 12};
    entry.标签 = QString(" L%1 ").arg(i);
    payload.按位置胆码列表.push_back(entry);
  }
  ASSERT_TRUE(page->接收胆组排序出图数据(payload));
  // Repeated index lists count once: five positions, the empty first item skipped.
  ASSERT_EQ(s().输出().按位置号码集合列表.size(), 5u);
  EXPECT_EQ(s().输出().按位置号码集合列表[0].位置名称, "万位");
  EXPECT_EQ(s().输出().按位置号码集合列表[0].胆码列表, (std::vector<int>{3, 7}));
  // Items 0, 5 and 10 all name position 0; the first one's label wins, with its blanks trimmed.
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
  // Only the first and last items survive. An empty label is filled with the position's name, a
  // repeated index list is dropped despite its different label, and index 7 and the three-position
  // item don't fit a two-star chart.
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
  // Makes sure there is a chart to clear, or the checks after the reset would pass on an untouched
  // page.
  ASSERT_TRUE(r().有图表());
  ASSERT_TRUE(page->重置为新工作页签());
  EXPECT_EQ(s().星级(), 0);
  EXPECT_FALSE(r().有图表());
  EXPECT_EQ(page->顶部控制区().位置列表()->count(), 0);
  EXPECT_EQ(page->顶部控制区().星级按钮组()->checkedButton(), nullptr);
  EXPECT_TRUE(网格文本(page->顶部控制区().常用按钮网格()).isEmpty());
  // isVisibleTo tells whether the canvas would show along with the page, so the check means
  // something even while the page itself is not on screen.
  EXPECT_FALSE(page->部件().画布()->isVisibleTo(page.get()));
  EXPECT_EQ(page->摘要检查().摘要标签()->text(), 趋势摘要检查控制Mixin::默认摘要文本);
  EXPECT_EQ(page->摘要检查().周期信息标签()->text(), "选择走势后显示理论周期、注数和遗漏信息");
}

TEST_F(趋势页, 周期信息栏转义数据文本) {
  page->数据生成().设置计算函数([](long long, const 趋势刷新快照& snap, const 取消令牌&,
                                   const 趋势刷新回调&) { return 小结果(snap); });
  page->顶部控制区().星级按钮(1)->click();
  点击操作("大");
  // Puts markup straight into the state; the period click that follows rebuilds the line from it.
  // The label shows rich text, so unescaped data would be taken as formatting.
  s().设置趋势类型(QStringLiteral("<b>x</b>"));
  周期预设按钮(*page, 1)->click();
  const QString text = page->摘要检查().周期信息标签()->text();
  EXPECT_TRUE(text.contains("&lt;b&gt;x&lt;/b&gt; 单期 [万位]"));
  EXPECT_FALSE(text.contains("<b>"));
}

}  // namespace
