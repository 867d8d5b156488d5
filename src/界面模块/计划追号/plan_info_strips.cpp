/*
 * Builds two strips of captioned value cards and writes texts into them. Both build() methods make
 * a frame with placeholder texts and keep the value labels in members; the 显示 methods later write
 * straight to those labels, so build() has to run first. The labels hold whatever was last shown,
 * and nothing here computes or formats the texts.
 */
#include "界面模块/计划追号/plan_info_strips.h"

#include "界面模块/计划追号/plan_tracking_layouts.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include <tuple>
#include <vector>

using namespace plan_tracking_layouts;

QFrame* PlanDrawStrip::build() {
  // Made without a parent, so whoever calls build() has to place the frame in a layout or window,
  // which then owns it.
  auto* panel = new QFrame();
  panel->setObjectName(QStringLiteral("topDrawPanel"));
  auto* layout = new QHBoxLayout(panel);
  layout->setContentsMargins(12, 10, 12, 10);
  layout->setSpacing(10);
  m_lottery = new QLabel(QStringLiteral("待加载"));
  m_issue = new QLabel(QStringLiteral("待更新"));
  m_draw = new QLabel(QStringLiteral("待更新"));
  m_ai_state = new QLabel(QStringLiteral("等待分析"));
  layout->addWidget(信息卡片(QStringLiteral("drawInfoCard"), QStringLiteral("drawInfoValue"),
                             {12, 7, 12, 7}, QStringLiteral("当前彩种"), m_lottery),
                    1);
  layout->addWidget(信息卡片(QStringLiteral("drawInfoCard"), QStringLiteral("drawInfoValue"),
                             {12, 7, 12, 7}, QStringLiteral("最新期号"), m_issue),
                    1);
  // Stretch 2 against 1 for the other three cards: the draw digits get two fifths of the spare
  // width.
  layout->addWidget(信息卡片(QStringLiteral("drawInfoCard"), QStringLiteral("drawInfoValue"),
                             {12, 7, 12, 7}, QStringLiteral("开奖号码"), m_draw),
                    2);
  layout->addWidget(信息卡片(QStringLiteral("drawInfoCard"), QStringLiteral("drawInfoValue"),
                             {12, 7, 12, 7}, QStringLiteral("AI状态"), m_ai_state),
                    1);
  return panel;
}

void PlanDrawStrip::显示彩种(const QString& name) { m_lottery->setText(name); }

void PlanDrawStrip::显示最新开奖(const QString& issue, const QString& digits) {
  m_issue->setText(issue);
  m_draw->setText(digits);
}

void PlanDrawStrip::显示AI状态(const QString& text) { m_ai_state->setText(text); }

QFrame* PlanInfoBar::build() {
  auto* bar = new QFrame();
  bar->setObjectName(QStringLiteral("bottomInfoBar"));
  auto* grid = new QGridLayout(bar);
  grid->setContentsMargins(12, 9, 12, 8);
  grid->setHorizontalSpacing(9);
  grid->setVerticalSpacing(6);
  m_info = new 两行值标签(QStringLiteral("等待选择计划"));
  m_state = new 两行值标签(
      QStringLiteral("已完成0个周期，正确率0.00%，错误0个，最大连对0个，当前连对0个，"
                     "最大连错0个，当前连错0个"));
  m_forecast = new 两行值标签(QStringLiteral("-"));
  m_risk_text = new 两行值标签(QStringLiteral("等待生成计划后显示当前方案风险。"));
  // Caption, value label and column stretch. The stretches add up to 14, so the long state line
  // gets 5/14 of the spare width and the forecast 2/14.
  const std::vector<std::tuple<QString, QLabel*, int>> cards = {
      {QStringLiteral("当前计划信息"), m_info, 3},
      {QStringLiteral("当前计划状态"), m_state, 5},
      {QStringLiteral("当前预测周期"), m_forecast, 2},
      {QStringLiteral("当前方案风险"), m_risk_text, 4}};
  for (int column = 0; column < static_cast<int>(cards.size()); ++column) {
    const auto& [title, value, stretch] = cards[static_cast<std::size_t>(column)];
    grid->addWidget(信息卡片(QStringLiteral("infoCard"), QStringLiteral("infoValue"),
                             {10, 6, 10, 6}, title, value),
                    0, column);
    grid->setColumnStretch(column, stretch);
  }
  m_disclaimer = 标签(底部固定风险提示, QStringLiteral("fixedDisclaimer"), bar);
  m_disclaimer->setWordWrap(true);
  // The span of 4 matches the number of cards above; a fifth card needs a wider span here.
  grid->addWidget(m_disclaimer, 1, 0, 1, 4);
  return bar;
}

// Replaces all four texts at once, so a field left empty in info blanks its card rather than
// keeping the earlier text.
void PlanInfoBar::显示(const 底部信息& info) {
  m_info->setText(info.计划信息);
  m_state->setText(info.计划状态);
  m_forecast->setText(info.预测周期);
  m_risk_text->setText(info.风险提示);
}
