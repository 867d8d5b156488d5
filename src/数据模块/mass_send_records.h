#pragma once

#include "common/错误类型.h"
#include "数据模块/safew_bot_client.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

// The plan push's shared vocabulary: the SafeW channel configuration, the
// send records and the automatic queue's items as they are stored, their
// statuses and formats, the failure classifier, the content digest and the
// short preview. Reading a stored entry normalises it; a status no word
// names is refused.
namespace mass_send_records {

using json = nlohmann::ordered_json;

inline constexpr int MASS_SEND_SCHEMA_VERSION = 1;
inline constexpr int MAX_MASS_SEND_RECORDS = 500;
inline constexpr int MAX_MASS_SEND_QUEUE_ITEMS = 240;
inline constexpr int MASS_SEND_SENDING_STALE_SECONDS = 300;
inline constexpr int MASS_SEND_PREPARING_STALE_SECONDS = 300;
inline constexpr int MASS_SEND_ATTACHMENT_KEEP_COUNT = 80;
inline constexpr int RECORD_PREVIEW_LENGTH = 180;
inline constexpr int COMPACT_QUEUE_CONTENT_LENGTH = 240;
// A text is kept whole for a retry up to SafeW's own limit for one message;
// a longer one could never be sent again anyway.
inline constexpr int MAX_RETRY_CONTENT_LENGTH = safew_bot_client::MAX_MESSAGE_TEXT_LENGTH;

class MassSendStoreError : public 无效值错误 {
 public:
  using 无效值错误::无效值错误;
};

enum class QueueStatus { Pending, Preparing, Sending, Success, Failed, Skipped, Cancelled };
QString queue_status_text(QueueStatus status);   // "pending", ... as stored
QString queue_status_label(QueueStatus status);  // "待发送", ... as shown
std::optional<QueueStatus> queue_status_from_text(const QString& text);  // trimmed
// pending, preparing and sending: still to be finished.
bool is_active(QueueStatus status);

// A send is recorded as Sending before its request leaves and finished in
// place; an answer that never came (or could not be read) leaves Unknown:
// the message may have reached the chat, so nothing resends it unasked.
enum class RecordStatus { Success, Failed, Skipped, Pending, Sending, Unknown };
QString record_status_text(RecordStatus status);
QString record_status_label(RecordStatus status);
std::optional<RecordStatus> record_status_from_text(const QString& text);

enum class SendFormat { Text, ImagePlan, TrendKline };
QString send_format_text(SendFormat format);  // "文本", "图片计划", "趋势K线"
std::optional<SendFormat> send_format_from_text(const QString& text);

struct SafeWChannelConfig {
  QString bot_token;  // held in the credential store, never in the document
  QString api_root = QString::fromLatin1(safew_bot_client::DEFAULT_SAFEW_API_ROOT);
  QString token_path_style = QString::fromLatin1(safew_bot_client::TOKEN_PATH_STYLE_BOT_PREFIX);
  QString target_chat_id;
  QString target_chat_name;
  qint64 interval_ms = 800;
  qint64 publish_delay_sec = 2;
  bool auto_send_enabled = false;
  bool send_paused = false;
  qint64 max_retry_count = 3;
  bool text_enabled = true;
  bool image_enabled = false;
  bool trend_enabled = false;
  bool text_trend_enabled = false;  // older name of the same switch
  QString nickname = QStringLiteral("VelquaAI");
  QString success_text = QStringLiteral("中");
  QString failure_text = QStringLiteral("挂");
  QString separator = QStringLiteral(" ");
  QString header = QStringLiteral("善意提醒：仅做数据观察，理性参考");
  QString footer = QStringLiteral("VelquaAI分析系统，致力于打造专业计划分析工具。");

  bool operator==(const SafeWChannelConfig&) const = default;
};

// The saved form: fails with "SafeW 接口地址必须以 http:// 或 https:// 开头。".
SafeWChannelConfig normalize_config(const SafeWChannelConfig& config);
// A stored or handed mapping, read with defaults; never fails.
SafeWChannelConfig config_from_json(const json& mapping);
json config_to_json(const SafeWChannelConfig& config);  // all fields, the token included

struct MassSendErrorDiagnosis {
  QString category;
  QString hint;
  bool operator==(const MassSendErrorDiagnosis&) const = default;
};

// Why a send failed or was skipped, decided where it is caught.
enum class MassSendErrorKind {
  expired,
  interrupted,
  duplicate,
  paused,
  token_invalid,
  no_permission,
  wrong_chat,
  image_file,
  image_upload,
  network,
  answer_unknown,  // the request may have gone out, its answer was lost
  unclassified,
};
// The category stored and shown for the kind, and its hint.
MassSendErrorDiagnosis diagnosis_of(MassSendErrorKind kind);

// The kind a text names: SafeW's own description of a refusal, or the
// message of a record an older version stored without its category. The
// first rule whose words the text holds; unclassified for none.
MassSendErrorKind classify_mass_send_text(const QString& text);
// What a stored send's status says of its error message.
enum class MassSendStage {
  open,            // pending, preparing, sending: no error yet
  sent,            // success: no error
  ended,           // failed or cancelled: the message says why
  skipped,         // a duplicate unless the message says why
  answer_unknown,  // the request left, its answer was lost
};
MassSendStage stage_of(RecordStatus status);
MassSendStage stage_of(QueueStatus status);
// Empty while open or once sent, and for an empty message unless skipped;
// "发送结果未知" for an unknown answer; a skipped one is a duplicate unless
// the message says expired or interrupted; otherwise the diagnosis of
// classify_mass_send_text. For stored records only.
MassSendErrorDiagnosis classify_mass_send_error(const QString& error_message, MassSendStage stage);

struct MassSendRecord {
  QString record_id;
  QString channel;
  QString plan_id;
  QString target_chat_id;
  QString target_chat_name;
  QString content_digest;
  QString content_preview;
  RecordStatus status = RecordStatus::Pending;
  QString created_at;
  QString sent_at;
  QString error_message;
  QString error_category;
  QString error_hint;
  QString safe_w_message_id;
  QString send_format;
  QString retry_content;
  QString attachment_path;
  QString retry_of_record_id;
  qint64 retry_index = 0;

  bool operator==(const MassSendRecord&) const = default;
};

MassSendRecord normalize_record(MassSendRecord record);
// Fails with "群发记录状态无法识别。" for a status no word names.
MassSendRecord record_from_json(const json& mapping);
json record_to_json(const MassSendRecord& record);

struct MassSendQueueItem {
  QString queue_id;
  QString channel;
  QString plan_id;
  QString target_chat_id;
  QString target_chat_name;
  QString send_format;
  QString content;
  QString content_digest;
  QueueStatus status = QueueStatus::Pending;
  QString created_at;
  QString updated_at;
  QString scheduled_at;
  QString expires_at;
  QString lottery_code;
  QString lottery_name;
  QString plan_issue;
  QString plan_start_issue;
  QString plan_end_issue;
  QString started_at;
  QString finished_at;
  QString attachment_path;
  QString payload_json;
  QString prepared_at;
  qint64 prepare_attempt_count = 0;
  qint64 attempt_count = 0;
  QString sent_record_id;
  QString error_message;
  QString error_category;
  QString error_hint;

  bool operator==(const MassSendQueueItem&) const = default;
};

MassSendQueueItem normalize_queue_item(MassSendQueueItem item);
// Fails with "群发队列状态无法识别。" for a status no word names.
MassSendQueueItem queue_item_from_json(const json& mapping);
json queue_item_to_json(const MassSendQueueItem& item);

// SHA-256 of the UTF-8 text, 64 lower-case hexadecimal digits.
QString build_content_digest(const QString& content);
// White space runs become one space, trimmed; longer than `max_length` code
// points: the first max_length - 3 and "...".
QString build_content_preview(const QString& content, int max_length = RECORD_PREVIEW_LENGTH);

// Local time to the second, ISO form without zone: 2026-01-01T12:00:02.
QString now_text();
QString time_text(const QDateTime& time);
// ISO date-times with or without fractions (a zone is honoured); nothing
// for an empty or unreadable text.
std::optional<QDateTime> parse_time(const QString& text);

// 32 lower-case hexadecimal digits of a random UUID.
QString new_id();

// The integer reading the three records share (fractions cut, unreadable
// gives the default, clamped).
qint64 integer_value(const json& value, qint64 fallback, qint64 low, qint64 high);

}  // namespace mass_send_records
