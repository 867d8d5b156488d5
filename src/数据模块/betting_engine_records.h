#pragma once

#include "common/decimal.h"
#include "数据模块/betting_strategy_dispatcher.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

// The plain records of the smart-betting engine: the bet every placed order
// becomes, the judgement of one draw, the runtime state of one scheme, the
// engine-wide metrics and the projections the incremental metrics keep.
namespace betting_engine_records {

using json = nlohmann::ordered_json;

// A content longer than this (not equal to it) goes to a detail file.
inline constexpr qsizetype PERSISTED_BET_CONTENT_INLINE_LIMIT = 500;
inline const QString BET_CONTENT_DETAIL_DIR_NAME = QStringLiteral("record_contents");

enum class DrawStatus { 未开奖, 中, 挂, 已撤单, 已退出 };
QString draw_status_text(DrawStatus status);
// The status of a (trimmed) text; nothing for a text no status has.
std::optional<DrawStatus> draw_status_from_text(const QString& text);
// "中" or "挂".
bool is_judged(DrawStatus status);

enum class BetMode { Simulation, Real };
QString bet_mode_text(BetMode mode);  // "simulation", "real"
// "real" in any case with blanks around it is real; anything else simulation.
BetMode bet_mode_from_text(const QString& text);

enum class ContentStorage { Inline, DetailFile };
QString content_storage_text(ContentStorage storage);  // "inline", "detail_file"
std::optional<ContentStorage> content_storage_from_text(const QString& text);

// The first 12 hexadecimal digits of a random UUID.
QString new_record_id();

// The headers of the record table, in the order of BetRecord::to_table_row.
const QStringList& RECORD_TABLE_HEADERS();

struct BetRecord {
  QString record_id;
  QString scheme_id;
  QString scheme_name;
  QString play_name;
  QString lottery_code;
  QString issue_number;
  QString bet_time;  // local time, 2026-12-13T20:57:25
  std::int64_t bet_count = 1;
  std::int64_t multiplier = 1;           // executed, after the global correction
  std::int64_t strategy_multiplier = 1;  // what the scheme's strategy asked for
  QString multiplier_adjustment;         // "×2", "÷2" or empty
  std::int64_t round_number = 1;
  Decimal bet_amount;
  QString bet_content;
  QString bet_content_file;  // relative to the records folder
  ContentStorage bet_content_storage = ContentStorage::Inline;
  QString decision_content;  // the judging label frozen at placement
  QString decision_template_id;
  std::int64_t decision_star_level = 0;
  std::vector<int> decision_position_indices;
  QString draw_number;
  DrawStatus draw_status = DrawStatus::未开奖;
  Decimal profit_loss;
  Decimal scheme_profit_loss;
  std::int64_t consecutive_miss = 0;
  std::int64_t consecutive_hit = 0;
  std::int64_t max_consecutive_miss = 0;
  std::int64_t max_consecutive_hit = 0;
  BetMode bet_mode = BetMode::Simulation;
  QString platform_execution_id;
  QString platform_id;
  QString platform_account_fingerprint;
  bool hidden_from_display = false;
  QString remark;

  bool is_real_mode() const { return bet_mode == BetMode::Real; }
  bool is_pending() const { return draw_status == DrawStatus::未开奖; }

  // All fields under their own names, in field order; decimals as their
  // canonical text (2.0 stays "2.0").
  json to_dict() const;
  // to_dict plus `bet_content_length`; a content kept in a detail file (the
  // record's own, else `detail_file`) is written as its preview.
  json to_persistence_dict(const QString& detail_file = {}) const;
  // The 17 cells of the record table.
  QStringList to_table_row() const;

  // The first 8 numbers and the count (the larger of the bet count and the
  // number of tokens); empty for an empty content.
  static QString content_preview(const QString& content, std::int64_t bet_count);
};

// "HH:MM:SS" of a bet time when it has one, else the text itself.
QString table_time_text(const QString& bet_time);
// current/longest, the longest at least the current, both at least 0.
QString streak_text(std::int64_t current, std::int64_t longest);
// A signed amount to 3 decimals (half-even): "+2.000", "-2.000".
QString signed_amount_text(const Decimal& value);

struct HitJudgeResult {
  bool is_hit = false;
  QString hit_text;
  std::int64_t payout_units = 0;  // at least 1 for a hit
};

struct AdvancedRuntimeRule {
  std::int64_t round_no = 1;
  std::int64_t multiplier = 1;  // 0 watches the issue without betting
  std::int64_t hit_jump = 1;
  std::int64_t miss_jump = 1;
  bool operator==(const AdvancedRuntimeRule&) const = default;
};
using PushStaticRow = betting_strategy_dispatcher::SavedPushRow;

struct SchemeRuntimeState {
  QString scheme_id;
  std::int64_t current_round = 1;
  std::int64_t current_multiplier = 1;
  std::int64_t consecutive_miss = 0;
  std::int64_t consecutive_hit = 0;
  std::int64_t cycle_hit_count = 0;
  std::int64_t cycle_miss_count = 0;
  std::int64_t max_consecutive_miss = 0;
  std::int64_t max_consecutive_hit = 0;
  Decimal cumulative_cost;
  Decimal cumulative_profit;
  Decimal cycle_profit;  // of the betting round, for the strategy's bounds
  QString last_bet_issue;
  QString last_draw_issue;
  bool is_active = true;
  QString pause_reason;
  std::vector<int> position_indices;
  QString template_id;
  std::int64_t star_level = 3;
  std::int64_t current_cycle = 1;
  QString current_numbers;
  std::int64_t plan_period = 3;
  std::vector<std::int64_t> multiplier_table;
  std::vector<AdvancedRuntimeRule> advanced_rules;
  std::int64_t advanced_current_round = 1;
  std::int64_t fibonacci_index = 1;
  std::vector<PushStaticRow> push_static_rows;
  std::int64_t middle_hit_count = 0;
  std::int64_t middle_miss_count = 0;
  std::int64_t middle_completed = 0;
  std::int64_t mn_hit_count = 0;
  std::int64_t mn_completed = 0;
  std::int64_t mn_total_periods = 0;
  std::int64_t layered_stage = 1;
  std::int64_t layered_group = 1;
  std::int64_t layered_group_period = 1;
  std::int64_t layered_hit_count = 0;
  std::int64_t layered_miss_count = 0;
  std::int64_t layered_completed = 0;
  std::int64_t layered_target_success_groups = 1;
  std::int64_t push_wave_stage = 1;
  std::int64_t push_wave_wave_period = 1;
  std::int64_t push_wave_consecutive_hits = 0;
  std::int64_t push_wave_failed_waves = 0;
  std::int64_t push_wave_completed = 0;
  Decimal push_wave_rollover_amount;  // 0.001
  std::int64_t hit_rate_hit_count = 0;
  std::int64_t hit_rate_completed = 0;
  Decimal hit_rate_cycle_profit;
  // Background regeneration of numbers; never survives a restart.
  bool pending_number_refresh = false;
  QString pending_bet_issue;
  QString pending_number_refresh_token;
  std::int64_t number_refresh_retry_count = 0;
  // Why the round's strategy could not be prepared (empty when it could):
  // the round boundary archives the round instead of betting a made-up 1x.
  QString strategy_boundary_reason;

  // The layered and the push-wave counters of a new round.
  void restart_layered(std::int64_t target_success_groups);
  void restart_push_wave();
};

enum class EngineStatus { 无, 运行中, 真实投注中, 安全暂停, 已停止, 复盘验证 };
QString engine_status_text(EngineStatus status);

struct EngineMetrics {
  Decimal real_profit;  // always 0: real figures come from the execution ledger
  Decimal real_bet;
  Decimal simulate_profit;
  Decimal simulate_bet;
  Decimal simulate_max_profit;
  QString simulate_max_profit_issue;
  Decimal simulate_max_loss;
  QString simulate_max_loss_issue;
  Decimal simulate_max_issue_bet;
  QString simulate_max_issue_bet_issue;
  std::int64_t max_consecutive_hit = 0;
  std::int64_t max_consecutive_miss = 0;
  Decimal accuracy;  // percent of the records judged 中 or 挂
  std::int64_t total_bet_issues = 0;
  std::int64_t total_records = 0;
  EngineStatus status = EngineStatus::无;
};

// (lottery code, issue number), both trimmed.
using IssueKey = std::pair<QString, QString>;

// What the incremental metrics keep of one record: no numbers, account or
// platform receipt.
struct RecordMetricsSnapshot {
  bool is_real = false;
  Decimal bet_amount;
  IssueKey issue_key;
  QString issue_number;
  DrawStatus draw_status = DrawStatus::未开奖;
  Decimal profit_loss;

  static RecordMetricsSnapshot of(const BetRecord& record);
  bool operator==(const RecordMetricsSnapshot&) const = default;
};

// The simulated money curve up to and including one issue.
struct FinancialMetricsPrefix {
  Decimal cumulative_profit;
  Decimal max_profit;
  QString max_profit_issue;
  Decimal max_loss;
  QString max_loss_issue;
  Decimal max_issue_bet;
  QString max_issue_bet_issue;
};

// Every direct number of a star level ("000" … "999" for three stars)
// without building them: entry i is i zero-padded to the star's width.
class DirectCandidateRange {
 public:
  // The star read as an integer, at least 1 (missing or unreadable as 1).
  explicit DirectCandidateRange(const json& star_level);

  std::int64_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  explicit operator bool() const { return !empty(); }
  // A negative index counts from the end; throws std::out_of_range outside.
  QString operator[](std::int64_t index) const;
  // Python-style [start, stop) with negative ends counted from the end.
  QStringList slice(std::int64_t start, std::int64_t stop) const;

  class const_iterator {
   public:
    using value_type = QString;
    using difference_type = std::ptrdiff_t;
    const_iterator() = default;
    const_iterator(const DirectCandidateRange* range, std::int64_t index)
        : m_range(range), m_index(index) {}
    QString operator*() const { return (*m_range)[m_index]; }
    const_iterator& operator++() {
      ++m_index;
      return *this;
    }
    const_iterator operator++(int) {
      auto copy = *this;
      ++m_index;
      return copy;
    }
    bool operator==(const const_iterator& other) const { return m_index == other.m_index; }

   private:
    const DirectCandidateRange* m_range = nullptr;
    std::int64_t m_index = 0;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, m_size}; }

 private:
  int m_width = 1;
  std::int64_t m_size = 10;
};
// A standard forward range: the ranges algorithms take it as it is.
static_assert(std::forward_iterator<DirectCandidateRange::const_iterator>);

}  // namespace betting_engine_records
