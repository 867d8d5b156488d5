#include "界面模块/计划追号/计划追号留痕存储.h"

#include "common/json_file.h"
#include "common/时钟工具.h"
#include "数据模块/project_paths.h"
#include "日志模块/日志工具.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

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

}  // namespace 计划追号留痕存储_cpp

QString 计划追号留痕存储::默认路径() {
  using namespace 计划追号留痕存储_cpp;
  return QDir(project_paths::get_runtime_cache_dir())
      .filePath(QStringLiteral("计划追号_自动留痕.json"));
}

计划追号留痕存储::计划追号留痕存储(QString path) : m_path(std::move(path)) {}

bool 计划追号留痕存储::写入(const 条目& entry) {
  using namespace 计划追号留痕存储_cpp;
  ordered_json item = 条目JSON(entry);
  std::lock_guard guard(m_lock);
  ordered_json list = ordered_json::array();
  const json_file::读取结果 read = json_file::read(m_path);
  if (read.状态 == json_file::读取状态::正常) {
    if (read.值.is_array()) list = read.值;
  } else if (read.状态 == json_file::读取状态::损坏) {
    const QString backup = m_path + QStringLiteral(".corrupt");
    if (!QFile::exists(backup)) QFile::copy(m_path, backup);
    日志()->warn("自动留痕文件已损坏，已备份后重建：{}", m_path);
  }
  list.insert(list.begin(), std::move(item));
  if (list.size() > static_cast<std::size_t>(保留条数)) {
    list.erase(list.begin() + 保留条数, list.end());
  }
  const std::string text = list.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
  QString error;
  if (!json_file::write_bytes_atomic(
          m_path, QByteArray(text.data(), static_cast<qsizetype>(text.size())), &error)) {
    日志()->warn("自动留痕后台写入失败：{}", error);
    return false;
  }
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
