/*
 * Drives the condition widgets through their buttons and reads back what they hold: the mode, the
 * choice or text, and whether the condition is active. Switching the mode never activates a
 * condition by itself; that takes a chosen value, a position together with a value, or text that
 * is not blank. Spies count the changed signal and are emptied before a step whose own signals
 * matter. The last two tests show a real page and process events first, because colours and
 * heights are settled only then.
 */
#include "界面模块/实用工具/condition_widgets.h"

#include "界面模块/主题配置.h"
#include "界面模块/实用工具/utility_tool_styles.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace condition_widgets_test {

QStringList digits() {
  QStringList list;
  for (int d = 0; d <= 9; ++d) {
    list << QString::number(d);
  }
  return list;
}

QStringList many_values(int count) {
  QStringList list;
  for (int i = 0; i < count; ++i) {
    // Pads to three digits, so 7 becomes "007" and the text order matches the numeric order.
    list << QStringLiteral("%1").arg(i, 3, 10, QChar(u'0'));
  }
  return list;
}

bool all_unchecked(const std::map<QString, QPushButton*>& buttons) {
  // An empty map passes too, so this does not prove that any button exists.
  return std::none_of(buttons.begin(), buttons.end(),
                      [](const auto& entry) { return entry.second->isChecked(); });
}

}  // namespace condition_widgets_test

using namespace condition_widgets_test;

TEST(条件控件, 新建的三种控件都未启用且是定码) {
  ConditionChipRow chips(QStringLiteral("跨度"), digits());
  PositionValueRuleRow positions(QStringLiteral("跨度匹配1"), {2, 3, 4}, digits());
  TextRulePanel text(QStringLiteral("大底号码1"));
  for (ConditionWidgetBase* widget :
       std::initializer_list<ConditionWidgetBase*>{&chips, &positions, &text}) {
    EXPECT_FALSE(widget->is_active());
    EXPECT_EQ(widget->mode(), ConditionMode::include);
    EXPECT_EQ(widget->mode_button()->text(), "定码");
    EXPECT_FALSE(widget->property("active").toBool());
    EXPECT_FALSE(widget->mode_button()->property("danger").toBool());
  }
  EXPECT_TRUE(all_unchecked(chips.chip_buttons()));
  EXPECT_TRUE(all_unchecked(positions.value_buttons()));
  // Position buttons are looked up by position number and not by their place in the list given to
  // the constructor.
  EXPECT_EQ(positions.position_buttons().at(2)->text(), "百位");
  EXPECT_FALSE(text.group_checkbox()->isChecked());
  EXPECT_EQ(chips.objectName(), "conditionRow");
  EXPECT_EQ(text.objectName(), "textRulePanel");
}

TEST(条件控件, 无选择时切到杀码仍未启用但框线变为排除) {
  ConditionChipRow row(QStringLiteral("和尾"), digits());
  QSignalSpy changed(&row, &ConditionChipRow::changed);
  row.mode_button()->click();
  // The mode switch is reported even though the row is inactive and its filter effect has not
  // changed.
  EXPECT_EQ(changed.count(), 1);
  EXPECT_FALSE(row.is_active());
  EXPECT_EQ(row.mode(), ConditionMode::exclude);
  EXPECT_TRUE(row.property("exclude").toBool());
  EXPECT_EQ(row.mode_button()->text(), "杀码");
  EXPECT_TRUE(row.mode_button()->property("danger").toBool());

  row.chip_buttons().at(QStringLiteral("3"))->click();
  EXPECT_TRUE(row.property("active").toBool());
  // The chip click above was reported as well. Emptied here, the spy shows that clear() resets the
  // chips and the mode with a single signal.
  changed.clear();
  row.clear();
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(row.mode(), ConditionMode::include);
  EXPECT_FALSE(row.mode_button()->property("danger").toBool());
  EXPECT_FALSE(row.property("active").toBool());
  EXPECT_TRUE(all_unchecked(row.chip_buttons()));
}

TEST(条件控件, 全选后单击只取消一个且选中按取值顺序) {
  ConditionChipRow row(QStringLiteral("个位"), digits());
  row.select_all_button()->click();
  // A click after selecting all switches off that one value and leaves the other nine, instead of
  // selecting it alone.
  row.chip_buttons().at(QStringLiteral("4"))->click();
  EXPECT_EQ(row.selected().size(), 9);
  EXPECT_FALSE(row.selected().contains(QStringLiteral("4")));
  EXPECT_FALSE(row.chip_buttons().at(QStringLiteral("4"))->isChecked());
  row.clear();
  // Clicked out of order on purpose: the selection comes back in the order of the row's values,
  // not in the order of the clicks.
  for (const char* value : {"7", "2", "5"}) {
    row.chip_buttons().at(QString::fromUtf8(value))->click();
  }
  EXPECT_EQ(row.selected(), (QStringList{"2", "5", "7"}));
}

TEST(条件控件, 大选项行折叠并显示摘要) {
  ConditionChipRow row(QStringLiteral("012路"), many_values(243), 5, true);
  EXPECT_TRUE(row.is_collapsible());
  EXPECT_FALSE(row.is_expanded());
  // isHidden() reads the widget's own hidden flag. isVisible() would be false in any case, since
  // this row is never shown.
  EXPECT_TRUE(row.chip_container()->isHidden());
  EXPECT_EQ(row.summary_label()->text(), "未启用，共 243 项；点击展开选择");
  EXPECT_EQ(row.toggle_button()->text(), "展开");
  QSignalSpy changed(&row, &ConditionChipRow::changed);
  // Ten values are toggled, with 030 first. The summary sorts them, lists the first eight and adds
  // the total, while the tooltip lists all ten and so ends with 030.
  for (int i : {30, 1, 2, 3, 4, 5, 6, 7, 8, 9}) {
    row.toggle_value(row.values()[i]);
  }
  EXPECT_EQ(row.summary_label()->text(), "001 002 003 004 005 006 007 008 等10项");
  EXPECT_TRUE(row.summary_label()->toolTip().startsWith(QStringLiteral("已选：001 002")));
  EXPECT_TRUE(row.summary_label()->toolTip().endsWith(QStringLiteral("009 030")));
  const int before = changed.count();
  row.toggle_button()->click();
  EXPECT_EQ(changed.count(), before);  // folding is not a condition change
  EXPECT_FALSE(row.chip_container()->isHidden());
  EXPECT_EQ(row.toggle_button()->text(), "收起");
}

TEST(条件控件, 不可折叠行的展开无效且列数至少为一) {
  // A column count of 0 is raised to 1, which avoids lines that could hold no value.
  ConditionChipRow row(QStringLiteral("跨度"), digits(), 0);
  EXPECT_EQ(row.columns(), 1);
  // Only a collapsible row can fold, so this call has no effect and the row stays open without a
  // summary.
  row.toggle_expanded();
  EXPECT_TRUE(row.is_expanded());
  EXPECT_TRUE(row.summary_label()->isHidden());
  // One value per line: ten lines in the chip container.
  EXPECT_EQ(row.chip_container()->layout()->count(), 10);

  // A row without values still gets one line, because the mode, select-all and clear buttons need
  // a place. The mode button comes first.
  ConditionChipRow empty(QStringLiteral("空"), {});
  ASSERT_EQ(empty.chip_container()->layout()->count(), 1);
  auto* line = empty.chip_container()->layout()->itemAt(0)->layout();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->itemAt(0)->widget(), empty.mode_button());
  EXPECT_EQ(line->indexOf(empty.select_all_button()) >= 0, true);
  EXPECT_EQ(line->indexOf(empty.clear_button()) >= 0, true);
}

TEST(条件控件, 选号宽度) {
  // Width depends on length first: one character or none gives 22, four give 58 and five give 64.
  // For two or three characters the script matters as well, with 36 for digits and 46 for Chinese
  // text.
  const std::vector<std::pair<QString, int>> cases{
      {"7", 22},        {"", 22},      {"18", 36},         {"1:2", 36},
      {"012", 36},      {"大小", 46},  {"凸形号", 46},     {"AABC", 58},
      {"大小大小", 58}, {"AAAAA", 64}, {"大小大小大", 64},
  };
  for (const auto& [text, width] : cases) {
    EXPECT_EQ(ConditionChipRow::_chip_width(text), width) << text.toStdString();
  }
}

TEST(条件控件, 位置数值行要位置和数值都选才启用) {
  PositionValueRuleRow row(QStringLiteral("和尾匹配1"), {1, 2, 3, 4}, digits());
  QSignalSpy changed(&row, &PositionValueRuleRow::changed);
  row.position_buttons().at(2)->click();
  EXPECT_FALSE(row.is_active());
  row.value_buttons().at(QStringLiteral("5"))->click();
  EXPECT_TRUE(row.is_active());
  // The second click takes the position away again. Value 5 is still chosen, but without a
  // position the row is inactive. Each of the three clicks is reported, whether or not it changed
  // the active state.
  row.position_buttons().at(2)->click();
  EXPECT_FALSE(row.is_active());
  EXPECT_EQ(changed.count(), 3);
  // Selects all positions and all values together, so this one click is enough to activate the
  // row.
  row.select_all_button()->click();
  EXPECT_EQ(row.selected_positions().size(), 4);
  EXPECT_EQ(row.selected_values().size(), 10);
  row.mode_button()->click();
  row.clear_button()->click();
  EXPECT_EQ(row.mode(), ConditionMode::include);
  EXPECT_FALSE(row.is_active());
}

TEST(条件控件, 文本面板只认非空文本且清空最多通知三次) {
  TextRulePanel panel(QStringLiteral("任意位置"), 3);
  QSignalSpy changed(&panel, &TextRulePanel::changed);
  // The checkbox is reported as a change but does not make the panel active; only its text can.
  panel.group_checkbox()->setChecked(true);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_FALSE(panel.is_active());
  panel.text_edit()->setPlainText(QStringLiteral("  \n \n"));
  EXPECT_FALSE(panel.is_active());
  panel.text_edit()->setPlainText(QStringLiteral("12 34"));
  EXPECT_TRUE(panel.is_active());
  EXPECT_TRUE(panel.property("active").toBool());
  panel.mode_button()->click();
  changed.clear();
  panel.clear_button()->click();
  // Clearing resets the text, the checkbox and the mode, and each may send its own signal. The
  // test therefore sets bounds and no exact count.
  EXPECT_LE(changed.count(), 3);
  EXPECT_GE(changed.count(), 1);
  EXPECT_FALSE(panel.is_active());
  EXPECT_FALSE(panel.group_checkbox()->isChecked());
  EXPECT_EQ(panel.mode(), ConditionMode::include);
  EXPECT_NE(panel.enable_button(), nullptr);
  EXPECT_EQ(panel.paste_button(), nullptr);
  EXPECT_GE(panel.text_edit()->minimumHeight(), 84);
}

TEST(条件控件, 粘贴替换原文本而复制不改状态) {
  TextRulePanel panel(QStringLiteral("大底号码1"), 5, nullptr, true);
  // The minimum height works out at 28 per requested line: 5 × 28 = 140 here, and 3 × 28 = 84 in
  // the test above.
  EXPECT_EQ(panel.text_edit()->minimumHeight(), 140);
  panel.text_edit()->setPlainText(QStringLiteral("11 22"));
  QApplication::clipboard()->setText(QStringLiteral("33 44"));
  panel.paste_button()->click();
  EXPECT_EQ(panel.text_edit()->toPlainText(), "33 44");
  QSignalSpy changed(&panel, &TextRulePanel::changed);
  // With the clipboard emptied, the text found there afterwards can only have come from the copy
  // button.
  QApplication::clipboard()->clear();
  panel.copy_button()->click();
  EXPECT_EQ(QApplication::clipboard()->text(), "33 44");
  EXPECT_EQ(changed.count(), 0);
  EXPECT_TRUE(panel.is_active());
}

TEST(条件控件, 样式随状态立即变化) {
  QWidget page;
  page.setObjectName(QStringLiteral("shrinkagePage"));
  page.setStyleSheet(build_utility_tools_stylesheet());
  auto* layout = new QVBoxLayout(&page);
  auto* row = new ConditionChipRow(QStringLiteral("跨度"), digits(), 10, false, &page);
  layout->addWidget(row);
  page.resize(800, 200);
  page.show();
  QApplication::processEvents();
  const QColor normal = row->mode_button()->palette().color(QPalette::ButtonText);
  row->toggle_mode();
  // No events are processed between the toggle and this check, so toggle_mode() has to refresh the
  // button's style itself before it returns.
  EXPECT_EQ(row->mode_button()->palette().color(QPalette::ButtonText), QColor(主题配置::错误色));
  row->toggle_mode();
  EXPECT_EQ(row->mode_button()->palette().color(QPalette::ButtonText), normal);
  // The same sheet for the same theme on every call.
  EXPECT_EQ(build_utility_tools_stylesheet(), build_utility_tools_stylesheet());
  EXPECT_TRUE(build_utility_tools_stylesheet().contains(主题配置::勾选图标));
  // A percent sign left in the sheet would mean that a placeholder was never filled in.
  EXPECT_FALSE(build_utility_tools_stylesheet().contains(u'%'));
  EXPECT_FALSE(build_condition_tab_stylesheet().contains(u'%'));
}

// A row whose widgets come later keeps its state meanwhile, shows it once
// they come, and stands at its final height before, so the rows below do
// not move: unfolded rows of one and of several chip lines, a folded row.
TEST(条件控件, 稍后建成的行先占最终高度并保留状态) {
  struct Case {
    const char* name;
    QStringList values;
    int columns;
    bool folded;
  };
  const std::vector<Case> cases{
      {"一行数字", digits(), 10, false},
      {"七列和值", many_values(46), 7, false},
      {"折叠行", many_values(243), 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget page;
    page.setObjectName(QStringLiteral("shrinkagePage"));
    page.setStyleSheet(build_utility_tools_stylesheet());
    auto* layout = new QVBoxLayout(&page);
    auto* later = new ConditionChipRow(QStringLiteral("和值"), c.values, c.columns, c.folded, &page,
                                       ChipRowContents::later);
    // A twin with the same arguments but built at once; its height is the reference for the row
    // built later.
    auto* now = new ConditionChipRow(QStringLiteral("和值"), c.values, c.columns, c.folded, &page);
    layout->addWidget(later);
    layout->addWidget(now);
    // The stretch takes up the spare height, so both rows keep their own height and do not share
    // what is left over.
    layout->addStretch(1);
    page.resize(900, 1200);
    page.show();
    QApplication::processEvents();
    EXPECT_FALSE(later->contents_built());
    // Showing the page does not build the contents. Until build_contents() runs, the button
    // accessor returns null.
    EXPECT_EQ(later->mode_button(), nullptr);
    EXPECT_EQ(later->height(), now->height());

    // The row itself stores the choice and the mode, so both can change before any button exists.
    later->toggle_value(c.values[1]);
    later->toggle_mode();
    EXPECT_TRUE(later->is_active());
    EXPECT_EQ(later->selected(), QStringList{c.values[1]});
    later->build_contents();
    // The second call must do nothing; building twice would upset the height and the chip count
    // checked below.
    later->build_contents();
    QApplication::processEvents();
    EXPECT_TRUE(later->contents_built());
    EXPECT_EQ(later->height(), now->height());
    EXPECT_EQ(later->mode_button()->text(), "杀码");
    if (c.folded) {
      // A folded row has no chip buttons even after its contents are built, so its choice shows
      // only in the summary.
      EXPECT_TRUE(later->chip_buttons().empty());
      EXPECT_EQ(later->summary_label()->text(), c.values[1]);
    } else {
      EXPECT_EQ(later->chip_buttons().size(), static_cast<std::size_t>(c.values.size()));
      EXPECT_TRUE(later->chip_buttons().at(c.values[1])->isChecked());
      EXPECT_FALSE(later->chip_buttons().at(c.values[0])->isChecked());
    }
  }
}
