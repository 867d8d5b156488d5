/*
 * Deletes aged or surplus files from fixed subfolders of a cache folder and reports what went and
 * what failed. cleanup_runtime_cache makes three passes: back-test JSON by age, images by count,
 * exported CSV by age. Each pass lists candidates with files_in and hands the losers to
 * delete_file, which books successes and failures in one shared result. The safe wrapper turns a
 * standard exception into a log line and an empty optional; the exit variant runs that wrapper
 * once, until its flag is reset.
 */
#include "数据模块/runtime_cache_cleanup.h"

#include "common/json_file.h"
#include "common/py_math.h"
#include "common/时钟工具.h"
#include "runtime_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

constexpr double kDaySeconds = 86400.0;

// The extension as the cleanup compares it: from the last dot, lower case;
// a leading dot alone starts no extension.
QString suffix_of(const QString& name) {
  // "a.b.PNG" gives ".png"; ".json" has its dot at index 0 and gives an empty suffix, so such a
  // file is never picked.
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot > 0 ? name.mid(dot).toLower() : QString();
}

// Suffixes must be passed in lower case with their dot, since suffix_of returns that form. A
// missing folder yields an empty list, so the passes simply skip it.
QFileInfoList files_in(const QString& folder, const QStringList& suffixes) {
  QFileInfoList kept;
  const QFileInfo info(folder);
  if (!info.isDir()) {
    return kept;
  }
  // Qt leaves hidden and system entries out unless both flags are given.
  const QFileInfoList entries =
      QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QFileInfo& entry : entries) {
    if (entry.isFile() && suffixes.contains(suffix_of(entry.fileName()))) {
      kept.append(entry);
    }
  }
  return kept;
}

// A new QFileInfo reads the time afresh instead of using what the listing cached. An invalid time
// becomes 0, so against the current clock the file counts as long expired.
double modified_seconds(const QFileInfo& info) {
  const QDateTime modified = QFileInfo(info.absoluteFilePath()).lastModified();
  return modified.isValid() ? static_cast<double>(modified.toMSecsSinceEpoch()) / 1000.0 : 0.0;
}

// The creation time a back-test writer stored in the file, else its
// modification time.
double backtest_created_seconds(const QFileInfo& info) {
  // The handle closes on return, before delete_file removes the same path; Windows would refuse to
  // delete a file still open here.
  QFile file(info.absoluteFilePath());
  if (file.open(QIODevice::ReadOnly)) {
    const auto document = json_file::parse(file.readAll());
    if (document && document->is_object() && document->contains("创建时间")) {
      const auto& value = (*document)["创建时间"];
      double created = 0.0;
      if (value.is_number()) {
        created = value.get<double>();
      } else if (value.is_string()) {
        bool ok = false;
        created = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
        created = ok ? created : 0.0;
      }
      // NaN or positive infinity would make the caller's age test false for good and the file
      // would never expire. Such values, zero and unreadable text fall back to the modification
      // time.
      if (std::isfinite(created) && created > 0) {
        return created;
      }
    }
  }
  return modified_seconds(info);
}

void delete_file(const QFileInfo& info, const QString& category,
                 RuntimeCacheCleanupResult& result) {
  const QString path = QDir::toNativeSeparators(info.absoluteFilePath());
  QFile file(info.absoluteFilePath());
  if (!file.exists()) {
    result.errors.append(path + QStringLiteral(": 文件不存在"));
    return;
  }
  // The size has to be read before the removal, while there is still a file to measure.
  const qint64 size = file.size();
  if (!file.remove()) {
    result.errors.append(path + QStringLiteral(": ") + file.errorString());
    return;
  }
  result.add_deleted(category, size);
}

std::mutex g_exit_mutex;
bool g_exit_done = false;

}  // namespace

void RuntimeCacheCleanupResult::add_deleted(const QString& category, qint64 size) {
  ++deleted_files;
  deleted_bytes += std::max<qint64>(size, 0);
  for (auto& [label, count] : details) {
    if (label == category) {
      ++count;
      return;
    }
  }
  details.emplace_back(category, 1);
}

int RuntimeCacheCleanupResult::detail(const QString& category) const {
  for (const auto& [label, count] : details) {
    if (label == category) {
      return count;
    }
  }
  return 0;
}

RuntimeCacheCleanupResult cleanup_runtime_cache(const std::optional<QString>& cache_dir,
                                                const RuntimeCacheCleanupOptions& options) {
  RuntimeCacheCleanupResult result;
  const QDir root(cache_dir ? *cache_dir : runtime_paths::get_runtime_cache_dir());
  // One clock reading serves the whole run, so both age passes measure against the same moment.
  const double now = options.now
                         ? *options.now
                         : static_cast<double>(时钟::现在UTC().toMSecsSinceEpoch()) / 1000.0;
  // Zero or negative days count as one day, so a bad setting cannot wipe fresh files; the default
  // 7 gives 604800 seconds.
  const double backtest_limit = std::max(1, options.ai_backtest_retention_days) * kDaySeconds;
  const double export_limit = std::max(1, options.export_csv_retention_days) * kDaySeconds;
  // Clamped before the cast to size_t below, where -1 would turn into a huge index and nothing
  // would be deleted. Zero removes every listed image.
  const int keep = std::max(0, options.mass_send_media_keep_count);

  for (const QString& folder : AI_BACKTEST_CACHE_DIRS) {
    const QString category = folder + QStringLiteral(":过期回测缓存");
    for (const QFileInfo& file : files_in(root.filePath(folder), {QStringLiteral(".json")})) {
      // A file exactly at the limit stays, as does one dated in the future, whose age is negative.
      if (now - backtest_created_seconds(file) > backtest_limit) {
        delete_file(file, category, result);
      }
    }
  }

  for (const QString& folder : MASS_SEND_MEDIA_DIRS) {
    const QString category = folder + QStringLiteral(":超量图片");
    std::vector<std::pair<double, QFileInfo>> images;
    for (const QFileInfo& file : files_in(root.filePath(folder), MEDIA_SUFFIXES)) {
      images.emplace_back(modified_seconds(file), file);
    }
    // Newest first; equal times by name, descending.
    std::stable_sort(images.begin(), images.end(), [](const auto& a, const auto& b) {
      if (a.first != b.first) {
        return a.first > b.first;
      }
      return a.second.fileName() > b.second.fileName();
    });
    // With keep 10 and 12 images, indices 10 and 11 go, the two oldest; with 10 or fewer the loop
    // does not start.
    for (std::size_t i = static_cast<std::size_t>(keep); i < images.size(); ++i) {
      delete_file(images[i].second, category, result);
    }
  }

  const QString export_category = MASS_SEND_EXPORT_DIR + QStringLiteral(":过期CSV");
  for (const QFileInfo& file :
       files_in(root.filePath(MASS_SEND_EXPORT_DIR), {QStringLiteral(".csv")})) {
    if (now - modified_seconds(file) > export_limit) {
      delete_file(file, export_category, result);
    }
  }
  return result;
}

std::optional<RuntimeCacheCleanupResult> cleanup_runtime_cache_safely(
    const QString& phase, const 日志器& logger, const std::optional<QString>& cache_dir) {
  RuntimeCacheCleanupResult result;
  try {
    result = cleanup_runtime_cache(cache_dir);
  } catch (const std::exception& error) {
    if (logger) {
      logger->warn("运行缓存清理失败：阶段={}，原因={}", phase, error.what());
    }
    return std::nullopt;
  }
  if (logger && (result.deleted_files > 0 || !result.errors.isEmpty())) {
    const double megabytes = static_cast<double>(result.deleted_bytes) / 1024.0 / 1024.0;
    logger->info("运行缓存清理完成：阶段={}，删除{}个文件，释放{}MB，失败{}个", phase,
                 result.deleted_files, py_math::format_fixed(megabytes, 2), result.errors.size());
    // The info line carries the full error count; at most five errors are spelled out.
    for (qsizetype i = 0; i < std::min<qsizetype>(5, result.errors.size()); ++i) {
      logger->debug("运行缓存清理跳过：{}", result.errors[i]);
    }
  }
  return result;
}

std::optional<RuntimeCacheCleanupResult> cleanup_runtime_cache_on_exit_once(
    const 日志器& logger, const std::optional<QString>& cache_dir) {
  {
    // The lock covers only the test and set, so a second caller returns at once instead of waiting
    // for the cleanup. The flag is set first, so a failed cleanup is not tried again.
    std::lock_guard lock(g_exit_mutex);
    if (g_exit_done) {
      return std::nullopt;
    }
    g_exit_done = true;
  }
  return cleanup_runtime_cache_safely(QStringLiteral("退出"), logger, cache_dir);
}

void reset_runtime_cache_exit_flag_for_tests() {
  std::lock_guard lock(g_exit_mutex);
  g_exit_done = false;
}
