#pragma once

#include "fakes/公开开奖来源仿真.h"
#include "fakes/波场链仿真.h"
#include "网络数据平台/candidate_source_validation.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>

// The validator reads pools and keys from the environment: tests start clean.
inline void 清除候选来源环境() {
  for (const char* name :
       {"VELQUA_TRON_FULL_NODE_URLS", "VELQUA_TRON_FULL_NODE_URL", "VELQUA_TRONGRID_API_KEY",
        "VELQUA_TRON_GRID_API_KEY", "VELQUA_TRONSCAN_API_KEY", "VELQUA_BNB_CHAIN_RPC_URLS",
        "VELQUA_BNB_CHAIN_RPC_URL", "VELQUA_ETHEREUM_RPC_URL"}) {
    qunsetenv(name);
  }
}

// Every outside address of the validator on one loopback fake.
inline CandidateSourceValidator::Settings 仿真验收设置(const 公开开奖来源仿真& fake,
                                                       bool batch_only = false) {
  const QString base = fake.地址();
  CandidateSourceValidator::Settings settings;
  settings.timeout_seconds = 5;
  settings.tron_recent_batch_only = batch_only;
  settings.endpoints.opap_kino = base + QStringLiteral("/draws/v3.0/1100/last-result-and-active");
  settings.endpoints.taiwan_bingo = base + QStringLiteral("/lotto/result/bingo_bingo/");
  settings.endpoints.playnow_keno = base + QStringLiteral("/keno/");
  settings.endpoints.georgia_keno = base + QStringLiteral("/en-us/winning-numbers.html");
  settings.endpoints.binance_kline = base + QStringLiteral("/api/v3/klines");
  settings.endpoints.tronscan_transfer = base + QStringLiteral("/api/transfer/trx");
  settings.endpoints.tron_full_nodes = {base};
  settings.endpoints.bnb_rpc = {base + QStringLiteral("/bsc")};
  return settings;
}

// Milliseconds of a Beijing wall-clock time "yyyy-MM-dd HH:mm:ss".
inline qint64 北京毫秒(const QString& text) {
  const QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  return QDateTime(t.date(), t.time(), QTimeZone(8 * 3600)).toMSecsSinceEpoch();
}

// The text of the validator error that `action` raises.
inline QString 验收错误(const std::function<void()>& action) {
  try {
    action();
  } catch (const 候选来源验收错误& error) {
    return error.消息();
  }
  ADD_FAILURE() << "no validation error";
  return {};
}
