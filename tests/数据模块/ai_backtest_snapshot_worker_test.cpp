/*
 * Runs the snapshot back-test worker inside the test process and checks when its cache is hit,
 * extended, rebuilt or emptied. The fixture owns a fixed history of 700 draws and lets the source
 * show only a part of it; showing more plays the arrival of new draws. Each run first reads the
 * window as the parent would, signs it, and hands the signed request to the worker with the same
 * source. Extended caches are compared with ones built from scratch, because a shortcut must not
 * change any value. A test clock moves idle time without waiting.
 */
#include "数据模块/ai_backtest_snapshot_worker.h"

#include "common/时钟工具.h"
#include "support/test_runtime.h"
#include "开奖记录读取源假件.h"
#include "数据模块/桌面开奖查询服务.h"

#include <gtest/gtest.h>

// gtest looks up PrintTo in the namespace of the printed type, so this stays outside the test
// namespace; failed bar comparisons then list every value.
void PrintTo(const 彩票K线& k, std::ostream* out) {
  *out << k.issue.toStdString() << " " << k.numbers.toStdString() << " v=" << k.value
       << " o=" << k.open << " h=" << k.high << " l=" << k.low << " c=" << k.close
       << " vol=" << k.volume << " amt=" << k.amount << " ts=" << k.timestamp.toStdString()
       << " code=" << k.lottery_code.toStdString() << " m=" << k.metric_name.toStdString();
}

namespace ai_backtest_snapshot_worker测试_文件 {

using json = nlohmann::ordered_json;

// A draw history of `count` issues, oldest first, with digits that do not
// repeat in a short cycle; the window shows its newest part.
std::vector<标准开奖记录> 历史(int count) {
  std::vector<标准开奖记录> oldest_first;
  unsigned state = 12345;
  for (int i = 0; i < count; ++i) {
    QStringList digits;
    for (int d = 0; d < 5; ++d) {
      state = state * 1103515245u + 12345u;
      digits.append(QString::number((state >> 16) % 10));
    }
    标准开奖记录 record;
    record.彩种代码 = QStringLiteral("trx_ffc");
    record.期号 = QString::number(20240101000LL + i);
    record.开奖号码 = digits.join(QLatin1Char(','));
    record.开奖时间 = QStringLiteral("2024-01-01 00:00:00");
    oldest_first.push_back(record);
  }
  return oldest_first;
}

class 快照回测缓存 : public ::testing::Test {
 protected:
  void SetUp() override { 显示(660); }

  // The source holds the first `newest` issues of the history.
  void 显示(int newest) {
    // The history is stored oldest first but the source is given the newest first, hence the
    // reversal. newest must not exceed the 700 draws held; SetUp shows 660, which leaves 40 for
    // later arrivals.
    std::vector<标准开奖记录> shown(m_history.begin(), m_history.begin() + newest);
    std::reverse(shown.begin(), shown.end());
    m_source->设置(QStringLiteral("trx_ffc"), std::move(shown));
  }

  static AIBacktestSnapshotProcessRequest 请求(json extra = json::object()) {
    json d{{"期数", 600},
           {"当前彩种代码", "trx_ffc"},
           {"当前位置名称", "万位"},
           {"当前位置索引列表", {0}},
           {"当前星级", 1},
           {"操作区已选择", true}};
    for (const auto& [k, v] : extra.items()) d[k] = v;
    AIBacktestSnapshotProcessRequest request;
    request.trend_snapshot = 趋势刷新快照从字典(d);
    return request;
  }

  // As the parent sends it: with the signature of the window it read.
  快照回测答复 运行(AIBacktestSnapshotProcessRequest request, SnapshotWorkerCache* cache) {
    const 趋势刷新快照& s = request.trend_snapshot;
    const 桌面开奖查询服务 parent(m_source);
    // The signature comes from a read of the same window the worker is about to load, with a
    // negative 退期期数 counted as 0. Rows that differ from the worker's cached ones therefore show up
    // as a different signature.
    request.开奖数据签名 =
        生成开奖窗口签名(*parent.读取趋势历史数据(s.彩种代码, s.期数, std::max(0, s.退期期数)));
    return ai_backtest_snapshot_worker::_run_ai_history_backtest_from_snapshot_with_cache(
        request, cache, m_source);
  }

  static std::pair<std::string, std::string> 状态(const 快照回测答复& answer) {
    return {answer.task_summary.value("draw_cache", ""),
            answer.task_summary.value("kline_cache", "")};
  }

  double m_now = 1000.0;
  // The clock reads m_now at each query, so adding to m_now makes time pass for the cache without
  // any sleep.
  时钟::测试单调时钟 m_clock{[this] { return m_now; }};
  std::vector<标准开奖记录> m_history = 历史(700);
  std::shared_ptr<假开奖记录读取源> m_source = std::make_shared<假开奖记录读取源>();
};

TEST_F(快照回测缓存, 相同快照第二次命中且结果不变) {
  SnapshotWorkerCache cache;
  const auto first = 运行(请求(), &cache);
  EXPECT_EQ(状态(first), std::make_pair(std::string("写入"), std::string("写入")));
  EXPECT_EQ(first.result.状态, QStringLiteral("已完成"));
  const auto second = 运行(请求(), &cache);
  EXPECT_EQ(状态(second), std::make_pair(std::string("命中"), std::string("命中")));
  EXPECT_EQ(second.result, first.result);
  const json& life = second.task_summary["cache_lifecycle"];
  EXPECT_EQ(life["draw_rows"], 600);
  // 600 rows give 6000 points, ten for each draw; the capacity test below sets its limit one under
  // this number.
  EXPECT_EQ(life["kline_points"], 6000);
  EXPECT_EQ(life["cleanup_reasons"], json::array());
  // Without a cache nothing is kept and the answer is the same.
  const auto alone = 运行(请求(), nullptr);
  EXPECT_EQ(状态(alone), std::make_pair(std::string("未使用"), std::string("未使用")));
  EXPECT_FALSE(alone.task_summary.contains("cache_lifecycle"));
  EXPECT_EQ(alone.result, first.result);
}

// New draws extend the cached K-lines; they must equal a build of the new
// window from scratch, for omission and frequency charts alike, with and
// without the oldest rows leaving the window.
TEST_F(快照回测缓存, 增量扩展与重新构建一致) {
  struct 情形 {
    const char* metric;
    int window;
  };
  // Going from 660 to 663 draws, a window of 600 gains three rows and loses its three oldest. A
  // window of 5000 is larger than the history, so it only grows, from 660 rows to 663.
  for (const 情形 c : {情形{"号码遗漏", 600}, 情形{"号码频率", 600}, 情形{"号码遗漏", 5000}}) {
    SCOPED_TRACE(std::string(c.metric) + " " + std::to_string(c.window));
    const auto request = 请求({{"计算指标名称", c.metric}, {"期数", c.window}});
    显示(660);
    SnapshotWorkerCache cache;
    运行(request, &cache);
    显示(663);
    const auto extended = 运行(request, &cache);
    EXPECT_EQ(状态(extended), std::make_pair(std::string("写入"), std::string("增量3期")));
    SnapshotWorkerCache fresh;
    const auto rebuilt = 运行(request, &fresh);
    ASSERT_TRUE(cache.kline_group && fresh.kline_group);
    // Equal sizes, together with finding every fresh label in the cached group, prove that both
    // groups hold the same charts.
    ASSERT_EQ(cache.kline_group->size(), fresh.kline_group->size());
    for (const auto& [label, lines] : *fresh.kline_group) {
      const auto* got = cache.kline_group->查找(label);
      ASSERT_NE(got, nullptr);
      ASSERT_EQ(got->size(), lines.size());
      for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ((*got)[i], lines[i]) << 图表标签文本(label).toStdString() << " bar " << i;
      }
    }
  }
}

// A few new draws: the child reads only the newest rows and joins them to
// the rows it holds; a corrected older draw (the parent's window signature
// differs) makes it read the whole window again.
TEST_F(快照回测缓存, 新增几期只读最新开奖行且与完整读取一致) {
  SnapshotWorkerCache cache;
  运行(请求(), &cache);
  for (const bool corrected : {false, true}) {
    SCOPED_TRACE(corrected);
    if (corrected) m_history[200].开奖号码 = QStringLiteral("9,9,9,9,9");
    显示(corrected ? 666 : 663);
    const auto extended = 运行(请求(), &cache);
    // Must be checked before the fresh run below, which reads again and replaces this number. The
    // parent's read in 运行 comes before the worker's, so the value is the worker's own. With three
    // new draws, 21 rows read contain 18 that are already cached.
    EXPECT_EQ(m_source->最近限制条数.load(), corrected ? 600 : 21);
    EXPECT_EQ(状态(extended).second, corrected ? "写入" : "增量3期");
    SnapshotWorkerCache fresh;
    const auto rebuilt = 运行(请求(), &fresh);
    ASSERT_TRUE(cache.draw_rows && fresh.draw_rows);
    EXPECT_EQ(*cache.draw_rows, *fresh.draw_rows);
    EXPECT_EQ(extended.result, rebuilt.result);
  }
}

TEST_F(快照回测缓存, 新增过多或选择改变时重新构建) {
  SnapshotWorkerCache cache;
  运行(请求(), &cache);
  显示(681);  // 21 new issues
  EXPECT_EQ(状态(运行(请求(), &cache)), std::make_pair(std::string("写入"), std::string("写入")));
  // The window is unchanged, so the draw rows are reused, but the K-lines belong to another
  // position and have to be built anew.
  const auto other = 运行(请求({{"当前位置名称", "千位"}, {"当前位置索引列表", {1}}}), &cache);
  EXPECT_EQ(状态(other), std::make_pair(std::string("命中"), std::string("写入")));
}

TEST_F(快照回测缓存, 超过容量不缓存并计数清理) {
  // One point less than the 6000 this request needs. The back-test still answers, but neither the
  // K-lines nor the draw rows stay in the cache, and the event counts as one cleanup.
  ScopedEnv limit("VELQUA_AI_BACKTEST_CACHE_MAX_KLINE_POINTS", QStringLiteral("5999"));
  SnapshotWorkerCache cache;
  const auto answer = 运行(请求(), &cache);
  EXPECT_EQ(answer.task_summary["kline_cache"], "超过容量未缓存");
  EXPECT_EQ(cache.cleanup_count, 1);
  EXPECT_EQ(cache.last_cleanup_reason, QStringLiteral("K线点数超过缓存容量：6000"));
  EXPECT_FALSE(cache.kline_group.has_value());
  EXPECT_FALSE(cache.draw_rows);
  EXPECT_EQ(answer.task_summary["cache_lifecycle"]["max_kline_points"], 5999);
}

TEST_F(快照回测缓存, 空闲超时先清空缓存) {
  struct 情形 {
    QString value;
    double idle;
    bool cleared;
  };
  // Unset and unreadable values both mean 900 seconds: 901 idle seconds clear the cache, 899 do
  // not. With -1 even 100000 seconds keep it. Clearing comes before the lookup, so the same run
  // reports both parts as written again.
  for (const 情形& c :
       {情形{QString(), 901, true}, 情形{QStringLiteral("abc"), 901, true},
        情形{QStringLiteral("abc"), 899, false}, 情形{QStringLiteral("-1"), 100000, false}}) {
    SCOPED_TRACE(c.value.toStdString() + " " + std::to_string(c.idle));
    ScopedEnv idle("VELQUA_AI_BACKTEST_CACHE_IDLE_SECONDS", c.value);
    SnapshotWorkerCache cache;
    运行(请求(), &cache);
    m_now += c.idle;
    const auto answer = 运行(请求(), &cache);
    const json& reasons = answer.task_summary["cache_lifecycle"]["cleanup_reasons"];
    if (c.cleared) {
      EXPECT_EQ(状态(answer), std::make_pair(std::string("写入"), std::string("写入")));
      ASSERT_EQ(reasons.size(), 1U);
      EXPECT_EQ(reasons[0], "缓存空闲 901.0 秒，超过 900.0 秒");
      EXPECT_EQ(cache.cleanup_count, 1);
    } else {
      EXPECT_EQ(状态(answer), std::make_pair(std::string("命中"), std::string("命中")));
      EXPECT_TRUE(reasons.empty());
    }
  }
}

TEST_F(快照回测缓存, 单行数据给出样本不足) {
  m_source->生成(QStringLiteral("trx_ffc"), 1);
  SnapshotWorkerCache cache;
  const auto answer = 运行(请求(), &cache);
  EXPECT_EQ(answer.result.状态, QStringLiteral("样本不足"));
  EXPECT_EQ(answer.result.结论, QStringLiteral("可用历史数据不足，暂时无法生成VelquaAI历史回测。"));
  EXPECT_EQ(answer.task_summary["draw_cache"], "写入");
}

TEST(新增开奖行, 只认整行前移) {
  std::vector<开奖数据行> previous;
  for (int i = 0; i < 30; ++i) {
    previous.push_back({QString::number(100 - i), QStringLiteral("1 2 3 4 5"), {}, 15, 4});
  }
  // Puts k new rows in front of the first keep old ones. with_new(3, 27) keeps the length at 30,
  // so three old rows have left; with_new(2, 30) grows to 32 and loses none. With 21 new rows the
  // nine old ones left are no longer accepted as a match.
  auto with_new = [&](int k, int keep) {
    std::vector<开奖数据行> current;
    for (int i = 0; i < k; ++i)
      current.push_back({QString::number(200 - i), QStringLiteral("9 9 9 9 9"), {}, 45, 0});
    current.insert(current.end(), previous.begin(), previous.begin() + keep);
    return current;
  };
  const auto three = 回测快照增量::_detect_prepended_draw_rows(previous, with_new(3, 27));
  ASSERT_TRUE(three);
  EXPECT_EQ(three->新增数, 3);
  EXPECT_EQ(three->移出数, 3);
  const auto grown = 回测快照增量::_detect_prepended_draw_rows(previous, with_new(2, 30));
  ASSERT_TRUE(grown);
  EXPECT_EQ(grown->移出数, 0);
  EXPECT_FALSE(回测快照增量::_detect_prepended_draw_rows(previous, with_new(21, 9)));
  // Index 5 is the fifth old row behind one new row. A single changed old row is enough to refuse
  // the match.
  auto corrected = with_new(1, 29);
  corrected[5].开奖号码 = QStringLiteral("0 0 0 0 0");
  EXPECT_FALSE(回测快照增量::_detect_prepended_draw_rows(previous, corrected));
  EXPECT_FALSE(回测快照增量::_detect_prepended_draw_rows(previous, previous));
}

}  // namespace ai_backtest_snapshot_worker测试_文件
