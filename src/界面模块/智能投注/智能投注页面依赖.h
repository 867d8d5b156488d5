#pragma once

#include "界面模块/智能投注/智能投注外围接口.h"
#include "界面模块/智能投注/智能投注对话框呈现器.h"

#include "数据模块/betting_scheme.h"

#include <QString>

class BettingExecutionLedger;

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct SmartBettingPlatformSources;

// What the smart betting page is given rather than deciding itself; tests
// replace the folders, the settings file, the boxes and the concerns that
// reach outside services.
struct SmartBettingPageDependencies {
  // None: the stores' and the engine's default folders.
  std::optional<QString> scheme_root;
  std::optional<QString> strategy_root;
  // How the scheme list reads the scheme folder, on a pool thread; none: the
  // scheme store's list.
  std::function<std::vector<betting_scheme::BettingScheme>(const QString& root)> list_schemes;
  QString record_dir;
  // Empty: the native settings store.
  QString settings_file;
  // None: the styled boxes.
  std::shared_ptr<SmartBettingDialogs> dialogs;
  // None: stand-ins that do nothing.
  std::shared_ptr<SmartBettingPlatformSession> platform;
  std::shared_ptr<SmartBettingRecordView> records;
  std::shared_ptr<SmartBettingRuntimeView> runtime;
  std::shared_ptr<SmartBettingRealExecution> real_execution;
  std::shared_ptr<SmartBettingOrderSettlement> settlement;
  // What the platform session reaches; none: the program's adapters, session
  // table, scheduler, task pool and verification dialog.
  std::shared_ptr<const SmartBettingPlatformSources> platform_sources;
  // None: the execution ledger's default file (read by the settlement concern).
  std::shared_ptr<BettingExecutionLedger> execution_ledger;
};
using 智能投注页面依赖 = SmartBettingPageDependencies;
