#pragma once

#include "界面模块/实用工具/shrinkage_condition_tabs.h"
#include "界面模块/实用工具/shrinkage_ui_mixin.h"

#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// Every condition tab made so far is shown in its place (a tab is made
// hidden and shown some turns later) and every row has its widgets (they
// come a few per turn).
inline bool 条件页签都已出现(UtilityShrinkageUiMixin& ui) {
  QTabWidget* tabs = ui.condition_tabs();
  if (tabs == nullptr) return false;
  for (int i = 0; i < tabs->count(); ++i) {
    for (QWidget* content : tabs->widget(i)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (content->isHidden()) return false;
    }
  }
  return !ui.condition_tabs_builder().has_pending_rows();
}

// Shows every condition tab of the level once, as a user going through them
// does, comes back to the tab on show, and waits until all of them are there.
inline void 遍历全部条件页签(UtilityShrinkageUiMixin& ui) {
  QTabWidget* tabs = ui.condition_tabs();
  if (tabs == nullptr) return;
  const int shown = tabs->currentIndex();
  for (int i = 0; i < tabs->count(); ++i) tabs->setCurrentIndex(i);
  tabs->setCurrentIndex(shown);
  EXPECT_TRUE(QTest::qWaitFor([&] { return 条件页签都已出现(ui); }, 20000));
}
