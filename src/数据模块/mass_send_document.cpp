/*
 * Works on the mass-send document as a JSON tree in memory: it reads fields leniently, trims the
 * queue and changes single queue entries. An update goes through modify_item, which finds the
 * entry, types it, lets the caller change it, stores it back, then trims the queue and stamps the
 * document. A trail, when passed, holds two lists that run parallel to the queue array, so that a
 * trim can skip entries an earlier one settled. Whoever rewrites an entry has to report it through
 * rewritten before the next trim, which otherwise goes by the old status.
 */
#include "数据模块/mass_send_document.h"

#include <algorithm>

namespace mass_send_document_cpp {

using namespace mass_send_records;
using mass_send_document::json;
using mass_send_document::text_of;

// The status of an entry a reader can type; nothing for one it would refuse.
std::optional<QueueStatus> readable_status(const json& entry) {
  // text_of gives empty text for a non-object, which the lines below would take for pending, so
  // such an entry is turned away first.
  if (!entry.is_object()) return std::nullopt;
  const QString word = text_of(entry, "status").trimmed();
  return word.isEmpty() ? std::optional(QueueStatus::Pending) : queue_status_from_text(word);
}

// Whether the fields reading fills in when blank are all stored. An entry
// another writer left without them is normalised once in the file, so its
// id and time stay put and its digest is taken before the content is cut.
bool filled(const json& entry) {
  static constexpr const char* keys[] = {"queue_id",       "channel",    "send_format",
                                         "content_digest", "created_at", "updated_at",
                                         "scheduled_at"};
  return std::all_of(std::begin(keys), std::end(keys), [&](const char* key) {
    // A text starting with a visible ASCII character is not blank: no
    // conversion needed to tell.
    if (entry.is_object()) {
      const auto found = entry.find(key);
      if (found != entry.end() && found->is_string()) {
        const std::string& text = found->get_ref<const std::string&>();
        // Both bounds matter: a leading space or control character may be followed by nothing
        // else, and a byte beyond ASCII may begin a wide space that trimmed() removes. Those texts
        // take the slower check below.
        if (!text.empty() && text.front() > ' ' && text.front() < '\x7f') return true;
      }
    }
    return !text_of(entry, key).trimmed().isEmpty();
  });
}

// A finished entry keeps a short content and no render snapshot. True when
// that changed it.
bool compact(json& entry) {
  bool changed = false;
  const QString content = text_of(entry, "content");
  const QString shortened = build_content_preview(content, COMPACT_QUEUE_CONTENT_LENGTH);
  // A missing content also reads as empty and may equal its own preview, so the key is tested
  // separately to get it written.
  if (shortened != content || !entry.contains("content")) {
    entry["content"] = shortened.toStdString();
    changed = true;
  }
  if (!entry.contains("payload_json") || !text_of(entry, "payload_json").isEmpty()) {
    entry["payload_json"] = "";
    changed = true;
  }
  return changed;
}

}  // namespace mass_send_document_cpp

namespace mass_send_document {

using namespace mass_send_records;
using namespace mass_send_document_cpp;

QString text_of(const json& mapping, const char* key) {
  if (!mapping.is_object()) return {};
  // One look-up: the keys of an entry are searched in order.
  const auto found = mapping.find(key);
  if (found == mapping.end()) return {};
  const json& value = *found;
  if (value.is_null()) return {};
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  // Any other value becomes its JSON text: 12 gives "12", true gives "true", and an object or
  // array its whole dump.
  return QString::fromStdString(value.dump());
}

QString stored_status(const json& entry) {
  const QString word = text_of(entry, "status").trimmed();
  // An unknown word comes back as it stands, where readable_status would give nothing.
  return word.isEmpty() ? queue_status_text(QueueStatus::Pending) : word;
}

bool among(const QString& word, const std::optional<std::vector<QueueStatus>>& statuses) {
  // No list lets every word pass, while an empty list matches none. In modify_item an empty
  // only_from means the opposite, no restriction.
  if (!statuses) return true;
  return std::any_of(statuses->begin(), statuses->end(),
                     [&](QueueStatus status) { return queue_status_text(status) == word; });
}

json empty_document() {
  const QString now = now_text();
  json config = config_to_json(SafeWChannelConfig{});
  config["bot_token"] = "";
  return json{{"schema_version", MASS_SEND_SCHEMA_VERSION},
              {"created_at", now.toStdString()},
              {"updated_at", now.toStdString()},
              {"safew_config", std::move(config)},
              {"records", json::array()},
              {"queue", json::array()}};
}

const json& array_or_empty(const json& document, const char* key) {
  // Static because a reference to it is returned and has to outlive the call.
  static const json empty = json::array();
  return document.contains(key) && document[key].is_array() ? document[key] : empty;
}

json& array_of(json& document, const char* key) {
  // A value of another type under the key is replaced, and so lost.
  if (!document.contains(key) || !document[key].is_array()) document[key] = json::array();
  return document[key];
}

void touch(json& document) { document["updated_at"] = now_text().toStdString(); }

QString legacy_token(const json& document) {
  return document.contains("safew_config") && document["safew_config"].is_object()
             ? text_of(document["safew_config"], "bot_token").trimmed()
             : QString();
}

void blank_token(json& document) {
  if (document.contains("safew_config") && document["safew_config"].is_object()) {
    document["safew_config"]["bot_token"] = "";
  }
}

void rewritten(Origins& origins, std::size_t index) {
  // A gap is filled with -1 too: index 3 on a list of two makes it four long, with 2 and 3 both
  // -1.
  if (index >= origins.size()) origins.resize(index + 1, -1);
  origins[index] = -1;
}

void rewritten(QueueTrail& trail, std::size_t index) {
  rewritten(trail.origins, index);
  if (index >= trail.settled.size()) trail.settled.resize(index + 1);
  // With the status forgotten, the next trim reads the entry again.
  trail.settled[index].reset();
}

void trim_queue(json& document, QueueTrail* trail) {
  // Entries are kept as stored and only the compacted ones are rewritten:
  // typing every entry and back on every write was most of a write's time;
  // looking through the ones a trim already settled was most of the rest.
  json& stored = array_of(document, "queue");
  Origins* origins = trail != nullptr ? &trail->origins : nullptr;
  if (trail != nullptr) {
    if (origins->size() != stored.size()) {
      origins->assign(stored.size(), -1);
      // Emptied so that the next check rebuilds it even if its length happened to fit: once the
      // origins are out of step, the statuses are not relied on either.
      trail->settled.clear();
    }
    if (trail->settled.size() != stored.size()) trail->settled.assign(stored.size(), std::nullopt);
  }
  const Settled unknown(trail != nullptr ? 0 : stored.size());
  const Settled& known = trail != nullptr ? trail->settled : unknown;
  Settled statuses;
  statuses.reserve(stored.size());
  int active = 0;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    statuses.push_back(known[i] ? known[i] : readable_status(stored[i]));
    active += statuses.back() && is_active(*statuses.back()) ? 1 : 0;
  }
  // Active entries may exceed the limit by themselves, and the room is then 0, not negative. Were
  // the limit 5, three active entries would leave room for two terminal ones, and seven would all
  // stay with no terminal one beside them.
  int terminal_room = std::max(0, MAX_MASS_SEND_QUEUE_ITEMS - active);
  std::vector<bool> keep(stored.size(), false);
  // Goes from the end, where the newest entries are, so the room is used up by them first. Testing
  // before the decrement keeps the unsigned index from wrapping at 0.
  for (std::size_t i = stored.size(); i-- > 0;) {
    if (!statuses[i]) continue;
    if (is_active(*statuses[i])) {
      keep[i] = true;
    } else if (terminal_room > 0) {
      keep[i] = true;
      --terminal_room;
    }
  }
  json queue = json::array();
  Origins kept;
  Settled settled;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (!keep[i]) continue;
    json& entry = stored[i];
    bool changed = false;
    if (!known[i] && !filled(entry)) {
      entry = queue_item_to_json(queue_item_from_json(entry));
      changed = true;
    }
    // compact stands on the left so that it runs even when the entry was just filled in; the other
    // way round, || would skip it.
    if (!known[i] && !is_active(*statuses[i])) changed = compact(entry) || changed;
    queue.push_back(std::move(entry));
    // Origins are carried over, not renumbered, so they still point to the places before the whole
    // operation: 0, 1, 2, -1 with the first entry dropped becomes 1, 2, -1.
    if (origins != nullptr) kept.push_back(changed ? -1 : (*origins)[i]);
    settled.push_back(statuses[i]);
  }
  stored = std::move(queue);
  if (trail != nullptr) {
    trail->origins = std::move(kept);
    trail->settled = std::move(settled);
  }
}

int index_of(const json& document, const QString& queue_id) {
  const json& queue = array_or_empty(document, "queue");
  for (std::size_t i = queue.size(); i-- > 0;) {
    // Only the stored id is trimmed here, so the caller has to pass one without outer blanks.
    if (text_of(queue[i], "queue_id").trimmed() == queue_id) return static_cast<int>(i);
  }
  return -1;
}

std::optional<MassSendQueueItem> modify_item(json& document, const QString& queue_id,
                                             const std::vector<QueueStatus>& only_from,
                                             const std::function<void(MassSendQueueItem&)>& change,
                                             QueueTrail* trail) {
  // Tested here instead of calling array_of, so a failed update does not put an empty queue into
  // the document.
  if (!document.contains("queue") || !document["queue"].is_array()) {
    throw MassSendStoreError(QStringLiteral("没有找到可更新的队列任务。"));
  }
  const int index = index_of(document, queue_id);
  if (index < 0) throw MassSendStoreError(QStringLiteral("没有找到对应的队列任务。"));
  json& entry = document["queue"][static_cast<std::size_t>(index)];
  MassSendQueueItem item = queue_item_from_json(entry);
  if (!only_from.empty() &&
      std::find(only_from.begin(), only_from.end(), item.status) == only_from.end()) {
    return std::nullopt;
  }
  change(item);
  item.updated_at = now_text();
  item = normalize_queue_item(std::move(item));
  entry = queue_item_to_json(item);
  // Has to come before the trim: an entry settled as pending and now finished would otherwise
  // still count as active and keep its full content.
  if (trail != nullptr) rewritten(*trail, static_cast<std::size_t>(index));
  trim_queue(document, trail);
  touch(document);
  // The trim may have moved the entry, so its index is looked up again, by the item's own id in
  // case the change altered it. A finished entry older than the room allows may be gone
  // altogether; the caller then gets the item as it was before the trim, otherwise as stored, with
  // its content shortened if finished.
  const int stored = index_of(document, item.queue_id);
  return stored < 0 ? item
                    : queue_item_from_json(document["queue"][static_cast<std::size_t>(stored)]);
}

void apply(const QueueItemPatch& patch, MassSendQueueItem& item) {
  // An empty text in the patch is still a value and clears the field; only an absent one leaves it
  // alone.
  auto set = [](const auto& value, auto& field) {
    if (value) field = *value;
  };
  set(patch.status, item.status);
  set(patch.content, item.content);
  set(patch.scheduled_at, item.scheduled_at);
  set(patch.expires_at, item.expires_at);
  set(patch.started_at, item.started_at);
  set(patch.finished_at, item.finished_at);
  set(patch.attachment_path, item.attachment_path);
  set(patch.payload_json, item.payload_json);
  set(patch.prepared_at, item.prepared_at);
  set(patch.prepare_attempt_count, item.prepare_attempt_count);
  set(patch.attempt_count, item.attempt_count);
  set(patch.sent_record_id, item.sent_record_id);
  set(patch.error_message, item.error_message);
  set(patch.error_category, item.error_category);
  set(patch.error_hint, item.error_hint);
}

}  // namespace mass_send_document
