/*
 * Exercises the two-level cache for backtest results and candidate reports, together with its
 * background task queue, execution records and running-task entry. A write goes to memory and,
 * when enabled, to one JSON file per key; a read tries memory first, then disk, and puts a disk
 * hit back into memory. Most tests run in a fresh directory under a clock driven by the fixture,
 * so expiry is tested by moving a number. Building a second cache on the same directory stands for
 * a restart. Tests that plant files by hand must therefore read through a new cache, or memory
 * could answer first.
 */
#include "数据模块/VelquaAI运行缓存策略.h"

#include "common/json_file.h"
#include "common/时钟工具.h"
#include "support/test_runtime.h"
#include "数据模块/project_paths.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using json = nlohmann::ordered_json;

// The lengths are the one part that tests vary. The signature mixes text, integer, fraction,
// boolean and null so that the digest covers how each JSON type is written out.
VelquaAI回测缓存键 样例键(std::vector<int> lengths = {1, 3, 5}) {
  return VelquaAI运行缓存器::生成历史回测缓存键(
      QStringLiteral("trx_ffc"), QStringLiteral("三星|百十个|频率K线|胆码"), QStringLiteral("V2.0"),
      QStringLiteral("202612150001"), 10000, 0, lengths,
      json::array({"a", 1, 2.5, json::array({true, nullptr})}));
}

VelquaAI历史回测结果 样例结果() {
  VelquaAI回测周期统计 s;
  s.观察期数 = 3;
  s.样本数 = 134;
  s.命中数 = 40;
  s.命中率 = 0.298507;
  s.理论基准率 = 0.271;
  s.超额命中率 = 0.027507;
  s.波动容忍值 = 0.075271;
  s.独立样本数 = 134;
  s.收缩命中率 = 0.294805;
  s.保守命中率 = 0.236109;
  s.保守超额命中率 = -0.034891;
  VelquaAI候选回测成绩 c;
  c.图表标签 = 7;
  c.推荐目标 = QStringLiteral("胆码7");
  c.当前规则排名 = 1;
  c.当前规则评分 = 61.25;
  c.历史验证排名 = 2;
  c.周期统计列表 = {s};
  c.近期状态 = QStringLiteral("近期稳定");
  c.最终融合评分 = 60.5;
  c.最终融合排名 = 1;
  c.理论周期 = 10.0;
  c.理论周期观察期数 = 10;
  VelquaAI候选回测成绩 named = c;
  named.图表标签 = QStringLiteral("大小");
  VelquaAI历史回测结果 r;
  r.状态 = QStringLiteral("已完成");
  r.权重版本 = QStringLiteral("V2.0");
  r.回测模式 = QStringLiteral("最近400点理论周期复核");
  r.评分窗口期数 = 10000;
  r.回测点数 = 400;
  r.起始期 = QStringLiteral("202612140001");
  r.截止期 = QStringLiteral("202612150001");
  r.结论 = QStringLiteral("结论");
  r.周期统计列表 = {s};
  r.候选成绩列表 = {c, named};
  r.当前规则第一标签 = 7;
  r.最终推荐标签 = QStringLiteral("大小");
  r.历史排序已启用 = true;
  r.算法版本 = QStringLiteral("历史融合V5-Top1理论周期复核-质量共振风控V3");
  r.切换保护状态 = QStringLiteral("允许切换");
  r.历史融合模式 = QStringLiteral("稳定");
  r.融合排序已启用 = true;
  r.融合候选数量 = 2;
  return r;
}

class 运行缓存 : public ::testing::Test {
 protected:
  VelquaAI运行缓存配置 配置() const {
    VelquaAI运行缓存配置 config;
    config.磁盘缓存目录 = m_dir + QStringLiteral("/ai_backtest_cache");
    config.候选报告缓存目录 = m_dir + QStringLiteral("/ai_candidate_report_cache");
    return config;
  }
  // Builds the path from the same key dictionary and naming function as the cache, so a test can
  // plant, inspect or delete the exact file the cache will look for.
  QString 回测文件(const VelquaAI回测缓存键& key) const {
    return 配置().磁盘缓存目录 + QLatin1Char('/') + 缓存文件名(key.转字典());
  }
  // The assertion returns from this helper only; the calling test goes on after a failed write and
  // is still reported as failed.
  void 写文件(const QString& path, const json& content) const {
    ASSERT_TRUE(json_file::write_atomic(path, content));
  }

  QString m_dir = test_runtime::fresh_dir(QStringLiteral("run_cache"));
  double m_now = 1.8e9;
  // The clock reads m_now on each call, so changing that number moves time for the cache at once.
  // The callback holds this, so m_now has to outlive the clock, which the member order ensures.
  时钟::测试时钟 m_clock{std::function<QDateTime()>(
      [this] { return QDateTime::fromMSecsSinceEpoch(qint64(m_now * 1000), Qt::UTC); })};
};

TEST_F(运行缓存, 键规整后相等且文件名是规范文本的摘要) {
  // Observation lengths are sorted and stripped of duplicates, so 5, 1, 3, 3 and 1, 3, 5 share one
  // entry.
  const auto a = 样例键({5, 1, 3, 3});
  const auto b = 样例键({1, 3, 5});
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.转元组(), b.转元组());
  // The digest is pinned because it names files on disk. Any change to the order, names or number
  // format of the key fields would leave existing files unreachable.
  EXPECT_EQ(缓存文件名(a.转字典()),
            "2766400a99eb153b08c47fc4dc6ef3ac4208530449883573b045fbd1d38fcacd.json");
  // Unusable arguments are normalised rather than rejected: an empty issue becomes "--", negative
  // counts become 0, and lengths without a positive value become the single length 1.
  const auto odd = VelquaAI运行缓存器::生成历史回测缓存键({}, {}, {}, {}, -5, -2, {0, -1});
  EXPECT_EQ(odd.最新期号, "--");
  EXPECT_EQ(odd.历史期数, 0);
  EXPECT_EQ(odd.退期期数, 0);
  EXPECT_EQ(odd.观察期数组, std::vector<int>{1});
  EXPECT_EQ(odd.数据签名, json::array());
  EXPECT_EQ(VelquaAI运行缓存器::生成候选报告缓存键({}, {}, {}, {}, 1, 0).观察期数, 1);
}

TEST_F(运行缓存, 写入后重启读回相同结果) {
  const auto key = 样例键();
  auto stored = std::make_shared<VelquaAI历史回测结果>(样例结果());
  // This nested result lives in memory alone. It is left out of the file, and equality ignores it,
  // which is why the result read back can equal the stored one without having it.
  stored->当前规则推荐结果 = std::make_shared<const VelquaAI推荐结果>();
  {
    VelquaAI运行缓存器 cache(配置());
    cache.写入历史回测结果(key, stored);
    // Memory shares the very object.
    EXPECT_EQ(cache.读取历史回测结果(key).get(), stored.get());
  }
  const json file = json_file::read(回测文件(key)).值;
  ASSERT_TRUE(file.is_object());
  EXPECT_EQ(file.begin().key(), "缓存键");
  EXPECT_EQ(file["创建时间"].get<double>(), m_now);
  EXPECT_FALSE(file["回测结果"].contains("当前规则推荐结果"));

  VelquaAI运行缓存器 restarted(配置());
  const auto read = restarted.读取历史回测结果(key);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, *stored);
  EXPECT_FALSE(read->当前规则推荐结果);
  // The label's type must survive JSON: a numeric label read back as text would no longer match
  // its chart.
  ASSERT_TRUE(std::holds_alternative<int>(*read->当前规则第一标签));
  EXPECT_EQ(std::get<QString>(*read->最终推荐标签), "大小");

  // A disk hit now lives in memory: the file is no longer needed.
  QFile::remove(回测文件(key));
  EXPECT_EQ(restarted.读取历史回测结果(key).get(), read.get());
  EXPECT_TRUE(restarted.是否存在历史回测缓存(key));
}

TEST_F(运行缓存, 过期或无时间的文件读为未命中并删除) {
  const auto key = 样例键();
  // The lifetime is 604800 seconds, so an age of 604801 is already stale. The null case leaves the
  // creation time out altogether, and the empty string is a time that cannot be read; both count
  // as expired.
  for (const json& created : {json(m_now - 604801), json(nullptr), json("")}) {
    json content = {{"缓存键", key.转字典()}, {"回测结果", 样例结果().转字典()}};
    if (!created.is_null()) content["创建时间"] = created;
    写文件(回测文件(key), content);
    VelquaAI运行缓存器 cache(配置());
    EXPECT_FALSE(cache.读取历史回测结果(key)) << created.dump();
    EXPECT_FALSE(QFile::exists(回测文件(key)));
  }
  // One second inside the limit is still a hit, which pins the boundary from the other side.
  写文件(
      回测文件(key),
      {{"缓存键", key.转字典()}, {"创建时间", m_now - 604799}, {"回测结果", 样例结果().转字典()}});
  EXPECT_TRUE(VelquaAI运行缓存器(配置()).读取历史回测结果(key));
}

TEST_F(运行缓存, 损坏或类型不符的文件读为未命中且保留) {
  const auto key = 样例键();
  QDir().mkpath(配置().磁盘缓存目录);
  auto bad_result = 样例结果().转字典();
  bad_result["回测点数"] = "很多";
  auto bad_list = 样例结果().转字典();
  bad_list["候选成绩列表"] = 5;
  // Unlike expired files, damaged ones stay on disk. The payloads are wrong at three depths: the
  // whole result, one number, and one list. The truncated JSON further down fails even earlier, in
  // parsing.
  for (const json& payload : {json("文本"), bad_result, bad_list}) {
    写文件(回测文件(key), {{"缓存键", key.转字典()}, {"创建时间", m_now}, {"回测结果", payload}});
    EXPECT_FALSE(VelquaAI运行缓存器(配置()).读取历史回测结果(key)) << payload.dump();
    EXPECT_TRUE(QFile::exists(回测文件(key)));
  }
  QFile file(回测文件(key));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("{\"缓存键\": ");
  file.close();
  EXPECT_FALSE(VelquaAI运行缓存器(配置()).读取历史回测结果(key));
  EXPECT_TRUE(QFile::exists(回测文件(key)));
}

TEST_F(运行缓存, 读回时缺项取读表默认值) {
  const auto key = 样例键();
  // The sparse result mixes missing fields, an empty string, nulls and a list entry that is not an
  // object, since each takes its own route to a default.
  const json result = {{"状态", "已完成"},
                       {"起始期", ""},
                       {"算法版本", nullptr},
                       {"历史融合已启用", false},
                       {"周期统计列表", json::array({{{"命中率", 0.3}, {"理论基准率", 0.1}}})},
                       {"候选成绩列表", json::array({{{"图表标签", 3},
                                                      {"当前规则排名", 2},
                                                      {"当前规则评分", 55.5},
                                                      {"近期一期超额命中率", 0.02}},
                                                     "不是对象",
                                                     {{"图表标签", "和值"}}})},
                       {"最终推荐标签", nullptr}};
  写文件(回测文件(key), {{"缓存键", key.转字典()}, {"创建时间", m_now}, {"回测结果", result}});
  const auto r = VelquaAI运行缓存器(配置()).读取历史回测结果(key);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->起始期, "--");
  EXPECT_EQ(r->截止期, "--");
  EXPECT_EQ(r->算法版本, "历史融合V5-Top1理论周期复核");
  EXPECT_EQ(r->切换保护状态, "--");
  EXPECT_EQ(r->历史融合模式, "均衡");
  EXPECT_FALSE(r->历史融合已启用);
  EXPECT_FALSE(r->最终推荐标签);
  ASSERT_EQ(r->周期统计列表.size(), 1u);
  const auto& s = r->周期统计列表[0];
  // The excess rate is derived when absent, 0.3 - 0.1. The shrunk and conservative rates fall back
  // to the raw 0.3, but the conservative excess falls back to 0 and is not derived from them.
  EXPECT_DOUBLE_EQ(s.超额命中率, 0.3 - 0.1);
  EXPECT_EQ(s.独立样本数, 0);
  EXPECT_EQ(s.收缩命中率, 0.3);
  EXPECT_EQ(s.保守命中率, 0.3);
  EXPECT_EQ(s.保守超额命中率, 0.0);
  // The text entry is dropped without losing its neighbours, and the missing candidate count is
  // taken from the two that remain.
  ASSERT_EQ(r->候选成绩列表.size(), 2u);
  EXPECT_EQ(r->融合候选数量, 2);
  const auto& c = r->候选成绩列表[0];
  EXPECT_EQ(std::get<int>(c.图表标签), 3);
  // A missing final score and rank fall back to the rule's own score and rank, 55.5 and 2.
  EXPECT_EQ(c.最终融合评分, 55.5);
  EXPECT_EQ(c.最终融合排名, 2);
  EXPECT_EQ(c.近期理论周期超额命中率, 0.02);
  EXPECT_EQ(c.近期状态, "--");
  EXPECT_EQ(std::get<QString>(r->候选成绩列表[1].图表标签), "和值");
}

TEST_F(运行缓存, 候选报告读回附带缓存时间和键且摘要按时间倒序) {
  VelquaAI运行缓存器 cache(配置());
  const json report = {
      {"状态", "已完成"}, {"推荐候选名称", "V2.1候选"}, {"真实成绩有效样本数", 12}};
  const auto older =
      VelquaAI运行缓存器::生成候选报告缓存键(QStringLiteral("a"), QStringLiteral("p"),
                                             QStringLiteral("V2.1候选"), QStringLiteral("1"), 100);
  const auto newer = VelquaAI运行缓存器::生成候选报告缓存键(
      QStringLiteral("b"), QStringLiteral("p"), QStringLiteral("V2.1候选"), {}, 100);
  cache.写入候选报告(older, report);
  m_now += 10;
  cache.写入候选报告(newer, report);
  const auto read = cache.读取候选报告(older);
  ASSERT_TRUE(read);
  // Reading adds the creation time and the key to the report. The clock has moved 10 seconds since
  // the older report was written, so its stamp must be m_now - 10.
  EXPECT_EQ((*read)["_缓存创建时间"].get<double>(), m_now - 10);
  EXPECT_EQ((*read)["_缓存键"], older.转字典());
  EXPECT_EQ((*read)["推荐候选名称"], "V2.1候选");

  // A limit of 0 is raised to 1, and the newest report comes first, so the single summary belongs
  // to "b". The embedded report is the one written, free of the two added fields.
  const auto summaries = cache.读取候选报告缓存摘要列表(0);
  ASSERT_EQ(summaries.size(), 1u);
  EXPECT_EQ(summaries[0].size(), 15u);
  EXPECT_EQ(summaries[0]["彩种代码"], "b");
  EXPECT_EQ(summaries[0]["最新期号"], "--");
  EXPECT_EQ(summaries[0]["验证优胜候选名称"], "");
  EXPECT_EQ(summaries[0]["真实成绩有效样本数"], 12);
  EXPECT_EQ(summaries[0]["完整报告"], report);
  EXPECT_EQ(cache.读取候选报告缓存摘要列表().size(), 2u);

  // The clock is now one second past 14 days for the newer report. Listing the summaries is itself
  // what deletes the expired files.
  m_now += 1209601;
  EXPECT_TRUE(cache.读取候选报告缓存摘要列表().empty());
  EXPECT_TRUE(QDir(配置().候选报告缓存目录).entryList(QDir::Files).isEmpty());
}

TEST_F(运行缓存, 关闭磁盘缓存时只留内存) {
  auto config = 配置();
  config.启用磁盘缓存 = false;
  VelquaAI运行缓存器 cache(config);
  const auto key = 样例键();
  cache.写入历史回测结果(key, std::make_shared<const VelquaAI历史回测结果>(样例结果()));
  EXPECT_FALSE(QDir(配置().磁盘缓存目录).exists());
  EXPECT_TRUE(cache.读取历史回测结果(key));
  // The memory entry is gone one second past 12 hours, far sooner than the 7 days on disk. With
  // disk caching off there is no second copy to reload.
  m_now += 43201;
  EXPECT_FALSE(cache.读取历史回测结果(key));
  cache.写入候选报告(VelquaAI运行缓存器::生成候选报告缓存键({}, {}, {}, {}, 0), json::object());
  EXPECT_TRUE(cache.读取候选报告缓存摘要列表().empty());
}

TEST_F(运行缓存, 清理清空内存两个目录任务队列和执行记录) {
  VelquaAI运行缓存器 cache(配置());
  const auto key = 样例键();
  cache.写入历史回测结果(key, std::make_shared<const VelquaAI历史回测结果>(样例结果()));
  cache.写入候选报告(VelquaAI运行缓存器::生成候选报告缓存键({}, {}, {}, {}, 0), json::object());
  VelquaAI后台任务 task;
  task.任务键 = QStringLiteral("trx_ffc|1|轻量评估");
  task.任务类型 = QStringLiteral("轻量评估");
  cache.后台任务队列().添加任务(task);
  VelquaAI后台任务执行结果 done;
  done.任务键 = task.任务键;
  done.状态 = QStringLiteral("已完成");
  cache.记录后台任务执行结果(done);
  // Proves that the queue and the record list hold something first; otherwise the zeros after 清理
  // would prove nothing.
  ASSERT_EQ(cache.后台任务队列().size(), 1);
  ASSERT_EQ(cache.读取后台任务执行记录列表().size(), 1u);
  cache.清理();
  // A miss here means the file went as well as the memory entry, because a remaining file would
  // have been loaded again.
  EXPECT_FALSE(cache.读取历史回测结果(key));
  EXPECT_TRUE(cache.读取候选报告缓存摘要列表().empty());
  EXPECT_EQ(cache.后台任务队列().size(), 0);
  EXPECT_TRUE(cache.读取后台任务执行记录列表().empty());
}

TEST_F(运行缓存, 默认目录在运行缓存目录下) {
  const VelquaAI运行缓存器 cache;
  const QDir root(project_paths::get_runtime_cache_dir());
  EXPECT_EQ(cache.磁盘缓存器()->缓存目录(), root.filePath(QStringLiteral("ai_backtest_cache")));
  EXPECT_EQ(cache.候选报告缓存器()->缓存目录(),
            root.filePath(QStringLiteral("ai_candidate_report_cache")));
  EXPECT_EQ(cache.磁盘缓存器()->过期秒(), 604800);
  // Lifetimes below a minute are raised to 60 seconds.
  EXPECT_EQ(VelquaAI磁盘缓存器({}, 5).过期秒(), 60);
}

TEST_F(运行缓存, 写盘失败时结果仍留在内存) {
  auto config = 配置();
  // An ordinary file sits where a parent directory is needed, so creating the cache directory must
  // fail. The disk layer reports this as false, while the outer write still keeps the result in
  // memory.
  QFile blocker(m_dir + QStringLiteral("/file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  config.磁盘缓存目录 = blocker.fileName() + QStringLiteral("/ai_backtest_cache");
  VelquaAI运行缓存器 cache(config);
  const auto key = 样例键();
  auto result = std::make_shared<const VelquaAI历史回测结果>(样例结果());
  EXPECT_FALSE(cache.磁盘缓存器()->写入历史回测结果(key, *result));
  cache.写入历史回测结果(key, result);
  EXPECT_EQ(cache.读取历史回测结果(key).get(), result.get());
}

TEST_F(运行缓存, 运行中任务的进度只由当前登记更新且取消只触发它的令牌) {
  VelquaAI运行缓存器 cache(配置());
  EXPECT_FALSE(cache.读取运行中后台任务());
  EXPECT_FALSE(cache.请求取消运行中后台任务());

  VelquaAI运行中后台任务 first;
  first.任务键 = QStringLiteral("trx_ffc|1|权重候选优化");
  first.任务类型 = QStringLiteral("权重候选优化");
  const 取消令牌 first_stop;
  // Registration returns an id that later updates must present. The cache's copy of the token
  // shares state with the local one, so a cancel made through the cache can be seen here.
  const quint64 old_id = cache.登记运行中后台任务(first, first_stop);
  cache.更新运行中后台任务进度(old_id, 30, 120, QStringLiteral("已回测30/120个截止点"));
  ASSERT_TRUE(cache.读取运行中后台任务());
  EXPECT_EQ(cache.读取运行中后台任务()->已完成, 30);
  EXPECT_EQ(cache.读取运行中后台任务()->百分比(), 25);

  // A later task replaces it; the earlier one, still winding down, no
  // longer writes over it or clears it.
  VelquaAI运行中后台任务 second = first;
  second.任务类型 = QStringLiteral("完整回测");
  const 取消令牌 second_stop;
  const quint64 id = cache.登记运行中后台任务(second, second_stop);
  cache.更新运行中后台任务进度(old_id, 90, 120, QStringLiteral("旧"));
  cache.结束运行中后台任务(old_id);
  ASSERT_TRUE(cache.读取运行中后台任务());
  // Equality with the untouched second task shows that the old id changed neither the progress nor
  // the text, and that its finish did not clear the entry.
  EXPECT_EQ(*cache.读取运行中后台任务(), second);

  EXPECT_TRUE(cache.请求取消运行中后台任务());
  EXPECT_TRUE(second_stop.已取消());
  EXPECT_FALSE(first_stop.已取消());
  // Cancelling is a request: the entry stays, marked as such, until the task itself ends it with
  // its id.
  EXPECT_TRUE(cache.读取运行中后台任务()->已请求取消);

  cache.结束运行中后台任务(id);
  EXPECT_FALSE(cache.读取运行中后台任务());
  EXPECT_FALSE(cache.请求取消运行中后台任务());
}

TEST(运行中后台任务, 百分比取整并限定在0到100) {
  const struct {
    int done, total, percent;
  } cases[] = {{0, 0, 0}, {5, 0, 0}, {1, 3, 33}, {2, 3, 66}, {3, 3, 100}, {7, 3, 100}, {-1, 3, 0}};
  for (const auto& c : cases) {
    VelquaAI运行中后台任务 t;
    t.已完成 = c.done;
    t.总数 = c.total;
    EXPECT_EQ(t.百分比(), c.percent) << c.done << "/" << c.total;
  }
}

}  // namespace
