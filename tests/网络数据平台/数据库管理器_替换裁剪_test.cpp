#include "开奖库测试工具.h"

#include <array>

namespace {

using 替换裁剪 = 开奖库测试;

std::vector<标准开奖记录> 期号记录(const QStringList& issues, const QString& number = "1,2,3,4,5",
                                   const QString& code = "trx_ffc") {
  std::vector<标准开奖记录> records;
  for (const QString& issue : issues) {
    records.emplace_back(code, issue, number, "", "中央数据服务");
  }
  return records;
}

QString 替换错误(const 数据库管理器& manager, const QString& code,
                 const std::vector<标准开奖记录>& records) {
  try {
    manager.替换彩种开奖记录(code, records);
  } catch (const 开奖数据库错误& error) {
    return error.消息();
  }
  return QString();
}

// Every text of a replaced window reaches the file as the UTF-8 toUtf8()
// makes, whatever the draw before it held: equal texts in copies of their
// own, texts of the same length, an ASCII head before other characters,
// surrogate pairs and a lone surrogate, and a text coming back after another.
TEST_F(替换裁剪, 替换按原文的UTF8字节写入每个字段) {
  manager->批量保存开奖记录(期号记录({"202401010001", "202401010002"}));
  const QString lone = QStringLiteral("12") + QChar(0xD800);
  // Issue, numbers, time, source, source issue, payload, status per draw.
  const std::vector<std::array<QString, 7>> texts = {
      {"202401010001", "1,2,3", "2024-01-01 00:01:00", "中央数据服务", "1", "", "正式"},
      {"202401010002", "1,2,3", "2024-01-01 00:02:00", "中央数据服务", "2", "", "正式"},
      {"202401010003", "1,2,4", "2024-01-01 00:03:00", "中央数据服务", "ab中文", "{}", "待确认"},
      {"202401010004", "9,2,4", "2024-01-01 00:03:00", "多趣统计", "ab中字", "{\"a\":1}", "正式"},
      {"202401010005", "1,2,3", "2024-01-01 00:05:00", "中央数据服务", "12😀", lone, "已修正"},
      {"202401010006", "1,2,3", "2024-01-01 00:06:00", "中央数据服务", lone, "😀12", "正式"},
      {"2024-中01", "1,2,3", "", "中央数据服务", "", "12😀", "正式"},
  };
  std::vector<标准开奖记录> window;
  QStringList expected;
  QStringList logged;
  const auto hex = [](const QString& text) {
    return QString::fromLatin1(text.toUtf8().toHex().toUpper());
  };
  for (const auto& t : texts) {
    // Each field a copy of its own, never sharing the draw before's characters.
    const auto own = [](const QString& text) { return QString(text.constData(), text.size()); };
    window.emplace_back(own("trx_ffc"), own(t[0]), own(t[1]), own(t[2]), own(t[3]), own(t[4]),
                        own(t[4]), own(t[1]), own(t[3]), own(t[6]), own(t[5]));
    expected << QStringList({hex("trx_ffc"), hex(t[0]), hex(t[1]), hex(t[2]), hex(t[3]), hex(t[4]),
                             hex(t[4]), hex(t[1]), hex(t[3]), hex(t[6]), hex(t[5])})
                    .join('|');
    logged << hex(t[0]) + "|" + hex("替换");
  }
  const 替换结果 result = manager->替换彩种开奖记录("trx_ffc", window);
  EXPECT_EQ(result.写入数量, static_cast<qint64>(texts.size()));
  EXPECT_EQ(查询行("SELECT hex(彩种代码), hex(期号), hex(开奖号码), hex(开奖时间), hex(来源名称), "
                   "hex(来源期号), hex(格林期号), hex(区块编号), hex(原始哈希), hex(数据状态), "
                   "hex(来源载荷) FROM 标准开奖记录 ORDER BY rowid"),
            expected);
  EXPECT_EQ(查询行("SELECT hex(期号), hex(变更类型) FROM 数据变更日志 ORDER BY 游标"), logged);
}

TEST_F(替换裁剪, 替换前先检查整份记录) {
  manager->批量保存开奖记录(期号记录({"1", "2"}));
  auto mixed = 期号记录({"1", "2"});
  mixed.push_back(记录("3", "1", "bnb_ffc"));
  EXPECT_EQ(替换错误(*manager, "trx_ffc", mixed), "替换记录中包含其它彩种，不能混合替换");
  EXPECT_EQ(
      替换错误(*manager, " trx_ffc ", {记录("1", "1"), 标准开奖记录("trx_ffc", "2", "", "", "")}),
      "开奖号码不能为空；来源名称不能为空");
  EXPECT_EQ(替换错误(*manager, "  ", 期号记录({"1"})), "彩种代码不能为空");
  // A window holding one issue twice breaks the unique key: all rolled back,
  // the database's own message reaching the caller as it is.
  try {
    manager->替换彩种开奖记录("trx_ffc", 期号记录({"1", "1"}, "9"));
    ADD_FAILURE() << "no storage error";
  } catch (const sqlite::存储错误& error) {
    EXPECT_EQ(error.消息(), "UNIQUE constraint failed: 标准开奖记录.彩种代码, 标准开奖记录.期号");
  }
  EXPECT_EQ(查询行("SELECT 期号 || ':' || 开奖号码 FROM 标准开奖记录 ORDER BY 期号"),
            QStringList({"1:1,2,3,4,5", "2:1,2,3,4,5"}));
}

TEST_F(替换裁剪, 替换保留窗口之后的新开奖并清理旧账) {
  manager->批量保存开奖记录(
      期号记录({"202401010001", "202401010002", "202401010003", "202401010005"}));
  manager->保存开奖记录(
      记录("202401010002", "9,9,9,9,9"));  // a pending conflict on a replaced issue
  manager->保存开奖记录(记录("202401010005", "8,8,8,8,8"));  // and one on the kept issue
  manager->批量保存开奖记录(期号记录({"202401010001"}, "1", "bnb_ffc"));
  {
    sqlite::Connection connection = manager->连接();
    connection.exec(
        "INSERT INTO 补数任务 (彩种代码, 起始期号, 结束期号, 创建时间, 更新时间) VALUES "
        "('trx_ffc', '1', '2', 't', 't')");
  }
  const qint64 last_cursor = 查询数量("SELECT MAX(游标) FROM 数据变更日志");

  const 替换结果 result = manager->替换彩种开奖记录(
      "trx_ffc", 期号记录({"202401010002", "202401010003", "202401010004"}, "0,0,0,0,0"));
  EXPECT_EQ(result.原有数量, 4);
  EXPECT_EQ(result.删除数量, 3);
  EXPECT_EQ(result.写入数量, 3);
  EXPECT_EQ(result.清理冲突数量, 1);
  EXPECT_EQ(result.保留较新数量, 1);
  EXPECT_FALSE(result.已跳过());
  EXPECT_EQ(查询行("SELECT 期号 || ':' || 开奖号码 FROM 标准开奖记录 WHERE 彩种代码 = 'trx_ffc' "
                   "ORDER BY 期号"),
            QStringList({"202401010002:0,0,0,0,0", "202401010003:0,0,0,0,0",
                         "202401010004:0,0,0,0,0", "202401010005:1,2,3,4,5"}));
  EXPECT_EQ(查询行("SELECT 期号 || ':' || 变更类型 FROM 数据变更日志 WHERE 彩种代码 = 'trx_ffc' "
                   "ORDER BY 游标"),
            QStringList({"202401010005:新增", "202401010002:替换", "202401010003:替换",
                         "202401010004:替换"}));
  EXPECT_GT(查询数量("SELECT MIN(游标) FROM 数据变更日志 WHERE 变更类型 = '替换'"), last_cursor);
  EXPECT_EQ(查询行("SELECT 期号 FROM 数据冲突记录"), QStringList({"202401010005"}));
  EXPECT_EQ(查询数量("SELECT COUNT(*) FROM 补数任务"), 0);
  EXPECT_EQ(查询数量("SELECT COUNT(*) FROM 标准开奖记录 WHERE 彩种代码 = 'bnb_ffc'"), 1);
}

TEST_F(替换裁剪, 接管期间替换只报告跳过) {
  manager->批量保存开奖记录(期号记录({"1", "2"}));
  set_platform_draw_source_override({.lottery_code = "trx_ffc", .platform_id = "p"});
  const 替换结果 result = manager->替换彩种开奖记录("trx_ffc", 期号记录({"1", "2", "3"}, "0"));
  EXPECT_TRUE(result.已跳过());
  EXPECT_EQ(result, (替换结果{.跳过数量 = 3}));
  EXPECT_EQ(转字典(result)["跳过数量"], 3);
  EXPECT_EQ(查询数量("SELECT COUNT(*) FROM 标准开奖记录 WHERE 开奖号码 = '1,2,3,4,5'"), 2);
}

TEST_F(替换裁剪, 裁剪按整数期号再按文本排序) {
  // SQLite's text-to-integer rank: 202401010005 > 202401010004 > "100" = "0100" (then text) > 99 >
  // "12-3" (12) > "abc" (0)
  manager->批量保存开奖记录(
      期号记录({"abc", "99", "0100", "202401010004", "12-3", "100", "202401010005"}));
  manager->保存开奖记录(记录("99", "9"));  // a conflict that goes with its issue
  EXPECT_EQ(manager->裁剪彩种开奖记录("trx_ffc", 100), 0);
  EXPECT_EQ(manager->裁剪彩种开奖记录(" trx_ffc ", 4), 3);
  EXPECT_EQ(查询行("SELECT 期号 FROM 标准开奖记录 ORDER BY id"),
            QStringList({"0100", "202401010004", "100", "202401010005"}));
  EXPECT_EQ(查询数量("SELECT COUNT(*) FROM 数据变更日志"), 4);
  EXPECT_EQ(查询数量("SELECT COUNT(*) FROM 数据冲突记录"), 0);
  EXPECT_EQ(manager->裁剪彩种开奖记录("trx_ffc", 0), 3);
  EXPECT_EQ(查询行("SELECT 期号 FROM 标准开奖记录"), QStringList({"202401010005"}));
  EXPECT_THROW(manager->裁剪彩种开奖记录("", 1), 开奖数据库错误);
}

// Bookkeeping rows of issues that lost their draw some other way go with the
// next trim, even one that deletes no draw.
TEST_F(替换裁剪, 未裁剪开奖时也清理无开奖的账目行) {
  manager->批量保存开奖记录(期号记录({"1", "2"}));
  manager->保存开奖记录(记录("2", "9"));  // a conflict on issue 2
  manager->会话([](sqlite::Connection& connection) {
    connection.exec("DELETE FROM 标准开奖记录 WHERE 期号 = '2'");
  });
  ASSERT_GT(查询数量("SELECT COUNT(*) FROM 数据冲突记录 WHERE 期号 = '2'"), 0);
  ASSERT_GT(查询数量("SELECT COUNT(*) FROM 数据变更日志 WHERE 期号 = '2'"), 0);
  EXPECT_EQ(manager->裁剪彩种开奖记录("trx_ffc", 100), 0);
  for (const char* table : {"数据变更日志", "数据冲突记录", "数据修正记录"}) {
    EXPECT_EQ(查询数量(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 期号 = '2'")
                           .arg(QString::fromUtf8(table))
                           .toStdString()),
              0)
        << table;
  }
  EXPECT_EQ(查询数量("SELECT COUNT(*) FROM 数据变更日志 WHERE 期号 = '1'"), 1);
}

TEST_F(替换裁剪, 全部彩种裁剪按保留期数) {
  manager->批量保存开奖记录(期号记录({"1", "2", "3"}));
  manager->批量保存开奖记录(期号记录({"1", "2"}, "1", "pl3"));
  EXPECT_EQ(manager->读取服务器开奖记录保留期数("pl3"), 300000);
  manager->保存彩种配置("low", "低频彩", "低频");
  EXPECT_EQ(manager->读取服务器开奖记录保留期数("low"), std::nullopt);
  EXPECT_EQ(manager->裁剪全部彩种开奖记录(), (std::map<QString, qint64>{}));
  EXPECT_EQ(manager->裁剪全部彩种开奖记录(1),
            (std::map<QString, qint64>{{"pl3", 1}, {"trx_ffc", 2}}));
}

}  // namespace
