#pragma once

#include "数据模块/betting_engine_records.h"
#include "数据模块/betting_scheme.h"
#include "日志模块/日志工具.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <memory>

// What the parts of the betting engine (placement, number cycles, judging,
// the poll) share: its log, the records' words for a bet still to be drawn
// and a judged one, a scheme's fresh runtime state, and the notes a record's
// remark is made of.
namespace betting_engine_support {

using betting_engine_records::BetRecord;
using betting_engine_records::SchemeRuntimeState;
using RecordPtr = std::shared_ptr<BetRecord>;
using SchemePtr = std::shared_ptr<betting_scheme::BettingScheme>;

// Draw rows a poll reads (newest first).
inline constexpr int POLL_DRAW_LIMIT = 60;

inline constexpr betting_engine_records::DrawStatus kPending =
    betting_engine_records::DrawStatus::未开奖;
inline constexpr betting_engine_records::DrawStatus kHit = betting_engine_records::DrawStatus::中;
inline constexpr betting_engine_records::DrawStatus kMiss = betting_engine_records::DrawStatus::挂;

const 日志器& logger();

// Fills the state's strategy table for the scheme and keeps its boundary reason.
void prepare_strategy(betting_scheme::BettingScheme& scheme, SchemeRuntimeState& state);
// A scheme's runtime state before its first bet.
SchemeRuntimeState fresh_state(betting_scheme::BettingScheme& scheme);

inline bool is_real(const BetRecord& record) { return record.is_real_mode(); }
inline bool is_plan_scheme(const betting_scheme::BettingScheme& scheme) {
  return !scheme.source_plan_id.trimmed().isEmpty();
}

// What a provider's or a handler's failure says, redacted, for the log.
QString failure_text(const std::exception_ptr& failure);
// The failure's type only, where its text might carry a platform's answer.
QString failure_type(const std::exception_ptr& failure);

QString append_note(const QString& remark, const QString& note);
// "本期执行：…，策略2倍，执行4倍（全局修正×2）".
QString multiplier_note(std::int64_t strategy, std::int64_t executed, const QString& method,
                        std::int64_t round, const QString& adjustment);

// Milliseconds since a monotonic time in seconds.
double elapsed_ms(double since_seconds);

}  // namespace betting_engine_support
