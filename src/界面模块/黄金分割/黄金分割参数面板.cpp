/*
 * Builds the three fixed-size panels of the parameter area (rules, base numbers, search) and the
 * style sheets they use. Each builder creates a frame without a parent, fills it through layouts,
 * and returns a struct of pointers to the controls its caller needs. No signals are connected here
 * and no state is kept between calls, so behaviour and later updates belong to the caller. The
 * widgets end up as children of the frame, which makes the frame the one object to place or
 * delete.
 */
#include "界面模块/黄金分割/黄金分割参数面板.h"

#include "界面模块/主题配置.h"
#include "界面模块/指标分析/页面/趋势分析样式.h"
#include "界面模块/通用组件/外部号码文本框.h"
#include "界面模块/黄金分割/黄金分割分桶.h"
#include "界面模块/黄金分割/黄金分割面板布局.h"
#include "界面模块/黄金分割/黄金大底搜索任务.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace 黄金分割参数面板_local {

using T = 主题配置;

// The #name selector confines border and background to the frame itself; a bare QFrame rule would
// also hit the labels inside, since QLabel derives from QFrame.
QString 面板样式(const QString& 名称) {
  return QStringLiteral(
             "QFrame#%1 { background-color: %2; border: 1px solid %3; "
             "border-radius: %4px; }")
      .arg(名称, T::面板色, T::边框色)
      .arg(T::圆角小);
}

// The arg() calls bind before the +, so the scroll bar sheet is appended untouched and any percent
// sign in it is not taken for a marker.
QString 文本框样式() {
  return QStringLiteral(
             "QTextEdit { color: %1; background-color: %2; border: 1px solid %3; "
             "border-radius: %4px; padding: 5px; font-size: 12px; }"
             "QTextEdit:focus { border-color: %5; }")
             .arg(T::文本色, T::输入框色, T::边框亮色)
             .arg(T::圆角小)
             .arg(T::主色) +
         趋势分析样式::_小框滚动条样式();
}

// %1 and %5 each occur twice and arg() replaces both places, so the popup list shares the text
// colour, and its selection shares the focus colour.
QString 下拉框样式() {
  return QStringLiteral(
             "QComboBox { color: %1; background-color: %2; border: 1px solid %3; "
             "border-radius: %4px; padding: 0 6px; font-size: 12px; }"
             "QComboBox:focus { border-color: %5; }"
             "QComboBox QAbstractItemView { color: %1; background-color: %6; "
             "selection-background-color: %5; }")
      .arg(T::文本色, T::输入框色, T::边框亮色)
      .arg(T::圆角小)
      .arg(T::主色, T::面板色);
}

QString 数字输入框样式() {
  return QStringLiteral(
             "QLineEdit { color: %1; background-color: %2; border: 1px solid %3; "
             "border-radius: %4px; padding: 0 4px; font-size: 12px; }"
             "QLineEdit:focus { border-color: %5; }")
      .arg(T::文本色, T::输入框色, T::边框亮色)
      .arg(T::圆角小)
      .arg(T::主色);
}

// The plain button look, with the ticked rule standing out; narrower side
// padding so "10中9" fits its 48 px.
QString 规则按钮样式() {
  // The order matters: at equal specificity the later rule wins, so the narrower padding has to
  // follow the base button style.
  return 趋势分析样式::_旧式按钮样式() +
         QStringLiteral(
             "QPushButton { padding: 2px 4px; }"
             "QPushButton:checked { color: %1; background-color: %2; "
             "border-color: %3; }")
             .arg(T::文本色, T::按钮选中色, T::按钮选中边框色);
}

// A fixed-size panel in the page's panel look.
QFrame* 面板(const QString& 名称, int 宽, int 高) {
  auto* panel = new QFrame;
  // Has to be the same name that 面板样式 puts in its selector, or the frame shows no border or
  // background.
  panel->setObjectName(名称);
  panel->setFixedSize(宽, 高);
  panel->setStyleSheet(面板样式(名称));
  return panel;
}

QPushButton* 按钮(const QString& 文本, int 宽, int 高, const QString& 样式) {
  auto* button = new QPushButton(文本);
  button->setFixedSize(宽, 高);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(样式);
  return button;
}

}  // namespace 黄金分割参数面板_local

namespace 黄金分割参数面板 {

using namespace 黄金分割参数面板_local;

// Applies only to a QFrame whose object name is 黄金分割顶部参数区; the caller has to set that name. The
// left corners stay square, the right ones are rounded.
QString 顶部参数区样式() {
  return QStringLiteral(
             "QFrame#黄金分割顶部参数区 { background-color: %1; border: 1px solid %2; "
             "border-top-left-radius: 0px; border-bottom-left-radius: 0px; "
             "border-top-right-radius: %3px; border-bottom-right-radius: %3px; }"
             "QLabel { color: %4; background: transparent; border: none; "
             "font-size: 12px; }")
      .arg(T::顶部栏色, T::边框色)
      .arg(T::圆角小)
      .arg(T::次要文本色);
}

规则面板部件 创建规则面板() {
  规则面板部件 部件;
  部件.面板 =
      面板(QStringLiteral("黄金分割规则面板"), 黄金面板尺寸::宽版.规则面板宽, 黄金面板尺寸::面板高);
  auto* layout = new QHBoxLayout(部件.面板);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(10);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(8);
  grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The grid is returned with the buttons, so the caller can reach their arrangement as well as
  // the buttons themselves.
  部件.规则网格 = grid;
  const auto& rules = 黄金分割规则列表();
  for (int i = 0; i < static_cast<int>(rules.size()); ++i) {
    const QString text = QStringLiteral("%1中%2")
                             .arg(rules[static_cast<size_t>(i)].first)
                             .arg(rules[static_cast<size_t>(i)].second);
    QPushButton* button =
        按钮(text, 黄金面板尺寸::规则按钮宽, 黄金面板尺寸::规则按钮高, 规则按钮样式());
    button->setCheckable(true);
    const int columns = 黄金面板尺寸::宽版.规则列数;
    // Fills row by row: with 5 columns, for example, index 7 lands in row 1, column 2.
    grid->addWidget(button, i / columns, i % columns);
    // The caption doubles as the key and has the form 解析规则文本 reads, so "10中9" parses back to (10,
    // 9).
    部件.规则按钮.emplace_back(text, button);
  }
  layout->addLayout(grid);

  auto* column = new QVBoxLayout;
  column->setSpacing(5);
  auto* moves = new QHBoxLayout;
  moves->setSpacing(5);
  for (const QString& text : {QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("|<")}) {
    QPushButton* button = 按钮(text, 24, 24, 趋势分析样式::_旧式按钮样式());
    // setStyleSheet replaces the whole sheet, so the base style is repeated in front of the
    // padding rule. Zero padding leaves the 24 px button's width to its caption.
    button->setStyleSheet(趋势分析样式::_旧式按钮样式() +
                          QStringLiteral("QPushButton { padding: 0px; }"));
    moves->addWidget(button);
    // Keyed by caption, so changing a caption here also changes the key the caller has to look up.
    部件.起点按钮[text] = button;
  }
  moves->addStretch();
  column->addLayout(moves);
  部件.反集 = new QCheckBox(QStringLiteral("反集"));
  部件.反集->setStyleSheet(趋势分析样式::_复选框样式());
  column->addWidget(部件.反集);
  部件.自动优选 = new QCheckBox(QStringLiteral("自动优选"));
  // Ticked before the caller can connect to it, so this initial state raises no signal that a
  // handler would see; the caller has to read it.
  部件.自动优选->setChecked(true);
  部件.自动优选->setToolTip(QStringLiteral("点击 M中N 时，根据最近开奖自动选择分割起点"));
  部件.自动优选->setStyleSheet(趋势分析样式::_复选框样式());
  column->addWidget(部件.自动优选);
  部件.提取框 = new QComboBox;
  部件.提取框->setFixedSize(96, 28);
  部件.提取框->addItems(
      {QStringLiteral("号码提取"), QStringLiteral("直选提取"), QStringLiteral("组选提取")});
  部件.提取框->setStyleSheet(下拉框样式());
  column->addWidget(部件.提取框);
  column->addStretch();
  // Adding the column to the panel's layout is what gives its check boxes, combo box and move
  // buttons the frame as parent; until then nothing owns them.
  layout->addLayout(column);
  return 部件;
}

大底面板部件 创建大底面板() {
  大底面板部件 部件;
  部件.面板 =
      面板(QStringLiteral("黄金分割大底面板"), 黄金面板尺寸::宽版.大底面板宽, 黄金面板尺寸::面板高);
  auto* layout = new QHBoxLayout(部件.面板);
  layout->setContentsMargins(10, 8, 10, 8);
  layout->setSpacing(8);
  auto* inputs = new QVBoxLayout;
  inputs->setSpacing(4);
  // Starts at 0 to agree with the empty box below; nothing here links the two, so the caller has
  // to update the count when the text changes.
  部件.注数标签 = new QLabel(QStringLiteral("大底 0 注"));
  inputs->addWidget(部件.注数标签);
  auto* box = new ExternalNumberTextEdit;
  box->setObjectName(QStringLiteral("externalNumberHandleBox"));
  box->setAccessibleName(QStringLiteral("黄金分割外接取号大底号码区"));
  box->setFixedSize(黄金面板尺寸::宽版.大底框宽, 黄金面板尺寸::大底框高);
  // Pasted or dropped text loses its formatting, so the box holds plain characters in the style
  // set below.
  box->setAcceptRichText(false);
  box->setPlaceholderText(QStringLiteral("最热大底号码"));
  box->setLineWrapMode(QTextEdit::WidgetWidth);
  box->setStyleSheet(文本框样式());
  部件.大底框 = box;
  inputs->addWidget(box);
  layout->addLayout(inputs);
  auto* actions = new QVBoxLayout;
  actions->setSpacing(8);
  部件.粘贴 = 按钮(QStringLiteral("粘贴大底"), 82, 32, 趋势分析样式::_旧式按钮样式());
  部件.清空 = 按钮(QStringLiteral("清空大底"), 82, 32, 趋势分析样式::_旧式按钮样式());
  actions->addWidget(部件.粘贴);
  actions->addWidget(部件.清空);
  actions->addStretch();
  layout->addLayout(actions);
  return 部件;
}

// 默认注数 is written into the field as it is. The two rows share one grid, which keeps buttons,
// labels and fields aligned in columns.
搜索面板部件 创建搜索面板(int 默认注数) {
  搜索面板部件 部件;
  部件.面板 =
      面板(QStringLiteral("黄金分割搜索面板"), 黄金面板尺寸::宽版.搜索面板宽, 黄金面板尺寸::面板高);
  auto* grid = new QGridLayout(部件.面板);
  grid->setContentsMargins(10, 10, 10, 10);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(8);
  部件.最热按钮 = 按钮(QStringLiteral("最热大底"), 82, 32, 趋势分析样式::_旧式按钮样式());
  部件.注数输入 = new QLineEdit(QString::number(默认注数));
  // The validator belongs to the field and is deleted with it. It limits typing, not text set by
  // code, and a field being edited can still be empty, so a reader has to check the conversion.
  部件.注数输入->setValidator(new QIntValidator(1, 黄金搜索注数上限, 部件.注数输入));
  部件.注数输入->setFixedSize(86, 26);
  部件.注数输入->setAlignment(Qt::AlignCenter);
  部件.注数输入->setStyleSheet(数字输入框样式());
  grid->addWidget(部件.最热按钮, 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("注数:")), 0, 1);
  grid->addWidget(部件.注数输入, 0, 2);
  部件.胆码按钮 = 按钮(QStringLiteral("胆码大底"), 82, 32, 趋势分析样式::_旧式按钮样式());
  部件.胆码输入 = new QLineEdit;
  部件.胆码输入->setFixedSize(86, 26);
  // The placeholder only shows the form of the input and is not returned by text(). No validator
  // is set, so parsing has to cope with whatever is typed.
  部件.胆码输入->setPlaceholderText(QStringLiteral("123=23"));
  部件.胆码输入->setStyleSheet(趋势分析样式::_旧式输入框样式());
  grid->addWidget(部件.胆码按钮, 1, 0);
  grid->addWidget(new QLabel(QStringLiteral("胆码:")), 1, 1);
  grid->addWidget(部件.胆码输入, 1, 2);
  return 部件;
}

}  // namespace 黄金分割参数面板
