#pragma once

#include "界面模块/智能投注/智能投注页面依赖.h"

#include <QTemporaryDir>

namespace 智能投注页面夹具 {

// The page's dependencies with its schemes, strategies, records and settings
// file in `dir`, never the user's; the rest as the page decides for itself.
inline SmartBettingPageDependencies deps_in(const QTemporaryDir& dir) {
  SmartBettingPageDependencies deps;
  deps.scheme_root = dir.filePath(QStringLiteral("schemes"));
  deps.strategy_root = dir.filePath(QStringLiteral("strategies"));
  deps.record_dir = dir.filePath(QStringLiteral("records"));
  deps.settings_file = dir.filePath(QStringLiteral("settings.ini"));
  return deps;
}

}  // namespace 智能投注页面夹具
