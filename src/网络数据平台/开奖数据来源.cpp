/*
 * Turns the download modes into their stored words and back: parsing runs the modes through the
 * same text function, so the two directions cannot drift apart, and the strict reader adds an
 * exception naming the unknown word.
 */
#include "网络数据平台/开奖数据来源.h"

QString 下载模式文本(开奖下载模式 mode) {
  switch (mode) {
    case 开奖下载模式::最近期数:
      return QStringLiteral("最近期数");
    case 开奖下载模式::期号范围:
      return QStringLiteral("期号范围");
    case 开奖下载模式::增量同步:
      return QStringLiteral("增量同步");
    case 开奖下载模式::服务器最新检测:
      return QStringLiteral("服务器最新检测");
  }
  return {};
}

std::optional<开奖下载模式> 解析下载模式(const QString& text) {
  const QString word = text.trimmed();
  if (word.isEmpty()) {
    return 开奖下载模式::最近期数;
  }
  for (const 开奖下载模式 mode : 全部下载模式) {
    if (word == 下载模式文本(mode)) {
      return mode;
    }
  }
  return std::nullopt;
}

开奖下载模式 读取下载模式(const QString& text) {
  if (const auto mode = 解析下载模式(text)) {
    return *mode;
  }
  throw 开奖数据下载错误(QStringLiteral("不支持的下载模式：") + text.trimmed());
}
