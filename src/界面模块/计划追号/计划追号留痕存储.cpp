#include "界面模块/计划追号/计划追号留痕存储.h"

#include "common/json_file.h"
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

bool 计划追号留痕存储::写入(const 条目& entry) {
  using namespace 计划追号留痕存储_cpp;
  const std::string item =
      条目JSON(entry).dump(-1, ' ', false, ordered_json::error_handler_t::replace);
  std::lock_guard guard(m_lock);
  // A large plan makes every entry hundreds of kilobytes. The file as this
  // store last wrote it is "[" entries joined by "," "]", and the entries'
  // lengths are known: the kept ones are copied over as bytes, and the
  // file is parsed only when someone else changed it.
  std::vector<qint64> lengths;
  QByteArray kept;
  bool reused = false;
  if (m_kept && 与上次写入相同(m_path, *m_kept)) {
    QFile file(m_path);
    if (file.open(QIODevice::ReadOnly)) {
      const QByteArray old = file.readAll();
      if (old.size() == m_kept->大小) {
        const std::size_t count =
            std::min(m_kept->条目长度.size(), static_cast<std::size_t>(保留条数 - 1));
        qint64 span = 0;
        for (std::size_t i = 0; i < count; ++i) {
          span += m_kept->条目长度[i] + (i > 0 ? 1 : 0);
          lengths.push_back(m_kept->条目长度[i]);
        }
        kept = old.mid(1, span);
        reused = true;
      }
    }
  }
  if (!reused) {
    lengths.clear();
    const json_file::读取结果 read = json_file::read(m_path);
    if (read.状态 == json_file::读取状态::正常) {
      if (read.值.is_array()) {
        for (const ordered_json& old : read.值) {
          if (lengths.size() + 1 >= static_cast<std::size_t>(保留条数)) break;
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
  }
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(item.size()) + kept.size() + 3);
  bytes.append('[');
  bytes.append(item.data(), static_cast<qsizetype>(item.size()));
  if (!lengths.empty()) {
    bytes.append(',');
    bytes.append(kept);
  }
  bytes.append(']');
  kept.clear();
  QString error;
  if (!json_file::write_bytes_atomic(m_path, bytes, &error)) {
    m_kept.reset();
    日志()->warn("自动留痕后台写入失败：{}", error);
    return false;
  }
  lengths.insert(lengths.begin(), static_cast<qint64>(item.size()));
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
  auto entry = std::make_shared<计划追号留痕存储::条目>();
  entry->事件 = event.trimmed();
  entry->计划单 = *plan;
  entry->追号轮次列表 = rounds;
  m_queue.加入([store = m_store, entry](const 取消令牌&) {
    entry->记录时间 = 时钟::本地时间();
    QElapsedTimer timer;
    timer.start();
    store->写入(*entry);
    if (const auto ms = timer.nsecsElapsed() / 1e6; ms >= 300.0) {
      日志()->warn("自动留痕后台写入耗时 {:.1f}ms：事件={}", ms, entry->事件);
    }
  });
}
