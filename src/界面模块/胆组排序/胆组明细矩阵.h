#pragma once

#include "数据模块/胆组排序分析服务.h"

#include <QHeaderView>
#include <QString>
#include <QStringList>

class QLabel;
class QTableWidget;
class QVBoxLayout;
class QWidget;

// The matrix header: group index over group digits, one column highlighted.
class DanGroupHeader : public QHeaderView {
 public:
  static constexpr int 表头高度 = 52;

  explicit DanGroupHeader(QWidget* parent = nullptr);

  void 设置表头文本(const QStringList& 顶部文本列表, const QStringList& 底部文本列表);
  void 设置选中逻辑列(int logical_index);
  const QStringList& 顶部文本列表() const { return m_top; }
  const QStringList& 底部文本列表() const { return m_bottom; }
  int 选中逻辑列() const { return m_selected; }
  QSize sizeHint() const override;

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

 private:
  QStringList m_top;
  QStringList m_bottom;
  int m_selected = -1;
};
using 胆组双层表头 = DanGroupHeader;

// The page's result matrix: the two-row header over one column per group, the
// statistics rows under the draws, and the hidden summaries kept beside it.
class 胆组明细矩阵 {
 public:
  static inline const QString 中单元格背景 = QStringLiteral("#2f2146");
  static inline const QString 中单元格前景 = QStringLiteral("#ffb8e8");
  static inline const QString 挂单元格背景 = QStringLiteral("#0f4053");
  static inline const QString 挂单元格前景 = QStringLiteral("#8eeaff");
  static inline const QString 统计行背景 = QStringLiteral("#10263b");

  // The summaries go under `页面` (never placed); the matrix frame under
  // `内容`, added to `内容布局`.
  胆组明细矩阵(QWidget& 页面, QWidget& 内容, QVBoxLayout& 内容布局);
  胆组明细矩阵(const 胆组明细矩阵&) = delete;
  胆组明细矩阵& operator=(const 胆组明细矩阵&) = delete;

  void 显示分析结果(const 胆组排序结果& 结果);
  void 显示空状态(const QString& 文本);
  void 选中整列(int 列号);
  // The matrix shows whole rows only: its height is cut to a row multiple.
  void 应用整行显示高度();

  QTableWidget* 明细表格() const { return m_table; }
  DanGroupHeader* 双层表头() const { return m_header; }
  QLabel* 范围标签() const { return m_range; }
  QLabel* 摘要标签() const { return m_summary; }

 private:
  void 设置双层表头(const QStringList& 顶部, const QStringList& 底部);
  void 填充表格(const 胆组排序结果& 结果);

  QLabel* m_range = nullptr;
  QLabel* m_summary = nullptr;
  QLabel* m_best_hit = nullptr;
  QLabel* m_best_miss = nullptr;
  QLabel* m_group_count = nullptr;
  QTableWidget* m_table = nullptr;
  DanGroupHeader* m_header = nullptr;
  bool m_cutting_rows = false;
};
