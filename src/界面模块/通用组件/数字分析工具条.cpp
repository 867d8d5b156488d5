/*
 * Builds the parameter tool bar and manages its two groups of checkable buttons. 创建数字分析工具条 returns
 * pointers to the controls, while the widgets themselves belong to the frame and so to its parent.
 * The position area starts out empty: the page fills it with 重建位置分段按钮, whose map 读取选中位置 later
 * reads. 同步期数预设 has to be called again whenever the period changes, because the preset buttons do
 * not follow the box by themselves.
 */
#include "界面模块/通用组件/数字分析工具条.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QLabel* 工具条标签(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QStringLiteral("parameterLabel"));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

QSpinBox* 工具条期数框(int low, int high, int value, QWidget* parent) {
  auto* box = new QSpinBox(parent);
  // The range comes before the value: a new QSpinBox allows 0 to 99, so a starting value of 100
  // would be cut to 99.
  box->setRange(low, high);
  box->setValue(value);
  box->setSuffix(QStringLiteral(" 期"));
  box->setFixedWidth(92);
  box->setButtonSymbols(QAbstractSpinBox::NoButtons);
  return box;
}

QPushButton* 工具条按钮(const QString& text, int width, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QStringLiteral("lightToolButton"));
  button->setFixedWidth(width);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace

数字分析工具条 创建数字分析工具条(QWidget* parent, const std::vector<int>& 期数预设,
                                  const QStringList& 排序选项) {
  数字分析工具条 bar;
  bar.框 = new QFrame(parent);
  bar.框->setObjectName(QStringLiteral("parameterToolbar"));
  auto* rows = new QVBoxLayout(bar.框);
  rows->setContentsMargins(14, 10, 14, 10);
  rows->setSpacing(10);
  auto* row1 = new QHBoxLayout();
  row1->setSpacing(10);
  row1->addWidget(工具条标签(QStringLiteral("统计期数"), bar.框));
  bar.期数输入框 = 工具条期数框(1, 10000, 100, bar.框);
  row1->addWidget(bar.期数输入框);
  for (int preset : 期数预设) {
    auto* button = new QPushButton(QString::number(preset), bar.框);
    button->setObjectName(QStringLiteral("periodPresetButton"));
    button->setCheckable(true);
    // At least 46 px, wider where "100" and up would be cut off by the padding.
    button->setMinimumWidth(46);
    button->setCursor(Qt::PointingHandCursor);
    row1->addWidget(button);
    bar.期数预设按钮列表.push_back(button);
  }
  row1->addSpacing(18);
  row1->addWidget(工具条标签(QStringLiteral("延迟期数"), bar.框));
  bar.延迟输入框 = 工具条期数框(0, 10000, 0, bar.框);
  row1->addWidget(bar.延迟输入框);
  row1->addSpacing(18);
  row1->addWidget(工具条标签(QStringLiteral("排序方式"), bar.框));
  bar.排序选择 = new QComboBox(bar.框);
  bar.排序选择->addItems(排序选项);
  bar.排序选择->setFixedWidth(146);
  row1->addWidget(bar.排序选择);
  row1->addStretch(1);
  bar.刷新按钮 = 工具条按钮(QStringLiteral("刷新"), 76, bar.框);
  bar.复制按钮 = 工具条按钮(QStringLiteral("复制明细"), 92, bar.框);
  row1->addWidget(bar.刷新按钮);
  row1->addWidget(bar.复制按钮);
  auto* row2 = new QHBoxLayout();
  row2->setSpacing(8);
  row2->addWidget(工具条标签(QStringLiteral("分析位置"), bar.框));
  bar.位置区 = new QWidget(bar.框);
  // Scoped to the area itself: a bare declaration would reach the buttons and,
  // being nearer than the page's sheet, hide the checked button's fill.
  bar.位置区->setObjectName(QStringLiteral("positionSegmentArea"));
  bar.位置区->setStyleSheet(
      QStringLiteral("QWidget#positionSegmentArea { background: transparent; }"));
  // 重建位置分段按钮 adds its buttons through 位置区->layout(), so this layout must be in place before the
  // first rebuild.
  auto* positions = new QHBoxLayout(bar.位置区);
  positions->setContentsMargins(0, 0, 0, 0);
  positions->setSpacing(8);
  row2->addWidget(bar.位置区);
  row2->addStretch(1);
  rows->addLayout(row1);
  rows->addLayout(row2);
  // Marks the preset that equals the starting value, so with presets 30, 50, 100, 300 and 500 the
  // "100" button begins checked.
  同步期数预设(bar.期数预设按钮列表, bar.期数输入框->value());
  return bar;
}

void 重建位置分段按钮(QWidget* 位置区, QMap<int, QPushButton*>& 映射, const QStringList& 名称列表,
                      const std::function<void()>& 点击) {
  // Deleting a button also takes it out of its parent and layout. The deletion is immediate, so a
  // rebuild must not run from the click of one of these buttons.
  for (QPushButton* button : std::as_const(映射)) {
    delete button;
  }
  映射.clear();
  for (int i = 0; i < 名称列表.size(); ++i) {
    auto* button = new QPushButton(名称列表[i], 位置区);
    button->setObjectName(QStringLiteral("positionSegmentButton"));
    button->setCheckable(true);
    // One checked button means that 读取选中位置 returns {0} right after a rebuild and not an empty
    // list.
    button->setChecked(i == 0);
    button->setCursor(Qt::PointingHandCursor);
    // The lambda copies 点击, so the caller's function object may go out of scope; what it captured
    // must outlive the buttons. clicked is not emitted by setChecked, so a rebuild calls nothing.
    QObject::connect(button, &QPushButton::clicked, 位置区, [点击] { 点击(); });
    位置区->layout()->addWidget(button);
    映射.insert(i, button);
  }
}

std::vector<int> 读取选中位置(const QMap<int, QPushButton*>& 映射) {
  std::vector<int> out;
  // QMap iterates in key order, which gives the ascending result: with buttons 0 and 2 checked it
  // is {0, 2}.
  for (auto it = 映射.constBegin(); it != 映射.constEnd(); ++it) {
    if (it.value()->isChecked()) {
      out.push_back(it.key());
    }
  }
  return out;
}

void 同步期数预设(const std::vector<QPushButton*>& 预设, int 期数) {
  for (QPushButton* button : 预设) {
    // A value of 120 matches no preset in the page's list and clears them all. setChecked does not
    // emit clicked, so syncing does not apply a preset.
    button->setChecked(button->text() == QString::number(期数));
  }
}
