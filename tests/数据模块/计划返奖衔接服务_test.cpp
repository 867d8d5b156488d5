/*
 * Tests an inbox that keeps plan sheets as JSON entries. 加入智能投注 writes to the current file,
 * 读取待接入计划 reads that file together with a legacy one, and 清空待接入计划 empties both. A successful add
 * also marks the sheet passed in, so the tests check the sheet as well as the files.
 */
#include "数据模块/计划返奖衔接服务.h"

#include "common/json_file.h"
#include "common/错误类型.h"
#include "support/test_runtime.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace 计划返奖衔接服务_test {

struct 收件箱环境 : ::testing::Test {
  // The directory must be declared before the environment override, which takes its path; members
  // are built in this order and destroyed in reverse.
  QTemporaryDir dir{test_runtime::root() + "/inbox-XXXXXX"};
  ScopedEnv cache{"VELQUA_RUNTIME_CACHE_DIR", dir.path()};
  static 标准计划单 计划(const QString& id) {
    标准计划单 sheet;
    sheet.计划编号 = id;
    sheet.彩种代码 = QStringLiteral("cqssc");
    sheet.推荐号码列表 = QStringList{"1", "2"};
    return sheet;
  }
  static QString 编号(const nlohmann::ordered_json& entry) {
    return QString::fromStdString(entry.value("计划编号", std::string()));
  }
};

TEST_F(收件箱环境, 同一计划只留一条且排在最前) {
  计划返奖衔接服务 inbox;
  auto a = 计划("JH-A");
  auto b = 计划("JH-B");
  inbox.加入智能投注(a);
  inbox.加入智能投注(b);
  // Labels given here replace the sheet's own 1 and 2. They are trimmed and empty ones dropped, so
  // three entries become "123 456" with a count of 2.
  const QString path = inbox.加入智能投注(a, {QStringList{" 123 ", "", "456"}, {}, std::nullopt});
  EXPECT_EQ(path, inbox.当前文件());
  const auto entries = inbox.读取待接入计划();
  ASSERT_EQ(entries.size(), 2U);
  EXPECT_EQ(编号(entries[0]), u"JH-A");
  EXPECT_EQ(编号(entries[1]), u"JH-B");
  EXPECT_EQ(entries[0]["投注号码文本"], "123 456");
  EXPECT_EQ(entries[0]["投注注数"], 2);
  EXPECT_TRUE(entries[0].contains("smart_betting_contract"));
  EXPECT_EQ(a.自动投注状态, u"已添加至智能投注");
}

TEST_F(收件箱环境, 不允许的计划单被拒绝) {
  计划返奖衔接服务 inbox;
  auto sheet = 计划("JH-X");
  sheet.是否允许返奖统计 = false;
  try {
    inbox.加入智能投注(sheet);
    FAIL();
  } catch (const 无效值错误& error) {
    EXPECT_EQ(error.消息(), u"该计划单未允许进入智能投注观察。");
  }
  // The refusal comes before any write, so not even an empty inbox is created.
  EXPECT_FALSE(QFile::exists(inbox.当前文件()));
}

TEST_F(收件箱环境, 损坏的当前文件读取时跳过并在写入前另存) {
  计划返奖衔接服务 inbox;
  json_file::write_atomic(
      inbox.旧版文件(),
      nlohmann::ordered_json::array(
          {{{"计划编号", "JH-OLD"}}, 42, {{"计划编号", "JH-OLD"}}, {{"名称", "无编号"}}}));
  QFile broken(inbox.当前文件());
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("[{\"计划编号\": ");
  broken.close();

  const auto read = inbox.读取待接入计划();
  // What remains is one JH-OLD and the entry that has only a name: without an id there is nothing
  // to match duplicates on.
  ASSERT_EQ(read.size(), 2U);  // the legacy entries, the duplicate and the non-mapping dropped
  EXPECT_EQ(编号(read[0]), u"JH-OLD");

  auto sheet = 计划("JH-NEW");
  inbox.加入智能投注(sheet);
  // The new sheet first, then the legacy entries now copied in; the legacy
  // file itself is left as it was, so its entry without an id reads twice.
  const auto after = inbox.读取待接入计划();
  // JH-NEW, JH-OLD and the entry without an id from the current file, plus that last entry once
  // more from the legacy file.
  ASSERT_EQ(after.size(), 4U);
  EXPECT_EQ(编号(after[0]), u"JH-NEW");
  const QStringList aside =
      QDir(dir.path()).entryList({QFileInfo(inbox.当前文件()).fileName() + ".corrupt-*"});
  ASSERT_EQ(aside.size(), 1);
}

TEST_F(收件箱环境, 写入失败时不标记已送入) {
  // The target's folder would have to be where a file is.
  QFile blocker(dir.filePath("占用"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  计划返奖衔接服务 inbox(dir.filePath("占用/inbox.json"));
  auto sheet = 计划("JH-FAIL");
  const QString before = sheet.自动投注状态;
  EXPECT_THROW(inbox.加入智能投注(sheet), 系统错误);
  EXPECT_EQ(sheet.自动投注状态, before);
}

TEST_F(收件箱环境, 清空两个文件) {
  计划返奖衔接服务 inbox;
  auto sheet = 计划("JH-C");
  inbox.加入智能投注(sheet);
  json_file::write_atomic(inbox.旧版文件(),
                          nlohmann::ordered_json::array({{{"计划编号", "JH-L"}}}));
  inbox.清空待接入计划();
  EXPECT_TRUE(inbox.读取待接入计划().empty());
  // Clearing leaves the current file in place; only its entries go.
  EXPECT_TRUE(QFile::exists(inbox.当前文件()));
}

}  // namespace 计划返奖衔接服务_test
