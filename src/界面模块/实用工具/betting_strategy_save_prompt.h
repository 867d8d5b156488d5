#pragma once

#include "数据模块/betting_strategy_store.h"
#include "界面模块/实用工具/betting_common_mixin.h"

#include <QString>

#include <functional>
#include <optional>

// Saving a calculator's table as a strategy for smart betting: the name
// prompt, the overwrite question and the store's refusals, in the order every
// calculator that saves shares. Below the calculators, which hold a reference.
class BettingStrategySavePrompt {
 public:
  explicit BettingStrategySavePrompt(UtilityBettingCommonMixin& common) : m_common(common) {}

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
  std::optional<betting_strategy_store::SavedBettingStrategy> save(const StrategySaveTexts& texts,
                                                                   const StrategySaver& saver,
                                                                   const StatusSink& status);

 private:
  // The trimmed name, or nothing (cancelled, or refused when empty).
  std::optional<QString> prompt_name(const QString& default_name);
  // false: no such strategy yet; true: the user agreed to overwrite it;
  // nothing: the user declined.
  std::optional<bool> confirm_overwrite(const QString& strategy_name, const QString& strategy_type);
  void show_error(const QString& title, const QString& message);

  UtilityBettingCommonMixin& m_common;
};
