#pragma once

#include <QFrame>
#include <QString>

#include <optional>
#include <vector>

struct 柱状图项 {
  QString 号码;
  double 数值 = 0.0;
  QString 状态;  // heat level word; picks the bar colour
};

// A 0-9 bar chart: one bar per item in order, its value above it, a grid
// with whole-number ticks and a dashed reference line.
class DigitBarChart : public QFrame {
 public:
  explicit DigitBarChart(QWidget* parent = nullptr);

  void 设置数据(std::vector<柱状图项> items, const QString& 标题, const QString& 单位 = {},
                std::optional<double> 参考值 = std::nullopt,
                const QString& 空数据文本 = QStringLiteral("暂无数据"));

  const std::vector<柱状图项>& 数据() const { return m_items; }
  const QString& 标题() const { return m_title; }
  const QString& 空数据文本() const { return m_empty; }
  static QString 状态颜色(const QString& 状态, int index);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<柱状图项> m_items;
  QString m_title;
  QString m_unit;
  std::optional<double> m_reference;
  QString m_empty;
};
using 数字柱状图组件 = DigitBarChart;
