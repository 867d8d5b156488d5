#include "界面模块/通用组件/数字分析组件.h"

#include "界面模块/主题配置.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>

namespace 数字分析组件 {

using T = 主题配置;

std::pair<QFrame*, QBoxLayout*> 创建面板(QWidget* parent, const QString& 布局方向) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QStringLiteral("analysisPanel"));
  QBoxLayout* layout = 布局方向 == QStringLiteral("横向")
                           ? static_cast<QBoxLayout*>(new QHBoxLayout(panel))
                           : static_cast<QBoxLayout*>(new QVBoxLayout(panel));
  layout->setContentsMargins(16, 14, 16, 14);
  layout->setSpacing(12);
  return {panel, layout};
}

std::pair<QFrame*, QLabel*> 创建摘要卡片(QWidget* parent, const QString& 标题,
                                         const QString& 数值) {
  auto* card = new QFrame(parent);
  card->setObjectName(QStringLiteral("summaryCard"));
  card->setMinimumHeight(74);
  auto* layout = new QVBoxLayout(card);
  layout->setContentsMargins(14, 10, 14, 10);
  layout->setSpacing(5);
  auto* title = new QLabel(标题, card);
  title->setObjectName(QStringLiteral("summaryTitle"));
  title->setTextFormat(Qt::PlainText);
  auto* value = new QLabel(数值, card);
  value->setObjectName(QStringLiteral("summaryValue"));
  value->setTextFormat(Qt::PlainText);
  value->setWordWrap(true);
  layout->addWidget(title);
  layout->addWidget(value, 1);
  return {card, value};
}

QString 数字分析控件样式() {
  const QString base =
      QStringLiteral(
          "QFrame#analysisPanel { background: %1; border: 1px solid %2; border-radius: %3px; }"
          "QFrame#summaryCard { background: %4; border: 1px solid %2; border-radius: %3px; }"
          "QLabel#summaryTitle { color: %5; font-size: 12px; background: transparent; "
          "border: none; }"
          "QLabel#summaryValue { color: %6; font-size: 15px; font-weight: 700; "
          "background: transparent; border: none; }"
          "QSpinBox, QComboBox { color: %6; background: %7; border: 1px solid %8; "
          "border-radius: %3px; padding: 4px 8px; font-size: 12px; min-height: 20px; }"
          "QSpinBox:focus, QComboBox:focus { border-color: %9; }"
          "QComboBox QAbstractItemView { color: %6; background: %1; "
          "selection-background-color: %10; }"
          "QTableWidget { color: %6; background: %7; gridline-color: %2; border: 1px solid %2; "
          "selection-background-color: %11; selection-color: %6; }"
          "QHeaderView::section { color: %6; background: %4; border: 1px solid %2; padding: 4px; "
          "font-size: 12px; font-weight: 600; }")
          .arg(T::面板色, T::边框色, QString::number(T::圆角小), T::顶部栏色, T::次要文本色,
               T::文本色, T::输入框色, T::边框亮色, T::主色)
          .arg(T::主色深, T::面板浅色);
  return base + 参数工具条样式() + 参数标签样式() + 分段按钮样式() + 轻量工具按钮样式();
}

QString 参数工具条样式() {
  return QStringLiteral(
             "QFrame#parameterToolbar { background: %1; border: 1px solid %2; "
             "border-radius: %3px; }")
      .arg(T::顶部栏色, T::边框色, QString::number(T::圆角小));
}

QString 参数标签样式() {
  return QStringLiteral(
             "QLabel#parameterLabel { color: %1; font-size: 12px; font-weight: 600; "
             "background: transparent; border: none; }")
      .arg(T::次要文本色);
}

QString 分段按钮样式() {
  return QStringLiteral(
             "QPushButton#periodPresetButton, QPushButton#positionSegmentButton { color: %1; "
             "background: %2; border: 1px solid %3; border-radius: %4px; padding: 4px 10px; "
             "font-size: 12px; min-height: 22px; }"
             "QPushButton#periodPresetButton:hover, QPushButton#positionSegmentButton:hover { "
             "color: %5; background: %6; }"
             "QPushButton#periodPresetButton:checked, QPushButton#positionSegmentButton:checked { "
             "color: %5; background: %7; border-color: %8; font-weight: 700; }")
      .arg(T::次要文本色, T::按钮默认色, T::边框亮色, QString::number(T::圆角小), T::文本色,
           T::按钮悬停色, T::按钮选中色, T::按钮选中边框色);
}

QString 排序星级按钮样式() {
  return QStringLiteral(
             "QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: %4px; "
             "font-size: 13px; font-weight: 700; }"
             "QPushButton:hover { color: %5; background: %6; }"
             "QPushButton:checked { color: %5; background: %7; border-color: %8; }"
             "QPushButton:disabled { color: %3; background: %9; border-color: %10; }")
      .arg(T::次要文本色, T::按钮默认色, T::边框亮色, QString::number(T::圆角小), T::文本色,
           T::按钮悬停色, T::按钮选中色, T::按钮选中边框色, T::背景色)
      .arg(T::边框色);
}

QString 轻量工具按钮样式() {
  return QStringLiteral(
             "QPushButton#lightToolButton { color: %1; background: %2; border: 1px solid %3; "
             "border-radius: %4px; min-height: 32px; padding: 0 12px; font-size: 12px; "
             "font-weight: 700; }"
             "QPushButton#lightToolButton:hover { color: %5; background: %6; border-color: %7; }"
             "QPushButton#lightToolButton:pressed { background: %8; }"
             "QPushButton#lightToolButton:disabled { color: %3; }")
      .arg(T::主色浅, T::按钮默认色, T::边框亮色, QString::number(T::圆角小), T::文本色,
           T::按钮悬停色, T::主色, T::按钮选中色);
}

}  // namespace 数字分析组件
