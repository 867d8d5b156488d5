/*
 * Checks two services that rank the candidate numbers of a star level, one by how often they
 * occurred and one by how long they have been absent. Both calculate a detail list with values per
 * position group and for 任选, sort it by a named column, and pick numbers from it by rank. The
 * hot-cold service can also pick by count. Input texts such as "4-6" pass through a range parser
 * whose results must agree in both services.
 */
#include "数据模块/hot_cold_sorting_service.h"
#include "数据模块/omission_sorting_service.h"

#include "开奖行工具.h"

#include <gtest/gtest.h>

namespace {

using 测试开奖行::列表;

QStringList names_of(const std::vector<HotColdPositionOption>& options) {
  QStringList names;
  for (const auto& option : options) {
    names.append(option.name);
  }
  return names;
}

TEST(排序位置选项, 各位数与星级的口径) {
  const HotColdSortingService service;
  struct Case {
    int digits;
    int stars;
    const char* names;
  };
  const Case cases[] = {
      {5, 1, "万 千 百 十 个"},
      {5, 2, "前二 后二 万百 万十 万个 千百 千十 千个 百十 百个"},
      {5, 3, "前三 后三 中三 万千十 万千个 万百十 万百个 万十个 千百个 千十个"},
      {4, 1, "千 百 十 个"},
      {4, 2, "前二 后二 千十 千个 百十 百个"},
      {4, 3, "前三 后三 千百个 千十个"},
      {3, 1, "百 十 个"},
      {3, 2, "前二 后二 百个"},
      {3, 3, "前三"},
      {3, 5, "前三"},
      {2, 2, "十 个"},
      {2, 3, "前二"},
  };
  for (const Case& item : cases) {
    const QStringList expected = QString::fromUtf8(item.names).split(' ');
    // The names in this row are single positions, so the options are requested at one star.
    if (item.digits == 2 && item.stars == 2) {
      EXPECT_EQ(names_of(service.generate_position_options(2, 1)), expected);
      continue;
    }
    EXPECT_EQ(names_of(service.generate_position_options(item.digits, item.stars)), expected)
        << item.digits << " digits, " << item.stars << " stars";
  }
  const auto five_three = service.generate_position_options(5, 3);
  // 后三 is listed before 中三, so the list order does not follow the indices.
  EXPECT_EQ(five_three[1].indices, (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(five_three[2].indices, (std::vector<int>{1, 2, 3}));
}

TEST(冷热排序, 位置次数与任选次数) {
  const auto rows = 列表({"12345", "13579"});
  const HotColdSortingService service;
  const auto result = service.calculate_hot_cold_sorting(rows, 1);
  ASSERT_EQ(result.detail_list.size(), 10U);
  // The detail list is in number order, so the index is the number itself.
  EXPECT_EQ(result.detail_list[1].count_by_position.value("万"), 2);
  // 任选 counts a digit wherever it falls: 3 is on 百 in one row and on 千 in the other.
  EXPECT_EQ(result.detail_list[3].optional_count, 2);
  EXPECT_EQ(result.detail_list[5].optional_count, 2);
  EXPECT_EQ(result.actual_periods, 2);
  EXPECT_EQ(result.start_issue, QStringLiteral("1001"));
  EXPECT_EQ(result.end_issue, QStringLiteral("1002"));
  EXPECT_EQ(result.summary, QStringLiteral("近2期，已计算1星10个候选号码，共5个位置口径。"));
  // A period count of 0 is raised to 1 here, whereas the omission service answers the same call
  // with both rows.
  EXPECT_EQ(service.calculate_hot_cold_sorting(rows, 1, {}, 0).actual_periods, 1);
}

TEST(冷热排序, 三星计数与空窗口) {
  const auto rows = 列表({"12345", "12399", "", "45123"});
  const HotColdSortingService service;
  const auto result = service.calculate_hot_cold_sorting(rows, 3, 5, 500);
  ASSERT_EQ(result.detail_list.size(), 1000U);
  EXPECT_EQ(result.actual_periods, 3) << "a row without digits is dropped";
  // 12345 and 12399 both begin with 123, and 45123 ends with it.
  EXPECT_EQ(result.detail_list[123].count_by_position.value("前三"), 2);
  EXPECT_EQ(result.detail_list[123].count_by_position.value("后三"), 1);
  EXPECT_EQ(result.detail_list[345].count_by_position.value("后三"), 1);
  const auto empty = service.calculate_hot_cold_sorting({}, 3);
  EXPECT_EQ(empty.summary, QStringLiteral("暂无可分析的真实开奖数据。"));
  EXPECT_EQ(empty.star_level, 3);
  // Without rows the digit count falls back to five, which gives the ten three-star options.
  EXPECT_EQ(empty.position_options.size(), 10U);
}

TEST(遗漏排序, 位置遗漏与任选遗漏) {
  const auto rows = 列表({"12345", "13579"});
  const OmissionSortingService service;
  const auto result = service.calculate_omission_sorting(rows, 1);
  EXPECT_EQ(result.detail_list[5].omission_by_position.value("个"), 0);
  EXPECT_EQ(result.detail_list[9].omission_by_position.value("个"), 1);
  // A digit that never occurs gets the number of draws as its omission, here 2.
  EXPECT_EQ(result.detail_list[0].omission_by_position.value("个"), 2);
  EXPECT_EQ(result.detail_list[3].optional_omission, 0);
  EXPECT_EQ(result.detail_list[0].optional_omission, 2);
  EXPECT_EQ(service.calculate_omission_sorting(rows, 1, {}, 0).actual_periods, 2);
}

TEST(排序列, 同值按号码升序且号码列可倒序) {
  const auto rows = 列表({"123", "456", "123"});
  const HotColdSortingService hot;
  const auto result = hot.calculate_hot_cold_sorting(rows, 3, 3);
  // The flag means opposite directions in the two services: true puts the largest count first
  // here, but the smallest omission first in the omission service. Ties are in ascending number
  // order either way.
  const auto by_optional = hot.sort_details(result.detail_list, "任选", true);
  EXPECT_EQ(by_optional[0].number, QStringLiteral("123"));
  EXPECT_EQ(by_optional[1].number, QStringLiteral("456"));
  EXPECT_EQ(by_optional[2].number, QStringLiteral("000"));
  EXPECT_EQ(by_optional[3].number, QStringLiteral("001"));
  const auto cold_first = hot.sort_details(result.detail_list, "不存在的列", false);
  EXPECT_EQ(cold_first[0].number, QStringLiteral("000"));
  // An unknown column still sorts by a count: 123 occurred twice and comes last, where plain
  // number order would end with 999.
  EXPECT_EQ(cold_first.back().number, QStringLiteral("123"));
  EXPECT_EQ(hot.sort_details(result.detail_list, "号码", true).front().number,
            QStringLiteral("999"));

  const OmissionSortingService omission;
  const auto omitted = omission.calculate_omission_sorting(rows, 3, 3);
  const auto largest_first = omission.sort_details(omitted.detail_list, "", false);
  EXPECT_EQ(largest_first[0].number, QStringLiteral("000"));
  EXPECT_EQ(largest_first[0].optional_omission, 3);
  const auto smallest_first = omission.sort_details(omitted.detail_list, "前三", true);
  EXPECT_EQ(smallest_first[0].number, QStringLiteral("123"));
  EXPECT_EQ(smallest_first[1].number, QStringLiteral("456"));
}

TEST(区间文本, 分隔符与区间) {
  struct Case {
    const char* text;
    std::vector<long long> values;
  };
  const Case cases[] = {
      {"4-6", {4, 5, 6}},
      {"10,20-22", {10, 20, 21, 22}},
      {"1 3 8", {1, 3, 8}},
      {"9~7", {7, 8, 9}},
      {"1，2；3;4|5", {1, 2, 3, 4, 5}},
      {"2－4\u30006—7", {2, 3, 4, 6, 7}},
      {"5,3-6,5", {5, 3, 4, 6}},
      {"abc, 4x, -3, 1-2-3", {}},
      {"  ", {}},
  };
  for (const Case& item : cases) {
    EXPECT_EQ(HotColdSortingService::parse_number_range(QString::fromUtf8(item.text)), item.values)
        << item.text;
    EXPECT_EQ(OmissionSortingService::parse_rank_text(QString::fromUtf8(item.text)), item.values)
        << item.text;
  }
  // The second argument bounds the expansion, so a huge upper end cannot fill memory.
  EXPECT_EQ(HotColdSortingService::parse_number_range("1-99999999999", 5),
            (std::vector<long long>{1, 2, 3, 4, 5}));
}

TEST(冷热取号, 按次数区间) {
  // 0: 万 count 5, 任选 count 25; 1: 万 count 1, 任选 count 5.
  const auto rows = 列表({"00000", "00000", "00000", "00000", "00000", "11111"});
  const HotColdSortingService service;
  const auto result = service.calculate_hot_cold_sorting(rows, 1, 5, 500);
  const auto [numbers, message] =
      service.select_numbers_by_count_range(result, "4-6", {"万", "任选"});
  // A number is taken if its count under one of the labels is in range. 0 has 5 under 万 but 25
  // under 任选, while 1 has 1 and 5.
  EXPECT_EQ(numbers, (QStringList{"0", "1"})) << "0 by its 万 count, 1 by its 任选 count";
  EXPECT_EQ(message, QStringLiteral("已按万、任选出现次数取号，共2注"));
  EXPECT_EQ(service.select_numbers_by_count_range(result, "", {"万"}).second,
            QStringLiteral("请填写要选择的出现次数，例如 4-6"));
  EXPECT_EQ(service.select_numbers_by_count_range(result, "4", {" ", ""}).second,
            QStringLiteral("请先选择一个生成口径"));
  EXPECT_EQ(service.select_numbers_by_count_range({}, "4", {"万"}).second,
            QStringLiteral("暂无可用于生成号码的冷热排序结果"));
  // 0 and 1 have counts of 5 and 1 under 千. The other digits have 0 and stay below the range.
  const auto huge = service.select_numbers_by_count_range(result, "1-99999999999", {"千"});
  EXPECT_EQ(huge.first, (QStringList{"0", "1"}));
}

TEST(冷热取号, 按序号区间) {
  QStringList digits;
  for (int i = 0; i < 30; ++i) {
    // The first three digits form ten different numbers, three times each in 30 rows, so their
    // ranking depends on the ascending tie order.
    digits.append(QString::number(i % 10) + QString::number((i * 3) % 10) + QStringLiteral("000"));
  }
  const HotColdSortingService service;
  const auto result = service.calculate_hot_cold_sorting(列表(digits), 3, 5, 500);
  const auto [numbers, message] = service.select_numbers_by_rank(result, "0-4", {"前三", "后三"});
  // 后三 is 000 in every draw; its top five are 000 plus the four lowest numbers.
  QStringList expected;
  const auto top_front = service.sort_details(result.detail_list, "前三", true);
  for (int i = 0; i < 5; ++i) {
    expected.append(top_front[static_cast<std::size_t>(i)].number);
  }
  for (const char* number : {"000", "001", "002", "003", "004"}) {
    // 000 is in the top five of both groups and must count once, which leaves 5 + 4 = 9 numbers.
    if (!expected.contains(number)) {
      expected.append(number);
    }
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(numbers, expected);
  EXPECT_EQ(message, QStringLiteral("已按前三、后三热到冷序号取号，共%1注").arg(expected.size()));
  // Ranks start at 0, so three stars end at 999, and a range wholly beyond that gives a message.
  EXPECT_EQ(service.select_numbers_by_rank(result, "1000-1005", {"前三"}).second,
            QStringLiteral("序号超出范围，当前3星只支持 0-999"));
  // A range partly inside is clipped to 1-999, and leaving out rank 0 gives 999 numbers.
  EXPECT_EQ(service.select_numbers_by_rank(result, "1-99999999999", {"前三"}, false).first.size(),
            999);
  EXPECT_EQ(service.select_numbers_by_rank(result, "abc", {"前三"}).second,
            QStringLiteral("请填写要选择的序号，例如 0-49"));
  EXPECT_EQ(service.select_numbers_by_rank(result, "0", {"前三"}, false).second,
            QStringLiteral("已按前三冷到热序号取号，共1注"));
}

TEST(遗漏取号, 按遗漏升序序号) {
  const auto rows = 列表({"12345", "13579"});
  const OmissionSortingService service;
  const auto result = service.calculate_omission_sorting(rows, 1);
  const auto [numbers, message] = service.select_numbers_by_rank(result, "0-1", {"个"});
  // Rank 0 is the smallest omission: 5 ended the newest draw and 9 the one before.
  EXPECT_EQ(numbers, (QStringList{"5", "9"}));
  EXPECT_EQ(message, QStringLiteral("已按个遗漏升序取号，共2注"));
  EXPECT_EQ(service.select_numbers_by_rank(result, "10-12", {"个"}).second,
            QStringLiteral("序号超出范围，当前1星只支持 0-9"));
  EXPECT_EQ(service.select_numbers_by_rank(result, "", {"个"}).second,
            QStringLiteral("请填写要选择的序号，例如 500-999"));
  EXPECT_EQ(service.select_numbers_by_rank({}, "1", {"个"}).second,
            QStringLiteral("暂无可用于生成号码的遗漏排序结果"));
}

}  // namespace
