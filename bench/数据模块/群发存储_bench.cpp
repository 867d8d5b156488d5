// Speed of the mass-send store's operations on a document at its retention
// limits (500 records with 180-character previews, 240 queue items), each a
// whole locked read-modify-write of the file: claiming a pending item,
// appending a record (the oldest falls out), appending a queue item (the
// queue is trimmed and compacted). The Python baseline beside this file does
// the same on the same file format.
#include "数据模块/mass_send_store.h"

#include "common/json_file.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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
    if (!fixture.store.claim_queue_item(QStringLiteral("q%1").arg(next++))) {
      state.SkipWithError("nothing claimed");
    }
  }
}
BENCHMARK(BM_认领队列项)->Unit(benchmark::kMillisecond);

void BM_追加记录(benchmark::State& state) {
  Fixture fixture;
  int next = 0;
  for (auto _ : state) {
    MassSendRecord record;
    record.record_id = QStringLiteral("new%1").arg(next++);
    record.content_preview = QString(180, QChar(u'计'));
    record.status = RecordStatus::Success;
    benchmark::DoNotOptimize(fixture.store.append_record(record));
  }
}
BENCHMARK(BM_追加记录)->Unit(benchmark::kMillisecond);

void BM_追加队列项并裁剪(benchmark::State& state) {
  Fixture fixture;
  int next = 0;
  for (auto _ : state) {
    MassSendQueueItem item;
    item.queue_id = QStringLiteral("new%1").arg(next++);
    item.content = QString(800, QChar(u'划'));
    item.status = QueueStatus::Success;
    benchmark::DoNotOptimize(fixture.store.append_queue_item(item));
  }
}
BENCHMARK(BM_追加队列项并裁剪)->Unit(benchmark::kMillisecond);

}  // namespace 群发存储_bench
