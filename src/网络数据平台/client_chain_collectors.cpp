/*
 * Turns a chain row into a ready collector and reads the validator time-out from its switch; the
 * lottery code passed in is not used, so the row and the settings decide everything.
 */
#include "网络数据平台/client_chain_collectors.h"

#include "网络数据平台/candidate_source_validation.h"
#include "网络数据平台/采集来源/qqtj_tron_collector.h"
#include "网络数据平台/采集来源/tron_rule_collector.h"

#include <algorithm>
#include <cmath>

std::unique_ptr<ClientDrawCollector> 创建客户端链上采集器(客户端采集行 row, const QString&,
                                                          const 客户端链上采集设置& settings) {
  switch (row) {
    case 客户端采集行::全球统计TRON区块:
    case 客户端采集行::全球统计TRX哈希:
      return std::make_unique<QqtjTronCollector>();
    case 客户端采集行::波场规则: {
      TronRuleCollectorSettings rule;
      rule.latest_issue_settle_seconds = settings.开奖后等待秒;
      rule.latest_issue_draw_second = settings.开奖秒;
      rule.latest_issue_extra_probe_count = settings.额外探测期数;
      rule.hash_fast_candidate = settings.区块候选模式;
      return std::make_unique<TronRuleCollector>(
          CandidateSourceValidator(settings.校验超时秒, {}, settings.只看最近批次),
          TronRuleCollector::NowFactory{}, rule);
    }
    default:
      return nullptr;
  }
}

int 客户端链上校验超时秒() {
  const auto value = 客户端采集开关::读取数值("VELQUA_CLIENT_CHAIN_SOURCE_TIMEOUT_SECONDS");
  if (!value) {
    return 3;
  }
  // The fraction goes before the clamp: 0.9 becomes 0 and is raised to 1, 4.7 gives 4, and 12 is
  // cut to 8.
  return static_cast<int>(std::clamp(std::trunc(*value), 1.0, 8.0));
}
