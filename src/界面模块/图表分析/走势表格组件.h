#pragma once

#include "界面模块/通用组件/走势图配色.h"

#include <QStyledItemDelegate>
#include <QTableWidget>

#include <utility>
#include <vector>

// The trend tables' widgets: sub-tables with one look, a cell setter that
// carries the hit mark as item data, one delegate that paints balls and
// highlights, and a data table that overlays polylines.
namespace 走势表格角色 {
inline constexpr int 命中类型角色 = Qt::UserRole + 1;    // "ball" / "highlight"
inline constexpr int 圆点色角色 = Qt::UserRole + 2;      // ball fill
inline constexpr int 命中背景色角色 = Qt::UserRole + 3;  // highlight fill
inline constexpr int 基础背景色角色 = Qt::UserRole + 4;  // partition background, every cell
}  // namespace 走势表格角色

inline const QString 命中样式圆球 = QStringLiteral("ball");
inline const QString 命中样式高亮 = QStringLiteral("highlight");

using 折线点列表 = std::vector<std::pair<int, int>>;  // (row, column)
using 折线数据列表 = std::vector<std::pair<折线点列表, QString>>;

class TrendPolylineTable : public QTableWidget {
 public:
  explicit TrendPolylineTable(QWidget* parent = nullptr) : QTableWidget(parent) {}

  void 设置折线数据(折线数据列表 data);
  const 折线数据列表& 折线数据() const { return m_lines; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  折线数据列表 m_lines;
};
using 走势折线表格 = TrendPolylineTable;

class TrendHitCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

  // The ball's side in a cell of that size: 18 to 24 px, 6 px inside the cell.
  static int 圆球直径(int width, int height);
};
using 走势命中单元格委托 = TrendHitCellDelegate;

QTableWidget* 创建走势子表格(QWidget* parent = nullptr);
走势折线表格* 创建走势折线表格(QWidget* parent = nullptr);
void 配置走势表格基础样式(QTableWidget* 表格);

void 设置走势单元格(QTableWidget* 表格, int 行号, int 列号, const QString& 文本,
                    const QString& 背景色, const QString& 前景色 = 走势图配色::单元格默认前景色,
                    bool 加粗 = false, bool 是否命中 = false,
                    const QString& 圆点色 = 走势图配色::命中默认,
                    const QString& 命中样式 = 命中样式高亮, const QString& 提示文本 = {});
