/*
 * Publishes the current plan to outside readers as a text file and a JSON file tied together by a
 * SHA-256 digest. The builders make the byte pair, and the cache class writes it, either directly
 * with a comparison against what was last written or through a token for background work. Both
 * write paths take the same lock and write the text before the JSON. The background write itself
 * leaves the remembered contents alone, so its completion step must follow before direct writes
 * can skip that content.
 */
#include "数据模块/计划追号外接取号缓存.h"

#include "common/json_file.h"
#include "数据模块/project_paths.h"
#include "日志模块/日志工具.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>

#include <utility>

namespace 计划追号外接取号缓存_cpp {

日志器 日志() { return 获取日志器("计划追号"); }

constexpr const char* 摘要键 = "外接取号文本摘要";

// Indent -1 keeps everything on one line, and the replace handler turns invalid UTF-8 into U+FFFD
// where the default handler would throw.
QByteArray 紧凑(const nlohmann::ordered_json& value) {
  const std::string text =
      value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::string 文本摘要(const QByteArray& text) {
  return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().toStdString();
}

// The pair: the text and the structured data that names it by its digest.
外接取号内容 成对内容(const QByteArray& text, nlohmann::ordered_json structured) {
  if (!structured.is_object()) structured = nlohmann::ordered_json::object();
  // Assigning to an existing key would keep its old place; erasing first makes the digest the last
  // key and drops a stale one.
  structured.erase(摘要键);
  structured[摘要键] = 文本摘要(text);
  return {text, 紧凑(structured)};
}

}  // namespace 计划追号外接取号缓存_cpp

外接取号内容 无计划外接取号内容() {
  using namespace 计划追号外接取号缓存_cpp;
  return {QByteArray(), 紧凑(nlohmann::ordered_json{{"状态", "无计划"}})};
}

外接取号内容 生成外接取号内容(const 标准计划单& plan, const QStringList& display_numbers,
                              const nlohmann::ordered_json& structured) {
  using namespace 计划追号外接取号缓存_cpp;
  const QString text = display_numbers.isEmpty() ? plan.取号文本() : display_numbers.join(u' ');
  return 成对内容(text.toUtf8(), structured);
}

bool 外接取号内容成对(const QByteArray& 文本, const QByteArray& 结构) {
  using namespace 计划追号外接取号缓存_cpp;
  const auto value = json_file::parse(结构);
  if (!value || !value->is_object()) return false;
  // The no-plan state goes with the empty text only.
  if (结构 == 无计划外接取号内容().结构) return 文本.isEmpty();
  const auto it = value->find(摘要键);
  return it != value->end() && it->is_string() && it->get<std::string>() == 文本摘要(文本);
}

QString 计划追号外接取号缓存::默认目录() { return project_paths::get_runtime_cache_dir(); }

计划追号外接取号缓存::计划追号外接取号缓存(QString folder) : m_folder(std::move(folder)) {}

QString 计划追号外接取号缓存::文本路径() const {
  using namespace 计划追号外接取号缓存_cpp;
  return QDir(m_folder).filePath(QStringLiteral("计划追号_当前推荐号.txt"));
}

QString 计划追号外接取号缓存::结构路径() const {
  using namespace 计划追号外接取号缓存_cpp;
  return QDir(m_folder).filePath(QStringLiteral("计划追号_当前推荐号.json"));
}

计划追号外接取号缓存::写入结果 计划追号外接取号缓存::写入(const 外接取号内容& content,
                                                          QString* error) {
  using namespace 计划追号外接取号缓存_cpp;
  // The page's trace worker writes large packages through here too.
  std::lock_guard guard(m_write_lock);
  // An empty optional differs from every value, so the first call writes both files even when the
  // text is empty.
  const bool text_changed = m_last_text != content.文本;
  const bool structure_changed = m_last_structure != content.结构;
  if (!text_changed && !structure_changed) return 写入结果::无变化;
  // The text first: the JSON that names it by its digest completes the pair.
  if (text_changed) {
    if (!json_file::write_bytes_atomic(文本路径(), content.文本, error)) return 写入结果::失败;
    // Remembered before the JSON is tried: if that write fails, a retry with the same content
    // writes only the JSON.
    m_last_text = content.文本;
  }
  if (structure_changed) {
    if (!json_file::write_bytes_atomic(结构路径(), content.结构, error)) return 写入结果::失败;
    m_last_structure = content.结构;
  }
  return 写入结果::已写入;
}

quint64 计划追号外接取号缓存::登记后台写入() { return ++m_token; }

bool 计划追号外接取号缓存::执行后台写入(quint64 token, const 外接取号内容& content) {
  using namespace 计划追号外接取号缓存_cpp;
  std::lock_guard guard(m_write_lock);
  // Checked under the lock, so a job that waited behind another write still notices a token taken
  // meanwhile.
  if (token != m_token.load()) return false;
  QElapsedTimer timer;
  // Started after the lock is held, so waiting for another writer does not count towards the 300
  // ms.
  timer.start();
  QString error;
  const bool ok = json_file::write_bytes_atomic(文本路径(), content.文本, &error) &&
                  json_file::write_bytes_atomic(结构路径(), content.结构, &error);
  if (!ok) 日志()->warn("外接取号缓存后台写入失败：{}", error);
  if (const auto ms = timer.nsecsElapsed() / 1e6; ms >= 300.0) {
    日志()->warn("外接取号缓存后台写入耗时 {:.1f}ms", ms);
  }
  return ok;
}

void 计划追号外接取号缓存::后台写入完成(const 外接取号内容& content, bool written) {
  using namespace 计划追号外接取号缓存_cpp;
  if (!written) return;
  std::lock_guard guard(m_write_lock);
  m_last_text = content.文本;
  m_last_structure = content.结构;
}
