#include "界面模块/智能投注/scheme_editor.h"
#include "界面模块/智能投注/scheme_list_panel.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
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

}  // namespace scheme_tab_layout_test
