/*
 * Finds the companion of a partition background or hit colour in two constant tables, built on
 * first use.
 */
#include "界面模块/通用组件/走势图配色.h"

#include <QHash>

QString 走势图配色::分区交替背景(const QString& 背景色) {
  static const QHash<QString, QString> map{{分区开奖数据, 分区开奖数据交替},
                                           {分区号码分布, 分区号码分布交替},
                                           {分区浅色, 分区浅色交替},
                                           {分区深色, 分区深色交替}};
  return map.value(背景色, 背景色);
}

QString 走势图配色::整格高亮(const QString& 命中色) {
  // Keys match as exact text, case included: "#007fa8" gives "#1aafe0", while "#007FA8" would come
  // back unchanged.
  static const QHash<QString, QString> map{{命中青色, QStringLiteral("#1aafe0")},
                                           {命中绿色, QStringLiteral("#18c890")},
                                           {QStringLiteral("#3c8bd9"), QStringLiteral("#5aa3e8")},
                                           {QStringLiteral("#7e8ce6"), QStringLiteral("#9ba6ee")},
                                           {QStringLiteral("#52a8d8"), QStringLiteral("#72c0e8")},
                                           {命中紫色, QStringLiteral("#cc96e8")}};
  return map.value(命中色, 命中色);
}
