/*
 * Hands tests the widgets of the plan page and measures whether a template box leaves room for its
 * names. The probe keeps references to the view and its parameter form and reads the member on
 * each call, so it owns nothing and must not outlive the page. Widgets come from the view, its
 * draw strip, tab strip and information bar, and from the form; when such a member moves, the
 * accessor changes and the tests using it can stay as they are.
 */
#pragma once

#include "界面模块/计划追号/plan_parameter_form.h"
#include "界面模块/计划追号/plan_tracking_view.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

// What is left of the field a template box at its least width draws its
// name in, beside the widest of its names in the box's own font: below 0
// when that name would be cut.
inline int 模板名余量(const QComboBox* box) {
  // Editable state and frame change how much of the box the style leaves for text, so both are
  // copied before it is asked.
  QStyleOptionComboBox option;
  option.initFrom(box);
  option.editable = box->isEditable();
  option.frame = box->hasFrame();
  // Measures at the minimum width, not the current one. That minimum must have been set on the
  // box, as Qt reports 0 otherwise. A field of 90 with a widest name of 96 gives -6.
  option.rect = QRect(0, 0, box->minimumWidth(), box->height());
  const QRect field =
      box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
  // Stays 0 for a box without items, which then returns the whole field width.
  int widest = 0;
  for (int i = 0; i < box->count(); ++i) {
    widest = std::max(widest, box->fontMetrics().horizontalAdvance(box->itemText(i)));
  }
  return field.width() - widest;
}

// The plan page's widgets as a user meets them, for tests only: the page's
// concerns reach the view through its operations, tests click and read here.
class PlanTrackingViewProbe {
 public:
  // The form is dereferenced at once, so the view must have built it already. A page made anew
  // needs a new probe.
  explicit PlanTrackingViewProbe(PlanTrackingView& view) : m_v(view), m_f(*view.m_form) {}

  PlanTrackingView& 视图() const { return m_v; }

  QLabel* 当前彩种值标签() const { return m_v.m_draw_strip.m_lottery; }
  QLabel* 最新期号值标签() const { return m_v.m_draw_strip.m_issue; }
  QLabel* 开奖号码值标签() const { return m_v.m_draw_strip.m_draw; }
  QLabel* AI状态值标签() const { return m_v.m_draw_strip.m_ai_state; }
  QSplitter* 主分割器() const { return m_v.m_splitter; }
  QTreeWidget* 项目树() const { return m_v.m_tree; }
  QLabel* 计划库状态标签() const { return m_v.m_library_badge; }
  QLabel* 计划列表提示标签() const { return m_v.m_list_hint; }
  QTabWidget* 计划页签控件() const { return m_v.m_tab_strip->m_tabs; }
  QTabBar* plan_tab_bar() const { return m_v.m_tab_strip->m_tab_bar; }
  QStackedWidget* plan_content_stack() const { return m_v.m_stack; }
  QLabel* plan_empty_state_text() const { return m_v.m_empty_text; }
  QTableWidget* 计划表格() const { return m_v.m_plan_table; }
  QPushButton* 趋势分析按钮() const { return m_v.m_trend; }
  QLabel* 组号数量标签() const { return m_v.m_group_count; }
  QLabel* 出号状态标签() const { return m_v.m_output_state; }
  QLabel* 出号标题标签() const { return m_v.m_output_title; }
  ExternalNumberTextEdit* 推荐号文本框() const { return m_v.m_numbers; }
  QLabel* 号码页码标签() const { return m_v.m_page_label; }
  QTableWidget* 出号统计表() const { return m_v.m_stats; }
  QFrame* safew_runtime_bar() const { return m_v.m_safew_bar; }
  QLabel* safew_runtime_status_label() const { return m_v.m_safew_state; }
  QPushButton* 复制号码按钮() const { return m_v.m_copy; }
  QPushButton* 加入返奖按钮() const { return m_v.m_add; }
  QPushButton* 发送计划按钮() const { return m_v.m_send; }
  QPushButton* 发送记录按钮() const { return m_v.m_records; }
  QPushButton* 群发设置按钮() const { return m_v.m_mass_settings; }
  // The information bar tells of the running plan, or of the archived cycle chosen in the review
  // table.
  QLabel* 当前计划信息值() const { return m_v.m_info_bar.m_info; }
  QLabel* 当前计划状态值() const { return m_v.m_info_bar.m_state; }
  QLabel* 当前预测周期值() const { return m_v.m_info_bar.m_forecast; }
  QLabel* 风险提示值() const { return m_v.m_info_bar.m_risk_text; }
  QLabel* fixed_disclaimer_label() const { return m_v.m_info_bar.m_disclaimer; }

  // From here on the controls belong to the parameter form; they can be reached while its toolbar
  // is hidden.
  QFrame* plan_parameter_toolbar() const { return m_f.m_toolbar; }
  QComboBox* 星级下拉() const { return m_f.m_star; }
  QWidget* 星级字段组() const { return m_f.m_star_group; }
  QComboBox* 位置下拉() const { return m_f.m_position; }
  QComboBox* 玩法模板下拉() const { return m_f.m_template; }
  QComboBox* 风险模式下拉() const { return m_f.m_risk; }
  QLabel* 出号范围标签() const { return m_f.m_range; }
  QLabel* 方案状态标签() const { return m_f.m_status_pill; }
  QToolButton* advanced_toggle_button() const { return m_f.m_advanced_toggle; }
  QComboBox* 参数策略下拉() const { return m_f.m_strategy; }
  QComboBox* 出号数量方式下拉() const { return m_f.m_output_mode; }
  QSpinBox* 出号数量输入() const { return m_f.m_output_count; }
  QComboBox* 周期方式下拉() const { return m_f.m_period_mode; }
  QSpinBox* 预测周期输入() const { return m_f.m_period; }
  QPushButton* 恢复AI参数按钮() const { return m_f.m_reset_ai; }
  QSpinBox* 参考期数输入() const { return m_f.m_reference; }
  QSpinBox* 展示候选输入() const { return m_f.m_candidates; }

 private:
  // References cannot be pointed at another page, so tests build a probe when they need one
  // instead of keeping it.
  PlanTrackingView& m_v;
  PlanParameterForm& m_f;
};
