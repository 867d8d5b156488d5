/*
 * Runs tables of input through text parsers that need no widget: numbers and distinct digits from
 * free text, pasted text split into pieces, the permutations of a number, and a condition written
 * as digits=counts. Extracted numbers and digits keep the order of first appearance, while
 * permutations come out ascending.
 */
#include "界面模块/通用组件/趋势输入号码解析.h"

#include <gtest/gtest.h>

namespace {

using namespace 趋势输入号码解析;

struct 号码例 {
  const char* 文本;
  int 长度;
  QStringList 号码;
  std::vector<int> 胆码;
};

// A run of digits is cut into numbers only when its length is a multiple of the wanted one: at 3,
// 123456 gives 123 and 456, 1234 gives none, and 12 345 loses the 12. The digit list takes each
// digit once, whatever the length of its run.
TEST(号码输入解析, PartExamplesAsTable) {
  const std::vector<号码例> 例子{
      {"123 456,789", 3, {"123", "456", "789"}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"123456", 3, {"123", "456"}, {1, 2, 3, 4, 5, 6}},
      {"123 123 456", 3, {"123", "456"}, {1, 2, 3, 4, 5, 6}},
      {"1234", 3, {}, {1, 2, 3, 4}},
      {"12", 3, {}, {1, 2}},
      {"5", 3, {}, {5}},
      {"5 7 5", 3, {}, {5, 7}},
      {"12 345", 3, {"345"}, {1, 2, 3, 4, 5}},
      {"123", 1, {"1", "2", "3"}, {1, 2, 3}},
      {"12345", 2, {}, {1, 2, 3, 4, 5}},
      {"", 3, {}, {}},
      {"没有数字，abc", 3, {}, {}},
      // Full-width digits and separators read like their ASCII forms.
      {"１２３，４５６", 3, {"123", "456"}, {1, 2, 3, 4, 5, 6}},
      // Other scripts' digits and superscripts are separators, never digits.
      {"12³4\u0663\u0664\u0665", 2, {"12"}, {1, 2, 4}},
      {"1\u0663\u0664\u0665 456", 3, {"456"}, {1, 4, 5, 6}},
      {"9876543210 0123456789",
       1,
       {"9", "8", "7", "6", "5", "4", "3", "2", "1", "0"},
       {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
  };
  for (const auto& e : 例子) {
    const QString 文本 = QString::fromUtf8(e.文本);
    EXPECT_EQ(解析完整号码(文本, e.长度), e.号码) << e.文本 << " L=" << e.长度;
    EXPECT_EQ(解析胆码数字(文本), e.胆码) << e.文本;
  }
}

TEST(号码输入解析, LongPasteKeepsFirstOccurrenceOrder) {
  QString 文本;
  // i % 1000 goes through 000 to 999 twenty times, so just the first round may add numbers.
  for (int i = 0; i < 20000; ++i) 文本 += QStringLiteral("%1 ").arg(i % 1000, 3, 10, QChar('0'));
  const QStringList 号码 = 解析完整号码(文本, 3);
  ASSERT_EQ(号码.size(), 1000);
  EXPECT_EQ(号码.front(), "000");
  EXPECT_EQ(号码.back(), "999");
}

TEST(号码输入解析, NumberLengthFallsBackToStarWithFloorOne) {
  // The first argument wins when positive; at 0 the second is used, raised to 1 if it is 0 too.
  EXPECT_EQ(号码长度(2, 5), 2);
  EXPECT_EQ(号码长度(0, 4), 4);
  EXPECT_EQ(号码长度(0, 0), 1);
}

// Line breaks, semicolons and bars separate pieces; spaces do not. Labels up to the colon and
// empty pieces are dropped, but only if at least two pieces remain, so 大底1: 123 456 keeps its
// label.
TEST(大底初始文本, SplitsAsTheDialogLoadsCards) {
  struct 例 {
    QString 文本;
    QStringList 片段;
  };
  const std::vector<例> 例子{
      {"123 456;789", {"123 456", "789"}},
      {"a:123\n\nb:456|789\r\n\r\nc", {"123", "456", "789", "c"}},
      {"大底1: 123 456", {"大底1: 123 456"}},
      {"x：111；y：222", {"111", "222"}},
      {"12\r456", {"12", "456"}},
      {"  \n ", {}},
      // One piece from the separators is no split: the text loads whole.
      {"a:;;b:1", {"a:;;b:1"}},
  };
  for (const auto& e : 例子) EXPECT_EQ(切分大底初始文本(e.文本, 9), e.片段) << e.文本.toStdString();

  QStringList 行;
  for (int i = 1; i <= 11; ++i) 行 << QString::number(i * 111 % 1000);
  EXPECT_EQ(切分大底初始文本(行.join('\n'), 9), 行.mid(0, 9));
}

TEST(大底初始文本, GroupPermutationsAreDistinctAndAscending) {
  EXPECT_EQ(组选排列("321"), (QStringList{"123", "132", "213", "231", "312", "321"}));
  // The repeated 1 halves the six orders to three.
  EXPECT_EQ(组选排列("112"), (QStringList{"112", "121", "211"}));
  EXPECT_EQ(组选排列("5"), (QStringList{"5"}));
}

// The left side is a set in typed order. On the right, counts outside 1..n are dropped: 12=123
// with n=2 keeps 1 and 2, while 12=0 has none left and is refused. A full-width colon separates
// the sides; a full-width equals sign does not.
TEST(胆拖自定义, ParsesSetsCountsAndRefusals) {
  struct 例 {
    QString 文本;
    int n;
    std::vector<int> 集合;
    std::vector<int> 次数;
    QString 错误;
  };
  const std::vector<例> 例子{
      {"12=123", 2, {1, 2}, {1, 2}, {}},
      {"1,2：1", 3, {1, 2}, {1}, {}},
      {" 3 3 1 = 2 2 ", 3, {3, 1}, {2}, {}},
      {"１２＝１", 2, {}, {}, "自定义格式请写成 12=123，左边是数字，右边是出现次数"},
      {"１２：１", 2, {1, 2}, {1}, {}},
      {"12", 2, {}, {}, "自定义格式请写成 12=123，左边是数字，右边是出现次数"},
      {"=12", 2, {}, {1, 2}, "自定义左边至少要写一个 0-9 数字"},
      {"12=0", 2, {1, 2}, {}, "自定义右边至少要写 1 到 2 的出现次数"},
      {"12=9", 5, {1, 2}, {}, "自定义右边至少要写 1 到 5 的出现次数"},
  };
  for (const auto& e : 例子) {
    const auto r = 解析胆拖自定义条件(e.文本, e.n);
    EXPECT_EQ(r.错误, e.错误) << e.文本.toStdString();
    // A refusal is compared by its message alone.
    if (e.错误.isEmpty()) {
      EXPECT_EQ(r.数字集合, e.集合) << e.文本.toStdString();
      EXPECT_EQ(r.次数列表, e.次数) << e.文本.toStdString();
    }
  }
}

}  // namespace
