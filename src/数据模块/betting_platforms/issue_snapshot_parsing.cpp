/*
 * Reads one game's current issue out of an answer whose field names vary. chosen_object first
 * narrows the answer to a single object, and the snapshot's fields are then filled from lists of
 * alternative keys, where the earlier key wins. The sale state comes last of the readings because
 * it falls back on the countdown when flags and status words decide nothing. Values that cannot be
 * read stay empty or none, so callers have to check the fields they need.
 */
#include "数据模块/betting_platforms/issue_snapshot_parsing.h"

#include "common/敏感信息脱敏.h"
#include "数据模块/betting_platforms/platform_payload_fields.h"

#include <cmath>

namespace issue_snapshot_parsing {

using platform_payload_fields::given;

// The first scalar under the keys, as text. A list or object under an issue
// key is no issue number, and its text would carry whatever is nested in it
// (session ids too) past the redaction into the snapshot.
QString first_text(const PlatformJson& object, std::initializer_list<const char*> keys) {
  // A list or object makes the search go on to the next key, while the first scalar found ends it.
  for (const char* key : keys) {
    if (const PlatformJson* value = given(object, key); value && !value->is_structured()) {
      return json_value_text(*value).trimmed();
    }
  }
  return QString();
}

// Booleans become 1 or 0. Fractions and numeric texts are cut toward zero, so "12.9" gives 12;
// texts that are no number, null, lists and objects give none.
std::optional<qint64> integer_of(const PlatformJson& value) {
  if (value.is_boolean()) {
    return value.get<bool>() ? 1 : 0;
  }
  if (value.is_number_integer() || value.is_number_unsigned()) {
    return value.get<qint64>();
  }
  double number = 0.0;
  if (value.is_number_float()) {
    number = value.get<double>();
  } else if (value.is_string()) {
    bool ok = false;
    number = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
    if (!ok) {
      return std::nullopt;
    }
  } else {
    return std::nullopt;
  }
  // Casting a double outside the qint64 range is undefined in C++, so infinities, NaN and anything
  // beyond 9.0e18 are refused; the qint64 maximum is about 9.22e18.
  if (!std::isfinite(number) || std::fabs(number) > 9.0e18) {
    return std::nullopt;
  }
  return qint64(std::trunc(number));
}

// Unlike first_text, a value that cannot be read does not end the search: with "countdown" set to
// "--" and "seconds" to 30, the result is 30.
std::optional<qint64> first_integer(const PlatformJson& object,
                                    std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (const PlatformJson* value = given(object, key)) {
      if (std::optional<qint64> number = integer_of(*value)) {
        return number;
      }
    }
  }
  return std::nullopt;
}

// None means that the value says neither yes nor no, and sale_state then turns to the countdown.
// Any non-zero JSON number is true, but of numeric texts only "1" and "0" are known, so the number
// 2 is true and the text "2" is none.
std::optional<bool> truth(const PlatformJson& value) {
  if (value.is_boolean()) {
    return value.get<bool>();
  }
  if (value.is_number()) {
    return value.get<double>() != 0.0;
  }
  if (!value.is_string()) {
    return std::nullopt;
  }
  const QString text = QString::fromStdString(value.get<std::string>()).trimmed().toLower();
  static const QStringList yes = {"1",
                                  "y",
                                  "yes",
                                  "open",
                                  "sale",
                                  "true",
                                  "selling",
                                  QStringLiteral("可投注"),
                                  QStringLiteral("销售中")};
  static const QStringList no = {"0",
                                 "n",
                                 "no",
                                 "stop",
                                 "close",
                                 "false",
                                 "closed",
                                 QStringLiteral("停售"),
                                 QStringLiteral("封盘"),
                                 QStringLiteral("不可投注")};
  if (yes.contains(text)) return true;
  if (no.contains(text)) return false;
  return std::nullopt;
}

// Sources are tried in a fixed order: open flags, closed flags, status words, countdown. The first
// flag present settles the matter, alone or with the countdown, and later keys are not looked at.
std::optional<bool> sale_state(const PlatformJson& object, std::optional<qint64> remain) {
  for (const char* key :
       {"sale_open", "saleOpen", "is_open", "isOpen", "open", "is_sale", "isSale"}) {
    if (const PlatformJson* value = given(object, key)) {
      const std::optional<bool> open = truth(*value);
      // The test asks whether the flag was readable, not whether it is true. A readable false
      // therefore stays false even with 30 seconds left; only an unreadable flag gives way to the
      // countdown, and without a countdown the state is none.
      return open || !remain ? open : std::optional<bool>(*remain > 0);
    }
  }
  for (const char* key : {"is_close", "isClose", "closed", "封盘"}) {
    if (const PlatformJson* value = given(object, key)) {
      const std::optional<bool> closed = truth(*value);
      // These flags say closed, so the answer is inverted: "is_close" of 1 means the sale is not
      // open.
      if (closed) return !*closed;
      return remain ? std::optional<bool>(*remain > 0) : std::nullopt;
    }
  }
  // first_text turns numbers into text, so a numeric status of 1 or 0 matches the word lists as
  // well.
  const QString status =
      first_text(object, {"status", "sale_status", "saleStatus", "state"}).toLower();
  static const QStringList open_words = {"1",
                                         "open",
                                         "sale",
                                         "true",
                                         "normal",
                                         "selling",
                                         "available",
                                         QStringLiteral("可投注"),
                                         QStringLiteral("销售中")};
  static const QStringList closed_words = {"0",
                                           "stop",
                                           "close",
                                           "false",
                                           "closed",
                                           "stopped",
                                           QStringLiteral("停售"),
                                           QStringLiteral("封盘"),
                                           QStringLiteral("不可投注")};
  if (open_words.contains(status)) return true;
  if (closed_words.contains(status)) return false;
  // With no flag and no known status word, a countdown above zero means open and zero or less
  // means closed; without one the state is unknown.
  return remain ? std::optional<bool>(*remain > 0) : std::nullopt;
}

// The issue object of the answer: unwrapped, and of a list the game's element.
PlatformJson chosen_object(const PlatformJson& payload, const QString& game_id) {
  // The pointer refers to data owned elsewhere, and only the object finally chosen is copied, on
  // return.
  const PlatformJson* current = &platform_payload_fields::unwrap_envelope(payload);
  if (current->is_object()) {
    // One object that names another game is that game's issue, not ours.
    const QString named = first_text(*current, {"game_id", "gameId"});
    if (!game_id.isEmpty() && !named.isEmpty() && named != game_id) {
      return PlatformJson::object();
    }
    return *current;
  }
  if (!current->is_array()) {
    return PlatformJson::object();
  }
  // The first object of the list is remembered only for requests without a game id; entries that
  // are not objects are passed over.
  const PlatformJson* first = nullptr;
  for (const PlatformJson& item : *current) {
    if (!item.is_object()) {
      continue;
    }
    if (first == nullptr) {
      first = &item;
    }
    // In a list a plain "id" may name the game too. The test for a single object above does not
    // consult "id", so an object whose "id" is something else is still accepted there.
    if (!game_id.isEmpty() && first_text(item, {"game_id", "gameId", "id"}) == game_id) {
      return item;
    }
  }
  if (!game_id.isEmpty()) {
    return PlatformJson::object();  // another game's issue would be the wrong one
  }
  return first != nullptr ? *first : PlatformJson::object();
}

}  // namespace issue_snapshot_parsing

PlatformIssueSnapshot parse_current_issue_snapshot(const PlatformJson& payload,
                                                   const IssueSnapshotRequest& request) {
  namespace isp = issue_snapshot_parsing;
  const QString game_id = request.game_id.trimmed();
  // When nothing fits, this is an empty object: the readings below then find no fields, and the
  // snapshot keeps just what the request supplied.
  const PlatformJson object = isp::chosen_object(payload, game_id);
  PlatformIssueSnapshot snapshot;
  snapshot.platform_id = request.platform_id;
  // The requested id and name take precedence over those in the answer, which are read only when
  // the request leaves them empty.
  snapshot.game_id =
      !game_id.isEmpty() ? game_id : isp::first_text(object, {"game_id", "gameId", "id"});
  snapshot.game_name = !request.game_name.isEmpty()
                           ? request.game_name
                           : isp::first_text(object, {"game_name", "gameName", "name"});
  snapshot.issue_no = isp::first_text(
      object, {"bet_no", "betNo", "issue_no", "issueNo", "issue", "expect", "period", "turnNum",
               "actionNo", "current_issue", "currentIssue", "currentNo"});
  snapshot.close_time_text = isp::first_text(
      object, {"close_time", "closeTime", "end_time", "endTime", "stop_time", "stopTime",
               "deadline", "deadline_time", "next_time", "nextTime", "封盘时间"});
  snapshot.server_time_text = isp::first_text(
      object,
      {"server_time", "serverTime", "now_time", "nowTime", "current_time", "currentTime", "time"});
  snapshot.remain_seconds = isp::first_integer(
      object, {"remain_seconds", "remainSeconds", "left_seconds", "leftSeconds", "leftSecond",
               "countdown", "second", "seconds", "next_second", "nextSecond", "封盘倒计时"});
  // Needs remain_seconds, so it has to come after that field is filled.
  snapshot.sale_open = isp::sale_state(object, snapshot.remain_seconds);
  snapshot.source_endpoint = request.source_endpoint;
  // The message depends on the issue number alone; a closed sale with a known number still reports
  // that the issue was read.
  snapshot.message = snapshot.issue_no.isEmpty()
                         ? QStringLiteral("平台返回中未识别当前可投注期号。")
                         : QStringLiteral("已读取平台当前期号。");
  snapshot.redacted_data = redact_payload(object);
  return snapshot;
}
