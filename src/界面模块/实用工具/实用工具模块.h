#pragma once

#include "界面模块/基础架构/base_module.h"
#include "界面模块/实用工具/betting_common_mixin.h"
#include "界面模块/实用工具/shrinkage_logic_mixin.h"
#include "界面模块/实用工具/shrinkage_ui_mixin.h"
#include "界面模块/实用工具/utility_tool_vocabulary.h"

#include <QString>

#include <map>
#include <memory>

class QFrame;
class QPushButton;
class QResizeEvent;
class QStackedWidget;
class QTabWidget;
class UtilityProbabilityToolMixin;
class UtilityStateBettingMixin;
class UtilityStaticBettingMixin;

// The utility tools work page: the shrinkage workbench, the probability
// calculator and the betting calculator behind a narrow navigation column.
// It only analyses; it needs no lottery and no draw data.
class UtilityToolsModule : public BaseModule, public UtilityToolVocabulary {
  Q_OBJECT

 public:
  explicit UtilityToolsModule(QWidget* parent = nullptr,
                              UtilityShrinkageLogicMixin::ShrinkageEngine engine = {});
  ~UtilityToolsModule() override;

  // The lottery context: stored, and the result on show becomes pending.
  void update_data(const 页面刷新上下文& context = {}) override;
  // Shows the betting calculator on the tab of that name ("M中N倍投" is the
  // former name of 目标命中倍投); false when the calculator page is missing.
  bool open_betting_calculator(const QString& tab_name = {});

  void _switch_tool(const QString& key);
  static QString _tool_title(const QString& key);

  UtilityShrinkageUiMixin& shrinkage_ui() { return m_ui; }
  UtilityShrinkageLogicMixin& shrinkage_logic() { return m_logic; }
  QStackedWidget* tool_stack() const { return m_tool_stack; }
  const std::map<QString, QPushButton*>& tool_nav_buttons() const { return m_tool_nav_buttons; }
  QTabWidget* betting_tabs() const { return m_betting_tabs; }
  // The betting calculators' shared frame and its two groups of tabs; they
  // exist once the page is built.
  UtilityBettingCommonMixin& betting_common() { return *m_betting_common; }
  UtilityStaticBettingMixin& static_betting() { return *m_static_betting; }
  UtilityStateBettingMixin& state_betting() { return *m_state_betting; }
  UtilityProbabilityToolMixin& probability_tool() { return *m_probability_tool; }
  QString current_tool() const { return m_current_tool; }

 protected:
  void init_ui() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QFrame* _create_tool_navigation();
  void _add_tool_page(const QString& key, QWidget* page);
  QWidget* _create_probability_tool_page();
  QWidget* _create_betting_tool_page();
  QWidget* _create_betting_calculator_tab(const QString& name);

  UtilityShrinkageLogicMixin m_logic;
  UtilityShrinkageUiMixin m_ui;
  QStackedWidget* m_tool_stack = nullptr;
  std::map<QString, QPushButton*> m_tool_nav_buttons;
  std::map<QString, int> m_tool_page_indexes;
  QTabWidget* m_betting_tabs = nullptr;
  std::unique_ptr<UtilityBettingCommonMixin> m_betting_common;
  std::unique_ptr<UtilityStaticBettingMixin> m_static_betting;
  std::unique_ptr<UtilityStateBettingMixin> m_state_betting;
  std::unique_ptr<UtilityProbabilityToolMixin> m_probability_tool;
  QString m_current_tool;
};

using 实用工具模块 = UtilityToolsModule;

// Registers the page under "实用工具"; the 缩水工具 folder registers it under
// its older name.
void 注册实用工具页面();
