/*
 * Tests the query service that turns stored draw records into rows and derives statistics, digit
 * frequencies and trends from them. Four caches hold the results: rows, statistics, frequencies
 * and trends. Each key starts with the kind of query and then the lottery code, which is what lets
 * a clean-up pick out one lottery. The fake source counts reads and remembers the last limit, so a
 * test can tell a cache hit from a database read. Time comes from the fixture's own clock, and the
 * final test runs readers against a cleaner thread.
 */
#include "数据模块/桌面开奖查询服务.h"
#include "日志模块/日志工具.h"

#include "开奖行工具.h"
#include "开奖记录读取源假件.h"

#include <spdlog/sinks/ringbuffer_sink.h>

#include <gtest/gtest.h>

#include <numeric>
#include <thread>

namespace {

class 查询服务 : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, so source has to stay declared before service,
  // which receives it here. The clock lambda reads now through this, so a test moves time by
  // changing the field.
  查询服务()
      : source(std::make_shared<假开奖记录读取源>()),
        service(source, nlohmann::ordered_json::object(), nullptr, [this] { return now; }) {}

  double now = 5000.0;
  std::shared_ptr<假开奖记录读取源> source;
  桌面开奖查询服务 service;
};

TEST(查询服务转换, 标准记录变成开奖行) {
  标准开奖记录 record;
  record.期号 = QStringLiteral(" 20240101001 ");
  record.开奖号码 = QStringLiteral("1,2,3,4,5");
  record.开奖时间 = QStringLiteral("2024-01-01 00:01:00");
  const auto row = 桌面开奖查询服务::_转换标准记录(record);
  ASSERT_TRUE(row);
  // Issue trimmed, commas turned into spaces, sum 15 and spread 5 - 1 = 4.
  EXPECT_EQ(*row, (桌面开奖记录行{QStringLiteral("20240101001"), QStringLiteral("1 2 3 4 5"),
                                  QStringLiteral("2024-01-01 00:01:00"), 15, 4}));

  标准开奖记录 no_time = record;
  no_time.开奖时间.clear();
  no_time.开奖号码 = QStringLiteral("9,0,7");
  // A missing time is accepted and stays empty, while a blank issue or a number without digits
  // rejects the whole record.
  EXPECT_EQ(桌面开奖查询服务::_转换标准记录(no_time)->开奖时间, QString());
  EXPECT_EQ(桌面开奖查询服务::_转换标准记录(no_time)->开奖号码, QStringLiteral("9 0 7"));

  标准开奖记录 no_issue = record;
  no_issue.期号 = QStringLiteral("  ");
  标准开奖记录 no_digits = record;
  no_digits.开奖号码 = QStringLiteral("a,b");
  EXPECT_FALSE(桌面开奖查询服务::_转换标准记录(no_issue));
  EXPECT_FALSE(桌面开奖查询服务::_转换标准记录(no_digits));
  // Rejected records are left out of the list, so two of the four remain.
  EXPECT_EQ(桌面开奖查询服务::_转换标准记录列表({record, no_issue, no_time, no_digits}).size(), 2U);
}

TEST_F(查询服务, 最新数据的期数规范化) {
  source->生成("trx_ffc", 100);
  const std::pair<宽松数值, int> cases[] = {{0, 50}, {-3, 50}, {"abc", 50}, {{}, 50}, {3.7, 3}};
  for (const auto& [count, expected] : cases) {
    // The cache is bypassed because several cases end at 50; a cached answer would not reach the
    // source and would leave the previous limit in place.
    service.读取最新数据("trx_ffc", count, false);
    EXPECT_EQ(source->最近限制条数, expected);
  }
  EXPECT_EQ(service.读取最新数据("trx_ffc", 3)->size(), 3U);
}

TEST_F(查询服务, 缓存上限一千条) {
  source->生成("trx_ffc", 1200);
  service.读取最新数据("trx_ffc", 1000);
  // The second request for 1000 rows is a cache hit, so the source is still at one read.
  const auto cached = service.读取最新数据("trx_ffc", 1000);
  EXPECT_EQ(source->最新读取次数, 1);
  EXPECT_EQ(cached->size(), 1000U);
  service.读取最新数据("trx_ffc", 1001);
  service.读取最新数据("trx_ffc", 1001);
  EXPECT_EQ(source->最新读取次数, 3) << "more than 1000 rows neither looked up nor stored";
  EXPECT_EQ(service.数据缓存().size(), 1U);
}

TEST_F(查询服务, 不用缓存的读取仍刷新缓存且按年龄到期) {
  source->生成("trx_ffc", 10);
  // Passing false skips the lookup only; the fresh rows are stored all the same, and the next call
  // finds them.
  const auto first = service.读取最新数据("trx_ffc", 5, false);
  const auto second = service.读取最新数据("trx_ffc", 5);
  EXPECT_EQ(source->最新读取次数, 1);
  EXPECT_EQ(first.get(), second.get()) << "the cached list itself is handed out";
  now += 100;
  service.读取最新数据("trx_ffc", 5);
  now += 20;
  service.读取最新数据("trx_ffc", 5);
  EXPECT_EQ(source->最新读取次数, 1) << "exactly 120 s old still served, reads do not renew";
  now += 0.5;
  service.读取最新数据("trx_ffc", 5);
  EXPECT_EQ(source->最新读取次数, 2);
}

TEST_F(查询服务, 没有开奖记录时返回空列表不缓存) {
  // The empty list is not stored, so draws that arrive later are seen at the next call.
  EXPECT_TRUE(service.读取最新数据("trx_ffc")->empty());
  EXPECT_EQ(service.数据缓存().size(), 0U);
  EXPECT_THROW(service.读取最新数据("  "), 无效值错误);
}

// Asking for the newest issue of a lottery without draws is no warning: the
// start-up look at every lottery would log one per lottery.
TEST_F(查询服务, 最新期号的询问不为空彩种告警) {
  const auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(8);
  const 日志器 logger = 获取日志器("数据模块.桌面开奖查询服务");
  // Captures what the service logs under this name. The sink has to come off again at the end, and
  // pop_back removes the right one because it was added last.
  logger->sinks().push_back(sink);
  EXPECT_EQ(service.读取最新期号("trx_ffc"), std::nullopt);
  EXPECT_TRUE(sink->last_formatted().empty());
  source->生成("trx_ffc", 3);
  EXPECT_EQ(service.读取最新期号("trx_ffc"), service.读取最新数据("trx_ffc", 1)->front().期号);
  EXPECT_EQ(service.数据缓存().size(), 1U);  // only the full read fills the cache
  logger->sinks().pop_back();
}

TEST_F(查询服务, 趋势历史跳过退期并按缓存上限) {
  source->生成("trx_ffc", 200);
  const auto rows = service.读取趋势历史数据("trx_ffc", 100, 5);
  // The five skipped draws are read on top of the hundred wanted, then dropped from the newest
  // end: 200 - 5 makes issue 195 the first row.
  EXPECT_EQ(source->最近限制条数, 105);
  ASSERT_EQ(rows->size(), 100U);
  EXPECT_EQ(rows->front().期号, QStringLiteral("20240101195"));
  service.读取趋势历史数据("trx_ffc", 100, 5);
  EXPECT_EQ(source->窗口读取次数, 1);

  source->生成("trx_ffc", 10010);
  const auto shifted = service.读取趋势历史数据("trx_ffc", 10000, 5);
  EXPECT_EQ(source->最近限制条数, 10005) << "a roll-back shifts the full window";
  ASSERT_EQ(shifted->size(), 10000U);
  EXPECT_EQ(shifted->front().期号, QString::number(20240101000LL + 10010 - 5));
  service.读取趋势历史数据("trx_ffc", 20000, 0);
  EXPECT_EQ(source->最近限制条数, 10000) << "capped at the service's maximum";
  service.读取趋势历史数据("trx_ffc", "x", "y");
  EXPECT_EQ(source->最近限制条数, 10000);

  source->生成("tiny", 3);
  EXPECT_TRUE(service.读取趋势历史数据("tiny", 100, 5)->empty());
  // is_expired is also true for a key that is not stored, so this says the empty result was not
  // cached.
  EXPECT_FALSE(!service.数据缓存().is_expired({"趋势历史", "tiny", "100", "5"}));
}

TEST_F(查询服务, 数据缓存满时淘汰最久未用) {
  source->生成("trx_ffc", 20);
  for (int count = 1; count <= 8; ++count) {
    service.读取最新数据("trx_ffc", count);
  }
  // The cache holds eight entries. This read makes count 2 the oldest, so storing count 9 pushes
  // out 2 and not 1.
  service.读取最新数据("trx_ffc", 1);  // protects the first entry
  service.读取最新数据("trx_ffc", 9);
  EXPECT_TRUE(!service.数据缓存().is_expired({"最新数据", "trx_ffc", "1"}));
  EXPECT_FALSE(!service.数据缓存().is_expired({"最新数据", "trx_ffc", "2"}));
  EXPECT_EQ(service.数据缓存().size(), 8U);
}

TEST_F(查询服务, 统计操作与缓存键) {
  source->生成("trx_ffc", 60);
  const auto rows = 测试开奖行::列表({"12345", "67890"});
  const auto given = service.计算基础统计("trx_ffc", rows);
  EXPECT_EQ(source->最新读取次数, 0) << "a given list never reads the database";
  EXPECT_EQ(given->size(), 2U);
  // The key of a given list carries its length and issue numbers, so that another list for the
  // same lottery does not get this result.
  EXPECT_TRUE(!service.统计缓存().is_expired({"基础统计", "trx_ffc", "2", "1002", "1001"}));
  // An empty list means no rows were given, so the service reads the newest 50 itself.
  EXPECT_EQ(service.计算基础统计("trx_ffc", {}, 50)->size(), 50U);
  EXPECT_EQ(source->最新读取次数, 1);

  const 号码频率列表 frequency = service.统计号码频率("trx_ffc", 10);
  // Ten draws of five digits make 50 counted digits.
  EXPECT_EQ(std::accumulate(frequency.begin(), frequency.end(), 0), 50);
  EXPECT_EQ(service.计算和值走势("trx_ffc", 10)->size(), 10U);
  const auto chart = service.获取走势图数据("trx_ffc", 10);
  // The newest ten of 60 draws are 051 to 060, turned round for the chart.
  EXPECT_EQ(chart->front().first, QStringLiteral("20240101051")) << "oldest first";
  EXPECT_TRUE(!service.走势缓存().is_expired({"和值走势", "trx_ffc", "10"}));
  EXPECT_TRUE(!service.走势缓存().is_expired({"走势图数据", "trx_ffc", "10"}));

  EXPECT_EQ(service.统计号码频率("empty", 10), 号码频率列表{});
  EXPECT_TRUE(!service.频率缓存().is_expired({"号码频率", "empty", "10"}))
      << "ten zeros are cached too";
}

TEST_F(查询服务, 按彩种清理缓存) {
  source->生成("trx_ffc", 20);
  source->生成("tx_ffc", 20);
  for (const char* code : {"trx_ffc", "tx_ffc"}) {
    service.读取最新数据(code, 5);
    service.统计号码频率(code, 5);
    service.计算和值走势(code, 5);
    service.计算基础统计(code, {}, 5);
  }
  service.清理缓存(QStringLiteral("trx_ffc"));
  for (const auto& keys : {service.数据缓存().keys(), service.统计缓存().keys(),
                           service.频率缓存().keys(), service.走势缓存().keys()}) {
    // Without this check an empty cache would let the loop below pass without testing anything.
    ASSERT_FALSE(keys.empty());
    for (const 查询缓存键& key : keys) {
      EXPECT_EQ(key[1], QStringLiteral("tx_ffc"));
    }
  }
  service.清理缓存();
  EXPECT_EQ(service.数据缓存().size() + service.统计缓存().size() + service.频率缓存().size() +
                service.走势缓存().size(),
            0U);
}

TEST_F(查询服务, 清理过期缓存计数) {
  source->生成("trx_ffc", 20);
  service.读取最新数据("trx_ffc", 5);
  service.统计号码频率("trx_ffc", 5);
  now += 200;  // rows expire after 120 s, the others after 300 s
  EXPECT_EQ(service.清理过期缓存(), 1);
  // The frequency entry is now 400 s old and past its 300 s too.
  now += 200;
  EXPECT_EQ(service.清理过期缓存(), 1);
}

TEST_F(查询服务, 期号列表与彩种信息) {
  source->生成("trx_ffc", 5);
  EXPECT_EQ(service.读取最新期号列表("trx_ffc", 2), (QStringList{"20240101005", "20240101004"}));
  EXPECT_EQ(service.获取彩种名称("no_such_code"), QStringLiteral("no_such_code"));
  EXPECT_EQ(service.获取彩种位数("no_such_code"), 5);
  // 0 is replaced by the default 20, which the maximum then cuts to 10.
  EXPECT_EQ(service.规范化期数(0, 20, 10), 10);
  EXPECT_EQ(service.规范化退期期数(-1), 0);
  EXPECT_EQ(service.清理号码文本("1|2"), QStringLiteral("12"));
}

}  // namespace

namespace {

// Three readers ask for 1 to 20 rows while another thread keeps clearing the same lottery. Every
// reader must still get a complete list, even if its entry is removed right after the lookup.
TEST(查询服务并发, 工作线程读取时界面线程清理缓存) {
  auto source = std::make_shared<假开奖记录读取源>();
  source->生成("trx_ffc", 300);
  桌面开奖查询服务 service(source, nlohmann::ordered_json::object());
  std::atomic<bool> stop = false;
  std::vector<std::thread> readers;
  std::atomic<int> bad = 0;
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&, t] {
      for (int i = 0; i < 300; ++i) {
        // The offset t makes the readers ask for different counts at the same moment. Twenty
        // counts also exceed the eight cache slots, so eviction happens alongside the clearing.
        const int count = 1 + (i + t) % 20;
        if (static_cast<int>(service.读取最新数据("trx_ffc", count)->size()) != count) {
          ++bad;
        }
        service.统计号码频率("trx_ffc", count);
      }
    });
  }
  std::thread cleaner([&] {
    while (!stop) {
      service.清理缓存(QStringLiteral("trx_ffc"));
      service.清理过期缓存();
    }
  });
  for (std::thread& reader : readers) {
    reader.join();
  }
  // Set only after the readers have finished, so the cleaner runs during all the reads, and before
  // its join, which would otherwise never return.
  stop = true;
  cleaner.join();
  EXPECT_EQ(bad, 0);
}

}  // namespace
