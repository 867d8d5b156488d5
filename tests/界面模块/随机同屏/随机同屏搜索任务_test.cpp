/*
 * Checks random number packages, their scoring and the workers that search for them. A package
 * becomes a series over the draws, which are given newest first and evaluated oldest first; hits
 * raise its momentum, misses lower it, and the V score judges the end of that line. Result
 * builders join packages with labels and positions, and workers add task fields and finish with
 * one signal. Seeded engines make the random parts repeatable.
 */
#include "界面模块/随机同屏/随机同屏搜索任务.h"

#include "界面模块/随机同屏/随机同屏搜索任务夹具.h"

namespace 随机同屏搜索任务测试 {

// ---- packages and series ----

TEST(随机号码包, 注数与星级按空间收紧) {
  随机数引擎 random(7);
  // One digit has only ten values, so 50 is cut to 10. Below, a request for 0 is raised to 1, and
  // star level 0 is treated as 1.
  const QStringList all = 生成随机号码包(1, 50, random);
  EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 10);
  EXPECT_EQ(all.size(), 10);
  EXPECT_EQ(生成随机号码包(1, 0, random).size(), 1);
  const QStringList star0 = 生成随机号码包(0, 3, random);
  ASSERT_EQ(star0.size(), 3);
  for (const QString& n : star0) EXPECT_EQ(n.size(), 1);
  const QStringList three = 生成随机号码包(3, 400, random);
  EXPECT_EQ(QSet<QString>(three.begin(), three.end()).size(), 400);
  for (const QString& n : three) EXPECT_EQ(n.size(), 3) << n.toStdString();
  // Near the whole space the draw still gives distinct numbers.
  const QStringList most = 生成随机号码包(2, 99, random);
  EXPECT_EQ(QSet<QString>(most.begin(), most.end()).size(), 99);
}

TEST(随机号码包, 注入的种子给出同一序列) {
  随机数引擎 a(42);
  随机数引擎 b(42);
  // Two engines are needed: a single one would go on with its sequence in the second call.
  EXPECT_EQ(生成随机号码包(4, 30, a), 生成随机号码包(4, 30, b));
}

TEST(随机号码包, 星级显示名称) {
  EXPECT_EQ(星级显示名称(1), QStringLiteral("一星"));
  EXPECT_EQ(星级显示名称(5), QStringLiteral("五星"));
  // Outside the named levels the plain number is used.
  EXPECT_EQ(星级显示名称(7), QStringLiteral("7星"));
  EXPECT_EQ(星级显示名称(0), QStringLiteral("0星"));
}

TEST(随机号码包, 动能值与遗漏K线) {
  // Oldest first the 个 digits are 1, 2, 1, 5.
  const auto rows = 测试开奖行::列表({"00005", "00001", "00002", "00001"});
  // cycle 10 / 2 = 5: a hit climbs 4, a miss falls 1.
  EXPECT_EQ(生成随机号码包动能值列表(rows, {4}, {"1", "2", "1"}),
            (std::vector<double>{4, 8, 12, 11}));
  // No numbers or no draws gives an empty series, not a row of zeros.
  EXPECT_TRUE(生成随机号码包动能值列表(rows, {4}, {}).empty());
  EXPECT_TRUE(生成随机号码包动能值列表({}, {4}, {"1"}).empty());

  const 彩票K线列表 bars = 生成随机号码包K线列表(rows, {4}, {"1", "5"}, "cqssc");
  ASSERT_EQ(bars.size(), 4u);
  std::vector<double> omission;
  for (const auto& bar : bars) omission.push_back(bar.value);
  // Omission returns to 0 on a hit and grows by 1 on a miss; here only the draw 2 misses.
  EXPECT_EQ(omission, (std::vector<double>{0, 1, 0, 0}));
  EXPECT_EQ(bars[0].metric_name, QStringLiteral("指标搜索2注"));
  EXPECT_EQ(bars[0].open, 0.0);
  // A bar opens at the omission before it, so the third bar falls from 1 to 0.
  EXPECT_EQ(bars[2].open, 1.0);
  EXPECT_EQ(bars[2].high, 1.0);
  EXPECT_EQ(bars[2].low, 0.0);
  EXPECT_EQ(bars[1].timestamp, bars[1].issue);  // no draw time
  EXPECT_EQ(bars[1].numbers, QStringLiteral("0 0 0 0 2"));
  EXPECT_EQ(bars[1].lottery_code, QStringLiteral("cqssc"));
  EXPECT_EQ(bars[3].volume, 1.0);
}

TEST(随机号码包, 绘图K线按周期转动能并合并) {
  const auto rows = 测试开奖行::列表({"00001", "00003", "00001", "00002", "00001"});
  const 彩票K线列表 omission = 生成随机号码包K线列表(rows, {4}, {"1"});
  // cycle 10: hits climb 9, misses fall 1: closes 9, 8, 17, 16, 25.
  const 彩票K线列表 single = 生成指标搜索绘图K线列表(omission, {4}, {"1"});
  ASSERT_EQ(single.size(), 5u);
  EXPECT_DOUBLE_EQ(single[4].close, 25.0);
  EXPECT_DOUBLE_EQ(single[2].open, 8.0);
  // Two draws per bar: the leading bar alone, so the newest closes a pair.
  const 彩票K线列表 back = 生成指标搜索绘图K线列表(omission, {4}, {"1"}, 2);
  ASSERT_EQ(back.size(), 3u);
  // The groups are 9, then 8 and 17, then 16 and 25; a merged bar closes at its last value.
  EXPECT_DOUBLE_EQ(back[0].close, 9.0);
  EXPECT_DOUBLE_EQ(back[1].close, 17.0);
  趋势K线参数配置 front = 获取默认趋势K线参数配置();
  front.K线图.多周期对齐方式 = QStringLiteral("前对齐");
  const 彩票K线列表 ahead = 生成指标搜索绘图K线列表(omission, {4}, {"1"}, 2, front);
  ASSERT_EQ(ahead.size(), 3u);
  // Aligned to the front, the groups are 9 and 8, then 17 and 16, then 25 alone, so the newest
  // draw is now the single one.
  EXPECT_DOUBLE_EQ(ahead[0].close, 8.0);
  EXPECT_DOUBLE_EQ(ahead[2].close, 25.0);
  EXPECT_TRUE(生成指标搜索绘图K线列表({}, {4}, {"1"}).empty());
}

// ---- V shape ----

TEST(V字评分, 曲线形状) {
  struct Case {
    std::vector<double> values;
    double score;
  };
  // Only the first line falls, turns before its end and climbs with enough values. The fifth turns
  // as well but has five values, one fewer than the first.
  const std::vector<Case> cases{
      {{0, -1, -2, -3, -2, -1}, 209.697}, {{0, -1, -2, -3, -4, -5}, 0.0},  // only falls
      {{0, 1, 2, 3, 4, 5}, 0.0},                                           // only rises
      {{0, -1, -2, -3, -2, -3}, 0.0},                                      // ends at its low
      {{0, -1, -2, -1, 0}, 0.0},                                           // too short
      {{4, 4, 4, 4, 4, 4, 4}, 0.0},                                        // flat
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(计算V字形态评分(c.values), c.score);
  // Only the hits and misses inside the last 13 values count.
  std::vector<double> shifted{50, 40, 30};
  for (double v : {0.0, -1.0, -2.0, -3.0, -2.0, -1.0}) shifted.push_back(v + 100);
  std::vector<double> tail(20, 7.0);
  for (double v : {0.0, -1.0, -2.0, -3.0, -2.0, -1.0}) tail.push_back(v);
  // The tail has 26 values. Its last 13 are seven sevens and the six of the V, which is the list
  // written out here.
  EXPECT_DOUBLE_EQ(计算V字形态评分(tail),
                   计算V字形态评分({7, 7, 7, 7, 7, 7, 7, 0, -1, -2, -3, -2, -1}));
}

TEST(V字评分, 方向顺度) {
  // A single value has no step to judge.
  EXPECT_DOUBLE_EQ(计算方向顺度({1}, "下降"), 0.0);
  // The steps are -1, 0 and +2. A flat step fits both directions, so each direction gets 2 of 3.
  EXPECT_DOUBLE_EQ(计算方向顺度({3, 2, 2, 4}, "下降"), 2.0 / 3.0);
  EXPECT_DOUBLE_EQ(计算方向顺度({3, 2, 2, 4}, "上升"), 2.0 / 3.0);
  EXPECT_DOUBLE_EQ(计算方向顺度({1, 2, 3}, "任意"), 1.0);
}

TEST(V字评分, 候选数量表) {
  struct Case {
    int need, bets, count;
  };
  // Larger packages get fewer candidates: for 10 charts it is 50 at 50 numbers, 44 at 500 and 24
  // at 30000. The count must still cover the charts needed, so 70 stays 70.
  for (const Case& c : std::vector<Case>{{1, 5, 12},
                                         {0, 0, 12},
                                         {10, 5, 50},
                                         {10, 50, 50},
                                         {10, 500, 44},
                                         {10, 5000, 32},
                                         {10, 30000, 24},
                                         {10, 50000, 24},
                                         {70, 50, 70}}) {
    EXPECT_EQ(计算V字候选数量(c.need, c.bets), c.count) << c.need << " " << c.bets;
  }
}

TEST(V字评分, 挑选保留最高分且同分按生成顺序) {
  const auto rows = 轮转开奖(40);
  随机数引擎 random(3);
  // 20 is the size of a package and 4 is how many packages to keep.
  const auto picked = 挑选V字候选号码包(2, rows, {3, 4}, 20, 4, random);
  ASSERT_EQ(picked.size(), 4u);
  for (std::size_t i = 1; i < picked.size(); ++i) {
    EXPECT_GE(picked[i - 1].first, picked[i].first);
  }
  for (const auto& [score, package] : picked) {
    EXPECT_EQ(package.size(), 20);
    // Scoring the package again must give the stored score, so sorting can't have parted a score
    // from its package.
    EXPECT_DOUBLE_EQ(score, 计算V字形态评分(生成随机号码包动能值列表(rows, {3, 4}, package)));
  }
  // With no rows every score is 0: the first candidates made stay.
  随机数引擎 a(9);
  随机数引擎 b(9);
  const auto none = 挑选V字候选号码包(2, {}, {3, 4}, 5, 2, a);
  ASSERT_EQ(none.size(), 2u);
  // The second engine repeats what the first produced. This holds only while scoring takes nothing
  // from the engine and equal scores keep their order.
  EXPECT_EQ(none[0].second, 生成随机号码包(2, 5, b));
  EXPECT_EQ(none[1].second, 生成随机号码包(2, 5, b));
}

TEST(V字结果, 单位置与全位置的标签和键) {
  const auto rows = 轮转开奖(30);
  随机数引擎 random(5);
  const 随机搜索结果 single = 生成V字随机号码包结果(单位置(1, 3, 3, {4}), rows, random);
  EXPECT_TRUE(single.是否成功);
  // Compared with a plain result, a V result also carries the scores and the best of them.
  EXPECT_EQ(键集合(single), 公共键() + 键({"评分映射", "最高分"}));
  EXPECT_EQ(标签(*single.号码包映射), (QStringList{"V字1", "V字2", "V字3"}));
  double best = 0.0;
  for (const auto& [label, score] : *single.评分映射) best = std::max(best, score);
  EXPECT_DOUBLE_EQ(*single.最高分, best);
  EXPECT_EQ(*single.当前位置名称, QStringLiteral("测试位"));

  // The limit of 2 takes the first two positions in the list, and each chart keeps its own
  // position index.
  const 随机搜索结果 all = 生成V字随机号码包结果(全位置(3, 一星位置(), 2), rows, random);
  EXPECT_EQ(标签(*all.号码包映射), (QStringList{"万位V字", "千位V字"}));
  EXPECT_EQ(*all.当前位置名称, QStringLiteral("一星全位置V字"));
  EXPECT_EQ(all.位置映射->at(1).second.位置索引列表, std::vector<int>{1});
}

// ---- plain ----

TEST(普通结果, 标签位置与空位置列表) {
  随机数引擎 random(1);
  const 随机搜索结果 single = 生成普通随机号码包结果(单位置(2, 7, 0, {3, 4}), random);
  EXPECT_EQ(键集合(single), 公共键());
  EXPECT_EQ(标签(*single.号码包映射), QStringList{"随机1"});  // 组数 0 counts as 1
  EXPECT_EQ(single.号码包映射->front().second.size(), 7);
  EXPECT_EQ(*single.当前位置索引列表, (std::vector<int>{3, 4}));

  // Two charts, but the index list names every position of the list.
  const 随机搜索结果 all = 生成普通随机号码包结果(全位置(4, 一星位置(), 2), random);
  EXPECT_TRUE(all.是否成功);
  EXPECT_EQ(标签(*all.号码包映射), (QStringList{"万位", "千位"}));
  EXPECT_EQ(*all.当前位置名称, QStringLiteral("一星全位置"));
  EXPECT_EQ(*all.当前位置索引列表, (std::vector<int>{0, 1, 2, 3, 4}));

  const 随机搜索结果 empty = 生成普通随机号码包结果(全位置(4, {}), random);
  // A failed result still has the common fields, so a receiver can read the empty package map.
  EXPECT_FALSE(empty.是否成功);
  EXPECT_EQ(键集合(empty), 公共键());
  EXPECT_TRUE(empty.号码包映射->empty());
  EXPECT_FALSE(生成V字随机号码包结果(全位置(4, {}), 轮转开奖(20), random).是否成功);
}

// ---- workers ----

class 失败的搜索 : public RandomSearchWorker {
 public:
  失败的搜索() : RandomSearchWorker(5, {}, nullptr) {}
  QString 失败文本() const override { return QStringLiteral("失败了"); }

 protected:
  // run must turn this exception into a failure signal with the text from 失败文本; the exception's
  // own text must not reach the receiver.
  随机搜索结果 搜索(随机数引擎&) override { throw std::runtime_error("boom"); }
};

struct 信号记录 {
  std::vector<随机搜索结果> 完成;
  QStringList 失败;
  // The direct connection calls the slots inside run, on the thread that runs it, so no event loop
  // is needed. The slots hold this, so the record must stay in place while the worker can still
  // signal.
  void 连接(RandomSearchWorker& worker, Qt::ConnectionType type = Qt::DirectConnection) {
    QObject::connect(
        &worker, &RandomSearchWorker::sou_suo_wan_cheng, &worker,
        [this](const 随机搜索结果& r) { 完成.push_back(r); }, type);
    QObject::connect(
        &worker, &RandomSearchWorker::sou_suo_shi_bai, &worker,
        [this](const QString& text) { 失败.append(text); }, type);
  }
};

TEST(搜索Worker, 运行以一个信号结束并补上任务字段) {
  // 注数 as the page gave it, not the clamped package size.
  SuiJiPuTongSouSuoWorker worker(17, 单位置(1, 99999, 2, {4}));
  信号记录 seen;
  seen.连接(worker);
  worker.run();
  ASSERT_EQ(seen.完成.size(), 1u);
  EXPECT_TRUE(seen.失败.isEmpty());
  const 随机搜索结果& r = seen.完成.front();
  EXPECT_EQ(*r.任务编号, 17);
  EXPECT_EQ(*r.注数, 99999);
  EXPECT_GE(*r.耗时秒, 0.0);
  EXPECT_EQ(r.号码包映射->front().second.size(), 10);
  // These three fields are added by the worker; the plain result above does not have them.
  EXPECT_EQ(键集合(r), 公共键() + 键({"任务编号", "注数", "耗时秒"}));

  失败的搜索 failing;
  信号记录 failed;
  failed.连接(failing);
  failing.run();
  EXPECT_TRUE(failed.完成.empty());
  EXPECT_EQ(failed.失败, QStringList{"失败了"});
}

TEST(搜索Worker, 失败文本与参数收紧) {
  EXPECT_EQ(SuiJiPuTongSouSuoWorker(1, {}).失败文本(),
            QStringLiteral("随机号码包生成失败，请调整参数后重试"));
  EXPECT_EQ(SuiJiVZiSouSuoWorker(1, {}, {}).失败文本(),
            QStringLiteral("V 字图筛选失败，请调整参数后重试"));
  EXPECT_EQ(SuiJiTuXingSouSuoWorker(1, {}, {}, "1", 50).失败文本(),
            QStringLiteral("图形搜索失败，请调整图形或匹配率后重试"));
  // The constructor brings both values into range before any run: 25 becomes 20, and an
  // aggregation of 0 becomes 1.
  指标搜索条件 c = 条件("kline_bull", 25);
  c.K线聚合期数 = 0;
  SuiJiZhiBiaoSouSuoWorker indicator(1, {}, {}, c);
  EXPECT_EQ(indicator.失败文本(), QStringLiteral("指标搜索失败，请减少条件或调整参数后重试"));
  EXPECT_EQ(indicator.条件().连续满足期数, 20);
  EXPECT_EQ(indicator.条件().K线聚合期数, 1);
  EXPECT_EQ(SuiJiZhiBiaoSouSuoWorker(1, {}, {}, 条件("kline_bull", 0)).条件().连续满足期数, 1);
}

TEST(搜索Worker, 同一种子给出同一结果) {
  auto packages = [](std::uint64_t seed) {
    // A new worker for each call, so the two runs have only the seed in common. The seed has to be
    // set before run.
    SuiJiTuXingSouSuoWorker worker(3, 单位置(2, 6, 2, {3, 4}), 轮转开奖(20), "0?0", 0);
    worker.设置随机种子(seed);
    信号记录 seen;
    seen.连接(worker);
    worker.run();
    // Copied out, because the record ends with this call.
    return *seen.完成.at(0).号码包映射;
  };
  EXPECT_EQ(packages(21), packages(21));
}

TEST(搜索Worker, 指标Worker的进度带任务编号且失败记录也走完成信号) {
  // An unknown condition gives a result without success rather than an exception, so it arrives by
  // the completion signal.
  SuiJiZhiBiaoSouSuoWorker worker(9, 单位置(1, 3, 1, {4}), 轮转开奖(10), 条件("nope"));
  信号记录 seen;
  seen.连接(worker);
  worker.run();
  ASSERT_EQ(seen.完成.size(), 1u);
  EXPECT_FALSE(seen.完成[0].是否成功);
  EXPECT_EQ(*seen.完成[0].任务编号, 9);

  SuiJiZhiBiaoSouSuoWorker busy(4, 单位置(1, 10, 1, {4}), 轮转开奖(60), 条件("kline_bull"));
  std::vector<指标搜索进度> progress;
  QObject::connect(&busy, &SuiJiZhiBiaoSouSuoWorker::jin_du_ti_shi, &busy,
                   [&](const 指标搜索进度& p) { progress.push_back(p); });
  busy.run();
  // With an empty list the loop below would pass without checking anything.
  ASSERT_FALSE(progress.empty());
  for (const auto& p : progress) EXPECT_EQ(p.任务编号, 4);
}

TEST(搜索Worker, 其他线程的取消在运行中生效) {
  // The search thread stops at its first report until the cancel is set
  // from here; its event loop never runs meanwhile.
  SuiJiZhiBiaoSouSuoWorker worker(2, 单位置(1, 10, 1, {4}), 轮转开奖(200), 条件("kline_bear"));
  std::binary_semaphore reported(0);
  std::binary_semaphore cancelled(0);
  std::atomic<bool> first{true};
  QObject::connect(
      &worker, &SuiJiZhiBiaoSouSuoWorker::jin_du_ti_shi, &worker,
      [&](const 指标搜索进度&) {
        // Only the first report waits. A later one would block for good, because cancelled is
        // released just once.
        if (first.exchange(false)) {
          reported.release();
          cancelled.acquire();
        }
      },
      Qt::DirectConnection);
  信号记录 seen;
  seen.连接(worker);
  std::thread runner([&] { worker.run(); });
  reported.acquire();
  worker.request_cancel();
  // Released after the cancel is set; the other way round, the search could go on before it saw
  // the request.
  cancelled.release();
  runner.join();
  // Read only after the join, because the slots filled the record on the search thread.
  ASSERT_EQ(seen.完成.size(), 1u);
  EXPECT_TRUE(seen.失败.isEmpty());
  EXPECT_TRUE(*seen.完成[0].是否取消);
  // The first report comes before an attempt is counted, so stopping there leaves 0. A cancelled
  // search still ends by the completion signal.
  EXPECT_EQ(*seen.完成[0].搜索尝试次数, 0);
}

TEST(搜索Worker, 在后台运行时信号排队回到接收者线程) {
  auto worker = std::make_unique<SuiJiVZiSouSuoWorker>(6, 单位置(1, 3, 2, {4}), 轮转开奖(20));
  // Lives on the test thread. As the context of both connections it makes Qt queue the calls to
  // that thread when the worker signals from another.
  QObject receiver;
  std::vector<随机搜索结果> done;
  int failures = 0;
  bool on_receiver_thread = true;
  QObject::connect(
      worker.get(), &RandomSearchWorker::sou_suo_wan_cheng, &receiver, [&](const 随机搜索结果& r) {
        on_receiver_thread = on_receiver_thread && QThread::currentThread() == receiver.thread();
        done.push_back(r);
      });
  QObject::connect(worker.get(), &RandomSearchWorker::sou_suo_shi_bai, &receiver,
                   [&](const QString&) { ++failures; });
  // Ownership passes on here, so the connections had to be made before. The guarded pointer turns
  // null once the worker is deleted, and the wait below needs that as well as the result.
  QPointer<RandomSearchWorker> running = 在后台运行(std::move(worker));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !done.empty() && running.isNull(); }, 30000));
  // Delivers whatever is still queued, so that a second signal would show up in the counts.
  QCoreApplication::processEvents();
  EXPECT_EQ(done.size(), 1u);
  EXPECT_EQ(failures, 0);
  EXPECT_TRUE(on_receiver_thread);
  EXPECT_EQ(*done[0].任务编号, 6);
}

}  // namespace 随机同屏搜索任务测试
