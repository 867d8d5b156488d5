/*
 * Drives the plan page as a user would: it clicks templates, changes parameters, moves and closes
 * tabs, and reads back texts, tables, buttons and the clipboard. PlanPageTest makes a page for
 * each of its tests; the probe reaches the widgets, and the page's tab collection gives the state
 * behind them, so both sides can be compared. Plans are hand-made sheets passed to 应用生成结果 under a
 * tab's id, which therefore has to be opened first. Some tests also build the page in shares
 * before its first show, and a few check a dialog and context menus without a page.
 */
#include "界面模块/计划追号/计划追号模块.h"
#include "界面模块/计划追号/计划视图探针.h"

#include "support/布局到定.h"
#include "数据模块/彩票开奖配置.h"
#include "界面模块/计划追号/plan_tracking_dialogs.h"
#include "界面模块/计划追号/plan_tracking_style.h"
#include "界面模块/计划追号/计划位置组合.h"
#include "界面模块/计划追号/计划结果显示.h"
#include "界面模块/计划追号/计划页签测试操作.h"
#include "界面模块/通用组件/外部号码文本框.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <QTest>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace 计划追号模块_test {

QStringList 下拉文本(const QComboBox* combo) {
  QStringList texts;
  for (int i = 0; i < combo->count(); ++i) {
    texts.append(combo->itemText(i));
  }
  return texts;
}

// Separators are left out, as they have no text of their own to serve as a key.
std::map<QString, bool> 菜单状态(QMenu* menu) {
  std::map<QString, bool> states;
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator()) {
      states[action->text()] = action->isEnabled();
    }
  }
  return states;
}

// The labels stand out of order, 7, 1, 3, while the page shows them sorted as 1 3 7. The score
// 72.5 appears there as 72.
标准计划单 定位胆计划(std::vector<int> positions) {
  标准计划单 sheet;
  sheet.彩种名称 = QStringLiteral("测试彩");
  sheet.模板编号 = QStringLiteral("定位胆胆码");
  sheet.玩法类型 = QStringLiteral("定位胆");
  sheet.玩法名称 = QStringLiteral("定位胆");
  sheet.位置名称 = QStringLiteral("定位胆");
  sheet.星级 = QStringLiteral("一星");
  sheet.位置索引列表 = std::move(positions);
  sheet.推荐号码列表 = {QStringLiteral("胆码7"), QStringLiteral("胆码1"), QStringLiteral("胆码3")};
  sheet.输出注数 = 3;
  sheet.总候选注数 = 10;
  sheet.计划周期 = 3;
  sheet.AI评分 = 72.5;
  sheet.风险等级 = QStringLiteral("中");
  sheet.选号可信度 = QStringLiteral("样本不足");
  sheet.计划状态 = QStringLiteral("正式候选");
  return sheet;
}

// Owns one page at a time and collects its status messages. Tests that need a fresh page release
// the old one and create another.
class PlanPageTest : public ::testing::Test {
 protected:
  void SetUp() override { 创建页面(QString()); }
  void TearDown() override { 释放页面(); }

  // The previous page must have been released, since the pointer is simply overwritten.
  void 创建页面(const QString& close_icon) {
    page = BaseModule::create<计划追号模块>(nullptr, m_dir.filePath(QStringLiteral("report.json")),
                                            close_icon);
    page->resize(1280, 800);
    // The messages are not cleared between pages, so a test that recreates the page still sees the
    // earlier ones.
    QObject::connect(page, &BaseModule::status_changed,
                     [this](const QString& text) { statuses << text; });
  }
  // cleanup has to run while the page still exists. Resetting the pointer makes a second call do
  // nothing, so TearDown can follow a test that has released the page itself.
  void 释放页面() {
    if (page != nullptr) {
      page->cleanup();
      delete page;
      page = nullptr;
    }
  }

  // Built on every call, so it follows the page when a test replaces it.
  PlanTrackingViewProbe v() { return PlanTrackingViewProbe(page->视图()); }
  int 当前() { return v().计划页签控件()->currentIndex(); }
  // The index must name an open tab, as the result is dereferenced at once. The reference shows
  // later changes to the tab and ends with it.
  const 计划页签& 页签(int index) { return *page->页签集合().按索引(index); }

  // As a member it outlives TearDown, so the directory is still there while the page is cleaned up
  // and deleted.
  QTemporaryDir m_dir;
  计划追号模块* page = nullptr;
  QStringList statuses;
};

}  // namespace 计划追号模块_test

using namespace 计划追号模块_test;

// The badge must agree with the templates counted in the tree: ten, spread over three expanded
// categories.
TEST_F(PlanPageTest, LibraryHoldsTenTemplatesUnderThreeCategories) {
  QTreeWidget* tree = v().项目树();
  ASSERT_EQ(tree->topLevelItemCount(), 3);
  QStringList categories;
  int templates = 0;
  for (int i = 0; i < 3; ++i) {
    categories.append(tree->topLevelItem(i)->text(0));
    EXPECT_TRUE(tree->topLevelItem(i)->isExpanded());
    templates += tree->topLevelItem(i)->childCount();
  }
  EXPECT_EQ(categories, QStringList({"胆码计划", "单式计划", "形态计划"}));
  EXPECT_EQ(templates, 10);
  EXPECT_EQ(v().计划库状态标签()->text(), QStringLiteral("10模板"));
  // A fresh page has no tab and hides its configuration.
  EXPECT_EQ(page->页签集合().数量(), 0);
  EXPECT_TRUE(v().plan_parameter_toolbar()->isHidden());
  EXPECT_TRUE(v().计划页签控件()->isHidden());
}

// 不定位胆 allows two to five stars, so a click on it starts at two, and asking for one star ends at
// two as well.
TEST_F(PlanPageTest, TemplateClickMakesTabWithAnAllowedStar) {
  QTreeWidget* tree = v().项目树();
  QTreeWidgetItem* dan = tree->topLevelItem(0)->child(1);
  ASSERT_EQ(dan->text(0), QStringLiteral("不定位胆"));
  // Emits the tree's signal directly, so the click needs no visible window or mouse position.
  Q_EMIT PlanTrackingViewProbe(page->视图()).项目树()->itemClicked(dan, 0);
  ASSERT_EQ(page->页签集合().数量(), 1);
  EXPECT_EQ(页签(0).参数.模板编号, QStringLiteral("不定位胆胆码"));
  EXPECT_EQ(页签(0).参数.星级, 2);
  EXPECT_EQ(v().星级下拉()->currentText(), QStringLiteral("二星"));
  EXPECT_FALSE(v().plan_parameter_toolbar()->isHidden());

  // A star the template does not allow moves to its first allowed one.
  计划页签测试操作::新建页签(*page, QStringLiteral("不定位胆胆码"), 1);
  EXPECT_EQ(页签(1).参数.星级, 2);
  EXPECT_EQ(当前(), 1);
  EXPECT_EQ(下拉文本(v().星级下拉()), QStringList({"二星", "三星", "四星", "五星"}));
}

// A page used before its first show (as the work tabs make one a turn
// ahead) shows what was chosen meanwhile, with the work area between the
// library and the result panel.
TEST_F(PlanPageTest, TabOpenedBeforeTheFirstShowIsOnScreenInTheWorkArea) {
  ASSERT_FALSE(计划页签测试操作::新建页签(*page, QStringLiteral("直选大底"), 3).isEmpty());
  v().风险模式下拉()->setCurrentIndex(1);
  const QString risk = v().风险模式下拉()->currentText();
  page->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
  // Being exposed does not mean that the posted layout requests have run, so the sizes are read
  // after the layout has come to rest.
  ASSERT_TRUE(布局到定(page));

  QSplitter* columns = v().主分割器();
  ASSERT_EQ(columns->count(), 3);
  EXPECT_TRUE(columns->widget(0)->isAncestorOf(v().项目树()));
  EXPECT_TRUE(columns->widget(1)->isAncestorOf(v().计划页签控件()));
  EXPECT_TRUE(columns->widget(1)->isAncestorOf(v().plan_parameter_toolbar()));
  EXPECT_TRUE(columns->widget(2)->isAncestorOf(v().推荐号文本框()));
  // The work area takes the width the side columns leave.
  EXPECT_GT(columns->widget(1)->width(), columns->widget(0)->width());
  EXPECT_GT(columns->widget(1)->width(), columns->widget(2)->width());
  for (int i = 0; i < columns->count(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(columns->widget(i)->isVisible());
    // A column can count as visible and still lie outside the splitter, so its rectangle is
    // checked too.
    EXPECT_TRUE(columns->rect().contains(columns->widget(i)->geometry()));
  }
  EXPECT_TRUE(v().计划页签控件()->isVisible());
  EXPECT_EQ(v().计划页签控件()->count(), 1);
  EXPECT_TRUE(v().plan_parameter_toolbar()->isVisible());
  EXPECT_EQ(v().星级下拉()->currentText(), QStringLiteral("三星"));
  EXPECT_EQ(v().风险模式下拉()->currentText(), risk);
  EXPECT_EQ(页签(0).参数.星级, 3);
}

// The work tabs put the page's columns in a share a turn before its first
// show: a tab opened after any number of them (before the first, between
// them, after the last) is on screen in the work area with what was chosen,
// the parameters between the tabs and the review table, and until the show
// nothing of the page is on screen, not even in a window of its own.
TEST_F(PlanPageTest, TabOpenedBetweenThePreparationSharesIsOnScreenInTheWorkArea) {
  // Uses up the fixture's first page to learn the number of shares. The loop below then opens the
  // tab at every split point, from before the first share to after the last, on a fresh page each
  // time.
  int shares = 0;
  for (工作页签分轮准备& prepared = *page; prepared.有待准备(); prepared.准备下一份()) ++shares;
  ASSERT_GE(shares, 2);
  for (int before = 0; before <= shares; ++before) {
    SCOPED_TRACE(before);
    释放页面();
    创建页面(QString());
    // Bound after the page is recreated, because the page of the previous pass is gone.
    工作页签分轮准备& prepared = *page;
    for (int i = 0; i < before; ++i) prepared.准备下一份();
    ASSERT_FALSE(计划页签测试操作::新建页签(*page, QStringLiteral("直选大底"), 3).isEmpty());
    v().风险模式下拉()->setCurrentIndex(1);
    const QString risk = v().风险模式下拉()->currentText();
    // A widget without a parent is a top-level one, so a column built before it has its place
    // would turn up in this list.
    const auto nothing_on_screen = [] {
      for (QWidget* widget : QApplication::topLevelWidgets()) EXPECT_FALSE(widget->isVisible());
    };
    nothing_on_screen();
    while (prepared.有待准备()) prepared.准备下一份();
    // Checked again because the remaining shares run with a tab already open, which could bring
    // its parameters on screen too early.
    nothing_on_screen();

    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
    ASSERT_TRUE(布局到定(page));
    QSplitter* columns = v().主分割器();
    ASSERT_EQ(columns->count(), 3);
    EXPECT_TRUE(columns->widget(0)->isAncestorOf(v().项目树()));
    EXPECT_TRUE(columns->widget(2)->isAncestorOf(v().推荐号文本框()));
    QWidget* work = columns->widget(1);
    QWidget* toolbar = v().plan_parameter_toolbar();
    QWidget* table = &page->视图().复盘表();
    ASSERT_TRUE(work->isAncestorOf(toolbar));
    ASSERT_TRUE(work->isAncestorOf(table));
    EXPECT_TRUE(toolbar->isVisible());
    // The widgets may sit in different nested parents, so their tops are mapped to the work area
    // before they are compared.
    const auto top = [work](QWidget* widget) { return widget->mapTo(work, QPoint(0, 0)).y(); };
    // The bottom of the tabs may touch the top of the toolbar but not pass it, and the same holds
    // for the toolbar and the table. This checks the order and rules out an overlap.
    EXPECT_LE(top(v().计划页签控件()) + v().计划页签控件()->height(), top(toolbar));
    EXPECT_LE(top(toolbar) + toolbar->height(), top(table));
    EXPECT_EQ(v().计划页签控件()->count(), 1);
    EXPECT_EQ(v().星级下拉()->currentText(), QStringLiteral("三星"));
    EXPECT_EQ(v().风险模式下拉()->currentText(), risk);
  }
}

// A page the work tabs prepare in their stack, beneath the page on screen,
// is laid out and painted ahead there, a share a turn: shown (the stack
// shorter by then), it paints in its final place, and it looks as a page
// shown at once does, empty and with the tab a hand-off opens then.
TEST_F(PlanPageTest, PagePreparedInItsHolderLooksAsOneShownAtOnce) {
  // The workspace's place in its scroll area when it first paints.
  struct 首次绘制 : QObject {
    // Null until the first paint; later paints leave it alone, as the question is where the page
    // appeared first.
    QRect place;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Paint && place.isNull())
        place = static_cast<QWidget*>(watched)->geometry();
      // Lets the event go on to the workspace, which would otherwise not be painted.
      return false;
    }
  };
  // Shows one page inside a stack, prepared in shares or not, and returns two pictures: the empty
  // page and the same page with one tab open.
  const auto pictures = [this](bool in_shares) {
    QStackedWidget holder;
    holder.resize(1000, 700);
    // This blank page stays the current one, so the plan page is prepared hidden beneath it.
    holder.addWidget(new QWidget());
    holder.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&holder));
    auto* made = BaseModule::create<计划追号模块>(
        nullptr, m_dir.filePath(QStringLiteral("holder_report.json")), QString());
    holder.addWidget(made);
    int shares = 0;
    for (工作页签分轮准备& prepared = *made; in_shares && prepared.有待准备(); ++shares)
      prepared.准备下一份();
    // One check for both runs: preparing must take more than three shares, while the other run
    // skips the loop and counts 0.
    EXPECT_EQ(shares > 3, in_shares);
    // Shorter by the time it is shown, as the work area is once the row of
    // work tabs appears above it with the first tab.
    holder.resize(1000, 660);
    首次绘制 first;
    QWidget* workspace = made->findChild<QWidget*>(QStringLiteral("planTrackingWorkspace"));
    workspace->installEventFilter(&first);
    holder.setCurrentWidget(made);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !first.place.isNull(); }, 10000));
    EXPECT_TRUE(布局到定(&holder));
    // A first paint in any other rectangle would mean that the page visibly jumped into place
    // after it was shown.
    EXPECT_EQ(first.place, workspace->geometry());
    std::vector<QImage> shown{holder.grab().toImage()};
    EXPECT_FALSE(计划页签测试操作::新建页签(*made, QStringLiteral("直选大底"), 3).isEmpty());
    EXPECT_TRUE(布局到定(&holder));
    shown.push_back(holder.grab().toImage());
    // The filter is declared after the holder and so is destroyed before the workspace it watches;
    // it is taken off before that.
    workspace->removeEventFilter(&first);
    // The holder deletes the page as its child at the end of this function, so cleanup has to come
    // first.
    made->cleanup();
    return shown;
  };
  const std::vector<QImage> shown_at_once = pictures(false);
  const std::vector<QImage> prepared = pictures(true);
  // Picture 0 is the empty page and picture 1 the one with a tab. Whole images are compared, so a
  // shifted line or another colour counts as a difference.
  for (std::size_t i = 0; i < prepared.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(prepared[i] == shown_at_once[i]);
  }
}

// A page closed before its columns are all put in (a work tab closed while
// it opens) is taken apart cleanly whatever is still waiting: with a tab
// open, its parameters shown, after each number of shares.
TEST_F(PlanPageTest, PageClosedBeforeItsColumnsAreInIsDestroyedCleanly) {
  int shares = 0;
  for (工作页签分轮准备& prepared = *page; prepared.有待准备(); prepared.准备下一份()) ++shares;
  // Stops one short of the full count, so at least one share is still waiting at every close.
  for (int done = 0; done < shares; ++done) {
    SCOPED_TRACE(done);
    释放页面();
    创建页面(QString());
    ASSERT_FALSE(计划页签测试操作::新建页签(*page, QStringLiteral("直选大底"), 3).isEmpty());
    // A QPointer becomes null when its widget is destroyed. It therefore exposes a widget that was
    // not yet placed under the page and was left behind when the page went.
    QPointer<QWidget> toolbar = v().plan_parameter_toolbar();
    QPointer<QWidget> table = &page->视图().复盘表();
    for (int i = 0; i < done; ++i) page->准备下一份();
    // Holds the premise of the pass: if opening the tab had used up the shares, the page would no
    // longer be closed halfway.
    ASSERT_TRUE(page->有待准备());
    释放页面();
    // Carries out pending deleteLater calls, as no event loop is running here to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(toolbar.isNull());
    EXPECT_TRUE(table.isNull());
  }
}

// The fixed-position template offers single places and hides the star choice, since it has one
// star. Its first option, 定位胆, covers all five places.
TEST_F(PlanPageTest, PositionOptionsFollowTemplateAndLottery) {
  计划页签测试操作::新建页签(*page, QStringLiteral("定位胆胆码"), 1);
  EXPECT_EQ(下拉文本(v().位置下拉()), QStringList({"定位胆", "万", "千", "百", "十", "个"}));
  EXPECT_TRUE(v().星级字段组()->isHidden());
  EXPECT_EQ(页签(0).参数.星级, 1);
  EXPECT_EQ(页签(0).参数.位置索引列表, (std::vector<int>{0, 1, 2, 3, 4}));

  // Three places out of five give ten combinations. Neighbouring places have names of their own,
  // 前三, 中三 and 后三; the others are spelled out place by place.
  const auto three = 计划位置组合::生成列表(3, 查找计划玩法模板(QStringLiteral("直选大底"), 3),
                                            获取彩种号码位数(page->当前彩种代码()));
  QStringList names;
  for (const auto& combo : three) {
    names.append(combo.first);
  }
  EXPECT_EQ(names, QStringList({"前三", "万千十", "万千个", "万百十", "万百个", "万十个", "中三",
                                "千百个", "千十个", "后三"}));

  // Switches the page to a lottery with three digits, where three stars fit in just one way.
  page->update_data({.lottery_type = "pl3", .lottery_name = "排列三"});
  const auto whole = 计划位置组合::生成列表(3, 查找计划玩法模板(QStringLiteral("直选大底"), 3),
                                            获取彩种号码位数(page->当前彩种代码()));
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(whole.front().first, QStringLiteral("三星全位"));
}

// The two tabs differ in template and star, so a value written to the wrong tab would show.
TEST_F(PlanPageTest, ControlsAndTabsStayInStepBothWays) {
  计划页签测试操作::新建页签(*page, QStringLiteral("直选大底"), 3);
  计划页签测试操作::新建页签(*page, QStringLiteral("不定位胆胆码"), 4);
  // Programmatic refills run no handler: creating the second tab left the
  // first one's choices alone.
  EXPECT_EQ(页签(0).参数.模板编号, QStringLiteral("直选大底"));
  EXPECT_EQ(页签(0).参数.星级, 3);

  // A change made in the box belongs to the current tab, here the second one; the first keeps 均衡.
  v().风险模式下拉()->setCurrentText(QStringLiteral("进取"));
  EXPECT_EQ(页签(1).参数.风险, 风险模式::进取);
  EXPECT_EQ(页签(0).参数.风险, 风险模式::均衡);

  // Switching fills the controls from the chosen tab. If that refill counted as a user's change,
  // it would write one tab's values into another.
  v().计划页签控件()->setCurrentIndex(0);
  EXPECT_EQ(v().风险模式下拉()->currentText(), QStringLiteral("均衡"));
  EXPECT_EQ(v().星级下拉()->currentText(), QStringLiteral("三星"));
  EXPECT_EQ(v().玩法模板下拉()->currentData().toString(), QStringLiteral("直选大底"));
  v().计划页签控件()->setCurrentIndex(1);
  EXPECT_EQ(v().风险模式下拉()->currentText(), QStringLiteral("进取"));
  EXPECT_EQ(v().星级下拉()->currentText(), QStringLiteral("四星"));
  EXPECT_EQ(v().出号范围标签()->text().left(5), QStringLiteral("AI推荐："));
}

// A plan survives switching away and back, but it was made for certain parameters. Changing one of
// them drops the plan and its candidates, and the tab waits for analysis again.
TEST_F(PlanPageTest, ParameterChangeDropsPlanButSwitchingKeepsIt) {
  const QString first = 计划页签测试操作::新建页签(*page, QStringLiteral("定位胆胆码"), 1);
  ASSERT_TRUE(page->应用生成结果(first, {定位胆计划({0, 1, 2, 3, 4})}));
  计划页签测试操作::新建页签(*page, QStringLiteral("直选大底"), 2);
  v().计划页签控件()->setCurrentIndex(0);
  EXPECT_TRUE(页签(0).有计划());
  // The digits 7, 1, 3 are sorted to 137 and written once per position, joined by dashes.
  EXPECT_EQ(v().推荐号文本框()->toPlainText(), QStringLiteral("137-137-137-137-137"));

  v().风险模式下拉()->setCurrentText(QStringLiteral("稳健"));
  EXPECT_FALSE(页签(0).有计划());
  EXPECT_TRUE(页签(0).AI周期候选列表.empty());
  EXPECT_EQ(页签(0).方案状态, 页签方案状态::等待自动分析);
  EXPECT_EQ(v().出号状态标签()->text(), QStringLiteral("参数已变更"));
  EXPECT_TRUE(v().推荐号文本框()->toPlainText().isEmpty());
  // A result for a tab that has been closed is dropped.
  EXPECT_FALSE(page->应用生成结果(QStringLiteral("TABGONE"), {定位胆计划({0})}));
}

TEST_F(PlanPageTest, MovedTabsAreClosedById) {
  const QString a = 计划页签测试操作::新建页签(*page, QStringLiteral("直选大底"), 1);
  const QString b = 计划页签测试操作::新建页签(*page, QStringLiteral("直选大底"), 2);
  const QString c = 计划页签测试操作::新建页签(*page, QStringLiteral("直选大底"), 3);
  // Moving index 0 to 2 turns a, b, c into b, c, a. From here on an index remembered from before
  // the move names another tab, so closing has to go by id.
  v().plan_tab_bar()->moveTab(0, 2);
  EXPECT_EQ(page->页签集合().编号列表(), QStringList({b, c, a}));

  // The context menu of the tab now at index 0 closes b, not a.
  QMenu* menu = 计划页签测试操作::页签右键菜单(*page, 0);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("关闭当前计划"));
  menu->actions().front()->trigger();
  // The menu is handed over to the caller, who has to delete it.
  delete menu;
  EXPECT_EQ(page->页签集合().编号列表(), QStringList({c, a}));

  // Each close button still closes its own tab after the move.
  auto* button = qobject_cast<QToolButton*>(v().plan_tab_bar()->tabButton(1, QTabBar::RightSide));
  ASSERT_NE(button, nullptr);
  button->click();
  EXPECT_EQ(page->页签集合().编号列表(), QStringList({c}));

  // One tab is left, so -1, 1 and 7 all name no tab, and neither closing nor switching may touch
  // the collection.
  for (int index : {-1, 1, 7}) {
    page->页签控制().handle_tab_close_requested(index);
    page->页签控制().handle_tab_changed(index);
  }
  Q_EMIT v().视图().页签栏().close_tab_requested(QString(), -1);  // a button that names no tab
  EXPECT_EQ(page->页签集合().数量(), 1);

  // Closing the last tab brings the page back to its empty state: parameters hidden, copying
  // disabled, and the footer saying that later draws are no longer counted.
  计划页签测试操作::关闭页签(*page, c);
  EXPECT_EQ(page->页签集合().数量(), 0);
  EXPECT_TRUE(v().plan_parameter_toolbar()->isHidden());
  EXPECT_EQ(v().出号状态标签()->text(), QStringLiteral("暂无运行计划"));
  EXPECT_EQ(v().plan_empty_state_text()->text(),
            QStringLiteral("当前没有运行中的计划，请从左侧玩法模板选择需要运行的计划。"));
  EXPECT_EQ(v().当前计划信息值()->text(), QStringLiteral("暂无运行计划"));
  EXPECT_EQ(v().风险提示值()->text(),
            QStringLiteral("计划页签已经关闭，后续开奖不会继续统计该计划。"));
  EXPECT_FALSE(v().复制号码按钮()->isEnabled());
  EXPECT_TRUE(statuses.contains(QStringLiteral("计划页签已关闭，后台跟踪已停止")));
}

// The same digits are shown in two forms. Over five positions they make one group in dashed form;
// on a single position each digit is a group of its own.
TEST_F(PlanPageTest, ResultPanelShowsPositionalDanPlan) {
  struct Case {
    std::vector<int> positions;
    const char16_t* box;
    const char16_t* groups;
    const char16_t* output;
  };
  // 83193 counts the five-digit draws in which at least one position hits. Three of ten digits are
  // chosen, so a position misses with seven: 100000 - 7 x 7 x 7 x 7 x 7 = 100000 - 16807 = 83193.
  for (const Case& c : std::vector<Case>{
           {{0, 1, 2, 3, 4}, u"137-137-137-137-137", u"组号：1组", u"3胆 / 83193/100000位置空间"},
           {{2}, u"1 3 7", u"组号：3组", u"3胆 / 10胆"}}) {
    const QString id = 计划页签测试操作::新建页签(*page, QStringLiteral("定位胆胆码"), 1);
    ASSERT_TRUE(page->应用生成结果(id, {定位胆计划(c.positions)}));
    EXPECT_EQ(v().推荐号文本框()->toPlainText(), QString::fromUtf16(c.box));
    EXPECT_EQ(v().组号数量标签()->text(), QString::fromUtf16(c.groups));
    QTableWidget* stats = v().出号统计表();
    QStringList names;
    QStringList values;
    for (int row = 0; row < 5; ++row) {
      names.append(stats->item(row, 0)->text());
      values.append(stats->item(row, 1)->text());
    }
    EXPECT_EQ(names, QStringList({"计划质量", "风险等级", "输出/候选池", "周期/历史", "正确率"}));
    EXPECT_EQ(values,
              QStringList({"72 · 观察", "中", QString::fromUtf16(c.output), "3期 / 0轮", "0.00%"}));
    EXPECT_EQ(v().出号状态标签()->text(), QStringLiteral("运行中"));
    EXPECT_EQ(v().当前计划信息值()->text(), QStringLiteral("测试彩-定位胆定位胆-3注-3期计划"));
    EXPECT_EQ(v().当前计划状态值()->text(),
              QStringLiteral("已完成0个周期，正确率0.00%，错误0个，最大连对0个，当前连对0个，"
                             "最大连错0个，当前连错0个"));
    EXPECT_EQ(v().当前预测周期值()->text(), QStringLiteral("第1期"));
    EXPECT_FALSE(v().风险提示值()->text().isEmpty());
    EXPECT_TRUE(v().复制号码按钮()->isEnabled());
  }
  // The tab opened last is current, so this is the plan with a single position.
  const 计划页签& shown = 页签(当前());
  ASSERT_TRUE(shown.当前计划单.has_value());
  const QString copy = 计划结果显示::生成当前计划文本(*shown.当前计划单, &shown,
                                                      page->结果面板().当前出号完整文本());
  EXPECT_EQ(copy.split(u'\n').size(), 9);
  EXPECT_TRUE(copy.contains(QStringLiteral("方案状态：运行中")));
}

// Every five-digit number goes in from the highest down and must come out in rising order,
// complete and without a page label.
TEST_F(PlanPageTest, WholeLargePackageGoesIntoTheBoxAtOnce) {
  QStringList numbers;
  for (int i = 99999; i >= 0; --i) {
    // Pads with zeros to five places, so 42 becomes 00042 and text order equals number order.
    numbers.append(QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')));
  }
  const QString id = 计划页签测试操作::新建页签(*page, QStringLiteral("直选大底"), 5);
  标准计划单 sheet;
  sheet.模板编号 = QStringLiteral("直选大底");
  sheet.玩法类型 = QStringLiteral("直选");
  sheet.星级 = QStringLiteral("五星");
  sheet.位置索引列表 = {0, 1, 2, 3, 4};
  sheet.推荐号码列表 = numbers;
  sheet.输出注数 = static_cast<int>(numbers.size());
  sheet.总候选注数 = 100000;
  sheet.计划周期 = 1;
  sheet.计划状态 = QStringLiteral("正式候选");
  ASSERT_TRUE(page->应用生成结果(id, {sheet}));
  const QString text = v().推荐号文本框()->toPlainText();
  // Five digits and a separator for each number, less the separator missing after the last: 599999
  // characters.
  EXPECT_EQ(text.size(), 100000 * 6 - 1);
  EXPECT_TRUE(text.startsWith(QStringLiteral("00000 00001 ")));
  EXPECT_EQ(page->结果面板().当前出号完整文本(), text);
  EXPECT_TRUE(v().号码页码标签()->isHidden());
}

TEST_F(PlanPageTest, ReviewTableColumnsFitTheViewport) {
  QTableWidget* table = v().计划表格();
  struct Case {
    int viewport;
    std::vector<int> widths;
  };
  // At 755 the widths make 54 + 3 x 140 + 280 = 754, one pixel inside the viewport. At 40 there is
  // no room to share out: the first column takes 39 and the others keep one pixel, so none
  // vanishes.
  for (const Case& c : std::vector<Case>{{755, {54, 140, 140, 140, 280}}, {40, {39, 1, 1, 1, 1}}}) {
    // Resizing the viewport itself gives the function an exact width, free of the table's frame
    // and scroll bars.
    table->viewport()->resize(c.viewport, 200);
    PlanTrackingView::fit_plan_table_columns(table);
    std::vector<int> widths;
    for (int column = 0; column < 5; ++column) {
      widths.push_back(table->horizontalHeader()->sectionSize(column));
    }
    EXPECT_EQ(widths, c.widths) << c.viewport;
  }
}

TEST_F(PlanPageTest, CopyingReviewRowsPutsFullNumbers) {
  计划页签测试操作::新建页签(*page, QStringLiteral("直选大底"), 3);
  计划周期记录 row;
  row.计划期间 = QStringLiteral("0001 - 0003期");
  row.计划结果 = QStringLiteral("中（第2期）");
  // Longer than the 160 characters a cell shows, and with a tab inside. The copy must hold all 200
  // digits and turn that tab into a blank, as tabs separate the copied columns.
  row.当前推荐号 = QString(200, u'1') + QStringLiteral("\t2");
  page->页签集合().按索引(0)->计划周期历史列表.push_back(row);
  // Away and back: the tab shows its archived cycles.
  计划页签测试操作::新建页签(*page, QStringLiteral("直选大底"), 1);
  v().计划页签控件()->setCurrentIndex(0);
  QTableWidget* table = v().计划表格();
  ASSERT_EQ(table->rowCount(), 1);
  EXPECT_EQ(table->item(0, 4)->text(), QString(160, u'1') + QStringLiteral("..."));

  // No row is selected yet, so the copy ends in a request to choose one.
  page->复盘表().copy_selected_plan_table_rows();
  EXPECT_TRUE(statuses.contains(QStringLiteral("请先选择要复制的计划复盘记录")));
  // A click on the first header selects all rows; one on another header leaves the selection as it
  // was.
  page->复盘表().handle_plan_table_header_clicked(2);
  EXPECT_TRUE(table->selectionModel()->selectedRows().isEmpty());
  page->复盘表().handle_plan_table_header_clicked(0);
  EXPECT_TRUE(statuses.contains(QStringLiteral("已全选计划复盘表，共 1 行")));
  page->复盘表().copy_selected_plan_table_rows();
  // The heading comes first, then the row. Its deadline was left empty and is copied as a dash.
  EXPECT_EQ(
      QApplication::clipboard()->text(),
      QStringLiteral(
          "序号\t计划期间\t最终截止\t计划结果\t当前推荐号\n1\t0001 - 0003期\t-\t中（第2期）\t") +
          QString(200, u'1') + QStringLiteral(" 2"));
}

// The review table keeps the cells a refresh leaves alike, so a draw does
// not repaint every archived row; a cell alike in text but not in tooltip or
// full numbers still takes the other tab's, and a tab shows only its rows.
TEST_F(PlanPageTest, ReviewTableShowsEachTabWholeAndKeepsUnchangedRows) {
  // The rule becomes the tooltip, and the note derives from it. Rows with different rules can thus
  // show the same text and still differ in what their cells carry.
  const auto archived = [](const QString& numbers, const QString& rule) {
    计划周期记录 row;
    row.计划期间 = QStringLiteral("0101 - 0103期");
    row.最终截止 = QStringLiteral("第2期 - 0102 - 1  2  3  4  5");
    row.计划结果 = QStringLiteral("中（第2期）");
    row.命中规则 = rule;
    row.当前推荐号 = numbers;
    row.运行说明 = rule + QStringLiteral("说明");
    return row;
  };
  计划页签测试操作::新建页签(*page, QStringLiteral("直选大底"), 3);
  计划页签测试操作::新建页签(*page, QStringLiteral("直选大底"), 3);
  计划周期记录 missed = archived(QStringLiteral("345 678"), QStringLiteral("甲"));
  missed.计划结果 = QStringLiteral("挂");
  page->页签集合().按索引(0)->计划周期历史列表 = {
      archived(QStringLiteral("123 456"), QStringLiteral("甲")), missed};
  page->页签集合().按索引(1)->计划周期历史列表 = {
      archived(QStringLiteral("789"), QStringLiteral("乙"))};
  QTableWidget* table = v().计划表格();
  using 单元格 = std::tuple<QString, QString, QString, QString, QString>;
  // Gathers what a cell shows and what it carries, so a comparison also finds a stale tooltip,
  // colour or hidden value. In the last column the first role holds the full numbers and the
  // second the note.
  const auto cells = [&] {
    std::vector<单元格> shown;
    for (int row = 0; row < table->rowCount(); ++row) {
      for (int column = 0; column < table->columnCount(); ++column) {
        const QTableWidgetItem* item = table->item(row, column);
        shown.emplace_back(item->text(), item->toolTip(), item->foreground().color().name(),
                           item->data(Qt::UserRole + 2).toString(),
                           item->data(Qt::UserRole + 3).toString());
      }
    }
    return shown;
  };
  v().计划页签控件()->setCurrentIndex(0);
  ASSERT_EQ(table->rowCount(), 2);
  const std::vector<单元格> first = cells();
  EXPECT_EQ(table->item(1, 3)->text(), u"挂");
  // Keeps the item's address: finding the same object after a refresh shows that the cell was left
  // in place and not replaced by an equal one.
  const QTableWidgetItem* kept = table->item(0, 4);
  page->复盘表().刷新(页签(0).计划周期历史列表);
  EXPECT_EQ(table->item(0, 4), kept);
  EXPECT_EQ(cells(), first);

  v().计划页签控件()->setCurrentIndex(1);
  // The first tab had two rows, so a row left over from it would be counted here.
  ASSERT_EQ(table->rowCount(), 1);
  EXPECT_EQ(table->item(0, 3)->text(), u"中（第2期）");
  // The text equals that of the first tab's cell and just the tooltip differs; a refresh that
  // compared texts alone would leave 甲 here.
  EXPECT_EQ(table->item(0, 3)->toolTip(), u"乙");
  EXPECT_EQ(table->item(0, 4)->text(), u"789");
  EXPECT_EQ(table->item(0, 4)->data(Qt::UserRole + 2).toString(), u"789");
  EXPECT_EQ(table->item(0, 4)->data(Qt::UserRole + 3).toString(), u"乙说明");

  // The second row was removed in between and has to come back whole, with its own result and
  // colour.
  v().计划页签控件()->setCurrentIndex(0);
  EXPECT_EQ(cells(), first);
}

// The icon path leads to a file that does not exist. The button then has no picture but keeps its
// size, its tooltip and its closing action.
TEST_F(PlanPageTest, MissingCloseIconLeavesAWorkingButton) {
  释放页面();
  创建页面(m_dir.filePath(QStringLiteral("missing.svg")));
  计划页签测试操作::新建页签(*page, QStringLiteral("直选大底"), 1);
  auto* button = qobject_cast<QToolButton*>(v().plan_tab_bar()->tabButton(0, QTabBar::RightSide));
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->icon().isNull());
  // The tab bar places the button itself; its own size is fixed.
  EXPECT_EQ(button->minimumSize(), QSize(22, 22));
  EXPECT_EQ(button->maximumSize(), QSize(22, 22));
  EXPECT_EQ(button->toolTip(), QStringLiteral("关闭当前计划"));
  button->click();
  EXPECT_EQ(page->页签集合().数量(), 0);
}

TEST(RiskModeHelp, MarksTheCurrentMode) {
  struct Case {
    const char* mode;
    int selected;
    const char16_t* title;
  };
  // The second name matches none of the three cards, and the dialog then marks the middle one, 均衡.
  for (const Case& c :
       std::vector<Case>{{"进取", 2, u"进取（当前）"}, {"激进", 1, u"均衡（当前）"}}) {
    RiskModeHelpDialog dialog(QString::fromUtf8(c.mode));
    ASSERT_EQ(dialog.mode_cards().size(), 3u);
    // Looks at all three cards, so a second marked card fails as well as a missing one.
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(dialog.mode_cards()[static_cast<std::size_t>(i)]->property("selected").toBool(),
                i == c.selected);
    }
    const auto titles =
        dialog.mode_cards()[static_cast<std::size_t>(c.selected)]->findChildren<QLabel*>(
            QStringLiteral("riskModeTitle"));
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles.front()->text(), QString::fromUtf16(c.title));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("风险模式说明"));
  }
}

TEST(ChineseTextMenus, EnableOnlyWhatTheBoxAllows) {
  // Puts text on the clipboard first, so that a disabled paste entry comes from the box and not
  // from an empty clipboard.
  QApplication::clipboard()->setText(QStringLiteral("x"));
  QTextEdit box;
  box.setPlainText(QStringLiteral("12 34"));
  // Read-only with everything selected: copying and selecting remain, while the entries that would
  // change the text are off.
  box.setReadOnly(true);
  box.selectAll();
  std::unique_ptr<QMenu> menu(build_chinese_text_edit_context_menu(&box));
  EXPECT_EQ(菜单状态(menu.get()), (std::map<QString, bool>{{"撤销", false},
                                                           {"重做", false},
                                                           {"剪切", false},
                                                           {"复制", true},
                                                           {"粘贴", false},
                                                           {"删除", false},
                                                           {"全选", true}}));
  // The map above sorts its keys, so the order of the entries is read from the menu itself.
  QStringList order;
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator()) {
      order.append(action->text());
    }
  }
  EXPECT_EQ(order, chinese_text_context_menu_labels());

  QLineEdit password;
  // A password field does not give out its text, so cutting and copying stay off despite the
  // selection, while deleting and pasting work.
  password.setEchoMode(QLineEdit::Password);
  password.setText(QStringLiteral("secret"));
  password.selectAll();
  std::unique_ptr<QMenu> line_menu(build_chinese_line_edit_context_menu(&password));
  const auto states = 菜单状态(line_menu.get());
  EXPECT_FALSE(states.at(QStringLiteral("剪切")));
  EXPECT_FALSE(states.at(QStringLiteral("复制")));
  EXPECT_TRUE(states.at(QStringLiteral("删除")));
  EXPECT_TRUE(states.at(QStringLiteral("粘贴")));
}

// Choosing an archived row of the review table: the information bar tells
// that cycle (its result and end); the running plan stays in the panel.
TEST_F(PlanPageTest, ReviewRowSelectionTellsThatCycleInTheFooter) {
  const QString id = 计划页签测试操作::新建页签(*page, QStringLiteral("定位胆胆码"), 1);
  计划周期记录 row;
  row.计划期间 = QStringLiteral("0001 - 0003期");
  row.最终截止 = QStringLiteral("第2期 - 0002 - 1  2  3  4  5");
  row.计划结果 = QStringLiteral("中（第2期）");
  row.运行说明 = QStringLiteral("开奖标签：胆码1；命中计划号码");
  // Archived before the plan arrives, so the table then has this cycle in row 0 and the running
  // one below it, already selected.
  page->页签集合().按编号(id)->归档周期(row);
  ASSERT_TRUE(page->应用生成结果(id, {定位胆计划({2})}));
  QTableWidget* table = v().计划表格();
  ASSERT_EQ(table->rowCount(), 2);
  EXPECT_TRUE(table->selectionModel()->isRowSelected(1, {})) << "the running cycle is chosen";
  EXPECT_EQ(v().当前计划信息值()->text(), QStringLiteral("测试彩-定位胆定位胆-3注-3期计划"));

  table->setCurrentCell(0, 1);
  EXPECT_EQ(v().当前计划信息值()->text(), QStringLiteral("测试彩 / 定位胆"));
  EXPECT_EQ(v().当前计划状态值()->text(), QStringLiteral("查看周期：中（第2期）"));
  EXPECT_EQ(v().当前预测周期值()->text(), row.最终截止);
  EXPECT_EQ(v().风险提示值()->text(), row.运行说明);
  EXPECT_EQ(v().推荐号文本框()->toPlainText(), QStringLiteral("1 3 7"));
}

// The push buttons are live: the records and settings always, the send
// button once there is a plan to send.
TEST_F(PlanPageTest, PushButtonsFollowThePlan) {
  EXPECT_TRUE(v().发送记录按钮()->isEnabled());
  EXPECT_TRUE(v().群发设置按钮()->isEnabled());
  const QString id = 计划页签测试操作::新建页签(*page, QStringLiteral("定位胆胆码"), 1);
  EXPECT_FALSE(v().发送计划按钮()->isEnabled()) << "no plan yet";
  ASSERT_TRUE(page->应用生成结果(id, {定位胆计划({2})}));
  // Polls for up to 15 seconds, because the button need not be enabled by the time the plan has
  // been applied.
  EXPECT_TRUE(QTest::qWaitFor([&] { return v().发送计划按钮()->isEnabled(); }, 15000));
  EXPECT_EQ(v().发送计划按钮()->text(), QStringLiteral("发送计划"));
  EXPECT_EQ(v().safew_runtime_status_label()->text(), QStringLiteral("手动确认"));
}

// The status texts of the template click, the number copy and a generated
// plan; the footer of a tab still without plan, also after a star change.
TEST_F(PlanPageTest, ReportsOfTheTemplateClickCopyAndNewPlan) {
  const QString id = 计划页签测试操作::新建页签(*page, QStringLiteral("不定位胆胆码"), 3);
  EXPECT_TRUE(statuses.contains(QStringLiteral("已按左侧模板新建工作页签：不定位胆")));
  EXPECT_EQ(v().当前计划状态值()->text(), QStringLiteral("等待自动分析"));
  EXPECT_EQ(v().当前预测周期值()->text(),
            QStringLiteral("系统将自动计算出号数量、参考期数和计划周期"));
  // A new star changes the tab's title. The footer of a tab without plan repeats that title, which
  // names the position now chosen.
  v().星级下拉()->setCurrentText(QStringLiteral("二星"));
  EXPECT_EQ(v().当前计划信息值()->text(), v().计划页签控件()->tabText(当前()));
  EXPECT_TRUE(v().当前计划信息值()->text().contains(v().位置下拉()->currentText()));

  // Forces the button on, so that the click reaches the handler and its own answer for a tab
  // without numbers.
  v().复制号码按钮()->setEnabled(true);
  v().复制号码按钮()->click();
  EXPECT_EQ(statuses.back(), QStringLiteral("当前还没有可复制的计划号码"));

  const QString dan = 计划页签测试操作::新建页签(*page, QStringLiteral("定位胆胆码"), 1);
  // The same sheet with another plan state: 观察 is reported as an observation plan, while 正式候选
  // below is announced as a formal one.
  标准计划单 observed = 定位胆计划({2});
  observed.计划状态 = QStringLiteral("观察");
  ASSERT_TRUE(page->应用生成结果(dan, {observed}));
  EXPECT_EQ(statuses.back(),
            QStringLiteral("当前未达到正式AI出号门槛，已生成观察计划用于继续复盘"));
  EXPECT_EQ(v().AI状态值标签()->text(), QStringLiteral("观察计划"));
  // A second result for the same tab replaces the first, and the state label changes with it.
  ASSERT_TRUE(page->应用生成结果(dan, {定位胆计划({2})}));
  EXPECT_EQ(statuses.back(), QStringLiteral("VelquaAI已生成正式追号方案，周期表已展开"));
  EXPECT_EQ(v().AI状态值标签()->text(), QStringLiteral("已生成 3 期方案"));
  v().复制号码按钮()->click();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1 3 7"));
  EXPECT_EQ(statuses.back(), QStringLiteral("已复制完整号码包，共3组"));
  (void)id;
}

// A failed generation of the visible tab says why in its empty state; the
// tab keeps waiting for its retry.
TEST_F(PlanPageTest, FailedGenerationShowsTheErrorOnTheVisibleTab) {
  const QString id = 计划页签测试操作::新建页签(*page, QStringLiteral("定位胆胆码"), 1);
  // Reports the failure under the tab's id, so no real generation has to go wrong for this.
  page->生成失败(id, QStringLiteral("模拟失败"));
  EXPECT_EQ(v().plan_empty_state_text()->text(), QStringLiteral("计划生成失败：模拟失败"));
  EXPECT_EQ(statuses.back(), QStringLiteral("计划生成失败：模拟失败"));
  EXPECT_EQ(v().AI状态值标签()->text(), QStringLiteral("异常"));
  EXPECT_EQ(页签(当前()).方案状态, 页签方案状态::生成失败等待重试);
}
