#pragma once

#include "数据模块/betting_engine_settings.h"
#include "数据模块/betting_scheme.h"
#include "数据模块/betting_strategy_dispatcher.h"

#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

// The checks the smart betting page runs before it starts the engine: every
// problem of every enabled scheme, in a fixed order, as the user reads it.
namespace betting_start_checks {

// Builds the first runtime state of a scheme as a start would (which may
// refresh the scheme's execution numbers and bet count) and gives its first
// strategy multiple.
using FirstMultiplePreview = std::function<std::int64_t(betting_scheme::BettingScheme& scheme)>;

using StrategyDispatch = std::function<betting_strategy_dispatcher::StrategyDispatchResult(
    const betting_scheme::BettingScheme& scheme)>;

struct StartCheckContext {
  const betting_strategy_dispatcher::BettingStrategyDispatcher* dispatcher = nullptr;
  betting_engine_settings::MultiplierCorrection correction;
  FirstMultiplePreview first_multiple;
  // Used instead of the dispatcher when set; it may throw.
  StrategyDispatch dispatch;
};

QStringList validate_scheme_for_start(const betting_scheme::BettingScheme& scheme,
                                      const StartCheckContext& context);
// Each problem prefixed with 「name」 (「方案N」 for an unnamed N-th enabled scheme).
QStringList validate_schemes_for_start(const std::vector<betting_scheme::BettingScheme>& schemes,
                                       const StartCheckContext& context);

}  // namespace betting_start_checks
