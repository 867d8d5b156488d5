#pragma once

#include <QLabel>
#include <QStringList>

// The period information line above the canvas: coloured segments in one
// row, most important first. When the row is narrower than the line, the
// last segments give way to "…" (the tooltip keeps the whole line), so its
// end is never cut off mid-word at the window's edge.
class TrendPeriodInfoLabel : public QLabel {
 public:
  explicit TrendPeriodInfoLabel(const QString& 文本, QWidget* parent = nullptr);

  // Rich-text segments, or one plain text.
  void 设置片段(QStringList 片段);
  // Every segment, as plain text.
  QString 完整文本() const;

  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void 排布();

  QStringList m_片段;
};

using 趋势周期信息标签 = TrendPeriodInfoLabel;
