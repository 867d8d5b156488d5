// Speed of the mass-send store's operations on a document at its retention
// limits (500 records with 180-character previews, 240 queue items), each a
// whole locked read-modify-write of the file: claiming a pending item,
// appending a record (the oldest falls out), appending a queue item (the
// queue is trimmed and compacted). The Python baseline beside this file does
// the same on the same file format. Beside each, its floor: the same bytes
// written, synced, the old file linked as the backup and the new one moved
// over it with its folder synced, by the least code that does it.
#include "数据模块/mass_send_store.h"

#include "common/json_file.h"
#include "platform/file_replace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>

namespace 群发存储_bench {

using namespace mass_send_records;
using json = nlohmann::ordered_json;

// A full document: 500 records, 120 pending and 120 finished queue items.
void write_full_document(const QString& path) {
  json records = json::array();
  for (int i = 0; i < MAX_MASS_SEND_RECORDS; ++i) {
    MassSendRecord record;
    record.record_id = QStringLiteral("r%1").arg(i);
    record.plan_id = QStringLiteral("P%1").arg(i);
    record.target_chat_id = QStringLiteral("-100200");
    record.content_preview = QString(180, QChar(u'计'));
    record.status = i % 4 == 0 ? RecordStatus::Failed : RecordStatus::Success;
    record.error_message = i % 4 == 0 ? QStringLiteral("连接 SafeW 超时，请稍后重试。") : QString();
    records.push_back(record_to_json(normalize_record(record)));
  }
  json queue = json::array();
  for (int i = 0; i < MAX_MASS_SEND_QUEUE_ITEMS; ++i) {
    MassSendQueueItem item;
    item.queue_id = QStringLiteral("q%1").arg(i);
    item.plan_id = QStringLiteral("P%1").arg(i);
    item.target_chat_id = QStringLiteral("-100200");
    item.content = QString(i < 120 ? 800 : 240, QChar(u'划'));
    item.status = i < 120 ? QueueStatus::Pending : QueueStatus::Success;
    queue.push_back(queue_item_to_json(normalize_queue_item(item)));
  }
  json_file::write_atomic(path, {{"schema_version", 1},
                                 {"created_at", "2026-01-01T00:00:00"},
                                 {"updated_at", "2026-01-01T00:00:00"},
                                 {"safew_config", config_to_json(SafeWChannelConfig{})},
                                 {"records", records},
                                 {"queue", queue}});
}

struct Fixture {
  QTemporaryDir folder;
  QString path = QDir(folder.path()).filePath(QStringLiteral("safew_mass_send.json"));
  mass_send_store::MassSendStore store{path};
  Fixture() { write_full_document(path); }
};

// The operations, the n-th of a run each.
using Operation = bool (*)(const mass_send_store::MassSendStore&, int);

bool claim(const mass_send_store::MassSendStore& store, int n) {
  return store.claim_queue_item(QStringLiteral("q%1").arg(n)).has_value();
}
bool append_record(const mass_send_store::MassSendStore& store, int n) {
  MassSendRecord record;
  record.record_id = QStringLiteral("new%1").arg(n);
  record.content_preview = QString(180, QChar(u'计'));
  record.status = RecordStatus::Success;
  return !store.append_record(record).record_id.isEmpty();
}
bool append_queue_item(const mass_send_store::MassSendStore& store, int n) {
  MassSendQueueItem item;
  item.queue_id = QStringLiteral("new%1").arg(n);
  item.content = QString(800, QChar(u'划'));
  item.status = QueueStatus::Success;
  return !store.append_queue_item(item).queue_id.isEmpty();
}

void BM_认领队列项(benchmark::State& state) {
  Fixture fixture;
  int next = 0;
  for (auto _ : state) {
    if (next == 120) {
      state.PauseTiming();
      write_full_document(fixture.path);
      next = 0;
      state.ResumeTiming();
    }
    if (!claim(fixture.store, next++)) state.SkipWithError("nothing claimed");
  }
}
BENCHMARK(BM_认领队列项)->Unit(benchmark::kMillisecond);

void BM_追加记录(benchmark::State& state) {
  Fixture fixture;
  int next = 0;
  for (auto _ : state) benchmark::DoNotOptimize(append_record(fixture.store, next++));
}
BENCHMARK(BM_追加记录)->Unit(benchmark::kMillisecond);

void BM_追加队列项并裁剪(benchmark::State& state) {
  Fixture fixture;
  int next = 0;
  for (auto _ : state) benchmark::DoNotOptimize(append_queue_item(fixture.store, next++));
}
BENCHMARK(BM_追加队列项并裁剪)->Unit(benchmark::kMillisecond);

// The disk's share of one write of `bytes`: what no store that keeps a
// synced file and its backup can do without.
void floor_write(const std::filesystem::path& file, const QByteArray& bytes) {
  const std::filesystem::path temporary = file.string() + ".tmp";
  const std::filesystem::path staged = file.string() + ".bak.tmp";
  QFile out(QString::fromStdString(temporary.string()));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() ||
      !out.flush() || !platform::flush_descriptor_to_disk(out.handle())) {
    throw std::runtime_error("floor: write failed");
  }
  out.close();
  std::filesystem::create_hard_link(file, staged);
  std::filesystem::rename(staged, file.string() + ".bak");
  if (!platform::replace_file(temporary.string(), file.string())) {
    throw std::runtime_error("floor: replace failed");
  }
}

// The floor of an operation: the bytes the store wrote for it once, written
// again and again.
void BM_地板(benchmark::State& state, Operation operation) {
  Fixture fixture;
  operation(fixture.store, 0);
  QFile written(fixture.path);
  if (!written.open(QIODevice::ReadOnly)) {
    state.SkipWithError("nothing written");
    return;
  }
  const QByteArray bytes = written.readAll();
  written.close();
  const std::filesystem::path file = QFileInfo(fixture.path).filesystemAbsoluteFilePath();
  for (auto _ : state) floor_write(file, bytes);
  state.counters["bytes"] = static_cast<double>(bytes.size());
}

BENCHMARK_CAPTURE(BM_地板, 认领队列项, claim)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_地板, 追加记录, append_record)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_地板, 追加队列项并裁剪, append_queue_item)->Unit(benchmark::kMillisecond);

}  // namespace 群发存储_bench
