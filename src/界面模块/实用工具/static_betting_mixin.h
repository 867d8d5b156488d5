#pragma once

#include "界面模块/实用工具/betting_common_mixin.h"
#include "界面模块/实用工具/betting_strategy_save_prompt.h"

#include <QObject>
#include <QString>

#include <memory>

class AdvancedBettingCalculator;
class FibonacciBettingCalculator;
class PushBettingCalculator;
class RegularBettingCalculator;

// The fixed-table calculators of the betting group (regular, Fibonacci,
// push, advanced), and the prompts they share when a table is saved as a
// strategy for smart betting.
class UtilityStaticBettingMixin : public QObject, public BettingTabBuilder {
  Q_OBJECT

 public:
  explicit UtilityStaticBettingMixin(UtilityBettingCommonMixin& common, QObject* parent = nullptr);
  ~UtilityStaticBettingMixin() override;

  QWidget* create_tab(BettingCalculatorKind kind, QWidget* parent) override;

  // The calculators, in tab order; each exists once its tab is built.
  RegularBettingCalculator* regular() const { return m_regular.get(); }
  FibonacciBettingCalculator* fibonacci() const { return m_fibonacci.get(); }
  PushBettingCalculator* push() const { return m_push.get(); }
  AdvancedBettingCalculator* advanced() const { return m_advanced.get(); }

  // The prompts of a save, which the calculators that save a table share.
  BettingStrategySavePrompt& save_prompt() { return m_save_prompt; }

 private:
  UtilityBettingCommonMixin& m_common;
  BettingStrategySavePrompt m_save_prompt;
  std::unique_ptr<RegularBettingCalculator> m_regular;
  std::unique_ptr<FibonacciBettingCalculator> m_fibonacci;
  std::unique_ptr<PushBettingCalculator> m_push;
  std::unique_ptr<AdvancedBettingCalculator> m_advanced;
};
