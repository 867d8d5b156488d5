/*
 * Builds the stylesheets and small widgets that the input tabs share. The stylesheets all pass
 * through one token replacement, 创建数字行 lays out ten digit buttons and a clear button, and the
 * helpers later read or release those buttons by list position. No state is kept here: the caller
 * holds the button list and passes it back in.
 */
#include "界面模块/指标分析/选项卡/趋势输入数字行.h"

#include "界面模块/主题配置.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace 趋势输入数字行 {

namespace {

// Works on its own copy of the text and swaps each %name% token for a theme value. The closing %
// is part of the token, so %主色% does not match inside %主色深%. A new token needs its own replace
// here, or it stays in the stylesheet as plain text.
QString 填色(QString 样式) {
  return 样式.replace(QStringLiteral("%面板色%"), 主题配置::面板色)
      .replace(QStringLiteral("%边框色%"), 主题配置::边框色)
      .replace(QStringLiteral("%边框亮色%"), 主题配置::边框亮色)
      .replace(QStringLiteral("%文本色%"), 主题配置::文本色)
      .replace(QStringLiteral("%次要文本色%"), 主题配置::次要文本色)
      .replace(QStringLiteral("%按钮默认色%"), 主题配置::按钮默认色)
      .replace(QStringLiteral("%按钮悬停色%"), 主题配置::按钮悬停色)
      .replace(QStringLiteral("%按钮选中色%"), 主题配置::按钮选中色)
      .replace(QStringLiteral("%主色%"), 主题配置::主色)
      .replace(QStringLiteral("%主色深%"), 主题配置::主色深)
      .replace(QStringLiteral("%输入框色%"), 主题配置::输入框色)
      .replace(QStringLiteral("%圆角%"), QString::number(主题配置::圆角小));
}

}  // namespace

QString 面板样式() {
  return 填色(QStringLiteral(
      "QFrame#趋势输入面板 { background-color: %面板色%; border: 1px solid %边框色%; "
      "border-radius: %圆角%px; }\n"
      "QLabel { background: transparent; border: none; color: %次要文本色%; }\n"));
}

QString 普通按钮样式() {
  return 填色(QStringLiteral(
      "QPushButton { color: %次要文本色%; background-color: %按钮默认色%; "
      "border: 1px solid %边框色%; border-radius: %圆角%px; font-size: 12px; padding: 0px; }\n"
      "QPushButton:hover { color: %文本色%; background-color: %按钮悬停色%; "
      "border-color: %主色%; }\n"
      "QPushButton:pressed { background-color: %按钮选中色%; }\n"));
}

// The disabled rule stands last because, among rules of equal specificity, Qt lets the later one
// win; a digit taken by the other row thus looks dimmed.
QString 数字按钮样式() {
  return 填色(QStringLiteral(
      "QPushButton { color: %次要文本色%; background-color: %按钮默认色%; "
      "border: 1px solid %边框色%; border-radius: 4px; font-size: 12px; padding: 0px; }\n"
      "QPushButton:hover { color: %文本色%; border-color: %主色%; }\n"
      "QPushButton:checked { color: %文本色%; background-color: %主色深%; "
      "border-color: %主色%; font-weight: bold; }\n"
      "QPushButton:disabled { color: %边框色%; border-color: %边框色%; }\n"));
}

QString 输入框样式() {
  return 填色(
      QStringLiteral("QLineEdit, QPlainTextEdit { color: %文本色%; background-color: %输入框色%; "
                     "border: 1px solid %边框亮色%; border-radius: %圆角%px; font-size: 12px; }\n"
                     "QLineEdit:focus, QPlainTextEdit:focus { border-color: %主色%; }\n"));
}

QString 勾选框样式() {
  return 填色(QStringLiteral(
      "QCheckBox, QRadioButton { color: %次要文本色%; font-size: 12px; background: transparent; "
      "}\n"));
}

// 按钮列表 should be empty on entry, since the buttons are appended and callers treat the index as the
// digit. The widths add up to 40 + 11×30 + 11×4 = 414 px, which fits the 426 px that the 胆拖 panel
// leaves between its margins.
QWidget* 创建数字行(const QString& 标题, QList<QPushButton*>& 按钮列表, QPushButton*& 清除按钮,
                    QWidget* parent) {
  auto* 行 = new QWidget(parent);
  行->setAttribute(Qt::WA_TranslucentBackground);
  auto* 布局 = new QHBoxLayout(行);
  布局->setContentsMargins(0, 0, 0, 0);
  布局->setSpacing(4);
  auto* 标签 = new QLabel(标题, 行);
  标签->setFixedWidth(40);
  布局->addWidget(标签);
  for (int d = 0; d < 10; ++d) {
    auto* 按钮 = new QPushButton(QString::number(d), 行);
    按钮->setCheckable(true);
    按钮->setFixedSize(30, 28);
    按钮->setStyleSheet(数字按钮样式());
    按钮->setCursor(Qt::PointingHandCursor);
    布局->addWidget(按钮);
    按钮列表.append(按钮);
  }
  清除按钮 = 创建普通按钮(QStringLiteral("清"), 30, 28, 行);
  布局->addWidget(清除按钮);
  布局->addStretch();
  return 行;
}

// Reads the digit from the list index, not from the button text, so reordering the list would
// change the result.
std::vector<int> 选中数字(const QList<QPushButton*>& 按钮列表) {
  std::vector<int> 数字;
  for (int i = 0; i < 按钮列表.size(); ++i) {
    if (按钮列表[i]->isChecked() && 按钮列表[i]->isEnabled()) 数字.push_back(i);
  }
  return 数字;
}

void 全部释放(const QList<QPushButton*>& 按钮列表) {
  for (QPushButton* 按钮 : 按钮列表) 按钮->setChecked(false);
}

QString 数字文本(const std::vector<int>& 数字) {
  QString 文本;
  for (const int d : 数字) 文本 += QString::number(d);
  return 文本;
}

QPushButton* 创建普通按钮(const QString& 文本, int 宽, int 高, QWidget* parent) {
  auto* 按钮 = new QPushButton(文本, parent);
  按钮->setFixedSize(宽, 高);
  按钮->setStyleSheet(普通按钮样式());
  按钮->setCursor(Qt::PointingHandCursor);
  return 按钮;
}

}  // namespace 趋势输入数字行
