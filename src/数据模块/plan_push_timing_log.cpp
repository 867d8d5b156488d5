/*
 * Appends timing events as JSON lines to one file and shortens that file once it grows past the
 * size limit. The JSON text is built before the mutex is taken; creating the folder, appending and
 * shortening all happen under it, so threads of this process cannot interleave lines or append
 * during a rewrite.
 */
#include "数据模块/plan_push_timing_log.h"

#include "common/json_file.h"
#include "common/时钟工具.h"
#include "数据模块/project_paths.h"

#include <QDir>
#include <QFile>
#include <QMutex>

#include <algorithm>

namespace plan_push_timing_log_cpp {

QMutex& 锁() {
  static QMutex mutex;
  return mutex;
}

// Keeps the last lines of an oversized log; bytes that do not decode go.
void 截断(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;
  const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  file.close();
  QByteArray kept;
  // With 700 lines the loop starts at index 200 and copies 200 to 699; with fewer lines than the
  // limit it starts at 0.
  for (qsizetype i = std::max<qsizetype>(0, lines.size() - plan_push_timing_log::保留行数);
       i < lines.size(); ++i) {
    QString line = lines[i];
    line.remove(QChar::ReplacementCharacter);
    kept += line.toUtf8() + '\n';
  }
  json_file::write_bytes_atomic(path, kept);
}

}  // namespace plan_push_timing_log_cpp

QString plan_push_timing_log::默认目录() {
  return QDir(project_paths::get_user_data_dir()).filePath(QStringLiteral("计划群发"));
}

void plan_push_timing_log::append_timing_event(const QString& event_in,
                                               const nlohmann::ordered_json& fields,
                                               const QString& folder) {
  using namespace plan_push_timing_log_cpp;
  const QString event = event_in.trimmed();
  if (event.isEmpty()) return;
  nlohmann::ordered_json line{
      {"created_at", 时钟::本地时间().toString(Qt::ISODateWithMs).toStdString()},
      {"event", event.toStdString()}};
  if (fields.is_object()) {
    for (const auto& [key, value] : fields.items()) {
      const QString name = QString::fromStdString(key).trimmed();
      // A field called created_at or event replaces the value set above and keeps its place in the
      // line.
      if (!name.isEmpty()) line[name.toStdString()] = value;
    }
  }
  // The replace handler turns invalid UTF-8 into U+FFFD, where the default handler would throw.
  const std::string text =
      line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  const QMutexLocker guard(&锁());
  if (!QDir().mkpath(folder)) return;
  const QString path = QDir(folder).filePath(QStringLiteral("safew_mass_send_timing.jsonl"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  file.write(text.data(), static_cast<qint64>(text.size()));
  const qint64 size = file.size();
  file.close();
  if (size > 最大字节数) 截断(path);
}
