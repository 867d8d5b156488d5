#include "界面模块/计划追号/计划结果显示.h"
#include "界面模块/计划追号/计划出号展示.h"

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

// The display's ready 取号文本 is the sheet's own for the labels as given
// and in display order, also where they are not clean; a sheet holding
// equal labels of its own (or other labels) gets its text built anew.
TEST(计划出号展示, 取号文本与计划单自己的一致且只在同一号码列表时借用) {
  标准计划单 sheet;
  sheet.计划编号 = QStringLiteral("JH1");
  sheet.模板编号 = QStringLiteral("直选大底");
  sheet.玩法类型 = QStringLiteral("直选大底");
  sheet.星级 = QStringLiteral("三星");
  sheet.位置索引列表 = {2, 3, 4};
  sheet.推荐号码列表 = {QStringLiteral("789"), QStringLiteral(" 123"), QString(),
                        QStringLiteral("456")};
  计划号码池生成器 pool;
  const auto display = 准备计划出号展示(sheet, pool);
  EXPECT_EQ(display->取号文本(sheet), sheet.取号文本());
  EXPECT_EQ(display->取号文本(sheet), u"789 123 456");

  标准计划单 ordered = sheet;
  display->整理(ordered);
  ASSERT_NE(ordered.推荐号码列表, sheet.推荐号码列表);
  EXPECT_TRUE(display->适用于(ordered));
  EXPECT_EQ(display->取号文本(ordered), ordered.取号文本());

  // Equal labels in a list of their own still fit, and are joined here.
  标准计划单 copy = sheet;
  copy.推荐号码列表 = QStringList(sheet.推荐号码列表.begin(), sheet.推荐号码列表.end());
  EXPECT_TRUE(display->适用于(copy));
  EXPECT_EQ(display->取号文本(copy), sheet.取号文本());
  copy.推荐号码列表 = {QStringLiteral("000")};
  EXPECT_FALSE(display->适用于(copy));
  EXPECT_EQ(display->取号文本(copy), u"000");
}
