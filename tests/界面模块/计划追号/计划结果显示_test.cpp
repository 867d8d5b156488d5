#include "界面模块/计划追号/计划结果显示.h"

#include <gtest/gtest.h>

// Cut at a number of characters (code points): a surrogate pair stays
// whole, a text up to the limit comes back as it is.
TEST(计划结果显示, 缩略文本按字符截断且不拆代理对) {
  const QString pair = QString::fromUcs4(U"\U0001F600");
  struct Case {
    QString text;
    int limit;
    QString expected;
  };
  const std::vector<Case> cases{
      {QStringLiteral("12345"), 5, QStringLiteral("12345")},
      {QStringLiteral("123456"), 5, QStringLiteral("12345...")},
      {QString(), 3, QString()},
      {pair + pair + pair, 3, pair + pair + pair},
      {pair + pair + pair + pair, 3, pair + pair + pair + QStringLiteral("...")},
      {QStringLiteral("ab") + pair + QStringLiteral("cd"), 3,
       QStringLiteral("ab") + pair + QStringLiteral("...")},
      {QString(300000, u'1'), 160, QString(160, u'1') + QStringLiteral("...")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(计划结果显示::缩略文本(c.text, c.limit), c.expected)
        << c.text.left(12).toStdString() << " " << c.limit;
  }
}
