#include "common/json_file.h"

#include "common/时钟工具.h"
#include "platform/file_replace.h"
#include "日志模块/日志工具.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <set>

namespace json_file {

namespace {

// Whether the text opens arrays and objects more than `limit` deep outside
// its strings: for JSON text exactly the nesting the parser would build.
// Told before parsing, because the library's callback parser, which could
// tell it while reading, looks through the parent for dropped values after
// every object, so a long list of objects took quadratic time.
bool nested_deeper_than(std::string_view text, int limit) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (depth >= limit) return true;
      ++depth;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

// A store's first read or write in this process clears the temporaries a
// killed save of it left, so that they never pile up one per crash; once per
// path, so a save does not list its folder every time.
void clear_leftovers_once(const QString& path) {
  static QMutex mutex;
  static std::set<QString> cleared;
  {
    const QMutexLocker lock(&mutex);
    if (!cleared.insert(QFileInfo(path).absoluteFilePath()).second) return;
  }
  if (const int removed = remove_stale_temporaries(path); removed > 0) {
    获取日志器("JSON文件")->info("已删除 {} 个残留的临时文件：{}", removed, path);
  }
}

struct InjectedFault {
  QMutex mutex;
  std::atomic<bool> set{false};
  QString path;  // absolute; guarded by mutex
  写入故障 fault = 写入故障::无;
};

InjectedFault& injected_fault() {
  static InjectedFault held;
  return held;
}

写入故障 fault_of(const QString& absolute_path) {
  InjectedFault& held = injected_fault();
  if (!held.set.load(std::memory_order_acquire)) return 写入故障::无;
  const QMutexLocker lock(&held.mutex);
  return held.path == absolute_path ? held.fault : 写入故障::无;
}

}  // namespace

void set_write_fault_for_tests(const QString& path, 写入故障 fault) {
  InjectedFault& held = injected_fault();
  const QMutexLocker lock(&held.mutex);
  held.path = QFileInfo(path).absoluteFilePath();
  held.fault = fault;
  held.set.store(fault != 写入故障::无, std::memory_order_release);
}

std::optional<ordered_json> parse(std::string_view text) {
  // The parser itself does not recurse, but copying, comparing and dumping
  // the value do: a deep value is not read at all.
  if (nested_deeper_than(text, 最大嵌套深度)) return std::nullopt;
  ordered_json value = ordered_json::parse(text.begin(), text.end(), nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

std::optional<ordered_json> parse(const QByteArray& text) {
  return parse(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

std::optional<qint64> integer(const ordered_json& value) {
  constexpr auto kMax = std::numeric_limits<qint64>::max();
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(kMax)) {
      return std::nullopt;
    }
    return static_cast<qint64>(number);
  }
  if (value.is_number_integer()) {
    return value.get<qint64>();
  }
  if (value.is_number_float()) {
    // 2^63 is exact as a double; anything at or past it (or NaN) has no integer.
    const double number = std::trunc(value.get<double>());
    constexpr double kLimit = 9223372036854775808.0;
    if (!(number >= -kLimit && number < kLimit)) {
      return std::nullopt;
    }
    return static_cast<qint64>(number);
  }
  return std::nullopt;
}

读取结果 read(const QString& path) {
  clear_leftovers_once(path);
  读取结果 result;
  QFile file(path);
  if (!file.exists()) {
    result.状态 = 读取状态::缺失;
    return result;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    result.状态 = 读取状态::损坏;
    result.错误 = file.errorString();
    return result;
  }
  QByteArray bytes = file.readAll();
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    bytes.remove(0, 3);
  }
  auto parsed = parse(bytes);
  if (!parsed) {
    result.状态 = 读取状态::损坏;
    result.错误 = QStringLiteral("不是合法的 JSON");
    return result;
  }
  result.值 = std::move(*parsed);
  result.状态 = 读取状态::正常;
  return result;
}

ordered_json read_or_default(const QString& path, const ordered_json& defaults,
                             std::string_view logger_name) {
  读取结果 result = read(path);
  switch (result.状态) {
    case 读取状态::正常:
      return std::move(result.值);
    case 读取状态::缺失:
      return defaults;
    case 读取状态::损坏:
      break;
  }
  获取日志器(logger_name)->warn("读取 JSON 文件失败，已使用默认值：{}（{}）", path, result.错误);
  return defaults;
}

std::string dump(const ordered_json& value) {
  return value.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool write_bytes_atomic(const QString& path, const QByteArray& bytes, QString* error,
                        const 写入方式& how) {
  const auto fail = [error](const QString& text) {
    if (error != nullptr) {
      *error = text;
    }
    return false;
  };
  const QFileInfo info(path);
  if (!QDir().mkpath(info.absolutePath())) {
    return fail(QStringLiteral("无法创建目录：%1").arg(info.absolutePath()));
  }
  clear_leftovers_once(path);
  const QString target = info.absoluteFilePath();
  const 写入故障 fault = fault_of(target);
  // A temporary beside the target ("<name>.XXXXXX", what remove_stale_temporaries
  // looks for), written through to the disk, then moved over the target in one
  // step by the platform layer (MoveFileExW with write-through on Windows).
  QTemporaryFile file(target + QStringLiteral(".XXXXXX"));
  if (!file.open()) {
    return fail(file.errorString());
  }
  const QString temporary = file.fileName();
  if (fault == 写入故障::无法写入) {
    return fail(QStringLiteral("无法写入：%1").arg(temporary));
  }
  if (file.write(bytes) != bytes.size() || !file.flush()) {
    return fail(file.errorString());
  }
  file.setPermissions(info.exists() ? QFile::permissions(path)
                                    : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ReadOther);
  const bool synced = how.落盘 == 落盘方式::不同步 ||
                      (fault != 写入故障::无法落盘 && sync_written_file(file, temporary));
  // Closed before the move: Windows refuses to rename an open file.
  file.close();
  if (!synced) {
    return fail(QStringLiteral("无法写入磁盘：%1").arg(temporary));
  }
  if (how.替换之前) how.替换之前();
  if (how.落盘 == 落盘方式::不同步) {
    std::error_code failure;
    std::filesystem::rename(QFileInfo(temporary).filesystemAbsoluteFilePath(),
                            info.filesystemAbsoluteFilePath(), failure);
    if (failure) return fail(QString::fromStdString(failure.message()));
  } else if (std::string reason;
             !platform::replace_file(QFile::encodeName(temporary).toStdString(),
                                     QFile::encodeName(target).toStdString(), &reason)) {
    return fail(QString::fromStdString(reason));
  }
  file.setAutoRemove(false);
  return true;
}

bool sync_written_file(QFileDevice& file, const QString& path) {
  const int descriptor = file.handle();
  return descriptor >= 0 ? platform::flush_descriptor_to_disk(descriptor)
                         : platform::flush_file_to_disk(QFile::encodeName(path).toStdString());
}

int remove_stale_temporaries(const QString& path) {
  const QFileInfo target(path);
  const QDir folder = target.absoluteDir();
  if (!folder.exists()) {
    return 0;
  }
  static const QRegularExpression suffix(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
  const QDateTime cutoff = 时钟::现在UTC().addSecs(-60);
  int removed = 0;
  const QString prefix = target.fileName();
  const auto candidates =
      folder.entryInfoList({prefix + QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
  for (const QFileInfo& file : candidates) {
    if (!suffix.match(file.fileName().mid(prefix.size())).hasMatch() ||
        file.lastModified() > cutoff) {
      continue;
    }
    if (QFile::remove(file.absoluteFilePath())) {
      ++removed;
    } else {
      获取日志器("JSON文件")->warn("无法删除残留的临时文件：{}", file.absoluteFilePath());
    }
  }
  return removed;
}

bool write_atomic(const QString& path, const ordered_json& value, QString* error) {
  return write_bytes_atomic(path, QByteArray::fromStdString(dump(value)), error);
}

}  // namespace json_file
