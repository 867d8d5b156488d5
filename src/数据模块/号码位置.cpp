#include "数据模块/号码位置.h"

#include <QStringList>

QString 星级显示名称(int 星级) {
  static const QStringList names{QStringLiteral("一星"), QStringLiteral("二星"),
                                 QStringLiteral("三星"), QStringLiteral("四星"),
                                 QStringLiteral("五星")};
  if (星级 >= 1 && 星级 <= 5) return names[星级 - 1];
  return QString::number(星级) + QStringLiteral("星");
}
