/*
 * Turns bet records and their enums into the text, JSON and table cells that other code stores or
 * shows, and turns some of those texts back into enums. One table of status names serves both
 * directions, so a label written into a record's JSON is the one the lookup recognises. The
 * persistence form starts from the full JSON and then overwrites the content fields, and the table
 * row is put together by the small formatting functions above it. The rest restarts strategy
 * counters, takes the snapshot the metrics compare, and computes direct numbers on demand. Apart
 * from the constant tables nothing is shared between calls.
 */
#include "数据模块/betting_engine_records.h"

#include "数据模块/betting_core.h"
#include "数据模块/betting_values.h"

#include <QUuid>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace betting_engine_records {

namespace betting_engine_records_detail {

struct StatusName {
  DrawStatus status;
  const char* text;
};
// Searched by status and by text, so a new status needs a row here and a larger array size.
// Changing a label also changes what to_dict writes, and texts stored under the old label then no
// longer match.
constexpr std::array<StatusName, 5> STATUS_NAMES{{{DrawStatus::未开奖, "未开奖"},
                                                  {DrawStatus::中, "中"},
                                                  {DrawStatus::挂, "挂"},
                                                  {DrawStatus::已撤单, "已撤单"},
                                                  {DrawStatus::已退出, "已退出"}}};

// Starting from an explicit array makes an empty list come out as [] rather than null.
json indices_json(const std::vector<int>& indices) {
  json list = json::array();
  for (const int index : indices) list.push_back(index);
  return list;
}

std::string utf8(const QString& text) { return text.toStdString(); }

QString milli_text(const Decimal& value) {
  return value.quantize(betting_core::MILLI()).to_qstring();
}

}  // namespace betting_engine_records_detail

// Stage, group and period count from 1, the tallies from 0. The target is stored as given, without
// a range check, and no other strategy's counters are touched.
void SchemeRuntimeState::restart_layered(std::int64_t target_success_groups) {
  layered_stage = 1;
  layered_group = 1;
  layered_group_period = 1;
  layered_hit_count = 0;
  layered_miss_count = 0;
  layered_completed = 0;
  layered_target_success_groups = target_success_groups;
}

// The rollover amount is cleared along with the counters, so a new round carries no money over
// from the last one.
void SchemeRuntimeState::restart_push_wave() {
  push_wave_stage = 1;
  push_wave_wave_period = 1;
  push_wave_consecutive_hits = 0;
  push_wave_failed_waves = 0;
  push_wave_completed = 0;
  push_wave_rollover_amount = Decimal(0);
}

using namespace betting_engine_records_detail;

QString draw_status_text(DrawStatus status) {
  for (const auto& name : STATUS_NAMES) {
    if (name.status == status) return QString::fromUtf8(name.text);
  }
  // Reached only by a value without a table row; the empty text does not convert back to a status.
  return {};
}

std::optional<DrawStatus> draw_status_from_text(const QString& text) {
  const QString trimmed = text.trimmed();
  for (const auto& name : STATUS_NAMES) {
    if (trimmed == QString::fromUtf8(name.text)) return name.status;
  }
  return std::nullopt;
}

// 已撤单 and 已退出 are neither judged nor pending, so "not pending" must not be taken to mean "judged".
bool is_judged(DrawStatus status) { return status == DrawStatus::中 || status == DrawStatus::挂; }

QString bet_mode_text(BetMode mode) {
  return mode == BetMode::Real ? QStringLiteral("real") : QStringLiteral("simulation");
}

// An unknown or empty text falls to simulation, so a damaged value never turns a record into a
// real bet.
BetMode bet_mode_from_text(const QString& text) {
  return text.trimmed().toLower() == QStringLiteral("real") ? BetMode::Real : BetMode::Simulation;
}

QString content_storage_text(ContentStorage storage) {
  return storage == ContentStorage::DetailFile ? QStringLiteral("detail_file")
                                               : QStringLiteral("inline");
}

// Unlike the bet mode, this match is case-sensitive and has no fallback: "Inline" gives nothing,
// and the caller has to decide.
std::optional<ContentStorage> content_storage_from_text(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed == QStringLiteral("inline")) return ContentStorage::Inline;
  if (trimmed == QStringLiteral("detail_file")) return ContentStorage::DetailFile;
  return std::nullopt;
}

// Id128 has no braces or dashes, so the first 12 characters are all digits of the id. Nothing here
// checks the result against existing ids.
QString new_record_id() { return QUuid::createUuid().toString(QUuid::Id128).left(12); }

// Built on the first call and kept, so the reference stays valid. A column added here needs its
// cell at the same position in to_table_row.
const QStringList& RECORD_TABLE_HEADERS() {
  static const QStringList headers{
      QStringLiteral("序号"),     QStringLiteral("时间"),     QStringLiteral("期数"),
      QStringLiteral("方案"),     QStringLiteral("玩法"),     QStringLiteral("注数"),
      QStringLiteral("倍数"),     QStringLiteral("轮次"),     QStringLiteral("投注金额"),
      QStringLiteral("盈亏"),     QStringLiteral("方案盈亏"), QStringLiteral("连挂"),
      QStringLiteral("连中"),     QStringLiteral("投注内容"), QStringLiteral("开奖号码"),
      QStringLiteral("开奖状态"), QStringLiteral("备注")};
  return headers;
}

// The JSON type keeps insertion order, so the order of these assignments is the order of the
// output. Decimals go in as strings, which spares them rounding through binary floating point.
json BetRecord::to_dict() const {
  json data = json::object();
  data["record_id"] = utf8(record_id);
  data["scheme_id"] = utf8(scheme_id);
  data["scheme_name"] = utf8(scheme_name);
  data["play_name"] = utf8(play_name);
  data["lottery_code"] = utf8(lottery_code);
  data["issue_number"] = utf8(issue_number);
  data["bet_time"] = utf8(bet_time);
  data["bet_count"] = bet_count;
  data["multiplier"] = multiplier;
  data["strategy_multiplier"] = strategy_multiplier;
  data["multiplier_adjustment"] = utf8(multiplier_adjustment);
  data["round_number"] = round_number;
  data["bet_amount"] = bet_amount.to_string();
  data["bet_content"] = utf8(bet_content);
  data["bet_content_file"] = utf8(bet_content_file);
  data["bet_content_storage"] = utf8(content_storage_text(bet_content_storage));
  data["decision_content"] = utf8(decision_content);
  data["decision_template_id"] = utf8(decision_template_id);
  data["decision_star_level"] = decision_star_level;
  data["decision_position_indices"] = indices_json(decision_position_indices);
  data["draw_number"] = utf8(draw_number);
  data["draw_status"] = utf8(draw_status_text(draw_status));
  data["profit_loss"] = profit_loss.to_string();
  data["scheme_profit_loss"] = scheme_profit_loss.to_string();
  data["consecutive_miss"] = consecutive_miss;
  data["consecutive_hit"] = consecutive_hit;
  data["max_consecutive_miss"] = max_consecutive_miss;
  data["max_consecutive_hit"] = max_consecutive_hit;
  data["bet_mode"] = utf8(bet_mode_text(bet_mode));
  data["platform_execution_id"] = utf8(platform_execution_id);
  data["platform_id"] = utf8(platform_id);
  data["platform_account_fingerprint"] = utf8(platform_account_fingerprint);
  data["hidden_from_display"] = hidden_from_display;
  data["remark"] = utf8(remark);
  return data;
}

json BetRecord::to_persistence_dict(const QString& detail_file) const {
  json data = to_dict();
  // Measured on the full content in UTF-16 units, so the real length is still known when only the
  // preview is written.
  data["bet_content_length"] = bet_content.size();
  const QString preview = content_preview(bet_content, bet_count);
  // The record's own file wins and the argument is ignored; to_dict has already written its path
  // and storage kind.
  if (!bet_content_file.isEmpty() && bet_content_storage == ContentStorage::DetailFile) {
    data["bet_content"] = utf8(preview);
  } else if (!detail_file.isEmpty()) {
    data["bet_content"] = utf8(preview);
    data["bet_content_file"] = utf8(detail_file);
    data["bet_content_storage"] = utf8(content_storage_text(ContentStorage::DetailFile));
  } else {
    // Without a detail file the full text stays, and a leftover path is blanked so the JSON does
    // not name a file it doesn't use. Only the JSON changes, never the record.
    data["bet_content_file"] = "";
    data["bet_content_storage"] = utf8(content_storage_text(ContentStorage::Inline));
  }
  return data;
}

QString BetRecord::content_preview(const QString& content, std::int64_t bet_count) {
  const QString simplified = content.simplified();
  if (simplified.isEmpty()) return {};
  const QStringList tokens = simplified.split(QLatin1Char(' '));
  // With 12 tokens and a bet count of 5 this gives 12; with 10 tokens and a bet count of 100 it
  // gives 100. A negative bet count is taken as 0.
  const std::int64_t count = std::max<std::int64_t>(std::max<std::int64_t>(bet_count, 0),
                                                    static_cast<std::int64_t>(tokens.size()));
  return tokens.mid(0, 8).join(QLatin1Char(' ')) + QStringLiteral(" ... 共") +
         QString::number(count) + QStringLiteral("注，完整号码已单独保存，详情请在当前记录中查看");
}

QString table_time_text(const QString& bet_time) {
  const QString trimmed = bet_time.trimmed();
  if (trimmed.isEmpty()) return {};
  // Pieces split at 'T' and blanks, read from the last: one row per bet, so
  // no regular expression and no list of pieces.
  const auto separator = [](QChar c) {
    const char16_t u = c.unicode();
    // Codes 9 to 13 are tab, line feed, vertical tab, form feed and carriage return.
    return u == u' ' || u == u'T' || (u >= 9 && u <= 13);
  };
  // A view into the local string, so pieces are cut without copying; only the returned clock is
  // turned into a string of its own.
  const QStringView text(trimmed);
  qsizetype end = text.size();
  // For "2026-12-13T20:57:25.123" the last piece is "20:57:25.123"; the fraction is cut at the dot
  // and "20:57:25" returned.
  while (end > 0) {
    while (end > 0 && separator(text[end - 1])) --end;
    qsizetype start = end;
    while (start > 0 && !separator(text[start - 1])) --start;
    if (start < end) {
      QStringView clock = text.sliced(start, end - start);
      if (const qsizetype dot = clock.indexOf(QLatin1Char('.')); dot >= 0) {
        clock = clock.first(dot);
      }
      // Only the length and the two colons are tested, not the digits. Anything after the eighth
      // character, such as a zone offset, is dropped.
      if (clock.size() >= 8 && clock[2] == QLatin1Char(':') && clock[5] == QLatin1Char(':')) {
        return clock.first(8).toString();
      }
    }
    // The piece was no clock, so the one before it is tried: "2026-12-13 20:57:25 Z" fails on "Z"
    // first. This also moves end towards 0, which ends the loop.
    end = start;
  }
  // Falls back on position alone when no piece has the colons: "2026-12-13 20-57-25" gives
  // "20-57-25".
  if (trimmed.size() >= 19 &&
      (trimmed.at(10) == QLatin1Char('T') || trimmed.at(10) == QLatin1Char(' '))) {
    return trimmed.mid(11, 8);
  }
  return trimmed;
}

// A current streak of 3 with a stored longest of 2 shows "3/3"; -1 with 4 shows "0/4".
QString streak_text(std::int64_t current, std::int64_t longest) {
  const std::int64_t now = std::max<std::int64_t>(current, 0);
  const std::int64_t most = std::max(longest, now);
  return QString::number(now) + QLatin1Char('/') + QString::number(most);
}

QString signed_amount_text(const Decimal& value) {
  const Decimal rounded = value.quantize(betting_core::MILLI());
  const QString text = rounded.abs().to_qstring();
  // The sign is read from the rounded value and the digits from its absolute value, so the text
  // carries exactly one sign.
  return (rounded.is_negative() ? QStringLiteral("-") : QStringLiteral("+")) + text;
}

QStringList BetRecord::to_table_row() const {
  // Only 未开奖 hides the two profit cells; a cancelled or exited bet shows its stored amounts.
  const bool pending = draw_status == DrawStatus::未开奖;
  const QString unsettled = QStringLiteral("--");
  return {record_id.left(6),
          table_time_text(bet_time),
          issue_number,
          scheme_name,
          play_name,
          QString::number(bet_count),
          QString::number(multiplier),
          QString::number(round_number),
          milli_text(bet_amount),
          pending ? unsettled : signed_amount_text(profit_loss),
          pending ? unsettled : signed_amount_text(scheme_profit_loss),
          streak_text(consecutive_miss, max_consecutive_miss),
          streak_text(consecutive_hit, max_consecutive_hit),
          bet_content,
          draw_number.isEmpty() ? unsettled : draw_number,
          draw_status_text(draw_status),
          remark};
}

QString engine_status_text(EngineStatus status) {
  switch (status) {
    case EngineStatus::无:
      return QStringLiteral("无");
    case EngineStatus::运行中:
      return QStringLiteral("运行中");
    case EngineStatus::真实投注中:
      return QStringLiteral("真实投注中");
    case EngineStatus::安全暂停:
      return QStringLiteral("安全暂停");
    case EngineStatus::已停止:
      return QStringLiteral("已停止");
    case EngineStatus::复盘验证:
      return QStringLiteral("复盘验证");
  }
  // There is no default case, so a compiler can warn about a status left out above; this line
  // covers values outside the enum.
  return {};
}

// Trimming makes " 123 " and "123" one issue. The fields are held by value, so after a record is
// changed in place a fresh snapshot differs from the old one.
RecordMetricsSnapshot RecordMetricsSnapshot::of(const BetRecord& record) {
  const QString issue = record.issue_number.trimmed();
  return {record.is_real_mode(), record.bet_amount, {record.lottery_code.trimmed(), issue}, issue,
          record.draw_status,    record.profit_loss};
}

DirectCandidateRange::DirectCandidateRange(const json& star_level) {
  const std::int64_t star = betting_values::to_integer(star_level).value_or(1);
  // 10^18 is the largest power of ten an index can hold.
  m_width = static_cast<int>(std::clamp<std::int64_t>(star, 1, 18));
  // Integer multiplication keeps the size exact: star 3 gives 1000, star 0 is raised to 1 and
  // gives 10.
  m_size = 1;
  for (int i = 0; i < m_width; ++i) m_size *= 10;
}

QString DirectCandidateRange::operator[](std::int64_t index) const {
  // With three stars, 7 gives "007" and -1 becomes 999; -1001 becomes -1, still out of range, and
  // throws.
  const std::int64_t place = index < 0 ? index + m_size : index;
  if (place < 0 || place >= m_size) throw std::out_of_range("candidate index out of range");
  return QStringLiteral("%1").arg(place, m_width, 10, QLatin1Char('0'));
}

// Out-of-range ends are clamped instead of throwing. With three stars, slice(-2, 1000) gives "998"
// and "999", while slice(-2, 0) is empty because a stop of 0 means the start. Each entry is built
// as a string, so a wide slice costs memory.
QStringList DirectCandidateRange::slice(std::int64_t start, std::int64_t stop) const {
  const auto clamp_end = [this](std::int64_t end) {
    if (end < 0) end += m_size;
    return std::clamp<std::int64_t>(end, 0, m_size);
  };
  const std::int64_t from = clamp_end(start);
  const std::int64_t to = clamp_end(stop);
  QStringList items;
  for (std::int64_t i = from; i < to; ++i) items.push_back((*this)[i]);
  return items;
}

}  // namespace betting_engine_records
