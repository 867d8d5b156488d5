/*
 * Keeps an in-process table of lotteries whose draws a platform has taken over, and uses it to
 * decide how a draw record may be written. Takeovers are stored and handed out as copies, under
 * one lock over one map. For a record, lottery_record_write_mode looks up the takeover and weighs
 * the entry point against the record's content; should_accept_lottery_record_write turns that into
 * a yes or no with a reason. Two further helpers compare a platform's newest issue with the draw
 * schedule and build the payload text that the content check can recognise.
 */
#include "网络数据平台/draw_source_runtime_policy.h"

#include "common/json_file.h"
#include "common/utf8.h"
#include "common/时钟工具.h"
#include "网络数据平台/issue_sequence.h"
#include "网络数据平台/realtime_draw_schedule.h"
#include "网络数据平台/默认彩种配置.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace {

// Function-local statics are built on first use, so this lock and the map below are ready even for
// a call during static initialisation. Hold the lock for as long as a reference or iterator into
// registry() is in use.
std::recursive_mutex& registry_mutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

std::map<QString, DrawSourceRuntimeOverride>& registry() {
  static std::map<QString, DrawSourceRuntimeOverride> overrides;
  return overrides;
}

// Reads one payload field as trimmed text; missing and null both give an empty string. Other JSON
// types are dumped, so a platform_id stored as the number 12 compares equal to the text "12".
QString payload_text(const nlohmann::ordered_json& payload, const char* key) {
  const auto found = payload.find(key);
  if (found == payload.end() || found->is_null()) {
    return QString();
  }
  if (found->is_string()) {
    return utf8::to_qstring(found->get_ref<const std::string&>()).trimmed();
  }
  return utf8::to_qstring(found->dump()).trimmed();
}

}  // namespace

std::optional<DrawSourceRuntimeOverride> set_platform_draw_source_override(
    const 平台接管参数& 参数) {
  DrawSourceRuntimeOverride entry;
  entry.lottery_code = 参数.lottery_code.trimmed();
  // The trimmed code is the map key, and the lookups trim as well, so blanks around a code never
  // make a second takeover.
  if (entry.lottery_code.isEmpty()) {
    return std::nullopt;
  }
  entry.platform_id = 参数.platform_id.trimmed();
  entry.platform_name = 参数.platform_name.trimmed();
  entry.line_id = 参数.line_id.trimmed();
  entry.game_id = 参数.game_id.trimmed();
  entry.source_name = 参数.source_name.trimmed();
  // Both endings give a name that contains 平台开奖, the text is_platform_draw_record searches for:
  // label 甲平台 and label 甲 both become 甲平台开奖.
  if (entry.source_name.isEmpty()) {
    QString label = !entry.platform_name.isEmpty() ? entry.platform_name
                    : !entry.platform_id.isEmpty() ? entry.platform_id
                                                   : QStringLiteral("真实平台");
    entry.source_name =
        label + (label.endsWith(QStringLiteral("平台")) ? QStringLiteral("开奖")
                                                        : QStringLiteral("平台开奖"));
  }
  const QString owner = 参数.owner.trimmed();
  entry.owner = owner.isEmpty() ? QStringLiteral("smart_betting") : owner;
  entry.activated_at = 时钟::本地时间文本();
  std::lock_guard lock(registry_mutex());
  registry()[entry.lottery_code] = entry;
  return entry;
}

int clear_draw_source_override(const QString& lottery_code, const QString& owner) {
  const QString code = lottery_code.trimmed();
  const QString who = owner.trimmed();
  std::lock_guard lock(registry_mutex());
  auto& overrides = registry();
  if (!code.isEmpty()) {
    const auto found = overrides.find(code);
    // A given owner that differs from the stored one leaves the takeover in place and reports 0,
    // the same as an unknown code.
    if (found == overrides.end() || (!who.isEmpty() && found->second.owner != who)) {
      return 0;
    }
    overrides.erase(found);
    return 1;
  }
  int removed = 0;
  for (auto it = overrides.begin(); it != overrides.end();) {
    if (who.isEmpty() || it->second.owner == who) {
      // erase returns the next valid iterator; incrementing the erased one would be undefined
      // behaviour.
      it = overrides.erase(it);
      ++removed;
    } else {
      ++it;
    }
  }
  return removed;
}

std::optional<DrawSourceRuntimeOverride> get_draw_source_override(const QString& lottery_code) {
  const QString code = lottery_code.trimmed();
  if (code.isEmpty()) {
    return std::nullopt;
  }
  std::lock_guard lock(registry_mutex());
  const auto found = registry().find(code);
  if (found == registry().end()) {
    return std::nullopt;
  }
  // The caller gets a copy, which stays valid after the lock is released but may be out of date
  // once another thread replaces or clears the takeover.
  return found->second;
}

std::vector<DrawSourceRuntimeOverride> list_draw_source_overrides() {
  std::lock_guard lock(registry_mutex());
  std::vector<DrawSourceRuntimeOverride> result;
  // The map is ordered by its key, so the list comes out sorted by lottery code.
  for (const auto& [code, entry] : registry()) {
    result.push_back(entry);
  }
  return result;
}

bool is_platform_draw_record(const 标准开奖记录& record,
                             const std::optional<DrawSourceRuntimeOverride>& override_) {
  // A blank, unparsable or non-object payload leaves this empty object; each lookup then gives an
  // empty string and only the source name can still match.
  nlohmann::ordered_json payload = nlohmann::ordered_json::object();
  if (!record.来源载荷.trimmed().isEmpty()) {
    if (auto parsed = json_file::parse(record.来源载荷.toUtf8()); parsed && parsed->is_object()) {
      payload = std::move(*parsed);
    }
  }
  QString kind;
  // The first key with non-empty text decides: a different draw_source_kind is not overruled by a
  // matching "source".
  for (const char* key : {"draw_source_kind", "source_kind", "source"}) {
    kind = payload_text(payload, key);
    if (!kind.isEmpty()) {
      break;
    }
  }
  // Without a takeover, or with one that has no platform id, the kind alone is enough; otherwise
  // the ids must be equal too.
  if (kind == PLATFORM_DRAW_SOURCE_KIND &&
      (!override_ || override_->platform_id.isEmpty() ||
       payload_text(payload, "platform_id") == override_->platform_id)) {
    return true;
  }
  const QString source = record.来源名称.trimmed();
  if (override_ && !override_->source_name.isEmpty() && source == override_->source_name) {
    return true;
  }
  return record.来源名称.contains(QStringLiteral("平台开奖"));
}

接管写入方式 lottery_record_write_mode(const 标准开奖记录& record, 开奖写入来源 provenance) {
  const auto takeover = get_draw_source_override(record.彩种代码);
  if (!takeover) {
    return 接管写入方式::照常写入;
  }
  // The platform entry point is not enough by itself: a record whose content does not match falls
  // through to 跳过. A central service record gets 只补缺期 even when its content matches the platform.
  if (provenance == 开奖写入来源::平台开奖日志 &&
      takeover->source_kind == PLATFORM_DRAW_SOURCE_KIND &&
      is_platform_draw_record(record, takeover)) {
    return 接管写入方式::照常写入;
  }
  return provenance == 开奖写入来源::中心服务 ? 接管写入方式::只补缺期 : 接管写入方式::跳过;
}

std::pair<bool, QString> should_accept_lottery_record_write(const 标准开奖记录& record,
                                                            开奖写入来源 provenance) {
  // 只补缺期 counts as accepted here, so a caller that needs to know whether stored numbers may be
  // replaced has to ask lottery_record_write_mode.
  if (lottery_record_write_mode(record, provenance) != 接管写入方式::跳过) {
    return {true, QString()};
  }
  const auto takeover = get_draw_source_override(record.彩种代码);
  if (!takeover) {
    return {true, QString()};  // released meanwhile
  }
  const QString platform = !takeover->platform_name.isEmpty() ? takeover->platform_name
                           : !takeover->platform_id.isEmpty() ? takeover->platform_id
                                                              : QStringLiteral("平台");
  return {false, platform + QStringLiteral("开奖源已接管") + takeover->lottery_code +
                     QStringLiteral("，非平台来源不写入本地库")};
}

bool platform_draw_source_lags_schedule(const QString& lottery_code, const QString& latest_issue,
                                        int 允许期数) {
  const QString code = lottery_code.trimmed();
  const QString latest = latest_issue.trimmed();
  if (code.isEmpty() || latest.isEmpty()) {
    return false;
  }
  const auto lottery = 获取正式彩种配置(code);
  if (!lottery || lottery->开奖频率秒 <= 0) {
    return false;
  }
  const auto state = realtime_draw_schedule::read_realtime_draw_state(code, lottery->开奖频率秒);
  if (!state.has_schedule || state.expected_issue.isEmpty()) {
    return false;
  }
  // The newest issue is moved forward by the allowance, then compared with the expected one. With
  // newest 100 and allowance 2, expected 102 is still in time and 103 lags. A negative allowance
  // counts as 0.
  const QString allowed =
      issue_sequence::increment_issue_number(code, latest, std::max(0, 允许期数));
  if (allowed.isEmpty()) {
    return false;
  }
  return !issue_sequence::is_issue_at_or_after(code, allowed, state.expected_issue);
}

QString build_platform_draw_source_payload(const 平台来源载荷参数& 参数) {
  // Sorted keys, ", " and ": " separators: the form stored payloads already have.
  const std::map<std::string, QString> fields{
      {"draw_source_kind", PLATFORM_DRAW_SOURCE_KIND},
      {"endpoint", 参数.endpoint.trimmed()},
      {"game_id", 参数.game_id.trimmed()},
      {"game_name", 参数.game_name.trimmed()},
      {"line_id", 参数.line_id.trimmed()},
      {"platform_id", 参数.platform_id.trimmed()},
      {"platform_name", 参数.platform_name.trimmed()},
  };
  std::string text = "{";
  for (const auto& [key, value] : fields) {
    // Before the first field the text holds just the opening brace, so a length of 1 means no
    // comma is due.
    if (text.size() > 1) {
      text += ", ";
    }
    // Keys and values are dumped singly because nlohmann's compact dump puts no blank after its
    // separators. The replace handler substitutes invalid UTF-8 where the default would throw.
    text += nlohmann::json(key).dump() + ": " +
            nlohmann::json(utf8::from_qstring(value))
                .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  text += "}";
  return utf8::to_qstring(text);
}
