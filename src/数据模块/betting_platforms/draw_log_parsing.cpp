/*
 * Turns a loosely shaped platform answer into draw records. The payload is unwrapped down to its
 * rows, each field is looked for under several spellings, and a row is kept when it yields both an
 * issue and a number. Rows travel as pointers into the payload, so the payload has to stay alive
 * and unchanged until parsing ends.
 */
#include "数据模块/betting_platforms/draw_log_parsing.h"

#include "common/敏感信息脱敏.h"
#include "数据模块/betting_platforms/platform_payload_fields.h"

namespace draw_log_parsing {

using platform_payload_fields::first_text;
using platform_payload_fields::given;

std::vector<const PlatformJson*> objects_of(const PlatformJson& list) {
  std::vector<const PlatformJson*> out;
  for (const PlatformJson& item : list) {
    if (item.is_object()) {
      out.push_back(&item);
    }
  }
  return out;
}

// The rows of the answer: through at most five envelopes to a list of rows,
// the first list of an envelope-free object, or that object itself.
std::vector<const PlatformJson*> draw_rows(const PlatformJson& payload) {
  const PlatformJson* current = &payload;
  // Each pass strips one wrapper: {"data":{"list":[...]}} enters data, then list, and returns the
  // rows on the third pass. Four wrappers around a list still work; a fifth uses up the last pass
  // and gives no rows.
  for (int pass = 0; pass < 5; ++pass) {
    if (current->is_array()) {
      return objects_of(*current);
    }
    if (!current->is_object()) {
      return {};
    }
    const PlatformJson* inner = nullptr;
    // The order of the keys is their priority: an object with both "data" and "list" is followed
    // through "data".
    for (const char* key : {"data", "result", "info", "body", "rows", "list", "records", "items",
                            "open_logs", "openLogs"}) {
      if ((inner = given(*current, key)) != nullptr) {
        break;
      }
    }
    if (inner != nullptr) {
      current = inner;
      continue;
    }
    // The first array ends the search even if it holds no objects. An object without any array
    // counts as a single row.
    for (const PlatformJson& entry : *current) {
      if (entry.is_array()) {
        return objects_of(entry);
      }
    }
    return {current};
  }
  return {};
}

void collect_digits(const PlatformJson& value, QStringList& digits, int depth) {
  // Bounds the recursion on deeply nested lists; what lies below the limit is left out without an
  // error.
  if (depth > platform_payload_fields::MAX_WALK_DEPTH) {
    return;
  }
  if (value.is_array()) {
    for (const PlatformJson& element : value) {
      collect_digits(element, digits, depth + 1);
    }
    return;
  }
  for (QChar c : json_value_text(value)) {
    // An explicit range, since QChar::isDigit also accepts digits of other scripts. Every digit
    // stands alone: "10 3" becomes 1,0,3.
    if (c >= u'0' && c <= u'9') {
      digits << QString(c);
    }
  }
}

// Returns the value itself rather than its text, so that a draw number given as a list can still
// be walked element by element.
const PlatformJson* first_given(const PlatformJson& object,
                                std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (const PlatformJson* value = given(object, key)) {
      return value;
    }
  }
  return nullptr;
}

}  // namespace draw_log_parsing

QString draw_number_digits(const PlatformJson& value) {
  QStringList digits;
  draw_log_parsing::collect_digits(value, digits, 0);
  return digits.join(QLatin1Char(','));
}

PlatformDrawLogSnapshot parse_draw_log_snapshot(const PlatformJson& payload,
                                                const DrawLogRequest& request) {
  namespace dlp = draw_log_parsing;
  PlatformDrawLogSnapshot snapshot;
  snapshot.platform_id = request.platform_id;
  snapshot.game_id = request.game_id;
  snapshot.game_name = request.game_name;
  snapshot.source_endpoint = request.source_endpoint;
  for (const PlatformJson* row : dlp::draw_rows(payload)) {
    PlatformDrawLogRecord record;
    record.issue_no =
        dlp::first_text(*row, {"issue_no", "issueNo", "issue", "expect", "period", "turnNum",
                               "actionNo", "open_no", "openNo", "bet_no", "betNo", "期号"});
    const PlatformJson* number =
        dlp::first_given(*row, {"open_code", "openCode", "opencode", "open_number", "openNumber",
                                "draw_number", "drawNumber", "number", "numbers", "code", "result",
                                "resultCode", "bet_open_number", "betOpenNumber", "开奖号码"});
    record.draw_number = number != nullptr ? draw_number_digits(*number) : QString();
    if (record.issue_no.isEmpty() || record.draw_number.isEmpty()) {
      continue;
    }
    record.draw_time_text =
        dlp::first_text(*row, {"open_time", "openTime", "opentime", "draw_time", "drawTime", "time",
                               "date", "created_at", "createdAt", "开奖时间"});
    // The game asked for takes precedence; the row's own fields serve only when the request left
    // the id empty. The name below follows the same rule.
    record.game_id = !request.game_id.isEmpty()
                         ? request.game_id
                         : dlp::first_text(*row, {"game_id", "gameId", "id"});
    record.game_name = !request.game_name.isEmpty()
                           ? request.game_name
                           : dlp::first_text(*row, {"game_name", "gameName", "name"});
    record.source_endpoint = request.source_endpoint;
    record.redacted_data = redact_payload(*row);
    snapshot.records.push_back(std::move(record));
  }
  // Judged by the records kept, so an answer whose rows were all skipped reads as not recognised.
  snapshot.message = snapshot.records.empty() ? QStringLiteral("平台返回中未识别到开奖记录。")
                                              : QStringLiteral("已读取平台开奖日志。");
  // A payload that is a bare list leaves an empty object here; its kept rows still carry their own
  // redacted copies.
  snapshot.redacted_data = payload.is_object() ? redact_payload(payload) : PlatformJson::object();
  return snapshot;
}
