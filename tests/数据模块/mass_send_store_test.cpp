/*
 * Checks the store that keeps settings, send records and the queue in one JSON document, with a
 * backup, a credential file, a lock, an attachments folder and a timing log beside it. Helpers
 * read and write these files directly, so a test can play another writer or see what is really on
 * disk. Many tests put a document in place, run operations on the store and compare bytes, listed
 * entries or the text of a refusal. Others let threads or a second process compete for the
 * document, or make a write fail and check that nothing changed.
 */
#include "数据模块/mass_send_store.h"

#include "common/json_file.h"
#include "common/时钟工具.h"
#include "support/test_literals.h"
#include "support/test_runtime.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace mass_send_store_test {

using namespace mass_send_records;
using mass_send_store::MassSendStore;
using mass_send_store::QueueItemPatch;
using json = nlohmann::ordered_json;

// A missing or unreadable file gives the same empty result as an empty one, so a comparison with
// expected bytes fails cleanly.
QByteArray read_all(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes past the store: no lock, no backup, no trimming. The parent folder is made first because
// a fresh test has none for the document yet. A failed ASSERT_TRUE leaves this helper alone; the
// calling test runs on with the failure noted.
void write_all(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// Empty when equal, else where the two first differ and what follows there.
QString first_difference(const QByteArray& a, const QByteArray& b) {
  // Runs over the common beginning. If one text is the beginning of the other, at stops at the
  // shorter size, which still counts as a difference.
  qsizetype at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  if (at == a.size() && at == b.size()) return {};
  // Shows 40 bytes before the difference and 80 from it on: for at = 100 these are bytes 60 to
  // 179. Near the start the window begins at 0. Both excerpts go into one arg() call, so a "%3"
  // inside the first is not taken for a place to fill.
  return QStringLiteral("at %1: %2 | %3")
      .arg(at)
      .arg(QString::fromUtf8(a.mid(std::max<qsizetype>(0, at - 40), 120)),
           QString::fromUtf8(b.mid(std::max<qsizetype>(0, at - 40), 120)));
}

// The writes of `file` while it lives find their sync refused.
class RefusedSync {
 public:
  // The fault is registered under the file's path and taken back by the destructor, so an early
  // return from an ASSERT or an exception cannot leave it on for later writes.
  explicit RefusedSync(QString file) : m_file(std::move(file)) {
    json_file::set_write_fault_for_tests(m_file, json_file::写入故障::无法落盘);
  }
  ~RefusedSync() { json_file::set_write_fault_for_tests(m_file, json_file::写入故障::无); }
  // A copy that ended first would lift the fault while the original is still meant to hold it.
  RefusedSync(const RefusedSync&) = delete;
  RefusedSync& operator=(const RefusedSync&) = delete;

 private:
  QString m_file;
};

// Whether `text` ends in a temporary beside `file` ("<file>.XXXXXX").
bool ends_in_temporary_of(const QString& text, const QString& file) {
  // The dot and six letters or digits make 7 characters: in "a.json.x1Y2z3" the end is ".x1Y2z3"
  // and the rest ends in "a.json". The min() is needed because Qt leaves chopped() undefined for
  // more characters than the text has.
  static const QRegularExpression suffix(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
  return text.chopped(std::min<qsizetype>(7, text.size())).endsWith(file) &&
         suffix.match(text.right(7)).hasMatch();
}

// The files beside `file` named after it that are none of the store's own
// (".bak", ".lock", ".credential"): what a write left behind.
QStringList left_beside(const QString& file) {
  const QFileInfo info(file);
  QStringList left;
  for (const QString& name :
       info.absoluteDir().entryList({info.fileName() + QStringLiteral(".*")},
                                    QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System)) {
    // The ending is compared as a whole, so ".bak" is passed over while a leftover such as
    // ".bak.x1Y2z3" is reported.
    const QString suffix = name.mid(info.fileName().size());
    if (suffix != u".bak" && suffix != u".lock" && suffix != u".credential") left << name;
  }
  return left;
}

// Catches the store's own error type alone. Another exception escapes and fails the test, so an
// unrelated error is not mistaken for a refusal.
template <typename Call>
QString failure(Call&& call) {
  try {
    call();
  } catch (const MassSendStoreError& error) {
    return error.消息();
  }
  return QStringLiteral("<no error>");
}

// The order of the members matters, since path is built from folder and store from path. The
// subfolder 计划群发 is not made here, so the store's first write has to cope with its absence.
class 群发存储 : public ::testing::Test {
 protected:
  群发存储()
      : folder(test_runtime::fresh_dir(QStringLiteral("mass_send"))),
        path(QDir(folder).filePath(QStringLiteral("计划群发/safew_mass_send.json"))),
        store(path, 1.0) {}

  MassSendQueueItem item(const QString& id, QueueStatus status,
                         const QString& content = q("计划")) {
    MassSendQueueItem value;
    value.queue_id = id;
    value.plan_id = QStringLiteral("P1");
    value.target_chat_id = QStringLiteral("-100200");
    value.content = content;
    value.status = status;
    return value;
  }
  // A document with these queue entries as they would be stored.
  void store_queue(const std::vector<MassSendQueueItem>& items) {
    // The entries are normalised, but the file is written directly. A queue may therefore exceed
    // the limit or hold long finished texts until a write by the store trims it.
    json queue = json::array();
    for (const auto& value : items)
      queue.push_back(queue_item_to_json(normalize_queue_item(value)));
    write_all(path, QByteArray::fromStdString(
                        json_file::dump({{"schema_version", 1}, {"queue", queue}})));
  }
  // Reads the file from disk, independent of what the store keeps in memory.
  json document() const { return json_file::read(path).值; }

  QString folder;
  QString path;
  MassSendStore store;
};

TEST_F(群发存储, 首次使用和备份) {
  // Reading the settings without a document gives the defaults and must not create the file.
  EXPECT_EQ(store.load_safew_config(), SafeWChannelConfig{});
  EXPECT_FALSE(QFileInfo::exists(path));

  SafeWChannelConfig config;
  // What comes back is tidied: the spaces around the id are gone, and 50 ms is raised to the lower
  // bound of 100.
  config.target_chat_id = QStringLiteral(" -100200 ");
  config.interval_ms = 50;
  store.save_safew_config(config);
  EXPECT_TRUE(QFileInfo::exists(path));
  // The first save replaces nothing, so there is nothing to back up. The second one leaves the
  // earlier document in the backup.
  EXPECT_FALSE(QFileInfo::exists(store.backup_file()));
  store.save_safew_config(config);
  EXPECT_TRUE(QFileInfo::exists(store.backup_file()));
  const SafeWChannelConfig read = store.load_safew_config();
  EXPECT_EQ(read.target_chat_id, QStringLiteral("-100200"));
  EXPECT_EQ(read.interval_ms, 100);
  EXPECT_EQ(document()["schema_version"], 1);
  EXPECT_EQ(left_beside(path), QStringList());
}

TEST_F(群发存储, 令牌只在凭据文件里) {
  SafeWChannelConfig config;
  config.bot_token = QStringLiteral(" 123456:SECRET-token ");
  // Saved twice so that the backup exists and can be searched as well.
  store.save_safew_config(config);
  store.save_safew_config(config);
  EXPECT_EQ(store.load_safew_config().bot_token, QStringLiteral("123456:SECRET-token"));
  EXPECT_TRUE(QFileInfo::exists(store.credential_file()));
  for (const QString& file : {path, store.backup_file()}) {
    EXPECT_FALSE(read_all(file).contains("SECRET")) << file.toStdString();
    EXPECT_EQ(json_file::read(file).值["safew_config"]["bot_token"], "");
  }
  // Another store object on the same document sees the same token.
  EXPECT_EQ(MassSendStore(path).load_safew_config().bot_token,
            QStringLiteral("123456:SECRET-token"));

  config.bot_token.clear();
  // Saving a cleared token deletes the credential file, so a removed token does not come back with
  // the next load.
  store.save_safew_config(config);
  EXPECT_FALSE(QFileInfo::exists(store.credential_file()));
  EXPECT_TRUE(store.load_safew_config().bot_token.isEmpty());
}

TEST_F(群发存储, 旧版本文档里的令牌搬走) {
  const json old = {
      {"schema_version", 1},
      {"safew_config", {{"bot_token", "999:LEGACY-secret"}, {"target_chat_id", "-1"}}},
      {"records", json::array()},
      {"queue", json::array()}};
  write_all(path, QByteArray::fromStdString(json_file::dump(old)));
  // The backup gets the token too, since cleaning the main file alone would leave it readable
  // there.
  write_all(store.backup_file(), QByteArray::fromStdString(json_file::dump(old)));
  // This load does the moving: it returns the token and takes it out of both files. The second
  // load below can no longer find it in either document, so its result shows that the token was
  // kept elsewhere.
  EXPECT_EQ(store.load_safew_config().bot_token, QStringLiteral("999:LEGACY-secret"));
  EXPECT_FALSE(read_all(path).contains("LEGACY"));
  EXPECT_FALSE(read_all(store.backup_file()).contains("LEGACY"));
  EXPECT_EQ(left_beside(path), QStringList());
  EXPECT_EQ(store.load_safew_config().bot_token, QStringLiteral("999:LEGACY-secret"));
  EXPECT_EQ(store.load_safew_config().target_chat_id, QStringLiteral("-1"));
}

TEST_F(群发存储, 损坏的文档从备份读) {
  SafeWChannelConfig config;
  config.target_chat_id = QStringLiteral("-100200");
  store.save_safew_config(config);
  store.save_safew_config(config);  // .bak now holds the same content
  write_all(path, "{ broken");
  EXPECT_EQ(store.load_safew_config().target_chat_id, QStringLiteral("-100200"));
  MassSendRecord record;
  record.status = RecordStatus::Success;
  // The main file cannot be parsed, so the append starts from the backup and repairs the document,
  // settings included. The backup then receives the bytes that were replaced, broken as they are,
  // which leaves the main file as the good copy.
  store.append_record(record);
  EXPECT_EQ(json_file::read(path).状态, json_file::读取状态::正常);
  EXPECT_EQ(document()["safew_config"]["target_chat_id"], "-100200");
  EXPECT_EQ(read_all(store.backup_file()), QByteArray("{ broken"));

  // A document that parses but is no object is read as empty, without the backup.
  write_all(path, "[1]");
  EXPECT_TRUE(store.load_safew_config().target_chat_id.isEmpty());
}

TEST_F(群发存储, 备份是上一次写入的文档) {
  SafeWChannelConfig config;
  config.target_chat_id = QStringLiteral("-1");
  store.save_safew_config(config);
  const QByteArray first = read_all(path);
  config.target_chat_id = QStringLiteral("-2");
  store.save_safew_config(config);
  // The backup is one write behind: after saving -2 it holds the document with -1, and after the
  // append the one with -2. This goes for a write of records just as for one of settings.
  EXPECT_EQ(read_all(store.backup_file()), first);
  const QByteArray second = read_all(path);
  store.append_record(MassSendRecord{});
  EXPECT_EQ(read_all(store.backup_file()), second);
  EXPECT_EQ(json_file::read(path).值["safew_config"]["target_chat_id"], "-2");
  EXPECT_EQ(left_beside(path), QStringList());
}

TEST_F(群发存储, 记录只追加且保留最新五百条) {
  std::vector<json> records;
  // Fills the history to its limit with r0 to r499, so the next append has to drop exactly one:
  // r500 comes in and r0 goes.
  for (int i = 0; i < MAX_MASS_SEND_RECORDS; ++i) {
    MassSendRecord record;
    record.record_id = QStringLiteral("r%1").arg(i);
    record.status = RecordStatus::Failed;
    records.push_back(record_to_json(normalize_record(record)));
  }
  write_all(path, QByteArray::fromStdString(json_file::dump({{"records", records}})));
  MassSendRecord newest;
  newest.record_id = QStringLiteral("r500");
  newest.plan_id = QStringLiteral(" P9 ");
  newest.target_chat_id = QStringLiteral("-100200");
  newest.content_digest = build_content_digest(q("第9期"));
  newest.status = RecordStatus::Success;
  newest.retry_of_record_id = QStringLiteral("r3");
  store.append_record(newest);
  // The list runs from newest to oldest, the reverse of the order in the file. A limit of 0, as
  // tried below, is raised to 1.
  const std::vector<MassSendRecord> listed = store.list_records(1000);
  ASSERT_EQ(listed.size(), 500u);
  EXPECT_EQ(listed.front().record_id, QStringLiteral("r500"));
  EXPECT_EQ(listed.back().record_id, QStringLiteral("r1"));
  EXPECT_EQ(store.list_records(0).size(), 1u);
  // Plan and chat match although " P9 " was saved and " -100200" is asked for, both with spaces.
  // The content is compared by its digest, so 第8期 finds nothing under the same plan and chat.
  EXPECT_TRUE(
      store.has_success_record(QStringLiteral("P9"), QStringLiteral(" -100200"), q("第9期")));
  EXPECT_FALSE(
      store.has_success_record(QStringLiteral("P9"), QStringLiteral("-100200"), q("第8期")));
  EXPECT_EQ(store.count_retry_records(QStringLiteral(" r3 ")), 1);
  // The other 499 records carry no retry id. An empty id must give 0 and not match all of these.
  EXPECT_EQ(store.count_retry_records(QString()), 0);
}

// The store keeps what it last read or wrote; a file another writer changed
// meanwhile is read again, even an edit in place of the same length.
TEST_F(群发存储, 别的写入者改过的文档重新读取) {
  MassSendRecord record;
  record.record_id = QStringLiteral("r1");
  record.content_preview = q("第一期计划");
  record.status = RecordStatus::Success;
  store.append_record(record);
  // After this read the store holds the document in memory, so the edit that follows happens
  // behind its back.
  ASSERT_EQ(store.list_records(10).front().content_preview, q("第一期计划"));

  QByteArray bytes = read_all(path);
  // 一 and 二 take three bytes each in UTF-8, so the file keeps its size and a check by size alone
  // would miss the edit.
  const QByteArray from = q("第一期计划").toUtf8();
  const QByteArray to = q("第二期计划").toUtf8();
  ASSERT_EQ(from.size(), to.size());
  bytes.replace(from, to);
  write_all(path, bytes);
  EXPECT_EQ(store.list_records(10).front().content_preview, q("第二期计划"));

  // Replaced whole by another writer, then appended to through the store.
  ASSERT_TRUE(json_file::write_atomic(
      path, {{"schema_version", 1}, {"records", json::array()}, {"queue", json::array()}}));
  // If the append built on the copy in memory, r1 would come back with it. A single entry shows
  // that it started from the replaced file.
  record.record_id = QStringLiteral("r2");
  store.append_record(record);
  const std::vector<MassSendRecord> listed = store.list_records(10);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed.front().record_id, QStringLiteral("r2"));
}

// Each operation writes exactly what the whole document's dump is, with
// every entry as it now stands: compared with a second store whose file is
// changed by one byte before each step, so that it reads the file anew and
// writes every entry afresh.
TEST_F(群发存储, 写下的文档就是整份文档的转储) {
  // The two stores do the same step one after the other. With a running clock they could write
  // different times, and the documents could not be compared byte by byte.
  const 时钟::测试时钟 clock(QDateTime::fromMSecsSinceEpoch(1'750'000'000'000, Qt::UTC));
  const QString reference_path =
      QDir(test_runtime::fresh_dir(QStringLiteral("mass_send_reference")))
          .filePath(QStringLiteral("safew_mass_send.json"));
  MassSendStore reference(reference_path, 1.0);
  auto record = [](const QString& id, const QString& preview) {
    MassSendRecord value;
    value.record_id = id;
    value.plan_id = QStringLiteral("P1");
    value.content_preview = preview;
    value.status = RecordStatus::Success;
    return value;
  };
  // At both limits: 500 records, 120 pending and 120 finished queue items,
  // these as another writer left them, not yet compacted.
  auto full_document = [&] {
    json records = json::array();
    for (int i = 0; i < MAX_MASS_SEND_RECORDS; ++i) {
      records.push_back(record_to_json(
          normalize_record(record(QStringLiteral("r%1").arg(i), QString(40, QChar(u'计'))))));
    }
    json queue = json::array();
    // Items q0 to q119 are pending, q120 to q239 finished. The finished ones keep 400 characters
    // and a payload, so there is still something to shorten when the store writes.
    for (int i = 0; i < MAX_MASS_SEND_QUEUE_ITEMS; ++i) {
      MassSendQueueItem entry =
          item(QStringLiteral("q%1").arg(i), i < 120 ? QueueStatus::Pending : QueueStatus::Success,
               QString(400, QChar(u'划')));
      entry.payload_json = QStringLiteral("{\"image\": 1}");
      queue.push_back(queue_item_to_json(normalize_queue_item(entry)));
    }
    return QByteArray::fromStdString(json_file::dump({{"schema_version", 1},
                                                      {"created_at", "2026-01-01T00:00:00"},
                                                      {"records", records},
                                                      {"queue", queue}}));
  };
  using Step = std::function<void(MassSendStore&, const QString&)>;
  // The id is captured by value because the step runs long after claim_of has returned. A step
  // gets the store and the path of its file; the path serves those that edit the file or make its
  // writes fail.
  auto claim_of = [](const QString& id) -> Step {
    return [id](MassSendStore& s, const QString&) { ASSERT_TRUE(s.claim_queue_item(id)); };
  };
  const Step claim = claim_of(QStringLiteral("q7"));
  const Step append_record = [&](MassSendStore& s, const QString&) {
    s.append_record(record(QStringLiteral("new"), q("新记录")));
  };
  // A finished item with 800 characters on a full queue: one call has to shorten the new text and
  // also drop an old finished entry.
  const Step append_item = [&](MassSendStore& s, const QString&) {
    s.append_queue_item(item(QStringLiteral("new"), QueueStatus::Success, QString(800, u'划')));
  };
  // Turns a pending item into a finished one with 600 characters, so an entry that had to stay
  // whole becomes one that may be shortened or dropped.
  const Step finish = [](MassSendStore& s, const QString&) {
    QueueItemPatch patch;
    patch.status = QueueStatus::Success;
    patch.content = QString(600, QChar(u'完'));
    ASSERT_TRUE(s.update_queue_item(QStringLiteral("q3"), patch));
  };
  const Step finish_record = [&](MassSendStore& s, const QString&) {
    s.finish_record(record(QStringLiteral("r499"), q("已发送")));
  };
  const Step invalid_text = [&](MassSendStore& s, const QString&) {
    // A lone surrogate, text that has no UTF-8 of its own.
    s.append_record(record(QStringLiteral("odd"), QString(QChar(0xD800)) + q("计划")));
  };
  const Step cancel = [](MassSendStore& s, const QString&) {
    s.cancel_queue_item(QStringLiteral("q9"));
  };
  // The added hour puts a claim made earlier in the same case far beyond the 300 s after which a
  // sending item counts as interrupted.
  const Step recover = [](MassSendStore& s, const QString&) {
    s.next_due_queue_item(时钟::本地时间().addSecs(3600));
  };
  const Step config = [](MassSendStore& s, const QString&) {
    SafeWChannelConfig changed;
    changed.target_chat_name = q("目标群");
    changed.bot_token = QStringLiteral("123456:secret-token");
    s.save_safew_config(changed);
  };
  // One operation on the queue and one on the records fail. Neither may leave a trace in the
  // store's memory, or the next good write would carry the entry "lost" or the claim of q8 into
  // the file. claim_after claims q8 again and succeeds only if it is still pending.
  const Step failed_write = [&](MassSendStore& s, const QString& file) {
    json_file::set_write_fault_for_tests(file, json_file::写入故障::无法写入);
    EXPECT_NE(failure([&] { s.claim_queue_item(QStringLiteral("q8")); }),
              QStringLiteral("<no error>"));
    EXPECT_NE(failure([&] { s.append_record(record(QStringLiteral("lost"), q("丢"))); }),
              QStringLiteral("<no error>"));
    json_file::set_write_fault_for_tests(file, json_file::写入故障::无);
  };
  // Here the message names the temporary file the write had got to. That file must be gone while
  // the fault is still in force, not just after a later write has cleared up.
  const Step failed_sync = [&](MassSendStore& s, const QString& file) {
    const RefusedSync refused(file);
    const QString message = failure([&] { s.claim_queue_item(QStringLiteral("q8")); });
    EXPECT_TRUE(message.startsWith(q("群发数据无法保存：无法写入磁盘：")));
    EXPECT_TRUE(ends_in_temporary_of(message, file)) << message.toStdString();
    EXPECT_EQ(left_beside(file), QStringList());
  };
  const Step claim_after = claim_of(QStringLiteral("q8"));
  // Changes one queue entry and one record by position. A store that reuses text it kept for
  // unchanged entries must notice these two, or its next write would undo the edit.
  const Step other_writer = [](MassSendStore&, const QString& file) {
    json changed = *json_file::parse(read_all(file));
    changed["queue"][10]["content"] = "另一个程序改过";
    changed["records"][5]["status"] = "failed";
    write_all(file, QByteArray::fromStdString(json_file::dump(changed)));
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // The order within a case matters: store carries its memory from step to step, so an entry that
  // went stale in one step shows when a later one writes the document.
  const std::vector<Case> cases = {
      {"claim", {claim, claim_of(QStringLiteral("q119")), claim_of(QStringLiteral("q0"))}},
      {"append record", {append_record, append_record, finish_record}},
      {"trim after a write without one", {append_record, append_item}},
      {"append queue item and trim", {append_item, append_item, finish, claim}},
      // The statuses a trim kept follow their entries past the one it dropped.
      {"trim, then trim again", {finish, append_item, append_item}},
      {"invalid text", {invalid_text, claim}},
      {"cancel, recover, configure", {claim, cancel, recover, config, append_item}},
      {"failed write, then more", {claim, failed_write, claim_after, append_record}},
      {"failed sync, then more", {claim, failed_sync, claim_after, append_record}},
      {"another writer between", {claim, other_writer, append_item, other_writer, claim_after}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray start = full_document();
    // The same two store objects serve all cases, so putting the start document back is itself a
    // change by another writer that they have to notice.
    write_all(path, start);
    write_all(reference_path, start);
    for (std::size_t n = 0; n < c.steps.size(); ++n) {
      SCOPED_TRACE(n);
      // Whitespace after the value is still valid JSON, so this changes the file but not the
      // document. The file of store gets no such nudge, which lets it go on from memory.
      write_all(reference_path, read_all(reference_path) + '\n');
      c.steps[n](store, path);
      c.steps[n](reference, reference_path);
      const QByteArray written = read_all(path);
      // Where nothing was written (a step that failed) the byte is still there.
      const QByteArray expected = read_all(reference_path).trimmed();
      // Stops at the first difference, because the steps that follow would start from documents
      // that already disagree.
      ASSERT_EQ(first_difference(written, expected), QString());
      EXPECT_FALSE(written.contains("secret-token"));
      const std::optional<json> parsed = json_file::parse(written);
      ASSERT_TRUE(parsed);
      // Parsing and dumping once more must give the same bytes. This catches a document that both
      // stores wrote alike and that parses, but is not in the form a full dump has, for example
      // with other spacing.
      ASSERT_EQ(written, QByteArray::fromStdString(json_file::dump(*parsed)));
    }
  }
}

TEST_F(群发存储, 没能落盘的写入报错且旧文件不变) {
  store_queue({item(QStringLiteral("q1"), QueueStatus::Pending)});
  store.append_record(MassSendRecord{});  // a backup to keep as well
  const QString source = QDir(folder).filePath(QStringLiteral("new.png"));
  write_all(source, "new-bytes");
  // The name prepare_queue_attachment builds for plan P, format 文本, digest d and a .png source.
  // The copy in the third case therefore has to replace a file that exists, and the old bytes must
  // survive the failure.
  const QString attachment = QDir(store.attachments_dir()).filePath(q("P-文本-d.png"));
  write_all(attachment, "old-bytes");
  struct Case {
    const char* name;
    QString file;
    std::function<void()> write;
    QString message;
  };
  const std::vector<Case> cases = {
      {"claim", path, [&] { store.claim_queue_item(QStringLiteral("q1")); },
       q("群发数据无法保存：")},
      {"record", path, [&] { store.append_record(MassSendRecord{}); }, q("群发数据无法保存：")},
      {"attachment", attachment,
       [&] { store.prepare_queue_attachment(source, "P", q("文本"), "d"); },
       q("群发附件无法保存：")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray kept = read_all(c.file);
    const QByteArray backup = read_all(store.backup_file());
    {
      // The inner block ends the fault before the checks, so they look at the files under normal
      // conditions. The message is the general text of the operation, then the reason, then the
      // path of the temporary file.
      const RefusedSync refused(c.file);
      const QString message = failure(c.write);
      EXPECT_TRUE(message.startsWith(c.message + q("无法写入磁盘："))) << message.toStdString();
      EXPECT_TRUE(ends_in_temporary_of(message, c.file)) << message.toStdString();
    }
    EXPECT_EQ(read_all(c.file), kept);
    EXPECT_FALSE(QFileInfo(c.file).isSymLink());
    // A failed write may not touch the backup either, or the earlier document would be lost
    // without a new one taking its place.
    EXPECT_EQ(read_all(store.backup_file()), backup);
    // What the store reads next is what the file holds.
    EXPECT_EQ(store.get_queue_item(QStringLiteral("q1"))->status, QueueStatus::Pending);
    // One record is the one appended before the loop. A second would mean that the refused record
    // stayed in the store's memory.
    EXPECT_EQ(store.list_records(600).size(), 1u);
    EXPECT_EQ(left_beside(c.file), QStringList());
  }
  // Nothing left behind stops the next write.
  EXPECT_TRUE(store.claim_queue_item(QStringLiteral("q1")));
  EXPECT_EQ(store.prepare_queue_attachment(source, "P", q("文本"), "d"), attachment);
  EXPECT_EQ(read_all(attachment), QByteArray("new-bytes"));
}

TEST_F(群发存储, 队列裁剪和压缩) {
  struct Case {
    int active;
    int terminal;
    int kept_terminal;
  };
  // The limit is 240 items, and active ones come first. With 250 active no finished item stays,
  // and the queue exceeds the limit rather than lose a waiting one. With 200 active there is room
  // for 40 of the 100 finished.
  for (const Case c : {Case{250, 30, 0}, Case{200, 100, 40}}) {
    std::vector<MassSendQueueItem> items;
    for (int i = 0; i < c.terminal; ++i) {
      MassSendQueueItem done =
          item(QStringLiteral("t%1").arg(i), QueueStatus::Success, QString(1000, QLatin1Char('x')));
      done.payload_json = QStringLiteral("{\"x\":1}");
      items.push_back(done);
    }
    // One active item fewer than the case says, because the last one is appended through the
    // store. That write does the trimming; store_queue does none.
    for (int i = 0; i < c.active - 1; ++i) {
      items.push_back(item(QStringLiteral("a%1").arg(i), QueueStatus::Pending));
    }
    store_queue(items);
    store.append_queue_item(item(QStringLiteral("last"), QueueStatus::Pending));
    const json stored = document();
    const json& queue = stored["queue"];
    ASSERT_EQ(static_cast<int>(queue.size()), c.active + c.kept_terminal);
    if (c.kept_terminal > 0) {
      // The newest finished items stay: 100 - 40 = 60, so t60 comes first and t0 to t59 are gone.
      EXPECT_EQ(queue[0]["queue_id"],
                QStringLiteral("t%1").arg(c.terminal - c.kept_terminal).toStdString());
      // 237 characters and three dots make 240. The payload is emptied as well, as a finished item
      // is not sent again from the queue.
      EXPECT_EQ(queue[0]["content"], std::string(237, 'x') + "...");
      EXPECT_EQ(queue[0]["payload_json"], "");
      // The digest still belongs to the full 1000 characters. One computed from the shortened text
      // would no longer match the original content.
      EXPECT_EQ(queue[0]["content_digest"],
                build_content_digest(QString(1000, QLatin1Char('x'))).toStdString());
    }
    EXPECT_EQ(queue.back()["queue_id"], "last");
  }
}

TEST_F(群发存储, 别的程序写下的不完整条目只补全一次) {
  // No id, digest or times, as a hand edit or another writer may leave them.
  const std::string long_text(1000, 'y');
  json queue = json::array({{{"status", "success"}, {"content", long_text}},
                            {{"status", "pending"}, {"content", "待发"}}});
  write_all(path, QByteArray::fromStdString(json_file::dump({{"queue", queue}})));
  store.append_queue_item(item(QStringLiteral("new"), QueueStatus::Pending));
  const json first = document()["queue"];
  ASSERT_EQ(first.size(), 3u);
  EXPECT_FALSE(first[0]["queue_id"].get<std::string>().empty());
  // The digest has to be taken from the 1000 characters before the text is cut to 240, both within
  // this one write.
  EXPECT_EQ(first[0]["content_digest"],
            build_content_digest(QString::fromStdString(long_text)).toStdString());
  EXPECT_EQ(first[0]["content"], std::string(237, 'y') + "...");
  EXPECT_EQ(first[1]["send_format"], send_format_text(SendFormat::Text).toStdString());
  // A later write keeps what the first one settled.
  store.append_queue_item(item(QStringLiteral("newer"), QueueStatus::Pending));
  // A new id made at each write, or a digest computed again from the shortened text, would make
  // these entries differ from the first time.
  const json second = document()["queue"];
  EXPECT_EQ(second[0], first[0]);
  EXPECT_EQ(second[1], first[1]);
}

TEST_F(群发存储, 中断的发送和准备按时关闭) {
  const QDateTime now(QDate(2026, 1, 1), QTime(12, 10, 0));
  auto at = [&](int seconds_ago) { return time_text(now.addSecs(-seconds_ago)); };
  MassSendQueueItem young = item(QStringLiteral("young"), QueueStatus::Sending);
  // The default time-out is 300 s and includes the limit itself: an item started 299 s ago stays,
  // one started 300 s ago is closed as failed.
  young.started_at = at(299);
  MassSendQueueItem old = item(QStringLiteral("old"), QueueStatus::Sending);
  old.started_at = at(300);
  MassSendQueueItem lost = item(QStringLiteral("lost"), QueueStatus::Preparing);
  // A time that cannot be read gives no age to compare. Such an item is closed as timed out, as it
  // could otherwise stay in preparation for good.
  lost.created_at = lost.updated_at = QStringLiteral("never");
  MassSendQueueItem preparing = item(QStringLiteral("preparing"), QueueStatus::Preparing);
  preparing.created_at = preparing.updated_at = at(59);
  store_queue({young, old, lost, preparing});

  EXPECT_EQ(store.recover_stale_sending_items(now), 1);
  EXPECT_EQ(store.get_queue_item(QStringLiteral("young"))->status, QueueStatus::Sending);
  const MassSendQueueItem closed = *store.get_queue_item(QStringLiteral("old"));
  EXPECT_EQ(closed.status, QueueStatus::Failed);
  EXPECT_EQ(closed.error_category, q("发送中断"));
  EXPECT_EQ(closed.finished_at, time_text(now));
  // With a 10 s time-out the floor of 30 s holds: 29 s old stays, 30 s goes.
  EXPECT_EQ(store.recover_stale_sending_items(now.addSecs(-270), 10), 0);
  EXPECT_EQ(store.recover_stale_sending_items(now.addSecs(-269), 10), 1);

  EXPECT_EQ(store.recover_stale_preparing_items(now, 1), 1);  // 60 s floor keeps the young one
  const MassSendQueueItem timed_out = *store.get_queue_item(QStringLiteral("lost"));
  EXPECT_EQ(timed_out.status, QueueStatus::Failed);
  EXPECT_EQ(timed_out.prepare_attempt_count, 1);
  EXPECT_EQ(timed_out.error_category, q("素材准备超时"));
  EXPECT_EQ(store.get_queue_item(QStringLiteral("preparing"))->status, QueueStatus::Preparing);
}

TEST_F(群发存储, 到期项按计划时间文本排序) {
  const QDateTime now(QDate(2026, 1, 1), QTime(12, 0, 5));
  MassSendQueueItem later = item(QStringLiteral("later"), QueueStatus::Pending);
  // Due items are ordered by the text of the schedule: "12:00:02" is the beginning of
  // "12:00:02.800" and so sorts before it. The item later stands first in the file, which shows
  // that the position there does not decide.
  later.scheduled_at = QStringLiteral("2026-01-01T12:00:02.800");
  MassSendQueueItem earlier = item(QStringLiteral("earlier"), QueueStatus::Pending);
  earlier.scheduled_at = QStringLiteral("2026-01-01T12:00:02");
  MassSendQueueItem future = item(QStringLiteral("future"), QueueStatus::Pending);
  future.scheduled_at = QStringLiteral("2026-01-01T12:30:00");
  store_queue({later, earlier, future});
  EXPECT_EQ(store.next_due_queue_item(now)->queue_id, QStringLiteral("earlier"));
  // At 12:00:01 the earliest schedule is still a second away, so there is no item to return.
  EXPECT_FALSE(store.next_due_queue_item(QDateTime(QDate(2026, 1, 1), QTime(12, 0, 1))));

  // No schedule and an unreadable creation time: due at once.
  json queue = json::array({{{"queue_id", "odd"}, {"status", "pending"}, {"created_at", "??"}}});
  write_all(path, QByteArray::fromStdString(json_file::dump({{"queue", queue}})));
  EXPECT_EQ(store.next_due_queue_item(now)->queue_id, QStringLiteral("odd"));
}

TEST_F(群发存储, 取消和更新的规则) {
  store_queue({item(QStringLiteral("s"), QueueStatus::Sending),
               item(QStringLiteral("p"), QueueStatus::Preparing)});
  // An item already being sent cannot be cancelled, since the message may be on its way. The
  // refusal differs from the one for an unknown id, so the user learns which of the two it was.
  EXPECT_EQ(failure([&] { store.cancel_queue_item(QStringLiteral("s")); }),
            q("只有待发送或准备素材中的队列任务可以取消。"));
  EXPECT_EQ(failure([&] { store.cancel_queue_item(QStringLiteral("none")); }),
            q("没有找到对应的队列任务。"));
  const MassSendQueueItem cancelled = store.cancel_queue_item(QStringLiteral("p"));
  EXPECT_EQ(cancelled.status, QueueStatus::Cancelled);
  EXPECT_EQ(cancelled.error_message, q("用户已取消待发送任务。"));
  EXPECT_EQ(cancelled.error_category, q("用户取消"));

  EXPECT_EQ(failure([&] { store.update_queue_item(QStringLiteral(" "), {}); }),
            q("队列任务编号不能为空。"));
  EXPECT_EQ(failure([&] { store.update_queue_item(QStringLiteral("none"), {}); }),
            q("没有找到对应的队列任务。"));
  QueueItemPatch patch;
  patch.sent_record_id = QStringLiteral("r1");
  EXPECT_EQ(store.update_queue_item(QStringLiteral("s"), patch)->sent_record_id,
            QStringLiteral("r1"));

  // A queue that is no list has a message of its own, different from that for a list without the
  // id.
  write_all(path, R"({"queue": {"not": "a list"}})");
  EXPECT_EQ(failure([&] { store.update_queue_item(QStringLiteral("s"), {}); }),
            q("没有找到可更新的队列任务。"));
  // An update refuses an entry whose status it does not know, while reading leaves it out:
  // get_queue_item and list_queue act as if it were not there.
  write_all(path, R"({"queue": [{"queue_id": "x", "status": "lost"}]})");
  EXPECT_EQ(failure([&] { store.update_queue_item(QStringLiteral("x"), {}); }),
            q("群发队列状态无法识别。"));
  EXPECT_FALSE(store.get_queue_item(QStringLiteral("x")));
  EXPECT_TRUE(store.list_queue().empty());
}

TEST_F(群发存储, 认领是一步且不覆盖取消) {
  store_queue({item(QStringLiteral("q1"), QueueStatus::Pending),
               item(QStringLiteral("q2"), QueueStatus::Pending)});
  // A claim moves a pending item to sending, counts the attempt and notes the start. An empty
  // result tells the caller that the item is taken or cancelled and must not be sent.
  const std::optional<MassSendQueueItem> claimed = store.claim_queue_item(QStringLiteral("q1"));
  ASSERT_TRUE(claimed);
  EXPECT_EQ(claimed->status, QueueStatus::Sending);
  EXPECT_EQ(claimed->attempt_count, 1);
  EXPECT_FALSE(claimed->started_at.isEmpty());
  EXPECT_FALSE(store.claim_queue_item(QStringLiteral("q1")));  // a second sender gets nothing

  store.cancel_queue_item(QStringLiteral("q2"));
  EXPECT_FALSE(store.claim_queue_item(QStringLiteral("q2")));
  QueueItemPatch finish;
  finish.status = QueueStatus::Success;
  // The third argument names the statuses the item may be in for the change to apply. q2 is
  // cancelled and not sending, so a late report of success is dropped and the cancellation stands.
  EXPECT_FALSE(store.update_queue_item(QStringLiteral("q2"), finish, {QueueStatus::Sending}));
  EXPECT_EQ(store.get_queue_item(QStringLiteral("q2"))->status, QueueStatus::Cancelled);

  // Two threads race for each of 20 items: every item is claimed exactly once.
  std::vector<MassSendQueueItem> items;
  for (int i = 0; i < 20; ++i)
    items.push_back(item(QStringLiteral("r%1").arg(i), QueueStatus::Pending));
  store_queue(items);
  std::atomic<int> wins{0};
  auto sender = [&] {
    // Each thread has a store object of its own, so the two meet at the file and its lock, not in
    // shared memory. Both go through the items in the same order, which makes them collide often.
    const MassSendStore own(path);
    for (int i = 0; i < 20; ++i) wins += own.claim_queue_item(QStringLiteral("r%1").arg(i)) ? 1 : 0;
  };
  std::thread a(sender);
  std::thread b(sender);
  a.join();
  b.join();
  EXPECT_EQ(wins.load(), 20);
  // The sum of 20 alone could hide one item claimed twice and another missed, so the attempts are
  // checked item by item too.
  for (const auto& value : store.list_queue(100)) {
    EXPECT_EQ(value.attempt_count, 1) << value.queue_id.toStdString();
  }
}

TEST_F(群发存储, 两个线程同时追加不丢数据) {
  auto writer = [&](int who) {
    const MassSendStore own(path);
    // Each append reads the document, changes it and writes it back. Two threads with 25 rounds
    // must leave 2 x 25 = 50 records and 50 items; a write based on a document read before the
    // other thread's last change would lose entries.
    for (int i = 0; i < 25; ++i) {
      MassSendRecord record;
      record.record_id = QStringLiteral("w%1-%2").arg(who).arg(i);
      record.status = RecordStatus::Success;
      own.append_record(record);
      own.append_queue_item(item(QStringLiteral("w%1-%2").arg(who).arg(i), QueueStatus::Pending));
    }
  };
  std::thread a(writer, 0);
  std::thread b(writer, 1);
  a.join();
  b.join();
  EXPECT_EQ(store.list_records(500).size(), 50u);
  EXPECT_EQ(store.list_queue(500).size(), 50u);
}

TEST_F(群发存储, 另一个进程占着锁时按时放弃) {
  MassSendRecord record;
  record.status = RecordStatus::Success;
  // Puts a document in place first, so the refused append has something it could damage and its
  // bytes can be compared.
  store.append_record(record);
  const QByteArray before = read_all(path);

  QProcess holder;
  holder.start(QStringLiteral(VELQUA_CRASH_KILL_CHILD),
               {QStringLiteral("hold_lock"), store.lock_file(), QStringLiteral("0")});
  ASSERT_TRUE(holder.waitForStarted(10000));
  QByteArray out;
  // Output may arrive in pieces, so it is gathered until "ready" shows up or 10 s pass without
  // more. Without this wait the append below could run before the child holds the lock.
  while (!out.contains("ready") && holder.waitForReadyRead(10000))
    out += holder.readAllStandardOutput();
  ASSERT_TRUE(out.contains("ready")) << holder.readAllStandardError().toStdString();

  // The store gives up with a message instead of waiting without end, and it does not write
  // without the lock.
  EXPECT_EQ(failure([&] { store.append_record(record); }),
            q("群发数据正在被另一个软件进程使用，请稍后重试。"));
  EXPECT_EQ(read_all(path), before);

  // Closing its input lets the child end. Waiting for that end makes sure the lock is free before
  // the next append.
  holder.closeWriteChannel();
  ASSERT_TRUE(holder.waitForFinished(10000));
  EXPECT_EQ(holder.exitCode(), 0);
  store.append_record(record);
  EXPECT_EQ(store.list_records(10).size(), 2u);
}

TEST_F(群发存储, 附件复制和清理) {
  const QString source = QDir(folder).filePath(QStringLiteral("x.png"));
  write_all(source, "png-bytes");
  const QString copy = store.prepare_queue_attachment(source, QStringLiteral("A/B C"), q("趋势K线"),
                                                      QStringLiteral("0123456789abcdef0123"));
  // A/B C becomes A-B-C, as slash and space are replaced by dashes. Of the 20 characters of the
  // digest the first 16 go into the name, and the extension comes from the source.
  EXPECT_EQ(copy, QDir(store.attachments_dir()).filePath(q("A-B-C-趋势K线-0123456789abcdef.png")));
  EXPECT_EQ(read_all(copy), QByteArray("png-bytes"));
  // The source is the stored copy itself. The same path comes back, with no second copy under
  // another name.
  EXPECT_EQ(store.prepare_queue_attachment(copy, QStringLiteral("A/B C"), q("趋势K线"),
                                           QStringLiteral("0123456789abcdef0123")),
            copy);
  const QString bare = QDir(folder).filePath(QStringLiteral("snapshot"));
  write_all(bare, "x");
  // An empty plan and format are filled with "plan" and "attachment", a source without an
  // extension gets .bin, and a digest shorter than 16 characters is used whole.
  EXPECT_TRUE(store.prepare_queue_attachment(bare, QString(), QString(), QStringLiteral("ff"))
                  .endsWith(QStringLiteral("plan-attachment-ff.bin")));
  EXPECT_EQ(failure([&] {
              store.prepare_queue_attachment(QDir(folder).filePath("gone.png"), "P", "文本", "d");
            }),
            q("群发附件文件不存在，请重新生成计划。"));
  // A run of unfit characters shrinks to one dash, dashes and spaces at the ends go, and
  // underscores stay. If nothing is left, as with "///", the part becomes "item", so a file name
  // has no empty piece.
  EXPECT_EQ(mass_send_store::safe_name_part(QStringLiteral(" --a//b__c-- ")),
            QStringLiteral("a-b__c"));
  EXPECT_EQ(mass_send_store::safe_name_part(QStringLiteral("///")), QStringLiteral("item"));
}

TEST_F(群发存储, 清理留下受保护的和最新的) {
  QDir().mkpath(store.attachments_dir());
  const QDateTime base(QDate(2026, 1, 1), QTime(0, 0));
  std::vector<MassSendQueueItem> items;
  for (int i = 0; i < 105; ++i) {
    const QString file = QDir(store.attachments_dir())
                             .filePath(QStringLiteral("f%1.png").arg(i, 3, 10, QLatin1Char('0')));
    write_all(file, "x");
    QFile handle(file);
    ASSERT_TRUE(handle.open(QIODevice::ReadWrite));
    // Set after the content is written, since writing would renew the time. Steps of one second
    // give an order by age that follows the numbers in the names.
    handle.setFileTime(base.addSecs(i), QFileDevice::FileModificationTime);
    if (i < 5) {  // the five oldest belong to active items
      // The odd numbers are sending and the even ones pending, so both statuses are shown to
      // protect their file.
      MassSendQueueItem active =
          item(QStringLiteral("a%1").arg(i), i % 2 ? QueueStatus::Sending : QueueStatus::Pending);
      active.attachment_path = file;
      items.push_back(active);
    }
  }
  store_queue(items);
  // The five files of active items do not count towards the 80. Of the other 100 the newest 80
  // stay and 20 go, f005 to f024, so 80 + 5 = 85 remain and f025 is the oldest unprotected one
  // left.
  EXPECT_EQ(store.cleanup_queue_attachments(80), 20);
  const QStringList left = QDir(store.attachments_dir()).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(left.size(), 85);
  for (int i = 0; i < 5; ++i)
    EXPECT_TRUE(left.contains(QStringLiteral("f%1.png").arg(i, 3, 10, QLatin1Char('0'))));
  EXPECT_FALSE(left.contains(QStringLiteral("f005.png")));
  EXPECT_TRUE(left.contains(QStringLiteral("f025.png")));
}

TEST_F(群发存储, 时间日志写在文档旁边) {
  // The event name is trimmed and an entry with a blank key is left out. The next call has a blank
  // event name and must write no line at all.
  store.append_timing_event(QStringLiteral(" queue_enqueued "),
                            {{"queue_id", "q1"}, {"  ", "dropped"}, {"plan_issue", "001"}});
  store.append_timing_event(QStringLiteral("  "), {{"queue_id", "nothing"}});
  const QList<QByteArray> lines = read_all(store.timing_log_file()).split('\n');
  ASSERT_EQ(lines.size(), 2);  // one line and its newline
  const json line = json::parse(lines[0].toStdString());
  std::vector<std::string> keys;
  for (const auto& [key, value] : line.items()) keys.push_back(key);
  // Time and event come first, then the entries in the order they were passed. This can be checked
  // because ordered_json keeps the order of keys when it parses.
  EXPECT_EQ(keys, (std::vector<std::string>{"created_at", "event", "queue_id", "plan_issue"}));
  EXPECT_EQ(line["event"], "queue_enqueued");
}

}  // namespace mass_send_store_test
