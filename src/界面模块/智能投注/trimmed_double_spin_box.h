#pragma once

#include <QDoubleSpinBox>

// A money input that shows at most three decimals with the trailing zeros
// and point removed ("0.1", "500"), "0" when nothing is left.
class TrimmedDoubleSpinBox : public QDoubleSpinBox {
  Q_OBJECT

 public:
  using QDoubleSpinBox::QDoubleSpinBox;
  QString textFromValue(double value) const override;
  static QString trimmed_text(double value);
};
