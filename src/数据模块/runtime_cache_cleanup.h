#pragma once

#include "日志模块/日志工具.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// Deletes runtime cache files the program can make again: back-test caches
// after some days, images beyond the newest few per folder, record exports
// after a day. Only files directly inside the named folders are considered.
inline const QStringList AI_BACKTEST_CACHE_DIRS = {QStringLiteral("ai_backtest_cache"),
                                                   QStringLiteral("VelquaAI回测缓存")};
inline const QStringList MASS_SEND_MEDIA_DIRS = {QStringLiteral("计划群发趋势K线"),
                                                 QStringLiteral("计划群发图片计划"),
                                                 QStringLiteral("计划群发趋势图")};
inline const QString MASS_SEND_EXPORT_DIR = QStringLiteral("计划群发发送记录导出");
inline const QStringList MEDIA_SUFFIXES = {QStringLiteral(".jpg"), QStringLiteral(".png"),
                                           QStringLiteral(".jpeg"), QStringLiteral(".webp")};

struct RuntimeCacheCleanupResult {
  int deleted_files = 0;
  qint64 deleted_bytes = 0;
  std::vector<std::pair<QString, int>> details;  // category label -> files, first seen first
  QStringList errors;                            // "path: error text" per failed file

  void add_deleted(const QString& category, qint64 size);
  int detail(const QString& category) const;
};

struct RuntimeCacheCleanupOptions {
  std::optional<double> now;  // wall-clock seconds; default the current time
  int ai_backtest_retention_days = 7;
  int mass_send_media_keep_count = 10;
  int export_csv_retention_days = 1;
};

// Per-file problems land in `errors`; only an unexpected fault throws.
RuntimeCacheCleanupResult cleanup_runtime_cache(
    const std::optional<QString>& cache_dir = std::nullopt,
    const RuntimeCacheCleanupOptions& options = {});

// The default rules; never throws. Logs only when something was deleted or failed.
std::optional<RuntimeCacheCleanupResult> cleanup_runtime_cache_safely(
    const QString& phase, const 日志器& logger = nullptr,
    const std::optional<QString>& cache_dir = std::nullopt);

// The exit phase, at most once per process (start-up hook and window exit path share it).
std::optional<RuntimeCacheCleanupResult> cleanup_runtime_cache_on_exit_once(
    const 日志器& logger = nullptr, const std::optional<QString>& cache_dir = std::nullopt);

// Tests only: lets the exit phase run again.
void reset_runtime_cache_exit_flag_for_tests();
