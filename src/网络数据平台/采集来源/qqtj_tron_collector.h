#pragma once

#include "网络数据平台/client_draw_collector.h"
#include "网络数据平台/采集来源/采集公共.h"

#include <map>
#include <vector>

// Ready-made draws of the TRON block, TRX transfer-hash and BNB block games
// from a statistics site's draw API; every draw that comes with its hash is
// checked against the hash's last digits.

struct QqtjTronConfig {
  QString base_url = QStringLiteral("https://www.qqtongji.com");
  double request_timeout_seconds = 5.0;
};

inline constexpr const char* QQTJ_TRON_BLOCK_SOURCE_NAME = "全球统计TRON区块";
inline constexpr const char* QQTJ_TRON_SOURCE_NAME = QQTJ_TRON_BLOCK_SOURCE_NAME;
inline constexpr const char* QQTJ_TRX_HASH_SOURCE_NAME = "全球统计TRX哈希";
inline constexpr const char* QQTJ_BNB_BLOCK_SOURCE_NAME = "全球统计BNB区块";

// Lottery code -> the site's API code, and -> the source name.
const std::map<QString, QString>& QQTJ_TRON_API_CODES();
const std::map<QString, QString>& QQTJ_TRON_SOURCE_NAMES();

class QqtjTronCollector : public ClientDrawCollector {
 public:
  explicit QqtjTronCollector(QqtjTronConfig config = {}) : m_config(std::move(config)) {}

  QString get_source_name(const QString& lottery_code) const;
  // The client collection service's one call.
  客户端采集读数 collect(const QString& lottery_code, int count) override {
    return 按英文接口采集(*this, lottery_code, count);
  }
  // The latest `limit` rows, held to 1..30.
  采集响应 read_latest_draw_response(const QString& lottery_code, int limit = 30,
                                     const 取消令牌& token = 取消令牌::永不取消()) const;
  // A time range, both ends required; `limit` held to 1..100, `page` at least 1.
  采集响应 read_history_draw_response(const QString& lottery_code, const QString& start_time,
                                      const QString& end_time, int page = 1, int limit = 100,
                                      const 取消令牌& token = 取消令牌::永不取消()) const;
  // In the site's order, at most max(1, limit); the first bad row fails all.
  std::vector<标准开奖记录> response_to_records(const QString& lottery_code,
                                                const nlohmann::ordered_json& response,
                                                int limit = 30) const;
  std::vector<标准开奖记录> read_latest_draws(const QString& lottery_code, int limit = 30,
                                              const 取消令牌& token = 取消令牌::永不取消()) const;

  const QqtjTronConfig& config() const { return m_config; }

 private:
  采集响应 fetch(const QString& path, const 查询参数列表& query, const 取消令牌& token) const;

  QqtjTronConfig m_config;
};

namespace qqtj_tron {
// The daily-period issue of a draw time to the second: the latest draw point
// at or before it; midnight closes the previous day. Empty when the time or
// the code has no daily rule.
QString issue_of_draw_time(const QString& lottery_code, const QString& draw_time);
}  // namespace qqtj_tron
