/*
 * Covers the archive that records predictions, settles them against later candles and sums up the
 * outcome. A record starts out waiting; settlement finds its issue in the candles for its label
 * and fills in the result for each observation length once enough later bars exist. The archive
 * lives in one JSON file, which the fixture also reads directly to see whether a call wrote
 * anything. Its update time gives that away, so the tests move the clock before a call that should
 * leave the file alone. Settling again, re-registering and correcting history must all keep the
 * results that still hold.
 */
#include "数据模块/VelquaAI预测成绩档案.h"

#include "common/json_file.h"
#include "common/时钟工具.h"
#include "support/test_runtime.h"
#include "数据模块/project_paths.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using json = nlohmann::ordered_json;

// Bars with the given issues and values (close equal to value).
彩票K线列表 K线(std::initializer_list<std::pair<const char*, double>> bars) {
  // Value and close are set together, so a 0 makes both of them 0. A test that needs them to
  // differ has to change the bar afterwards.
  彩票K线列表 out;
  for (const auto& [issue, value] : bars) {
    彩票K线 bar;
    bar.issue = QString::fromUtf8(issue);
    bar.value = bar.close = value;
    out.push_back(bar);
  }
  return out;
}

class 预测档案 : public ::testing::Test {
 protected:
  // The defaults give the same record each time, so two plain calls describe the same prediction.
  // Varying the issue or the play yields a separate record; varying the score does not.
  VelquaAI预测记录 记录(const QString& issue = QStringLiteral("100"),
                        const VelquaAI图表标签& label = 3, double score = 66.5,
                        const QString& play = QStringLiteral("二星|十个|遗漏K线|胆码"),
                        const QString& rule = QStringLiteral("遗漏")) {
    return VelquaAI预测成绩档案::创建预测记录({
        .彩种代码 = QStringLiteral("ffc"),
        .彩种名称 = QStringLiteral("分分彩"),
        .玩法标识 = play,
        .最新期号 = issue,
        .推荐图表标签 = label,
        .位置名称 = QStringLiteral("十个"),
        .综合评分 = score,
        .风险等级 = QStringLiteral("中"),
        .理论周期 = 10.0,
        .当前遗漏 = 4,
        .注数 = 10,
        .命中判断口径 = rule,
    });
  }
  // Goes around the archive's own reader, so a test sees what is really on disk rather than a
  // converted or defaulted view.
  json 文件() const { return json_file::read(m_archive.档案文件()).值; }

  double m_now = 1.8e9;
  时钟::测试时钟 m_clock{std::function<QDateTime()>(
      [this] { return QDateTime::fromMSecsSinceEpoch(qint64(m_now * 1000), Qt::UTC); })};
  // The limit of 10 is small enough for the trimming test to pass it with eleven records.
  VelquaAI预测成绩档案 m_archive{test_runtime::fresh_dir(QStringLiteral("archive")), 10};
};

TEST_F(预测档案, 创建记录的默认值与记录键) {
  const auto r = 记录({}, QStringLiteral("大"));
  EXPECT_EQ(r.最新期号, "--");
  EXPECT_EQ(r.推荐目标, "大");
  EXPECT_EQ(r.走势名称, "--");
  EXPECT_EQ(r.命中结果映射.size(), 3u);
  EXPECT_EQ(r.结算状态, "待结算");
  EXPECT_EQ(r.创建时间, m_now);
  // The key built from an empty issue equals that of the stored record, whose issue is "--", so
  // callers may pass either form and reach the same prediction.
  EXPECT_EQ(r.记录键, VelquaAI预测成绩档案::生成记录键(QStringLiteral("ffc"), r.玩法标识, {},
                                                       QStringLiteral("大")));
  EXPECT_EQ(VelquaAI预测成绩档案::生成记录键({}, {}, {}, 3),
            "57360b9f9110d8a84a8639b830cac8fdfabd3ceb7684fdd80d0bee739b610a16");
  // Unusable inputs are repaired: non-finite numbers and a negative bet count become 0, and a rule
  // name that is not recognised falls back to 遗漏. For the lengths, 0 is raised to 1, the second 5
  // is dropped and the rest is sorted.
  const auto odd = VelquaAI预测成绩档案::创建预测记录({
      .推荐图表标签 = 1,
      .综合评分 = 0,
      .理论周期 = INFINITY,
      .当前遗漏 = NAN,
      .注数 = -4,
      .命中判断口径 = QStringLiteral("频率K线"),
      .观察期数组 = {5, 0, 5},
  });
  EXPECT_EQ(odd.理论周期, 0.0);
  EXPECT_EQ(odd.当前遗漏, 0.0);
  EXPECT_EQ(odd.注数, 0);
  EXPECT_EQ(odd.命中判断口径, "遗漏");
  EXPECT_EQ(odd.观察期数组, (std::vector<int>{1, 5}));
}

TEST_F(预测档案, 重复登记只留一条且无变化不写文件) {
  m_archive.登记预测(记录());
  const double written = 文件()["更新时间"].get<double>();
  // Without this step a needless rewrite would carry the same update time and pass unnoticed.
  m_now += 5;
  m_archive.登记预测(记录());
  EXPECT_EQ(文件()["更新时间"].get<double>(), written);
  EXPECT_EQ(m_archive.读取预测记录列表().size(), 1u);

  VelquaAIK线组 group;
  group.设置(3, K线({{"100", 2}, {"101", 0}}));
  m_archive.根据K线组结算(QStringLiteral("ffc"), {}, group);
  // Registering with a new score refreshes the score but keeps the original creation time and the
  // result already settled; losing those would reset the track record with each recalculation.
  const auto rescored = m_archive.登记预测(记录(QStringLiteral("100"), 3, 70.0));
  EXPECT_EQ(rescored.综合评分, 70.0);
  EXPECT_EQ(rescored.创建时间, 1.8e9);
  EXPECT_EQ(rescored.结果(QStringLiteral("1")), std::optional<bool>(true));
  EXPECT_EQ(rescored.结算状态, "部分结算");
  EXPECT_EQ(m_archive.读取预测记录列表().size(), 1u);
  EXPECT_EQ(文件()["版本"], 1);
  EXPECT_EQ(文件()["记录列表"][0].begin().key(), "记录键");
}

TEST_F(预测档案, 分批结算到已结算) {
  m_archive.登记预测(记录());
  VelquaAIK线组 two;
  // Two bars follow issue 100, and the 0 at 101 is a hit. Length 1 is settled; length 3 stays open
  // because a third bar is missing, although the hit would already decide it. Issue 99 comes
  // before the prediction and is ignored.
  two.设置(3, K线({{"99", 0}, {"100", 3}, {"101", 0}, {"102", 1}}));
  auto counts =
      m_archive.根据K线组结算(QStringLiteral("ffc"), QStringLiteral("二星|十个|遗漏K线|胆码"), two);
  // The counts are records checked, records updated and records newly settled in full.
  EXPECT_EQ(counts, (VelquaAI预测结算结果{1, 1, 0}));
  auto r = m_archive.读取预测记录列表().front();
  EXPECT_EQ(r.结果(QStringLiteral("1")), std::optional<bool>(true));
  EXPECT_FALSE(r.结果(QStringLiteral("3")));
  EXPECT_EQ(r.结算状态, "部分结算");
  EXPECT_EQ(r.已观察期号列表, (QStringList{"101", "102"}));
  EXPECT_EQ(r.最近结算时间, m_now);

  VelquaAIK线组 five;
  // The label is text here and a number in the record; the two forms must find each other. The
  // empty play in the next call leaves the play unfiltered.
  five.设置(QStringLiteral("3"),
            K线({{"100", 3}, {"101", 0}, {"102", 1}, {"103", 2}, {"104", 3}, {"105", 4}}));
  counts = m_archive.根据K线组结算(QStringLiteral("ffc"), {}, five);
  EXPECT_EQ(counts, (VelquaAI预测结算结果{1, 1, 1}));
  r = m_archive.读取预测记录列表().front();
  EXPECT_EQ(r.结算状态, "已结算");
  // The hit in the first bar decides this length: one hit anywhere among the five bars is enough.
  EXPECT_EQ(r.结果(QStringLiteral("5")), std::optional<bool>(true));
  EXPECT_EQ(r.已观察期号列表.size(), 5);
  // Fully settled records are out of scope.
  EXPECT_EQ(m_archive.根据K线组结算(QStringLiteral("ffc"), {}, five),
            (VelquaAI预测结算结果{0, 0, 0}));
}

TEST_F(预测档案, 命中口径与标签对照) {
  m_archive.登记预测(
      记录(QStringLiteral("100"), 3, 1, QStringLiteral("频率"), QStringLiteral("频率")));
  m_archive.登记预测(记录(QStringLiteral("100"), 3, 1, QStringLiteral("遗漏")));
  m_archive.登记预测(记录(QStringLiteral("77"), 3, 1, QStringLiteral("遗漏")));
  VelquaAIK线组 group;
  auto bars = K线({{"100", 1}, {"101", 0}});
  // Splitting value from close shows that 遗漏 goes by the value, since the close of 2 does not stop
  // it from being a hit.
  bars[1].close = 2;  // value 0, close 2: a hit either way
  group.设置(3, bars);
  const auto counts = m_archive.根据K线组结算(QStringLiteral("ffc"), {}, group);
  // The record for issue 77 is checked but not updated, because that issue is not among the
  // candles and there is no place to start counting from.
  EXPECT_EQ(counts.检查记录数, 3);
  EXPECT_EQ(counts.更新记录数, 2);
  for (const auto& r : m_archive.读取预测记录列表()) {
    EXPECT_EQ(r.结果(QStringLiteral("1")).has_value(), r.最新期号 == "100")
        << r.玩法标识.toStdString();
    if (r.最新期号 == "100") {
      EXPECT_EQ(r.结果(QStringLiteral("1")), std::optional<bool>(true));
    }
  }
  // An empty group returns zeros even though unsettled records remain, so nothing counts as
  // checked.
  EXPECT_EQ(m_archive.根据K线组结算(QStringLiteral("ffc"), {}, {}), VelquaAI预测结算结果{});
}

TEST_F(预测档案, 超过上限时去掉最早创建的记录) {
  for (int i = 0; i < 11; ++i) {
    // Each record gets its own second, which makes "earliest created" unambiguous. The eleventh
    // pushes out issue 200, leaving 210 down to 201.
    m_now = 1.8e9 + i;
    m_archive.登记预测(记录(QString::number(200 + i)));
  }
  const auto records = m_archive.读取预测记录列表(100);
  ASSERT_EQ(records.size(), 10u);
  EXPECT_EQ(records.front().最新期号, "210");
  EXPECT_EQ(records.back().最新期号, "201");
  // A limit of 0 is raised to 1.
  EXPECT_EQ(m_archive.读取预测记录列表(0).size(), 1u);
}

TEST_F(预测档案, 历史修正后重新结算) {
  m_archive.登记预测(记录());
  VelquaAIK线组 group;
  // Five bars follow the prediction and the hit comes in the last one, so lengths 1 and 3 settle
  // as misses, length 5 as a hit, and the record is complete.
  group.设置(3, K线({{"100", 1}, {"A", 1}, {"B", 1}, {"C", 1}, {"D", 1}, {"E", 0}}));
  m_archive.根据K线组结算(QStringLiteral("ffc"), {}, group);
  m_now += 60;
  const QString before = QString::fromStdString(文件().dump());
  // An empty list, an unknown issue and another lottery must each match nothing and leave the file
  // as it was, update time included; the clock was moved on beforehand so that a rewrite would
  // show.
  EXPECT_EQ(m_archive.mark_records_for_recalculation(QStringLiteral("ffc"), {}), 0);
  EXPECT_EQ(m_archive.mark_records_for_recalculation(QStringLiteral("ffc"), {"X", ""}), 0);
  EXPECT_EQ(m_archive.mark_records_for_recalculation(QStringLiteral("other"), {"C"}), 0);
  EXPECT_EQ(QString::fromStdString(文件().dump()), before);
  // C is the third bar. Length 1 ended at A and keeps its result, while lengths 3 and 5 both
  // include C and are cleared.
  EXPECT_EQ(m_archive.mark_records_for_recalculation(QStringLiteral("ffc"), {"C"}), 1);
  const auto r = m_archive.读取预测记录列表().front();
  EXPECT_EQ(r.结果(QStringLiteral("1")), std::optional<bool>(false));
  EXPECT_FALSE(r.结果(QStringLiteral("3")));
  EXPECT_FALSE(r.结果(QStringLiteral("5")));
  EXPECT_EQ(r.结算状态, "部分结算");
  EXPECT_EQ(r.最近结算时间, m_now);
  // The observed issues stay listed although two results were cleared, and settling again with the
  // same candles completes the record once more.
  EXPECT_EQ(r.已观察期号列表.size(), 5);
  EXPECT_EQ(m_archive.根据K线组结算(QStringLiteral("ffc"), {}, group).新增已结算数, 1);
}

TEST_F(预测档案, 统计摘要) {
  const auto empty = m_archive.读取统计摘要();
  EXPECT_EQ(empty.总记录数, 0);
  ASSERT_EQ(empty.周期统计.size(), 3u);
  // Even an empty archive lists the three lengths with zeros, so a reader of the summary need not
  // handle missing ones.
  for (const auto& [length, p] : empty.周期统计) EXPECT_EQ(p, VelquaAI预测周期汇总{});

  m_archive.登记预测(
      记录(QStringLiteral("100"), 3, 1, QStringLiteral("p"), QStringLiteral("遗漏")));
  m_archive.登记预测(记录(QStringLiteral("101")));
  VelquaAIK线组 group;
  group.设置(3, K线({{"100", 1}, {"101", 0}, {"102", 1}}));
  // The play filter leaves the second record waiting. The first has two later bars, enough for
  // length 1 but not for 3, hence a sample count of 0 there.
  m_archive.根据K线组结算(QStringLiteral("ffc"), QStringLiteral("p"), group);
  const auto summary = m_archive.读取统计摘要();
  EXPECT_EQ(summary.总记录数, 2);
  EXPECT_EQ(summary.待结算数, 1);
  EXPECT_EQ(summary.部分结算数, 1);
  EXPECT_EQ(summary.周期统计.at(1), (VelquaAI预测周期汇总{1, 1, 1.0}));
  EXPECT_EQ(summary.转字典()["周期统计"]["3"]["样本数"], 0);
}

TEST_F(预测档案, 无法读取的档案先另存再写入) {
  QDir().mkpath(m_archive.档案目录());
  // One content is broken JSON; the other parses but is a list instead of an object. Both count as
  // unreadable.
  for (const QByteArray& content : {QByteArray("{坏"), QByteArray("[1, 2]")}) {
    for (const QString& name : QDir(m_archive.档案目录()).entryList(QDir::Files)) {
      QFile::remove(QDir(m_archive.档案目录()).filePath(name));
    }
    QFile file(m_archive.档案文件());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    // Reading an unreadable archive gives an empty list. The next write must first move the old
    // file aside under a .corrupt- name, or its bytes would be overwritten.
    EXPECT_TRUE(m_archive.读取预测记录列表().empty());
    m_archive.登记预测(记录());
    const auto names = QDir(m_archive.档案目录()).entryList(QDir::Files);
    ASSERT_EQ(names.size(), 2) << names.join(',').toStdString();
    const QString aside = names.filter(QStringLiteral(".corrupt-")).value(0);
    QFile kept(QDir(m_archive.档案目录()).filePath(aside));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), content);
    EXPECT_EQ(m_archive.读取预测记录列表().size(), 1u);
  }
}

TEST_F(预测档案, 只跳过无法转换的记录且无创建时间取文件时间) {
  auto good = 记录().转字典();
  good.erase("创建时间");
  auto bad = 记录(QStringLiteral("101")).转字典();
  bad["综合评分"] = "很高";
  // One entry has a score that is not a number and one is not an object at all; they are skipped
  // without dragging down the good record between them. That one has no creation time and takes
  // the file's update time.
  const json doc = {{"版本", 1}, {"更新时间", 1.5e9}, {"记录列表", json::array({bad, good, 7})}};
  ASSERT_TRUE(json_file::write_atomic(m_archive.档案文件(), doc));
  const auto records = m_archive.读取预测记录列表();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].最新期号, "100");
  EXPECT_EQ(records[0].创建时间, 1.5e9);
}

TEST_F(预测档案, 默认档案文件在运行缓存目录下) {
  const VelquaAI预测成绩档案 archive;
  EXPECT_EQ(archive.档案文件(),
            QDir(project_paths::get_runtime_cache_dir())
                .filePath(QStringLiteral("ai_prediction_records/预测成绩.json")));
  EXPECT_EQ(archive.最大记录数(), 1000);
  // A limit below 10 is raised to 10.
  EXPECT_EQ(VelquaAI预测成绩档案({}, 3).最大记录数(), 10);
}

TEST_F(预测档案, 合并时观察期数取并集且无变化的结算不写文件) {
  const VelquaAI预测记录请求 request{
      .彩种代码 = QStringLiteral("ffc"),
      .玩法标识 = QStringLiteral("p"),
      .最新期号 = QStringLiteral("100"),
      .推荐图表标签 = 3,
      .综合评分 = 1,
      .理论周期 = 10,
      .当前遗漏 = 0,
      .注数 = 1,
      .观察期数组 = {1, 3},
  };
  m_archive.登记预测(VelquaAI预测成绩档案::创建预测记录(request));
  VelquaAIK线组 group;
  group.设置(3, K线({{"100", 1}, {"101", 0}}));
  m_archive.根据K线组结算(QStringLiteral("ffc"), {}, group);
  m_now += 5;
  VelquaAI预测记录请求 later = request;
  later.观察期数组 = {5};
  const auto merged = m_archive.登记预测(VelquaAI预测成绩档案::创建预测记录(later));
  // The new request names length 5 alone, yet the stored 1 and 3 are kept, along with the result
  // and the issue already observed.
  EXPECT_EQ(merged.观察期数组, (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(merged.命中结果映射.size(), 3u);
  EXPECT_EQ(merged.结果(QStringLiteral("1")), std::optional<bool>(true));
  EXPECT_EQ(merged.已观察期号列表, QStringList{"101"});

  const double written = 文件()["更新时间"].get<double>();
  m_now += 5;
  VelquaAIK线组 elsewhere;
  // These candles do not contain issue 100, so the record is checked without changing, and the
  // file must not be rewritten.
  elsewhere.设置(3, K线({{"90", 1}, {"91", 0}}));
  const auto counts = m_archive.根据K线组结算(QStringLiteral("ffc"), {}, elsewhere);
  EXPECT_EQ(counts, (VelquaAI预测结算结果{1, 0, 0}));
  EXPECT_EQ(文件()["更新时间"].get<double>(), written);
}

TEST_F(预测档案, 写盘失败时仍返回登记结果) {
  const QString blocker =
      test_runtime::fresh_dir(QStringLiteral("blocked")) + QStringLiteral("/file");
  QFile file(blocker);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  VelquaAI预测成绩档案 archive(blocker + QStringLiteral("/records"));
  const auto r = archive.登记预测(记录());
  EXPECT_EQ(r.最新期号, "100");
  // The caller gets its record back, but nothing is kept in memory: the archive reads from its
  // file, so a failed write leaves it empty.
  EXPECT_TRUE(archive.读取预测记录列表().empty());
}

}  // namespace
