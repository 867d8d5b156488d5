#pragma once

#include "界面模块/计划追号/计划追号页面上下文.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QMenu;

// The plan tabs and the template library: opening a tab from a template,
// switching, moving and closing tabs. It owns which tab was in front last,
// whose controls are saved before another one is shown.
class 计划页签控制 : public QObject, public 计划页签操作 {
 public:
  static inline const QStringList 计划库分类 = {
      QStringLiteral("胆码计划"), QStringLiteral("单式计划"), QStringLiteral("形态计划")};

  计划页签控制(计划页面数据接口& 数据, 计划页面部件接口& 部件, 计划页面协作接口& 协作);

  // Connects the tab bar and the library once the view is built.
  void 连接控件();
  void 重建计划库();

  // A template of the library was clicked: a tab of it at its first star.
  void handle_template_chosen(const QString& template_id);
  void handle_tab_changed(int index);
  void handle_tab_close_requested(int index);
  void handle_plan_tab_moved();

  // A new tab of the template, in front; its id.
  QString 新建(const QString& 模板编号 = QStringLiteral("直选大底"), int 星级 = 1,
               bool 自动生成 = false);
  int 当前索引() const;
  // The controls and the result panel show the tab.
  void 显示页签(int index);
  void 设置标题(int index, const QString& title) override;

 private:
  void 关闭(const QString& 页签编号);
  void 移除(int index);
  void 显示空页签();
  QMenu* 右键菜单(int index);

  计划页面数据接口& m_数据;
  计划页面部件接口& m_部件;
  计划页面协作接口& m_协作;
  int m_previous_index = -1;
  // A tab is being taken out: the bar's change of tab is not a user's.
  bool m_removing = false;
};
