/*
 * Exercises a SchemeListPanel in a shown window with clicks and mouse events, reading its table
 * cells and the signals it emits. refresh_schemes rebuilds the rows from a list of schemes, and
 * the user's actions leave as signals that carry a scheme's id. The panel does not alter the
 * caller's schemes; the page acts on a signal and then refreshes. Runtime texts are laid over the
 * rows and last until the next refresh, while the configuration lock also applies to rows built
 * later. The last test deletes a shown panel and watches for layout events that arrive too late.
 */
#include "界面模块/智能投注/scheme_list_panel.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace scheme_list_panel_test {

using betting_scheme::BettingScheme;

// The status goes in as a word, so tests can pass ones that are not known, such as 已归档, as well as
// an empty one.
BettingScheme scheme(const char* id, bool enabled = false, const char* status = "待配置") {
  BettingScheme s;
  s.scheme_id = QString::fromUtf8(id);
  s.scheme_name = QStringLiteral("方案") + s.scheme_id;
  s.play_name = QStringLiteral("万位定位胆");
  s.betting_method = QStringLiteral("中挂倍投");
  s.enabled = enabled;
  s.set_status_from_word(QString::fromUtf8(status));
  return s;
}

// Disabled schemes with status 待配置, in the order of the ids, which is also the order of the
// table's rows.
std::vector<BettingScheme> schemes(std::initializer_list<const char*> ids) {
  std::vector<BettingScheme> list;
  for (const char* id : ids) list.push_back(scheme(id));
  return list;
}

class SchemeListPanelTest : public ::testing::Test {
 protected:
  SchemeListPanelTest() {
    panel.resize(760, 420);
    // The panel is shown and exposed before a test starts, so that the table has been laid out
    // when cell positions and the header box's place are read.
    panel.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&panel));
    table = panel.findChild<QTableWidget*>(QStringLiteral("schemeTable"));
    header_box = table->horizontalHeader()->findChild<QCheckBox*>();
  }

  QPushButton* button(const char* text) const {
    for (QPushButton* b : panel.findChildren<QPushButton*>()) {
      if (b->text() == QString::fromUtf8(text)) return b;
    }
    return nullptr;
  }
  // Column 0 holds a container widget with the check box inside it, so the box is looked up as a
  // child of the cell's widget.
  QCheckBox* row_box(int row) const { return table->cellWidget(row, 0)->findChild<QCheckBox*>(); }
  QString cell(int row, int column) const { return table->item(row, column)->text(); }
  // Returns -1 when no row is selected.
  int selected_row() const {
    const auto rows = table->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
  }
  void double_click(int row, int column) {
    // visualRect gives viewport coordinates, so the events go to the viewport and not to the table
    // itself.
    const QRect rect = table->visualRect(table->model()->index(row, column));
    // A view takes a double click only on the cell its press went to.
    QTest::mousePress(table->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, rect.center());
  }

  SchemeListPanel panel;
  QTableWidget* table = nullptr;
  QCheckBox* header_box = nullptr;
};

TEST_F(SchemeListPanelTest, 表头与列宽) {
  ASSERT_NE(table, nullptr);
  ASSERT_NE(header_box, nullptr);
  ASSERT_EQ(table->columnCount(), 6);
  for (int c = 0; c < 6; ++c) {
    EXPECT_EQ(table->horizontalHeaderItem(c)->text(), SchemeListPanel::_COLUMNS[c]);
  }
  const QHeaderView* header = table->horizontalHeader();
  EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Fixed);
  EXPECT_EQ(header->sectionResizeMode(4), QHeaderView::Fixed);
  EXPECT_EQ(header->sectionResizeMode(5), QHeaderView::Fixed);
  EXPECT_EQ(header->sectionResizeMode(2), QHeaderView::Stretch);
  EXPECT_EQ(header->sectionSize(0), 44);
  EXPECT_EQ(header->sectionSize(5), 86);
  EXPECT_FALSE(table->verticalHeader()->isVisible());
  EXPECT_EQ(header_box->toolTip(), QStringLiteral("点击全选或全取消启用状态"));
  // Centred on the 启用 header cell.
  const int centre = header->sectionViewportPosition(0) + header->sectionSize(0) / 2;
  // One pixel of slack covers integer halving. The section's half is 44 / 2 = 22, but a box 16
  // wide placed at x 14 spans 14 to 29 and QRect gives its centre as 21.
  EXPECT_LE(std::abs(header_box->geometry().center().x() - centre), 1);
  EXPECT_LE(std::abs(header_box->geometry().center().y() - header->height() / 2), 1);
}

TEST_F(SchemeListPanelTest, 单元格文字与状态列) {
  struct Case {
    bool enabled;
    const char* status;
    const char* shown;
  };
  // An enabled scheme reads 已启用 whatever its status. A disabled one shows 待配置 and unknown words as
  // they are, while 已保存, an empty word and a leftover 已启用 all read 已暂停. The match is exact: " 已保存"
  // with a leading blank counts as unknown and is shown unchanged.
  const Case cases[] = {{true, "待配置", "已启用"},  {true, "已暂停", "已启用"},
                        {false, "待配置", "待配置"}, {false, "已暂停", "已暂停"},
                        {false, "已保存", "已暂停"}, {false, "", "已暂停"},
                        {false, "已启用", "已暂停"}, {false, "已归档", "已归档"},
                        {true, "已归档", "已启用"},  {false, " 已保存", " 已保存"}};
  std::vector<BettingScheme> list;
  // These schemes share the id x, and each still gets a row of its own.
  for (const Case& c : cases) list.push_back(scheme("x", c.enabled, c.status));
  BettingScheme bare;
  bare.scheme_id = QStringLiteral("bare");
  bare.scheme_name.clear();
  bare.play_name.clear();
  bare.betting_method.clear();
  list.push_back(bare);
  panel.refresh_schemes(list);
  for (int row = 0; row < static_cast<int>(std::size(cases)); ++row) {
    EXPECT_EQ(cell(row, 5), QString::fromUtf8(cases[row].shown)) << row;
    EXPECT_EQ(table->item(row, 5)->toolTip(), cell(row, 5));
    EXPECT_EQ(row_box(row)->isChecked(), cases[row].enabled);
  }
  // The scheme without texts was added after the ten cases in rows 0 to 9, so it sits in row 10.
  const int last = static_cast<int>(std::size(cases));
  EXPECT_EQ(cell(last, 1), QStringLiteral("未命名"));
  EXPECT_EQ(cell(last, 2), QStringLiteral("-"));
  EXPECT_EQ(cell(last, 3), QStringLiteral("-"));
  EXPECT_EQ(cell(last, 4), QStringLiteral("--"));
  EXPECT_EQ(cell(0, 1), QStringLiteral("方案x"));
  EXPECT_EQ(cell(0, 3), QStringLiteral("中挂倍投"));
  // If the item were editable, a double click could open an editor in the cell besides asking for
  // the scheme to be edited.
  EXPECT_FALSE(table->item(0, 1)->flags() & Qt::ItemIsEditable);
}

TEST_F(SchemeListPanelTest, 刷新后选中同一行位置) {
  QSignalSpy selected(&panel, &SchemeListPanel::scheme_selected);
  panel.refresh_schemes(schemes({"a", "b", "c", "d", "e"}));
  // The first refresh selects row 0 by itself and reports it once. Each takeFirst() removes the
  // signal it reads, so the next check sees the one that follows.
  ASSERT_EQ(selected.count(), 1);
  EXPECT_EQ(selected.takeFirst().at(0).toString(), QStringLiteral("a"));

  panel.select_scheme_by_id(QStringLiteral("b"));
  EXPECT_EQ(selected.takeFirst().at(0).toString(), QStringLiteral("b"));
  // The page deleted the second scheme: the former third takes its row.
  panel.refresh_schemes(schemes({"a", "c", "d", "e"}));
  EXPECT_EQ(panel.get_selected_scheme_id(), QStringLiteral("c"));
  EXPECT_EQ(selected.takeFirst().at(0).toString(), QStringLiteral("c"));

  // The selected last row is gone: the first row.
  panel.select_scheme_by_id(QStringLiteral("e"));
  selected.clear();
  // Row 3 does not exist in a list of two, and the selection goes to row 0 rather than to the
  // nearest row left.
  panel.refresh_schemes(schemes({"a", "c"}));
  EXPECT_EQ(panel.get_selected_scheme_id(), QStringLiteral("a"));
  EXPECT_EQ(selected.count(), 1);

  // An unknown id leaves the selection as it was.
  panel.select_scheme_by_id(QStringLiteral("nobody"));
  EXPECT_EQ(panel.get_selected_scheme_id(), QStringLiteral("a"));

  selected.clear();
  // An empty list has no row to select, so the id is empty and no signal is sent. The header box
  // must be unchecked here, although "all rows enabled" holds trivially for no rows.
  panel.refresh_schemes({});
  EXPECT_EQ(panel.get_selected_scheme_id(), QString());
  EXPECT_EQ(selected.count(), 0);
  EXPECT_FALSE(header_box->isChecked());
}

TEST_F(SchemeListPanelTest, 表头勾选只改变不同的方案) {
  auto list = schemes({"a", "b", "c"});
  list[0].enabled = list[2].enabled = true;
  panel.refresh_schemes(list);
  EXPECT_FALSE(header_box->isChecked());

  QSignalSpy enabled(&panel, &SchemeListPanel::scheme_enabled_changed);
  // The click asks for all rows to be enabled. Rows a and c already are, so b alone is reported.
  header_box->click();
  ASSERT_EQ(enabled.count(), 1);
  EXPECT_EQ(enabled.at(0).at(0).toString(), QStringLiteral("b"));
  EXPECT_TRUE(enabled.at(0).at(1).toBool());
  for (int row = 0; row < 3; ++row) EXPECT_TRUE(row_box(row)->isChecked());

  enabled.clear();
  // No refresh has come in between, yet all three rows are reported. The comparison uses the state
  // after the first click, not the list in which b was disabled.
  header_box->click();
  ASSERT_EQ(enabled.count(), 3);
  for (int row = 0; row < 3; ++row) {
    EXPECT_FALSE(enabled.at(row).at(1).toBool());
    EXPECT_FALSE(row_box(row)->isChecked());
  }

  // All enabled: the header is checked; a row's change waits for the page's refresh.
  for (auto& s : list) s.enabled = true;
  panel.refresh_schemes(list);
  EXPECT_TRUE(header_box->isChecked());
  enabled.clear();
  // A click on a row reports that row alone, with the new state as the second argument.
  row_box(1)->click();
  ASSERT_EQ(enabled.count(), 1);
  EXPECT_EQ(enabled.at(0).at(0).toString(), QStringLiteral("b"));
  EXPECT_FALSE(enabled.at(0).at(1).toBool());
  EXPECT_TRUE(header_box->isChecked());
}

TEST_F(SchemeListPanelTest, 四个按钮与双击的信号) {
  panel.refresh_schemes(schemes({"a", "b"}));
  panel.select_scheme_by_id(QStringLiteral("b"));
  QSignalSpy edit(&panel, &SchemeListPanel::scheme_edit_requested);
  QSignalSpy copy(&panel, &SchemeListPanel::scheme_copy_requested);
  QSignalSpy remove(&panel, &SchemeListPanel::scheme_delete_requested);
  QSignalSpy clear(&panel, &SchemeListPanel::schemes_clear_requested);
  button("编辑")->click();
  button("复制")->click();
  button("删除")->click();
  button("清空")->click();
  // The double click goes to row 0 while b is the selected scheme. The request must name the
  // clicked row's scheme, so a is expected after the b from the button.
  double_click(0, 1);
  ASSERT_EQ(edit.count(), 2);
  EXPECT_EQ(edit.at(0).at(0).toString(), QStringLiteral("b"));
  EXPECT_EQ(edit.at(1).at(0).toString(), QStringLiteral("a"));
  ASSERT_EQ(copy.count(), 1);
  EXPECT_EQ(copy.at(0).at(0).toString(), QStringLiteral("b"));
  ASSERT_EQ(remove.count(), 1);
  EXPECT_EQ(remove.at(0).at(0).toString(), QStringLiteral("b"));
  EXPECT_EQ(clear.count(), 1);

  // Without a selected row only 清空 acts.
  table->clearSelection();
  edit.clear();
  copy.clear();
  remove.clear();
  button("编辑")->click();
  button("复制")->click();
  button("删除")->click();
  // Clearing concerns the whole list and takes no id, so it needs no selected row.
  button("清空")->click();
  EXPECT_EQ(edit.count() + copy.count() + remove.count(), 0);
  EXPECT_EQ(clear.count(), 2);
}

TEST_F(SchemeListPanelTest, 配置锁定) {
  panel.refresh_schemes(schemes({"a", "b"}));
  panel.set_configuration_locked(true);
  QSignalSpy edit(&panel, &SchemeListPanel::scheme_edit_requested);
  QSignalSpy copy(&panel, &SchemeListPanel::scheme_copy_requested);
  QSignalSpy remove(&panel, &SchemeListPanel::scheme_delete_requested);
  QSignalSpy clear(&panel, &SchemeListPanel::schemes_clear_requested);
  QSignalSpy enabled(&panel, &SchemeListPanel::scheme_enabled_changed);
  for (const char* text : {"编辑", "复制", "删除", "清空"}) {
    EXPECT_FALSE(button(text)->isEnabled()) << text;
    // Qt ignores click() on a disabled button, so the zero count below follows from the disabled
    // state.
    button(text)->click();
  }
  // The table is another way to ask for editing, apart from the buttons. Disabling them does not
  // cover it, so the double click must respect the lock as well.
  double_click(1, 2);
  header_box->click();
  EXPECT_FALSE(header_box->isEnabled());
  const QString locked =
      QStringLiteral("自动投注运行中，方案启用状态已锁定；关闭自动投注后可修改。");
  for (int row = 0; row < 2; ++row) {
    EXPECT_FALSE(row_box(row)->isEnabled());
    EXPECT_EQ(row_box(row)->toolTip(), locked);
  }
  EXPECT_EQ(edit.count() + copy.count() + remove.count() + clear.count() + enabled.count(), 0);

  // Rows built under the lock take it too.
  panel.refresh_schemes(schemes({"a", "b", "c"}));
  // Row 2 did not exist when the lock was set, so its box can be disabled only if the rebuild
  // applies the lock.
  EXPECT_FALSE(row_box(2)->isEnabled());

  panel.set_configuration_locked(false);
  for (int row = 0; row < 3; ++row) {
    EXPECT_TRUE(row_box(row)->isEnabled());
    // Unlocking has to restore the usual tooltip along with the enabled state, or the rows would
    // go on saying that they are locked.
    EXPECT_EQ(row_box(row)->toolTip(), QStringLiteral("勾选后，该方案可参与自动投注启动预审。"));
  }
  EXPECT_TRUE(header_box->isEnabled());
}

TEST_F(SchemeListPanelTest, 运行时单元格) {
  panel.refresh_schemes(schemes({"a", "b"}));
  // Without tooltip arguments, both cells use their own text as the tooltip. The second call below
  // passes separate texts, and those replace it.
  panel.update_scheme_runtime(QStringLiteral("b"), QStringLiteral("+12.500"),
                              QStringLiteral("运行中"));
  EXPECT_EQ(cell(1, 4), QStringLiteral("+12.500"));
  EXPECT_EQ(table->item(1, 4)->toolTip(), QStringLiteral("+12.500"));
  EXPECT_EQ(cell(1, 5), QStringLiteral("运行中"));
  EXPECT_EQ(table->item(1, 5)->toolTip(), QStringLiteral("运行中"));

  panel.update_scheme_runtime(QStringLiteral("b"), QStringLiteral("-3.000"),
                              QStringLiteral("运行中"), QStringLiteral("本方案累计"),
                              QStringLiteral("第3期"));
  EXPECT_EQ(table->item(1, 4)->toolTip(), QStringLiteral("本方案累计"));
  EXPECT_EQ(table->item(1, 5)->toolTip(), QStringLiteral("第3期"));

  // An id that is not in the list changes no row; the first row keeps its placeholder and its
  // status.
  panel.update_scheme_runtime(QStringLiteral("nobody"), QStringLiteral("9"), QStringLiteral("x"));
  EXPECT_EQ(cell(0, 4), QStringLiteral("--"));
  EXPECT_EQ(cell(0, 5), QStringLiteral("待配置"));

  // A refresh discards the runtime texts even when the same ids come back, so whoever supplies
  // them has to send them again afterwards.
  panel.refresh_schemes(schemes({"a", "b"}));
  EXPECT_EQ(cell(1, 4), QStringLiteral("--"));
  EXPECT_EQ(cell(1, 5), QStringLiteral("待配置"));
}

// Records every move the header's check box gets once the panel is gone.
class MovesAfterDeath : public QObject {
 public:
  // Set by the test when the panel's destroyed signal arrives. Moves before that moment belong to
  // normal layout and are not counted.
  bool panel_gone = false;
  int moves_after = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (panel_gone && event->type() == QEvent::Move) ++moves_after;
    // The event is passed on, so the filter observes the box without changing how it behaves.
    return QObject::eventFilter(watched, event);
  }
};

// Destroying a shown panel: the table's header reports its last resizes
// while the base class deletes it; none may reach the destroyed panel.
TEST(SchemeListPanelLifetime, 显示中的面板销毁后不再调整表头勾选框) {
  // Declared outside the inner block because the filter and the lambda refer to it, and its counts
  // are read after the window is gone.
  MovesAfterDeath watcher;
  {
    QWidget window;
    window.resize(760, 420);
    // The panel is a child of a shown window and is deleted by hand while that window is still
    // open, so its table is visible and laid out when destruction starts.
    auto* panel = new SchemeListPanel(&window);
    panel->resize(760, 420);
    panel->refresh_schemes(schemes({"a", "b"}));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* box = panel->findChild<QTableWidget*>(QStringLiteral("schemeTable"))
                    ->horizontalHeader()
                    ->findChild<QCheckBox*>();
    ASSERT_NE(box, nullptr);
    box->installEventFilter(&watcher);
    // Qt emits destroyed after the panel's own destructor has run and just before the children are
    // deleted. The table and its header are still alive then, so a late resize could still move
    // the box.
    QObject::connect(panel, &QObject::destroyed, [&watcher] { watcher.panel_gone = true; });
    delete panel;
  }
  // Without this check a count of zero would prove nothing, since moves are ignored until the flag
  // is set.
  EXPECT_TRUE(watcher.panel_gone);
  EXPECT_EQ(watcher.moves_after, 0);
}

}  // namespace scheme_list_panel_test
