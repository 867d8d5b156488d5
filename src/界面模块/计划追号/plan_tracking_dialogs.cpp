/*
 * Builds a modal help window with one card per risk mode, the current mode's card highlighted. The
 * table in MODE_DESCRIPTIONS drives both the check of the requested mode and the cards, so a mode
 * added there gets its card without further code. The look comes from one style sheet whose
 * selectors match the object names set in the constructor, and the highlight from a "selected"
 * property on the card. Renaming an object on one side only loses its styling.
 */
#include "界面模块/计划追号/plan_tracking_dialogs.h"

#include "界面模块/主题配置.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace plan_tracking_dialogs {

// Fills the sheet from the theme in two steps: the first arg call gives its nine values to the
// nine lowest placeholders, %1 to %9, and the second fills %10 and %11. The order of the arguments
// is therefore the numbering. A number may serve several rules, such as %1 for both the window's
// background and the close button's text.
QString 对话框样式() {
  using T = 主题配置;
  return QStringLiteral(R"(
QDialog#riskModeHelpDialog { background: %1; font-family: "%2"; }
QLabel#riskHelpTitle { color: %3; font-size: 17px; font-weight: bold; }
QLabel#riskHelpIntro, QLabel#riskModeText { color: %4; font-size: 13px; }
QFrame#riskModeCard { background: %5; border: 1px solid %6; border-radius: 6px; }
QFrame#riskModeCard[selected="true"] { background: %7; border-color: %8; }
QLabel#riskModeTitle { color: %9; font-size: 14px; font-weight: bold; }
QLabel#riskHelpBoundary { color: %10; background: %11; border: 1px solid %6; border-radius: 6px;
  padding: 9px; font-size: 12px; }
QPushButton#riskHelpCloseButton { color: %1; background: %3; border: 1px solid %3;
  border-radius: 5px; min-height: 32px; padding: 0px 16px; font-weight: bold; }
QPushButton#riskHelpCloseButton:hover { background: %8; border-color: %8; }
)")
      .arg(T::背景色, T::字体族, T::主色浅, T::次要文本色, T::输入框色, T::边框色, T::主色深,
           T::主色, T::文本色)
      .arg(T::警告色, T::顶部栏色);
}

}  // namespace plan_tracking_dialogs

// Built on the first call and kept for the process, so the returned reference stays valid. The
// first of each pair is both the card's title and the key compared with the requested mode; the
// order is that of the cards.
const std::vector<std::pair<QString, QString>>& RiskModeHelpDialog::MODE_DESCRIPTIONS() {
  static const std::vector<std::pair<QString, QString>> descriptions = {
      {QStringLiteral("稳健"),
       QStringLiteral("在理论周期上增加 2 期并四舍五入，给计划更多观察空间。"
                      "分析样本和评分窗口仍由参数策略独立控制。")},
      {QStringLiteral("均衡"), QStringLiteral("在理论周期上增加 1 期并四舍五入，是系统默认模式。"
                                              "分析样本和评分窗口仍由参数策略独立控制。")},
      {QStringLiteral("进取"), QStringLiteral("直接使用理论周期并四舍五入，计划周期最短、变化更快。"
                                              "分析样本和评分窗口仍由参数策略独立控制。")},
  };
  return descriptions;
}

RiskModeHelpDialog::RiskModeHelpDialog(const QString& current_mode, QWidget* parent)
    : QDialog(parent) {
  // The default stands unless the loop finds an exact match, so an empty or unknown mode ends as
  // "均衡" and one card is always marked.
  m_current_mode = QStringLiteral("均衡");
  for (const auto& [mode, text] : MODE_DESCRIPTIONS()) {
    if (mode == current_mode) {
      m_current_mode = mode;
    }
  }
  setObjectName(QStringLiteral("riskModeHelpDialog"));
  setWindowTitle(QStringLiteral("风险模式说明"));
  setModal(true);
  setMinimumWidth(560);
  setStyleSheet(plan_tracking_dialogs::对话框样式());

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(18, 18, 18, 18);
  layout->setSpacing(12);
  auto* title = new QLabel(QStringLiteral("风险模式说明"), this);
  title->setObjectName(QStringLiteral("riskHelpTitle"));
  layout->addWidget(title);
  auto* intro =
      new QLabel(QStringLiteral("风险模式只负责在理论等待期上增加周期缓冲，不改变号码分析策略、"
                                "玩法规则和目标覆盖率，也不代表中奖承诺。"),
                 this);
  intro->setObjectName(QStringLiteral("riskHelpIntro"));
  intro->setWordWrap(true);
  layout->addWidget(intro);

  for (const auto& [mode, text] : MODE_DESCRIPTIONS()) {
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("riskModeCard"));
    const bool selected = mode == m_current_mode;
    // The style sheet compares this bool as the text "true". It is set before the dialog is first
    // shown and styled; changing it later would need the card polished again to show.
    card->setProperty("selected", selected);
    auto* card_layout = new QVBoxLayout(card);
    card_layout->setContentsMargins(12, 10, 12, 10);
    card_layout->setSpacing(5);
    // The mark is part of the title's text, so the label of the current mode does not equal its
    // key.
    auto* mode_title = new QLabel(selected ? mode + QStringLiteral("（当前）") : mode, card);
    mode_title->setObjectName(QStringLiteral("riskModeTitle"));
    auto* mode_text = new QLabel(text, card);
    mode_text->setObjectName(QStringLiteral("riskModeText"));
    mode_text->setWordWrap(true);
    card_layout->addWidget(mode_title);
    card_layout->addWidget(mode_text);
    layout->addWidget(card);
    // Kept in the order of MODE_DESCRIPTIONS for mode_cards(); the dialog owns the cards as their
    // parent.
    m_cards.push_back(card);
  }

  m_boundary =
      new QLabel(QStringLiteral("计划层只评估覆盖率、历史回测、理论周期概率、样本稳定性和连挂节奏。"
                                "金额、倍投、回本和停止线由智能投注模块单独处理。"),
                 this);
  m_boundary->setObjectName(QStringLiteral("riskHelpBoundary"));
  m_boundary->setWordWrap(true);
  layout->addWidget(m_boundary);

  // Created without a parent, the row is taken over by addLayout below. The stretch pushes the
  // button to the right.
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  m_close = new QPushButton(QStringLiteral("关闭"), this);
  m_close->setObjectName(QStringLiteral("riskHelpCloseButton"));
  m_close->setMinimumWidth(96);
  // The button ends the dialog as accepted, whereas Escape or the window's own close control ends
  // it as rejected.
  connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
  row->addWidget(m_close);
  layout->addLayout(row);
}
