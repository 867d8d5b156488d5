#pragma once

#include "网络数据平台/client_draw_collector.h"

// The chain collectors of the choice rows 5 to 7 (the statistics site's TRON
// block and TRX hash APIs, the TRON rule collector).

// What the TRON rule collector is built with for the fast lane.
struct 客户端链上采集设置 {
  int 校验超时秒 = 3;         // its validator's request time-out
  bool 只看最近批次 = true;   // the validator looks only at the latest blocks
  double 开奖后等待秒 = 0.0;  // no settle wait
  int 开奖秒 = 3;
  int 额外探测期数 = 0;  // no issues probed beyond the count
  bool 区块候选模式 = false;
};

// The chain collector of a row (全球统计TRON区块, 全球统计TRX哈希 or 波场规则);
// none for the other rows.
std::unique_ptr<ClientDrawCollector> 创建客户端链上采集器(客户端采集行 row,
                                                          const QString& lottery_code,
                                                          const 客户端链上采集设置& settings);

// The validator time-out of VELQUA_CLIENT_CHAIN_SOURCE_TIMEOUT_SECONDS:
// truncated to whole seconds within 1..8, 3 when unreadable.
int 客户端链上校验超时秒();
