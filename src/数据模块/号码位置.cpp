/*
 * Turns digit positions and star levels into the Chinese names shown to users, with one list of
 * short position names feeding the full names, the lookups in both directions and the joined
 * names.
 */
#include "数据模块/号码位置.h"

const QStringList& 位置简称列表() {
  static const QStringList names{QStringLiteral("万"), QStringLiteral("千"), QStringLiteral("百"),
                                 QStringLiteral("十"), QStringLiteral("个")};
  return names;
}

const QStringList& 位置名称列表() {
  // Built once, on the first call, from the short names, so both lists share order and length.
  static const QStringList names = [] {
    QStringList out;
    for (const QString& name : 位置简称列表()) out << name + QStringLiteral("位");
    return out;
  }();
  return names;
}

QString 位置简称(int 位置) {
  const QStringList& names = 位置简称列表();
  return 位置 >= 0 && 位置 < names.size() ? names[位置] : QString::number(位置 + 1);
}

int 位置序号(QChar 简称) {
  const QStringList& names = 位置简称列表();
  for (int i = 0; i < names.size(); ++i) {
    if (names[i].front() == 简称) return i;
  }
  return -1;
}

QString 位置组合名称(const std::vector<int>& 位置列表) {
  QString joined;
  for (const int 位置 : 位置列表) {
    if (位置 >= 0 && 位置 < 号码位置数) joined += 位置简称列表()[位置];
  }
  // Skipped positions do not count here: {3, 9} joins to "十" and gives "十位", while an empty list
  // stays empty.
  return joined.size() == 1 ? joined + QStringLiteral("位") : joined;
}

QString 星级显示名称(int 星级) {
  static const QStringList names{QStringLiteral("一星"), QStringLiteral("二星"),
                                 QStringLiteral("三星"), QStringLiteral("四星"),
                                 QStringLiteral("五星")};
  if (星级 >= 1 && 星级 <= 5) return names[星级 - 1];
  return QString::number(星级) + QStringLiteral("星");
}
