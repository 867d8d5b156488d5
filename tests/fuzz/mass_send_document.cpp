// The plan push document (the input up to the first NUL byte is the
// document, the rest its backup): reading never fails, a queued item and a
// record written over it are read back, and a bot token an older version
// left in the document is in neither file once the store has written.

#include "fuzz/support/fuzz_support.h"
#include "数据模块/mass_send_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace mass_send_document_fuzz {

using namespace mass_send_store;

QByteArray read_all(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A token found verbatim in the input's bytes, and only once.
QString plain_legacy_token(const QByteArray& input, const QByteArray& document) {
  const auto parsed = json::parse(document.constBegin(), document.constEnd(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return {};
  const QString token = mass_send_document::legacy_token(parsed);
  if (token.size() < 8) return {};
  for (const QChar c : token) {
    if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u':' && c != u'_' && c != u'-') {
      return {};
    }
  }
  return input.count(token.toUtf8()) == 1 ? token : QString();
}

}  // namespace mass_send_document_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fuzz_support;
  using namespace mass_send_document_fuzz;
  static const QString folder = prepare() + QStringLiteral("/mass_send");
  QDir(folder).removeRecursively();
  require(QDir().mkpath(folder), "cannot make the store folder");
  const QByteArray input = bytes(data, size);
  const qsizetype split = input.indexOf('\0');
  const QByteArray document = split < 0 ? input : input.left(split);
  const MassSendStore store(folder + QStringLiteral("/safew_mass_send.json"), 1.0);
  write_file(store.store_file(), document);
  if (split >= 0) write_file(store.backup_file(), input.mid(split + 1));
  const QString token = plain_legacy_token(input, document);

  const QDateTime now(QDate(2026, 3, 1), QTime(12, 0));
  (void)store.load_safew_config();
  (void)store.list_records(500);
  (void)store.list_queue(500);
  (void)store.next_due_queue_item(now);
  (void)store.recover_stale_sending_items(now);
  (void)store.recover_stale_preparing_items(now);

  MassSendQueueItem item;
  item.queue_id = QStringLiteral("fuzz-queue-item");
  item.plan_id = QStringLiteral("P1");
  item.target_chat_id = QStringLiteral("-100200");
  item.content = QStringLiteral("第1期");
  item.status = QueueStatus::Pending;
  store.append_queue_item(item);
  const auto queued = store.get_queue_item(item.queue_id);
  require(queued.has_value() && queued->status == QueueStatus::Pending,
          "a queued item is not read back as pending");
  require(store.claim_queue_item(item.queue_id).has_value(), "a pending item cannot be claimed");

  MassSendRecord record;
  record.record_id = QStringLiteral("fuzz-record");
  record.plan_id = QStringLiteral("P1");
  store.append_record(record);
  const std::vector<MassSendRecord> newest = store.list_records(1);
  require(newest.size() == 1 && newest.front().record_id == record.record_id,
          "an appended record is not the newest");

  if (!token.isEmpty()) {
    const QByteArray secret = token.toUtf8();
    require(!read_all(store.store_file()).contains(secret),
            "the legacy token stays in the document");
    require(!read_all(store.backup_file()).contains(secret),
            "the legacy token stays in the backup");
  }
  return 0;
}
