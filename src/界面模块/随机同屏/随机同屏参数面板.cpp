/*
 * Builds the two small panels that set up and start the random searches, and keeps their inputs in
 * step with the search state. The buttons pass their clicks to the search controller, while the
 * other code reads the inputs through the header's accessors. During a search 设置忙碌(true) locks the
 * inputs; afterwards 设置忙碌(false) must come before 放开组数, which restores the rule that the group
 * count is off while all positions are shown.
 */
#include "界面模块/随机同屏/随机同屏参数面板.h"

#include "界面模块/指标分析/页面/趋势页面上下文.h"
#include "界面模块/随机同屏/随机同屏搜索控制.h"
#include "界面模块/随机同屏/随机同屏样式.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <initializer_list>

namespace 随机同屏参数面板_文件 {

// Shared by 同步全位置同屏状态 and 放开组数, so the tooltip is the same whichever of them ran last.
const QString 全位置提示 = QStringLiteral("全位置同屏时按全部位置出图，组数不参与计算");

// The range is set before the value, because QSpinBox clamps a value to the range it has at that
// moment.
QSpinBox* 数字框(int 最小, int 最大, int 初值, int 宽度) {
  auto* box = new QSpinBox;
  box->setRange(最小, 最大);
  box->setValue(初值);
  box->setButtonSymbols(QAbstractSpinBox::NoButtons);
  box->setAlignment(Qt::AlignCenter);
  box->setFixedSize(宽度, 22);
  box->setStyleSheet(随机同屏样式::_随机数字输入框样式());
  return box;
}

QCheckBox* 复选框(const QString& 文本) {
  auto* box = new QCheckBox(文本);
  box->setStyleSheet(随机同屏样式::_随机复选框样式());
  return box;
}

QLabel* 标签(const QString& 文本, int 宽度) {
  auto* label = new QLabel(文本);
  label->setFixedWidth(宽度);
  return label;
}

}  // namespace 随机同屏参数面板_文件

namespace 面板页 = 随机同屏参数面板_文件;

// Two stars span 100 numbers, so the default is 50; five stars span 100000 and give 50000. One
// star, like other values outside 2 to 5, gives 5.
int 随机同屏注数默认值(int 星级) {
  switch (星级) {
    case 2:
      return 50;
    case 3:
      return 500;
    case 4:
      return 5000;
    case 5:
      return 50000;
    default:
      return 5;
  }
}

// Creates the inputs that 注数(), 组数() and 全位置同屏() read without a null test, so it must run before
// them. The caller takes the returned frame, which has no parent yet.
QFrame* 随机同屏参数面板::创建参数面板() {
  QWidget* page = m_widgets.页面();
  auto* panel = new QFrame;
  panel->setObjectName(QStringLiteral("随机同屏参数面板"));
  panel->setFixedSize(128, 126);
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(9, 9, 9, 8);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(8);
  m_全位置同屏 = 面板页::复选框(QStringLiteral("全位置同屏"));
  // The page is the context object, so the connection ends with it. The lambda also uses this
  // object, which must therefore still exist when the box is toggled.
  QObject::connect(m_全位置同屏, &QCheckBox::toggled, page,
                   [this](bool on) { 同步全位置同屏状态(on); });
  grid->addWidget(m_全位置同屏, 0, 0, 1, 2);
  // The upper limit equals the five-star default, so 同步注数默认值 can set that value without it being
  // clamped.
  m_注数 = 面板页::数字框(1, 50000, 5, 66);
  m_组数 = 面板页::数字框(1, 10, 10, 66);
  grid->addWidget(面板页::标签(QStringLiteral("注数:"), 34), 1, 0);
  grid->addWidget(m_注数, 1, 1);
  grid->addWidget(面板页::标签(QStringLiteral("组数:"), 34), 2, 0);
  grid->addWidget(m_组数, 2, 1);
  return panel;
}

QFrame* 随机同屏参数面板::创建动作面板() {
  QWidget* page = m_widgets.页面();
  auto* panel = new QFrame;
  panel->setObjectName(QStringLiteral("随机同屏动作面板"));
  panel->setFixedSize(224, 126);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(5);

  m_自动随机 = 面板页::复选框(QStringLiteral("开奖更新后自动随机"));
  // Toggling just reports the new state; whoever handles a draw update asks 开奖更新后自动随机() for it.
  QObject::connect(m_自动随机, &QCheckBox::toggled, page, [this](bool on) {
    m_widgets.更新状态文本(on ? QStringLiteral("已开启开奖更新后自动随机")
                              : QStringLiteral("已关闭开奖更新后自动随机"));
  });
  layout->addWidget(m_自动随机);

  auto* second = new QHBoxLayout;
  second->setSpacing(5);
  m_中换或连挂 = 面板页::复选框(QStringLiteral("中换或连挂"));
  m_期才换号 = 面板页::数字框(1, 999, 8, 42);
  second->addWidget(m_中换或连挂);
  second->addWidget(m_期才换号);
  second->addWidget(面板页::标签(QStringLiteral("期才换号"), 52));
  second->addStretch(1);
  layout->addLayout(second);

  auto* third = new QHBoxLayout;
  third->setSpacing(4);
  m_翻组按钮 = {随机同屏样式::_随机小按钮(QStringLiteral("◀"), 24),
                随机同屏样式::_随机小按钮(QStringLiteral("▶"), 24),
                随机同屏样式::_随机小按钮(QStringLiteral("▶▌"), 28)};
  for (QPushButton* button : m_翻组按钮) {
    QObject::connect(button, &QPushButton::clicked, page,
                     [this] { m_search.启动随机趋势图任务(); });
    third->addWidget(button);
  }
  m_随机按钮 = new QPushButton(QStringLiteral("随机"));
  m_随机按钮->setFixedSize(62, 24);
  m_随机按钮->setCursor(Qt::PointingHandCursor);
  m_随机按钮->setStyleSheet(随机同屏样式::_随机主按钮样式());
  QObject::connect(m_随机按钮, &QPushButton::clicked, page,
                   [this] { m_search.启动随机趋势图任务(); });
  third->addWidget(m_随机按钮);
  third->addStretch(1);
  layout->addLayout(third);

  auto* fourth = new QHBoxLayout;
  fourth->setSpacing(5);
  m_V字按钮 = 随机同屏样式::_随机小按钮(QStringLiteral("V字图"), 58);
  m_指标按钮 = 随机同屏样式::_随机小按钮(QStringLiteral("指标搜索"), 68);
  m_图形按钮 = 随机同屏样式::_随机小按钮(QStringLiteral("图形搜索"), 68);
  QObject::connect(m_V字按钮, &QPushButton::clicked, page,
                   [this] { m_search.启动V字趋势图任务(); });
  QObject::connect(m_指标按钮, &QPushButton::clicked, page,
                   [this] { m_search.打开指标搜索对话框(); });
  QObject::connect(m_图形按钮, &QPushButton::clicked, page,
                   [this] { m_search.打开图形搜索对话框(); });
  fourth->addWidget(m_V字按钮);
  fourth->addWidget(m_指标按钮);
  fourth->addWidget(m_图形按钮);
  fourth->addStretch(1);
  layout->addLayout(fourth);
  return panel;
}

void 随机同屏参数面板::同步全位置同屏状态(bool 是否选中) {
  // Both conditions must hold: switching all positions off during a search must not unlock the
  // group count early.
  m_组数->setEnabled(!是否选中 && !m_search.运行中());
  m_组数->setToolTip(是否选中 ? 面板页::全位置提示 : QString());
  m_widgets.更新状态文本(是否选中 ? QStringLiteral("全位置同屏已开启，组数不参与计算")
                                  : QStringLiteral("全位置同屏已关闭"));
}

// Switches the inputs that shape a search. The automatic and number-switching options aren't in
// the list and stay usable. The three array buttons are used without a null test, so the action
// panel must exist by now.
void 随机同屏参数面板::设置忙碌(bool 忙碌) {
  const bool on = !忙碌;
  for (QPushButton* button : m_翻组按钮) button->setEnabled(on);
  // Unlocking enables the group count even if all positions is ticked, which is why 放开组数 has to
  // follow.
  for (QWidget* widget : std::initializer_list<QWidget*>{
           m_随机按钮, m_V字按钮, m_图形按钮, m_指标按钮, m_注数, m_组数, m_全位置同屏}) {
    if (widget != nullptr) widget->setEnabled(on);
  }
}

// Doesn't ask whether a search is running, so it belongs after the end of one.
void 随机同屏参数面板::放开组数() {
  const bool full = m_全位置同屏->isChecked();
  m_组数->setEnabled(!full);
  m_组数->setToolTip(full ? 面板页::全位置提示 : QString());
}

// May be called before the panel is built; the null test then makes it do nothing.
void 随机同屏参数面板::同步注数默认值(int 星级) {
  if (m_注数) m_注数->setValue(随机同屏注数默认值(星级));
}

void 随机同屏参数面板::重置() {
  // If the box was ticked, this also runs 同步全位置同屏状态, which clears the tooltip and changes the
  // status text.
  m_全位置同屏->setChecked(false);
  m_组数->setValue(10);
  m_组数->setEnabled(true);
  m_注数->setValue(随机同屏注数默认值(1));
}
