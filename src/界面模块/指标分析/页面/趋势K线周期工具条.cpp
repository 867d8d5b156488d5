/*
 * Builds the bar that picks the candlestick period and the roll-back, and keeps its controls in
 * step with the numbers behind them. A new period goes straight to the canvas, if there is one. A
 * roll-back needs a refresh by the page: m_当前退期 holds the requested value and m_已应用退期 the last
 * applied one, until _确认退期结果 or _退回已应用退期 makes them equal again. The controls exist only once
 * _创建K线周期工具条 has run, so the methods that touch them test the pointers.
 */
#include "界面模块/指标分析/页面/趋势K线周期工具条.h"

#include "界面模块/主题配置.h"
#include "界面模块/指标分析/画布/趋势K线画布.h"
#include "界面模块/指标分析/页面/趋势周期信息标签.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

using 主题 = 主题配置;

// Bounds the input validator and both clamps on a roll-back. The message in _应用退期期数 spells out the
// same number and has to change with it.
constexpr int kMaxRollBack = 9999;

QString 周期按钮样式() {
  return QStringLiteral(
             "QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 4px;"
             " font-size: 12px; font-weight: bold; }"
             "QPushButton:hover { color: %4; background: %5; border-color: %6; }"
             "QPushButton:checked { color: %4; background: %7; border-color: %8; }")
      .arg(主题::次要文本色, 主题::按钮默认色, 主题::边框色, 主题::文本色, 主题::按钮悬停色,
           主题::主色, 主题::按钮选中色, 主题::按钮选中边框色);
}

QString 退期按钮样式() {
  return QStringLiteral(
             "QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 4px;"
             " font-size: 12px; font-weight: bold; }"
             "QPushButton:hover { color: %4; background: %5; border-color: %6; }"
             "QPushButton:disabled { color: #547086; background: %2; border-color: %3; }")
      .arg(主题::次要文本色, 主题::按钮默认色, 主题::边框色, 主题::文本色, 主题::按钮悬停色,
           主题::主色);
}

// The padding is a style sheet value such as "0 6px"; the narrower roll-back field passes a
// smaller side padding than the custom period field.
QString 周期输入样式(const char* padding) {
  return QStringLiteral(
             "QLineEdit { color: %1; background: %2; border: 1px solid %3; border-radius: 4px;"
             " padding: %4; font-size: 12px; }"
             "QLineEdit:focus { border-color: %5; }")
      .arg(主题::文本色, 主题::输入框色, 主题::边框色, QString::fromLatin1(padding), 主题::主色);
}

// A whole number, or none for text that is not one.
std::optional<int> 周期条读整数(const QString& text) {
  // toInt reports failure for empty text, for stray characters and for a number beyond int, so
  // these all come back as nullopt and not as 0.
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

QString 趋势K线周期工具条::周期名称(int 期数) {
  return 期数 <= 1 ? QStringLiteral("单期") : QString::number(期数) + QStringLiteral("期");
}

QPushButton* 趋势K线周期工具条::_创建K线周期按钮(const QString& 文本, QWidget* 父部件) {
  auto* button = new QPushButton(文本, 父部件);
  button->setCheckable(true);
  button->setFixedSize(44, 26);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(周期按钮样式());
  return button;
}

QPushButton* 趋势K线周期工具条::_创建退期操作按钮(const QString& 文本, int 宽度, QWidget* 父部件) {
  auto* button = new QPushButton(文本, 父部件);
  button->setFixedSize(宽度, 26);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(退期按钮样式());
  return button;
}

// Children get the bar as parent and connections use it as context, so both go when the bar is
// deleted and the QPointer members turn null. The lambdas capture this, so this object must
// outlive the bar.
QFrame* 趋势K线周期工具条::_创建K线周期工具条(TrendPeriodInfoLabel* 信息标签, QWidget* 父部件) {
  auto* bar = new QFrame(父部件);
  bar->setObjectName(QStringLiteral("K线周期工具条"));
  bar->setFixedHeight(48);
  bar->setStyleSheet(QStringLiteral("QFrame#K线周期工具条 { background: %1; border: none;"
                                    " border-bottom: 1px solid %2; }")
                         .arg(主题::按钮默认色, 主题::边框色));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 6, 10, 6);
  row->setSpacing(10);

  m_周期按钮组 = new QButtonGroup(bar);
  m_周期按钮组->setExclusive(true);
  for (const int period : {1, 3, 5}) {
    QPushButton* button = _创建K线周期按钮(周期名称(period), bar);
    button->setObjectName(QStringLiteral("K线周期按钮%1").arg(period));
    m_周期按钮组->addButton(button, period);
    m_周期按钮[period] = button;
    // clicked comes from the user only; the setChecked calls in _同步K线周期按钮 do not emit it, so
    // syncing cannot start another period change.
    QObject::connect(button, &QPushButton::clicked, bar,
                     [this, period] { _设置K线聚合期数(period); });
    row->addWidget(button);
  }

  m_自定义周期输入 = new QLineEdit(bar);
  m_自定义周期输入->setObjectName(QStringLiteral("自定义周期输入"));
  m_自定义周期输入->setPlaceholderText(QStringLiteral("自定义"));
  m_自定义周期输入->setFixedSize(78, 26);
  // The validator limits typing, but the apply button reads the text as it stands. An unfinished
  // entry such as "0" can get through, which is why _应用自定义K线周期 raises the value to at least 1.
  m_自定义周期输入->setValidator(new QIntValidator(1, 999, m_自定义周期输入));
  m_自定义周期输入->setStyleSheet(周期输入样式("0 6px"));
  row->addWidget(m_自定义周期输入);

  m_自定义周期应用按钮 = new QPushButton(QStringLiteral("应用"), bar);
  m_自定义周期应用按钮->setObjectName(QStringLiteral("自定义周期应用按钮"));
  m_自定义周期应用按钮->setCheckable(true);
  m_自定义周期应用按钮->setFixedSize(64, 26);
  m_自定义周期应用按钮->setCursor(Qt::PointingHandCursor);
  m_自定义周期应用按钮->setStyleSheet(周期按钮样式());
  QObject::connect(m_自定义周期应用按钮, &QPushButton::clicked, bar,
                   [this] { _应用自定义K线周期(); });
  row->addWidget(m_自定义周期应用按钮);

  auto* separator = new QFrame(bar);
  separator->setFixedSize(1, 22);
  separator->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(主题::边框色));
  row->addWidget(separator);

  auto* label = new QLabel(QStringLiteral("退期"), bar);
  label->setToolTip(QStringLiteral(
      "历史复盘：退期后会截掉最新 N 期，再重新计算走势图、遗漏、指标和VelquaAI推荐。"));
  // Transparent: the black workspace style would otherwise fill the label.
  label->setStyleSheet(
      QStringLiteral("color: %1; background: transparent; font-size: 12px;").arg(主题::次要文本色));
  row->addWidget(label);

  m_退期后退按钮 = _创建退期操作按钮(QStringLiteral("◀"), 28, bar);
  m_退期后退按钮->setObjectName(QStringLiteral("退期后退按钮"));
  m_退期后退按钮->setToolTip(QStringLiteral("向历史方向后退 1 期"));
  QObject::connect(m_退期后退按钮, &QPushButton::clicked, bar, [this] { _调整退期期数(1); });
  row->addWidget(m_退期后退按钮);

  m_退期输入 = new QLineEdit(QStringLiteral("0"), bar);
  m_退期输入->setObjectName(QStringLiteral("退期输入"));
  m_退期输入->setAlignment(Qt::AlignCenter);
  m_退期输入->setFixedSize(58, 26);
  m_退期输入->setValidator(new QIntValidator(0, kMaxRollBack, m_退期输入));
  m_退期输入->setToolTip(
      QStringLiteral("输入退期期数：0 表示最新一期，10 表示截掉最新 10 期后重新复盘。"));
  m_退期输入->setStyleSheet(周期输入样式("0 4px"));
  // returnPressed is emitted only for text the validator accepts, while the locate button calls
  // the same handler with whatever is in the field, even nothing.
  QObject::connect(m_退期输入, &QLineEdit::returnPressed, bar, [this] { _应用退期期数(); });
  row->addWidget(m_退期输入);

  m_退期前进按钮 = _创建退期操作按钮(QStringLiteral("▶"), 28, bar);
  m_退期前进按钮->setObjectName(QStringLiteral("退期前进按钮"));
  m_退期前进按钮->setToolTip(QStringLiteral("向最新一期方向前进 1 期"));
  QObject::connect(m_退期前进按钮, &QPushButton::clicked, bar, [this] { _调整退期期数(-1); });
  row->addWidget(m_退期前进按钮);

  m_退期定位按钮 = _创建退期操作按钮(QStringLiteral("定位"), 44, bar);
  m_退期定位按钮->setObjectName(QStringLiteral("退期定位按钮"));
  m_退期定位按钮->setToolTip(QStringLiteral("按输入的退期期数进入历史复盘"));
  QObject::connect(m_退期定位按钮, &QPushButton::clicked, bar, [this] { _应用退期期数(); });
  row->addWidget(m_退期定位按钮);

  m_退期归零按钮 = _创建退期操作按钮(QStringLiteral("归零"), 44, bar);
  m_退期归零按钮->setObjectName(QStringLiteral("退期归零按钮"));
  m_退期归零按钮->setToolTip(QStringLiteral("退出历史复盘，立即回到最新一期"));
  QObject::connect(m_退期归零按钮, &QPushButton::clicked, bar, [this] { _设置退期期数(0); });
  row->addWidget(m_退期归零按钮);

  row->addStretch(1);
  if (信息标签 != nullptr) {
    信息标签->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    信息标签->setStyleSheet(
        QStringLiteral("color: %1; background: transparent; border: none; font-size: 12px;")
            .arg(主题::次要文本色));
    row->addWidget(信息标签, 2);
  }

  // Both syncs run last, when the controls exist, so a newly built bar shows the values already
  // held here.
  _同步K线周期按钮();
  _同步退期控件状态();
  return bar;
}

// Expects m_聚合期数 to hold the new period already, so the old one has to be passed in. The page's
// hook runs last, when canvas, buttons and status text agree on the new period.
void 趋势K线周期工具条::采用新周期(int 原期数) {
  if (auto* canvas = m_page.画布()) canvas->设置K线聚合期数(m_聚合期数);
  _同步K线周期按钮();
  m_page._刷新K线周期信息栏();
  m_page.更新状态文本(QStringLiteral("已切换到") + K线周期名称());
  m_page._处理K线聚合期数变化(原期数, m_聚合期数);
}

// Locks the period controls only; the roll-back controls stay as they are.
void 趋势K线周期工具条::设置周期选择可用(bool 可用) {
  for (const auto& [period, button] : m_周期按钮) {
    if (button) button->setEnabled(可用);
  }
  if (m_自定义周期输入) m_自定义周期输入->setEnabled(可用);
  if (m_自定义周期应用按钮) m_自定义周期应用按钮->setEnabled(可用);
}

void 趋势K线周期工具条::_设置K线聚合期数(int 期数) {
  const int old = std::max(1, m_聚合期数);
  m_聚合期数 = std::max(1, 期数);
  if (m_自定义周期输入) m_自定义周期输入->clear();
  if (m_自定义周期应用按钮) m_自定义周期应用按钮->setText(QStringLiteral("应用"));
  采用新周期(old);
}

void 趋势K线周期工具条::_应用自定义K线周期() {
  const QString text = m_自定义周期输入 ? m_自定义周期输入->text().trimmed() : QString();
  // The apply button is checkable, so the click itself has flipped its check mark. The sync puts
  // the mark back to match the unchanged period, here and for unreadable text below.
  if (text.isEmpty()) {
    _同步K线周期按钮();
    return;
  }
  const auto value = 周期条读整数(text);
  if (!value) {
    m_page.更新状态文本(QStringLiteral("自定义周期请输入正整数"));
    _同步K线周期按钮();
    return;
  }
  const int old = std::max(1, m_聚合期数);
  // Typing 7 gives period 7 and a checked button reading "7期⌄". Typing 3 matches a preset, so the
  // sync in 采用新周期 turns the text back to "应用" and checks the preset button instead.
  m_聚合期数 = std::max(1, *value);
  m_自定义周期输入->clear();
  if (m_自定义周期应用按钮) {
    m_自定义周期应用按钮->setText(QString::number(m_聚合期数) + QStringLiteral("期⌄"));
  }
  采用新周期(old);
}

void 趋势K线周期工具条::_同步K线周期按钮() {
  const bool preset = m_周期按钮.contains(m_聚合期数);
  if (m_周期按钮组) {
    // An exclusive group does not let its checked button be unchecked. With a custom period such
    // as 7 no preset may stay checked, so exclusivity is lifted during the loop.
    m_周期按钮组->setExclusive(false);
    for (const auto& [period, button] : m_周期按钮) {
      if (button) button->setChecked(period == m_聚合期数);
    }
    m_周期按钮组->setExclusive(true);
  }
  if (m_自定义周期应用按钮) {
    m_自定义周期应用按钮->setChecked(!preset);
    m_自定义周期应用按钮->setText(preset ? QStringLiteral("应用")
                                         : QString::number(m_聚合期数) + QStringLiteral("期⌄"));
  }
}

void 趋势K线周期工具条::_应用退期期数() {
  const auto value = 周期条读整数(m_退期输入 ? m_退期输入->text() : QString());
  if (!value) {
    m_page.更新状态文本(QStringLiteral("退期期数请输入 0 到 9999 之间的整数"));
    _同步退期控件状态();
    return;
  }
  _设置退期期数(*value);
}

// Positive goes back in history. A step below 0 or above the limit is clamped in _设置退期期数 and then
// counts as no change.
void 趋势K线周期工具条::_调整退期期数(int 变化) { _设置退期期数(std::max(0, m_当前退期) + 变化); }

void 趋势K线周期工具条::_设置退期期数(int 退期) {
  const int value = std::clamp(退期, 0, kMaxRollBack);
  // No refresh for an unchanged value, but the field may still show other text, such as "007" for
  // 7, and is rewritten.
  if (value == m_当前退期) {
    _同步退期控件状态();
    return;
  }
  m_当前退期 = value;
  _同步退期控件状态();
  // With an active selection the refresh decides the outcome, so m_已应用退期 keeps the old value to
  // fall back on. Without one no refresh is requested here, and the value counts as applied at
  // once.
  if (m_page._有活动选择()) {
    m_page.更新状态文本(QStringLiteral("正在按退期 %1 期重新计算历史复盘...").arg(value));
    m_page._刷新趋势图();
    return;
  }
  m_已应用退期 = value;
  m_page.更新状态文本(QStringLiteral("已记录退期期数，选择走势后将按该历史节点出图"));
}

void 趋势K线周期工具条::_同步退期控件状态() {
  const int value = std::max(0, m_当前退期);
  // Setting the text moves the cursor and drops the selection, so it is done only when the text
  // differs.
  if (m_退期输入 && m_退期输入->text() != QString::number(value)) {
    m_退期输入->setText(QString::number(value));
  }
  if (m_退期前进按钮) m_退期前进按钮->setEnabled(value > 0);
  if (m_退期归零按钮) m_退期归零按钮->setEnabled(value > 0);
  if (m_退期后退按钮) m_退期后退按钮->setEnabled(true);
}

void 趋势K线周期工具条::_确认退期结果(int 退期) {
  m_当前退期 = m_已应用退期 = std::clamp(退期, 0, kMaxRollBack);
  _同步退期控件状态();
}

void 趋势K线周期工具条::_退回已应用退期() {
  m_当前退期 = m_已应用退期;
  _同步退期控件状态();
}

// Resets the bar's own state and controls only; neither the canvas nor the page is told.
void 趋势K线周期工具条::_重置() {
  m_聚合期数 = 1;
  m_当前退期 = 0;
  m_已应用退期 = 0;
  if (m_自定义周期输入) m_自定义周期输入->clear();
  _同步K线周期按钮();
  _同步退期控件状态();
}
