#pragma once

#include <QFrame>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

struct 柱状图项 {
  QString 号码;  // the label under the bar; empty shows the bar's position
  double 数值 = 0.0;
  QString 状态;  // heat level word; picks the bar colour
};

// Where everything of the chart goes, for a widget rectangle.
struct 柱状图布局 {
  QRectF 内容区;
  QRectF 图表区;
  double 刻度最大值 = 1.0;
  std::vector<double> 网格高度;  // y of the six grid lines, bottom first
  std::vector<QString> 网格标签;
  std::optional<double> 辅助线高度;  // y of the reference line
  struct 柱 {
    QRectF 矩形;
    QString 颜色;
    QString 数值文本;
    QString 号码文本;
  };
  std::vector<柱> 柱列表;
};

// A 0-9 bar chart: one bar per item in order, its value above it, a grid
// with whole-number ticks and a dashed reference line.
class DigitBarChart : public QFrame {
 public:
  explicit DigitBarChart(QWidget* parent = nullptr);

  void 设置数据(std::vector<柱状图项> items, const QString& 标题, const QString& 单位 = {},
                std::optional<double> 参考值 = std::nullopt,
                const QString& 空数据文本 = QStringLiteral("暂无可分析数据"));

  const std::vector<柱状图项>& 数据() const { return m_items; }
  const QString& 标题() const { return m_title; }
  const QString& 空数据文本() const { return m_empty; }
  // The bar colour for a state word, else the position's default colour.
  static QString 状态颜色(const QString& 状态, int index);
  static const std::vector<QString>& 默认颜色();
  柱状图布局 计算布局(const QRectF& 区域) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<柱状图项> m_items;
  QString m_title = QStringLiteral("数字分析");
  QString m_unit;
  std::optional<double> m_reference;
  QString m_empty = QStringLiteral("暂无可分析数据");
};
using 数字柱状图组件 = DigitBarChart;
