#include "support/界面观看.h"
#include "数据模块/betting_scheme.h"
#include "界面模块/智能投注/scheme_editor.h"
#include "界面模块/智能投注/scheme_list_panel.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注方案设定.h"
#include "界面模块/智能投注/智能投注模块.h"
#include "界面模块/智能投注/智能投注页面目录.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace scheme_tab_layout_test {

// The list and the editor side by side, as the scheme setting tab holds them.
TEST(SchemeTabLayout, 底栏始终可见) {
  for (const QSize size : {QSize(1280, 800), QSize(1000, 700)}) {
    SCOPED_TRACE(size.width());
    QSplitter splitter(Qt::Horizontal);
    auto* list = new SchemeListPanel();
    auto* editor = new SchemeEditor();
    splitter.addWidget(list);
    splitter.addWidget(editor);
    splitter.resize(size);
    splitter.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splitter));
    const QRect window = splitter.rect();
    for (QPushButton* button : editor->findChildren<QPushButton*>()) {
      if (button->text() != QStringLiteral("保存") && button->text() != QStringLiteral("取消")) {
        continue;
      }
      const QRect shown(button->mapTo(&splitter, QPoint(0, 0)), button->size());
      EXPECT_TRUE(window.contains(shown)) << button->text().toStdString();
    }
    auto* summary = editor->findChild<QLabel*>(QStringLiteral("summaryText"));
    EXPECT_GE(summary->width(), 220);
    auto* table = list->findChild<QTableWidget*>(QStringLiteral("schemeTable"));
    EXPECT_GE(table->width(), 520);
    if (size.width() >= 1280) {
      // Wide enough for the cards: no sideways scrolling.
      auto* scroll = editor->findChild<QScrollArea*>();
      EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    }
  }
}

// The scheme setting tab in the page, at the size the main window leaves the
// page (the window less 147): the editor's column fits without sideways
// scrolling, its cards are not cut, and the list keeps its table.
TEST(SchemeTabLayout, 页面中的编辑列不横向滚动) {
  for (const QSize window : {QSize(1280, 800), QSize(1000, 700)}) {
    SCOPED_TRACE(window.width());
    QTemporaryDir dir;
    SmartBettingPageDependencies deps = 智能投注页面夹具::deps_in(dir);
    std::unique_ptr<SmartBettingModule> page(BaseModule::create<SmartBettingModule>(deps));
    page->resize(window.width(), window.height() - 147);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    page->tabs()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    SchemeEditor* editor = page->strategy_tab().editor();
    auto* scroll = editor->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isVisible() && editor->width() > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0)
        << "editor " << editor->width() << " content min "
        << scroll->widget()->minimumSizeHint().width() << " viewport "
        << scroll->viewport()->width();
    // Every field of the editor lies inside the visible column.
    const QRect column(QPoint(0, 0), scroll->viewport()->size());
    for (QWidget* field : scroll->widget()->findChildren<QWidget*>()) {
      if (!field->isVisible() || field->width() == 0) continue;
      const QRect shown(field->mapTo(scroll->viewport(), QPoint(0, 0)), field->size());
      EXPECT_LE(shown.right(), column.right())
          << field->metaObject()->className() << " " << field->objectName().toStdString();
    }
    SchemeListPanel* list = page->strategy_tab().list();
    EXPECT_GE(list->width(), list->minimumSizeHint().width());
    page.reset();
    ASSERT_TRUE(QTest::qWaitFor([] { return SmartBettingEngineHost::活动线程数() == 0; }, 20000));
  }
}

TEST(SchemeTabLayout, ShownForALook) {
  const int seconds = qEnvironmentVariableIntValue("VELQUA_LOOK_SECONDS");
  if (seconds <= 0) GTEST_SKIP() << "only for a screenshot";
  QTemporaryDir dir;
  SmartBettingPageDependencies deps = 智能投注页面夹具::deps_in(dir);
  std::unique_ptr<SmartBettingModule> page(BaseModule::create<SmartBettingModule>(deps));
  betting_scheme::BettingScheme scheme;
  scheme.scheme_name = QStringLiteral("五星单式");
  scheme.lottery_code = QStringLiteral("cqssc");
  scheme.play_name = QStringLiteral("五星直选单式");
  scheme.star_level = 5;
  scheme.bet_count = 2;
  scheme.recommended_numbers = QStringLiteral("12345 54321");
  scheme.execution_numbers = scheme.recommended_numbers;
  scheme.amount_mode = QStringLiteral("2角");
  scheme.enabled = true;
  const QString id = page->strategy_tab().store().create_scheme(scheme);
  page->刷新方案列表();
  const QSize window(qEnvironmentVariableIntValue("VELQUA_LOOK_WIDTH") > 0
                         ? qEnvironmentVariableIntValue("VELQUA_LOOK_WIDTH")
                         : 1000,
                     qEnvironmentVariableIntValue("VELQUA_LOOK_HEIGHT") > 0
                         ? qEnvironmentVariableIntValue("VELQUA_LOOK_HEIGHT")
                         : 700);
  page->resize(window.width(), window.height() - 147);
  page->show();
  page->tabs()->setCurrentIndex(1);
  page->strategy_tab().list()->select_scheme_by_id(id);
  界面观看::保持显示(*page, seconds * 1000);
  page.reset();
  ASSERT_TRUE(QTest::qWaitFor([] { return SmartBettingEngineHost::活动线程数() == 0; }, 20000));
}

}  // namespace scheme_tab_layout_test
