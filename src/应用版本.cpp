/*
 * Holds the running program's identity and the version arithmetic. The built-in values fill the
 * constants, which are bundled into one record that can be written as JSON. Incrementing a version
 * validates it first, so the carries work on three single digits.
 */
#include "应用版本.h"

#include "common/错误类型.h"

#include <QStringList>
#include <QSysInfo>

namespace {

const QString kFormatMessage = QStringLiteral(
    "软件版本号必须是三段单数字格式，例如 0.4.1；末段从 9 再升级时应进位，例如 0.4.9 -> 0.5.0。");

}  // namespace

QString 计算运行平台名称() {
#if defined(Q_OS_WIN)
  return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
  return QStringLiteral("macos");
#elif defined(Q_OS_LINUX)
  return QStringLiteral("linux");
#else
  const QString name = QSysInfo::kernelType().toLower();
  return name.isEmpty() ? QStringLiteral("unknown") : name;
#endif
}

// These are set during static initialisation, so another file's static initialiser must not read
// them: the order between files is not fixed.
const QString 当前软件版本 = QString::fromLatin1(内置软件版本);
const QString 当前发布通道 = QStringLiteral("experience");
const QString 当前应用编号 = QStringLiteral("velqua-ai-desktop");
const QString 当前运行平台 = 计算运行平台名称();

// The ordered JSON type keeps the keys in the order written here.
nlohmann::ordered_json 应用版本信息::转字典() const {
  return {{"app_id", app_id.toStdString()},
          {"version", version.toStdString()},
          {"channel", channel.toStdString()},
          {"platform", platform.toStdString()}};
}

QString 校验软件版本格式(const QString& 版本号) {
  const QString trimmed = 版本号.trimmed();
  const QStringList parts = trimmed.split(QLatin1Char('.'));
  if (parts.size() != 3) {
    throw 无效值错误(kFormatMessage);
  }
  // The split keeps empty parts, so "0.4." reaches this loop and fails on its empty last part;
  // "0.4.10" fails on length.
  for (const QString& part : parts) {
    if (part.size() != 1 || part.at(0) < QLatin1Char('0') || part.at(0) > QLatin1Char('9')) {
      throw 无效值错误(kFormatMessage);
    }
  }
  return trimmed;
}

QString 计算下一软件版本(const QString& 版本号) {
  const QStringList parts = 校验软件版本格式(版本号).split(QLatin1Char('.'));
  int major = parts[0].toInt();
  int minor = parts[1].toInt();
  int patch = parts[2].toInt() + 1;
  if (patch == 10) {
    patch = 0;
    ++minor;
  }
  // The patch carry must come first, since it can cause this one: 0.9.9 becomes 0.10.0, then
  // 1.0.0. From 9.9.9 the major reaches 10 and the call throws.
  if (minor == 10) {
    minor = 0;
    ++major;
  }
  if (major == 10) {
    throw 无效值错误(QStringLiteral("软件主版本已经达到单数字上限，请先确认新的版本规则。"));
  }
  return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
}

应用版本信息 读取当前软件版本信息() {
  return {当前应用编号, 当前软件版本, 当前发布通道, 当前运行平台};
}
