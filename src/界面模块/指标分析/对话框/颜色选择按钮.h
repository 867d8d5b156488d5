#pragma once

#include <QColor>
#include <QPushButton>
#include <QString>

#include <functional>

// A swatch that shows one colour and opens the colour picker when a mouse
// button is released over it. Only valid colours reach its style sheet.
class ColorPickButton : public QPushButton {
  Q_OBJECT

 public:
  // The picker: (start colour, parent) -> the chosen colour, invalid when
  // cancelled. Tests put their own in place of the standard dialog.
  using 选择器 = std::function<QColor(const QColor&, QWidget*)>;

  explicit ColorPickButton(const QString& 颜色, QWidget* parent = nullptr);

  // An invalid colour text is refused and the shown colour kept.
  bool 设置颜色(const QString& 颜色);
  QString 获取颜色() const { return m_colour; }

  static 选择器& 颜色选择器();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString m_colour = QStringLiteral("#000000");
};

using 颜色选择按钮 = ColorPickButton;
