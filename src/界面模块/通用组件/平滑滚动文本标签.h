#pragma once

#include <QLabel>
#include <QString>

// A label whose body scrolls by pixels behind a fixed prefix. Advancing
// repaints; the text itself never changes, so there is no layout work and
// no flicker.
class SmoothScrollingLabel : public QLabel {
  Q_OBJECT

 public:
  explicit SmoothScrollingLabel(QWidget* parent = nullptr);

  // Same content again does nothing (the scroll keeps its place).
  void 设置滚动内容(const QString& 前缀, const QString& 正文, const QString& 间隔文本);
  void _推进滚动();

  int 滚动偏移() const { return m_offset; }
  static constexpr int 滚动步长 = 2;
  // The painted gap between two copies of the body.
  int 间隔像素() const;
  // Whether the body is wider than the space right of the prefix.
  bool 正文需要滚动() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect 正文区域() const;

  QString m_prefix;
  QString m_body;
  QString m_gap;
  int m_offset = 0;
};
using 平滑滚动文本标签 = SmoothScrollingLabel;
