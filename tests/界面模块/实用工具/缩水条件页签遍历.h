#pragma once

#include "界面模块/实用工具/shrinkage_condition_tabs.h"
#include "界面模块/实用工具/shrinkage_ui_mixin.h"

#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

// Shows every condition tab of the level once, as a user going through them
// does, comes back to the tab on show, and waits until every row has its
// widgets (they come a few per turn).
inline void 遍历全部条件页签(UtilityShrinkageUiMixin& ui) {
  QTabWidget* tabs = ui.condition_tabs();
  if (tabs == nullptr) return;
  const int shown = tabs->currentIndex();
  for (int i = 0; i < tabs->count(); ++i) tabs->setCurrentIndex(i);
  tabs->setCurrentIndex(shown);
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return !ui.condition_tabs_builder().has_pending_rows(); }, 20000));
}
