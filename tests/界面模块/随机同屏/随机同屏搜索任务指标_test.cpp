// The indicator search: its attempt budget, its stops, its progress and the
// results it finds for fixed seeds.
#include "界面模块/随机同屏/随机同屏搜索任务.h"

#include "界面模块/随机同屏/随机同屏搜索任务夹具.h"

namespace 随机同屏搜索任务测试 {

// ---- indicator ----

TEST(指标搜索, 尝试预算表) {
  // The budget depends on the charts still needed and the bets in each. For ten charts it falls as
  // packages grow: 720 at 5 bets, 420 at 500, 260 at 5000 and 180 at 30000. Small needs end at 80,
  // which is also the answer for a need of 0.
  struct Case {
    int need, bets, budget;
  };
  for (const Case& c : std::vector<Case>{{1, 5, 80},
                                         {0, 0, 80},
                                         {10, 5, 720},
                                         {1, 500, 80},
                                         {10, 500, 420},
                                         {10, 5000, 260},
                                         {10, 30000, 180},
                                         {3, 30000, 80},
                                         {5, 499, 400}}) {
    EXPECT_EQ(计算指标搜索最大尝试次数(c.need, c.bets), c.budget) << c.need << " " << c.bets;
  }
}

TEST(指标搜索, 窗口放大尝试次数) {
  // Never met: every attempt of the budget is made.
  struct Case {
    int window, attempts;
  };
  const auto rows = 轮转开奖(200);
  // A window of 2 raises the 80 attempts by 15% to 92, while windows of 8 and 25 both stop at
  // twice the base, 160. A window of 0 counts as 1. The record reports the window after clamping
  // to 1 to 20, so 25 shows as 20.
  for (const Case& c : std::vector<Case>{{0, 80}, {1, 80}, {2, 92}, {8, 160}, {25, 160}}) {
    随机数引擎 random(1);
    const 随机搜索结果 r = generate_indicator_search_result(
        单位置(1, 10, 1, {4}), rows, 条件("kline_bear", c.window), {}, {}, random);
    EXPECT_FALSE(r.是否成功);
    EXPECT_EQ(*r.搜索尝试次数, c.attempts) << c.window;
    EXPECT_EQ(*r.连续满足期数, std::clamp(c.window, 1, 20));
    EXPECT_EQ(*r.错误信息, QStringLiteral("没有找到符合") +
                               QString::number(std::clamp(c.window, 1, 20)) +
                               QStringLiteral("根确认窗口的图，当前条件可能过于严格"));
    // A search that ran and found nothing reports its attempts and whether it was cancelled.
    // Records for refused input lack both keys.
    EXPECT_EQ(键集合(r), 键({"是否成功", "错误信息", "条件名称列表", "条件ID列表", "条件摘要",
                             "连续满足期数", "K线聚合期数", "搜索尝试次数", "是否取消"}));
  }
}

// Each package is the whole one-star space and passes, so the attempts equal the passing
// candidates at the stop. One chart ends the search after 5 and three charts after 12. The charts
// are then picked from those candidates, and equal number sets do not reduce their count.
TEST(指标搜索, 通过数达到候选上限就停) {
  const auto rows = 轮转开奖(60);
  struct Case {
    int charts, attempts;
  };
  for (const Case& c : std::vector<Case>{{1, 5}, {3, 12}}) {
    随机数引擎 random(1);
    const 随机搜索结果 r = generate_indicator_search_result(单位置(1, 10, c.charts, {4}), rows,
                                                            条件("kline_bull"), {}, {}, random);
    ASSERT_TRUE(r.是否成功);
    EXPECT_EQ(*r.搜索尝试次数, c.attempts);
    EXPECT_EQ(static_cast<int>(r.号码包映射->size()), c.charts);
    EXPECT_EQ(*r.目标组数, c.charts);
  }
}

TEST(指标搜索, 成功记录) {
  const auto rows = 轮转开奖(60);
  随机数引擎 random(1);
  指标搜索条件 c = 条件("kline_bull");
  // The blank id must vanish from the reported list, and the bar size of 0 must be reported as 1.
  c.条件ID列表.prepend(QStringLiteral("  "));
  c.K线聚合期数 = 0;
  const 随机搜索结果 r =
      generate_indicator_search_result(单位置(1, 10, 2, {4}), rows, c, {}, {}, random);
  ASSERT_TRUE(r.是否成功);
  EXPECT_EQ(键集合(r),
            公共键() + 键({"条件名称列表", "条件ID列表", "条件摘要", "连续满足期数", "K线聚合期数",
                           "条件摘要映射", "指标强度评分映射", "指标趋势标签映射", "最高强度评分",
                           "搜索尝试次数", "是否取消", "目标组数"}));
  EXPECT_EQ(标签(*r.号码包映射), (QStringList{"指标1", "指标2"}));
  EXPECT_EQ(*r.条件ID列表, QStringList{"kline_bull"});
  EXPECT_EQ(*r.条件名称列表, QStringList{"K线阳线"});
  EXPECT_EQ(*r.条件摘要, QStringLiteral("K线阳线"));
  EXPECT_EQ(*r.K线聚合期数, 1);
  EXPECT_FALSE(*r.是否取消);
  EXPECT_EQ(r.条件摘要映射->front().second, QStringLiteral("K线阳线"));
  EXPECT_GT(*r.最高强度评分, 0.0);
  // The charts are ordered by strength, so the first one carries the highest score.
  EXPECT_DOUBLE_EQ(*r.最高强度评分, r.指标强度评分映射->front().second);
  EXPECT_EQ(r.指标趋势标签映射->size(), 2u);
}

// Every position gets its own search with its own candidate limit, so five positions at 5
// candidates make 25 attempts. The target follows the number of positions because it stays below
// the limit of ten charts.
TEST(指标搜索, 全位置覆盖每个位置) {
  const auto rows = 轮转开奖(60);
  随机数引擎 random(1);
  const 随机搜索结果 r = generate_indicator_search_result(全位置(10, 一星位置()), rows,
                                                          条件("kline_bull"), {}, {}, random);
  ASSERT_TRUE(r.是否成功);
  EXPECT_EQ(标签(*r.号码包映射),
            (QStringList{"万位指标", "千位指标", "百位指标", "十位指标", "个位指标"}));
  EXPECT_EQ(*r.目标组数, 5);
  EXPECT_EQ(*r.当前位置名称, QStringLiteral("一星全位置指标"));
  EXPECT_EQ(*r.搜索尝试次数, 25);  // five passing candidates per position
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(r.位置映射->at(i).second.位置索引列表, std::vector<int>{static_cast<int>(i)});
  }
  // An empty position list is a plain failure.
  const 随机搜索结果 none =
      generate_indicator_search_result(全位置(10, {}), rows, 条件("kline_bull"), {}, {}, random);
  EXPECT_FALSE(none.是否成功);
}

TEST(指标搜索, 输入错误) {
  const auto rows = 轮转开奖(141);
  const auto input_keys = 键({"是否成功", "错误信息", "条件名称列表", "条件ID列表", "条件摘要",
                              "连续满足期数", "K线聚合期数"});
  随机数引擎 random(1);
  // No ids, blank ids and unknown ids end the same way: after filtering nothing is left, and the
  // summary falls back to its text for no conditions.
  for (const QStringList& ids : {QStringList{}, QStringList{"", "  "}, QStringList{"nope"}}) {
    指标搜索条件 c;
    c.条件ID列表 = ids;
    const 随机搜索结果 r =
        generate_indicator_search_result(单位置(1, 3, 1, {4}), rows, c, {}, {}, random);
    EXPECT_EQ(*r.错误信息, QStringLiteral("请至少勾选一个有效的指标条件"));
    EXPECT_TRUE(r.条件名称列表->isEmpty());
    EXPECT_EQ(*r.条件摘要, QStringLiteral("无指标条件"));
    EXPECT_EQ(键集合(r), input_keys);
  }
  // A plain random result has five keys, as many as 公共键 lists, so no indicator field may slip into
  // it.
  EXPECT_EQ(生成普通随机号码包结果(单位置(1, 3, 1, {4}), random).键列表().size(), 5);

  // Each id is valid alone. The pair is refused before any attempt, since a bar cannot close both
  // up and down.
  指标搜索条件 conflict;
  conflict.条件ID列表 = {"kline_bull", "kline_bear"};
  const 随机搜索结果 pair =
      generate_indicator_search_result(单位置(1, 3, 1, {4}), rows, conflict, {}, {}, random);
  EXPECT_EQ(*pair.错误信息,
            QStringLiteral("“K线阳线”与“K线阴线”不能在同一期同时成立，请保留其中一个"));

  // 141 draws in 3-draw bars: about 47 bars.
  指标搜索条件 macd = 条件("macd_dif_above_dea", 20);
  macd.K线聚合期数 = 3;
  macd.K线参数配置 = 获取默认趋势K线参数配置();
  // The longer slow line raises the bars MACD needs above the 47 that 141 draws give at three
  // draws a bar. The minimum comes from the same function the search relies on, so the assertion
  // below guards the setup: at 47 or fewer this case would no longer be short of bars.
  macd.K线参数配置->MACD.慢线周期 = 40;
  const int minimum = 计算指标条件最少K线根数(macd.条件ID列表, 20, macd.K线参数配置);
  ASSERT_GT(minimum, 47);
  const 随机搜索结果 short_bars =
      generate_indicator_search_result(单位置(1, 3, 1, {4}), rows, macd, {}, {}, random);
  EXPECT_EQ(*short_bars.错误信息, QStringLiteral("当前3期K线只有约47根，所选指标至少需要") +
                                      QString::number(minimum) +
                                      QStringLiteral("根；请减小K线周期或增加历史期数"));
  EXPECT_EQ(*short_bars.最少K线根数, minimum);
  EXPECT_EQ(键集合(short_bars), input_keys + 键({"最少K线根数"}));
}

TEST(指标搜索, 开始前取消) {
  const auto rows = 轮转开奖(60);
  随机数引擎 random(1);
  // The stop callback is asked before the first candidate, so the count stays 0. The message
  // differs from the exhausted one only by its opening, which says that the search was stopped.
  const 随机搜索结果 r = generate_indicator_search_result(
      单位置(1, 10, 1, {4}), rows, 条件("kline_bull"), [] { return true; }, {}, random);
  EXPECT_FALSE(r.是否成功);
  EXPECT_EQ(*r.错误信息,
            QStringLiteral("指标搜索已停止，没有找到符合1根确认窗口的图，当前条件可能过于严格"));
  EXPECT_EQ(*r.搜索尝试次数, 0);
  EXPECT_TRUE(*r.是否取消);
}

TEST(指标搜索, 中途取消保留已找到的图) {
  const auto rows = 轮转开奖(60);
  随机数引擎 random(1);
  // The progress callback sets the flag that the stop callback reads. Once set it stays set, even
  // if a later report counts fewer found. The first position still turns its candidate into a
  // chart, so the result is both successful and cancelled.
  bool stop = false;
  const 随机搜索结果 r = generate_indicator_search_result(
      全位置(10, 一星位置()), rows, 条件("kline_bull"), [&] { return stop; },
      [&](const 指标搜索进度& p) { stop = stop || p.已找到 >= 1; }, random);
  EXPECT_TRUE(r.是否成功);
  EXPECT_TRUE(*r.是否取消);
  EXPECT_EQ(标签(*r.号码包映射), QStringList{"万位指标"});
}

TEST(指标搜索, 进度在每个位置开始和每15次尝试时报告) {
  // A frozen clock rules out reports by elapsed time, leaving those by position and by count.
  const 时钟::测试单调时钟 frozen([] { return 5.0; });
  const auto rows = 轮转开奖(200);
  随机数引擎 random(1);
  std::vector<int> attempts;
  std::vector<QString> positions;
  const auto two = std::vector<同屏位置项>(一星位置().begin(), 一星位置().begin() + 2);
  const 随机搜索结果 r = generate_indicator_search_result(
      全位置(10, two), rows, 条件("kline_bear"), {},
      [&](const 指标搜索进度& p) {
        attempts.push_back(p.尝试次数);
        positions.push_back(p.当前位置);
        EXPECT_EQ(p.目标数量, 2);
        EXPECT_EQ(p.已找到, 0);
        EXPECT_EQ(p.条件摘要, QStringLiteral("K线阴线"));
        // Later reports still arrive after this throw, which the list of attempts below confirms.
        throw std::runtime_error("display gone");  // ignored by the search
      },
      random);
  // Each position has 80 attempts. The 80 is the start of the second position, and the next report
  // is at 90, not 95: the multiples of 15 are counted over the whole search and do not restart
  // with a position.
  EXPECT_EQ(attempts, (std::vector<int>{0, 15, 30, 45, 60, 75, 80, 90, 105, 120, 135, 150}));
  EXPECT_EQ(positions[5], QStringLiteral("万位"));
  EXPECT_EQ(positions[6], QStringLiteral("千位"));
  EXPECT_EQ(*r.搜索尝试次数, 160);
}

TEST(指标搜索, 慢的候选之间按时间补报进度) {
  // Each candidate takes 0.2 s on this clock: every one is reported.
  double now = 0.0;
  const 时钟::测试单调时钟 clock([&now] { return now; });
  随机数引擎 random(1);
  std::vector<int> attempts;
  generate_indicator_search_result(
      单位置(1, 10, 1, {4}), 轮转开奖(100), 条件("kline_bear"),
      [&now] {
        // The stop callback is what moves the clock, as it is asked between candidates. The search
        // must ask it for each candidate, otherwise time would stand still and only the count
        // would trigger reports.
        now += 0.2;
        return false;
      },
      [&](const 指标搜索进度& p) { attempts.push_back(p.尝试次数); }, random);
  // Eighty attempts and the report at the start make 81 values, 0 to 80.
  std::vector<int> expected(81);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(attempts, expected);
}

TEST(指标搜索, 每找到一个候选和每张图都报告) {
  const 时钟::测试单调时钟 frozen([] { return 5.0; });
  const auto rows = 轮转开奖(60);
  随机数引擎 random(1);
  std::vector<int> found;
  generate_indicator_search_result(
      单位置(1, 10, 2, {4}), rows, 条件("kline_bull"), {},
      [&](const 指标搜索进度& p) { found.push_back(p.已找到); }, random);
  // Start, eight passing candidates (counted up to the target), two charts.
  EXPECT_EQ(found, (std::vector<int>{0, 1, 2, 2, 2, 2, 2, 2, 2, 1, 2}));
}

// Draws of a fixed linear congruential walk, newest first: long enough for
// every line the conditions read.
std::vector<开奖数据行> 固定开奖(int count) {
  QStringList digits;
  // The fixed start value makes the draws the same on every run, which the pinned results below
  // depend on.
  std::uint32_t state = 12345;
  for (int i = 0; i < count; ++i) {
    QString row;
    for (int place = 0; place < 5; ++place) {
      // Unsigned arithmetic wraps at 32 bits by definition, so the walk does not vary between
      // platforms. The digit comes from the upper bits because the low bits of such a generator
      // repeat after short cycles.
      state = state * 1103515245u + 12345u;
      row.append(QChar(u'0' + static_cast<int>((state >> 16) % 10)));
    }
    // Rows are made oldest first and put in front, so the last one made is the newest. A larger
    // count adds newer draws and leaves the older ones as they were.
    digits.prepend(row);
  }
  return 测试开奖行::列表(digits);
}

QString 结果摘要(const 随机搜索结果& r) {
  // The text starts with the attempts, or -1 if the record has none, then adds package, score and
  // trend label for each chart. The three maps are read with one index, so they must hold the same
  // charts in the same order. A failed search yields the attempts alone.
  QStringList parts{QString::number(r.搜索尝试次数.value_or(-1))};
  if (r.号码包映射) {
    for (std::size_t i = 0; i < r.号码包映射->size(); ++i) {
      parts << (*r.号码包映射)[i].second.join(u',')
            << QString::number((*r.指标强度评分映射)[i].second, 'f', 3)
            << (*r.指标趋势标签映射)[i].second;
    }
  }
  return parts.join(u'|');
}

// Seeded searches over 600 draws with lines of every family (averages with
// their crosses, bands, MACD, KDJ, RSI, ADX, CCI, BIAS) and windows of 1 to
// 3 bars: the packages found, their scores and trend labels, and the attempts
// are pinned, so a faster evaluation must judge every candidate the same.
TEST(指标搜索, 固定种子的搜索结果不变) {
  const auto rows = 固定开奖(600);
  struct 用例 {
    QStringList ids;
    int window;
    QString expected;
  };
  // In the first case 276 is the number of attempts, followed by three charts with scores falling
  // from 81.480 to 79.059. The order of numbers within a package is pinned too, so a change in how
  // often or when the engine is drawn from breaks these texts even if the judging stays the same.
  const std::vector<用例> cases{
      {{"ma_golden_cross", "ema_above", "macd_dif_above_dea"},
       2,
       "276"
       "|19,36,73,35,46,85,38,72,18,62|81.480|趋势共振↑·状态连续2期·事件近2期出现"
       "|62,97,79,01,42,90,71,64,94,19|79.781|趋势共振↑·状态连续2期·事件近2期出现"
       "|29,19,02,05,28,09,39,21,64,63|79.059|趋势共振↑·状态连续2期·事件近2期出现"},
      {{"kdj_k_above_d", "boll_above_middle", "rsi_strong", "adx_up_above_dn", "cci_above_zero",
        "bias_positive"},
       3,
       "233"
       "|75,79,81,16,95,56,60,93,80,39|100.000|趋势共振↑·连续3期"
       "|57,88,63,80,90,73,60,84,69,08|100.000|趋势共振↑·连续3期"
       "|04,89,34,65,90,14,49,99,15,83|100.000|趋势共振↑·连续3期"},
      {{"kline_bull", "ema_golden_cross", "boll_opening", "macd_red_bar_expand"},
       1,
       "240"
       "|18,72,81,32,73,62,76,01,94,33|81.979|趋势共振↑"
       "|92,51,76,43,18,15,97,87,72,28|78.721|趋势共振↑"
       "|84,81,02,58,18,70,89,98,95,17|78.126|趋势共振↑"},
      {{"sar_below_kline", "kline_above_bbi", "kdj_above_middle", "adx_rising"},
       2,
       "84"
       "|11,37,87,04,51,23,42,84,69,14|100.000|强趋势↑·连续2期"
       "|81,64,54,58,21,33,66,39,32,04|100.000|强趋势↑·连续2期"
       "|79,00,91,48,81,04,12,44,39,49|100.000|强趋势↑·连续2期"},
  };
  for (const 用例& c : cases) {
    // Each case starts a new engine, so cases can be added or reordered without moving the results
    // of the others.
    随机数引擎 random(7);
    指标搜索条件 conditions;
    conditions.条件ID列表 = c.ids;
    conditions.连续满足期数 = c.window;
    const 随机搜索结果 r = generate_indicator_search_result(单位置(2, 10, 3, {0, 1}), rows,
                                                            conditions, {}, {}, random);
    EXPECT_EQ(结果摘要(r), c.expected) << c.ids.join(u',').toStdString();
  }
}

}  // namespace 随机同屏搜索任务测试
