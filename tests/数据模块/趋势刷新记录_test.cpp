/*
 * Pins down two things that decide whether refreshed data counts as unchanged: how a JSON
 * dictionary becomes a refresh snapshot, and how draws and K-line bars are reduced to text
 * signatures. The snapshot tests feed partial or bad dictionaries through the parser and check the
 * defaults, then compare normalised dumps to show which fields take part in a snapshot's identity.
 * The signature tests change one value at a time and expect a new digest, and fix the exact bytes
 * that are hashed. The tests share no state, so they can run in any order.
 */
#include "数据模块/趋势刷新记录.h"

#include "开奖行工具.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <limits>

namespace {

using json = nlohmann::ordered_json;

TEST(趋势刷新快照, 只给选择键时取默认值) {
  const auto s = 趋势刷新快照从字典(json{{"当前彩种代码", "trx_ffc"},
                                         {"当前位置名称", "万位"},
                                         {"当前位置索引列表", {0}},
                                         {"操作区已选择", true}});
  EXPECT_EQ(s.期数, 10000);
  EXPECT_EQ(s.计算指标名称, QStringLiteral("号码遗漏"));
  EXPECT_EQ(s.显示指标名称, QStringLiteral("号码遗漏"));
  EXPECT_EQ(s.最大同屏图数, 10);
  EXPECT_EQ(s.退期期数, 0);
  EXPECT_EQ(集合匹配模式文字(s.选择.号码集合匹配模式), QStringLiteral("任一"));
  EXPECT_EQ(s.位置索引列表, std::vector<int>{0});
  EXPECT_TRUE(s.选择.操作区已选择);
}

TEST(趋势刷新快照, 空值零值和负退期按缺省处理) {
  // Null, empty text, zero and a negative offset are present in the dictionary but end up with the
  // same defaults as absent keys.
  const auto s = 趋势刷新快照从字典(json{{"期数", 0},
                                         {"当前彩种代码", ""},
                                         {"计算指标名称", nullptr},
                                         {"_最大同屏图数", 0},
                                         {"当前退期期数", -3},
                                         {"当前号码集合匹配模式", ""}});
  EXPECT_EQ(s.期数, 10000);
  EXPECT_EQ(s.彩种代码, QStringLiteral("trx_ffc"));
  EXPECT_EQ(s.计算指标名称, QStringLiteral("号码遗漏"));
  EXPECT_EQ(s.最大同屏图数, 10);
  EXPECT_EQ(s.退期期数, 0);
  EXPECT_EQ(集合匹配模式文字(s.选择.号码集合匹配模式), QStringLiteral("任一"));
}

TEST(趋势刷新快照, 超出整数范围的数按缺省处理) {
  // The unsigned value is 2^64-1, which fits no signed 64-bit integer, and NAN has no integer
  // value at all, so converting before a range check would be unsafe for these inputs.
  for (const json& huge : {json(1.9e20), json(-1.9e20), json(18446744073709551615ULL), json(NAN)}) {
    const auto s = 趋势刷新快照从字典(json{{"期数", huge}, {"当前退期期数", huge}});
    EXPECT_EQ(s.期数, 10000) << huge.dump();
    EXPECT_EQ(s.退期期数, 0) << huge.dump();
  }
  // Fractions in range are cut off, not rounded: 300.9 gives 300.
  EXPECT_EQ(趋势刷新快照从字典(json{{"期数", 300.9}}).期数, 300);
}

TEST(趋势刷新快照, 超出彩种位数的位置索引被丢弃) {
  // No lottery code is given, so the five-position default applies: 0 and 4 stay, while 5 and -1
  // are dropped.
  const auto five = 趋势刷新快照从字典(json{{"当前位置索引列表", {0, 4, 5, -1}}});
  EXPECT_EQ(five.位置索引列表, (std::vector<int>{0, 4}));
  // With three positions the limit is 2, and it also applies inside the nested list, where {0, 4}
  // becomes {0}. The explicit json::array calls matter because a brace list of string-first pairs
  // would become an object.
  const auto three =
      趋势刷新快照从字典(json{{"当前彩种代码", "fc3d"},
                              {"当前位置索引列表", {0, 2, 3}},
                              {"当前同屏位置列表", json::array({json::array({"百位", {0, 4}})})}});
  EXPECT_EQ(three.位置索引列表, (std::vector<int>{0, 2}));
  ASSERT_EQ(three.选择.同屏位置列表.size(), 1U);
  EXPECT_EQ(three.选择.同屏位置列表[0].位置索引列表, std::vector<int>{0});
}

TEST(趋势刷新快照, 规范化字典不含任务与诊断键且映射按键排序) {
  // ordered_json keeps insertion order, so the two inputs really differ in key order and equal
  // dumps require sorting.
  auto a = 趋势刷新快照从字典(json{{"当前号码集合映射", {{"b", {1}}, {"a", {2}}}}});
  auto b = 趋势刷新快照从字典(json{{"当前号码集合映射", {{"a", {2}}, {"b", {1}}}}});
  b.任务编号 = 9;
  b.实时开奖刷新 = true;
  b.诊断最新期号 = QStringLiteral("123");
  b.后台任务类型 = QStringLiteral("完整回测");
  EXPECT_EQ(趋势刷新快照规范化字典(a).dump(), 趋势刷新快照规范化字典(b).dump());
  b.完整回测 = true;
  EXPECT_NE(趋势刷新快照规范化字典(a).dump(), 趋势刷新快照规范化字典(b).dump());
  // Put back so that the next inequality can come only from 后台来源.
  b.完整回测 = false;
  b.后台来源 = QStringLiteral("主窗口运行调度");
  EXPECT_NE(趋势刷新快照规范化字典(a).dump(), 趋势刷新快照规范化字典(b).dump());
}

TEST(开奖窗口签名, 空窗口与修正过的开奖) {
  const auto empty = 生成开奖窗口签名({});
  EXPECT_EQ(empty.行数, 0);
  EXPECT_EQ(empty.最新期号, QStringLiteral("--"));
  EXPECT_EQ(empty.最早期号, QStringLiteral("--"));
  EXPECT_EQ(empty.摘要,
            QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));

  auto rows = 测试开奖行::列表({QStringLiteral("12345"), QStringLiteral("67890")});
  const auto before = 生成开奖窗口签名(rows);
  EXPECT_EQ(before.行数, 2);
  EXPECT_EQ(before.最新期号, QStringLiteral("1002"));
  EXPECT_EQ(before.最早期号, QStringLiteral("1001"));
  // Same issue, last digit changed from 0 to 1: row count and both end issues stay equal, so only
  // the digest reveals the correction.
  rows[1] = 测试开奖行::行(QStringLiteral("1001"), QStringLiteral("67891"));
  EXPECT_NE(生成开奖窗口签名(rows).摘要, before.摘要);
}

TEST(开奖窗口签名, 每行五字段以单元分隔符连接并以换行结束) {
  // sha256("1\x1f" "1 2\x1f" "t\x1f" "3\x1f" "1\n")
  开奖数据行 row{QStringLiteral("1"), QStringLiteral("1 2"), QStringLiteral("t"), 3, 1};
  // The literals are split because a hex escape takes every hex digit after it; "\x1f1" would be
  // read as one escape.
  const QByteArray bytes(
      "1\x1f"
      "1 2\x1f"
      "t\x1f"
      "3\x1f"
      "1\n");
  EXPECT_EQ(
      生成开奖窗口签名({row}).摘要,
      QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
}

TEST(双精度往返文本, 最短往返并总带小数) {
  // A whole number such as 3.0 keeps its ".0", but exponent and infinity forms get no added
  // decimal.
  const std::vector<std::pair<double, const char*>> cases = {
      {3.0, "3.0"},   {0.5, "0.5"},    {0.1, "0.1"},
      {-2.0, "-2.0"}, {1e16, "1e+16"}, {std::numeric_limits<double>::infinity(), "inf"}};
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(双精度往返文本(value), QString::fromLatin1(text)) << value;
  }
}

TEST(K线列表摘要, 任意一根修正都会改变) {
  彩票K线列表 lines(3);
  for (int i = 0; i < 3; ++i) {
    lines[i].issue = QString::number(i);
    lines[i].value = lines[i].close = i;
  }
  const QString digest = 生成K线列表摘要(lines);
  EXPECT_EQ(digest.size(), 64);
  lines[0].high = 0.5;
  EXPECT_NE(生成K线列表摘要(lines), digest);
}

// The digest enters cache keys kept on disk: its bytes are fixed (issue and
// numbers as counted UTF-16, then open, high, low, close, value as
// little-endian doubles), so a later run finds the same key.
TEST(K线列表摘要, 按二进制值且跨运行不变) {
  彩票K线列表 lines(2);
  lines[0].issue = QStringLiteral("20260001");
  lines[0].numbers = QStringLiteral("1 2 3");
  lines[0].high = lines[0].close = lines[0].value = 1.0;
  lines[1].issue = QStringLiteral("20260002");
  lines[1].numbers = QStringLiteral("4 5 6");
  lines[1].open = lines[1].high = 1.0;
  lines[1].low = lines[1].close = 0.5;
  lines[1].value = -0.0;                              // the same value as 0.0
  lines[1].metric_name = QStringLiteral("号码遗漏");  // not part of the digest
  EXPECT_EQ(生成K线列表摘要(lines),
            QStringLiteral("c4df2b5b63b0da4449941243525127aa2dd8d169a9517cd814d9785462ab8f82"));
  EXPECT_EQ(生成K线列表摘要({}),
            QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));

  // Equal bars built apart give the same digest; a moved digit does not.
  彩票K线列表 copy;
  for (const auto& bar : lines) {
    彩票K线 again = bar;
    // The UTF-8 round trip builds a separate string with equal text, so a digest that depended on
    // shared storage would fail here.
    again.issue = QString::fromUtf8(bar.issue.toUtf8());
    copy.push_back(again);
  }
  EXPECT_EQ(生成K线列表摘要(copy), 生成K线列表摘要(lines));
  copy[0].numbers = QStringLiteral("1 23");
  EXPECT_NE(生成K线列表摘要(copy), 生成K线列表摘要(lines));
}

TEST(K线列表摘要, 组摘要按图表顺序) {
  VelquaAIK线组 group;
  // Different lengths and closes make the two digests differ, so a swapped order would be caught.
  彩票K线列表 one(1), two(2);
  one[0].close = 1.0;
  group.设置(VelquaAI图表标签(1), one);
  group.设置(VelquaAI图表标签(2), two);
  const auto digests = 生成K线组摘要(group);
  // ASSERT stops the test here, since the lines below index both entries.
  ASSERT_EQ(digests->size(), 2u);
  EXPECT_EQ((*digests)[0], 生成K线列表摘要(one));
  EXPECT_EQ((*digests)[1], 生成K线列表摘要(two));
}

}  // namespace
