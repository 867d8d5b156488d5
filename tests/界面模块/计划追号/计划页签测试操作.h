#pragma once

#include "数据模块/计划玩法模板.h"
#include "界面模块/计划追号/计划结果显示.h"
#include "界面模块/计划追号/计划视图探针.h"
#include "界面模块/计划追号/计划追号模块.h"

#include <QComboBox>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

// What a user does with the plan tabs: opens one from the template library
// and picks its star level, closes one with its own button, right-clicks one.
namespace 计划页签测试操作 {

// The template's entry in the library tree (none when it is missing).
inline QTreeWidgetItem* 模板项(计划追号模块& page, const QString& 模板编号) {
  const std::optional<计划玩法模板> t = 查找计划玩法模板(模板编号);
  QTreeWidget* tree = PlanTrackingViewProbe(page.视图()).项目树();
  for (int i = 0; t && i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* category = tree->topLevelItem(i);
    for (int j = 0; j < category->childCount(); ++j) {
      if (category->child(j)->text(0) == t->名称) {
        return category->child(j);
      }
    }
  }
  return nullptr;
}

// Clicks the template, then chooses `星级` in the star box when the
// template offers it; the new tab's id (empty when none opened).
inline QString 新建页签(计划追号模块& page, const QString& 模板编号, int 星级 = 1) {
  QTreeWidgetItem* item = 模板项(page, 模板编号);
  if (item == nullptr) {
    return {};
  }
  Q_EMIT PlanTrackingViewProbe(page.视图()).项目树()->itemClicked(item, 0);
  QComboBox* stars = PlanTrackingViewProbe(page.视图()).星级下拉();
  const QString text = 计划结果显示::数字到星级文本(星级);
  if (stars->findText(text) >= 0 && stars->currentText() != text) {
    stars->setCurrentText(text);
  }
  const 计划页签* tab =
      page.页签集合().按索引(PlanTrackingViewProbe(page.视图()).计划页签控件()->currentIndex());
  return tab == nullptr ? QString() : tab->页签编号;
}

// Clicks the close button of the tab with this id (nothing when it is gone).
inline void 关闭页签(计划追号模块& page, const QString& 页签编号) {
  const int index = page.页签集合().查找索引(页签编号);
  if (index < 0) {
    return;
  }
  if (auto* button = qobject_cast<QToolButton*>(PlanTrackingViewProbe(page.视图())
                                                    .plan_tab_bar()
                                                    ->tabButton(index, QTabBar::RightSide))) {
    button->click();
  }
}

// Right-clicks tab `index`; the context menu it opened (none: no menu).
inline QMenu* 页签右键菜单(计划追号模块& page, int index) {
  QTabBar* bar = PlanTrackingViewProbe(page.视图()).plan_tab_bar();
  Q_EMIT bar->customContextMenuRequested(bar->tabRect(index).center());
  return bar->findChild<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace 计划页签测试操作
