#pragma once

#include "界面模块/基础架构/base_module.h"
#include "界面模块/基础架构/页面交接接口.h"
#include "界面模块/实用工具/betting_common_mixin.h"
#include "界面模块/实用工具/shrinkage_logic_mixin.h"
#include "界面模块/实用工具/shrinkage_ui_mixin.h"
#include "界面模块/实用工具/utility_tool_vocabulary.h"

#include <QString>

#include <map>
#include <memory>
#include <set>

class QFrame;
class QPushButton;
class QResizeEvent;
class QShowEvent;
class QStackedWidget;
class QTabWidget;
class UtilityProbabilityToolMixin;
class UtilityStateBettingMixin;
class UtilityStaticBettingMixin;
class 分份样式;

// The utility tools work page: the shrinkage workbench, the probability
// calculator and the betting calculator behind a narrow navigation column.
// It only analyses; it needs no lottery and no draw data.
class UtilityToolsModule : public BaseModule,
                           public UtilityToolVocabulary,
                           public WorkTabPreparedInTurns {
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

  // Each tool's widgets are built when the tool is first shown (or first
  // asked for here), inside the page as it stands in the window.
  UtilityShrinkageUiMixin& shrinkage_ui() {
    _ensure_tool_built(kShrinkage);
    return m_ui;
  }
  UtilityShrinkageLogicMixin& shrinkage_logic() {
    _ensure_tool_built(kShrinkage);
    return m_logic;
  }
  QStackedWidget* tool_stack() const { return m_tool_stack; }
  const std::map<QString, QPushButton*>& tool_nav_buttons() const { return m_tool_nav_buttons; }
  // The calculators' tabs, the one on show built.
  QTabWidget* betting_tabs();
  // The betting calculators' shared frame and its two groups of tabs.
  UtilityBettingCommonMixin& betting_common() { return *m_betting_common; }
  // A calculator is built when its tab is first shown; asking for the
  // calculators here builds them all.
  UtilityStaticBettingMixin& static_betting() {
    _ensure_all_betting_calculators_built();
    return *m_static_betting;
  }
  UtilityStateBettingMixin& state_betting() {
    _ensure_all_betting_calculators_built();
    return *m_state_betting;
  }
  bool is_betting_calculator_built(BettingCalculatorKind kind) const;
  UtilityProbabilityToolMixin& probability_tool() {
    _ensure_tool_built(kProbability);
    return *m_probability_tool;
  }
  QString current_tool() const { return m_current_tool; }
  bool is_tool_built(const QString& key) const { return m_built_tools.contains(key); }

  // A work tab's page is prepared beneath the page on screen: the tool on
  // show made, its first condition tab and rows there, everything styled a
  // share a turn and laid out at the page's size, so that its first paint
  // is its last one.
  bool 有待准备() const override;
  void 准备下一份() override;

 protected:
  void init_ui() override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  inline static const QString kShrinkage = QStringLiteral("shrinkage");
  inline static const QString kProbability = QStringLiteral("probability");
  inline static const QString kBetting = QStringLiteral("betting");

  QFrame* _create_tool_navigation();
  void _add_tool_page(const QString& key);
  // Builds a tool's widgets into its place in the tool stack, once.
  void _ensure_tool_built(const QString& key);
  // The same, but the shrinkage tool only made, hidden and without its
  // conditions, until _finish_shrinkage_tool.
  void _make_tool(const QString& key);
  void _finish_shrinkage_tool();
  // The workbench's results before any run: pending, no condition chosen.
  void _show_first_results();
  QWidget* _create_betting_tool_page(QWidget* parent);
  QWidget* _create_betting_calculator_tab(BettingCalculatorKind kind, QWidget* parent);
  // Builds the calculator of a tab of the betting tool into its place, once.
  void _ensure_betting_calculator_built(int index);
  void _ensure_all_betting_calculators_built();

  UtilityShrinkageLogicMixin m_logic;
  UtilityShrinkageUiMixin m_ui;
  QWidget* m_shrinkage_page = nullptr;
  bool m_shrinkage_finished = false;
  QStackedWidget* m_tool_stack = nullptr;
  std::map<QString, QPushButton*> m_tool_nav_buttons;
  std::map<QString, int> m_tool_page_indexes;
  std::map<QString, QWidget*> m_tool_holders;  // the stack's page of each tool
  std::set<QString> m_built_tools;
  QTabWidget* m_betting_tabs = nullptr;
  std::set<int> m_built_calculators;
  std::unique_ptr<UtilityBettingCommonMixin> m_betting_common;
  std::unique_ptr<UtilityStaticBettingMixin> m_static_betting;
  std::unique_ptr<UtilityStateBettingMixin> m_state_betting;
  std::unique_ptr<UtilityProbabilityToolMixin> m_probability_tool;
  QString m_current_tool;
  enum class Preparation { make, finish, style, conditions, lay_out, done };
  Preparation m_preparation = Preparation::make;
  std::unique_ptr<分份样式> m_styling;
};

using 实用工具模块 = UtilityToolsModule;

// Registers the page under "实用工具"; the 缩水工具 folder registers it under
// its older name.
void 注册实用工具页面();
