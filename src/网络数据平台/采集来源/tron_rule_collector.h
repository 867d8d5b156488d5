#pragma once

#include "网络数据平台/candidate_source_validation.h"
#include "网络数据平台/client_draw_collector.h"
#include "网络数据平台/采集来源/采集公共.h"

#include <QDateTime>

#include <functional>
#include <vector>

// The TRON games computed from the chain itself: for each recent completed
// issue the candidate validator reads the block of the draw minute (or the
// hash series' fixed transfer) and the block hash gives the digits.

inline constexpr const char* TRON_BLOCK_SOURCE_NAME = "波场链上数据";
inline constexpr const char* TRON_TRANSFER_SOURCE_NAME = "波场固定转账数据";
inline constexpr const char* HASH_TRON_FAST_CANDIDATE_SOURCE_NAME = "哈希分分彩波场快显候选";

struct TronRuleCollectorSettings {
  double latest_issue_settle_seconds = 12.0;  // at least 0
  double latest_issue_draw_second = 0.0;      // 0..59
  int latest_issue_extra_probe_count = 8;     // at least 0
  bool hash_fast_candidate = false;
};

class TronRuleCollector : public ClientDrawCollector {
 public:
  // "Now"; a value in UTC or with an offset is taken in UTC+8, a local-time
  // value as its wall clock. Default: the program's clock in Beijing time.
  using NowFactory = std::function<QDateTime()>;

  explicit TronRuleCollector(CandidateSourceValidator validator = CandidateSourceValidator(),
                             NowFactory now_factory = {}, TronRuleCollectorSettings settings = {});

  // Fails (系统错误) with "暂未配置波场规则源彩种：…" for other codes.
  QString get_source_name(const QString& lottery_code) const;
  // The client collection service's one call.
  客户端采集读数 collect(const QString& lottery_code, int count) override {
    return 按英文接口采集(*this, lottery_code, count);
  }
  // {"lottery_code", "source_name", "records", "failures"} and the first
  // record's address. Probes up to `limit` (1..30) plus the extra probes,
  // newest first, and stops at once when the chain refuses (403/429).
  采集响应 read_latest_draw_response(const QString& lottery_code, int limit = 30,
                                     const 取消令牌& token = 取消令牌::永不取消()) const;
  // Newest first, at most max(1, limit).
  std::vector<标准开奖记录> response_to_records(const QString& lottery_code,
                                                const nlohmann::ordered_json& response,
                                                int limit = 30) const;
  std::vector<标准开奖记录> read_latest_draws(const QString& lottery_code, int limit = 30,
                                              const 取消令牌& token = 取消令牌::永不取消()) const;

  // The newest issue whose draw is complete (draw second and settle time passed).
  QString latest_completed_issue(const QString& lottery_code) const;
  // That issue and the ones before it, newest first.
  QStringList recent_issues(const QString& lottery_code, int count) const;

  const CandidateSourceValidator& validator() const { return m_validator; }
  const TronRuleCollectorSettings& settings() const { return m_settings; }

 private:
  CandidateSourceValidator m_validator;
  NowFactory m_now;
  TronRuleCollectorSettings m_settings;
};
