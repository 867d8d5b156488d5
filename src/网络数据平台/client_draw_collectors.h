#pragma once

#include "网络数据平台/client_draw_collector.h"
#include "网络数据平台/realtime_draw_schedule.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The code sets and switches that pick the public draw source of a lottery,
// and the collector of the choice.

// The code sets of the collection service.
namespace 客户端采集代码 {
const QStringList& qiqu_codes();
const QStringList& hanoi_codes();
const QStringList& sporttery_codes();
const QStringList& welfare_codes();
const QStringList& qqtj_tron_codes();
const QStringList& qqtj_hash_codes();
const QStringList& tron_rule_codes();
}  // namespace 客户端采集代码

// The draw-time state the fast lane works with: a hot window of 3 s before
// to 35 s after the draw, a collect window of 45 s after it.
realtime_draw_schedule::RealtimeDrawState 读取快车道开奖状态(const QString& lottery_code,
                                                             std::int64_t interval_seconds);
// 86400 over the periods per day of the lottery's daily-period rule, rounded;
// 0 without such a rule (no schedule).
std::int64_t 按日期数推算开奖间隔秒(const QString& lottery_code);

struct 客户端采集选择 {
  客户端采集行 行 = 客户端采集行::无;
  QString 诊断来源名称;       // names the source in failures and cooldown messages
  QString 冷却键;             // one key per source family
  bool 区块候选模式 = false;  // "hash_ffc" under the TRON rule collector
};

// The row that decides for the trimmed code, by the switches as they stand now.
客户端采集选择 选择客户端采集来源(const QString& lottery_code);

// The built-in collectors: a fresh collector for the code's row, none for a
// code without a source.
std::unique_ptr<ClientDrawCollector> 创建默认客户端采集器(const QString& lottery_code);
