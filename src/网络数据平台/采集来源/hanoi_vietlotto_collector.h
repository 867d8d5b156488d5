#pragma once

#include "网络数据平台/client_draw_collector.h"
#include "网络数据平台/采集来源/采集公共.h"

#include <string_view>
#include <vector>

// The Hanoi games, read from a draw site's history pages: the latest hour and,
// as far as needed, the hours before it.

struct HanoiVietlottoConfig {
  QString base_url = QStringLiteral("https://www.hanoivietlotto.com");
  QString source_name = QStringLiteral("河内开奖网");
  double request_timeout_seconds = 20.0;
};

struct HanoiLotteryRule {
  QString lottery_code;
  QString page_path;
  int interval_minutes = 1;
  int issue_width = 4;
  int periods_per_day = 1440;
  QString display_name;
};

const std::vector<HanoiLotteryRule>& hanoi_lottery_rules();

// One draw as the page shows it.
struct HanoiRawDrawRecord {
  QString source_issue;
  QString open_time;  // "yyyy-MM-dd HH:mm:ss" as found in the page's words
  QStringList digits;
};

// The draws of one history page (UTF-8 HTML), in page order: every element
// whose class list holds "item" with a time, an issue and exactly five balls.
std::vector<HanoiRawDrawRecord> parse_hanoi_history_page(std::string_view html);
// The same reading with the parse closed by an empty piece after the page,
// as pages were first read; kept to show that both drivings agree.
std::vector<HanoiRawDrawRecord> parse_hanoi_history_page_closed_after(std::string_view html);

// A draw as the page reader keeps it: the page's bytes, balls joined by ",".
struct HanoiPageDraw {
  std::string source_issue;
  std::string open_time;
  std::string digits;
};

class HanoiVietlottoCollector : public ClientDrawCollector {
 public:
  explicit HanoiVietlottoCollector(HanoiVietlottoConfig config = {})
      : m_config(std::move(config)) {}

  QString get_source_name(const QString& lottery_code) const;
  // The client collection service's one call: read_latest_draw_response and
  // response_to_records, each page read once.
  客户端采集读数 collect(const QString& lottery_code, int count) override;
  // {"source_name", "lottery_code", "pages": [{"url", "html"}]} and the first
  // page's address; at most the latest page and 24 earlier hours.
  采集响应 read_latest_draw_response(const QString& lottery_code, int count = 30,
                                     const 取消令牌& token = 取消令牌::永不取消()) const;
  // De-duplicated by issue (the earliest page wins), newest first, at most
  // `count` held to 1..300.
  std::vector<标准开奖记录> response_to_records(const QString& lottery_code,
                                                const nlohmann::ordered_json& response,
                                                int count = 30) const;
  std::vector<标准开奖记录> read_latest_draws(const QString& lottery_code, int count = 30,
                                              const 取消令牌& token = 取消令牌::永不取消()) const;

  // The latest page (no hour) or the page of the hour starting at `hour`.
  QString page_url(const HanoiLotteryRule& rule, const std::optional<QDateTime>& hour = {}) const;

 private:
  struct read_pages_result;

  std::string fetch_page(const QString& url, const 取消令牌& token) const;
  read_pages_result read_pages(const HanoiLotteryRule& rule, int count, bool keep_html,
                               const 取消令牌& token) const;
  std::vector<标准开奖记录> records_of(const HanoiLotteryRule& rule,
                                       std::vector<std::vector<HanoiPageDraw>> pages,
                                       int count) const;

  HanoiVietlottoConfig m_config;
};
