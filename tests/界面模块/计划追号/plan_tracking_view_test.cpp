#include "界面模块/计划追号/plan_tracking_view.h"
#include "界面模块/计划追号/计划视图探针.h"

#include "界面模块/主题配置.h"
#include "界面模块/计划追号/plan_tracking_layouts.h"
#include "界面模块/计划追号/计划追号模块.h"
#include "界面模块/计划追号/计划页签测试操作.h"
#include "界面模块/通用组件/table_view_utils.h"
#include "界面模块/通用组件/外部号码文本框.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace plan_tracking_view_test {

// A three-star plan of 334 numbers.
标准计划单 长文本计划() {
  标准计划单 sheet;
  sheet.彩种名称 = QStringLiteral("重庆时时彩");
  sheet.模板编号 = QStringLiteral("直选大底");
  sheet.玩法类型 = QStringLiteral("直选大底");
  sheet.玩法名称 = QStringLiteral("直选大底");
  sheet.位置名称 = QStringLiteral("万千个");
  sheet.星级 = QStringLiteral("三星");
  sheet.位置索引列表 = {0, 1, 4};
  for (int i = 0; i < 1000; i += 3) {
    sheet.推荐号码列表.append(QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
  }
  sheet.输出注数 = static_cast<int>(sheet.推荐号码列表.size());
  sheet.总候选注数 = 1000;
  sheet.计划周期 = 30;
  sheet.AI评分 = 88;
  sheet.风险等级 = QStringLiteral("中");
  sheet.计划状态 = QStringLiteral("正式候选");
  return sheet;
}

// Six archived cycles beside the running one, so the review table has more
// rows than it can show.
void 填充复盘(计划追号模块& page) {
  计划页签* tab = page.页签集合().按索引(0);
  for (int i = 0; i < 6; ++i) {
    计划周期记录 row;
    row.计划期间 = QStringLiteral("0%1 - 0%2期").arg(100 + i * 3).arg(102 + i * 3);
    row.最终截止 = QStringLiteral("第2期 - 2026120110%1 - 1  2  3  4  5").arg(i);
    row.计划结果 = QStringLiteral("中（第2期）");
    row.当前推荐号 = QStringLiteral("123 456");
    tab->归档周期(row);
  }
  计划页签测试操作::新建页签(page, QStringLiteral("直选大底"), 1);
  PlanTrackingViewProbe(page.视图()).计划页签控件()->setCurrentIndex(0);
}

int 最小宽度(const QWidget* widget) {
  return std::max(widget->minimumSizeHint().width(), widget->minimumWidth());
}

class PageLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    page = BaseModule::create<计划追号模块>(nullptr, m_dir.filePath(QStringLiteral("report.json")));
    const QString id = 计划页签测试操作::新建页签(*page, QStringLiteral("直选大底"), 3);
    ASSERT_TRUE(page->应用生成结果(id, {长文本计划()}));
    v().出号范围标签()->setText(
        QStringLiteral("AI推荐：目标50% -> 2胆=488/1000单式(48.8%，偏差-1.2%) · 推荐3期"));
    // A quality summary of the length a generated plan shows.
    v().风险提示值()->setText(
        QStringLiteral("建议先观察满5轮：风险低，计划质量88，复盘0轮/正确率0.00%，"
                       "选号存在统计优势，当前无连挂。覆盖5胆 / 875/1000单式"));
    scroll = page->findChild<QScrollArea*>(QStringLiteral("planTrackingScrollArea"));
    ASSERT_NE(scroll, nullptr);
  }
  void TearDown() override {
    page->cleanup();
    delete page;
  }

  PlanTrackingViewProbe v() { return PlanTrackingViewProbe(page->视图()); }

  void 显示(QSize size) {
    page->resize(size);
    page->show();
    // Wrapped labels and the toolbar settle over a few layout passes.
    for (int pass = 0; pass < 4; ++pass) {
      QApplication::processEvents();
    }
  }

  // What a user must be able to see and reach on the page.
  std::vector<QWidget*> 部件() {
    std::vector<QWidget*> parts;
    for (const char* name : {"topDrawPanel", "drawInfoCard", "planPanel", "numberPanel",
                             "parameterToolbar", "fieldGroup", "bottomInfoBar", "infoCard"}) {
      for (QWidget* widget : page->findChildren<QWidget*>(QString::fromLatin1(name))) {
        parts.push_back(widget);
      }
    }
    const std::vector<QWidget*> named = {v().项目树(),
                                         v().计划页签控件(),
                                         v().出号范围标签(),
                                         v().方案状态标签(),
                                         v().advanced_toggle_button(),
                                         v().恢复AI参数按钮(),
                                         v().plan_content_stack(),
                                         v().趋势分析按钮(),
                                         v().组号数量标签(),
                                         v().出号状态标签(),
                                         v().出号标题标签(),
                                         v().推荐号文本框(),
                                         v().出号统计表(),
                                         v().safew_runtime_bar(),
                                         v().复制号码按钮(),
                                         v().加入返奖按钮(),
                                         v().发送计划按钮(),
                                         v().发送记录按钮(),
                                         v().群发设置按钮(),
                                         v().fixed_disclaimer_label(),
                                         v().当前计划信息值(),
                                         v().当前计划状态值(),
                                         v().当前预测周期值(),
                                         v().风险提示值()};
    parts.insert(parts.end(), named.begin(), named.end());
    return parts;
  }

  QTemporaryDir m_dir;
  计划追号模块* page = nullptr;
  QScrollArea* scroll = nullptr;
};

}  // namespace plan_tracking_view_test

using namespace plan_tracking_view_test;

// The page area of a 1000×700 and a 1280×800 window: every part lies whole
// inside its parent and the workspace, none is squeezed below what it
// needs and nothing is cut off at the right, with the advanced settings
// closed or open. The number box keeps its 150 throughout: where the
// columns are taller than the page, the page scrolls down.
TEST_F(PageLayout, EveryPartFitsThePageAtTheMinimumAndTheUsualWindow) {
  struct Case {
    QSize page;
    bool advanced;
  };
  for (const Case& c : {Case{{1000, 650}, false}, Case{{1000, 650}, true}, Case{{1280, 750}, false},
                        Case{{1280, 750}, true}}) {
    v().advanced_toggle_button()->setChecked(c.advanced);
    显示(c.page);
    SCOPED_TRACE(QStringLiteral("%1x%2 advanced %3")
                     .arg(c.page.width())
                     .arg(c.page.height())
                     .arg(c.advanced)
                     .toStdString());
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_GE(v().推荐号文本框()->height(), 150);
    QWidget* workspace = scroll->widget();
    EXPECT_LE(workspace->width(), scroll->viewport()->width());
    for (QWidget* part : 部件()) {
      if (!part->isVisible()) {
        continue;
      }
      const std::string name =
          (part->objectName().isEmpty() ? QString::fromLatin1(part->metaObject()->className())
                                        : part->objectName())
              .toStdString();
      EXPECT_TRUE(part->parentWidget()->rect().contains(part->geometry())) << name;
      EXPECT_TRUE(
          workspace->rect().contains(QRect(part->mapTo(workspace, QPoint(0, 0)), part->size())))
          << name;
      EXPECT_GE(part->width(), 最小宽度(part)) << name;
      if (auto* label = qobject_cast<QLabel*>(part); label != nullptr && label->wordWrap()) {
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << name;
      }
    }
  }
}

// The basic fields take one row where they fit and wrap onto two where
// they do not; the advanced fields keep their designed two rows when wide.
TEST_F(PageLayout, ToolbarFieldsWrapOnlyWhenTheColumnIsNarrow) {
  // Two groups share a row when their spans overlap (the risk group's help
  // button makes it a little taller).
  const auto rows = [](QWidget* first, QWidget* last) {
    return last->y() < first->geometry().bottom() && first->y() < last->geometry().bottom() ? 1 : 2;
  };
  v().advanced_toggle_button()->setChecked(true);
  struct Case {
    int width;
    int basic_rows;
  };
  for (const Case& c : {Case{1600, 1}, Case{1000, 2}}) {
    显示({c.width, 750});
    const auto fields = v().plan_parameter_toolbar()->findChildren<QWidget*>(
        QStringLiteral("fieldGroup"), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(fields.size(), 4) << c.width;
    EXPECT_EQ(rows(v().位置下拉()->parentWidget(), v().风险模式下拉()->parentWidget()),
              c.basic_rows)
        << c.width;
  }
  显示({1600, 750});
  EXPECT_EQ(rows(v().参数策略下拉()->parentWidget(), v().出号数量输入()->parentWidget()), 1);
  EXPECT_EQ(rows(v().参数策略下拉()->parentWidget(), v().预测周期输入()->parentWidget()), 2);
  EXPECT_EQ(rows(v().周期方式下拉()->parentWidget(), v().预测周期输入()->parentWidget()), 1);
}

// The longest run state and group count wrap inside their badges: the
// result column keeps its width at the minimum window.
TEST_F(PageLayout, LongBadgesWrapInsideTheResultColumn) {
  v().出号状态标签()->setText(QStringLiteral("周期结束，自动换计划"));
  v().组号数量标签()->setText(QStringLiteral("组号：100000组"));
  显示({1000, 650});
  EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
  QWidget* column = v().出号状态标签()->parentWidget();
  for (QWidget* badge :
       {static_cast<QWidget*>(v().出号状态标签()), static_cast<QWidget*>(v().组号数量标签()),
        static_cast<QWidget*>(v().趋势分析按钮())}) {
    EXPECT_TRUE(column->rect().contains(badge->geometry())) << badge->objectName().toStdString();
    EXPECT_GE(badge->width(), 最小宽度(badge));
  }
  EXPECT_LE(column->width(), 460);
}

// The automatic-parameter line takes the toolbar's spare width: the run
// state and the toggle follow it with no gap, so a long line wraps as
// little as the column allows instead of into a narrow stack of words.
TEST_F(PageLayout, AutomaticParameterLineTakesTheSpareWidth) {
  for (const QSize size : {QSize(1000, 650), QSize(1280, 750)}) {
    显示(size);
    const QRect range = v().出号范围标签()->geometry();
    const QRect state = v().方案状态标签()->geometry();
    const QRect toggle = v().advanced_toggle_button()->geometry();
    EXPECT_LE(state.left() - range.right(), 12) << size.width();
    EXPECT_LE(toggle.left() - state.right(), 12) << size.width();
  }
}

// The chosen template's name shows whole in its box at both window sizes.
TEST_F(PageLayout, TemplateNameIsNotCut) {
  QComboBox* combo = v().玩法模板下拉();
  ASSERT_GT(combo->count(), 0);
  for (const QSize size : {QSize(1000, 700), QSize(1280, 800)}) {
    显示(size);
    for (int i = 0; i < combo->count(); ++i) {
      combo->setCurrentIndex(i);
      QStyleOptionComboBox option;
      option.initFrom(combo);
      option.editable = combo->isEditable();
      option.currentText = combo->currentText();
      const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                         QStyle::SC_ComboBoxEditField, combo);
      EXPECT_GE(field.width(), combo->fontMetrics().horizontalAdvance(combo->currentText()))
          << size.width() << " " << combo->currentText().toStdString();
    }
  }
}

// The review table in the page area of a 1000×700 and a 1280×800 window
// (less the top bar, the work tabs and the status bar): every period,
// deadline and result cell shows its whole text inside the item padding
// (at 1000 the deadline gives way to keep the result in view), and the
// numbers column keeps its header. What passes the view's width is reached
// by scrolling the table; without scrolling every column but the numbers
// shows.
TEST_F(PageLayout, ReviewTableShowsWholePeriodsAndIssues) {
  计划周期记录 row;
  row.计划期间 = QStringLiteral("0998 - 1000期");
  row.最终截止 = QStringLiteral("第2期 - 202612170999 - 1  2  3  4  5");
  row.计划结果 = QStringLiteral("中（第2期）");
  row.当前推荐号 = 长文本计划().推荐号码列表.join(u' ');
  page->页签集合().按索引(0)->计划周期历史列表.push_back(row);
  // Away and back: the tab shows its archived cycle and the running one.
  计划页签测试操作::新建页签(*page, QStringLiteral("直选大底"), 1);
  v().计划页签控件()->setCurrentIndex(0);
  QTableWidget* table = v().计划表格();
  ASSERT_EQ(table->rowCount(), 2);
  for (const QSize size : {QSize(1000, 700 - 147), QSize(1280, 800 - 147)}) {
    SCOPED_TRACE(size.width());
    显示(size);
    ASSERT_TRUE(table->isVisible());
    const QHeaderView* header = table->horizontalHeader();
    const int viewport = table->viewport()->width();
    // Beside the text: the style sheet's 6 px item padding and the view's
    // text margin on each side, and the grid line.
    const int margins =
        2 * (6 + table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1) + 1;
    for (int r = 0; r < table->rowCount(); ++r) {
      for (int column = 1; column <= 3; ++column) {
        const QTableWidgetItem* item = table->item(r, column);
        const QString text = item->text();
        if (column == 2 && size.width() == 1000) {
          // The deadline gives way at the minimum window; its tooltip
          // holds it whole.
          EXPECT_EQ(item->toolTip(), text);
          EXPECT_GE(table->columnWidth(column), header->sectionSizeHint(column));
          continue;
        }
        EXPECT_LE(table->fontMetrics().horizontalAdvance(text) + margins,
                  table->columnWidth(column))
            << r << " " << text.toStdString();
      }
    }
    EXPECT_LE(header->length(), viewport + table->horizontalScrollBar()->maximum());
    EXPECT_GE(table->columnWidth(4), header->sectionSizeHint(4));
    // Only the numbers column may need scrolling to: 计划结果 is in view.
    EXPECT_LE(header->sectionViewportPosition(3) + table->columnWidth(3), viewport);
  }
}

// The page area the main window leaves at 1000×700 and 1280×800 (less the
// top bar, the work tabs and the status bar) with several cycles in the
// review table: the basic fields take at most two rows and the
// automatic-parameter line at most two lines; the table starts above the
// fold (at 1280 with 更多设置 open) and every row it shows is whole; at
// 1280 its result column is in view.
TEST_F(PageLayout, ReviewTableIsInViewAndShowsWholeRows) {
  填充复盘(*page);
  QTableWidget* table = v().计划表格();
  ASSERT_EQ(table->rowCount(), 7);
  struct Case {
    QSize page;
    bool advanced;
  };
  for (const Case& c : {Case{{1000, 700 - 147}, false}, Case{{1280, 800 - 147}, true}}) {
    SCOPED_TRACE(c.page.width());
    v().advanced_toggle_button()->setChecked(c.advanced);
    显示(c.page);
    for (int pass = 0; pass < 4; ++pass) QApplication::processEvents();
    const QRect range = v().出号范围标签()->geometry();
    EXPECT_LE(range.height(), 2 * v().出号范围标签()->fontMetrics().lineSpacing() + 20);
    EXPECT_LE(v().风险模式下拉()->parentWidget()->y(), v().星级下拉()->parentWidget()->y() + 80)
        << "the basic fields take at most two rows";
    QWidget* viewport = scroll->viewport();
    const int table_top = table->viewport()->mapTo(viewport, QPoint(0, 0)).y();
    EXPECT_LE(table_top + 36, viewport->height()) << "a first row shows above the fold";
    EXPECT_EQ(table->rowHeight(0), 36);
    const auto* guard = table->findChild<WholeRowDisplayGuard*>();
    ASSERT_NE(guard, nullptr);
    const int shown = table->viewport()->height() - guard->top_margin() - guard->bottom_margin();
    EXPECT_EQ(shown % 36, 0) << "only whole rows show";
    if (c.page.width() == 1280) {
      const QHeaderView* header = table->horizontalHeader();
      EXPECT_LE(header->sectionViewportPosition(3) + table->columnWidth(3),
                table->viewport()->width())
          << "计划结果 is in view";
    }
  }
}

// In a page area of 1280×750 opening 更多设置 makes the page no taller:
// the work area with the advanced fields still fits beside the result
// column, so the page scrolls (if at all) no further than with them closed.
TEST_F(PageLayout, AdvancedSettingsOpenMakeA1280By750PageNoTaller) {
  填充复盘(*page);
  显示({1280, 750});
  const int closed = scroll->verticalScrollBar()->maximum();
  v().advanced_toggle_button()->setChecked(true);
  显示({1280, 750});
  EXPECT_LE(scroll->verticalScrollBar()->maximum(), closed)
      << "work area minimum " << v().主分割器()->widget(1)->minimumSizeHint().height()
      << ", result column minimum " << v().主分割器()->widget(2)->minimumSizeHint().height();
  EXPECT_TRUE(v().计划表格()->isVisible());
}

// The automatic-parameter line keeps the width of the toolbar's line at
// the minimum page area, with 更多设置 open or closed: at most two lines,
// never a tall narrow pill beside the run state.
TEST_F(PageLayout, AutomaticParameterLineIsNoNarrowPillAtTheMinimumPage) {
  for (const bool advanced : {false, true}) {
    SCOPED_TRACE(advanced);
    v().advanced_toggle_button()->setChecked(advanced);
    显示({1000, 650});
    QLabel* range = v().出号范围标签();
    const int line = range->fontMetrics().lineSpacing();
    EXPECT_LE(range->height(), 2 * line + 20) << range->width() << "x" << range->height();
    EXPECT_GE(range->width(), v().plan_parameter_toolbar()->contentsRect().width() / 2)
        << range->width() << " of " << v().plan_parameter_toolbar()->width();
    EXPECT_GE(range->width(), 3 * range->height()) << "a line, not a pill";
  }
}

// In the page area of a 1280×800 window with 更多设置 open the review
// table's shown rows lie above the fold, so none is cut by the page's
// edge; at 1000×700 its first rows are in view too, with the 计划结果
// column inside the table's view and the page.
TEST_F(PageLayout, ReviewTableRowsAreWholeAboveTheFold) {
  填充复盘(*page);
  QTableWidget* table = v().计划表格();
  struct Case {
    QSize page;
    bool advanced;
    int rows;  // whole rows at least in view
  };
  for (const Case& c : {Case{{1280, 800 - 147}, true, 2}, Case{{1000, 700 - 147}, false, 2}}) {
    SCOPED_TRACE(
        QStringLiteral("%1 advanced %2").arg(c.page.width()).arg(c.advanced).toStdString());
    v().advanced_toggle_button()->setChecked(c.advanced);
    显示(c.page);
    QWidget* fold = scroll->viewport();
    const auto* guard = table->findChild<WholeRowDisplayGuard*>();
    ASSERT_NE(guard, nullptr);
    const QPoint origin = table->viewport()->mapTo(fold, QPoint(0, 0));
    const int shown_bottom = origin.y() + table->viewport()->height() - guard->bottom_margin();
    const int shown = table->viewport()->height() - guard->top_margin() - guard->bottom_margin();
    EXPECT_LE(shown_bottom, fold->height()) << "the table's last shown row ends above the fold";
    EXPECT_GE(shown / 36, c.rows) << shown;
    // The running cycle, the newest row, is among those shown.
    const int newest = table->rowViewportPosition(table->rowCount() - 1);
    EXPECT_GE(newest, guard->top_margin());
    EXPECT_LE(newest + 36, table->viewport()->height() - guard->bottom_margin());
    const QHeaderView* header = table->horizontalHeader();
    const int result_right = header->sectionViewportPosition(3) + table->columnWidth(3);
    EXPECT_LE(result_right, table->viewport()->width()) << "计划结果 is in the table's view";
    EXPECT_LE(origin.x() + result_right, fold->width()) << "and in the page's";
  }
}

// A page shorter than the main window ever leaves still shows two whole
// review rows, the page scrolling to them, never one row under a cut one.
TEST_F(PageLayout, AShortPageStillShowsTwoWholeReviewRows) {
  填充复盘(*page);
  QTableWidget* table = v().计划表格();
  显示({1000, 420});
  for (int pass = 0; pass < 4; ++pass) QApplication::processEvents();
  const auto* guard = table->findChild<WholeRowDisplayGuard*>();
  ASSERT_NE(guard, nullptr);
  const int shown = table->viewport()->height() - guard->top_margin() - guard->bottom_margin();
  EXPECT_GE(shown / 36, 2) << shown;
  EXPECT_EQ(shown % 36, 0) << "only whole rows show";
}

// An information bar value keeps its height for a width between layout
// passes: after its text or the width changed it answers as a fresh label.
TEST_F(PageLayout, InformationBarValueHeightFollowsItsTextAndWidth) {
  显示({1280, 800 - 147});
  QLabel* value = v().风险提示值();
  const int width = value->width();
  const QString long_text = QStringLiteral("长文本，").repeated(60);
  const QString two_lines = QStringLiteral("长文本，").repeated(6);
  struct Case {
    QString text;
    int width;
  };
  int previous = -1;
  for (const Case& c :
       {Case{QStringLiteral("短"), width}, Case{long_text, width},
        Case{QStringLiteral("短"), width}, Case{two_lines, width}, Case{two_lines, width * 4}}) {
    value->setText(c.text);
    plan_tracking_layouts::两行值标签 fresh(c.text);
    fresh.setWordWrap(true);
    fresh.setFont(value->font());
    fresh.setContentsMargins(value->contentsMargins());
    const int height = value->heightForWidth(c.width);
    EXPECT_EQ(height, fresh.heightForWidth(c.width)) << c.width;
    EXPECT_NE(height, previous) << "each case changes the height";
    previous = height;
  }
}

// A repaint of the page draws its workspace once, also when the workspace
// and a part inside it are both to be painted again (a tab shown, a badge
// changed); and the page still shows its background where no panel lies,
// at both window sizes.
TEST_F(PageLayout, ARepaintDrawsTheWorkspaceOnceInThePageBackground) {
  struct 计数 : QObject {
    QWidget* watched = nullptr;
    int paints = 0;
    bool eventFilter(QObject* object, QEvent* event) override {
      if (object == watched && event->type() == QEvent::Paint) ++paints;
      return false;
    }
  };
  for (const QSize size : {QSize(1000, 700), QSize(1280, 800)}) {
    显示(size);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
    QWidget* workspace = scroll->widget();
    计数 counter;
    counter.watched = workspace;
    workspace->installEventFilter(&counter);
    for (QWidget* dirty : std::initializer_list<QWidget*>{workspace, v().出号状态标签()}) {
      dirty->update();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 5000));
    EXPECT_EQ(counter.paints, 1) << size.width();
    workspace->removeEventFilter(&counter);

    // The workspace's margin, left of the first panel and above it.
    const QImage picture = page->grab().toImage();
    const QPoint margin = workspace->mapTo(page, QPoint(4, 4));
    EXPECT_EQ(picture.pixelColor(margin), QColor(主题配置::背景色)) << size.width();
  }
}

// The parameter toolbar is made apart from its page and the template names
// often go in before the page's style gives the box its font: the box is
// measured again in that font and keeps the widest name whole.
TEST(PlanParameterFormFit, TemplateBoxKeepsItsNamesWholeInTheFontItTakesLater) {
  PlanParameterForm form(nullptr);
  QFrame* toolbar = form.build();
  const std::vector<std::pair<QString, QString>> names = {
      {QStringLiteral("直选大底 · 单式计划"), QStringLiteral("直选大底")},
      {QStringLiteral("不定位胆胆码 · 胆码计划"), QStringLiteral("不定位胆胆码")}};
  form.设置模板选项(names);
  QComboBox* box = nullptr;
  for (QComboBox* combo : toolbar->findChildren<QComboBox*>()) {
    if (combo->count() == 2 && combo->itemText(1) == names[1].first) box = combo;
  }
  ASSERT_NE(box, nullptr);
  ASSERT_GE(模板名余量(box), 0);

  QWidget page;
  page.setStyleSheet(QStringLiteral("QComboBox { font-size: 24px; }"));
  toolbar->setParent(&page);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  ASSERT_EQ(box->font().pixelSize(), 24);
  EXPECT_GE(模板名余量(box), 0);
}
