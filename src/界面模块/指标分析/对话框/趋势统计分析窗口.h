#pragma once

#include "数据模块/trend_stat_analysis_service.h"

#include <QDialog>
#include <QWidget>

#include <vector>

class QGridLayout;
class QTableWidget;
class QVBoxLayout;

// Bars of how often each streak length occurred, at most 24 drawn.
class StreakDistributionChart : public QWidget {
  Q_OBJECT

 public:
  StreakDistributionChart(const QString& 标题, const QString& 柱颜色, QWidget* parent = nullptr);
  void set_items(const std::vector<StreakDistributionItem>& items);
  const std::vector<StreakDistributionItem>& items() const { return m_items; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString m_title;
  QString m_color;
  std::vector<StreakDistributionItem> m_items;
};

// The statistics of one trend chart, laid out once from the service's
// result; it computes nothing.
class TrendStatAnalysisDialog : public QDialog {
  Q_OBJECT

 public:
  TrendStatAnalysisDialog(QWidget* parent, const TrendStatAnalysisResult& 结果);

  // The five clipboard lines of "复制摘要".
  QString 摘要文本() const;
  void 复制摘要() const;

  static QString 百分比(double value);
  static QString 带符号百分比(double value);
  static QString 千分位(long long value);

 private:
  QWidget* 创建区块(const QString& 标题, QVBoxLayout*& 内容);
  QWidget* 创建徽标(const QString& 文本, const QString& 颜色);
  QWidget* 创建指标块(const QString& 名称, const QString& 值);
  QTableWidget* 创建表格(const QStringList& 表头, const std::vector<QStringList>& 行);

  TrendStatAnalysisResult m_result;
};
using 趋势统计分析窗口 = TrendStatAnalysisDialog;
