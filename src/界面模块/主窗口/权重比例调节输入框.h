#pragma once

#include <QFrame>
#include <QString>

class QDoubleSpinBox;
class QPushButton;

// One weight percentage: a decimal spin box (0.00–100.00 %) with ▲/▼ buttons
// beside it that step by 1 and repeat while held.
class WeightRatioAdjustInput : public QFrame {
  Q_OBJECT

 public:
  WeightRatioAdjustInput(const QString& 名称, double 初始值, QWidget* parent = nullptr);

  double value() const;
  void setValue(double 数值);
  void setReadOnly(bool 是否只读);
  bool isReadOnly() const;
  bool isAccelerated() const;

  QDoubleSpinBox* spinBox() const { return m_spin; }
  QPushButton* increaseButton() const { return m_up; }
  QPushButton* decreaseButton() const { return m_down; }

 Q_SIGNALS:
  void valueChanged(double value);

 private:
  QDoubleSpinBox* m_spin = nullptr;
  QPushButton* m_up = nullptr;
  QPushButton* m_down = nullptr;
};
using 权重比例调节输入框 = WeightRatioAdjustInput;
