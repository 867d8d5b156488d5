/*
 * Runs the plan calibration end to end against an in-memory draw source and reads back the JSON
 * report it writes. The fixture wires the fake source into the query service, and each case
 * adjusts the parameters or loads draws before running. Failed runs must leave no report, while a
 * successful one must agree with the annealing result it returns. The command-line entry is
 * checked separately, without the fixture.
 */
#include "数据模块/plan_annealing_calibration.h"

#include "common/json_file.h"
#include "support/test_runtime.h"
#include "开奖记录读取源假件.h"

#include <QFile>

#include <gtest/gtest.h>

#include <random>

namespace plan_annealing_calibration_test {

// Pseudo-random five-digit draws, newest issue first.
std::vector<标准开奖记录> 开奖(const QString& code, int count) {
  // The fixed seed gives the same draws in each run, so results can be compared.
  std::mt19937 random(11);
  std::vector<标准开奖记录> records;
  for (int i = 0; i < count; ++i) {
    QStringList digits;
    for (int d = 0; d < 5; ++d) digits.append(QString::number(random() % 10));
    标准开奖记录 record;
    record.彩种代码 = code;
    // Issue numbers fall as i grows: with 400 draws they go from 20260101400 down to 20260101001.
    record.期号 = QString::number(20260101000LL + count - i);
    record.开奖号码 = digits.join(u',');
    records.push_back(record);
  }
  return records;
}

struct 校准环境 : ::testing::Test {
  // Must stay declared before the service, whose initialiser copies this pointer; members are
  // initialised in declaration order.
  std::shared_ptr<假开奖记录读取源> source = std::make_shared<假开奖记录读取源>();
  桌面开奖查询服务 service{source};
  QString report = test_runtime::fresh_dir("calibration") + "/复盘报告/report.json";

  计划校准参数 参数() const {
    计划校准参数 p;
    p.彩种代码 = QStringLiteral("cqssc");
    p.星级 = 3;
    p.输出数量 = 2;
    p.历史期数 = 200;
    p.迭代次数 = 2;
    p.报告路径 = report;
    return p;
  }
};

TEST_F(校准环境, 没有开奖数据时不写报告) {
  const auto result = 运行计划校准(service, 参数());
  EXPECT_FALSE(result.成功);
  EXPECT_TRUE(result.消息.contains(u"没有可用于计划校准的本地开奖数据"));
  EXPECT_FALSE(QFile::exists(report));
}

TEST_F(校准环境, 参数错误给出原因) {
  auto p = 参数();
  p.模板 = QStringLiteral("不存在的模板");
  EXPECT_FALSE(运行计划校准(service, p).成功);
  p = 参数();
  // Two positions against a star of 3 break the length rule.
  p.位置列表 = {0, 1};
  EXPECT_EQ(运行计划校准(service, p).消息, u"位置数量须等于星级且在号码位数之内。");
  EXPECT_FALSE(QFile::exists(report));
}

TEST_F(校准环境, 写出计划页读取的报告) {
  source->设置(QStringLiteral("cqssc"), 开奖(QStringLiteral("cqssc"), 400));
  int reported = 0;
  const auto result = 运行计划校准(service, 参数(), [&](const 计划校准进度& progress) {
    // Keeps the last progress value, which must end up equal to the number of evaluated states in
    // the history.
    reported = progress.已完成;
    EXPECT_LE(progress.已完成, progress.预计总数);
  });
  ASSERT_TRUE(result.成功) << result.消息.toStdString();
  ASSERT_TRUE(result.退火结果);
  EXPECT_EQ(reported, static_cast<int>(result.退火结果->history.size()));

  const auto read = json_file::read(report);
  ASSERT_EQ(read.状态, json_file::读取状态::正常);
  const auto& doc = read.值;
  EXPECT_EQ(doc["lottery_code"], "cqssc");
  EXPECT_EQ(doc["profile_context"]["template_id"], "不定位胆胆码");
  EXPECT_EQ(doc["profile_context"]["star"], 3);
  // The parameters set no positions, so a star of 3 falls back to the last three of five.
  EXPECT_EQ(doc["profile_context"]["positions"], nlohmann::ordered_json::array({2, 3, 4}));
  EXPECT_EQ(doc["best"]["score"], result.退火结果->best.score);
  EXPECT_EQ(QString::fromStdString(doc["best"]["status"].get<std::string>()),
            result.退火结果->best.status);
  EXPECT_GT(doc["best"]["state"]["reference_window"].get<int>(), 0);
  EXPECT_EQ(doc["best"]["state"]["output_count"].get<int>(),
            result.退火结果->best.state.output_count);

  // The same seed repeats the search.
  auto again = 参数();
  // A separate path keeps the second run from overwriting the first report.
  again.报告路径 = report + ".again";
  const auto repeated = 运行计划校准(service, again);
  ASSERT_TRUE(repeated.退火结果);
  EXPECT_EQ(repeated.退火结果->best, result.退火结果->best);
}

TEST(计划校准命令, 只响应自己的参数) {
  // Writable arrays are used because argv holds char*, to which a string literal does not convert.
  char program[] = "VelquaAI";
  char other[] = "--other";
  char* plain[] = {program, other};
  EXPECT_FALSE(运行计划校准命令(2, plain));
  char flag[] = "--velqua-plan-calibration";
  char star[] = "--star";
  char bad[] = "三";
  char* wrong[] = {program, flag, star, bad};
  EXPECT_EQ(运行计划校准命令(4, wrong), 2);
}

}  // namespace plan_annealing_calibration_test
