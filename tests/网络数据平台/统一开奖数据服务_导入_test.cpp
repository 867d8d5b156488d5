#include "开奖库测试工具.h"
#include "网络数据平台/统一开奖数据服务.h"

#include "support/test_literals.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class 历史文件导入测试 : public 开奖库测试 {
 protected:
  void SetUp() override {
    开奖库测试::SetUp();
    service.emplace(std::make_shared<const 数据库管理器>(std::nullopt, path));
  }

  QString write_file(const QString& name, const QByteArray& bytes) const {
    const QString file_path = folder + QLatin1Char('/') + name;
    QFile file(file_path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return file_path;
  }

  // Stored draws of a lottery as "issue|numbers|time", by issue.
  QStringList stored(const char* code = "trx_ffc") const {
    return 查询行("SELECT 期号, 开奖号码, 开奖时间 FROM 标准开奖记录 WHERE 彩种代码 = '" +
                  std::string(code) + "' ORDER BY 期号");
  }
  qint64 audit_rows() const { return 查询数量("SELECT COUNT(*) FROM 历史文件导入记录"); }

  template <typename Call>
  static QString error_of(Call&& call) {
    try {
      call();
    } catch (const 无效值错误& error) {
      return error.消息();
    }
    return QStringLiteral("(no error)");
  }

  std::optional<统一开奖数据服务> service;
};

struct EncodedFixture {
  const char* name;
  const char* code;
  QByteArray bytes;
};

// The same three draws and one broken line, in each encoding a history file comes in.
const EncodedFixture kEncodedFixtures[] = {
    {"utf8_bom.csv", "trx_ffc",
     QByteArray("\xEF\xBB\xBF"
                "期号,开奖号码,开奖时间\n"
                "202606010001,1 2 3 4 5,\n"
                "202606010002,一二三四五,\n"
                "202606010003,12345,2026-06-01 00:03:00\n")},
    {"plain_utf8.csv", "bnb_ffc",
     QByteArray("期号,开奖号码,开奖时间\n"
                "202606010001,1 2 3 4 5,\n"
                "202606010002,一二三四五,\n"
                "202606010003,12345,2026-06-01 00:03:00\n")},
    {"gb18030.csv", "hash_ffc",
     QByteArray::fromHex("c6dabac52cbfaabdb1bac5c2eb2cbfaabdb1cab1bce40a3230323630363031303030312c"
                         "3120322033203420352c0a3230323630363031303030322cd2bbb6fec8fdcbc4cee52c0a"
                         "3230323630363031303030332c31323334352c323032362d30362d30312030303a30333a"
                         "30300a")},
};

TEST_F(历史文件导入测试, 三种编码的文件都能导入并列出问题行) {
  for (const auto& fixture : kEncodedFixtures) {
    SCOPED_TRACE(fixture.name);
    const QString code = QString::fromLatin1(fixture.code);
    const QString file = write_file(QString::fromLatin1(fixture.name), fixture.bytes);
    const auto result =
        service->导入历史文件(file, QStringLiteral(" ") + code, QStringLiteral("  "));
    EXPECT_EQ(result.彩种代码, code);
    EXPECT_EQ(result.文件名称, QString::fromLatin1(fixture.name));
    EXPECT_EQ(result.来源名称, q("历史文件导入"));
    EXPECT_EQ(result.运行状态, q("部分成功"));
    EXPECT_EQ(result.总行数, 3);
    EXPECT_EQ(result.新增条数, 2);
    EXPECT_EQ(result.相同条数, 0);
    EXPECT_EQ(result.冲突条数, 0);
    EXPECT_EQ(result.无效条数, 1);
    EXPECT_EQ(result.问题列表, QStringList{q("第 3 行：开奖号码包含无法识别的字符：一二三四五")});
    EXPECT_EQ(stored(fixture.code), (QStringList{q("202606010001|1,2,3,4,5|2026-06-01 00:01:00"),
                                                 q("202606010003|1,2,3,4,5|2026-06-01 00:03:00")}));
  }
  EXPECT_EQ(查询文本("SELECT 来源载荷 FROM 标准开奖记录 WHERE 彩种代码 = 'hash_ffc' AND 期号 = "
                     "'202606010003'"),
            q("历史文件：gb18030.csv，第 4 行"));
  EXPECT_EQ(查询文本("SELECT 来源名称 || '|' || 来源期号 || '|' || 数据状态 FROM 标准开奖记录 "
                     "WHERE 彩种代码 = 'trx_ffc' AND 期号 = '202606010001'"),
            q("历史文件导入|202606010001|正式"));
  EXPECT_EQ(查询行("SELECT 彩种代码, 文件名称, 来源名称, 运行状态, 总行数, 新增条数, 相同条数, "
                   "冲突条数, 无效条数, 问题摘要 FROM 历史文件导入记录 ORDER BY id DESC LIMIT 1"),
            QStringList{q("hash_ffc|gb18030.csv|历史文件导入|部分成功|3|2|0|0|1|"
                          "第 3 行：开奖号码包含无法识别的字符：一二三四五")});
  EXPECT_EQ(audit_rows(), 3);
}

TEST_F(历史文件导入测试, 第二次导入同一文件只有相同) {
  const QString file = write_file(QStringLiteral("draws.txt"),
                                  "issue numbers time\n"
                                  "202606010001 12345\n"
                                  "\n"
                                  "202606010002 1,2,3,4,6 2026-06-01 00:02:00\n");
  const auto first = service->导入历史文件(file, QStringLiteral("trx_ffc"));
  EXPECT_EQ(first.运行状态, q("成功"));
  EXPECT_EQ(first.新增条数, 2);
  const auto second =
      service->导入历史文件(file, QStringLiteral("trx_ffc"), QStringLiteral("别的来源"));
  EXPECT_EQ(second.运行状态, q("成功"));
  EXPECT_EQ(second.新增条数, 0);
  EXPECT_EQ(second.相同条数, 2);
  // Unchanged draws keep the source that first stored them.
  EXPECT_EQ(查询数量("SELECT COUNT(*) FROM 标准开奖记录 WHERE 来源名称 = '历史文件导入'"), 2);
}

TEST_F(历史文件导入测试, 号码不同记为冲突且不改已存号码) {
  service->导入历史文件(write_file(QStringLiteral("a.csv"), "202606010001,12345\n"),
                        QStringLiteral("trx_ffc"));
  const auto result = service->导入历史文件(
      write_file(QStringLiteral("b.csv"), "202606010001,54321\n202606010002,11111\n"),
      QStringLiteral("trx_ffc"));
  EXPECT_EQ(result.运行状态, q("部分成功"));
  EXPECT_EQ(result.新增条数, 1);
  EXPECT_EQ(result.冲突条数, 1);
  EXPECT_EQ(stored().front(), q("202606010001|1,2,3,4,5|2026-06-01 00:01:00"));
}

TEST_F(历史文件导入测试, 全部坏行时失败且问题最多一百条) {
  QByteArray bytes;
  for (int i = 1; i <= 150; ++i) {
    bytes += QByteArray::number(202606010000LL + i) + " 123\n";
  }
  const auto result = service->导入历史文件(write_file(QStringLiteral("broken.txt"), bytes),
                                            QStringLiteral("trx_ffc"));
  EXPECT_EQ(result.运行状态, q("失败"));
  EXPECT_EQ(result.总行数, 150);
  EXPECT_EQ(result.无效条数, 150);
  ASSERT_EQ(result.问题列表.size(), 100);
  EXPECT_EQ(result.问题列表.front(), q("第 1 行：开奖号码位数应为 5 位，实际为 3 位"));
  EXPECT_TRUE(stored().isEmpty());
  // The audit keeps the first ten problems.
  EXPECT_EQ(查询文本("SELECT 问题摘要 FROM 历史文件导入记录").split(q("；")).size(), 10);
  EXPECT_EQ(查询文本("SELECT 运行状态 FROM 历史文件导入记录"), q("失败"));
}

TEST_F(历史文件导入测试, 号码位数可以指定) {
  const QString file = write_file(QStringLiteral("three.tsv"), "issue\tnumbers\n2026001\t1 2 3\n");
  const auto refused = service->预览历史文件(file, QStringLiteral("pl3"), QString(), 5);
  EXPECT_EQ(refused.无效条数, 1);
  const auto any = service->预览历史文件(file, QStringLiteral("pl3"), QString(), 0);
  EXPECT_EQ(any.新增条数, 1);
  EXPECT_EQ(any.运行状态, q("成功"));
  EXPECT_EQ(
      error_of([&] { service->预览历史文件(file, QStringLiteral("pl3"), QString(), q("x")); }),
      q("号码位数必须是非负整数"));
  EXPECT_EQ(error_of([&] { service->预览历史文件(file, QStringLiteral("pl3"), QString(), 2.5); }),
            q("号码位数必须是非负整数"));
}

TEST_F(历史文件导入测试, 预览不写任何东西) {
  service->导入历史文件(write_file(QStringLiteral("base.csv"), "202606010001,12345\n"),
                        QStringLiteral("trx_ffc"));
  const qint64 audits = audit_rows();
  const auto preview = service->预览历史文件(
      write_file(QStringLiteral("next.csv"),
                 "202606010001,12345\n202606010002,12345\n202606010002,99999\nbad\n"),
      QStringLiteral("trx_ffc"));
  EXPECT_EQ(preview.新增条数, 1);
  EXPECT_EQ(preview.相同条数, 1);
  EXPECT_EQ(preview.冲突条数, 1);  // a duplicate inside the file with another number
  EXPECT_EQ(preview.无效条数, 1);
  EXPECT_EQ(preview.运行状态, q("部分成功"));
  EXPECT_EQ(stored().size(), 1);
  EXPECT_EQ(audit_rows(), audits);
}

TEST_F(历史文件导入测试, 坏输入给出原文错误且不写入) {
  const QString good = write_file(QStringLiteral("good.csv"), "202606010001,12345\n");
  const QString missing = folder + QStringLiteral("/missing.csv");
  const QString json = write_file(QStringLiteral("draws.json"), "202606010001,12345\n");
  const QString binary =
      write_file(QStringLiteral("binary.csv"), QByteArray("\xFF\xFE\xFF\x81", 4));
  struct Case {
    std::function<void()> call;
    QString message;
  };
  const Case cases[] = {
      {[&] { service->导入历史文件(missing, QStringLiteral("trx_ffc")); },
       q("历史文件不存在：") + missing},
      {[&] { service->导入历史文件(folder, QStringLiteral("trx_ffc")); },
       q("历史文件不存在：") + folder},
      {[&] { service->导入历史文件(json, QStringLiteral("trx_ffc")); },
       q("历史文件只支持 txt、CSV 或 TSV 格式")},
      {[&] { service->导入历史文件(binary, QStringLiteral("trx_ffc")); },
       q("无法识别历史文件编码：binary.csv")},
      {[&] { service->导入历史文件(good, QStringLiteral("no_such")); },
       q("彩种 no_such 尚未配置，请先保存彩种配置")},
      {[&] { service->导入历史文件(good, QStringLiteral("  ")); }, q("彩种代码不能为空")},
      {[&] { service->替换历史底仓(binary, QStringLiteral("trx_ffc")); },
       q("无法识别历史文件编码：binary.csv")},
      {[&] { service->替换历史底仓(good, QStringLiteral("no_such")); },
       q("彩种 no_such 尚未配置，请先保存彩种配置")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_of(c.call), c.message);
  }
  EXPECT_TRUE(stored().isEmpty());
  EXPECT_EQ(audit_rows(), 0);
  // Upper-case extensions are accepted.
  const QString upper = write_file(QStringLiteral("UPPER.TXT"), "202606010001 12345\n");
  EXPECT_EQ(service->导入历史文件(upper, QStringLiteral("trx_ffc")).新增条数, 1);
}

TEST_F(历史文件导入测试, 替换底仓保留文件内第一次出现的号码) {
  service->导入历史文件(
      write_file(QStringLiteral("old.csv"), "202605310001,11111\n202605310002,22222\n"),
      QStringLiteral("trx_ffc"));
  const auto result = service->替换历史底仓(
      write_file(QStringLiteral("base.csv"),
                 "issue,numbers\n202606010001,12345\n202606010002,23456\n202606010001,99999\n"),
      QStringLiteral("trx_ffc"));
  EXPECT_EQ(result.来源名称, q("手动历史底仓"));
  EXPECT_EQ(result.运行状态, q("部分成功"));
  EXPECT_EQ(result.总行数, 3);
  EXPECT_EQ(result.原有条数, 2);
  EXPECT_EQ(result.删除条数, 2);
  EXPECT_EQ(result.写入条数, 2);
  EXPECT_EQ(result.重复条数, 1);
  EXPECT_EQ(result.无效条数, 1);
  EXPECT_EQ(result.裁剪条数, 0);
  EXPECT_EQ(
      result.问题列表,
      QStringList{q("第 0 行：期号 202606010001 在文件内重复且号码不同，已保留第一次出现的号码")});
  EXPECT_EQ(stored(), (QStringList{q("202606010001|1,2,3,4,5|2026-06-01 00:01:00"),
                                   q("202606010002|2,3,4,5,6|2026-06-01 00:02:00")}));
  EXPECT_EQ(查询行("SELECT 运行状态, 新增条数, 相同条数, 冲突条数, 无效条数 FROM 历史文件导入记录 "
                   "ORDER BY id DESC LIMIT 1"),
            QStringList{q("底仓替换-部分成功|2|1|0|1")});
}

TEST_F(历史文件导入测试, 替换底仓按期号保留最新的若干期) {
  const auto result = service->替换历史底仓(
      write_file(QStringLiteral("base.txt"), "9 12345\n10 12345\n0011 12345\nA1 12345\nB1 12345\n"),
      QStringLiteral("tw_5fc"), QString(), QVariant(), 3);
  EXPECT_EQ(result.运行状态, q("成功"));
  EXPECT_EQ(result.写入条数, 3);
  EXPECT_EQ(result.裁剪条数, 2);
  EXPECT_EQ(stored("tw_5fc"),
            (QStringList{q("0011|1,2,3,4,5|"), q("10|1,2,3,4,5|"), q("9|1,2,3,4,5|")}));
}

TEST_F(历史文件导入测试, 没有可用记录的底仓文件不清空已有数据) {
  service->导入历史文件(write_file(QStringLiteral("old.csv"), "202605310001,11111\n"),
                        QStringLiteral("trx_ffc"));
  const auto result = service->替换历史底仓(write_file(QStringLiteral("bad.csv"), "x,abc\n"),
                                            QStringLiteral("trx_ffc"));
  EXPECT_EQ(result.运行状态, q("失败"));
  EXPECT_EQ(result.写入条数, 0);
  EXPECT_EQ(result.无效条数, 1);
  EXPECT_EQ(stored().size(), 1);
  EXPECT_EQ(查询文本("SELECT 运行状态 FROM 历史文件导入记录 ORDER BY id DESC LIMIT 1"),
            q("底仓替换-失败"));
}

TEST_F(历史文件导入测试, 接管期间替换底仓不写入并说明原因) {
  service->导入历史文件(write_file(QStringLiteral("old.csv"), "202605310001,11111\n"),
                        QStringLiteral("trx_ffc"));
  平台接管参数 takeover;
  takeover.lottery_code = QStringLiteral("trx_ffc");
  takeover.platform_id = QStringLiteral("demo");
  ASSERT_TRUE(set_platform_draw_source_override(takeover));
  const auto result = service->替换历史底仓(
      write_file(QStringLiteral("new.csv"), "202606010001,12345\n"), QStringLiteral("trx_ffc"));
  EXPECT_EQ(result.运行状态, q("失败"));
  EXPECT_EQ(result.写入条数, 0);
  ASSERT_EQ(result.问题列表.size(), 1);
  EXPECT_TRUE(result.问题列表.front().startsWith(q("第 0 行：")));
  EXPECT_EQ(stored(), QStringList{q("202605310001|1,1,1,1,1|2026-05-31 00:01:00")});
}

TEST_F(历史文件导入测试, 模板从不覆盖已有文件) {
  const QString template_path = folder + QStringLiteral("/nested/模板.CSV");
  EXPECT_EQ(service->生成历史文件模板(template_path), template_path);
  QFile written(template_path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray content = written.readAll();
  written.close();
  EXPECT_EQ(content, QByteArray("\xEF\xBB\xBF"
                                "issue,numbers,open_time\n"
                                "202606010001,\"1,2,3,4,5\",2026-06-01 00:01:00\n"));
  EXPECT_EQ(error_of([&] { service->生成历史文件模板(template_path); }),
            q("模板文件已存在，为避免覆盖请换一个文件名：") + template_path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), content);
  EXPECT_EQ(error_of([&] { service->生成历史文件模板(folder + QStringLiteral("/t.txt")); }),
            q("历史导入模板文件必须使用 .csv 后缀"));
  // The template imports as it stands.
  const auto imported = service->导入历史文件(template_path, QStringLiteral("trx_ffc"));
  EXPECT_EQ(imported.运行状态, q("成功"));
  EXPECT_EQ(stored(), QStringList{q("202606010001|1,2,3,4,5|2026-06-01 00:01:00")});
}

}  // namespace
