/*
 * Sends chart actions through the canvas signal and checks how the menu control carries them out
 * on a page held in memory. An action finds its chart by label in the page's scope mapping, and
 * the scope (positions, sub-label, number lists) tells which numbers the chart stands for. From
 * these the control copies numbers, hands them to the golden section, builds statistics or
 * switches the page to the complement. A switch rewrites the page snapshot and asks for a refresh;
 * the fake page only counts that request, so a test adds the redrawn chart's scope itself.
 */
#include "界面模块/指标分析/页面/趋势右键菜单控制.h"

#include "界面模块/指标分析/画布/趋势K线画布.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace 趋势右键菜单控制测试_文件 {

using json = nlohmann::ordered_json;

// The page as the chart actions see it: fields in memory, calls counted.
class 假趋势页面 : public 趋势右键菜单页面接口 {
 public:
  趋势刷新快照 _页面选择() const override { return 快照; }
  void _设置页面选择(const 趋势刷新快照& s) override { 快照 = s; }
  QString _默认位置名称() const override { return 默认位置; }
  void _设置默认位置名称(const QString& name) override { 默认位置 = name; }
  const 图表口径映射& _当前图表口径映射() const override { return 口径; }
  void _清空图表口径映射() override { 口径.clear(); }
  const 趋势理论周期映射& _当前理论周期映射() const override { return 周期; }
  const 趋势注数映射& _当前单式注数映射() const override { return 注数; }
  // A label without lines gives an empty list, which the statistics action has to treat as a chart
  // with no data.
  彩票K线列表 _图表K线列表(const VelquaAI图表标签& label) const override {
    const auto* lines = k线组.查找(label);
    return lines ? *lines : 彩票K线列表{};
  }
  // Can be made to throw, so that a test can check that the analysis survives a failing bet count.
  long long _当前有效注数(const VelquaAI图表标签&) const override {
    if (有效注数出错) throw std::invalid_argument("bad");
    return 有效注数;
  }
  void _退出画布单图聚焦() override { ++退出聚焦次数; }
  void _恢复单位置选择(const QString& name) override { 单位置选择.append(name); }
  void 显示画布(bool) override {}
  void _刷新趋势图() override { ++刷新次数; }
  void 更新状态文本(const QString& text) override { 状态 = text; }
  void show_styled_message(const QString&, const QString&, const QString&) override {}
  // The payload is stored even when the page reports that it has no golden-section entry.
  bool _打开黄金分割并接收画布数据(const 画布黄金分割数据& payload) override {
    黄金数据 = payload;
    return 有黄金入口;
  }
  void _打开统计分析窗口(const TrendStatAnalysisResult&) override { ++统计窗口次数; }

  // Appends without looking for the label, so adding a label twice leaves both entries; clear the
  // mapping first to replace one.
  void 添加图(const VelquaAI图表标签& label, 图表口径 scope) { 口径.emplace_back(label, scope); }

  趋势刷新快照 快照;
  QString 默认位置;
  图表口径映射 口径;
  趋势理论周期映射 周期;
  趋势注数映射 注数;
  VelquaAIK线组 k线组;
  long long 有效注数 = 0;
  bool 有效注数出错 = false;
  bool 有黄金入口 = true;
  int 退出聚焦次数 = 0;
  int 刷新次数 = 0;
  int 统计窗口次数 = 0;
  QStringList 单位置选择;
  QString 状态;
  画布黄金分割数据 黄金数据;
};

class 右键动作 : public ::testing::Test {
 protected:
  void SetUp() override {
    page.快照.彩种代码 = QStringLiteral("ffc");
    page.快照.位置名称 = QStringLiteral("百十个");
    page.快照.位置索引列表 = {2, 3, 4};
    page.快照.星级 = 3;
    // Fills several kinds of condition at once, so the complement test can show that each is
    // cleared on the switch and comes back on the return.
    page.快照.选择.操作区已选择 = true;
    page.快照.选择.趋势类型 = QStringLiteral("号码遗漏");
    page.快照.选择.号码筛选 = std::vector<int>{5};
    page.快照.选择.同屏位置列表 = {{QStringLiteral("百位"), {2}}};
    page.快照.选择.条件包图表条件 = json{{"注数", 3}};
    按位置号码集合项 entry;
    entry.位置名称 = QStringLiteral("十位");
    entry.位置索引列表 = {3};
    entry.胆码列表 = {1, 2};
    page.快照.选择.按位置号码集合列表 = {entry};
    page.默认位置 = QStringLiteral("百十个");
    // Sub-label "5" over three positions stands for the numbers that contain a 5: 1000 - 9^3 =
    // 271. The counts 271 and 729 in the tests below come from this chart.
    图表口径 five;
    five.位置名称 = QStringLiteral("百十个");
    five.位置索引列表 = {2, 3, 4};
    five.子标签 = QStringLiteral("5");
    page.添加图(5, five);
    actions.接到画布(canvas);
  }
  // A right click on a chart of the canvas chose this action.
  void 右键(const QString& action, const 图表标签& label) {
    // Emitting the signal replaces the popup menu, so no menu has to be opened; SetUp must have
    // connected the canvas before.
    Q_EMIT canvas.chartActionTriggered(action, label);
  }
  假趋势页面 page;
  趋势右键菜单控制 actions{page};
  NumberKLineGridChart canvas;
};

TEST_F(右键动作, 未开放的动作只报状态) {
  右键(QStringLiteral("计划发布"), 5);
  EXPECT_EQ(page.状态, QStringLiteral("计划发布功能暂未开放"));
  EXPECT_EQ(page.刷新次数, 0);
}

TEST_F(右键动作, 提取组选号码去重后复制) {
  图表口径 packages;
  // The three numbers are orderings of the digits 0, 1 and 2, so as group numbers they fall
  // together into 012.
  packages.号码包列表 = {QStringLiteral("012"), QStringLiteral("021"), QStringLiteral("120")};
  page.添加图(QStringLiteral("P"), packages);
  右键(QStringLiteral("提取号码（组选）"), QStringLiteral("P"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("012"));
  EXPECT_EQ(page.状态, QStringLiteral("成功复制（1）注。"));
  右键(QStringLiteral("提取号码（直选）"), 5);
  EXPECT_EQ(page.状态, QStringLiteral("成功复制（271）注。"));
  // 271 numbers fill 14 lines at 20 a line: 13 full lines hold 260 and the last one holds 11.
  EXPECT_EQ(QGuiApplication::clipboard()->text().split(QLatin1Char('\n')).size(), 14);
}

TEST_F(右键动作, 没有号码的图给出提示) {
  图表口径 nothing;
  nothing.子标签 = QStringLiteral("空");
  page.快照.选择.分类名称.clear();
  page.添加图(QStringLiteral("空"), nothing);
  右键(QStringLiteral("提取号码（直选）"), QStringLiteral("空"));
  EXPECT_EQ(page.状态, QStringLiteral("当前图没有可提取的号码。"));
}

TEST_F(右键动作, 反集切换清空其它条件并可原样切回) {
  // A full copy of the snapshot, taken before the switch, to compare with after the way back.
  const 趋势刷新快照 before = page.快照;
  右键(QStringLiteral("反集"), 5);
  EXPECT_EQ(page.状态, QStringLiteral("已切换为反集号码图，共729注"));
  EXPECT_EQ(page.刷新次数, 1);
  EXPECT_EQ(page.退出聚焦次数, 1);
  const auto& s = page.快照;
  EXPECT_EQ(s.选择.趋势类型, QStringLiteral("反集"));
  EXPECT_EQ(s.星级, 3);
  EXPECT_FALSE(s.选择.号码筛选);
  EXPECT_FALSE(s.选择.条件包图表条件);
  EXPECT_TRUE(s.选择.同屏位置列表.empty());
  // A per-position list would take the refresh before the complement.
  EXPECT_TRUE(s.选择.按位置号码集合列表.empty());
  ASSERT_TRUE(s.选择.反集图表条件);
  // The two counts add up to the whole space of three positions: 271 + 729 = 1000.
  EXPECT_EQ((*s.选择.反集图表条件)["原始注数"], 271);
  EXPECT_EQ((*s.选择.反集图表条件)["反集注数"], 729);
  EXPECT_EQ((*s.选择.反集图表条件)["原图表标签"], 5);
  EXPECT_EQ(page.单位置选择, QStringList{QStringLiteral("百十个")});

  // The refresh draws the complement chart; "反集" on it goes back.
  图表口径 complement;
  // The scope takes the source chart's label and scope from the stored condition, since the way
  // back starts from what the complement chart carries.
  complement.对象类型 = QStringLiteral("反集");
  complement.原图表标签 = 5;
  complement.原图表口径 = (*s.选择.反集图表条件)["原图表口径"];
  page.添加图(QStringLiteral("反集"), complement);
  右键(QStringLiteral("反集"), QStringLiteral("反集"));
  EXPECT_EQ(page.状态, QStringLiteral("已从反集切回原图"));
  EXPECT_EQ(page.刷新次数, 2);
  EXPECT_FALSE(page.快照.选择.反集图表条件);
  // The old scopes describe charts that are no longer selected, so the mapping is emptied until
  // the next refresh.
  EXPECT_TRUE(page.口径.empty());
  EXPECT_EQ(page.快照.选择.趋势类型, before.选择.趋势类型);
  EXPECT_EQ(page.快照.选择.号码筛选, before.选择.号码筛选);
  EXPECT_EQ(page.快照.选择.条件包图表条件, before.选择.条件包图表条件);
  ASSERT_EQ(page.快照.选择.同屏位置列表.size(), 1U);
  EXPECT_EQ(page.快照.选择.同屏位置列表[0].位置名称, QStringLiteral("百位"));
  ASSERT_EQ(page.快照.选择.按位置号码集合列表.size(), 1U);
  EXPECT_EQ(page.快照.选择.按位置号码集合列表[0].胆码列表, (std::vector<int>{1, 2}));
  EXPECT_EQ(page.快照.位置索引列表, before.位置索引列表);
  EXPECT_TRUE(page.快照.选择.操作区已选择);
}

TEST_F(右键动作, 全部号码的图没有反集且页面不变) {
  图表口径 all;
  all.位置索引列表 = {4};
  // One position has ten possible numbers and the chart holds all of them, so the complement would
  // be empty. The action must stop before it touches the snapshot or asks for a refresh.
  all.号码集合 = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  page.添加图(QStringLiteral("全"), all);
  右键(QStringLiteral("反集"), QStringLiteral("全"));
  EXPECT_EQ(page.状态, QStringLiteral("当前图已经包含全部号码，没有反集号码。"));
  EXPECT_EQ(page.刷新次数, 0);
  EXPECT_EQ(page.快照.选择.趋势类型, QStringLiteral("号码遗漏"));
}

TEST_F(右键动作, 四位图未知注数逐号计算反集) {
  图表口径 four;
  four.位置索引列表 = {1, 2, 3, 4};
  four.子标签 = QStringLiteral("5");
  page.添加图(QStringLiteral("四位5"), four);
  右键(QStringLiteral("反集"), QStringLiteral("四位5"));
  ASSERT_TRUE(page.快照.选择.反集图表条件);
  EXPECT_EQ((*page.快照.选择.反集图表条件)["反集注数"], 6561);  // 9^4 numbers without a 5
  // The star count follows the chart's four positions and replaces the 3 that the page had.
  EXPECT_EQ(page.快照.星级, 4);
}

TEST_F(右键动作, 没有原页面状态时按原图口径重建选择) {
  图表口径 source;
  source.位置名称 = QStringLiteral("个位");
  source.位置索引列表 = {4};
  source.子标签 = QStringLiteral("A");
  source.号码集合 = {3, 3, 7};
  source.对象类型 = QStringLiteral("号码组");
  图表口径 complement;
  complement.对象类型 = QStringLiteral("反集");
  complement.原图表标签 = QStringLiteral("A");
  complement.原图表口径 = source.转字典();
  page.添加图(QStringLiteral("反集"), complement);
  // The condition holds a count but no saved page state, so the selection has to be rebuilt from
  // the source scope. Its numbers 3, 3, 7 become 3 and 7, its single position gives star 1, and
  // the digit filter left from SetUp has to go.
  page.快照.选择.反集图表条件 = json{{"反集注数", 8}};
  右键(QStringLiteral("反集"), QStringLiteral("反集"));
  EXPECT_EQ(page.状态, QStringLiteral("已从反集切回原图"));
  EXPECT_EQ(page.快照.选择.趋势类型, QStringLiteral("号码组"));
  ASSERT_TRUE(page.快照.选择.号码集合映射);
  EXPECT_EQ(page.快照.选择.号码集合映射->at(0).first, QStringLiteral("A"));
  EXPECT_EQ(page.快照.选择.号码集合映射->at(0).second, (std::vector<int>{3, 7}));
  EXPECT_EQ(page.快照.位置名称, QStringLiteral("个位"));
  EXPECT_EQ(page.快照.星级, 1);
  EXPECT_FALSE(page.快照.选择.反集图表条件);
  EXPECT_FALSE(page.快照.选择.号码筛选);

  page.口径.clear();
  // With neither a source scope nor a stored condition there is nothing to go back to, so the
  // action only reports that.
  complement.原图表口径.reset();
  page.添加图(QStringLiteral("反集"), complement);
  page.快照.选择.反集图表条件.reset();
  右键(QStringLiteral("反集"), QStringLiteral("反集"));
  EXPECT_EQ(page.状态, QStringLiteral("暂时找不到原图条件，请重新选择一次图形。"));
}

TEST_F(右键动作, 黄金分割的交接与拒绝) {
  page.快照.随机.号码包映射 = {
      {QStringLiteral("R"), {QStringLiteral("123"), QStringLiteral("456")}}};
  图表口径 random;
  random.位置索引列表 = {2, 3, 4};
  random.子标签 = QStringLiteral("R 分80");
  random.对象类型 = QStringLiteral("V字图");
  // The scope's list holds a package name instead of numbers; the two numbers that are handed over
  // come from the page's random package mapping under "R".
  random.号码包列表 = {QStringLiteral("V字号码包")};
  page.添加图(QStringLiteral("R"), random);
  右键(QStringLiteral("黄金分割"), QStringLiteral("R"));
  EXPECT_EQ(page.状态, QStringLiteral("已把当前图2注送到黄金分割"));
  EXPECT_EQ(page.黄金数据.号码列表, (QStringList{"123", "456"}));
  EXPECT_EQ(page.黄金数据.星级, 3);
  EXPECT_EQ(page.黄金数据.位置名称, "百十个");
  EXPECT_EQ(page.黄金数据.来源名称, "V字图R 分80");

  page.有黄金入口 = false;
  右键(QStringLiteral("黄金分割"), QStringLiteral("R"));
  EXPECT_EQ(page.状态, QStringLiteral("主窗口暂时无法打开黄金分割页。"));
  // The golden-section page hides the entry and is not handed its own charts.
  canvas.设置右键菜单隐藏动作({QStringLiteral("黄金分割")});
  右键(QStringLiteral("黄金分割"), QStringLiteral("R"));
  EXPECT_EQ(page.状态, QStringLiteral("黄金分割页内不重复提供黄金分割入口"));
}

// Builds bars with issues numbered from 1 and the same figure as value and close. A 0 marks a draw
// that hit, any other value a miss.
彩票K线列表 右键遗漏序列(std::initializer_list<double> values) {
  彩票K线列表 out;
  int issue = 1;
  for (const double v : values) {
    彩票K线 bar;
    bar.issue = QString::number(issue++);
    bar.metric_name = QStringLiteral("号码遗漏");
    bar.value = bar.close = v;
    out.push_back(bar);
  }
  return out;
}

TEST_F(右键动作, 统计分析的周期后备与对象名) {
  右键(QStringLiteral("统计分析"), 5);
  EXPECT_EQ(page.状态, QStringLiteral("当前图没有可统计的数据。"));
  EXPECT_FALSE(actions.最近统计分析结果());

  page.k线组.设置(5, 右键遗漏序列({1, 0, 1, 2, 0, 1}));
  // The failing bet count must not stop the analysis. The period is then taken from the bars, 6 /
  // 2 = 3, and not from the bets, where 1000 / 271 would give about 3.69.
  page.有效注数出错 = true;
  page.注数[VelquaAI图表标签(QStringLiteral("5"))] = 271;
  右键(QStringLiteral("统计分析"), 5);
  ASSERT_TRUE(actions.最近统计分析结果());
  const auto& r = *actions.最近统计分析结果();
  EXPECT_NEAR(r.theory_cycle, 3.0, 1e-9);  // six bars, two hits
  EXPECT_EQ(r.unit_count, 271);
  EXPECT_EQ(r.total_space, 1000);
  EXPECT_EQ(r.object_name, QStringLiteral("图表5"));
  EXPECT_EQ(r.sample_count, 6);
  EXPECT_TRUE(page.状态.startsWith(QStringLiteral("已生成图表5统计分析：样本6期，风险")));
  EXPECT_EQ(page.统计窗口次数, 1);

  // No hits and no bets: nothing gives the chart a finite period.
  page.k线组.设置(5, 右键遗漏序列({1, 2, 3}));
  // With the mapping empty and the page's count at 0, the bets give no period, and a series
  // without a 0 gives none either, so the result is infinite.
  page.注数.clear();
  page.有效注数出错 = false;
  右键(QStringLiteral("统计分析"), 5);
  EXPECT_TRUE(std::isinf(actions.最近统计分析结果()->theory_cycle));
}

}  // namespace 趋势右键菜单控制测试_文件
