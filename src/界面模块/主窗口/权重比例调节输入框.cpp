/*
 * Builds a percentage field from a spin box and two stacked step buttons. The spin box holds the
 * value: the buttons, setValue and typing all go through it, so its range and rounding apply to
 * each of them, and its change signal is passed on as the widget's own.
 */
#include "界面模块/主窗口/权重比例调节输入框.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* 步进按钮(const QString& text, const QString& name, const QString& tooltip,
                      QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setToolTip(tooltip);
  button->setFixedSize(38, 22);
  button->setCursor(Qt::PointingHandCursor);
  // Clicking a button leaves the keyboard focus where it was.
  button->setFocusPolicy(Qt::NoFocus);
  button->setAutoRepeat(true);
  // A held button repeats after 250 ms and then every 80 ms, about twelve steps a second.
  button->setAutoRepeatDelay(250);
  button->setAutoRepeatInterval(80);
  return button;
}

}  // namespace

WeightRatioAdjustInput::WeightRatioAdjustInput(const QString& 名称, double 初始值, QWidget* parent)
    : QFrame(parent) {
  setObjectName(QStringLiteral("weightRatioAdjustInput"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  m_spin = new QDoubleSpinBox(this);
  m_spin->setRange(0.0, 100.0);
  m_spin->setDecimals(2);
  m_spin->setSingleStep(1.0);
  m_spin->setAccelerated(true);
  m_spin->setSuffix(QStringLiteral(" %"));
  m_spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
  m_spin->setAlignment(Qt::AlignCenter);
  // Range and decimals are set before this, so an initial 120 is stored as 100.
  m_spin->setValue(初始值);
  setFocusProxy(m_spin);
  row->addWidget(m_spin, 1);
  auto* column = new QVBoxLayout;
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  m_up = 步进按钮(QStringLiteral("▲"), QStringLiteral("weightIncreaseButton"),
                  名称 + QStringLiteral("增加 1%"), this);
  m_down = 步进按钮(QStringLiteral("▼"), QStringLiteral("weightDecreaseButton"),
                    名称 + QStringLiteral("减少 1%"), this);
  column->addWidget(m_up);
  column->addWidget(m_down);
  row->addLayout(column);
  // The spin box clamps to its range, so ▲ at 100 and ▼ at 0 change nothing.
  connect(m_up, &QPushButton::clicked, this, [this] { m_spin->setValue(m_spin->value() + 1.0); });
  connect(m_down, &QPushButton::clicked, this, [this] { m_spin->setValue(m_spin->value() - 1.0); });
  // Connected after the initial value is set, so construction emits no valueChanged.
  connect(m_spin, &QDoubleSpinBox::valueChanged, this, &WeightRatioAdjustInput::valueChanged);
}

double WeightRatioAdjustInput::value() const { return m_spin->value(); }
void WeightRatioAdjustInput::setValue(double 数值) { m_spin->setValue(数值); }

void WeightRatioAdjustInput::setReadOnly(bool 是否只读) {
  m_spin->setReadOnly(是否只读);
  // Read-only stops typing in the spin box but not setValue, which the buttons call, so they must
  // be disabled separately. Code can still set the value.
  m_up->setEnabled(!是否只读);
  m_down->setEnabled(!是否只读);
}

bool WeightRatioAdjustInput::isReadOnly() const { return m_spin->isReadOnly(); }
bool WeightRatioAdjustInput::isAccelerated() const { return m_spin->isAccelerated(); }
