#pragma once

#include "common/decimal.h"
#include "数据模块/betting_engine_settings.h"
#include "数据模块/betting_return_rules.h"
#include "数据模块/betting_scheme.h"
#include "数据模块/开奖数据行.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

// What the replay tab takes from the page when a run starts: the lottery,
// the enabled schemes bound to it, the draw reader and the run settings.
class SmartBettingReplayInputs {
 public:
  using json = betting_scheme::json;
  // Reads the draw store: background threads only.
  using DrawReader = std::function<开奖数据行列表(const QString& lottery_code, int limit)>;
  struct Binding {
    std::vector<betting_scheme::BettingScheme> schemes;
    QString error;  // the refusal; the schemes are then empty
  };

  virtual ~SmartBettingReplayInputs() = default;
  virtual QString lottery_code() const = 0;
  virtual QString lottery_name() const = 0;
  // Reads the stored schemes a run takes (`taken_by_runs`), in store order:
  // background threads only.
  using SchemeReader = std::function<std::vector<betting_scheme::BettingScheme>()>;
  virtual SchemeReader enabled_schemes_reader() const = 0;
  // Copies of the schemes for the lottery, as the run start binds them.
  virtual Binding bind_schemes(std::vector<betting_scheme::BettingScheme> schemes,
                               const QString& lottery_code) const {
    (void)lottery_code;
    return {std::move(schemes), {}};
  }
  // Empty when the page has no reader.
  virtual DrawReader draw_reader() const = 0;
  // The run's return strategies and global correction as they stand now.
  virtual betting_return_rules::RuleConfigs return_strategy_configs() const { return {}; }
  virtual betting_engine_settings::MultiplierCorrection global_multiplier() const { return {}; }
  virtual Decimal account_profit_stop() const = 0;
  virtual Decimal account_loss_stop() const = 0;
  virtual QVariant stored_periods() const = 0;
  virtual void store_periods(int periods) = 0;
  virtual void write_status(const QString& text) = 0;
};
