/*
 * Builds the page of one fixed-table calculator on request and owns the calculator object behind
 * that page.
 */
#include "界面模块/实用工具/static_betting_mixin.h"

#include "界面模块/实用工具/advanced_betting_mixin.h"
#include "界面模块/实用工具/fibonacci_betting_mixin.h"
#include "界面模块/实用工具/push_betting_mixin.h"
#include "界面模块/实用工具/regular_betting_mixin.h"

UtilityStaticBettingMixin::UtilityStaticBettingMixin(UtilityBettingCommonMixin& common,
                                                     QObject* parent)
    : QObject(parent), m_common(common), m_save_prompt(common) {}

// Defaulted here because unique_ptr needs the complete calculator types to delete them, and the
// header only forward-declares them.
UtilityStaticBettingMixin::~UtilityStaticBettingMixin() = default;

QWidget* UtilityStaticBettingMixin::create_tab(BettingCalculatorKind kind, QWidget* parent) {
  switch (kind) {
    case BettingCalculatorKind::regular:
      // Asking for the same kind again replaces this pointer and destroys the calculator built
      // before.
      m_regular = std::make_unique<RegularBettingCalculator>(m_common, m_save_prompt);
      return m_regular->_create_regular_betting_tab(parent);
    case BettingCalculatorKind::fibonacci:
      m_fibonacci = std::make_unique<FibonacciBettingCalculator>(m_common);
      return m_fibonacci->_create_fibonacci_betting_tab(parent);
    case BettingCalculatorKind::push:
      m_push = std::make_unique<PushBettingCalculator>(m_common, m_save_prompt);
      return m_push->_create_push_betting_tab(parent);
    case BettingCalculatorKind::advanced:
      m_advanced = std::make_unique<AdvancedBettingCalculator>(m_common, m_save_prompt);
      return m_advanced->_create_advanced_betting_tab(parent);
    default:
      // Any other kind gets a null page and leaves the calculators already built untouched.
      return nullptr;
  }
}
