#include "界面模块/智能投注/智能投注模块.h"

#include "support/已投递事件.h"
#include "support/布局到定.h"
#include "support/重绘计数.h"
#include "智能投注页面夹具.h"
#include "界面模块/智能投注/scheme_editor.h"
#include "界面模块/智能投注/scheme_list_panel.h"
#include "界面模块/智能投注/trimmed_double_spin_box.h"
#include "界面模块/智能投注/智能投注平台面板.h"
#include "界面模块/智能投注/智能投注自动投注面板.h"
#include "界面模块/智能投注/智能投注记录表.h"
#include "界面模块/智能投注/智能投注设置.h"

#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QPaintEvent>
#include <QPushButton>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

// The page's layout at the window's sizes, its first paint and its
// preparation in shares before its first show.
namespace 智能投注页面排布_test {

using namespace 智能投注页面夹具;

TEST(SmartBettingLayout, 模式阈值) {
  const struct {
    int width, height;
    SmartBettingLayoutMode mode;
    int panel;
  } cases[] = {{1119, 819, SmartBettingLayoutMode::笔记本, 410},
               {1120, 819, SmartBettingLayoutMode::宽屏, 400},
               {1119, 820, SmartBettingLayoutMode::紧凑, 460},
               {1400, 900, SmartBettingLayoutMode::宽屏, 400}};
  for (const auto& c : cases) {
    EXPECT_EQ(smart_betting_layout_mode(c.width, c.height), c.mode) << c.width << "x" << c.height;
    EXPECT_EQ(SmartBettingAutoBettingPanel::top_panel_height(c.mode), c.panel);
  }
  EXPECT_EQ(TrimmedDoubleSpinBox::trimmed_text(2.5), QStringLiteral("2.5"));
  EXPECT_EQ(TrimmedDoubleSpinBox::trimmed_text(0), QStringLiteral("0"));
  EXPECT_EQ(TrimmedDoubleSpinBox::trimmed_text(1.23456), QStringLiteral("1.235"));
  EXPECT_EQ(TrimmedDoubleSpinBox::trimmed_text(500), QStringLiteral("500"));
}

// Everything of the dashboard's top area lies inside its panel and the page.
void expect_inside(QWidget* page, QWidget* outer) {
  const QRect bounds(outer->mapTo(page, QPoint(0, 0)), outer->size());
  EXPECT_TRUE(page->rect().contains(bounds)) << outer->objectName().toStdString();
  for (QWidget* child : outer->findChildren<QWidget*>()) {
    if (!child->isVisibleTo(page) || child->size().isEmpty()) continue;
    const QRect shown(child->mapTo(page, QPoint(0, 0)), child->size());
    EXPECT_TRUE(bounds.contains(shown))
        << outer->objectName().toStdString() << " cuts " << child->objectName().toStdString() << " "
        << child->metaObject()->className();
  }
}

TEST_F(SmartBettingPage, 最小窗口下无遮挡) {
  SmartBettingModule& p = make();
  for (const QSize size : {QSize(1280, 800), QSize(1000, 700)}) {
    SCOPED_TRACE(size.width());
    p.resize(size);
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    time.推进(0);
    QCoreApplication::processEvents();
    // The page's own minimum never widens it past the window.
    EXPECT_EQ(p.size(), size);
    const auto expected = smart_betting_layout_mode(p.auto_betting_panel()->width(), p.height());
    EXPECT_EQ(p.auto_betting_panel()->layout_mode(), expected);
    EXPECT_EQ(p.auto_betting_panel()->height(),
              SmartBettingAutoBettingPanel::top_panel_height(expected));
    expect_inside(&p, p.auto_betting_panel());
    expect_inside(&p, p.platform_panel());
  }
  // Within one mode a resize never rebuilds the return grid.
  const int rebuilds = p.auto_betting_panel()->return_grid_rebuilds();
  p.resize(1010, 705);
  time.推进(0);
  QCoreApplication::processEvents();
  EXPECT_EQ(p.auto_betting_panel()->return_grid_rebuilds(), rebuilds);
}

// In the main window the page gets the window less 147 px (top bar, work
// tabs, status bar). At both window sizes the record table keeps its header
// and several whole rows below the top panels, which scroll in their pane
// when they do not fit; a dragged handle is kept; the run status stays
// inside its panel and ends in "…" when it is too long, the whole stage in
// the tooltip and in text().
TEST_F(SmartBettingPage, 两种窗口尺寸下记录表保有整行) {
  SmartBettingModule& p = make();
  p.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
  QTableWidget* records = p.record_table().table();
  QLabel* status = p.auto_betting_panel()->metric_label(QStringLiteral("投注状态"));
  const QString long_status = QStringLiteral(
      "真实｜核对回执（12笔）｜平台回执尚未完全确认，只读查单恢复中，禁止重复发送同一期订单");
  status->setText(long_status);
  for (const QSize window : {QSize(1280, 800), QSize(1000, 700)}) {
    SCOPED_TRACE(window.width());
    p.resize(window.width(), window.height() - 147);
    time.推进(0);
    QCoreApplication::processEvents();
    const int rows =
        records->viewport()->height() / records->verticalHeader()->defaultSectionSize();
    EXPECT_GE(rows, SmartBettingModule::记录表保底行数)
        << records->viewport()->height() << " area " << p.record_table().area()->height()
        << " table " << records->height() << " header " << records->horizontalHeader()->height()
        << " split " << p.dashboard_splitter()->sizes().value(0) << "/"
        << p.dashboard_splitter()->sizes().value(1) << " footer "
        << p.record_table().footer_height();
    EXPECT_TRUE(records->horizontalHeader()->isVisible());
    // The top panels lie in their pane, which scrolls to show the rest.
    QScrollArea* top = p.top_scroll_area();
    EXPECT_LT(top->viewport()->height(), p.auto_betting_panel()->height());
    EXPECT_TRUE(top->verticalScrollBar()->isVisible());
    EXPECT_GE(top->height(), top->minimumHeight());
    // The start switch is in sight at the top of the pane.
    QPushButton* start = p.auto_betting_panel()->auto_bet_button();
    const QRect start_rect(start->mapTo(top->viewport(), QPoint(0, 0)), start->size());
    EXPECT_TRUE(top->viewport()->rect().contains(start_rect));
    const QRect status_rect(status->mapTo(p.auto_betting_panel(), QPoint(0, 0)), status->size());
    EXPECT_TRUE(p.auto_betting_panel()->rect().contains(status_rect));
    EXPECT_LT(status->width(), status->fontMetrics().horizontalAdvance(long_status));
    EXPECT_EQ(status->text(), long_status);
  }
  // The splitter holds the top pane above the records, both shown, the
  // handle between them.
  QSplitter* split = p.dashboard_splitter();
  ASSERT_EQ(split->count(), 2);
  EXPECT_EQ(split->widget(0), p.top_scroll_area());
  EXPECT_EQ(split->widget(1), p.record_table().area());
  EXPECT_TRUE(split->widget(0)->isVisible());
  EXPECT_TRUE(split->widget(1)->isVisible());
  EXPECT_TRUE(split->handle(1)->isVisible());
  // The user's drag is kept through a resize, within what the pane may take.
  const int total = split->sizes().value(0) + split->sizes().value(1);
  split->setSizes({80, total - 80});
  Q_EMIT split->splitterMoved(80, 1);
  p.resize(1010, 560);
  time.推进(0);
  QCoreApplication::processEvents();
  EXPECT_EQ(split->sizes().value(0), 80);
}

namespace first_paint {

// Where the dashboard's parts lie, and the top panels' mode.
struct 排布 {
  SmartBettingLayoutMode mode;
  std::vector<QRect> places;
  bool operator==(const 排布&) const = default;
};

排布 排布of(SmartBettingModule& p) {
  排布 now{p.auto_betting_panel()->layout_mode(), {}};
  QWidget* parts[] = {p.top_scroll_area(), p.record_table().area(), p.auto_betting_panel(),
                      p.platform_panel()};
  for (QWidget* part : parts) now.places.push_back({part->mapTo(&p, QPoint()), part->size()});
  for (QWidget* group :
       p.auto_betting_panel()->findChildren<QWidget*>(QStringLiteral("returnScopeGroup"))) {
    now.places.push_back({group->mapTo(&p, QPoint()), group->size()});
  }
  return now;
}

// The dashboard as the page's first paint shows it.
class 首次绘制 : public QObject {
 public:
  explicit 首次绘制(SmartBettingModule& page) : m_page(&page) { page.installEventFilter(this); }
  const std::optional<排布>& 所见() const { return m_seen; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == m_page && event->type() == QEvent::Paint && !m_seen) m_seen = 排布of(*m_page);
    return false;
  }

 private:
  SmartBettingModule* m_page;
  std::optional<排布> m_seen;
};

}  // namespace first_paint

// Made, the page has not styled its top panels yet: they are styled when
// shown, and the turn that makes the page holds the window up alone.
TEST_F(SmartBettingPage, 构造时不为顶部面板定样式) {
  SmartBettingModule& p = make();
  for (QWidget* panel :
       {static_cast<QWidget*>(p.auto_betting_panel()), static_cast<QWidget*>(p.platform_panel())}) {
    EXPECT_FALSE(panel->testAttribute(Qt::WA_WState_Polished)) << panel->objectName().toStdString();
  }
  p.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
  EXPECT_TRUE(p.auto_betting_panel()->testAttribute(Qt::WA_WState_Polished));
}

// The page's first paint is of the layout for its size, at the laptop size
// it is made with and at a wide one: the top panels' mode, the split between
// them and the records, the return groups' places; nothing is laid out again
// a turn later. A part of the dashboard that asks for other room afterwards
// (the record area a larger minimum) is laid out again without the page's
// other parts being painted again.
TEST_F(SmartBettingPage, 首次绘制即是其尺寸的排布) {
  using namespace first_paint;
  for (const QSize size : {QSize(1280, 653), QSize(1700, 853)}) {
    SCOPED_TRACE(size.width());
    SmartBettingModule& p = make();
    p.resize(size);
    首次绘制 first(p);
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    time.推进(0);
    ASSERT_TRUE(已投递事件::运行至空());
    ASSERT_TRUE(first.所见().has_value());
    EXPECT_TRUE(*first.所见() == 排布of(p));
    EXPECT_EQ(p.auto_betting_panel()->layout_mode(),
              size.width() >= 1700 ? SmartBettingLayoutMode::宽屏 : SmartBettingLayoutMode::笔记本);
    重绘计数 top_panel(*p.auto_betting_panel());
    p.record_table().area()->setMinimumHeight(p.record_table().area()->minimumHeight() + 10);
    time.推进(0);
    ASSERT_TRUE(已投递事件::运行至空());
    EXPECT_EQ(top_panel.次数(), 0);
    delete page;
    page = nullptr;
  }
}

namespace shares {

// The page's widgets not styled yet.
int 未定样式(QWidget& page) {
  int count = 0;
  for (const QWidget* widget : page.findChildren<QWidget*>()) {
    if (!widget->testAttribute(Qt::WA_WState_Polished)) ++count;
  }
  return count;
}

// A window with a page stack, as the window holds a work page on its way;
// the page in front has a wrapped text, so the stack asks every page it
// holds for its height at a width.
struct 页面栈窗口 {
  QWidget window;
  QStackedWidget* stack = new QStackedWidget(&window);

  页面栈窗口() {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack);
    auto* front = new QWidget();
    auto* wrapped = new QLabel(QStringLiteral("选择左侧功能开始"), front);
    wrapped->setWordWrap(true);
    (new QVBoxLayout(front))->addWidget(wrapped);
    stack->addWidget(front);
    window.resize(1280, 653);
    window.show();
  }
};

// What a widget painted, all its paints together.
class 绘制区域 : public QObject {
 public:
  explicit 绘制区域(QWidget& widget) : m_widget(&widget) { widget.installEventFilter(this); }
  const QRegion& 区域() const { return m_region; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == m_widget && event->type() == QEvent::Paint)
      m_region += static_cast<QPaintEvent*>(event)->region();
    return false;
  }

 private:
  QWidget* m_widget;
  QRegion m_region;
};

}  // namespace shares

// The work tabs give the page its turns before they show it: a share of its
// widgets styled each, then its measuring. The window's page stack, laid out
// meanwhile, styles none of those still to come; and whatever was done
// between the shares (a tab chosen, a stop amount typed) and what was saved
// (the other stop amount) is there at the show, with the record rows painted
// over their own viewport's fill, not over the page's parts beneath, as on a
// page styled all at once.
TEST_F(SmartBettingPage, 分份准备之间所做与所存在首次显示时都在) {
  using namespace shares;
  {
    QSettings ini(deps.settings_file, QSettings::IniFormat);
    ini.setValue(SmartBettingSettings::ACCOUNT_LOSS_STOP, 3000);
  }
  int shares = 0;
  for (工作页签分轮准备& prepared = make(); prepared.有待准备(); prepared.准备下一份()) ++shares;
  ASSERT_GE(shares, 3);
  delete page;
  page = nullptr;
  for (int before = 0; before <= shares; ++before) {
    SCOPED_TRACE(before);
    页面栈窗口 host;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window));
    {
      const 页面构造所在 place(host.stack);
      make();
    }
    host.stack->addWidget(page);
    工作页签分轮准备& prepared = *page;
    for (int i = 0; i < before; ++i) {
      prepared.准备下一份();
      const int left = 未定样式(*page);
      QCoreApplication::sendPostedEvents();
      host.stack->adjustSize();
      if (i + 2 < shares) {
        EXPECT_GT(left, 0) << i;
        EXPECT_EQ(未定样式(*page), left) << i;
      }
    }
    page->tabs()->setCurrentIndex(1);
    page->platform_panel()->profit_stop_input()->setValue(12000);
    while (prepared.有待准备()) {
      prepared.准备下一份();
      QCoreApplication::sendPostedEvents();
    }
    host.stack->setCurrentWidget(page);
    for (int i = 0; i < 3; ++i) time.推进(0);
    ASSERT_TRUE(布局到定(&host.window));
    QCoreApplication::processEvents();

    EXPECT_EQ(page->tabs()->currentIndex(), 1);
    ASSERT_NE(page->strategy_tab().list(), nullptr);
    EXPECT_TRUE(page->strategy_tab().list()->isVisible());
    EXPECT_NE(page->strategy_tab().editor(), nullptr);
    EXPECT_EQ(page->platform_panel()->profit_stop_input()->value(), 12000);
    EXPECT_EQ(page->settings().整轮止盈(), 12000);
    EXPECT_EQ(page->platform_panel()->loss_stop_input()->value(), 3000);

    page->tabs()->setCurrentIndex(0);
    for (int i = 0; i < 3; ++i) time.推进(0);
    ASSERT_TRUE(布局到定(&host.window));
    QWidget* rows = page->record_table().table()->viewport();
    ASSERT_TRUE(rows->isVisible());
    {
      // What the switch left to paint, painted.
      重绘计数 painted(*rows);
      rows->update();
      ASSERT_TRUE(QTest::qWaitFor([&] { return painted.次数() > 0; }));
    }
    QSplitter* split = page->dashboard_splitter();
    绘制区域 beneath(*split);
    重绘计数 painted(*rows);
    rows->update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return painted.次数() > 0; }));
    EXPECT_FALSE(beneath.区域().intersects(QRect(rows->mapTo(split, QPoint()), rows->size())));
    // Before the window that holds it.
    delete page;
    page = nullptr;
  }
}

// A page closed while it is prepared (its tab closed as it opens) is taken
// apart cleanly after any number of shares, with its strategy tab's parts
// on their way too.
TEST_F(SmartBettingPage, 准备途中关闭的页面干净地拆掉) {
  int shares = 0;
  for (工作页签分轮准备& prepared = make(); prepared.有待准备(); prepared.准备下一份()) ++shares;
  for (int done = 0; done < shares; ++done) {
    SCOPED_TRACE(done);
    delete page;
    page = nullptr;
    make();
    page->tabs()->setCurrentIndex(1);
    QPointer<QWidget> table = page->record_table().table();
    QPointer<QWidget> list = page->strategy_tab().list();
    for (int i = 0; i < done; ++i) page->准备下一份();
    ASSERT_TRUE(page->有待准备());
    page->cleanup();
    delete page;
    page = nullptr;
    for (int i = 0; i < 3; ++i) time.推进(0);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(table.isNull());
    EXPECT_TRUE(list.isNull());
  }
}

}  // namespace 智能投注页面排布_test
