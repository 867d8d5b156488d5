/*
 * Checks the small widgets shared by the pages: the help button and its dialog, the guard that
 * hides partly visible table rows, the fixed-height digit table, the placeholder pages and the
 * application icon. The row tests set a known viewport height, attach the guard and compare its
 * top and bottom cuts with the remainder of that height over the 28 px row. Layout and scrolling
 * finish through the event queue, so events are processed before the cuts are read.
 */
#include "runtime_paths.h"
#include "界面模块/基础架构/module_manager.h"
#include "界面模块/通用组件/help_button.h"
#include "界面模块/通用组件/table_view_utils.h"
#include "界面模块/通用组件/占位模块.h"
#include "界面模块/通用组件/返奖统计.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A table whose viewport is exactly the given height, rows of 28 px.
struct RowTable {
  QTableView table;
  QStandardItemModel model;

  explicit RowTable(int rows) : model(rows, 2) {
    table.setModel(&model);
    // With the header hidden and no frame, nothing takes height from the viewport, so the height
    // given to resize is the viewport's own.
    table.horizontalHeader()->hide();
    table.setFrameShape(QFrame::NoFrame);
    table.verticalHeader()->setDefaultSectionSize(28);
    table.verticalHeader()->setMinimumSectionSize(10);
  }
  void setViewportHeight(int height) {
    table.resize(300, height);
    table.show();
    // Showing and resizing leave work in the event queue, and the viewport has its final geometry
    // only after that has run.
    QApplication::processEvents();
  }
};

}  // namespace

TEST(HelpButton, SizeTooltipAndSharedStyle) {
  HelpButton button(QStringLiteral("倍投"), QStringLiteral("说明"), 32);
  EXPECT_EQ(button.size(), QSize(32, 32));
  EXPECT_EQ(button.text(), QStringLiteral("?"));
  EXPECT_EQ(button.objectName(), QStringLiteral("helpIconButton"));
  EXPECT_EQ(button.toolTip(), QStringLiteral("查看「倍投」说明"));
  EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
  EXPECT_TRUE(HelpButton::global_style().contains(QStringLiteral("border-radius: 13px")));
}

TEST(HelpButton, ClickOpensModalDialogWithTexts) {
  HelpButton button(QStringLiteral("标题"), QStringLiteral("很长的说明文字"));
  QString seen_title;
  QString seen_text;
  // The click below blocks until the dialog is closed, so the locals captured by reference are
  // still alive when this runs. Clicking the close button is what lets the test go on.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<HelpDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    seen_title = dialog->windowTitle();
    seen_text = dialog->help_text();
    EXPECT_GE(dialog->minimumWidth(), 520);
    dialog->findChild<QPushButton*>(QStringLiteral("helpDialogCloseButton"))->click();
  });
  button.click();
  EXPECT_EQ(seen_title, QStringLiteral("标题"));
  EXPECT_EQ(seen_text, QStringLiteral("很长的说明文字"));
}

TEST(WholeRowDisplay, BottomCutIsLeftoverOfRowHeight) {
  struct Case {
    int viewport;
    int margin;
  };
  // 300 px hold ten rows of 28 and leave 20 to cut, while 280 divide evenly. A viewport of 20 px
  // is lower than one row and gets no cut, since cutting the remainder would hide everything.
  for (const Case& c : {Case{300, 20}, Case{280, 0}, Case{20, 0}}) {
    RowTable t(10);
    t.setViewportHeight(c.viewport);
    WholeRowDisplayGuard* guard = enable_whole_row_display(&t.table);
    ASSERT_EQ(t.table.viewport()->height(), c.viewport);
    EXPECT_EQ(guard->bottom_margin(), c.margin) << c.viewport;
    EXPECT_EQ(t.table.verticalScrollMode(), QAbstractItemView::ScrollPerItem);
    if (c.margin > 0) {
      EXPECT_EQ(t.table.viewport()->mask().boundingRect().height(), c.viewport - c.margin);
    }
  }
}

TEST(WholeRowDisplay, OneGuardPerTableAndEmptyTableHasNoCut) {
  RowTable t(0);
  t.setViewportHeight(300);
  WholeRowDisplayGuard* first = enable_whole_row_display(&t.table, 28);
  EXPECT_EQ(first->bottom_margin(), 0);
  t.model.setRowCount(10);
  // The second call returns the existing guard and its 99 is ignored. With 99 the cut would be 300
  // % 99 = 3 instead of 20.
  WholeRowDisplayGuard* second = enable_whole_row_display(&t.table, 99);
  EXPECT_EQ(first, second);
  EXPECT_EQ(t.table.findChildren<WholeRowDisplayGuard*>().size(), 1);
  EXPECT_EQ(second->bottom_margin(), 20);  // the fixed 28 of the first call holds
}

TEST(WholeRowDisplay, SurvivesTheTablesOwnRelayout) {
  RowTable t(10);
  t.setViewportHeight(300);
  WholeRowDisplayGuard* guard = enable_whole_row_display(&t.table);
  // The new height leaves 310 - 11 * 28 = 2 px. Several rounds of events follow, because handling
  // one layout event can post another.
  t.table.resize(300, 310);
  for (int i = 0; i < 5; ++i) {
    QApplication::processEvents();
  }
  EXPECT_EQ(guard->bottom_margin(), 310 % 28);
}

// Scrolled to its end, the view puts the last row against the bottom edge:
// the cut moves to the top so the newest row of a table ending with it shows.
TEST(WholeRowDisplay, LastRowStaysVisibleAtTheScrollEnd) {
  RowTable t(50);
  t.setViewportHeight(300);
  WholeRowDisplayGuard* guard = enable_whole_row_display(&t.table);
  // Returns 1 for a row that lies wholly inside the unmasked area, as a number so that rows can be
  // summed. An empty mask means nothing is cut, and the lowest pixel of the row is left out of the
  // comparison.
  const auto visible = [&](int row) {
    const QRect rect = t.table.visualRect(t.model.index(row, 0));
    const QRect shown = t.table.viewport()->mask().isEmpty()
                            ? t.table.viewport()->rect()
                            : t.table.viewport()->mask().boundingRect();
    return shown.contains(rect.adjusted(0, 0, 0, -1)) ? 1 : 0;
  };
  t.table.scrollToBottom();
  QApplication::processEvents();
  EXPECT_EQ(visible(49), 1) << "top cut " << guard->top_margin() << ", bottom cut "
                            << guard->bottom_margin();
  // The leftover of 300 % 28 = 20 px may be split between the two edges, but its sum stays the
  // same.
  EXPECT_EQ(guard->top_margin() + guard->bottom_margin(), 300 % 28);
  int whole = 0;
  for (int row = 0; row < 50; ++row) {
    whole += visible(row);
  }
  // Ten whole rows fit into 300 px. Rows scrolled out of view have a rectangle outside the
  // viewport and add nothing to the sum.
  EXPECT_EQ(whole, 300 / 28);
  t.table.scrollToTop();
  QApplication::processEvents();
  EXPECT_EQ(guard->top_margin(), 0);
  EXPECT_EQ(guard->bottom_margin(), 300 % 28);
  EXPECT_EQ(visible(0), 1);
}

// The guard still sees the table's events while the table is being destroyed,
// when the object is no longer a table: the sanitizer build reports any use
// of it as one.
TEST(WholeRowDisplay, TableDestroyedWhileShown) {
  QWidget window;
  QStandardItemModel model(10, 2);
  auto* table = new QTableView(&window);
  table->setModel(&model);
  // The pointer clears itself when the guard is destroyed, so the final check shows that the guard
  // goes away with its table.
  QPointer<WholeRowDisplayGuard> guard = enable_whole_row_display(table, 28);
  window.resize(300, 200);
  window.show();
  QApplication::processEvents();
  delete table;
  QApplication::processEvents();
  EXPECT_TRUE(guard.isNull());
}

TEST(DigitDetailTable, HeightAndClampedInputs) {
  QTableView table;
  table.setFrameShape(QFrame::Box);
  table.setLineWidth(1);
  configure_digit_detail_table(&table);
  const int frame = table.frameWidth();
  // The height is the sum of header, rows, both frame edges and 2 px more. Minimum and maximum are
  // equal, so a layout can't stretch or squeeze the table.
  EXPECT_EQ(table.minimumHeight(), 34 + 280 + frame * 2 + 2);
  EXPECT_EQ(table.maximumHeight(), table.minimumHeight());
  EXPECT_EQ(table.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

  QTableView small;
  // All three inputs lie below their limits and are raised: the result is one row of 20 px under a
  // header of 28 px.
  configure_digit_detail_table(&small, 0, 10, 10);
  EXPECT_EQ(small.verticalHeader()->defaultSectionSize(), 20);
  EXPECT_EQ(small.horizontalHeader()->height(), 28);
  EXPECT_EQ(small.minimumHeight(), 28 + 20 + small.frameWidth() * 2 + 2);
}

TEST(PlaceholderPage, TitleTextAndReadyStatus) {
  auto* page = BaseModule::create<返奖统计模块>();
  EXPECT_EQ(page->module_name(), QStringLiteral("智能投注"));
  EXPECT_EQ(page->标题标签()->text(), QStringLiteral("智能投注"));
  EXPECT_TRUE(page->说明标签()->text().startsWith(QStringLiteral("该旧入口仅做兼容保留")));
  page->update_data({.lottery_type = QStringLiteral("trx_ffc")});
  EXPECT_EQ(page->status_label()->text(), QStringLiteral("智能投注已就绪"));
  // The next check reads through the optional, so the test has to stop here if no data was stored.
  ASSERT_TRUE(page->get_data().has_value());
  EXPECT_EQ(page->get_data()->lottery_type, QStringLiteral("trx_ffc"));
  delete page;

  auto* plain = BaseModule::create<占位功能模块>();
  EXPECT_EQ(plain->module_name(), QStringLiteral("功能模块"));
  EXPECT_EQ(plain->说明标签()->text(), QStringLiteral("功能正在整理中"));
  delete plain;
}

// The old entry "返奖统计" opens through the page manager like any page.
TEST(PlaceholderPage, OldPayoutEntryIsRegistered) {
  注册返奖统计页面();
  ModuleManager manager;
  std::unique_ptr<BaseModule> page(manager.create_module_instance(QStringLiteral("返奖统计")));
  ASSERT_NE(page, nullptr);
  EXPECT_NE(dynamic_cast<返奖统计模块*>(page.get()), nullptr);
  // Opened through the manager, the page carries the name of its entry. Created directly, as in
  // the test above, the same class calls itself 智能投注.
  EXPECT_EQ(page->module_name(), QStringLiteral("返奖统计"));
  // The registry is shared by the whole process, so the entry is taken out again to keep it from
  // showing up in other tests.
  页面注册表::instance().移除(QStringLiteral("界面模块.返奖统计"), QStringLiteral("返奖统计模块"));
}

// The window icon is compiled in, and the icon file ships in the resource folder.
TEST(ApplicationIcon, ResourceAndFileExist) {
  const QPixmap window_icon(QStringLiteral(":/icons/app.png"));
  ASSERT_FALSE(window_icon.isNull());
  EXPECT_GE(window_icon.width(), 256);
  // An .ico file can hold several sizes. The count covers the set, and the read below proves that
  // an image can really be decoded.
  QImageReader ico(QStringLiteral(":/icons/应用图标_醒目版.ico"));
  EXPECT_GE(ico.imageCount(), 4);
  EXPECT_FALSE(ico.read().isNull()) << ico.errorString().toStdString();
  EXPECT_TRUE(QFile::exists(runtime_paths::get_source_project_root() +
                            QStringLiteral("/资源模块/应用图标_醒目版.ico")));
}
