/*
 * Checks when a saved calibration report may be used as a profile for a given lottery and query. A
 * complete report and a query that fits it serve as the base; most cases change one value, write
 * the report to a temporary folder and load it through a new store. Loading yields either a
 * profile with its match status or nothing, so rejection needs no error handling here. The closing
 * cases check the key and position normalisation that profiles are identified by.
 */
#include "数据模块/plan_annealing_profile_store.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace plan_annealing_profile_store_test {

using json = nlohmann::ordered_json;

// A strict report for 三星不定位胆 on the last three positions.
json 严格报告() {
  return json::parse(R"({
    "lottery_code": "cqssc", "lottery_name": "重庆时时彩", "generated_at": "2026-01-01 10:00:00",
    "frequency_seconds": 1200,
    "best": {"state": {"reference_window": 320, "validation_points": 120, "training_min": 60,
                       "analysis_strategy": "多窗均衡", "output_count": 2,
                       "formula_weight_profile": "稳态控挂"},
             "score": 12.5, "status": "达标", "strategy_name": "annealing"},
    "profile_context": {"template_id": "不定位胆胆码", "candidate_type": "不定位胆胆码",
                        "star": 3, "positions": [2, 3, 4], "target_coverage": 0.415,
                        "risk_mode": "均衡"}
  })");
}

画像查询 匹配查询() {
  画像查询 query;
  query.template_id = QStringLiteral("不定位胆胆码");
  query.candidate_type = QStringLiteral("不定位胆胆码");
  query.star = 3;
  query.positions = json::array({4, 3, 2});
  query.output_count = 2;
  query.target_coverage = 0.40;
  query.analysis_strategy = QStringLiteral("多窗均衡");
  query.risk_mode = QStringLiteral("均衡");
  return query;
}

class ProfileStoreTest : public ::testing::Test {
 protected:
  // The file name is fixed and the content truncated, so a test can write many reports in turn but
  // holds only the latest. The QFile closes on return, which flushes the bytes before a store
  // reads them.
  QString 写报告(const QByteArray& bytes) {
    const QString path = m_dir.filePath(QStringLiteral("report.json"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path;
  }
  QString 写报告(const json& report) { return 写报告(QByteArray::fromStdString(report.dump())); }

  // Writes the report and loads it at once through a new store, so nothing carries over from an
  // earlier load.
  std::optional<PlanAnnealingProfile> 读取(const json& report, const 画像查询& query = 匹配查询(),
                                           const QString& code = QStringLiteral("cqssc")) {
    return PlanAnnealingProfileStore(写报告(report)).load_profile(code, query);
  }

  // Each test gets its own fixture and so its own folder, which is removed with it.
  QTemporaryDir m_dir;
};

}  // namespace plan_annealing_profile_store_test

using namespace plan_annealing_profile_store_test;

TEST_F(ProfileStoreTest, StrictReportGivesItsProfile) {
  const auto profile = 读取(严格报告());
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->match_status, 画像匹配状态::严格匹配);
  EXPECT_EQ(profile->reference_window, 320);
  EXPECT_EQ(profile->positions, (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(profile->lottery_name, QStringLiteral("重庆时时彩"));
  EXPECT_TRUE(profile->can_use_formula_weight_profile());
  // The key takes its coverage from the report, 0.415 with six decimals, and not the 0.40 of the
  // query.
  EXPECT_EQ(profile->profile_key,
            QStringLiteral("cqssc|不定位胆胆码|不定位胆胆码|3|2,3,4|2|0.415000|多窗均衡|均衡"));
}

TEST_F(ProfileStoreTest, UnreadableOrForeignReportsGiveNoProfile) {
  const QByteArray good = QByteArray::fromStdString(严格报告().dump());
  const std::vector<std::pair<const char*, QByteArray>> cases = {
      {"bom", QByteArray("\xEF\xBB\xBF") + good},
      {"invalid", QByteArray("{\"lottery_code\": ")},
      {"array", QByteArray("[1, 2]")},
      {"empty object", QByteArray("{}")},
      {"invalid utf-8", QByteArray("{\"lottery_code\": \"\xFF\xFE\"}")},
  };
  for (const auto& [name, bytes] : cases) {
    EXPECT_FALSE(
        PlanAnnealingProfileStore(写报告(bytes)).load_profile(QStringLiteral("cqssc"), 匹配查询()))
        << name;
  }
  EXPECT_FALSE(PlanAnnealingProfileStore(m_dir.filePath(QStringLiteral("missing.json")))
                   .load_profile(QStringLiteral("cqssc"), 匹配查询()));
  // The report belongs to cqssc, so another code finds nothing, and neither does a blank one.
  EXPECT_FALSE(读取(严格报告(), 匹配查询(), QStringLiteral("tjssc")));
  EXPECT_FALSE(读取(严格报告(), 匹配查询(), QStringLiteral("  ")));
  json no_state = 严格报告();
  // The state must be an object; a string in its place voids the whole report.
  no_state["best"]["state"] = "x";
  EXPECT_FALSE(读取(no_state));
}

TEST_F(ProfileStoreTest, VerdictScoreAndWindowDecideUsability) {
  struct Case {
    const char* status;
    double score;
    int window;
    bool usable;
  };
  // Each row after the first departs from a usable report. A score of -99.9 passes and -100 does
  // not, so the score must lie above -100, and the window must be above 0.
  for (const Case& c : std::vector<Case>{{"达标", 12.5, 320, true},
                                         {"观察", -99.9, 320, true},
                                         {"未达标", 12.5, 320, false},
                                         {"样本不足", 12.5, 320, false},
                                         {"达标", -100.0, 320, false},
                                         {"达标", 12.5, 0, false}}) {
    json report = 严格报告();
    report["best"]["status"] = c.status;
    report["best"]["score"] = c.score;
    report["best"]["state"]["reference_window"] = c.window;
    EXPECT_EQ(读取(report).has_value(), c.usable) << c.status << " " << c.score << " " << c.window;
  }
}

TEST_F(ProfileStoreTest, WeightProfileOnlyWithFullVerdictAndRealName) {
  struct Case {
    const char* status;
    const char* weights;
    bool allowed;
  };
  // A report under 观察 still loads, but its weights may not be used. The default 正式评分, an empty
  // name and an unknown name are refused as well, even with a full verdict.
  for (const Case& c : std::vector<Case>{{"达标", "稳态控挂", true},
                                         {"观察", "稳态控挂", false},
                                         {"达标", "正式评分", false},
                                         {"达标", "", false},
                                         {"达标", "不存在的方案", false}}) {
    json report = 严格报告();
    report["best"]["status"] = c.status;
    report["best"]["state"]["formula_weight_profile"] = c.weights;
    const auto profile = 读取(report);
    ASSERT_TRUE(profile) << c.weights;
    EXPECT_EQ(profile->can_use_formula_weight_profile(), c.allowed) << c.status << c.weights;
  }
}

TEST_F(ProfileStoreTest, StrictMatchingTestsEachField) {
  struct Case {
    const char* name;
    std::function<void(画像查询&)> change;
    bool matches;
  };
  const std::vector<Case> cases = {
      {"coverage within 0.02", [](画像查询& q) { q.target_coverage = 0.40; }, true},
      {"other template", [](画像查询& q) { q.template_id = QStringLiteral("定位胆胆码"); }, false},
      {"other star", [](画像查询& q) { q.star = 2; }, false},
      {"other positions", [](画像查询& q) { q.positions = json("0，1,2"); }, false},
      {"other output count", [](画像查询& q) { q.output_count = 3; }, false},
      {"other strategy", [](画像查询& q) { q.analysis_strategy = QStringLiteral("近期响应"); },
       false},
      {"other risk", [](画像查询& q) { q.risk_mode = QStringLiteral("进取"); }, false},
      {"no context", [](画像查询& q) { q = 画像查询{}; }, true},
  };
  for (const Case& c : cases) {
    画像查询 query = 匹配查询();
    c.change(query);
    EXPECT_EQ(读取(严格报告(), query).has_value(), c.matches) << c.name;
  }
  // At a small coverage the tolerance is 0.005, not 5 % of it.
  json report = 严格报告();
  // The difference of 0.004 is within 0.005, though 5 % of 0.05 would allow only 0.0025. The later
  // 0.0556 is 0.0056 away and fails.
  report["profile_context"]["target_coverage"] = 0.054;
  画像查询 query = 匹配查询();
  query.target_coverage = 0.05;
  EXPECT_TRUE(读取(report, query));
  report["profile_context"]["target_coverage"] = 0.0556;
  EXPECT_FALSE(读取(report, query));
  EXPECT_EQ(读取(严格报告(), 画像查询{})->match_status, 画像匹配状态::未提供上下文);
}

TEST_F(ProfileStoreTest, CoverageToleranceAtFortyPercent) {
  画像查询 query = 匹配查询();
  json report = 严格报告();
  // At 0.40 the tolerance is 5 %, or 0.02: 0.425 is 0.025 away and fails, while 0.385 is 0.015
  // away and passes.
  report["profile_context"]["target_coverage"] = 0.425;
  EXPECT_FALSE(读取(report, query));
  report["profile_context"]["target_coverage"] = 0.385;
  EXPECT_TRUE(读取(report, query));
}

TEST_F(ProfileStoreTest, OldStyleReportServesOnlyNonPositionalDan) {
  json report = 严格报告();
  // Without a context the report does not say which play it was made for, so it is accepted only
  // for the non-positional template.
  report.erase("profile_context");
  画像查询 positional = 匹配查询();
  positional.template_id = QStringLiteral("定位胆胆码");
  positional.candidate_type = QStringLiteral("定位胆胆码");
  EXPECT_FALSE(读取(report, positional));

  const auto profile = 读取(report);
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->match_status, 画像匹配状态::兼容旧不定位胆画像);
  // The report no longer names a template or candidate type, yet the loaded profile must carry
  // both.
  EXPECT_EQ(profile->template_id, QStringLiteral("不定位胆胆码"));
  EXPECT_EQ(profile->candidate_type, QStringLiteral("不定位胆胆码"));

  画像查询 other_count = 匹配查询();
  // The output count is stored in the state, so it is still compared for old reports.
  other_count.output_count = 3;
  EXPECT_FALSE(读取(report, other_count));
  // An empty context object counts as no context at all.
  report["profile_context"] = json::object();
  EXPECT_TRUE(读取(report));
}

TEST_F(ProfileStoreTest, EmptyContextValuesFallBackToTopLevel) {
  json report = 严格报告();
  // A star of 0 and an empty position list count as absent, so the top-level values are used.
  // Those are strings: the full-width comma, the blank entry and the repeated 2 still give 2, 3,
  // 4.
  report["profile_context"]["star"] = 0;
  report["profile_context"]["positions"] = json::array();
  report["star"] = "3";
  report["positions"] = "4，2,3, ,2";
  const auto profile = 读取(report);
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->star, 3);
  EXPECT_EQ(profile->positions, (std::vector<int>{2, 3, 4}));
}

TEST_F(ProfileStoreTest, ValueConversionTakesDefaults) {
  json report = 严格报告();
  // Fractions are cut off, not rounded, so 320.9 becomes 320. Numeric strings are converted, and
  // an array in place of a number gives 0.
  report["best"]["state"]["reference_window"] = 320.9;
  report["best"]["state"]["output_count"] = "2";
  report["frequency_seconds"] = json::array({1});
  report["best"]["score"] = "12.5";
  const auto profile = 读取(report);
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->reference_window, 320);
  EXPECT_EQ(profile->output_count, 2);
  EXPECT_EQ(profile->frequency_seconds, 0);
  EXPECT_DOUBLE_EQ(profile->score, 12.5);
  // A string with a fraction is not read as an integer, unlike the number 320.9, and the report is
  // then refused even for an empty query.
  report["best"]["state"]["output_count"] = "2.5";
  EXPECT_FALSE(读取(report, 画像查询{}));
}

TEST(PlanAnnealingProfileKey, NormalisesItsFields) {
  // Empty texts and an empty position list become a dash, so the key keeps its nine parts.
  EXPECT_EQ(PlanAnnealingProfileStore::build_profile_key({}, {}, {}, 0, {}, 0, 0.0, {}, {}),
            QStringLiteral("-|-|-|0|-|0|0.000000|-|-"));
  // Text is trimmed, negative counts become 0 and a coverage above 1 is cut to 1.
  EXPECT_EQ(PlanAnnealingProfileStore::build_profile_key(
                QStringLiteral(" cq "), QStringLiteral("t"), QStringLiteral("c"), -2, {0, 2}, -1,
                1.5, QStringLiteral("s"), QStringLiteral("r")),
            QStringLiteral("cq|t|c|0|0,2|0|1.000000|s|r"));
  EXPECT_EQ(PlanAnnealingProfileStore::normalize_positions(json("2，0,2")),
            (std::vector<int>{0, 2}));
  // The negative entry and the non-numeric text are dropped, "1" is converted, and the repeated 3
  // is kept once in ascending order.
  EXPECT_EQ(PlanAnnealingProfileStore::normalize_positions(json::array({3, -1, "1", 3, "x"})),
            (std::vector<int>{1, 3}));
  EXPECT_TRUE(PlanAnnealingProfileStore::normalize_positions(json::object()).empty());
}
