/*
 * Tests the page that shows the background service's state as badges, metrics and tables. The
 * fixture sets up a database and a reporter over it, and make builds the page on that reporter;
 * the page then asks for its first report without being told. The reporter can throw, hand back a
 * prepared report or read the database, so rows, failing and canned are set before make for the
 * first report to reflect them. Tests watch data_updated or error_occurred with a QSignalSpy, wait
 * for the signal, look widgets up by object name and call cleanup at the end.
 */
#include "界面模块/后台状态/后台状态.h"
#include "网络数据平台/后台服务运行库.h"
#include "网络数据平台/补数冲突库.h"
#include "网络数据平台/采集运行记录库.h"

#include "support/test_runtime.h"
#include "界面模块/主题配置.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/数据服务状态/ui_wait.h"
#include "网络数据平台/数据库管理器.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace {

// Fails while `failing` is set, else reports over the real database.
class 可失败报告器 : public 后台状态报告器 {
 public:
  using 后台状态报告器::后台状态报告器;
  // The order matters: failing wins over canned, and canned wins over the database. The three
  // arguments are passed on untouched and play no part in the first two cases.
  后台状态报告 生成报告(qint64 a, qint64 b, qint64 c) const override {
    if (failing) {
      throw std::runtime_error("database is locked");
    }
    if (canned) {
      return *canned;
    }
    return 后台状态报告器::生成报告(a, b, c);
  }
  // Atomic because a test flips it while a page is alive and may be asking for a report. canned
  // has no such protection and must stay unchanged once the page exists.
  mutable std::atomic<bool> failing = false;
  std::optional<后台状态报告> canned;  // set before the page is made
};

class 后台状态页 : public ::testing::Test {
 protected:
  // The tables have to exist before a test inserts rows or the reporter reads them. The database
  // also has to start empty, since the first test expects zero counts throughout.
  void SetUp() override {
    db = std::make_shared<数据库管理器>(std::nullopt,
                                        test_runtime::fresh_dir("backend-page") + "/d.sqlite3");
    db->确保数据库已初始化();
    reporter = std::make_shared<可失败报告器>(db);
  }
  // The null parent leaves the page without a Qt owner, so the unique_ptr is the one that deletes
  // it.
  std::unique_ptr<BackendStatusModule> make() {
    return std::unique_ptr<BackendStatusModule>(
        BaseModule::create<BackendStatusModule>(nullptr, reporter));
  }
  // Several labels share one object name, so a single call collects a whole group such as the
  // three badges. The expected lists depend on the order in which findChildren returns them.
  static QStringList texts(QWidget* page, const char* name) {
    QStringList list;
    for (auto* label : page->findChildren<QLabel*>(name)) {
      list << label->text();
    }
    return list;
  }
  std::shared_ptr<数据库管理器> db;
  std::shared_ptr<可失败报告器> reporter;
};

TEST_F(后台状态页, 空库显示未运行和各表空文本) {
  auto page = make();
  // The spy goes in right after make, before anything processes events. If events ran in between,
  // the one signal could be missed and the wait below would time out.
  QSignalSpy updated(page.get(), &BaseModule::data_updated);
  ASSERT_TRUE(wait_until([&] { return updated.count() == 1; }));
  EXPECT_EQ(updated.at(0).at(0).value<页面数据更新>(), (页面数据更新{"后台状态", "未运行"}));
  EXPECT_EQ(texts(page.get(), "stateBadge"),
            (QStringList{"总体：未运行", "服务锁：未持锁", "最近后台：未运行"}));
  EXPECT_TRUE(page->findChild<QLabel*>("stateBadge")->styleSheet().contains(主题配置::面板浅色));
  EXPECT_EQ(texts(page.get(), "metricValue"),
            (QStringList{"-", "0", "0", "0", "0", "0", "0", "0", "0"}));
  // Without an error the label is not there at all, as opposed to being present and blank.
  EXPECT_EQ(page->findChild<QLabel*>("latestError"), nullptr);
  const std::pair<const char*, const char*> empties[] = {
      {"qualityTable", "暂无质量快照，请先运行后台服务或质量检查。"},
      {"errorTypeTable", "最近采集记录里暂无错误类型。"},
      {"backendRunTable", "暂无后台运行记录。"},
      {"collectionRunTable", "暂无采集运行记录。"},
      {"backfillTable", "暂无待补数任务。"},
      {"conflictTable", "暂无待处理冲突。"},
      {"rateLimitTable", "暂无限流记录。"},
  };
  for (const auto& [name, text] : empties) {
    auto* table = page->findChild<QTableWidget*>(name);
    ASSERT_NE(table, nullptr) << name;
    // An empty table still has one row, which carries the hint text. A row count of 1 therefore
    // does not prove that there is a record.
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 0)->text(), QString::fromUtf8(text));
    EXPECT_EQ(table->minimumHeight(), 104);
  }
  EXPECT_NE(page->findChild<QFrame*>("状态总览卡片"), nullptr);
  EXPECT_EQ(page->status_label()->text(), "后台状态已刷新");
  EXPECT_TRUE(page->框架().刷新按钮->isEnabled());
  page->cleanup();
}

TEST_F(后台状态页, 表格单元格取自报告行) {
  backend_runtime_store::后台服务运行记录项 run;
  run.运行状态 = "部分失败";
  // These four counters appear in the table as two fractions, done over due: 8/10 for collection
  // and 2/3 for backfill.
  run.到期采集任务数 = 10;
  run.采集成功任务数 = 8;
  run.执行补数任务数 = 3;
  run.补数完成任务数 = 2;
  run.错误摘要 = "来源超时";
  run.开始时间 = run.结束时间 = "2026-06-01 11:00:00";
  后台服务运行库(*db).记录后台服务运行(run);
  采集运行记录库(*db).记录采集运行("主源", "ffc", "成功", 5);
  // The ranges run 0-5, 10-15 and so on up to 90-95. They leave gaps between them and are expected
  // to stay ten separate tasks.
  for (int i = 0; i < 10; ++i) {
    补数冲突库(*db).保存补数任务("ffc", QString::number(i * 10), QString::number(i * 10 + 5), 5);
  }
  sqlite::Connection c = db->连接();
  // The new source is left empty on purpose for the conflict table's source cell, which is checked
  // further down.
  c.exec(
      "INSERT INTO 数据冲突记录 (彩种代码, 期号, 原号码, 新号码, 原来源, 新来源, 创建时间) "
      "VALUES ('ffc', '1', '1', '2', '甲', '', '2026-06-01 10:00:00')");
  auto page = make();
  QSignalSpy updated(page.get(), &BaseModule::data_updated);
  ASSERT_TRUE(wait_until([&] { return updated.count() == 1; }));
  EXPECT_EQ(updated.at(0).at(0).value<页面数据更新>().服务状态, "需要关注");
  auto* runs = page->findChild<QTableWidget*>("backendRunTable");
  EXPECT_EQ(runs->item(0, 2)->text(), "8/10");
  EXPECT_EQ(runs->item(0, 4)->text(), "2/3");
  // The state column is centred, while the column with the fraction next to it is not.
  EXPECT_EQ(runs->item(0, 1)->textAlignment(), Qt::AlignCenter);
  EXPECT_NE(runs->item(0, 2)->textAlignment(), Qt::AlignCenter);
  // Blank values are not all shown alike: a run without an error type gets "-", but a conflict
  // without a source keeps an empty cell.
  EXPECT_EQ(page->findChild<QTableWidget*>("collectionRunTable")->item(0, 5)->text(), "-");
  EXPECT_EQ(page->findChild<QTableWidget*>("conflictTable")->item(0, 4)->text(), "");
  auto* backfill = page->findChild<QTableWidget*>("backfillTable");
  EXPECT_EQ(backfill->rowCount(), 10);
  // Ten rows raise the minimum height to 330, against 104 for a table that holds only its hint.
  EXPECT_EQ(backfill->minimumHeight(), 330);
  EXPECT_EQ(page->findChild<QLabel*>("latestError")->text(), "最近错误：来源超时");
  page->cleanup();
}

TEST_F(后台状态页, 读取失败显示卡片且按钮可再点) {
  // Set before make, so that the page's very first read is the one that fails.
  reporter->failing = true;
  auto page = make();
  QSignalSpy errors(page.get(), &BaseModule::error_occurred);
  ASSERT_TRUE(wait_until([&] { return errors.count() == 1; }));
  EXPECT_NE(page->findChild<QFrame*>("读取失败卡片"), nullptr);
  auto* text = page->findChild<QLabel*>("errorText");
  ASSERT_NE(text, nullptr);
  // The card and the signal must carry the same text, so whoever listens to error_occurred sees
  // what the user sees.
  EXPECT_EQ(text->text(), errors.at(0).at(0).toString());
  EXPECT_TRUE(text->text().contains("读取后台状态"));
  EXPECT_TRUE(page->框架().刷新按钮->isEnabled());

  // From here the same page has to recover: the next read goes through to the real database.
  reporter->failing = false;
  QSignalSpy updated(page.get(), &BaseModule::data_updated);
  page->框架().刷新按钮->click();
  // The button is disabled within the click itself, before the read has finished, so a second
  // click can't start another read on top of it.
  EXPECT_FALSE(page->框架().刷新按钮->isEnabled());
  ASSERT_TRUE(wait_until([&] { return updated.count() == 1; }));
  // The old card may still exist for a moment when the signal arrives, so its removal gets a wait
  // of its own.
  ASSERT_TRUE(wait_until([&] { return page->findChild<QFrame*>("读取失败卡片") == nullptr; }));
  EXPECT_NE(page->findChild<QFrame*>("待办与保护记录卡片"), nullptr);
  page->cleanup();
}

TEST_F(后台状态页, 冲突无新来源时显示来源名称) {
  后台状态报告 report;
  report.总览.服务状态 = "正常";
  report.待处理冲突.push_back({.彩种代码 = "ffc", .新来源 = "", .来源名称 = "旧源"});
  report.待处理冲突.push_back({.彩种代码 = "ffc", .新来源 = "新源", .来源名称 = "旧源"});
  reporter->canned = report;
  auto page = make();
  QSignalSpy updated(page.get(), &BaseModule::data_updated);
  ASSERT_TRUE(wait_until([&] { return updated.count() == 1; }));
  auto* conflicts = page->findChild<QTableWidget*>("conflictTable");
  // The first conflict has no 新来源 and falls back to 来源名称, giving 旧源. The second has both, and 新来源
  // wins.
  EXPECT_EQ(conflicts->item(0, 4)->text(), "旧源");
  EXPECT_EQ(conflicts->item(1, 4)->text(), "新源");
  EXPECT_EQ(texts(page.get(), "stateBadge").first(), "总体：正常");
  // The badge colour follows the state: 成功色深 for 正常 here, 面板浅色 for 未运行 in the empty database test.
  EXPECT_TRUE(page->findChild<QLabel*>("stateBadge")->styleSheet().contains(主题配置::成功色深));
  page->cleanup();
}

// Every column of every table shows its own field, in the table's order.
TEST_F(后台状态页, 每张表的列取对应字段) {
  后台状态报告 report;
  // The five counters all differ, so a swapped field changes the text: 7 of 9 becomes "7/9" and 5
  // of 6 becomes "5/6".
  report.后台运行记录.push_back({.运行状态 = "成功",
                                 .到期采集任务数 = 9,
                                 .采集成功任务数 = 7,
                                 .限流跳过任务数 = 4,
                                 .执行补数任务数 = 6,
                                 .补数完成任务数 = 5,
                                 .错误摘要 = "摘要",
                                 .结束时间 = "t1"});
  report.采集运行记录.push_back({.来源名称 = "源",
                                 .彩种代码 = "ffc",
                                 .运行状态 = "失败",
                                 .成功条数 = 3,
                                 .错误类型 = "接口限流",
                                 .失败原因 = "原因",
                                 .结束时间 = "t2"});
  report.采集错误统计.push_back({.错误类型 = "超时", .数量 = 2});
  report.数据质量快照.push_back({.彩种代码 = "pl3",
                                 .健康状态 = "缺期待补",
                                 .最新期号 = "2026001",
                                 .最新开奖时间 = "t3",
                                 .待补数数量 = 8,
                                 .待处理冲突数量 = 1,
                                 .风险说明 = "风险"});
  report.采集限流记录.push_back({.来源名称 = "源",
                                 .彩种代码 = "ffc",
                                 .最后请求时间 = "t4",
                                 .最小间隔秒 = 30,
                                 .更新时间 = "t5"});
  report.待补数任务.push_back({.彩种代码 = "ffc",
                               .起始期号 = "10",
                               .结束期号 = "15",
                               .任务状态 = "待补数",
                               .剩余缺失数量 = 6,
                               .最近错误 = "错"});
  report.待处理冲突.push_back({.彩种代码 = "ffc",
                               .期号 = "11",
                               .原号码 = "1,2",
                               .新号码 = "2,1",
                               .新来源 = "新源",
                               .创建时间 = "t6"});
  reporter->canned = report;
  auto page = make();
  QSignalSpy updated(page.get(), &BaseModule::data_updated);
  ASSERT_TRUE(wait_until([&] { return updated.count() == 1; }));
  // Reads the first row over the table's own column count, so an extra or missing column fails the
  // comparison as well.
  const auto row = [&](const char* name) {
    auto* table = page->findChild<QTableWidget*>(name);
    QStringList cells;
    for (int c = 0; c < table->columnCount(); ++c) {
      cells << table->item(0, c)->text();
    }
    return cells;
  };
  // The end time comes first in the table although it is set last in the record, so the columns
  // don't follow the order of the fields.
  EXPECT_EQ(row("backendRunTable"), (QStringList{"t1", "成功", "7/9", "4", "5/6", "摘要"}));
  EXPECT_EQ(row("collectionRunTable"),
            (QStringList{"t2", "源", "ffc", "失败", "3", "接口限流", "原因"}));
  EXPECT_EQ(row("errorTypeTable"), (QStringList{"超时", "2"}));
  EXPECT_EQ(row("qualityTable"),
            (QStringList{"pl3", "缺期待补", "2026001", "t3", "8", "1", "风险"}));
  EXPECT_EQ(row("rateLimitTable"), (QStringList{"源", "ffc", "t4", "30", "t5"}));
  EXPECT_EQ(row("backfillTable"), (QStringList{"ffc", "10", "15", "待补数", "6", "错"}));
  EXPECT_EQ(row("conflictTable"), (QStringList{"ffc", "11", "1,2", "2,1", "新源", "t6"}));
  page->cleanup();
}

TEST(后台状态页注册, 按页面名称找到) {
  // Registration has to come before the lookup, which finds the page by its module name and page
  // name together.
  注册后台状态页面();
  const auto factory = 页面注册表::instance().查找("界面模块.后台状态", "后台状态");
  ASSERT_TRUE(factory);
  // The factory hands back a raw pointer, and the test takes ownership of it.
  std::unique_ptr<BaseModule> page((*factory)());
  // The factory's result is held as a BaseModule, so the cast is what proves that the right page
  // class was registered.
  EXPECT_NE(dynamic_cast<BackendStatusModule*>(page.get()), nullptr);
  // No signal is awaited here, so cleanup also has to cope with a page whose first report may not
  // have arrived.
  page->cleanup();
}

}  // namespace
