/*
 * Turns plan events into JSON text and puts them at the front of one capped array file. The writer
 * gathers entries until a delayed call hands the batch to a serial queue; the worker there stamps
 * them and calls the store. The store builds the new text before taking its lock, then either
 * copies the older entries from its own last file as bytes or parses what is on disk, and replaces
 * the file in one step. The lengths, size and time remembered after a successful write decide
 * which way the next one goes.
 */
#include "界面模块/计划追号/计划追号留痕存储.h"

#include "common/json_file.h"
#include "common/延后执行.h"
#include "common/时钟工具.h"
#include "数据模块/project_paths.h"
#include "日志模块/日志工具.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace 计划追号留痕存储_cpp {

using ordered_json = nlohmann::ordered_json;

日志器 日志() { return 获取日志器("计划追号"); }

// The ordered JSON type keeps the keys in the order they are set here. The time is written to the
// second.
ordered_json 条目JSON(const 计划追号留痕存储::条目& entry) {
  using namespace 计划追号留痕存储_cpp;
  ordered_json rounds = ordered_json::array();
  for (const 追号轮次& round : entry.追号轮次列表) rounds.push_back(轮次字典(round));
  ordered_json item = ordered_json::object();
  item["事件"] = entry.事件.trimmed().toStdString();
  item["记录时间"] = entry.记录时间.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString();
  item["计划单"] = entry.计划单.转字典();
  item["追号轮次列表"] = std::move(rounds);
  return item;
}

// A difference in size or time means the remembered entry lengths may no longer fit the bytes, so
// the caller has to parse instead.
template <typename 文件>
bool 与上次写入相同(const QString& path, const 文件& written) {
  const QFileInfo now(path);
  return now.exists() && now.size() == written.大小 && now.lastModified() == written.修改时间;
}

}  // namespace 计划追号留痕存储_cpp

QString 计划追号留痕存储::默认路径() {
  using namespace 计划追号留痕存储_cpp;
  return QDir(project_paths::get_runtime_cache_dir())
      .filePath(QStringLiteral("计划追号_自动留痕.json"));
}

计划追号留痕存储::计划追号留痕存储(QString path) : m_path(std::move(path)) {}

// The shared pointer only borrows the entry: its deleter does nothing, which is enough because the
// call below finishes with it before returning.
bool 计划追号留痕存储::写入(const 条目& entry) {
  return 写入({std::shared_ptr<const 条目>(&entry, [](const 条目*) {})});
}

bool 计划追号留痕存储::写入(const std::vector<std::shared_ptr<const 条目>>& arrived) {
  using namespace 计划追号留痕存储_cpp;
  // Newest first, as the file holds them; more than the file keeps drops the oldest.
  std::vector<std::string> items;
  // Walks the batch backwards: entries that arrived as A, B, C are put in the file as C, B, A.
  for (auto it = arrived.rbegin(); it != arrived.rend() && items.size() < 保留条数; ++it) {
    // Invalid UTF-8 is replaced instead of making dump throw. The compact form has no line breaks
    // or padding, so an entry's byte count is all that is needed to find the next one.
    items.push_back(条目JSON(**it).dump(-1, ' ', false, ordered_json::error_handler_t::replace));
  }
  if (items.empty()) return true;
  // Cannot go below zero, because the loop above stops at the limit: 3 new entries leave room for
  // 117 old ones.
  const auto room = static_cast<std::size_t>(保留条数) - items.size();
  std::lock_guard guard(m_lock);
  // A large plan makes every entry hundreds of kilobytes. The file as this
  // store last wrote it is "[" entries joined by "," "]", and the entries'
  // lengths are known: the kept ones are copied over as bytes, and the
  // file is parsed only when someone else changed it.
  std::vector<qint64> lengths;
  QByteArray bytes;
  // "[" and the new entries, with room for `rest` more bytes.
  const auto begin = [&](qsizetype rest) {
    // Covers both brackets and the comma before the old entries; the loop adds one separator per
    // new entry, so the buffer need not grow while it is filled.
    qsizetype total = rest + 3;
    for (const std::string& item : items) total += static_cast<qsizetype>(item.size()) + 1;
    bytes.reserve(total);
    bytes.append('[');
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i > 0) bytes.append(',');
      bytes.append(items[i].data(), static_cast<qsizetype>(items[i].size()));
    }
  };
  bool reused = false;
  if (m_kept && 与上次写入相同(m_path, *m_kept)) {
    QFile file(m_path);
    // The size is checked again on the opened file, since it may have been replaced after the
    // first check.
    if (file.open(QIODevice::ReadOnly) && file.size() == m_kept->大小) {
      const std::size_t count = std::min(m_kept->条目长度.size(), room);
      qint64 span = 0;
      for (std::size_t i = 0; i < count; ++i) {
        // Counts the separating commas too: kept entries of 300 and 200 bytes make a span of 300 +
        // 1 + 200 = 501.
        span += m_kept->条目长度[i] + (i > 0 ? 1 : 0);
        lengths.push_back(m_kept->条目长度[i]);
      }
      // The kept entries are read straight behind the new ones.
      begin(static_cast<qsizetype>(span));
      reused = true;
      if (span > 0) {
        bytes.append(',');
        const qsizetype at = bytes.size();
        bytes.resize(at + static_cast<qsizetype>(span));
        // Offset 1 skips the opening bracket. The old entries are the newest of the last file, so
        // reading from the front drops the oldest. A short read falls back to parsing, with the
        // buffer and lengths emptied first.
        reused = file.seek(1) && file.read(bytes.data() + at, span) == span;
      }
      if (!reused) {
        bytes.clear();
        lengths.clear();
      }
    }
  }
  if (!reused) {
    QByteArray kept;
    const json_file::读取结果 read = json_file::read(m_path);
    if (read.状态 == json_file::读取状态::正常) {
      if (read.值.is_array()) {
        for (const ordered_json& old : read.值) {
          if (lengths.size() >= room) break;
          // Written out again in the compact form, so the recorded length is right even if the
          // file on disk was laid out differently.
          const std::string text = old.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
          if (!lengths.empty()) kept.append(',');
          kept.append(text.data(), static_cast<qsizetype>(text.size()));
          lengths.push_back(static_cast<qint64>(text.size()));
        }
      }
    } else if (read.状态 == json_file::读取状态::损坏) {
      const QString backup = m_path + QStringLiteral(".corrupt");
      if (!QFile::exists(backup)) QFile::copy(m_path, backup);
      日志()->warn("自动留痕文件已损坏，已备份后重建：{}", m_path);
    }
    begin(kept.size());
    if (!lengths.empty()) {
      bytes.append(',');
      bytes.append(kept);
    }
  }
  bytes.append(']');
  QString error;
  if (!json_file::write_bytes_atomic(m_path, bytes, &error)) {
    // Without remembered lengths the next write parses the file, whatever this failed attempt left
    // there.
    m_kept.reset();
    日志()->warn("自动留痕后台写入失败：{}", error);
    return false;
  }
  std::vector<qint64> written;
  written.reserve(items.size() + lengths.size());
  // New lengths first, then the kept ones, in the same order as the entries in the file.
  for (const std::string& item : items) written.push_back(static_cast<qint64>(item.size()));
  written.insert(written.end(), lengths.begin(), lengths.end());
  lengths = std::move(written);
  m_kept = 已写文件{std::move(lengths), 0, {}};
  const QFileInfo after(m_path);
  m_kept->大小 = after.size();
  m_kept->修改时间 = after.lastModified();
  return true;
}

计划追号留痕写入器::计划追号留痕写入器(QString path)
    : m_store(std::make_shared<计划追号留痕存储>(std::move(path))) {}

void 计划追号留痕写入器::写入(const QString& event, const 标准计划单* plan,
                              const std::vector<追号轮次>& rounds) {
  using namespace 计划追号留痕存储_cpp;
  if (plan == nullptr) return;
  if (m_queue.已关闭()) return;
  auto entry = std::make_shared<计划追号留痕存储::条目>();
  entry->事件 = event.trimmed();
  entry->计划单 = *plan;
  entry->追号轮次列表 = rounds;
  m_pending.push_back(std::move(entry));
  // A large plan makes the file a hundred megabytes: the events of one draw
  // (every tab's judgement and next plan) go out together in one write.
  if (m_pending.size() == 1) 时钟::延后执行(m_context.get(), 合并毫秒, [this] { 提交(); });
}

// Taking the whole list leaves it empty, so the next entry starts a new delay. 关闭 also calls this
// directly; a delayed call that comes afterwards finds nothing and returns.
void 计划追号留痕写入器::提交() {
  using namespace 计划追号留痕存储_cpp;
  std::vector<std::shared_ptr<计划追号留痕存储::条目>> batch = std::exchange(m_pending, {});
  if (batch.empty()) return;
  // The job shares ownership of the store and owns the batch, so it needs nothing from the writer
  // itself. One time is taken for the whole batch.
  m_queue.加入([store = m_store, batch = std::move(batch)](const 取消令牌&) {
    const QDateTime now = 时钟::本地时间();
    std::vector<std::shared_ptr<const 计划追号留痕存储::条目>> entries;
    for (const auto& entry : batch) {
      entry->记录时间 = now;
      entries.push_back(entry);
    }
    QElapsedTimer timer;
    timer.start();
    store->写入(entries);
    if (const auto ms = timer.nsecsElapsed() / 1e6; ms >= 300.0) {
      日志()->warn("自动留痕后台写入耗时 {:.1f}ms：事件={}", ms, entries.back()->事件);
    }
  });
}
