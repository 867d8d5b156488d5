/*
 * Turns environment variables into switches and numbers that steer the choice of draw source.
 * Nothing is cached, so a changed variable counts from the next call.
 */
#include "网络数据平台/client_draw_collector.h"

#include <QStringList>
#include <QtGlobal>

#include <cmath>

namespace 客户端采集开关 {

// An unset variable and a blank one both give empty text, which neither word list holds.
QString 读取(const char* name) { return qEnvironmentVariable(name).trimmed().toLower(); }

bool 是开启词(const QString& value) {
  static const QStringList words = {QStringLiteral("1"),      QStringLiteral("on"),
                                    QStringLiteral("yes"),    QStringLiteral("true"),
                                    QStringLiteral("enable"), QStringLiteral("enabled"),
                                    QStringLiteral("启用"),   QStringLiteral("开启")};
  return words.contains(value);
}

bool 是关闭词(const QString& value) {
  // "1" and "on" belong here because the variable itself asks for disabling; "0" and "off" do not
  // match.
  static const QStringList words = {QStringLiteral("关闭"),    QStringLiteral("禁用"),
                                    QStringLiteral("1"),       QStringLiteral("on"),
                                    QStringLiteral("yes"),     QStringLiteral("true"),
                                    QStringLiteral("disable"), QStringLiteral("disabled")};
  return words.contains(value);
}

bool 已开启(const char* name) { return 是开启词(读取(name)); }
bool 已关闭(const char* name) { return 是关闭词(读取(name)); }

std::optional<double> 读取数值(const char* name) {
  const QString text = 读取(name);
  if (text.isEmpty()) {
    return std::nullopt;
  }
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (!ok || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace 客户端采集开关
