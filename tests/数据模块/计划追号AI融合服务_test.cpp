/*
 * Follows plan generation from draw history to finished sheets and checks the steps between:
 * period candidates, number selection, replay of past draws, scoring, risk and user texts. 请求
 * builds the input for whole sheets and 选号 that for selection alone. 表现 turns a string of hits and
 * misses into the statistics that scoring takes, and the replay tests use it as their expected
 * value. Tests that compare two runs depend on 历史 giving the same rows for the same size and seed.
 */
#include "数据模块/计划追号AI融合服务.h"
#include "数据模块/计划单评级.h"

#include "common/错误类型.h"
#include "开奖行工具.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace 计划追号AI融合服务_test {

using Service = 计划追号AI融合服务;

// The lookup result is dereferenced unchecked, so the name must be one that is found without a
// star.
计划玩法模板 模板(const char* name) { return *查找计划玩法模板(QString::fromUtf8(name)); }

// A fixed pseudo-random five-digit history, newest first.
std::vector<桌面开奖记录行> 历史(int total, std::uint32_t seed = 2026) {
  return 测试开奖行::随机五位历史(total, seed);
}

// Count mode, period mode and reference window keep their defaults unless a test sets them. The
// position name stays 前三 whatever positions are passed.
模板计划生成参数 请求(const char* name, int star, std::vector<int> positions) {
  模板计划生成参数 r;
  r.彩种代码 = QStringLiteral("TEST");
  r.彩种名称 = QStringLiteral("测试彩");
  r.模板 = 模板(name);
  r.星级 = star;
  r.位置索引列表 = std::move(positions);
  r.位置名称 = QStringLiteral("前三");
  return r;
}

模板选号参数 选号(const char* name, int star, std::vector<int> positions, int count) {
  模板选号参数 o;
  o.模板 = 模板(name);
  o.星级 = star;
  o.位置索引列表 = std::move(positions);
  o.输出注数 = count;
  o.参考期数 = 200;
  return o;
}

// Each character is one finished period, oldest first; '1' is a hit and anything else a miss.
// "110110011110" gives 12 periods, 8 hits, a longest hit run of 4, a longest miss run of 2 and a
// current miss run of 1.
模板历史表现 表现(const char* blocks) {
  模板历史表现 st;
  int hit_run = 0;
  int miss_run = 0;
  for (const char* c = blocks; *c; ++c) {
    ++st.已完成周期;
    if (*c == '1') {
      ++st.命中周期;
      ++hit_run;
      miss_run = 0;
    } else {
      ++miss_run;
      hit_run = 0;
    }
    st.最大连中 = std::max(st.最大连中, hit_run);
    st.最大连挂 = std::max(st.最大连挂, miss_run);
  }
  st.当前连中 = hit_run;
  st.当前连挂 = miss_run;
  // An empty string makes this 0.0 / 0, which is not a number, so tests that may pass one compare
  // the counts and leave the rate out.
  st.命中率 = static_cast<double>(st.命中周期) / st.已完成周期;
  return st;
}

TEST(计划AI融合服务, 周期候选列表) {
  struct Case {
    int count;
    std::optional<int> scientific;
    std::vector<int> expected;
  };
  // With a suggested period the list spreads outwards from it: 3 gives 3, 2, 4, 1, 5. Values stay
  // within 1 to 30, so 30 can only go down and 99 starts at 30. Without a suggestion there is a
  // list of 15 values, so asking for 99 yields 15, and asking for 0 still yields one.
  const std::vector<Case> cases = {
      {5, 3, {3, 2, 4, 1, 5}},
      {5, 30, {30, 29, 28, 27, 26}},
      {20, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 20, 25, 30}},
      {5, 7, {7, 6, 8, 5, 9}},
      {5, std::nullopt, {1, 2, 3, 4, 5}},
      {0, std::nullopt, {1}},
      {99, std::nullopt, {1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 15, 18, 20, 25, 30}},
      {3, 99, {30, 29, 28}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Service::_生成周期候选列表(c.count, c.scientific), c.expected) << c.count;
  }
}

TEST(计划AI融合服务, 手动直选大底只出一张单) {
  Service service;
  auto r = 请求("直选大底", 3, {0, 1, 2});
  r.出号数量模式 = 出号数量方式::手动设置;
  r.手动出号数量 = QStringLiteral("20");
  r.周期方式 = 计划周期方式::手动设置;
  r.手动计划周期 = QStringLiteral("4");
  const auto sheets = service.按模板生成AI计划(历史(200), r);
  // Sheets differ by period, so one manual period leaves a single sheet.
  ASSERT_EQ(sheets.size(), 1U);
  const auto& sheet = sheets.front();
  EXPECT_EQ(sheet.计划周期, 4);
  EXPECT_EQ(sheet.计划周期来源, u"用户手动设置");
  EXPECT_EQ(sheet.输出注数, 20);
  // Three positions of ten digits each make 1000 candidates.
  EXPECT_EQ(sheet.总候选注数, 1000);
  ASSERT_EQ(sheet.推荐号码列表.size(), 20);
  // Leading zeros are kept, so a label such as 007 still has one character per position.
  for (const QString& label : sheet.推荐号码列表) EXPECT_EQ(label.size(), 3) << label.toStdString();
  EXPECT_EQ(sheet.推荐号码文本, sheet.推荐号码列表.join(u' '));
  EXPECT_EQ(sheet.星级, u"三星");
  EXPECT_EQ(sheet.玩法名称, u"前三 直选大底");
}

TEST(计划AI融合服务, 科学周期的计划排在最前其余按质量排序) {
  Service service;
  auto r = 请求("不定位胆胆码", 3, {0, 1, 2});
  // The suggestion 7 with five candidates gives the periods 7, 6, 8, 5 and 9, one sheet for each.
  r.推荐计划周期 = 7;
  r.周期候选数量 = 5;
  const auto sheets = service.按模板生成AI计划(历史(300), r);
  ASSERT_EQ(sheets.size(), 5U);
  EXPECT_EQ(sheets.front().计划周期, 7);
  std::vector<int> periods;
  for (const auto& s : sheets) periods.push_back(s.计划周期);
  std::sort(periods.begin(), periods.end());
  EXPECT_EQ(periods, (std::vector<int>{5, 6, 7, 8, 9}));
  // Starting at 2 leaves the first sheet out of the order check, because it leads by its period
  // and may score lower than the second.
  for (std::size_t i = 2; i < sheets.size(); ++i) {
    const auto& a = sheets[i - 1];
    const auto& b = sheets[i];
    // Negated score and hit rate sort from high to low, while the current miss run and then the
    // shorter period break ties upwards.
    const auto key = [](const 标准计划单& s) {
      return std::make_tuple(-s.AI评分, -s.历史命中率, s.当前连挂, s.计划周期);
    };
    EXPECT_LE(key(a), key(b));
  }
  for (const auto& s : sheets) {
    EXPECT_EQ(s.计划周期来源, u"AI推荐");
    // Numbers are the same on all sheets here; the period does not influence which are picked.
    EXPECT_EQ(s.推荐号码列表, sheets.front().推荐号码列表);
    EXPECT_EQ(s.参考期数, 80);
  }
}

TEST(计划AI融合服务, 一星形态只推荐一个形态) {
  Service service;
  auto r = 请求("大小形态", 1, {4});
  r.出号数量模式 = 出号数量方式::手动设置;
  // Two labels are requested, but one position has only two forms, and taking both would match
  // every draw.
  r.手动出号数量 = QStringLiteral("2");
  const auto sheets = service.按模板生成AI计划(历史(200), r);
  ASSERT_FALSE(sheets.empty());
  EXPECT_EQ(sheets.front().推荐号码列表.size(), 1);
  EXPECT_EQ(sheets.front().输出注数, 1);
}

TEST(计划AI融合服务, 定位胆组合按位置数评分并合并展示) {
  Service service;
  const auto result = service.计算模板推荐号码(历史(200), 选号("定位胆胆码", 1, {0, 1}, 3));
  ASSERT_TRUE(result.选号);
  // The candidates are whole sets of three digits, and ten digits give 10 * 9 * 8 / 6 = 120 of
  // them. The winner is therefore one label, which is split into three for display.
  EXPECT_EQ(result.选号->candidate_scores.size(), 120U);
  ASSERT_EQ(result.选号->selected_labels.size(), 1);
  const QString combination = result.选号->selected_labels.front();
  ASSERT_EQ(result.号码列表.size(), 3);
  QStringList expected;
  for (const int d : Service::_解析胆码组合数字(combination))
    expected.append(QStringLiteral("胆码") + QString::number(d));
  EXPECT_EQ(result.号码列表, expected);
  EXPECT_TRUE(std::is_sorted(result.号码列表.begin(), result.号码列表.end()));
}

TEST(计划AI融合服务, 高星形态先压缩再组合) {
  Service service;
  struct Case {
    int star;
    std::vector<int> positions;
    std::size_t pool;
    int labels;
  };
  // The pool sizes follow from trimming the base forms before combining. Four positions have 16
  // forms, cut to 10, and sets of 3 from 10 make 120; five have 32, cut to 12, and sets of 4 from
  // 12 make 495. Uncut, the second would be 35960.
  for (const Case& c : {Case{4, {0, 1, 2, 3}, 120, 3}, Case{5, {0, 1, 2, 3, 4}, 495, 4}}) {
    auto o =
        选号("大小形态", c.star, c.positions, 模板("大小形态").取默认输出注数(c.star, 1 << c.star));
    const auto result = service.计算模板推荐号码(历史(200), o);
    ASSERT_TRUE(result.选号);
    EXPECT_EQ(result.选号->candidate_scores.size(), c.pool);
    ASSERT_EQ(result.选号->selected_labels.size(), 1);
    EXPECT_EQ(result.号码列表, Service::_拆分形态组合标签(result.选号->selected_labels.front()));
    EXPECT_EQ(result.号码列表.size(), c.labels);
    // Comparing with the size of a set shows that no form occurs twice in the combination.
    EXPECT_EQ(result.号码列表.size(),
              QSet<QString>(result.号码列表.begin(), result.号码列表.end()).size());
  }
}

TEST(计划AI融合服务, 形态与胆码组合池) {
  // The argument is the number of digits in a set: there are 10 sets of one and 45 of two, and all
  // ten digits form a single set.
  EXPECT_EQ(Service::_生成定位胆组合候选池(1).size(), 10);
  EXPECT_EQ(Service::_生成定位胆组合候选池(2).size(), 45);
  EXPECT_EQ(Service::_生成定位胆组合候选池(10), QStringList{QStringLiteral("胆码0123456789")});
  EXPECT_EQ(Service::_生成定位胆组合候选池(3)[0], u"胆码012");
  const QStringList forms = {QStringLiteral("大大小"), QStringLiteral("大小大"),
                             QStringLiteral("小大大")};
  EXPECT_EQ(Service::_生成形态组合候选池(forms, 2),
            (QStringList{"大大小+大小大", "大大小+小大大", "大小大+小大大"}));
  // A combination counts as hit when it contains a form that was hit, so 大大小+大小大 drops out.
  EXPECT_EQ(Service::_生成形态组合命中集合({"小大大"}, Service::_生成形态组合候选池(forms, 2)),
            (QSet<QString>{"大大小+小大大", "大小大+小大大"}));
  // Characters other than digits are ignored, and the digits come back sorted and without repeats:
  // 730x3 gives 0, 3, 7.
  EXPECT_EQ(Service::_解析胆码组合数字(QStringLiteral("胆码730x3")), (std::vector<int>{0, 3, 7}));
  EXPECT_EQ(Service::_计算高星形态基础保留数量(3, 16), 10);
  EXPECT_EQ(Service::_计算高星形态基础保留数量(4, 32), 12);
  // The number kept cannot exceed the pool, here 8. Nor does it fall below the number of labels
  // wanted, as the 13 in the next line shows.
  EXPECT_EQ(Service::_计算高星形态基础保留数量(5, 8), 8);
  EXPECT_EQ(Service::_计算高星形态基础保留数量(13, 32), 13);
  EXPECT_EQ(Service::_拆分形态组合标签(QStringLiteral(" 大+ +小 ")), (QStringList{"大", "小"}));
}

TEST(计划AI融合服务, 兜底号码与展示标签) {
  const QStringList pool = 计划号码::号码池(QStringLiteral("直选组合"), 3);
  // The fallback takes labels from the start of the pool, without any scoring.
  EXPECT_EQ(Service::_生成兜底推荐号码列表(模板("直选大底"), pool, 2), (QStringList{"000", "001"}));
  // Digit labels are merged, de-duplicated and sorted. Forms, in the next check, keep the order in
  // which they first appear.
  EXPECT_EQ(Service::_转换模板展示标签列表(模板("定位胆胆码"), {"胆码73", "胆码3", "胆码1"}),
            (QStringList{"胆码1", "胆码3", "胆码7"}));
  EXPECT_EQ(Service::_转换模板展示标签列表(模板("大小形态"), {"大小+小小", "小小+大大"}),
            (QStringList{"大小", "小小", "大大"}));
  EXPECT_EQ(Service::_转换模板展示标签列表(模板("直选大底"), {"12", "", "34"}),
            (QStringList{"12", "34"}));
}

TEST(计划AI融合服务, 快速直选不建号码池) {
  Service service;
  auto o = 选号("直选大底", 5, {0, 1, 2, 3, 4}, 50);
  // Five positions mean 100000 possible labels. With this flag the selection must still deliver 50
  // labels of full length.
  o.快速直选 = true;
  const auto result = service.计算模板推荐号码(历史(200), o);
  ASSERT_TRUE(result.选号);
  EXPECT_EQ(result.号码列表.size(), 50);
  for (const QString& label : result.号码列表) EXPECT_EQ(label.size(), 5);
}

TEST(计划AI融合服务, 无法使用的输入给空结果) {
  Service service;
  const auto rows = 历史(100);
  const auto short_rows = 测试开奖行::列表({"123", "456", "789"});
  struct Case {
    const char* what;
    std::vector<桌面开奖记录行> rows;
    const char* name;
    int star;
    std::vector<int> positions;
  };
  // Each row must give an empty result from both entry points instead of an exception. In the
  // third, the draws have three digits, so indexes 3 and 4 lie past their end.
  const std::vector<Case> cases = {
      {"空历史", {}, "直选大底", 3, {0, 1, 2}},
      {"不支持的星级", rows, "定位胆胆码", 2, {0, 1}},
      {"行不到位置", short_rows, "直选大底", 2, {3, 4}},
      {"负位置", rows, "直选大底", 1, {-1}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(service.按模板生成AI计划(c.rows, 请求(c.name, c.star, c.positions)).empty())
        << c.what;
    const auto result = service.计算模板推荐号码(c.rows, 选号(c.name, c.star, c.positions, 1));
    EXPECT_TRUE(result.号码列表.isEmpty()) << c.what;
    EXPECT_FALSE(result.选号) << c.what;
  }
  auto empty_pool = 请求("直选大底", 3, {0, 1, 2});
  // An unknown candidate type leaves no pool to choose from, although the history and positions
  // are usable.
  empty_pool.模板.候选类型 = QStringLiteral("未知类型");
  EXPECT_TRUE(service.按模板生成AI计划(rows, empty_pool).empty());
}

TEST(计划AI融合服务, 手动周期读不出时报错) {
  Service service;
  auto r = 请求("不定位胆胆码", 3, {0, 1, 2});
  r.周期方式 = 计划周期方式::手动设置;
  r.手动计划周期 = QStringLiteral("三期");
  try {
    // An unreadable period stops generation, and the text for the user quotes the input. An
    // unreadable count, tried further down, only falls back to 5; for that the period mode has to
    // be switched back first, or this error would come again.
    service.按模板生成AI计划(历史(100), r);
    FAIL() << "no error";
  } catch (const 无效值错误& error) {
    EXPECT_TRUE(计划生成失败文本(error).startsWith(u"计划生成失败：")) << error.what();
    EXPECT_TRUE(计划生成失败文本(error).contains(u"三期"));
  }
  // An unreadable manual count falls back to the default.
  r.周期方式 = 计划周期方式::AI推荐周期;
  r.出号数量模式 = 出号数量方式::手动设置;
  r.手动出号数量 = QStringLiteral("很多");
  const auto sheets = service.按模板生成AI计划(历史(100), r);
  ASSERT_FALSE(sheets.empty());
  EXPECT_EQ(sheets.front().输出注数, 5);
}

TEST(计划AI融合服务, 轻量模式限制参考期数与周期数) {
  Service service;
  auto r = 请求("不定位胆胆码", 3, {0, 1, 2});
  r.实时轻量 = true;
  // Light mode brings 500 down to 180 and, further down, raises 3 to 8. With 300 rows at hand the
  // 180 is not caused by a short history. The five period candidates shrink to three.
  r.参考期数 = 500;
  r.周期候选数量 = 5;
  auto sheets = service.按模板生成AI计划(历史(300), r);
  ASSERT_EQ(sheets.size(), 3U);
  EXPECT_EQ(sheets.front().参考期数, 180);
  EXPECT_TRUE(sheets.front().生成时实时轻量);
  r.参考期数 = 3;
  sheets = service.按模板生成AI计划(历史(300), r);
  ASSERT_FALSE(sheets.empty());
  EXPECT_EQ(sheets.front().参考期数, 8);
}

// 0 means the default window of 80 draws in generation and in selection alike.
TEST(计划AI融合服务, 参考期数为零即八十) {
  Service service;
  auto r = 请求("不定位胆胆码", 3, {0, 1, 2});
  r.参考期数 = 0;
  const auto sheets = service.按模板生成AI计划(历史(300), r);
  ASSERT_FALSE(sheets.empty());
  EXPECT_EQ(sheets.front().参考期数, 80);

  auto zero = 选号("不定位胆胆码", 3, {0, 1, 2}, 5);
  zero.参考期数 = 0;
  auto eighty = zero;
  eighty.参考期数 = 80;
  const auto a = service.计算模板推荐号码(历史(300), zero);
  // A separate Service keeps this result independent of anything the first one may hold.
  const auto b = Service().计算模板推荐号码(历史(300), eighty);
  ASSERT_TRUE(a.选号 && b.选号);
  // Without this check, two selections that validated nothing would agree at 0 and prove nothing
  // about the window.
  EXPECT_GT(a.选号->validation_samples, 0);
  EXPECT_EQ(a.选号->validation_samples, b.选号->validation_samples);
  EXPECT_EQ(a.号码列表, b.号码列表);
}

TEST(计划AI融合服务, 权重方案名) {
  Service service;
  auto o = 选号("不定位胆胆码", 3, {0, 1, 2}, 3);
  o.参考期数 = 300;
  o.退火公式权重方案 = QStringLiteral("稳态控挂");
  const auto known = service.计算模板推荐号码(历史(300), o);
  ASSERT_TRUE(known.选号);
  EXPECT_EQ(known.选号->strategy_name, u"退火公式融合:稳态控挂");
  // An unknown scheme name is no error: the selection still succeeds, under another strategy name.
  o.退火公式权重方案 = QStringLiteral("不存在的方案");
  const auto unknown = service.计算模板推荐号码(历史(300), o);
  ASSERT_TRUE(unknown.选号);
  EXPECT_FALSE(unknown.选号->strategy_name.startsWith(u"退火公式融合"));
  // Light mode passes over even a scheme name that is known.
  o.实时轻量 = true;
  o.退火公式权重方案 = QStringLiteral("稳态控挂");
  EXPECT_FALSE(service.计算模板推荐号码(历史(300), o).选号->strategy_name.startsWith(u"退火"));
}

TEST(计划AI融合服务, 运行态退火影子只作报告) {
  auto r = 请求("不定位胆胆码", 3, {0, 1, 2});
  r.参考期数 = 300;
  // One manual period gives one sheet per run, so the two runs can be compared sheet by sheet.
  r.周期方式 = 计划周期方式::手动设置;
  const auto plain = Service().按模板生成AI计划(历史(300), r);
  // The surrounding blanks are deliberate: the mode is trimmed before it is compared, and the
  // report carries it without them.
  r.运行态退火模式 = QStringLiteral(" 影子 ");
  const auto shadowed = Service().按模板生成AI计划(历史(300), r);
  ASSERT_EQ(plain.size(), 1U);
  ASSERT_EQ(shadowed.size(), 1U);
  EXPECT_EQ(shadowed.front().推荐号码列表, plain.front().推荐号码列表);
  EXPECT_EQ(shadowed.front().AI评分, plain.front().AI评分);
  const auto& shadow = shadowed.front().运行态退火影子;
  ASSERT_TRUE(shadow.is_object());
  EXPECT_EQ(shadow.value("mode", ""), "影子");
  EXPECT_EQ(shadow.value("report_type", ""), "plan_runtime_annealing_shadow");
  // The fallback is true, so a report that lacks the key fails the check instead of passing it.
  EXPECT_FALSE(shadow.value("usable_by_page", true));
  EXPECT_FALSE(shadow.value("accepted_for_formal", true));
  EXPECT_EQ(shadow.value("time_budget_ms", 0), 220);
  EXPECT_TRUE(plain.front().运行态退火影子.empty());
  // The light mode never runs it.
  r.实时轻量 = true;
  EXPECT_TRUE(Service().按模板生成AI计划(历史(300), r).front().运行态退火影子.empty());
}

TEST(计划AI融合服务, 理论概率表全进程共用) {
  const auto t = 模板("和值大小");
  const QStringList pool = 计划号码::号码池(t.候选类型, 2);
  const auto a = 计算候选理论概率映射(t, 2, pool);
  const auto b = 计算候选理论概率映射(t, 2, pool);
  // Both results refer to the same implicitly shared data. Equal tables computed twice would fail
  // here.
  EXPECT_TRUE(a.isSharedWith(b));
  // Of the 100 digit pairs, 45 add up to 10 or more and 55 to 9 or less.
  EXPECT_DOUBLE_EQ(a.value("大"), 0.45);
  EXPECT_DOUBLE_EQ(a.value("小"), 0.55);
  const auto dan = 计算候选理论概率映射(模板("定位胆胆码"), 2, {"胆码12"});
  // The label misses when both positions avoid 1 and 2, with a chance of 0.8 * 0.8 = 0.64, which
  // leaves 0.36.
  EXPECT_DOUBLE_EQ(dan.value("胆码12"), 1.0 - 0.8 * 0.8);
  // Each two-position form has a chance of 1/4. Two different forms add up to 0.5, while a
  // repeated one counts once.
  const auto forms = 计算候选理论概率映射(模板("大小形态"), 2, {"大大+小小", "大大+大大"});
  EXPECT_DOUBLE_EQ(forms.value("大大+小小"), 0.5);
  EXPECT_DOUBLE_EQ(forms.value("大大+大大"), 0.25);
}

TEST(计划质量评分, 示例分数) {
  const auto st = 表现("110110011110");
  EXPECT_EQ(st.最大连中, 4);
  EXPECT_EQ(st.最大连挂, 2);
  EXPECT_EQ(st.当前连挂, 1);
  // The chance of at least one hit in five draws is 1 - 0.9^5 = 0.40951.
  EXPECT_NEAR(计划单评级::计算周期理论命中率(0.1, 5), 0.40951, 1e-9);
  EXPECT_DOUBLE_EQ(计划单评级::计算模板AI评分(st, 1, 10, 5, 0.1, 5), 80.4);
  EXPECT_DOUBLE_EQ(计划单评级::计算模板AI评分(st, 1, 10, 5, 0.3, std::nullopt), 47.5);
  EXPECT_DOUBLE_EQ(计划单评级::计算模板AI评分(表现("111111111111"), 1, 10, 5, 0.1, 5), 96.0);
  // The wide-coverage penalty steps at 0.58 (3.5) and 0.72 (7).
  const auto at = [&](double cov) {
    return 计划单评级::计算模板AI评分(表现("1010101"), 1, 10, 1, cov, std::nullopt);
  };
  // The coverages lie just either side of the step, so the difference is the penalty itself; the
  // tolerance takes up rounding and the small change in coverage. The next step goes from 3.5 to
  // 7, again a difference of 3.5.
  EXPECT_NEAR(at(0.5799) - at(0.58), 3.5, 0.11);
  EXPECT_NEAR(at(0.7199) - at(0.72), 3.5, 0.11);
}

TEST(计划质量评分, 风险等级与合并) {
  EXPECT_EQ(计划单评级::判断模板风险等级(表现("1111"), 0.1, 5), u"高");
  EXPECT_EQ(计划单评级::判断模板风险等级(表现("11111000"), 0.1, 5), u"高");
  EXPECT_EQ(计划单评级::判断模板风险等级(表现("110110011110"), 0.1, 5), u"低");
  // The same history is 低 at coverage 0.1. At 0.3 the theoretical rate for five draws is 1 - 0.7^5
  // = 0.832, above the 0.667 that this history reached.
  EXPECT_EQ(计划单评级::判断模板风险等级(表现("110110011110"), 0.3, 5), u"高");
  // In these cases the selection's verdict raises the risk or keeps it, but does not lower it. A
  // level that is not recognised comes back unchanged.
  EXPECT_EQ(计划单评级::合并选号风险等级("低", "样本不足"), u"高");
  EXPECT_EQ(计划单评级::合并选号风险等级("中", "存在统计优势"), u"中");
  EXPECT_EQ(计划单评级::合并选号风险等级("低", "其他"), u"中");
  EXPECT_EQ(计划单评级::合并选号风险等级("未知", "观察"), u"未知");
}

TEST(计划质量评分, 正式计划门槛) {
  PlanCandidateSelection s;
  s.confidence_level = QStringLiteral("存在统计优势");
  s.validation_samples = 60;
  s.baseline_hit_rate = 0.2;
  s.excess_hit_rate = 0.05;
  const auto good = 表现("110111011110");
  // This call passes, and the calls after it spoil one condition at a time, so each failure can be
  // traced to that condition.
  EXPECT_TRUE(计划单评级::达到正式AI计划门槛(85.0, "低", good, 0.1, 5, s));
  EXPECT_FALSE(计划单评级::达到正式AI计划门槛(85.0, "低", good, 0.1, 5, std::nullopt));
  EXPECT_FALSE(计划单评级::达到正式AI计划门槛(81.9, "低", good, 0.1, 5, s));
  EXPECT_FALSE(计划单评级::达到正式AI计划门槛(85.0, "高", good, 0.1, 5, s));
  auto few = s;
  few.validation_samples = 49;
  // The score is raised to 96.0 to show that a high score does not make up for 49 validation
  // samples.
  EXPECT_FALSE(计划单评级::达到正式AI计划门槛(96.0, "低", good, 0.1, 5, few));
  auto edge = s;
  edge.excess_hit_rate = 0.015;
  EXPECT_FALSE(计划单评级::达到正式AI计划门槛(85.0, "低", good, 0.1, 5, edge));
  edge.baseline_hit_rate = 0.5;
  // With a baseline of 0.5 an excess of exactly 0.02 is not enough, while 0.0201 passes: the limit
  // itself is excluded.
  edge.excess_hit_rate = 0.02;
  EXPECT_FALSE(计划单评级::达到正式AI计划门槛(85.0, "低", good, 0.1, 5, edge));
  edge.excess_hit_rate = 0.0201;
  EXPECT_TRUE(计划单评级::达到正式AI计划门槛(85.0, "低", good, 0.1, 5, edge));
  // Ten hits in twelve beat the nine of the good history, yet the two misses at the end keep the
  // plan out.
  EXPECT_FALSE(计划单评级::达到正式AI计划门槛(85.0, "低", 表现("111111111100"), 0.1, 5, s));

  // Here both limits are included: a score of 85.0 and a coverage of 0.4 pass, 84.9 and 0.41 do
  // not. Without a selection the answer is no.
  EXPECT_TRUE(计划单评级::允许自动投注(85.0, "低", 0.4, s));
  EXPECT_FALSE(计划单评级::允许自动投注(85.0, "低", 0.41, s));
  EXPECT_FALSE(计划单评级::允许自动投注(84.9, "低", 0.4, s));
  EXPECT_FALSE(计划单评级::允许自动投注(85.0, "低", 0.4, std::nullopt));
}

TEST(计划质量评分, 历史回放按周期分组) {
  const auto rows = 历史(100);
  const auto t = 模板("不定位胆胆码");
  // The oldest 80 of 100 rows are the reference, and the remaining 20 make four blocks of 5. With
  // a period of 7 they make two, and the last 6 rows are not counted.
  const auto five = 统计模板历史表现(rows, t, {0, 1, 2}, {"胆码1"}, 80, 5);
  EXPECT_EQ(five.已完成周期, 4);
  const auto seven = 统计模板历史表现(rows, t, {0, 1, 2}, {"胆码1"}, 80, 7);
  EXPECT_EQ(seven.已完成周期, 2);
  const auto short_history = 统计模板历史表现(rows, t, {0, 1, 2}, {"胆码1"}, 99, 5);
  EXPECT_EQ(short_history.已完成周期, 0);
  // With no finished block the rate must be 0.0, not the result of a division by zero.
  EXPECT_DOUBLE_EQ(short_history.命中率, 0.0);
  // A digit in every draw hits every block.
  const auto all = 统计模板历史表现(
      rows, t, {0, 1, 2}, Service::_生成兜底推荐号码列表(t, 计划号码::号码池(t.候选类型, 3), 10),
      80, 5);
  EXPECT_EQ(all.命中周期, 4);
  EXPECT_EQ(all.最大连中, 4);
}

TEST(计划质量评分, 覆盖率) {
  EXPECT_DOUBLE_EQ(计算模板单式覆盖率(模板("定位胆胆码"), 1, {"胆码2", "胆码7"}, 2, 10), 0.2);
  // One digit on two positions hits with 1 - 0.9^2 = 0.19. For 定位胆胆码 above, two of ten digits on
  // one position give 0.2.
  EXPECT_DOUBLE_EQ(计算模板单式覆盖率(模板("不定位胆胆码"), 2, {"胆码2"}, 1, 10), 0.19);
  // The repeated 123 counts once and 12a not at all, so one number in 1000 is covered.
  EXPECT_DOUBLE_EQ(计算模板单式覆盖率(模板("直选大底"), 3, {"123", "123", "12a"}, 3, 1000), 0.001);
  EXPECT_DOUBLE_EQ(计算模板单式覆盖率(模板("和值大小"), 2, {"大"}, 1, 2), 0.45);
  EXPECT_DOUBLE_EQ(计算模板单式覆盖率(模板("大小形态"), 2, {"大大+小小"}, 1, 4), 0.5);
  EXPECT_DOUBLE_EQ(计算模板单式覆盖率(模板("直选大底"), 3, {}, 3, 1000), 0.0);
  // Trimmed and de-duplicated before counting; other digit characters count
  // as digits, apart from the ASCII ones.
  EXPECT_DOUBLE_EQ(计算模板单式覆盖率(模板("直选大底"), 3,
                                      {" 123", "123 ", "123", "１２３", " １２３", "1234", "", " ",
                                       "12", "099", "099"},
                                      3, 1000),
                   0.003);
  QStringList half;
  for (int i = 0; i < 100000; i += 2) half << QString::number(i).rightJustified(5, u'0');
  // The loop yields the 50000 even numbers. The repeated 00000 adds nothing and the odd 99999 adds
  // one, hence 0.50001.
  half << half.front() << QStringLiteral("99999");
  EXPECT_DOUBLE_EQ(计算模板单式覆盖率(模板("直选大底"), 5, half, 50000, 100000), 0.50001);
}

TEST(计划质量评分, 期号与文本) {
  // Leading zeros keep their width, so 0099 becomes 0100, while 999 plus 2 may grow to 1001. An
  // issue that is not a plain number cannot be advanced and gives 待开奖.
  EXPECT_EQ(Service::_递增期号("0099", 1), u"0100");
  EXPECT_EQ(Service::_递增期号("999", 2), u"1001");
  EXPECT_EQ(Service::_递增期号("2026-x", 1), u"待开奖");
  EXPECT_EQ(Service::_递增期号("", 1), u"待开奖");
  EXPECT_EQ(Service::_星级转文本(6), u"6星");
  EXPECT_EQ(Service::_星级转文本(2), u"二星");

  Service service;
  auto rows = 历史(100);
  rows.front().期号 = QStringLiteral("第X期");
  auto r = 请求("不定位胆胆码", 3, {0, 1, 2});
  r.周期方式 = 计划周期方式::手动设置;
  const auto sheets = service.按模板生成AI计划(rows, r);
  ASSERT_EQ(sheets.size(), 1U);
  EXPECT_EQ(sheets.front().最新期号, u"第X期");
  EXPECT_EQ(sheets.front().起始期号, u"待开奖");
  EXPECT_EQ(sheets.front().截止期号, u"待开奖");
  rows.front().期号 = QStringLiteral("20260101");
  const auto numeric = service.按模板生成AI计划(rows, r);
  EXPECT_EQ(numeric.front().起始期号, u"20260102");
  // The sheet starts at the issue after the latest one and ends at latest plus 3, so it covers
  // three draws.
  EXPECT_EQ(numeric.front().截止期号, u"20260104");

  const auto st = 表现("110110011110");
  // The text rounds to whole numbers: 8 hits in 12 give 67%, 0.40951 gives 41% and a score of 74.4
  // gives 74. With only two finished blocks, in the next check, it reports the number of
  // candidates instead.
  EXPECT_EQ(计划单评级::生成模板推荐理由(模板("和值大小"), st, 1, 2, 74.4, 0.1, 5, std::nullopt),
            u"和值大小历史回测12组命中率67%，理论周期命中率41%，最大连挂2组，计划质量74。");
  EXPECT_EQ(
      计划单评级::生成模板推荐理由(模板("和值大小"), 表现("11"), 1, 2, 40, 0.1, 5, std::nullopt),
      u"和值大小已生成1/2个候选，当前计划进入观察跟踪。");
  PlanCandidateSelection s;
  s.confidence_level = QStringLiteral("无明显优势");
  // The score of 90 would be good enough; the selection's verdict comes first and decides the
  // text.
  EXPECT_EQ(计划单评级::生成模板风控提示(st, 0.1, 5, 90, "低", s),
            u"滚动验证未超过理论随机基线，当前计划不建议作为重点跟踪计划。");
  EXPECT_EQ(计划单评级::生成模板风控提示(st, 0.1, 5, 79, "低", std::nullopt),
            u"计划质量分未达到重点跟踪线，建议先观察回测表现。");
  EXPECT_EQ(计划单评级::生成模板预测分析(表现("1111111100"), 0.1, 5, std::nullopt),
            u"当前固定口径连续未中偏高，建议降低追踪强度或等待下一轮确认。");
}

TEST(批量定位计划, 每个位置每个方案一张计划单且按评分排序) {
  Service service;
  AI候选计划参数 request;
  request.彩种代码 = QStringLiteral("cqssc");
  request.彩种名称 = QStringLiteral("重庆时时彩");
  request.位置列表 = {{0, QStringLiteral("万位")}, {4, QStringLiteral("个位")}};
  const auto rows = 历史(200);
  const auto sheets = service.生成AI候选计划(rows, request);
  // Two positions times the five default schemes give ten sheets.
  ASSERT_EQ(sheets.size(), 10U);
  for (std::size_t i = 1; i < sheets.size(); ++i) EXPECT_GE(sheets[i - 1].AI评分, sheets[i].AI评分);
  for (const auto& sheet : sheets) {
    EXPECT_EQ(sheet.玩法类型, u"定位胆");
    EXPECT_TRUE(sheet.玩法名称.endsWith(u" 定位胆"));
    EXPECT_EQ(sheet.自动投注状态, u"仅观察，未添加至智能投注");
    EXPECT_EQ(sheet.参考期数, 80);
    EXPECT_GE(sheet.AI评分, 0.0);
    EXPECT_LE(sheet.AI评分, 96.0);
    EXPECT_EQ(sheet.是否允许自动投注, sheet.AI评分 >= 85.0 && sheet.风险等级 == u"低");
  }

  // Mappings are read field by field; an unreadable one is skipped, and
  // when none is left the defaults apply.
  request.星级方案列表 = std::vector<AI星级方案输入>{
      nlohmann::ordered_json{{"名称", "自定"}, {"定码个数", 4}, {"预测周期", 2}, {"计划周期", 9}},
      nlohmann::ordered_json{{"定码个数", "很多"}}, nlohmann::ordered_json::array()};
  // Only the first mapping can be read, so one scheme on two positions gives two sheets. Its 预测周期
  // of 2 wins over the 计划周期 of 9, and the star it leaves out becomes 三星.
  const auto custom = service.生成AI候选计划(rows, request);
  ASSERT_EQ(custom.size(), 2U);
  EXPECT_EQ(custom[0].计划周期, 2);
  EXPECT_EQ(custom[0].推荐号码列表.size(), 4);
  EXPECT_EQ(custom[0].星级, u"三星");
  request.星级方案列表 = std::vector<AI星级方案输入>{nlohmann::ordered_json(7)};
  EXPECT_EQ(service.生成AI候选计划(rows, request).size(), 10U);

  request.玩法类型 = QStringLiteral("直选");
  EXPECT_TRUE(service.生成AI候选计划(rows, request).empty());
  request.玩法类型 = QStringLiteral("AI推荐");
  EXPECT_TRUE(service.生成AI候选计划({}, request).empty());
}

// The replayed blocks against the drawn values read straight from the rows:
// a label list with duplicates, an empty label and misses; periods that do
// and do not divide the window; a reference that leaves no block.
TEST(计划AI融合服务, 历史表现按区块重放与直接读号一致) {
  const auto rows = 历史(60, 7);
  const std::vector<int> positions{2, 3, 4};
  // Rows run newest first, so the index is mirrored: place 0 reads the last row. Cutting three
  // digits from index 2 matches the positions 2, 3, 4.
  const auto drawn = [&](int place) {  // place 0 is the oldest row
    QString digits;
    for (const QChar ch : rows[rows.size() - 1 - static_cast<std::size_t>(place)].开奖号码) {
      if (ch.isDigit()) digits.append(ch);
    }
    return digits.mid(2, 3);
  };
  QStringList often;
  // Every fourth draw becomes a label, so hits are certain to occur and misses remain possible.
  for (int place = 0; place < 60; place += 4) often.append(drawn(place));
  // a label with a blank or another length is not the number drawn
  const QStringList padded{" " + often[0], often[1] + " ", "0" + often[2], often[3]};
  const QStringList lists[] = {often, often + often + QStringList{QString(), "abc"},
                               QStringList{"999", "000"}, QStringList{}, padded};
  for (const QStringList& labels : lists) {
    const QSet<QString> wanted(labels.begin(), labels.end());
    // 59 leaves a single draw, enough for a block only when the period is 1, and 60 leaves none.
    for (const int reference : {10, 59, 60}) {
      for (const int period : {1, 3, 7}) {
        std::string blocks;
        // Only full blocks count: from 10 with a period of 7, the 50 remaining draws make seven
        // blocks and the last draw is dropped.
        for (int block = reference; block + period <= 60; block += period) {
          bool hit = false;
          for (int i = block; i < block + period; ++i) hit = hit || wanted.contains(drawn(i));
          blocks += hit ? '1' : '0';
        }
        const auto st =
            统计模板历史表现(rows, 模板("直选大底"), positions, labels, reference, period);
        const auto expected = 表现(blocks.c_str());
        EXPECT_EQ(st.已完成周期, expected.已完成周期) << reference << '/' << period;
        EXPECT_EQ(st.命中周期, expected.命中周期) << reference << '/' << period;
        EXPECT_EQ(st.最大连中, expected.最大连中) << reference << '/' << period;
        EXPECT_EQ(st.最大连挂, expected.最大连挂) << reference << '/' << period;
        EXPECT_EQ(st.当前连中, expected.当前连中) << reference << '/' << period;
        EXPECT_EQ(st.当前连挂, expected.当前连挂) << reference << '/' << period;
      }
    }
  }
}

// The hit labels of a draw read on its text: "胆码d" for each distinct digit
// at the positions (dan plays), the play's own label otherwise.
QStringList 文本命中标签(const 计划玩法模板& t, const QString& draw,
                         const std::vector<int>& positions) {
  QString digits;
  for (const QChar ch : draw) {
    if (ch.isDigit()) digits.append(ch);
  }
  if (t.候选种类() != 计划候选类型::定位胆 && t.候选种类() != 计划候选类型::不定位胆)
    return 计划号码::命中标签列表(t.候选类型, 计划号码::读取位置数字(draw, positions));
  QStringList out;
  for (const int p : positions) {
    // One position past the end discards the whole draw, including labels already collected from
    // earlier positions.
    if (p >= digits.size()) return {};
    out.append(QStringLiteral("胆码") + digits[p]);
  }
  // Sorting gives a fixed order, because the list is later compared element by element with the
  // generator's. A draw showing 3, 3 and 5 leaves two labels.
  out.sort();
  out.removeDuplicates();
  return out;
}

// The blocks of a replay keyed on label texts, as `表现` reads them.
std::string 文本区块(const std::vector<桌面开奖记录行>& rows, const 计划玩法模板& t,
                     const std::vector<int>& positions, const QStringList& labels, int reference,
                     int period) {
  const QSet<QString> wanted(labels.begin(), labels.end());
  const int n = static_cast<int>(rows.size());
  std::string blocks;
  for (int block = reference; block + period <= n; block += period) {
    bool hit = false;
    // i counts places from the oldest draw, and n - 1 - i turns a place into an index of the
    // newest-first rows.
    for (int i = block; i < block + period; ++i) {
      for (const QString& label :
           文本命中标签(t, rows[static_cast<std::size_t>(n - 1 - i)].开奖号码, positions))
        hit = hit || wanted.contains(label);
    }
    blocks += hit ? '1' : '0';
  }
  return blocks;
}

void 期望同一表现(const 模板历史表现& st, const std::string& blocks, const std::string& where) {
  const auto expected = 表现(blocks.c_str());
  EXPECT_EQ(st.已完成周期, expected.已完成周期) << where;
  EXPECT_EQ(st.命中周期, expected.命中周期) << where;
  EXPECT_EQ(st.最大连中, expected.最大连中) << where;
  EXPECT_EQ(st.最大连挂, expected.最大连挂) << where;
  EXPECT_EQ(st.当前连中, expected.当前连中) << where;
  EXPECT_EQ(st.当前连挂, expected.当前连挂) << where;
}

// Dan plays replay on digit bits: the same blocks as on the label texts for
// every digit, for texts that only look like a dan label, and with rows whose
// positions fall outside.
TEST(计划AI融合服务, 胆码历史表现与按文本重放一致) {
  auto rows = 历史(70, 5);
  // Index 30 of 70 rows is place 39 from the oldest, so in the raw rows reference 8 replays it and
  // 40 leaves it out.
  rows[30].开奖号码 = QStringLiteral("12");  // too short for the positions: never a hit
  const std::vector<int> positions{1, 3, 4};
  const QStringList lists[] = {{"胆码0"},
                               {"胆码9"},
                               {"胆码3", "胆码3", "胆码7"},
                               {"胆码1", "胆码2", "胆码4", "胆码5", "胆码6", "胆码8"},
                               {"胆码03", " 胆码3", "胆码10", "胆码", "3", "胆码x", QString()},
                               {}};
  for (const char* name : {"不定位胆胆码", "定位胆胆码"}) {
    const auto t = 模板(name);
    const auto valid = Service::_整理模板有效数据(rows, positions);
    // The replay runs on the raw rows and on those that 整理模板有效数据 returns. The expected blocks are
    // built from the same source each time, since the number of rows may differ.
    const std::vector<桌面开奖记录行>* sources[] = {&rows, &valid};
    for (const auto* source : sources) {
      for (const QStringList& labels : lists) {
        for (const int reference : {8, 40}) {
          for (const int period : {1, 2, 3}) {
            const auto st = 统计模板历史表现(*source, t, positions, labels, reference, period);
            期望同一表现(st, 文本区块(*source, t, positions, labels, reference, period),
                         std::string(name) + ' ' + labels.join(u',').toStdString() + ' ' +
                             std::to_string(reference) + '/' + std::to_string(period));
          }
        }
      }
    }
  }
}

// Through generation: each play's sheets carry the history of their own
// labels replayed on the label texts, and a draw's hit labels are its texts.
TEST(计划AI融合服务, 计划单历史表现与按文本重放一致) {
  const auto rows = 历史(260, 13);
  struct 场景 {
    const char* name;
    int star;
    std::vector<int> positions;
    int count;
  };
  const 场景 scenes[] = {{"不定位胆胆码", 3, {2, 3, 4}, 2},
                         {"不定位胆胆码", 2, {0, 1}, 1},
                         {"不定位胆胆码", 5, {0, 1, 2, 3, 4}, 3},
                         {"定位胆胆码", 1, {3}, 2},
                         {"定位胆胆码", 1, {0, 2, 4}, 3},
                         {"和值大小", 3, {2, 3, 4}, 1},
                         {"直选大底", 2, {3, 4}, 30}};
  for (const 场景& scene : scenes) {
    auto request = 请求(scene.name, scene.star, scene.positions);
    request.出号数量模式 = 出号数量方式::手动设置;
    request.手动出号数量 = QString::number(scene.count);
    request.参考期数 = 120;
    request.实时轻量 = true;
    const auto t = 模板(scene.name);
    const auto sheets = Service().按模板生成AI计划(rows, request);
    ASSERT_FALSE(sheets.empty()) << scene.name;
    for (const auto& sheet : sheets) {
      // Window and period are taken from the sheet and not from the request, because generation
      // settles both. With 120 of 260 rows as reference, 140 draws remain, which make 46 blocks
      // for a period of 3.
      const std::string blocks =
          文本区块(rows, t, scene.positions, sheet.推荐号码列表, sheet.参考期数, sheet.计划周期);
      const auto expected = 表现(blocks.c_str());
      const std::string where = std::string(scene.name) + ' ' + std::to_string(scene.star) +
                                " period " + std::to_string(sheet.计划周期);
      EXPECT_EQ(sheet.已完成周期, expected.已完成周期) << where;
      EXPECT_DOUBLE_EQ(sheet.历史命中率, expected.命中率) << where;
      EXPECT_EQ(sheet.最大连中, expected.最大连中) << where;
      EXPECT_EQ(sheet.最大连挂, expected.最大连挂) << where;
      EXPECT_EQ(sheet.当前连挂, expected.当前连挂) << where;
    }
    for (const auto& row : rows) {
      EXPECT_EQ(计划号码池生成器().计算开奖命中标签列表(t, row.开奖号码, scene.positions),
                文本命中标签(t, row.开奖号码, scene.positions))
          << scene.name << ' ' << row.开奖号码.toStdString();
    }
  }
}

// The sheets of one generation share the selection's verdict: the same as a
// selection made alone, and a mean score that is the selected labels' own.
TEST(计划AI融合服务, 直选计划单的选号结论与单独选号相同) {
  const auto rows = 历史(400, 11);
  auto request = 请求("直选大底", 3, {2, 3, 4});
  request.出号数量模式 = 出号数量方式::手动设置;
  request.手动出号数量 = QStringLiteral("120");
  request.参考期数 = 300;
  Service service;
  const auto sheets = service.按模板生成AI计划(rows, request);
  ASSERT_FALSE(sheets.empty());
  // Template, positions, count and window must match the request above, or the two selections
  // would have no reason to agree.
  auto options = 选号("直选大底", 3, {2, 3, 4}, 120);
  options.参考期数 = 300;
  const auto alone = Service().计算模板推荐号码(rows, options);
  ASSERT_TRUE(alone.选号);
  double total = 0.0;
  QHash<QString, double> scores;
  for (const auto& s : alone.选号->candidate_scores) scores.insert(s.label, s.score);
  for (const QString& label : alone.选号->selected_labels) total += scores.value(label);
  const auto& selection = *alone.选号;
  // The score is rebuilt from the selection's own labels, candidate scores and rates, so a quality
  // score that does not belong to them would show.
  const auto rebuilt = PlanCandidateScoringEngine::_build_selection(
      selection.selected_labels, selection.candidate_scores, selection.validation_samples,
      selection.validation_hit_rate, selection.baseline_hit_rate, "位置层滚动验证", "多证据评分");
  EXPECT_DOUBLE_EQ(selection.quality_score, rebuilt.quality_score);
  // A label missing from the candidate scores contributes 0.0, so a positive total shows that
  // selected labels were found there.
  EXPECT_GT(total, 0.0);
  for (const auto& sheet : sheets) {
    EXPECT_EQ(sheet.推荐号码列表, alone.号码列表);
    EXPECT_EQ(sheet.推荐号码文本, alone.号码列表.join(u' '));
    EXPECT_EQ(sheet.选号可信度, selection.confidence_level);
    EXPECT_EQ(sheet.滚动验证样本数, selection.validation_samples);
    EXPECT_DOUBLE_EQ(sheet.滚动验证命中率, selection.validation_hit_rate);
  }
}

}  // namespace 计划追号AI融合服务_test
