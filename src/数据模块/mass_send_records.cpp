/*
 * Converts channel settings, send records and queue items between stored JSON and structs, and
 * works out the category and hint shown for a failed or skipped send. Reading a record or queue
 * item settles its status first, copies the other fields leniently, then passes through a
 * normalize function that trims, fills gaps and adds the diagnosis. Settings are read without
 * complaint, and the strict check of them is a separate step for the caller. A diagnosis goes from
 * status to stage, then from message text through an ordered rule table. The word tables are
 * indexed by enumerator, so table and enum must change together.
 */
#include "数据模块/mass_send_records.h"

#include "common/json_file.h"
#include "common/utf8.h"
#include "common/时钟工具.h"
#include "数据模块/betting_values.h"

#include <QCryptographicHash>
#include <QUuid>

#include <algorithm>
#include <array>

namespace mass_send_records_cpp {

using mass_send_records::json;

// A stored value as text: texts as they are, numbers and booleans as JSON
// writes them, null and absent as empty.
QString msr_text_of(const json& mapping, const char* key) {
  // The key is tested before it is read because operator[] on a const json has no defined result
  // for a missing key. A mapping that is not an object reads as if all its keys were absent.
  if (!mapping.is_object() || !mapping.contains(key)) return {};
  const json& value = mapping[key];
  if (value.is_null()) return {};
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  // The number 12 becomes "12" and true becomes "true", so an id stored as a number still reads as
  // text. An array or object would come back as its JSON source.
  return QString::fromStdString(value.dump());
}

// A key that holds null counts as present here, so callers that want null to mean absent test for
// it themselves.
bool msr_has(const json& mapping, const char* key) {
  return mapping.is_object() && mapping.contains(key);
}

// Tests for emptiness alone: a value of spaces is kept. Callers that want a blank to take the
// fallback trim before calling.
QString msr_or(const QString& value, const QString& fallback) {
  return value.isEmpty() ? fallback : value;
}

// Ties one error kind to the words that reveal it in a message and to the texts shown for it. It
// serves both directions: classify_mass_send_text searches by words, diagnosis_of searches by
// kind.
struct Rule {
  mass_send_records::MassSendErrorKind kind;
  const char* category;
  // Latin letters must be lower case here, because the message is lower-cased before the search
  // and the words are not.
  std::vector<const char*> words;
  const char* hint;
};

// The order of the rows is the precedence, since the first row with a matching word wins.
// "sendphoto timed out" holds words of both the image upload and the network row and is classed as
// image upload, which stands earlier. Moving a row or adding a short, common word can therefore
// change how other messages are classed.
const std::vector<Rule>& rules() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid. C++ makes this initialisation happen once even when threads race for it.
  static const std::vector<Rule> table = {
      {mass_send_records::MassSendErrorKind::expired,
       "计划已过期",
       {"过期", "已开奖", "有效时间", "旧计划"},
       "系统已跳过过期计划，避免把已开奖或已经错过时机的计划补发到群里。"},
      {mass_send_records::MassSendErrorKind::interrupted,
       "发送中断",
       {"发送中断", "人工确认", "停止自动重发"},
       "请先确认目标群是否已经收到该计划，再决定是否人工重发，避免重复刷屏。"},
      {mass_send_records::MassSendErrorKind::duplicate,
       "重复发送保护",
       {"重复", "已发送过", "成功发送过相同", "相同内容", "相同图片"},
       "系统已拦截重复内容；如确实需要再次发送，请确认计划内容已经变化后再操作。"},
      {mass_send_records::MassSendErrorKind::paused,
       "群发已暂停",
       {"全局暂停", "暂停群发", "send_paused"},
       "请在 SafeW 群发设置中关闭“暂停群发”后再发送。"},
      {mass_send_records::MassSendErrorKind::token_invalid,
       "Bot Token无效",
       {"bot_token_invalid", "invalid token", "token invalid", "unauthorized", "401", "令牌无效",
        "token无效"},
       "请重新检查 SafeW Bot Token，必要时通过 BotFather 重新生成并保存。"},
      {mass_send_records::MassSendErrorKind::no_permission,
       "机器人权限不足",
       {"forbidden", "not enough rights", "permission", "blocked", "没有权限", "无权限", "无权",
        "群权限", "被限制", "无法读取消息"},
       "请确认机器人已在目标群内，并具备发送消息和图片的权限。"},
      {mass_send_records::MassSendErrorKind::wrong_chat,
       "目标会话错误",
       {"chat not found", "chat_id", "peer_id_invalid", "会话", "目标群", "目标会话", "not found"},
       "请重新通过“获取最近会话”选择目标群，避免手填 chat_id 错误。"},
      {mass_send_records::MassSendErrorKind::image_file,
       "图片文件异常",
       {"图片文件不存在", "file not found", "no such file", "无法读取图片", "图片计划生成失败",
        "趋势k线图生成失败", "素材准备失败", "素材准备超时", "素材生成失败", "生成本地 png"},
       "请重新打开群发设置生成图片计划或趋势图后再发送。"},
      {mass_send_records::MassSendErrorKind::image_upload,
       "图片上传失败",
       {"sendphoto", "photo", "multipart", "图片发送失败", "图片上传", "上传失败", "send_photo"},
       "请确认 SafeW 支持本机图片上传，并检查机器人图片发送权限。"},
      {mass_send_records::MassSendErrorKind::network,
       "网络连接异常",
       {"timeout", "timed out", "connection", "network", "reset", "dns", "连接", "超时", "网络"},
       "请检查网络、SafeW 接口地址和代理环境，稍后再试。"},
  };
  return table;
}

// One table per vocabulary: stored word, shown word.
struct Word {
  // Plain ASCII, written to and compared with stored data; changing a word makes entries saved
  // with the old one unreadable. The shown word is UTF-8 and can change freely as far as reading
  // is concerned.
  const char* stored;
  const char* shown;
};
// Row n belongs to the QueueStatus enumerator with value n: Pending is 0, Cancelled is 6. A status
// inserted in the middle of the enum needs its row at the same place.
constexpr std::array<Word, 7> queue_words{{{"pending", "待发送"},
                                           {"preparing", "准备素材"},
                                           {"sending", "发送中"},
                                           {"success", "成功"},
                                           {"failed", "失败"},
                                           {"skipped", "已跳过"},
                                           {"cancelled", "已取消"}}};
// Follows the order of RecordStatus, which differs from that of QueueStatus: "success" is row 0
// here and row 3 above, so the two tables can't stand in for one another.
constexpr std::array<Word, 6> record_words{{{"success", "成功"},
                                            {"failed", "失败"},
                                            {"skipped", "已跳过"},
                                            {"pending", "待发送"},
                                            {"sending", "发送中"},
                                            {"unknown", "已发送，结果未知"}}};
// In the order of SendFormat. One word serves for both storing and showing, so rewording a label
// here also changes what stored entries must contain to be recognised.
constexpr std::array<const char*, 3> format_words{"文本", "图片计划", "趋势K线"};

// The fallback is for an absent key alone; a stored null is handed to truthy like other values.
bool read_bool(const json& mapping, const char* key, bool fallback) {
  return msr_has(mapping, key) ? betting_values::truthy(mapping[key]) : fallback;
}
// A stored null counts as present and goes to integer_value, which finds no number in it and gives
// the fallback. The fallback is clamped on both paths, so the result lies within low and high
// either way.
qint64 read_int(const json& mapping, const char* key, qint64 fallback, qint64 low, qint64 high) {
  return msr_has(mapping, key) ? mass_send_records::integer_value(mapping[key], fallback, low, high)
                               : std::clamp(fallback, low, high);
}
}  // namespace mass_send_records_cpp

namespace mass_send_records {

using namespace mass_send_records_cpp;

// The status is used as a row number without a bounds check, so it must be a real enumerator and
// not a number cast from outside.
QString queue_status_text(QueueStatus status) {
  return QString::fromLatin1(queue_words[static_cast<std::size_t>(status)].stored);
}
QString queue_status_label(QueueStatus status) {
  return QString::fromUtf8(queue_words[static_cast<std::size_t>(status)].shown);
}
// The search returns the row number as the status. " sending " is trimmed, matches row 2 and gives
// Sending; "Sending" matches nothing, because case counts.
std::optional<QueueStatus> queue_status_from_text(const QString& text) {
  const QString word = text.trimmed();
  for (std::size_t i = 0; i < queue_words.size(); ++i) {
    if (word == QLatin1String(queue_words[i].stored)) return static_cast<QueueStatus>(i);
  }
  return std::nullopt;
}
// Covers the same statuses that stage_of maps to open, so a new unfinished status has to be added
// in both places.
bool is_active(QueueStatus status) {
  return status == QueueStatus::Pending || status == QueueStatus::Preparing ||
         status == QueueStatus::Sending;
}

QString record_status_text(RecordStatus status) {
  return QString::fromLatin1(record_words[static_cast<std::size_t>(status)].stored);
}
QString record_status_label(RecordStatus status) {
  return QString::fromUtf8(record_words[static_cast<std::size_t>(status)].shown);
}
// Works like the queue version but on its own table, so "preparing" and "cancelled" are refused
// here although a queue item may hold them.
std::optional<RecordStatus> record_status_from_text(const QString& text) {
  const QString word = text.trimmed();
  for (std::size_t i = 0; i < record_words.size(); ++i) {
    if (word == QLatin1String(record_words[i].stored)) return static_cast<RecordStatus>(i);
  }
  return std::nullopt;
}

QString send_format_text(SendFormat format) {
  return QString::fromUtf8(format_words[static_cast<std::size_t>(format)]);
}
// The words are Chinese and need decoding from UTF-8 before the comparison; a Latin-1 comparison
// as used for the statuses would not match them.
std::optional<SendFormat> send_format_from_text(const QString& text) {
  const QString word = text.trimmed();
  for (std::size_t i = 0; i < format_words.size(); ++i) {
    if (word == QString::fromUtf8(format_words[i])) return static_cast<SendFormat>(i);
  }
  return std::nullopt;
}

// Collects a number if the value offers one, and clamps at the end so that the fallback obeys the
// range too. With fallback 800 and range 100 to 60000, "250" gives 250, "50" gives 100 and "abc"
// gives 800. low must not be above high, or std::clamp has no defined result.
qint64 integer_value(const json& value, qint64 fallback, qint64 low, qint64 high) {
  std::optional<qint64> read;
  // JSON booleans are not numbers to the library, so they need a branch of their own to count as 1
  // and 0.
  if (value.is_boolean()) {
    read = value.get<bool>() ? 1 : 0;
  } else if (value.is_number()) {
    read = json_file::integer(value);
  } else if (value.is_string()) {
    // toLongLong takes the whole text or nothing: "12 ms" and "1.5" leave ok false and end in the
    // fallback.
    bool ok = false;
    const qint64 parsed =
        QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok);
    if (ok) read = parsed;
  }
  return std::clamp(read.value_or(fallback), low, high);
}

// Reads field by field and replaces what is missing or out of range. A mapping that is not an
// object gives a full set of defaults. Texts are not trimmed and the address is not checked here;
// normalize_config does both.
SafeWChannelConfig config_from_json(const json& mapping) {
  const SafeWChannelConfig defaults;
  SafeWChannelConfig c;
  c.bot_token = msr_text_of(mapping, "bot_token");
  c.api_root = msr_or(msr_text_of(mapping, "api_root"), defaults.api_root);
  c.token_path_style = msr_or(msr_text_of(mapping, "token_path_style"), defaults.token_path_style);
  c.target_chat_id = msr_text_of(mapping, "target_chat_id");
  c.target_chat_name = msr_text_of(mapping, "target_chat_name");
  // The fallbacks passed from here on repeat the member defaults of SafeWChannelConfig, so a
  // changed default must be changed in both places.
  c.interval_ms = read_int(mapping, "interval_ms", 800, 100, 60000);
  c.publish_delay_sec = read_int(mapping, "publish_delay_sec", 2, 0, 3600);
  c.auto_send_enabled = read_bool(mapping, "auto_send_enabled", false);
  c.send_paused = read_bool(mapping, "send_paused", false);
  c.max_retry_count = read_int(mapping, "max_retry_count", 3, 0, 20);
  c.text_enabled = read_bool(mapping, "text_enabled", true);
  c.image_enabled = read_bool(mapping, "image_enabled", false);
  // The newer key decides whenever it is present, even when it says false: trend_enabled false
  // with text_trend_enabled true reads as false. The older key counts when the newer one is
  // absent.
  const bool trend = msr_has(mapping, "trend_enabled")
                         ? betting_values::truthy(mapping["trend_enabled"])
                         : read_bool(mapping, "text_trend_enabled", false);
  c.trend_enabled = trend;
  c.text_trend_enabled = trend;
  c.nickname = msr_or(msr_text_of(mapping, "nickname"), defaults.nickname);
  c.success_text = msr_or(msr_text_of(mapping, "success_text"), defaults.success_text);
  c.failure_text = msr_or(msr_text_of(mapping, "failure_text"), defaults.failure_text);
  // An empty separator is a valid choice and is kept; just an absent or null one takes the
  // default. msr_or would not tell these cases apart.
  c.separator = msr_has(mapping, "separator") && !mapping["separator"].is_null()
                    ? msr_text_of(mapping, "separator")
                    : defaults.separator;
  c.header = msr_or(msr_text_of(mapping, "header"), defaults.header);
  c.footer = msr_or(msr_text_of(mapping, "footer"), defaults.footer);
  return c;
}

// Works on a copy and throws before anything is returned, so a refused address leaves the caller's
// settings as they were. Fields not touched below, such as the separator and the on/off switches,
// pass through unchanged.
SafeWChannelConfig normalize_config(const SafeWChannelConfig& config) {
  const SafeWChannelConfig defaults;
  SafeWChannelConfig c = config;
  c.bot_token = config.bot_token.trimmed();
  c.api_root = safew_bot_client::normalize_api_root(config.api_root);
  const QString lower = c.api_root.toLower();
  if (!lower.startsWith(QLatin1String("http://")) && !lower.startsWith(QLatin1String("https://"))) {
    throw MassSendStoreError(QStringLiteral("SafeW 接口地址必须以 http:// 或 https:// 开头。"));
  }
  c.token_path_style = msr_or(config.token_path_style.trimmed(), defaults.token_path_style);
  c.target_chat_id = config.target_chat_id.trimmed();
  c.target_chat_name = config.target_chat_name.trimmed();
  c.interval_ms = std::clamp<qint64>(config.interval_ms, 100, 60000);
  c.publish_delay_sec = std::clamp<qint64>(config.publish_delay_sec, 0, 3600);
  c.max_retry_count = std::clamp<qint64>(config.max_retry_count, 0, 20);
  // Either switch turns both on, so a caller that wants the trend off must clear both fields.
  // Clearing one leaves the other to switch it back on.
  c.trend_enabled = c.text_trend_enabled = config.trend_enabled || config.text_trend_enabled;
  c.nickname = msr_or(config.nickname, defaults.nickname).trimmed();
  // Kept with any surrounding spaces, unlike the header and footer.
  c.success_text = msr_or(config.success_text, defaults.success_text);
  c.failure_text = msr_or(config.failure_text, defaults.failure_text);
  c.header = msr_or(config.header, defaults.header).trimmed();
  c.footer = msr_or(config.footer, defaults.footer).trimmed();
  return c;
}

// Keys must match those read in config_from_json, where a misspelt one would silently turn into a
// default. Both trend switches are written, so a reader that knows just the older name still finds
// it.
json config_to_json(const SafeWChannelConfig& c) {
  return json{{"bot_token", c.bot_token.toStdString()},
              {"api_root", c.api_root.toStdString()},
              {"token_path_style", c.token_path_style.toStdString()},
              {"target_chat_id", c.target_chat_id.toStdString()},
              {"target_chat_name", c.target_chat_name.toStdString()},
              {"interval_ms", c.interval_ms},
              {"publish_delay_sec", c.publish_delay_sec},
              {"auto_send_enabled", c.auto_send_enabled},
              {"send_paused", c.send_paused},
              {"max_retry_count", c.max_retry_count},
              {"text_enabled", c.text_enabled},
              {"image_enabled", c.image_enabled},
              {"trend_enabled", c.trend_enabled},
              {"text_trend_enabled", c.text_trend_enabled},
              {"nickname", c.nickname.toStdString()},
              {"success_text", c.success_text.toStdString()},
              {"failure_text", c.failure_text.toStdString()},
              {"separator", c.separator.toStdString()},
              {"header", c.header.toStdString()},
              {"footer", c.footer.toStdString()}};
}

// Texts for kinds with a rule come from the table; the two kinds without one are handled around
// it.
MassSendErrorDiagnosis diagnosis_of(MassSendErrorKind kind) {
  // No word in a message leads to this kind. It is set from a stage or from the client's failure,
  // so it has no row to look up.
  if (kind == MassSendErrorKind::answer_unknown) {
    return {QStringLiteral("发送结果未知"),
            QStringLiteral("消息可能已经发出，请先到 SafeW 群里确认，再决定是否重新发送。")};
  }
  for (const Rule& rule : rules()) {
    if (rule.kind == kind) return {QString::fromUtf8(rule.category), QString::fromUtf8(rule.hint)};
  }
  // Reached by unclassified, and by a kind added to the enum without a row in the table.
  return {QStringLiteral("未归类失败"),
          QStringLiteral("请复制记录详情给开发者，并保留发送时间、目标群、计划编号和失败原因。")};
}

// Walks the rules from the top and stops at the first word found. An empty text contains no word
// and comes out as unclassified.
MassSendErrorKind classify_mass_send_text(const QString& text) {
  const QString lower = text.trimmed().toLower();
  for (const Rule& rule : rules()) {
    for (const char* word : rule.words) {
      // A match anywhere in the text is enough, so "HTTP 401 Unauthorized" is caught by
      // "unauthorized" as well as by "401".
      if (lower.contains(QString::fromUtf8(word))) return rule.kind;
    }
  }
  return MassSendErrorKind::unclassified;
}

// The switch has no default label, which lets a compiler that checks enum switches point out a
// status added later. Failed is the case that leaves the switch and ends below.
MassSendStage stage_of(RecordStatus status) {
  switch (status) {
    case RecordStatus::Pending:
    case RecordStatus::Sending:
      return MassSendStage::open;
    case RecordStatus::Success:
      return MassSendStage::sent;
    case RecordStatus::Skipped:
      return MassSendStage::skipped;
    case RecordStatus::Unknown:
      return MassSendStage::answer_unknown;
    case RecordStatus::Failed:
      break;
  }
  return MassSendStage::ended;
}

// A cancelled item shares the failed path: its message, if it has one, is searched for a category.
// No queue status maps to answer_unknown, since the queue has no word for a lost answer.
MassSendStage stage_of(QueueStatus status) {
  switch (status) {
    case QueueStatus::Pending:
    case QueueStatus::Preparing:
    case QueueStatus::Sending:
      return MassSendStage::open;
    case QueueStatus::Success:
      return MassSendStage::sent;
    case QueueStatus::Skipped:
      return MassSendStage::skipped;
    case QueueStatus::Failed:
    case QueueStatus::Cancelled:
      break;
  }
  return MassSendStage::ended;
}

// The stage decides first and the message second. An unknown answer ignores the message
// altogether, and an open or sent entry gets no diagnosis even if an old message is still
// attached.
MassSendErrorDiagnosis classify_mass_send_error(const QString& error_message, MassSendStage stage) {
  const QString message = error_message.trimmed();
  switch (stage) {
    case MassSendStage::answer_unknown:
      return diagnosis_of(MassSendErrorKind::answer_unknown);
    case MassSendStage::open:
    case MassSendStage::sent:
      return {};
    case MassSendStage::ended:
      // Without this an ended entry with no message would be shown as unclassified instead of
      // having no category.
      if (message.isEmpty()) return {};
      return diagnosis_of(classify_mass_send_text(message));
    case MassSendStage::skipped:
      break;
  }
  // A skipped entry with "timeout" in its message is first classed as network, passes the test
  // below and still ends as duplicate. So does one with an empty message.
  const MassSendErrorKind kind = classify_mass_send_text(message);
  // The rules before the duplicate one (expired, interrupted) still win.
  if (kind == MassSendErrorKind::expired || kind == MassSendErrorKind::interrupted) {
    return diagnosis_of(kind);
  }
  return diagnosis_of(MassSendErrorKind::duplicate);
}

// Hashes the text exactly as given. Trimming or collapsing spaces changes the digest, so both
// sides of a comparison must prepare their text in the same way.
QString build_content_digest(const QString& content) {
  return QString::fromLatin1(
      QCryptographicHash::hash(content.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString build_content_preview(const QString& content, int max_length) {
  // White space is collapsed before counting, so line breaks and indents do not use up the length.
  const QString collapsed = content.simplified();
  if (utf8::code_point_count(collapsed) <= max_length) return collapsed;
  // With the default limit of 180, a text of 200 code points is cut to 177 plus three dots, 180 in
  // all. Counting code points keeps a character stored as two UTF-16 units from being split. For a
  // limit below 3 the max() stops the count going negative, and the three dots alone remain.
  return utf8::left_code_points(collapsed, std::max(0, max_length - 3)) + QStringLiteral("...");
}

QString time_text(const QDateTime& time) { return 时钟::本地时间戳文本(time); }

QString now_text() { return 时钟::本地时间戳文本(); }

std::optional<QDateTime> parse_time(const QString& text) {
  const QString value = text.trimmed();
  if (value.isEmpty()) return std::nullopt;
  // The form with milliseconds is tried first and the plain one second, so both kinds of stored
  // time are read. An invalid result is turned into nullopt, which spares callers a validity
  // check.
  QDateTime parsed = QDateTime::fromString(value, Qt::ISODateWithMs);
  if (!parsed.isValid()) parsed = QDateTime::fromString(value, Qt::ISODate);
  if (!parsed.isValid()) return std::nullopt;
  return parsed;
}

QString new_id() { return QUuid::createUuid().toString(QUuid::Id128); }

// Takes the record by value and returns the changed copy. Gaps are filled where a field is empty,
// so an id, time or digest that already exists survives a second pass. A stored entry without an
// id gets a new one on each read until it is saved again.
MassSendRecord normalize_record(MassSendRecord r) {
  r.record_id = msr_or(r.record_id.trimmed(), new_id());
  r.channel = msr_or(r.channel.trimmed(), QStringLiteral("safew"));
  r.plan_id = r.plan_id.trimmed();
  r.target_chat_id = r.target_chat_id.trimmed();
  r.target_chat_name = r.target_chat_name.trimmed();
  // Shortened before the line below, because the fallback digest is taken from this final preview.
  r.content_preview = build_content_preview(r.content_preview);
  // A record holds no full content, so this digest is a stand-by for entries that lack one. It
  // equals the digest of the sent text just when the preview did not alter that text.
  r.content_digest = msr_or(r.content_digest.trimmed(), build_content_digest(r.content_preview));
  r.created_at = msr_or(r.created_at.trimmed(), now_text());
  r.sent_at = r.sent_at.trimmed();
  // The message is searched on each pass, but the outcome is used for empty fields alone. A
  // category decided where the failure was caught therefore outranks one guessed from words.
  const MassSendErrorDiagnosis diagnosis =
      classify_mass_send_error(r.error_message, stage_of(r.status));
  r.error_category = msr_or(r.error_category.trimmed(), diagnosis.category);
  r.error_hint = msr_or(r.error_hint.trimmed(), diagnosis.hint);
  r.safe_w_message_id = r.safe_w_message_id.trimmed();
  r.send_format = r.send_format.trimmed();
  // Dropped whole and not cut, since a shortened text would send a different message on retry. A
  // text of exactly the limit is kept.
  if (utf8::code_point_count(r.retry_content) > MAX_RETRY_CONTENT_LENGTH) r.retry_content.clear();
  r.attachment_path = r.attachment_path.trimmed();
  r.retry_of_record_id = r.retry_of_record_id.trimmed();
  r.retry_index = std::clamp<qint64>(r.retry_index, 0, 999);
  return r;
}

// The status is checked before any field is copied. A missing or empty status is refused here,
// while queue_item_from_json reads it as pending.
MassSendRecord record_from_json(const json& m) {
  const std::optional<RecordStatus> status = record_status_from_text(msr_text_of(m, "status"));
  if (!m.is_object() || !status) throw MassSendStoreError(QStringLiteral("群发记录状态无法识别。"));
  MassSendRecord r;
  r.record_id = msr_text_of(m, "record_id");
  r.channel = msr_text_of(m, "channel");
  r.plan_id = msr_text_of(m, "plan_id");
  r.target_chat_id = msr_text_of(m, "target_chat_id");
  r.target_chat_name = msr_text_of(m, "target_chat_name");
  r.content_digest = msr_text_of(m, "content_digest");
  r.content_preview = msr_text_of(m, "content_preview");
  r.status = *status;
  r.created_at = msr_text_of(m, "created_at");
  r.sent_at = msr_text_of(m, "sent_at");
  r.error_message = msr_text_of(m, "error_message");
  r.error_category = msr_text_of(m, "error_category");
  r.error_hint = msr_text_of(m, "error_hint");
  r.safe_w_message_id = msr_text_of(m, "safe_w_message_id");
  r.send_format = msr_text_of(m, "send_format");
  r.retry_content = msr_text_of(m, "retry_content");
  r.attachment_path = msr_text_of(m, "attachment_path");
  r.retry_of_record_id = msr_text_of(m, "retry_of_record_id");
  r.retry_index = read_int(m, "retry_index", 0, 0, 999);
  return normalize_record(std::move(r));
}

// The status is written as its stored word and not as a number, so the file does not depend on the
// enum's order. Keys must stay equal to those in record_from_json.
json record_to_json(const MassSendRecord& r) {
  return json{{"record_id", r.record_id.toStdString()},
              {"channel", r.channel.toStdString()},
              {"plan_id", r.plan_id.toStdString()},
              {"target_chat_id", r.target_chat_id.toStdString()},
              {"target_chat_name", r.target_chat_name.toStdString()},
              {"content_digest", r.content_digest.toStdString()},
              {"content_preview", r.content_preview.toStdString()},
              {"status", record_status_text(r.status).toStdString()},
              {"created_at", r.created_at.toStdString()},
              {"sent_at", r.sent_at.toStdString()},
              {"error_message", r.error_message.toStdString()},
              {"error_category", r.error_category.toStdString()},
              {"error_hint", r.error_hint.toStdString()},
              {"safe_w_message_id", r.safe_w_message_id.toStdString()},
              {"send_format", r.send_format.toStdString()},
              {"retry_content", r.retry_content.toStdString()},
              {"attachment_path", r.attachment_path.toStdString()},
              {"retry_of_record_id", r.retry_of_record_id.toStdString()},
              {"retry_index", r.retry_index}};
}

// The order matters: created_at is settled before updated_at and scheduled_at, which fall back on
// it. An item with no times at all ends up with the same moment in all three.
MassSendQueueItem normalize_queue_item(MassSendQueueItem q) {
  q.queue_id = msr_or(q.queue_id.trimmed(), new_id());
  q.channel = msr_or(q.channel.trimmed(), QStringLiteral("safew"));
  q.plan_id = q.plan_id.trimmed();
  q.target_chat_id = q.target_chat_id.trimmed();
  q.target_chat_name = q.target_chat_name.trimmed();
  q.send_format = msr_or(q.send_format.trimmed(), send_format_text(SendFormat::Text));
  // Unlike a record, an item carries its full content, so the fallback digest covers the whole
  // text. For a picture item this is the caption alone, which is why enqueue_safew_task supplies a
  // digest of its own.
  q.content_digest = msr_or(q.content_digest.trimmed(), build_content_digest(q.content));
  q.created_at = msr_or(q.created_at.trimmed(), now_text());
  q.updated_at = msr_or(q.updated_at.trimmed(), q.created_at);
  q.scheduled_at = msr_or(q.scheduled_at.trimmed(), q.created_at);
  q.expires_at = q.expires_at.trimmed();
  // Filled in one direction: a missing start issue takes the plan issue, while a missing plan
  // issue stays empty here.
  q.plan_start_issue = msr_or(q.plan_start_issue, q.plan_issue);
  q.prepare_attempt_count = std::clamp<qint64>(q.prepare_attempt_count, 0, 999);
  q.attempt_count = std::clamp<qint64>(q.attempt_count, 0, 999);
  const MassSendErrorDiagnosis diagnosis =
      classify_mass_send_error(q.error_message, stage_of(q.status));
  q.error_category = msr_or(q.error_category.trimmed(), diagnosis.category);
  q.error_hint = msr_or(q.error_hint.trimmed(), diagnosis.hint);
  return q;
}

MassSendQueueItem queue_item_from_json(const json& m) {
  const QString word = msr_text_of(m, "status").trimmed();
  const std::optional<QueueStatus> status =
      word.isEmpty() ? std::optional(QueueStatus::Pending) : queue_status_from_text(word);
  // The object test is needed here: a mapping that is not an object gives an empty word, which has
  // just been read as pending, so the status alone would let it through.
  if (!m.is_object() || !status) throw MassSendStoreError(QStringLiteral("群发队列状态无法识别。"));
  MassSendQueueItem q;
  q.queue_id = msr_text_of(m, "queue_id");
  q.channel = msr_text_of(m, "channel");
  q.plan_id = msr_text_of(m, "plan_id");
  q.target_chat_id = msr_text_of(m, "target_chat_id");
  q.target_chat_name = msr_text_of(m, "target_chat_name");
  q.send_format = msr_text_of(m, "send_format");
  q.content = msr_text_of(m, "content");
  q.content_digest = msr_text_of(m, "content_digest");
  q.status = *status;
  q.created_at = msr_text_of(m, "created_at");
  q.updated_at = msr_text_of(m, "updated_at");
  q.scheduled_at = msr_text_of(m, "scheduled_at");
  q.expires_at = msr_text_of(m, "expires_at");
  q.lottery_code = msr_text_of(m, "lottery_code");
  q.lottery_name = msr_text_of(m, "lottery_name");
  q.plan_issue = msr_text_of(m, "plan_issue");
  q.plan_start_issue = msr_text_of(m, "plan_start_issue");
  q.plan_end_issue = msr_text_of(m, "plan_end_issue");
  q.started_at = msr_text_of(m, "started_at");
  q.finished_at = msr_text_of(m, "finished_at");
  q.attachment_path = msr_text_of(m, "attachment_path");
  q.payload_json = msr_text_of(m, "payload_json");
  q.prepared_at = msr_text_of(m, "prepared_at");
  q.prepare_attempt_count = read_int(m, "prepare_attempt_count", 0, 0, 999);
  q.attempt_count = read_int(m, "attempt_count", 0, 0, 999);
  q.sent_record_id = msr_text_of(m, "sent_record_id");
  q.error_message = msr_text_of(m, "error_message");
  q.error_category = msr_text_of(m, "error_category");
  q.error_hint = msr_text_of(m, "error_hint");
  return normalize_queue_item(std::move(q));
}

// Written from the struct as it stands, without normalising. The keys must match those in
// queue_item_from_json.
json queue_item_to_json(const MassSendQueueItem& q) {
  return json{{"queue_id", q.queue_id.toStdString()},
              {"channel", q.channel.toStdString()},
              {"plan_id", q.plan_id.toStdString()},
              {"target_chat_id", q.target_chat_id.toStdString()},
              {"target_chat_name", q.target_chat_name.toStdString()},
              {"send_format", q.send_format.toStdString()},
              {"content", q.content.toStdString()},
              {"content_digest", q.content_digest.toStdString()},
              {"status", queue_status_text(q.status).toStdString()},
              {"created_at", q.created_at.toStdString()},
              {"updated_at", q.updated_at.toStdString()},
              {"scheduled_at", q.scheduled_at.toStdString()},
              {"expires_at", q.expires_at.toStdString()},
              {"lottery_code", q.lottery_code.toStdString()},
              {"lottery_name", q.lottery_name.toStdString()},
              {"plan_issue", q.plan_issue.toStdString()},
              {"plan_start_issue", q.plan_start_issue.toStdString()},
              {"plan_end_issue", q.plan_end_issue.toStdString()},
              {"started_at", q.started_at.toStdString()},
              {"finished_at", q.finished_at.toStdString()},
              {"attachment_path", q.attachment_path.toStdString()},
              {"payload_json", q.payload_json.toStdString()},
              {"prepared_at", q.prepared_at.toStdString()},
              {"prepare_attempt_count", q.prepare_attempt_count},
              {"attempt_count", q.attempt_count},
              {"sent_record_id", q.sent_record_id.toStdString()},
              {"error_message", q.error_message.toStdString()},
              {"error_category", q.error_category.toStdString()},
              {"error_hint", q.error_hint.toStdString()}};
}

}  // namespace mass_send_records
