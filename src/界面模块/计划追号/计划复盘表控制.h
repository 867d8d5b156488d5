#pragma once

#include "界面模块/计划追号/计划追号页面上下文.h"

#include <QObject>
#include <QString>

#include <vector>

class QTableWidget;
class QTableWidgetItem;

// The cycle review table of the visible tab: its rows (archived cycles and
// the running one), the selection that the information bar follows, select
// all from the index header and copying the chosen rows.
class 计划复盘表控制 : public QObject, public 计划复盘表操作 {
 public:
  static constexpr int 复盘单元格长度 = 160;
  static constexpr int 复盘提示长度 = 600;

  // The table is the view's; this concern fills it and follows its selection.
  计划复盘表控制(计划页面数据接口& 数据, 计划页面部件接口& 部件, 计划页面协作接口& 协作,
                 QTableWidget& table);

  void 连接控件();
  // Archived cycles of the visible tab; its running cycle follows them.
  // Waits while the page shows nothing.
  void 刷新(const std::vector<计划周期记录>& archived) override;
  void 选中末行() override;

  void handle_plan_table_header_clicked(int logical_index);
  void copy_selected_plan_table_rows();
  // A row was chosen: the information bar tells that cycle's result and end.
  void handle_plan_selection_changed();

  // A centred read-only cell of the page's tables.
  static QTableWidgetItem* 表格项(const QString& text);

 private:
  void 右键菜单(const QPoint& pos);

  计划页面数据接口& m_数据;
  计划页面部件接口& m_部件;
  计划页面协作接口& m_协作;
  QTableWidget& m_table;
};
