#pragma once

#include "数据模块/betting_strategy_store.h"
#include "界面模块/实用工具/betting_common_mixin.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AdvancedBettingCalculator;
class FibonacciBettingCalculator;
class PushBettingCalculator;
class RegularBettingCalculator;

// The fixed-table calculators of the betting group (regular, Fibonacci,
// push, advanced) and the prompts they share when a table is saved as a
// strategy for smart betting.
class UtilityStaticBettingMixin : public QObject, public BettingTabBuilder {
  Q_OBJECT

 public:
  explicit UtilityStaticBettingMixin(UtilityBettingCommonMixin& common, QObject* parent = nullptr);
  ~UtilityStaticBettingMixin() override;

  QWidget* create_tab(const QString& tab_name) override;

  // The calculators, in tab order; each exists once its tab is built.
  RegularBettingCalculator* regular() const { return m_regular.get(); }
  FibonacciBettingCalculator* fibonacci() const { return m_fibonacci.get(); }
  PushBettingCalculator* push() const { return m_push.get(); }
  AdvancedBettingCalculator* advanced() const { return m_advanced.get(); }

  // The trimmed name, or nothing (cancelled, or refused when empty).
  std::optional<QString> _prompt_betting_strategy_name(const QString& default_name);
  // false: no such strategy yet; true: the user agreed to overwrite it;
  // nothing: the user declined.
  std::optional<bool> _confirm_betting_strategy_overwrite(const QString& strategy_name,
                                                          const QString& strategy_type);
  void _show_betting_strategy_error(const QString& title, const QString& message);

  // The texts of one calculator's save.
  struct StrategySaveTexts {
    QString default_name;
    QString strategy_type;
    QString cancel_status;  // "已取消保存…策略。"
    QString failure_title;  // "保存…策略失败"
  };
  using StrategySaver = std::function<betting_strategy_store::SavedBettingStrategy(
      const QString& name, bool overwrite)>;
  // A status text and the look it asks for (cancel neutral, failure danger).
  using StatusSink = std::function<void(const QString&, BettingRiskState)>;
  // Name, overwrite question, store: the shared order of a save. Cancel and
  // failure go to `status` here; the caller reports the success.
  std::optional<betting_strategy_store::SavedBettingStrategy> save_betting_strategy(
      const StrategySaveTexts& texts, const StrategySaver& saver, const StatusSink& status);

 private:
  UtilityBettingCommonMixin& m_common;
  std::unique_ptr<RegularBettingCalculator> m_regular;
  std::unique_ptr<FibonacciBettingCalculator> m_fibonacci;
  std::unique_ptr<PushBettingCalculator> m_push;
  std::unique_ptr<AdvancedBettingCalculator> m_advanced;
};

using 固定倍投计算器 = UtilityStaticBettingMixin;
