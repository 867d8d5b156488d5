/*
 * Sends plan texts and pictures to SafeW, keeps a stored record of each outcome and works off the
 * queue of scheduled sends. A direct send checks settings and task, looks for an earlier success,
 * stores a record as sending, makes the request and then finishes that record. The queue path adds
 * a claim before the same send and closes the item from the resulting record, so one item is not
 * sent by two workers. State lives in the store, and the service itself holds shared handles and a
 * cancel flag. Calls that reach the network refuse to run on the GUI thread.
 */
#include "数据模块/mass_send_service.h"

#include "common/敏感信息脱敏.h"
#include "common/时钟工具.h"
#include "数据模块/safew_bot_client.h"
#include "网络数据平台/HTTP客户端.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cmath>
#include <set>

namespace mass_send_service_cpp {

using namespace mass_send_records;
using mass_send_service::MassSendError;
using mass_send_service::MassSendTask;
using json = nlohmann::ordered_json;

// The GUI thread never waits on SafeW.
void refuse_on_gui_thread() {
  // Without an application object there is no GUI thread to protect, so the call is let through.
  const QCoreApplication* app = QCoreApplication::instance();
  if (app != nullptr && QThread::currentThread() == app->thread()) {
    throw MassSendError(QStringLiteral("SafeW 请求不能在界面线程上等待，请在后台任务中发送。"));
  }
}

// Blank counts as missing. The kind handed over with each error decides the category and hint that
// a record of it would show. Settings checks pass false for with_chat, because a user looks for a
// chat before one has been chosen.
void check_channel(const SafeWChannelConfig& config, bool with_chat) {
  if (config.bot_token.trimmed().isEmpty())
    throw MassSendError(QStringLiteral("请先填写 SafeW Bot Token。"),
                        MassSendErrorKind::token_invalid);
  if (with_chat && config.target_chat_id.trimmed().isEmpty()) {
    throw MassSendError(QStringLiteral("请先填写 SafeW 目标群或会话 chat_id。"),
                        MassSendErrorKind::wrong_chat);
  }
}

// Kept apart from check_channel so that settings can be tested and items queued while sending is
// paused.
void check_pause(const SafeWChannelConfig& config) {
  if (config.send_paused) {
    throw MassSendError(QStringLiteral("SafeW 群发已全局暂停，请先在群发设置中关闭暂停开关。"),
                        MassSendErrorKind::paused);
  }
}

// Returns a cleaned copy, or throws when there is nothing to send or nowhere to send it. The
// task's own chat and chat name win; blank ones are filled from the settings. The channel is set
// to "safew" whatever the task said.
MassSendTask normalized_task(const MassSendTask& task, const SafeWChannelConfig& config) {
  MassSendTask out = task;
  out.content = task.content.trimmed();
  if (out.content.isEmpty()) throw MassSendError(QStringLiteral("群发内容不能为空。"));
  // The blank test comes before the choice, so a chat of spaces falls back on the configured one.
  // The chosen value is then trimmed, and is empty if both were blank.
  out.target_chat_id =
      (task.target_chat_id.trimmed().isEmpty() ? config.target_chat_id : task.target_chat_id)
          .trimmed();
  if (out.target_chat_id.isEmpty()) {
    throw MassSendError(QStringLiteral("SafeW 目标群或会话不能为空。"),
                        MassSendErrorKind::wrong_chat);
  }
  out.plan_id = task.plan_id.trimmed();
  if (out.plan_id.isEmpty()) out.plan_id = QStringLiteral("未关联计划");
  out.target_chat_name =
      (task.target_chat_name.trimmed().isEmpty() ? config.target_chat_name : task.target_chat_name)
          .trimmed();
  out.channel = QStringLiteral("safew");
  out.attachment_path = task.attachment_path.trimmed();
  out.retry_of_record_id = task.retry_of_record_id.trimmed();
  // A negative count becomes 0; there is no upper limit at this point.
  out.retry_index = std::max<qint64>(0, task.retry_index);
  return out;
}

// The record's kind of a SafeW failure: what the client knew, SafeW's own
// description read only for a refusal without a code of its own.
MassSendErrorKind kind_of(const safew_bot_client::SafeWApiError& error) {
  using safew_bot_client::SafeWFailure;
  // With no default label, a compiler that checks enum switches can point out a failure added to
  // the client later. These kinds lead straight to the category and hint that get stored.
  switch (error.failure()) {
    case SafeWFailure::missing_image:
      return MassSendErrorKind::image_file;
    case SafeWFailure::timeout:
    case SafeWFailure::stream_broken:
    case SafeWFailure::bad_answer:
      // For these three the request may have been carried out, so they are kept apart from
      // unreachable, which is an ordinary network failure.
      return MassSendErrorKind::answer_unknown;
    case SafeWFailure::unreachable:
      return MassSendErrorKind::network;
    case SafeWFailure::token_rejected:
      return MassSendErrorKind::token_invalid;
    case SafeWFailure::not_found:
      return MassSendErrorKind::wrong_chat;
    case SafeWFailure::refused:
      return classify_mass_send_text(error.peer_description());
    case SafeWFailure::invalid_request:
    case SafeWFailure::rate_limited:
    case SafeWFailure::server_error:
      // No category fits these, so the record shows the general hint together with the client's
      // own message.
      break;
  }
  return MassSendErrorKind::unclassified;
}

// A folder or a missing path is refused. The check looks at the file at this moment and does not
// hold it, so the file can still vanish before it is read.
void require_image(const QString& path) {
  if (!QFileInfo(path).isFile()) {
    throw MassSendError(QStringLiteral("图片文件不存在，请重新打开群发设置生成预览。"),
                        MassSendErrorKind::image_file);
  }
}

std::unique_ptr<safew_bot_client::SafeWBotClient> client_for(
    const SafeWChannelConfig& config, const std::shared_ptr<const HTTP客户端>& http,
    const std::atomic<bool>* cancel) {
  // The constructor can throw SafeWApiError, so callers build the client inside a try block. The
  // cancel flag is passed on as a plain pointer and has to outlive the client.
  return std::make_unique<safew_bot_client::SafeWBotClient>(
      config.bot_token, config.api_root, config.token_path_style,
      safew_bot_client::DEFAULT_TIMEOUT_SECONDS, http, cancel);
}

// One request of a settings check on a channel without a chat; its failure
// keeps the kind the client knew.
template <class Ask>
safew_bot_client::SafeWRequestResult ask_safew(const SafeWChannelConfig& config,
                                               const std::shared_ptr<const HTTP客户端>& http,
                                               const std::atomic<bool>* cancel, Ask ask) {
  // Checked outside the try block, since this already throws the MassSendError that callers
  // expect.
  check_channel(config, false);
  try {
    // The temporary client lives until the end of this statement, long enough for the request; the
    // reply is returned by value and does not depend on it. Building the client inside the try
    // turns a refused setting into a MassSendError as well.
    return ask(*client_for(config, http, cancel));
  } catch (const safew_bot_client::SafeWApiError& error) {
    throw MassSendError(error.消息(), kind_of(error));
  }
}

// A failure text from outside, without the token or the address that carries it.
QString redacted(const SafeWChannelConfig& config, const QString& text) {
  // The client is built with neither connection nor cancel flag, because it is needed for its
  // redact call and sends nothing.
  try {
    return client_for(config, nullptr, nullptr)->redact(text);
  } catch (const safew_bot_client::SafeWApiError&) {
    // If the settings do not allow a client, the token is still removed directly. It is trimmed
    // first, as a copy with surrounding spaces would not match the text.
    return 脱敏文本(text, {config.bot_token.trimmed()});
  }
}

// The record's words for a send whose answer never came: SafeW may have
// posted it, so the user looks before sending again.
QString answer_lost_text(const QString& cause) {
  // The cause is followed directly by the next sentence, so it has to bring its own full stop.
  return QStringLiteral("已发送，结果未知：") + cause +
         QStringLiteral("消息可能已经发出，请先到 SafeW 群里确认，再决定是否重新发送。");
}

QString text_of(const json& value) {
  // A string is unwrapped first, since dump() would put quotation marks around it. A numeric id
  // such as -1001 takes the last line and becomes "-1001".
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  if (value.is_null() || value.is_discarded()) return {};
  return QString::fromStdString(value.dump());
}

// An absent key, a null, a blank text and a parent that is not an object all give an empty text,
// so callers need a single test.
QString field(const json& object, const char* key) {
  return object.is_object() && object.contains(key) ? text_of(object[key]).trimmed() : QString();
}

QString chat_type_name(const QString& type) {
  if (type == QLatin1String("private")) return QStringLiteral("私聊");
  if (type == QLatin1String("group") || type == QLatin1String("supergroup"))
    return QStringLiteral("群聊");
  if (type == QLatin1String("channel")) return QStringLiteral("频道");
  return QStringLiteral("会话");
}

// Finds the chat in an update whichever kind of event it reports, trying the keys in the order
// listed. The result points into the update and is valid only as long as that stays alive and
// unchanged; null means no chat was found.
const json* chat_of(const json& update) {
  if (!update.is_object()) return nullptr;
  for (const char* key : {"message", "edited_message", "channel_post", "edited_channel_post",
                          "my_chat_member", "chat_member"}) {
    // Each level is tested before it is indexed, because reading a missing key from a const json
    // is undefined.
    if (update.contains(key) && update[key].is_object() && update[key].contains("chat") &&
        update[key]["chat"].is_object()) {
      return &update[key]["chat"];
    }
  }
  // A button press carries its chat one level deeper, inside the message it belongs to, so the
  // loop above can't find it.
  if (update.contains("callback_query") && update["callback_query"].is_object()) {
    const json& query = update["callback_query"];
    if (query.contains("message") && query["message"].is_object() &&
        query["message"].contains("chat") && query["message"]["chat"].is_object()) {
      return &query["message"]["chat"];
    }
  }
  return nullptr;
}

// Groups and channels have a title; a private chat is named from its parts. First name "A", last
// name "B" and user name "ab" give "A B (@ab)". With no name the result is "@ab", and with nothing
// at all a fixed label.
QString chat_title(const json& chat) {
  if (const QString title = field(chat, "title"); !title.isEmpty()) return title;
  QStringList parts;
  for (const char* key : {"first_name", "last_name"}) {
    if (const QString part = field(chat, key); !part.isEmpty()) parts << part;
  }
  const QString name = parts.join(QLatin1Char(' '));
  const QString username = field(chat, "username");
  if (!name.isEmpty() && !username.isEmpty()) return name + QStringLiteral(" (@") + username + ')';
  if (!username.isEmpty()) return QStringLiteral("@") + username;
  return name.isEmpty() ? QStringLiteral("未命名会话") : name;
}

// Carries over what is needed to send. The stored format and digest are left behind: handle_item
// reads the format from the item, and send works out its own content for the duplicate check.
MassSendTask task_of(const MassSendQueueItem& item) {
  MassSendTask task;
  task.plan_id = item.plan_id;
  task.content = item.content;
  task.target_chat_id = item.target_chat_id;
  task.target_chat_name = item.target_chat_name;
  task.channel = item.channel;
  task.attachment_path = item.attachment_path;
  return task;
}

// The outcome fields of a record, with the category and hint of the failure
// kind known where it failed.
void set_outcome(MassSendRecord& record, mass_send_records::RecordStatus status,
                 const QString& error, std::optional<MassSendErrorKind> kind,
                 const QString& sent_at, const QString& message_id) {
  // Overwrites all outcome fields together, so nothing from the sending state is left when a
  // record is finished. A record without a kind gets an empty category and hint.
  record.status = status;
  record.sent_at = sent_at;
  record.error_message = error;
  const MassSendErrorDiagnosis diagnosis = kind ? diagnosis_of(*kind) : MassSendErrorDiagnosis{};
  record.error_category = diagnosis.category;
  record.error_hint = diagnosis.hint;
  record.safe_w_message_id = message_id;
}

}  // namespace mass_send_service_cpp

namespace mass_send_service {

QString SafeWRecentChat::display_label() const {
  const QString dot = QStringLiteral(" \u00B7 ");
  return chat_type_name + dot + title + dot + chat_id;
}

QString task_send_format(const MassSendTask& task) {
  using mass_send_records::SendFormat;
  // The attachment decides between text and picture; the words in the content merely choose
  // between the two picture formats. A text that mentions a trend chart but has no file is still a
  // text.
  if (task.attachment_path.trimmed().isEmpty()) return send_format_text(SendFormat::Text);
  if (task.content.contains(QStringLiteral("趋势K线")) ||
      task.content.contains(QStringLiteral("趋势 K 线"))) {
    return send_format_text(SendFormat::TrendKline);
  }
  return send_format_text(SendFormat::ImagePlan);
}

// Describes a picture message as text, so that it can be digested and compared like any other
// content. The path is left out: the same bytes with the same caption give the same result from
// another folder, while a redrawn picture gives a different one. Both callers run require_image
// first; a file that can't be opened would count as size 0.
QString photo_record_content(const QString& caption, const QString& path) {
  QFile file(path);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  qint64 size = 0;
  if (file.open(QIODevice::ReadOnly)) {
    // Read in pieces of 262144 bytes, which keeps a large picture out of memory. The empty-piece
    // test ends the loop after a read error, when atEnd() might not become true.
    while (!file.atEnd()) {
      const QByteArray chunk = file.read(262144);
      if (chunk.isEmpty()) break;
      size += chunk.size();
      hash.addData(chunk);
    }
  }
  return caption + QStringLiteral("\n文件大小：") + QString::number(size) +
         QStringLiteral("\n文件摘要：") + QString::fromLatin1(hash.result().toHex());
}

// A null store is replaced by a default one, so the other methods use m_store without a check. The
// cancel flag is not owned and must outlive the service.
MassSendService::MassSendService(std::shared_ptr<const mass_send_store::MassSendStore> store,
                                 std::shared_ptr<const HTTP客户端> http,
                                 const std::atomic<bool>* cancel)
    : m_store(store ? std::move(store) : std::make_shared<const mass_send_store::MassSendStore>()),
      m_http(std::move(http)),
      m_cancel(cancel) {}

// Without given settings the stored ones are loaded anew for the call, so a change saved in
// between takes effect on the next one.
SafeWChannelConfig MassSendService::config_or_stored(
    const std::optional<SafeWChannelConfig>& config) const {
  return config ? *config : m_store->load_safew_config();
}

// Checks token and address without a chat and writes no record. The pause switch is not consulted,
// so a paused channel can still be tested. Failures arrive as MassSendError.
QString MassSendService::test_safew_connection(
    const std::optional<SafeWChannelConfig>& given) const {
  using namespace mass_send_service_cpp;
  refuse_on_gui_thread();
  const safew_bot_client::SafeWRequestResult reply =
      ask_safew(config_or_stored(given), m_http, m_cancel,
                [](safew_bot_client::SafeWBotClient& client) { return client.get_me(); });
  QString name;
  if (reply.result.is_object()) {
    // The first non-empty name wins, so a user name is preferred to a first name. A reply without
    // any of them still counts as a successful connection.
    for (const char* key : {"username", "first_name", "name"}) {
      name = field(reply.result, key);
      if (!name.isEmpty()) break;
    }
  }
  if (name.isEmpty()) name = QStringLiteral("未命名机器人");
  return QStringLiteral("SafeW 机器人连接成功：") + name;
}

std::vector<SafeWRecentChat> MassSendService::fetch_safew_recent_chats(
    const std::optional<SafeWChannelConfig>& given, int limit) const {
  using namespace mass_send_service_cpp;
  refuse_on_gui_thread();
  const safew_bot_client::SafeWRequestResult reply = ask_safew(
      config_or_stored(given), m_http, m_cancel, [limit](safew_bot_client::SafeWBotClient& client) {
        // A limit of 20 passes -20 and 20. The max() keeps the first argument below zero even when
        // the limit is 0 or negative.
        return client.get_updates(-std::max(1, limit), limit, 0);
      });
  if (!reply.result.is_array()) {
    throw MassSendError(QStringLiteral("SafeW 最近消息返回格式异常，暂时无法读取会话。"));
  }
  std::vector<SafeWRecentChat> chats;
  std::set<QString> seen;
  // Runs from the last update to the first, and the first sighting of a chat is the one kept.
  // Updates for chats A, B, A give A, then B, with A's title taken from its last update. The
  // decrement sits in the condition because the index is unsigned and could not drop below 0.
  for (std::size_t i = reply.result.size(); i-- > 0;) {
    const json* chat = chat_of(reply.result[i]);
    if (chat == nullptr) continue;
    const QString id = field(*chat, "id");
    // insert reports false for an id already seen, which skips the repeat in the same step.
    if (id.isEmpty() || !seen.insert(id).second) continue;
    QString type = field(*chat, "type");
    if (type.isEmpty()) type = QStringLiteral("unknown");
    chats.push_back({id, chat_title(*chat), type, chat_type_name(type)});
  }
  return chats;
}

MassSendRecord MassSendService::write_record(
    const MassSendTask& task, mass_send_records::RecordStatus status, const QString& error_message,
    std::optional<mass_send_records::MassSendErrorKind> kind, const QString& sent_at,
    const QString& message_id) const {
  using namespace mass_send_service_cpp;
  // Builds a new record from the task and an outcome and returns the store's version of it.
  // Callers should go on with that returned record, as send does when it later finishes the one it
  // stored.
  MassSendRecord record;
  record.channel = task.channel;
  record.plan_id = task.plan_id;
  record.target_chat_id = task.target_chat_id;
  record.target_chat_name = task.target_chat_name;
  // Must be taken from the same text that has_success_record is asked about, or a later duplicate
  // check would not find this record. For a picture that text is the one from
  // photo_record_content.
  record.content_digest = build_content_digest(task.content);
  record.content_preview = build_content_preview(task.content);
  record.created_at = now_text();
  set_outcome(record, status, error_message, kind, sent_at, message_id);
  record.send_format = task_send_format(task);
  // Kept for texts alone. The content of a picture record may hold the added size and digest
  // lines, which are not part of the message.
  if (record.send_format == send_format_text(SendFormat::Text)) record.retry_content = task.content;
  record.attachment_path = task.attachment_path;
  record.retry_of_record_id = task.retry_of_record_id;
  record.retry_index = task.retry_index;
  return m_store->append_record(record);
}

MassSendResult MassSendService::send_safew_text(const MassSendTask& task,
                                                const std::optional<SafeWChannelConfig>& config,
                                                bool allow_duplicate) const {
  return send(task, config_or_stored(config), allow_duplicate, false);
}

MassSendResult MassSendService::send_safew_photo(const MassSendTask& task,
                                                 const std::optional<SafeWChannelConfig>& config,
                                                 bool allow_duplicate) const {
  return send(task, config_or_stored(config), allow_duplicate, true);
}

// Problems found by the checks at the top are thrown and leave no record behind. Once the task is
// accepted, duplicates and client failures come back as a result with its stored record. A failure
// of the store itself is passed on as an exception.
MassSendResult MassSendService::send(const MassSendTask& given, const SafeWChannelConfig& config,
                                     bool allow_duplicate, bool photo) const {
  using namespace mass_send_service_cpp;
  refuse_on_gui_thread();
  check_channel(config, true);
  check_pause(config);
  const MassSendTask task = normalized_task(given, config);
  // Two copies are needed for a picture: task keeps the caption that is sent, while record_task
  // gets the description with size and digest that is stored and compared. For a text both hold
  // the same content.
  MassSendTask record_task = task;
  if (photo) {
    require_image(task.attachment_path);
    record_task.content = photo_record_content(task.content, task.attachment_path);
  }
  // Asked before a client is built, so a duplicate costs no request. It compares plan, chat and
  // content together: the same text for another plan or chat still goes out. The refused attempt
  // is itself recorded as skipped.
  if (!allow_duplicate &&
      m_store->has_success_record(task.plan_id, task.target_chat_id, record_task.content)) {
    const QString message = photo ? QStringLiteral("同一计划已向该 SafeW 会话成功发送过相同图片。")
                                  : QStringLiteral("同一计划已向该 SafeW 会话成功发送过相同内容。");
    return {
        false, message,
        write_record(record_task, RecordStatus::Skipped, message, MassSendErrorKind::duplicate)};
  }
  std::unique_ptr<safew_bot_client::SafeWBotClient> client;
  // Done before the sending record is stored. Nothing has left at this point, so refused settings
  // give a plain failed record and not an unknown one.
  try {
    client = client_for(config, m_http, m_cancel);
  } catch (const safew_bot_client::SafeWApiError& error) {
    return {false, error.消息(),
            write_record(record_task, RecordStatus::Failed, error.消息(), kind_of(error))};
  }
  // On disk before the request leaves: a crash or a lost answer leaves a
  // record that says the message may be there.
  MassSendRecord record = write_record(record_task, RecordStatus::Sending, {}, std::nullopt);
  // Changes the record stored above in place, so one attempt ends as one entry. It holds record by
  // reference, and that record carries the id the store returned.
  const auto finish = [&](RecordStatus status, const QString& error,
                          std::optional<MassSendErrorKind> kind, const QString& sent_at = {},
                          const QString& message_id = {}) {
    set_outcome(record, status, error, kind, sent_at, message_id);
    return m_store->finish_record(record);
  };
  safew_bot_client::SafeWRequestResult reply;
  try {
    reply = photo ? client->send_photo_file(task.target_chat_id, task.attachment_path, task.content)
                  : client->send_message(task.target_chat_id, task.content);
  } catch (const safew_bot_client::SafeWApiError& error) {
    // This test comes before the general failure: a lost answer must not be stored as failed,
    // since the message may already be in the chat.
    if (error.kind() == safew_bot_client::SafeWFailureKind::AnswerLost) {
      const QString message = answer_lost_text(error.消息());
      return {false, message,
              finish(RecordStatus::Unknown, message, MassSendErrorKind::answer_unknown)};
    }
    return {false, error.消息(), finish(RecordStatus::Failed, error.消息(), kind_of(error))};
  } catch (const 网络请求错误&) {
    // Broken off after the request went out (the client leaves these to us).
    const QString message = answer_lost_text(QStringLiteral("SafeW 连接在回复前中断。"));
    return {false, message,
            finish(RecordStatus::Unknown, message, MassSendErrorKind::answer_unknown)};
  }
  // The id is looked up under two names. If neither is present the send still counts as a success,
  // with an empty message id in the record.
  QString message_id = field(reply.result, "message_id");
  if (message_id.isEmpty()) message_id = field(reply.result, "id");
  return {true,
          photo ? QStringLiteral("SafeW 图片发送成功。") : QStringLiteral("SafeW 消息发送成功。"),
          finish(RecordStatus::Success, {}, std::nullopt, now_text(), message_id)};
}

// Stores a task for later and does not contact SafeW. It checks the channel but not the pause
// switch, so items can gather while sending is paused.
MassSendQueueItem MassSendService::enqueue_safew_task(
    const MassSendTask& given, const std::optional<SafeWChannelConfig>& config_in,
    const EnqueueOptions& options) const {
  using namespace mass_send_service_cpp;
  const SafeWChannelConfig config = config_or_stored(config_in);
  check_channel(config, true);
  MassSendTask task = normalized_task(given, config);
  QString format = options.send_format.trimmed();
  if (format.isEmpty()) format = task_send_format(task);
  // A digest from the caller is used as given and the picture is not read here. Without one it is
  // built by the same recipe as the send record, which makes the item's digest equal to the
  // record's for the same content.
  QString digest = options.content_digest.trimmed();
  if (digest.isEmpty()) {
    if (task.attachment_path.isEmpty()) {
      digest = build_content_digest(task.content);
    } else {
      require_image(task.attachment_path);
      digest = build_content_digest(photo_record_content(task.content, task.attachment_path));
    }
  }
  if (!task.attachment_path.isEmpty()) {
    // Runs once format and digest are settled, because the store needs both. The path it returns
    // replaces the caller's, and that is the one the item will be sent from.
    task.attachment_path =
        m_store->prepare_queue_attachment(task.attachment_path, task.plan_id, format, digest);
  }
  // Looks for an item with the same plan, chat, digest and format that is waiting, under way or
  // done. Such an item is returned as it is, without the new schedule or expiry. Failed, skipped
  // and cancelled items are not in the list, so the same content can be queued again after them.
  if (std::optional<MassSendQueueItem> existing = m_store->find_queue_item(
          task.plan_id, task.target_chat_id, digest, format,
          std::vector<QueueStatus>{QueueStatus::Pending, QueueStatus::Preparing,
                                   QueueStatus::Sending, QueueStatus::Success})) {
    return *existing;
  }
  MassSendQueueItem item;
  item.channel = task.channel;
  item.plan_id = task.plan_id;
  item.target_chat_id = task.target_chat_id;
  item.target_chat_name = task.target_chat_name;
  item.send_format = format;
  item.content = task.content;
  item.content_digest = digest;
  item.status = options.status;
  item.created_at = item.updated_at = now_text();
  // Without a schedule the item is dated with its creation time, so it does not wait for a later
  // moment.
  item.scheduled_at =
      options.scheduled_at.trimmed().isEmpty() ? item.created_at : options.scheduled_at;
  item.expires_at = options.expires_at;
  item.lottery_code = options.lottery_code;
  item.lottery_name = options.lottery_name;
  // Each issue field stands in for the other: with just a start issue of "101", both become "101".
  // This covers both directions, while normalize_queue_item fills the start issue alone.
  item.plan_issue = options.plan_issue.isEmpty() ? options.plan_start_issue : options.plan_issue;
  item.plan_start_issue =
      options.plan_start_issue.isEmpty() ? options.plan_issue : options.plan_start_issue;
  item.plan_end_issue = options.plan_end_issue;
  item.attachment_path = task.attachment_path;
  item.payload_json = options.payload_json;
  const MassSendQueueItem stored = m_store->append_queue_item(item);
  // Reports the stored item and not the local one, whose queue_id was left empty above.
  m_store->append_timing_event(QStringLiteral("queue_enqueued"),
                               {{"queue_id", stored.queue_id.toStdString()},
                                {"plan_id", stored.plan_id.toStdString()},
                                {"send_format", stored.send_format.toStdString()},
                                {"status", queue_status_text(stored.status).toStdString()},
                                {"scheduled_at", stored.scheduled_at.toStdString()},
                                {"plan_issue", stored.plan_issue.toStdString()}});
  return stored;
}

MassSendQueueProcessResult MassSendService::process_due_safew_queue_item(
    const std::optional<SafeWChannelConfig>& given) const {
  using namespace mass_send_service_cpp;
  const SafeWChannelConfig config = config_or_stored(given);
  // Checked before an item is fetched or claimed, so a paused queue stays untouched and continues
  // later. The leading false in the result says that no item was worked on.
  if (config.send_paused)
    return {false, QStringLiteral("SafeW 群发已暂停，队列保持待发送。"), {}, {}};
  // Takes a single item per call; a caller that wants to empty the queue calls again.
  const std::optional<MassSendQueueItem> item = m_store->next_due_queue_item();
  if (!item) return {false, QStringLiteral("当前没有到期的 SafeW 队列任务。"), {}, {}};
  return handle_item(*item, config);
}

MassSendQueueProcessResult MassSendService::process_safew_queue_item(
    const QString& queue_id, const std::optional<SafeWChannelConfig>& given) const {
  using namespace mass_send_service_cpp;
  const SafeWChannelConfig config = config_or_stored(given);
  if (config.send_paused)
    return {false, QStringLiteral("SafeW 群发已暂停，队列保持待发送。"), {}, {}};
  const std::optional<MassSendQueueItem> item = m_store->get_queue_item(queue_id);
  if (!item) return {false, QStringLiteral("没有找到对应的 SafeW 队列任务。"), {}, {}};
  // An item under way must not be sent twice, and a finished one must not be reopened. The
  // scheduled time is not compared, so a pending item can be sent early. Its expiry is still
  // checked in handle_item.
  if (item->status != QueueStatus::Pending) {
    return {false, QStringLiteral("只有待发送队列任务可以立即发送。"), item, {}};
  }
  return handle_item(*item, config);
}

// Takes one pending item to its end in fixed steps: skip it if expired, otherwise claim it, send
// it, and close it from the record. Both status changes that begin this work depend on the present
// state in the store, so the item passed in may be out of date without causing a second send.
MassSendQueueProcessResult MassSendService::handle_item(const MassSendQueueItem& item,
                                                        const SafeWChannelConfig& config) const {
  using namespace mass_send_service_cpp;
  refuse_on_gui_thread();
  const QString taken = QStringLiteral("队列任务已被其他发送任务处理。");
  const MassSendTask task = task_of(item);
  // Adds the item's identity to each event. Fields given by the caller win if a name occurs twice.
  auto event = [&](const char* name, json fields) {
    json all = {{"queue_id", item.queue_id.toStdString()},
                {"plan_id", item.plan_id.toStdString()},
                {"send_format", item.send_format.toStdString()}};
    all.update(fields);
    m_store->append_timing_event(QString::fromLatin1(name), all);
  };

  const std::optional<QDateTime> expires = parse_time(item.expires_at);
  // The moment of expiry itself counts as expired. An item whose expiry is empty or can't be read
  // has no limit and goes on to be sent.
  if (!item.expires_at.trimmed().isEmpty() && expires && 时钟::本地时间() >= *expires) {
    const QString message =
        QStringLiteral("队列任务已超过计划有效时间，系统已跳过，避免补发旧计划。");
    mass_send_store::QueueItemPatch skip;
    skip.status = QueueStatus::Skipped;
    skip.finished_at = now_text();
    skip.error_message = message;
    // Marked first, in one step: a second processor finds it no longer pending.
    if (!m_store->update_queue_item(item.queue_id, skip, {QueueStatus::Pending})) {
      return {false, taken, m_store->get_queue_item(item.queue_id), {}};
    }
    const MassSendRecord record = write_record(normalized_task(task, config), RecordStatus::Skipped,
                                               message, MassSendErrorKind::expired);
    // A second update, because the record's id exists only once the record has been written. It
    // names no expected status: the item is already skipped, so asking for pending would fail.
    mass_send_store::QueueItemPatch link;
    link.sent_record_id = record.record_id;
    link.error_category = record.error_category;
    link.error_hint = record.error_hint;
    const std::optional<MassSendQueueItem> skipped =
        m_store->update_queue_item(item.queue_id, link);
    event("queue_send_skipped", {{"status", "skipped"},
                                 {"plan_issue", item.plan_issue.toStdString()},
                                 {"reason", "expired"}});
    // The leading true means the item was dealt with; the inner result is false because nothing
    // was sent.
    return {true, message, skipped, MassSendResult{false, message, record}};
  }

  // Read from the monotonic clock, so setting the system time during a send does not distort the
  // duration.
  const double started = 时钟::单调秒();
  // The claim decides who sends. When several workers hold the same pending item, those that get
  // nothing back stop here and report its present state.
  const std::optional<MassSendQueueItem> claimed = m_store->claim_queue_item(item.queue_id);
  if (!claimed) return {false, taken, m_store->get_queue_item(item.queue_id), {}};
  // The attempt count is taken from the claimed item, as the one passed in was read before the
  // claim.
  event("queue_send_started",
        {{"plan_issue", item.plan_issue.toStdString()}, {"attempt_count", claimed->attempt_count}});

  // Text of an unforeseen exception may contain the request address, which can carry the token, so
  // it is redacted before it is stored or shown.
  const auto unexpected = [&](const std::exception& error, MassSendErrorKind kind) {
    const QString text = redacted(config, QString::fromUtf8(error.what()));
    return MassSendResult{false, text,
                          write_record(task, RecordStatus::Failed,
                                       QStringLiteral("SafeW 队列发送失败：") + text, kind)};
  };
  MassSendResult result;
  // The checks in send throw before it has written a record, so the handlers write one here and
  // the item can be linked to it. The general handler has to stay last, or it would take the
  // errors that know their own kind.
  try {
    // The format fixed at queueing decides how to send, not the present content. Duplicates are
    // refused, so content that has already reached this chat for the plan ends as skipped.
    result = item.send_format == send_format_text(SendFormat::Text)
                 ? send(task, config, false, false)
                 : send(task, config, false, true);
  } catch (const mass_send_records::MassSendStoreError&) {
    throw;  // the item stays "sending" until the stale recovery closes it
  } catch (const MassSendError& error) {
    result = {false, error.消息(),
              write_record(task, RecordStatus::Failed, error.消息(), error.kind())};
  } catch (const safew_bot_client::SafeWApiError& error) {
    result = {false, error.消息(),
              write_record(task, RecordStatus::Failed, error.消息(), kind_of(error))};
  } catch (const std::exception& error) {
    result = unexpected(error, MassSendErrorKind::unclassified);
  }

  mass_send_store::QueueItemPatch finish;
  // The queue has no status for a lost answer, so an unknown record closes the item as failed. The
  // difference survives in the category and hint copied below.
  finish.status = result.record.status == RecordStatus::Success   ? QueueStatus::Success
                  : result.record.status == RecordStatus::Skipped ? QueueStatus::Skipped
                                                                  : QueueStatus::Failed;
  finish.finished_at = now_text();
  finish.sent_record_id = result.record.record_id;
  finish.error_message = result.record.error_message;
  finish.error_category = result.record.error_category;
  finish.error_hint = result.record.error_hint;
  // Applies only while the item is still marked as sending. If something else has closed it
  // meanwhile, that state is left alone and read back on the next line for the result.
  std::optional<MassSendQueueItem> finished =
      m_store->update_queue_item(item.queue_id, finish, {QueueStatus::Sending});
  if (!finished) finished = m_store->get_queue_item(item.queue_id);
  // Milliseconds with one decimal: 1.23456 seconds becomes 12345.6, is rounded to 12346 and
  // divided to 1234.6.
  const double elapsed = std::round((时钟::单调秒() - started) * 10000.0) / 10.0;
  // If the item no longer exists, the event is still written, with an empty status.
  event("queue_send_finished",
        {{"status", finished ? queue_status_text(finished->status).toStdString() : std::string()},
         {"plan_issue", item.plan_issue.toStdString()},
         {"elapsed_ms", elapsed},
         {"record_id", result.record.record_id.toStdString()},
         {"error_category", result.record.error_category.toStdString()}});
  // The leading true says that the item was processed, not that it was delivered; delivery is told
  // by the inner result and its record.
  return {true, result.message, finished, result};
}

}  // namespace mass_send_service
