#include "界面模块/实用工具/实用工具模块.h"

#include "betting_test_support.h"
#include "support/布局到定.h"
#include "support/界面心跳.h"
#include "界面模块/主题配置.h"
#include "界面模块/实用工具/regular_betting_mixin.h"
#include "界面模块/实用工具/static_betting_mixin.h"
#include "缩水条件页签遍历.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <optional>

// The utility page as a user sees it in the main window: its first open,
// the workbench's glyphs and cards, the calculators' tabs and tables.
namespace 实用工具模块外观_test {

// The page in a window styled as the main window is, at a size.
struct 主窗口样式宿主 {
  QWidget window;
  QStackedWidget* stack = nullptr;
  实用工具模块* page = nullptr;
  explicit 主窗口样式宿主(QSize size) {
    window.setStyleSheet(主题配置::全局样式());
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    stack = new QStackedWidget(&window);
    layout->addWidget(stack);
    page = BaseModule::create<实用工具模块>();
    stack->addWidget(page);
    stack->setCurrentWidget(page);
    window.resize(size);
    window.show();
  }
  // The tool on show is made a turn or two after the page shows, and its
  // condition tabs or calculator panels a share per turn after that: waits
  // for the current tool to be all there, then for its layouts.
  void settle() {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(QTest::qWaitFor([&] { return 工具已出现(); }, 20000));
    EXPECT_TRUE(布局到定(&window));
  }
  bool 工具已出现() {
    if (page->current_tool() == QStringLiteral("betting")) {
      return betting_test_support::计算器面板都已出现(page->betting_tabs()->currentWidget());
    }
    UtilityShrinkageUiMixin& ui = page->shrinkage_ui();
    return ui.shrinkage_page() != nullptr && ui.shrinkage_page()->isVisible() &&
           条件页签都已出现(ui);
  }
};

// Where the button's text goes once the style's padding and border are off.
QRect 按钮文字区域(QPushButton* button) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
}

// The "×" clear buttons show their glyph whole (the page's padding used to
// leave 2 px of a 24 px button: a red dot), and the summary cards keep
// "100,000 注" on one line, at both window sizes.

// The calculator tool shown in the styled window at a size, every tab built.
struct 倍投计算器宿主 : 主窗口样式宿主 {
  explicit 倍投计算器宿主(QSize size) : 主窗口样式宿主(size) {
    settle();
    page->open_betting_calculator();
    tabs = page->betting_tabs();
    for (int tab = 0; tab < tabs->count(); ++tab) {
      tabs->setCurrentIndex(tab);
      settle();
    }
    tabs->setCurrentIndex(0);
    settle();
  }
  QTabWidget* tabs = nullptr;
};

// The rectangle of a widget in the coordinates of another it lies in.
QRect 区域(const QWidget* widget, const QWidget* within) {
  return QRect(widget->mapTo(within, QPoint(0, 0)), widget->size());
}

// Whether the column shows every cell of its model whole: as wide as the
// view itself says its cells need.
bool 单元格完整(const QTableView* table, int column) {
  return table->columnWidth(column) >=
         static_cast<const QAbstractItemView*>(table)->sizeHintForColumn(column);
}

// Nine tabs are wider than the tool at 1000 px: the row shows scroll
// arrows, and every tab, once chosen, lies whole inside the row beside them.

// Counts the style changes that reach finished combo boxes and tables of the
// calculator tabs. One made inside its styled parent gets none after it is
// built (a widget under construction is not yet of its class); a tab built
// outside the window and then put in place restyles every one of them.
struct 计算器样式变更 : QObject {
  实用工具模块* page = nullptr;
  int count = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::StyleChange || page->betting_tabs() == nullptr) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    const bool counted = qobject_cast<QComboBox*>(watched) != nullptr ||
                         qobject_cast<QTableView*>(watched) != nullptr;
    if (counted && page->betting_tabs()->isAncestorOf(widget)) ++count;
    return false;
  }
};

}  // namespace 实用工具模块外观_test

using namespace 实用工具模块外观_test;

TEST(实用工具页外观, 清除按钮显示叉号且摘要卡片不折行) {
  for (const QSize size : {QSize(1280, 800), QSize(1000, 700)}) {
    SCOPED_TRACE(size.width());
    主窗口样式宿主 host(size);
    host.page->shrinkage_ui().star_buttons().at(5)->click();
    host.settle();
    UtilityShrinkageUiMixin& ui = host.page->shrinkage_ui();
    QTabWidget* tabs = ui.condition_tabs();
    int seen = 0;
    for (int tab = 0; tab < tabs->count(); ++tab) {
      tabs->setCurrentIndex(tab);
      host.settle();
      for (QPushButton* button : tabs->widget(tab)->findChildren<QPushButton*>()) {
        if (button->objectName() != QStringLiteral("clearButton") || !button->isVisible()) {
          continue;
        }
        ++seen;
        const QRect text_area = 按钮文字区域(button);
        const QFontMetrics metrics(button->font());
        EXPECT_GE(text_area.width(), metrics.horizontalAdvance(button->text()))
            << tabs->tabText(tab).toStdString() << " " << button->width() << " px";
        EXPECT_GE(text_area.height(), metrics.ascent()) << tabs->tabText(tab).toStdString();
      }
    }
    EXPECT_GT(seen, 10);
    for (QLabel* value : {ui.original_count_label(), ui.filtered_count_label(),
                          ui.reduction_label(), ui.amount_label()}) {
      value->setText(QStringLiteral("100,000 注"));
    }
    host.settle();
    for (QLabel* value : {ui.original_count_label(), ui.filtered_count_label(),
                          ui.reduction_label(), ui.amount_label()}) {
      EXPECT_GE(value->contentsRect().width(),
                value->fontMetrics().horizontalAdvance(value->text()));
      EXPECT_LT(value->heightForWidth(value->width()), 2 * value->fontMetrics().lineSpacing());
    }
  }
}

// Counts the style changes that reach finished text boxes inside a widget:
// one made inside its styled parent gets none after it is built, one made
// outside and moved in is styled once more.
struct 文本框样式变更 : QObject {
  QWidget* within = nullptr;
  int count = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::StyleChange || within == nullptr) return false;
    const bool counted = qobject_cast<QLineEdit*>(watched) != nullptr ||
                         qobject_cast<QPlainTextEdit*>(watched) != nullptr;
    if (counted && within->isAncestorOf(static_cast<QWidget*>(watched))) ++count;
    return false;
  }
};

// The condition tabs (大底集合 aside) make their rows and text panels inside
// the tab, so no box of theirs is styled a second time on its first show.
TEST(实用工具页外观, 条件页签的文本框在所在位置创建) {
  for (const int stars : {2, 3, 5}) {
    SCOPED_TRACE(stars);
    主窗口样式宿主 host(QSize(1280, 800));
    host.settle();
    UtilityShrinkageUiMixin& ui = host.page->shrinkage_ui();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.condition_tabs() != nullptr; }, 5000));
    QTabWidget* tabs = ui.condition_tabs();
    文本框样式变更 changes;
    changes.within = tabs;
    qApp->installEventFilter(&changes);
    ui.star_buttons().at(stars)->click();
    host.settle();
    int boxes = 0;
    for (int tab = 0; tab < tabs->count(); ++tab) {
      if (tabs->tabText(tab) == QStringLiteral("大底集合")) continue;
      tabs->setCurrentIndex(tab);
      host.settle();
      boxes += static_cast<int>(tabs->widget(tab)->findChildren<QLineEdit*>().size() +
                                tabs->widget(tab)->findChildren<QPlainTextEdit*>().size());
    }
    qApp->removeEventFilter(&changes);
    EXPECT_GE(boxes, 6);
    EXPECT_EQ(changes.count, 0);
  }
}

// A condition tab is made when first shown and appears a turn later: what
// a user types into it at once is kept, and every tab of 五星缩水 ends up
// shown inside its tab.
TEST(实用工具页外观, 条件页签稍后出现时保留先填的内容) {
  主窗口样式宿主 host(QSize(1000, 700));
  host.settle();
  UtilityShrinkageUiMixin& ui = host.page->shrinkage_ui();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.condition_tabs() != nullptr; }, 5000));
  ui.star_buttons().at(5)->click();
  QTabWidget* tabs = ui.condition_tabs();
  tabs->setCurrentIndex(1);
  ASSERT_FALSE(ui.registry().match_rows.empty());
  QLineEdit* edit = ui.registry().match_rows.front().edits.front();
  edit->setText(QStringLiteral("135"));
  for (int tab = 0; tab < tabs->count(); ++tab) {
    tabs->setCurrentIndex(tab);
    QWidget* place = tabs->currentWidget();
    QWidget* content = place->layout()->itemAt(0)->widget();
    ASSERT_TRUE(QTest::qWaitFor([&] { return content->isVisible(); }, 5000))
        << tabs->tabText(tab).toStdString();
    EXPECT_EQ(content->geometry(), place->rect()) << tabs->tabText(tab).toStdString();
  }
  tabs->setCurrentIndex(1);
  EXPECT_EQ(edit->text(), "135");
  EXPECT_TRUE(edit->isVisible());
}

// What reaches an object outside the workbench, in the order it arrives:
// a request posted when a condition tab appears is delivered in its turn,
// after what was posted before it, never pulled ahead by the tab's own
// layout.
struct 别处的事件 : QObject {
  QStringList arrived;
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) arrived << QStringLiteral("earlier");
    if (event->type() == QEvent::LayoutRequest) arrived << QStringLiteral("layout");
    return QObject::event(event);
  }
};

// Posts to 别处 when a condition tab's page shows in its place.
struct 条件页签出现时投递 : QObject {
  explicit 条件页签出现时投递(别处的事件& target) : elsewhere(&target) {
    qApp->installEventFilter(this);
  }
  ~条件页签出现时投递() override { qApp->removeEventFilter(this); }
  别处的事件* elsewhere;
  int shown = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Show && widget != nullptr && widget->parentWidget() != nullptr &&
        widget->parentWidget()->objectName() == QStringLiteral("conditionTabPlace")) {
      ++shown;
      QCoreApplication::postEvent(elsewhere, new QEvent(QEvent::User));
      QCoreApplication::postEvent(elsewhere, new QEvent(QEvent::LayoutRequest));
    }
    return false;
  }
};

// A condition tab lays out what it shows before its first paint, and only
// that: the page's first open and a star change leave the layout requests of
// the rest of the program to their turn.
TEST(实用工具页外观, 条件页签出现时不提前送达别处的布局请求) {
  for (const int stars : {0, 5}) {
    SCOPED_TRACE(stars);
    别处的事件 elsewhere;
    std::optional<条件页签出现时投递> posting;
    posting.emplace(elsewhere);
    主窗口样式宿主 host(QSize(1280, 800));
    host.settle();
    if (stars != 0) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return elsewhere.arrived.size() == 2; }, 5000));
      elsewhere.arrived.clear();
      posting.emplace(elsewhere);
      host.page->shrinkage_ui().star_buttons().at(stars)->click();
      host.settle();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return elsewhere.arrived.size() == 2; }, 5000));
    EXPECT_EQ(posting->shown, 1);
    EXPECT_EQ(elsewhere.arrived.join(u' ').toStdString(), "earlier layout");
  }
}

// The basic tab is fitted to the width (its two columns one above the
// other) before it first paints, when the page opens and after a star
// change, at both window sizes.
struct 基础页签首次绘制 : QObject {
  explicit 基础页签首次绘制(UtilityShrinkageUiMixin& watched) : ui(&watched) {
    qApp->installEventFilter(this);
  }
  ~基础页签首次绘制() override { qApp->removeEventFilter(this); }
  UtilityShrinkageUiMixin* ui;
  bool painted = false;
  bool compact = false;
  int column_rows = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    QScrollArea* scroll = ui->condition_tabs_builder().basic_scroll();
    if (!painted && event->type() == QEvent::Paint && scroll != nullptr &&
        watched == scroll->widget()) {
      painted = true;
      compact = ui->condition_tabs_builder().basic_columns_compact();
      auto* grid = scroll->widget()->findChild<QGridLayout*>();
      column_rows = grid != nullptr ? grid->rowCount() : 0;
    }
    return false;
  }
};

TEST(实用工具页外观, 基础条件页签首次绘制时已按宽度排好) {
  for (const QSize size : {QSize(1280, 800), QSize(1000, 700)}) {
    for (const int stars : {0, 5, 3}) {
      SCOPED_TRACE(std::to_string(size.width()) + " " + std::to_string(stars));
      主窗口样式宿主 host(size);
      UtilityShrinkageUiMixin& ui = host.page->shrinkage_ui();
      基础页签首次绘制 first(ui);
      host.settle();
      if (stars != 0) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return first.painted; }, 5000));
        first.painted = false;
        ui.star_buttons().at(stars)->click();
      }
      ASSERT_TRUE(QTest::qWaitFor([&] { return first.painted; }, 5000));
      host.settle();
      QScrollArea* scroll = ui.condition_tabs_builder().basic_scroll();
      ASSERT_NE(scroll, nullptr);
      // Conditions get less than 880 px beside the results at both sizes.
      EXPECT_TRUE(first.compact);
      EXPECT_TRUE(ui.condition_tabs_builder().basic_columns_compact());
      EXPECT_EQ(first.column_rows, 2);
    }
  }
}

// The workbench as it first paints when the page opens by itself (nothing
// asks for its parts first): its conditions in place and its splitter at
// the sizes it keeps, so that first paint is the one of the final layout.
struct 工作台首次绘制 : QObject {
  explicit 工作台首次绘制(实用工具模块& watched) : page(&watched) {
    qApp->installEventFilter(this);
  }
  ~工作台首次绘制() override { qApp->removeEventFilter(this); }
  实用工具模块* page;
  bool painted = false;
  int tabs = 0;
  QList<int> sizes;
  Qt::Orientation orientation = Qt::Horizontal;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (painted || event->type() != QEvent::Paint ||
        watched->objectName() != QStringLiteral("shrinkagePage") ||
        !page->isAncestorOf(qobject_cast<QWidget*>(watched))) {
      return false;
    }
    painted = true;
    auto* splitter = page->findChild<QSplitter*>(QStringLiteral("shrinkageSplitter"));
    auto* conditions = page->findChild<QTabWidget*>(QStringLiteral("conditionTabs"));
    tabs = conditions != nullptr ? conditions->count() : 0;
    if (splitter != nullptr) {
      sizes = splitter->sizes();
      orientation = splitter->orientation();
    }
    return false;
  }
};

TEST(实用工具页外观, 缩水工作台首次绘制即是最终布局) {
  struct 情形 {
    QSize size;
    Qt::Orientation orientation;
    int result_width;
  };
  for (const 情形& c :
       {情形{QSize(1280, 800), Qt::Horizontal, 300}, 情形{QSize(1000, 700), Qt::Horizontal, 300}}) {
    SCOPED_TRACE(std::to_string(c.size.width()));
    主窗口样式宿主 host(c.size);
    工作台首次绘制 first(*host.page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.painted; }, 5000));
    UtilityShrinkageUiMixin& ui = host.page->shrinkage_ui();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !ui.condition_tabs_builder().has_pending_rows(); }, 5000));
    host.settle();
    EXPECT_EQ(first.tabs, 3);
    EXPECT_EQ(ui.condition_tabs()->count(), 3);
    EXPECT_EQ(first.orientation, c.orientation);
    EXPECT_EQ(ui.shrinkage_splitter()->orientation(), c.orientation);
    ASSERT_EQ(first.sizes.size(), 2);
    EXPECT_EQ(first.sizes.at(1), c.result_width);
    EXPECT_EQ(first.sizes, ui.shrinkage_splitter()->sizes());
    EXPECT_TRUE(ui.shrinkage_splitter()->isVisible());
  }
}

// A measurement, not a check (run with --gtest_also_run_disabled_tests):
// the GUI thread's longest block when the page opens in a window styled as
// the main window is (built parentless, then put into the page stack, as a
// work tab does), and on the first switches to 五星缩水 and to the
// calculators. Each round is a fresh page in a fresh window.
TEST(实用工具页首次打开, DISABLED_构造插入与首次切换的界面线程耗时) {
  struct Heartbeat {
    QElapsedTimer since_tick;
    QTimer ticker;
    qint64 longest = 0;
    Heartbeat() {
      ticker.setInterval(1);
      QObject::connect(&ticker, &QTimer::timeout,
                       [this] { longest = std::max(longest, since_tick.restart()); });
      since_tick.start();
      ticker.start();
    }
    qint64 settle(int ms) {
      QElapsedTimer waited;
      waited.start();
      界面心跳::等到([&] { return waited.elapsed() >= ms; });
      return std::max(longest, since_tick.elapsed());
    }
    // What came after a synchronous step is measured from its end.
    void restart() {
      longest = 0;
      since_tick.restart();
    }
  };
  for (int round = 0; round < 4; ++round) {
    QWidget window;
    window.setStyleSheet(主题配置::全局样式());
    auto* layout = new QVBoxLayout(&window);
    auto* stack = new QStackedWidget(&window);
    stack->addWidget(new QWidget());
    layout->addWidget(stack);
    window.resize(1280, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);

    qint64 construct_ms = 0;
    qint64 insert_ms = 0;
    实用工具模块* page = nullptr;
    Heartbeat open;
    QTimer::singleShot(0, [&] {
      QElapsedTimer timer;
      timer.start();
      page = BaseModule::create<实用工具模块>();
      construct_ms = timer.restart();
      stack->addWidget(page);
      stack->setCurrentWidget(page);
      insert_ms = timer.elapsed();
    });
    const qint64 open_gap = open.settle(1500);
    ASSERT_NE(page, nullptr);

    Heartbeat five;
    QElapsedTimer timer;
    timer.start();
    page->shrinkage_ui().star_buttons().at(5)->click();
    const qint64 five_click = timer.elapsed();
    five.restart();
    const qint64 five_gap = five.settle(800);

    // The calculators' turns with their CPU time: on a loaded machine a
    // long gap's wall time is mostly waiting for a core.
    std::string betting_turns;
    qint64 betting_click = 0;
    {
      界面心跳::记录 turns;
      timer.restart();
      page->tool_nav_buttons().at(QStringLiteral("betting"))->click();
      betting_click = timer.elapsed();
      betting_turns = turns.等待(800);
    }
    std::string advanced_turns;
    qint64 advanced_click = 0;
    {
      界面心跳::记录 turns;
      timer.restart();
      page->betting_tabs()->setCurrentIndex(8);
      advanced_click = timer.elapsed();
      advanced_turns = turns.等待(800);
    }

    Heartbeat probability;
    timer.restart();
    page->tool_nav_buttons().at(QStringLiteral("probability"))->click();
    const qint64 probability_click = timer.elapsed();
    const qint64 probability_gap = probability.settle(800);

    std::cout << "round " << round << ": construct " << construct_ms << " ms, insert " << insert_ms
              << " ms, longest block of the open " << open_gap << " ms; 五星 click " << five_click
              << " ms, longest after it " << five_gap << " ms; 倍投计算器 click " << betting_click
              << " ms, " << betting_turns << "; 高级倍投 tab " << advanced_click << " ms, "
              << advanced_turns << "; 概率计算 click " << probability_click << " ms, longest "
              << probability_gap << " ms\n";
  }
}
// Every calculator is built inside its tab of the styled page, so no
// control of it is styled twice when the tab first shows.
TEST(倍投计算器外观, 页签在所在位置创建不再二次套用样式) {
  主窗口样式宿主 host(QSize(1280, 800));
  host.settle();
  计算器样式变更 changes;
  changes.page = host.page;
  qApp->installEventFilter(&changes);
  ASSERT_TRUE(host.page->open_betting_calculator());
  QTabWidget* tabs = host.page->betting_tabs();
  for (int tab = 0; tab < tabs->count(); ++tab) {
    tabs->setCurrentIndex(tab);
    host.settle();
  }
  qApp->removeEventFilter(&changes);
  for (const BettingCalculatorKind kind : BETTING_CALCULATOR_KINDS) {
    EXPECT_TRUE(host.page->is_betting_calculator_built(kind));
  }
  EXPECT_GT(tabs->findChildren<QComboBox*>().size(), 20);
  EXPECT_EQ(changes.count, 0);
}

// A calculator's panels are shown in the turns after its tab is made: a
// parameter a user changes at once is kept and counted, and both panels end
// up shown side by side in the tab.
TEST(倍投计算器外观, 稍后显示的面板保留先改的参数) {
  主窗口样式宿主 host(QSize(1280, 800));
  host.settle();
  ASSERT_TRUE(host.page->open_betting_calculator(QStringLiteral("普通倍投")));
  const RegularBettingCalculator* regular = host.page->static_betting().regular();
  QAbstractItemModel* table = regular->result_panel().model();
  auto first_row = [table] {
    QStringList cells;
    for (int column = 0; column < table->columnCount(); ++column) {
      cells << table->index(0, column).data().toString();
    }
    return cells;
  };
  const QStringList before = first_row();
  QSpinBox* bets = regular->parameters().bet_count_input;
  const int wanted = bets->value() + 5;
  bets->setValue(wanted);

  QWidget* input = bets->parentWidget();
  while (input != nullptr && input->objectName() != QStringLiteral("calculatorPanel")) {
    input = input->parentWidget();
  }
  ASSERT_NE(input, nullptr);
  QWidget* result = regular->result_panel().table()->parentWidget();
  ASSERT_TRUE(QTest::qWaitFor([&] { return input->isVisible() && result->isVisible(); }, 5000));
  host.settle();
  EXPECT_EQ(bets->value(), wanted);
  EXPECT_NE(first_row(), before);
  EXPECT_LT(input->geometry().right(), result->geometry().left());
  EXPECT_GT(result->width(), 300);
}

TEST(倍投计算器外观, 九个页签在窄窗口都能经箭头到达) {
  for (const int width : {1000, 1140, 1280}) {
    SCOPED_TRACE(width);
    倍投计算器宿主 host(QSize(width, 700));
    QTabBar* bar = host.tabs->tabBar();
    int needed = 0;
    for (int tab = 0; tab < bar->count(); ++tab) needed += bar->tabRect(tab).width();
    std::vector<QRect> arrows;
    for (QToolButton* button : bar->findChildren<QToolButton*>()) {
      if (button->isVisible()) arrows.push_back(区域(button, bar));
    }
    if (needed > bar->width()) {
      ASSERT_EQ(arrows.size(), 2u);
      for (const QRect& arrow : arrows) {
        EXPECT_GE(arrow.width(), 20);
        EXPECT_TRUE(bar->rect().contains(arrow))
            << arrow.x() << "," << arrow.y() << " " << arrow.width() << "x" << arrow.height()
            << " in " << bar->width() << "x" << bar->height();
      }
    }
    for (int tab = 0; tab < bar->count(); ++tab) {
      host.tabs->setCurrentIndex(tab);
      host.settle();
      const QRect shown = bar->tabRect(tab);
      EXPECT_TRUE(bar->rect().contains(shown)) << tab;
      for (const QRect& arrow : arrows) EXPECT_FALSE(arrow.intersects(shown)) << tab;
    }
  }
}

// 目标命中倍投's long titles are read whole at both sizes: on one line where
// the column is wide enough, else on two lines of a header tall enough.
TEST(倍投计算器外观, 目标命中倍投的表头完整显示) {
  for (const QSize size : {QSize(1280, 800), QSize(1000, 700)}) {
    SCOPED_TRACE(size.width());
    倍投计算器宿主 host(size);
    host.tabs->setCurrentIndex(betting_calculator_index(BettingCalculatorKind::target_hits));
    host.settle();
    auto* table =
        host.tabs->currentWidget()->findChild<QTableView*>(QStringLiteral("calculatorResultTable"));
    ASSERT_NE(table, nullptr);
    QHeaderView* header = table->horizontalHeader();
    QFont bold = header->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    EXPECT_LE(header->length(), table->viewport()->width());
    for (const char* title : {"本期公式盈亏", "累计公式盈亏", "剩余目标命中"}) {
      int column = -1;
      for (int i = 0; i < header->count(); ++i) {
        if (table->model()->headerData(i, Qt::Horizontal).toString() == QString::fromUtf8(title)) {
          column = i;
        }
      }
      ASSERT_GE(column, 0) << title;
      const int room = header->sectionSize(column) - 12;
      const QRect wrapped = metrics.boundingRect(
          QRect(0, 0, room, 1000), Qt::AlignCenter | Qt::TextWordWrap, QString::fromUtf8(title));
      EXPECT_LE(wrapped.width(), room) << title;
      EXPECT_LE(wrapped.height(), header->height() - 10) << title;
      EXPECT_NE(header->defaultAlignment().toInt() & Qt::TextWordWrap, 0);
      EXPECT_EQ(table->model()->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString(),
                QString::fromUtf8(title));
    }
  }
}

// At 1000×700 the result goes below the inputs with the tool's full width;
// a table of up to ten columns then fits without sideways scrolling, and no
// table, at either size, is narrower in a column than that column's cells.
TEST(倍投计算器外观, 结果表在最小窗口内完整) {
  for (const QSize size : {QSize(1280, 800), QSize(1000, 700)}) {
    SCOPED_TRACE(size.width());
    倍投计算器宿主 host(size);
    for (int tab = 0; tab < host.tabs->count(); ++tab) {
      SCOPED_TRACE(host.tabs->tabText(tab).toStdString());
      host.tabs->setCurrentIndex(tab);
      host.settle();
      auto* splitter = host.tabs->currentWidget()->findChild<QSplitter*>();
      ASSERT_NE(splitter, nullptr);
      EXPECT_EQ(splitter->orientation(), size.width() == 1000 ? Qt::Vertical : Qt::Horizontal);
      const auto tables = host.tabs->currentWidget()->findChildren<QTableView*>(
          QStringLiteral("calculatorResultTable"));
      ASSERT_FALSE(tables.isEmpty());
      for (QTableView* table : tables) {
        QHeaderView* header = table->horizontalHeader();
        if (size.width() == 1000 && header->count() <= 10) {
          EXPECT_LE(header->length(), table->viewport()->width());
          EXPECT_FALSE(table->horizontalScrollBar()->isVisible());
        }
        if (header->sectionResizeMode(0) == QHeaderView::Stretch) continue;  // the rule editor
        for (int column = 0; column < header->count(); ++column) {
          EXPECT_TRUE(单元格完整(table, column)) << column;
        }
      }
    }
  }
}

// A calculator's tab opens with none of its input panel's controls styled
// yet (they are styled when shown, in a later turn), and once shown each calculator's
// panels stand at its start widths side by side at 1280 px, one above the
// other at 1000 px.
TEST(倍投计算器外观, 面板显示后按起始宽度并排) {
  const std::map<QString, int> input_widths{
      {QStringLiteral("普通倍投"), 440},     {QStringLiteral("斐波那契倍投"), 440},
      {QStringLiteral("命中率倍投"), 430},   {QStringLiteral("中挂倍投"), 440},
      {QStringLiteral("目标命中倍投"), 390}, {QStringLiteral("层进倍投"), 470},
      {QStringLiteral("推波倍投"), 450},     {QStringLiteral("层进推波"), 480},
      {QStringLiteral("高级倍投"), 440}};
  for (const QSize size : {QSize(1280, 800), QSize(1000, 700)}) {
    SCOPED_TRACE(size.width());
    主窗口样式宿主 host(size);
    host.settle();
    ASSERT_TRUE(host.page->open_betting_calculator());
    QTabWidget* tabs = host.page->betting_tabs();
    for (int tab = 0; tab < tabs->count(); ++tab) {
      const QString name = tabs->tabText(tab);
      SCOPED_TRACE(name.toStdString());
      tabs->setCurrentIndex(tab);
      auto* splitter = tabs->widget(tab)->findChild<QSplitter*>();
      ASSERT_NE(splitter, nullptr);
      ASSERT_EQ(splitter->count(), 2);
      QWidget* input = splitter->widget(0);
      QWidget* result = splitter->widget(1);
      if (name != QStringLiteral("目标命中倍投")) {
        const QList<QWidget*> controls = input->findChildren<QWidget*>();
        EXPECT_GT(controls.size(), 30);
        EXPECT_EQ(std::count_if(controls.begin(), controls.end(),
                                [](const QWidget* widget) {
                                  return widget->testAttribute(Qt::WA_WState_Polished);
                                }),
                  0);
      }
      ASSERT_TRUE(QTest::qWaitFor([&] { return input->isVisible() && result->isVisible(); }, 5000));
      host.settle();
      if (size.width() == 1280) {
        EXPECT_EQ(splitter->orientation(), Qt::Horizontal);
        EXPECT_EQ(input->width(), input_widths.at(name));
        EXPECT_EQ(input->width() + splitter->handleWidth() + result->width(), splitter->width());
      } else {
        EXPECT_EQ(splitter->orientation(), Qt::Vertical);
        EXPECT_EQ(input->width(), splitter->width());
        EXPECT_EQ(result->width(), splitter->width());
      }
    }
  }
}

namespace 实用工具模块外观_test {

// After the condition area's first paint, every move or resize of a row
// of the conditions or of what holds them (a section, a column, the scroll
// page): each one repaints the whole area again.
struct 条件区几何变化 : QObject {
  QWidget* page = nullptr;
  bool painted = false;
  QStringList changes;
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || page == nullptr || !page->isAncestorOf(widget)) return false;
    const QString name = widget->objectName();
    if (!painted) {
      painted = event->type() == QEvent::Paint && name == QStringLiteral("conditionScrollContent");
      return false;
    }
    static const QStringList held{QStringLiteral("conditionRow"), QStringLiteral("danGroupRow"),
                                  QStringLiteral("conditionSection"),
                                  QStringLiteral("conditionColumn"),
                                  QStringLiteral("conditionScrollContent")};
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && held.contains(name)) {
      changes << name;
    }
    return false;
  }
};

}  // namespace 实用工具模块外观_test

// The basic tab's rows make their contents a few per turn after its first
// paint: each keeps its place and height meanwhile, so nothing else moves
// and only what a row adds is painted.
TEST(实用工具页外观, 条件行稍后补齐时不移动其他行) {
  for (const QSize size : {QSize(1280, 800), QSize(1000, 700)}) {
    SCOPED_TRACE(size.width());
    条件区几何变化 changes;
    qApp->installEventFilter(&changes);
    主窗口样式宿主 host(size);
    changes.page = host.page;
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.painted; }, 5000));
    UtilityShrinkageUiMixin& ui = host.page->shrinkage_ui();
    EXPECT_TRUE(ui.condition_tabs_builder().has_pending_rows());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !ui.condition_tabs_builder().has_pending_rows(); }, 5000));
    host.settle();
    qApp->removeEventFilter(&changes);
    EXPECT_TRUE(changes.changes.isEmpty()) << changes.changes.join(u' ').toStdString();
  }
}
