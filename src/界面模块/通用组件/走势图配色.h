/*
 * Holds the trend tables' colours as strings shared by the whole program, with two lookups that
 * derive a companion colour from a given one. The lookups compare colour values, not constant
 * names, so constants with equal text are the same to them.
 */
#pragma once

#include <QString>

// The trend tables' own colours: each hue stands for a kind of data, kept
// apart from the interface theme.
struct 走势图配色 {
  // These four are the keys of 分区交替背景 and must stay different from one another, or two partitions
  // would share one alternate.
  static inline const QString 分区开奖数据 = QStringLiteral("#172638");
  static inline const QString 分区号码分布 = QStringLiteral("#13283d");
  static inline const QString 分区浅色 = QStringLiteral("#1b2e40");
  static inline const QString 分区深色 = QStringLiteral("#142f35");
  static inline const QString 分区开奖数据交替 = QStringLiteral("#142234");
  static inline const QString 分区号码分布交替 = QStringLiteral("#102337");
  static inline const QString 分区浅色交替 = QStringLiteral("#17293a");
  static inline const QString 分区深色交替 = QStringLiteral("#112a30");
  static inline const QString 表头背景色 = QStringLiteral("#243a50");
  // Same text as 分区浅色, so 分区交替背景 would turn it into "#17293a" as well.
  static inline const QString 表头列背景色 = QStringLiteral("#1b2e40");
  static inline const QString 表头前景色 = QStringLiteral("#7fd6c4");
  static inline const QString 表头列前景色 = QStringLiteral("#d9ecf7");
  static inline const QString 奖号前景色 = QStringLiteral("#ff7f8b");
  static inline const QString 普通前景色 = QStringLiteral("#d9ecf7");
  static inline const QString 命中前景色 = QStringLiteral("#ffffff");
  static inline const QString 遗漏前景色 = QStringLiteral("#7f98aa");
  static inline const QString 汇总背景色 = QStringLiteral("#172638");
  static inline const QString 汇总前景色 = QStringLiteral("#9fb8ca");
  static inline const QString 单元格默认前景色 = QStringLiteral("#9fb8ca");
  static inline const QString 单元格命中前景色 = QStringLiteral("#ffffff");
  // Qt style sheets read this rgba form; QColor does not parse it as a colour name.
  static inline const QString 命中边框色 = QStringLiteral("rgba(255, 255, 255, 100)");
  static inline const QString 圆球边框色 = QStringLiteral("rgba(232, 243, 255, 180)");
  // Of the hit colours below, green, cyan and purple have an entry in 整格高亮; the others are
  // returned as they are.
  static inline const QString 命中默认 = QStringLiteral("#2d8ec6");
  static inline const QString 命中绿色 = QStringLiteral("#00a56f");
  static inline const QString 命中青色 = QStringLiteral("#007fa8");
  static inline const QString 命中浅蓝 = QStringLiteral("#4aa3d8");
  static inline const QString 命中红色 = QStringLiteral("#d84b5b");
  static inline const QString 命中金色 = QStringLiteral("#d29b45");
  static inline const QString 命中紫色 = QStringLiteral("#b778d5");
  static inline const QString 重复号码色 = QStringLiteral("#f0a43a");
  static inline const QString 零路色 = QStringLiteral("#239f78");

  // The odd-row alternate of a partition background; other colours unchanged.
  static QString 分区交替背景(const QString& 背景色);
  // The fill behind a highlight hit of that hit colour; other colours unchanged.
  static QString 整格高亮(const QString& 命中色);
};
