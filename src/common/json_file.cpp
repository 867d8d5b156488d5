#include "common/json_file.h"

#include "日志模块/日志工具.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace json_file {

std::optional<ordered_json> parse(const QByteArray& text) {
  ordered_json value = ordered_json::parse(text.constBegin(), text.constEnd(), nullptr, false);
  if (value.is_discarded()) {
    return std::nullopt;
  }
  return value;
}

读取结果 read(const QString& path) {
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

bool write_bytes_atomic(const QString& path, const QByteArray& bytes, QString* error) {
  const QFileInfo info(path);
  if (!QDir().mkpath(info.absolutePath())) {
    if (error != nullptr) {
      *error = QStringLiteral("无法创建目录：%1").arg(info.absolutePath());
    }
    return false;
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    if (error != nullptr) {
      *error = file.errorString();
    }
    return false;
  }
  if (file.write(bytes) != bytes.size()) {
    if (error != nullptr) {
      *error = file.errorString();
    }
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    if (error != nullptr) {
      *error = file.errorString();
    }
    return false;
  }
  return true;
}

bool write_atomic(const QString& path, const ordered_json& value, QString* error) {
  return write_bytes_atomic(path, QByteArray::fromStdString(dump(value)), error);
}

}  // namespace json_file
