#include "开奖库测试工具.h"
#include "网络数据平台/unified_lottery_data_service.h"

#include "support/test_literals.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class 统一读取测试 : public 开奖库测试 {
 protected:
  void SetUp() override {
    开奖库测试::SetUp();
    service.emplace(std::make_shared<const 数据库管理器>(std::nullopt, path));
  }

  // Consecutive trx_ffc draws from period 1 of 2026-06-01.
  void store(int count, int first_period = 1) {
    std::vector<标准开奖记录> records;
    for (int i = 0; i < count; ++i) {
      const int period = first_period + i;
      const QString issue = QStringLiteral("20260601%1").arg(period, 4, 10, QLatin1Char('0'));
      records.push_back(记录(issue, QStringLiteral("1,2,3,4,5")));
    }
    manager->批量保存开奖记录(records);
  }

  static QStringList issues(const std::vector<已存开奖记录>& rows) {
    QStringList out;
    for (const auto& row : rows) {
      out << row.期号;
    }
    return out;
  }

  static QString error_of(const std::function<void()>& call) {
    try {
      call();
    } catch (const 无效值错误& error) {
      return error.消息();
    }
    return QStringLiteral("(no error)");
  }

  std::optional<UnifiedLotteryDataService> service;
};

TEST_F(统一读取测试, 限制条数的校验和上限) {
  const QString code = QStringLiteral("trx_ffc");
  const struct {
    QVariant limit;
    const char* message;
  } bad[] = {
      {0, "限制条数必须大于 0"},       {-5, "限制条数必须大于 0"},
      {q("-5"), "限制条数必须大于 0"}, {q("abc"), "限制条数必须是正整数"},
      {2.5, "限制条数必须是正整数"},   {QVariant(), "限制条数必须是正整数"},
  };
  for (const auto& c : bad) {
    EXPECT_EQ(error_of([&] { service->读取最新开奖记录(code, c.limit); }), q(c.message));
    EXPECT_EQ(error_of([&] { service->读取历史窗口开奖记录(code, c.limit); }), q(c.message));
    EXPECT_EQ(error_of([&] { service->读取增量开奖记录(0, c.limit); }), q(c.message));
  }
  EXPECT_EQ(error_of([&] { service->读取最新开奖记录(QStringLiteral(" ")); }),
            q("彩种代码不能为空"));
  EXPECT_EQ(error_of([&] { service->读取增量开奖记录(q("x")); }), q("起始游标必须是非负整数"));
}

TEST_F(统一读取测试, 超过一万条只读一万条) {
  store(统一开奖数据服务::最大单次查询条数 + 1);
  const auto newest = service->读取最新开奖记录(QStringLiteral("trx_ffc"), 50000);
  ASSERT_EQ(newest.size(), 10000u);
  EXPECT_EQ(newest.front().期号, q("2026060110001"));
  EXPECT_EQ(service->读取历史窗口开奖记录(QStringLiteral("trx_ffc")).size(), 10000u);
  EXPECT_EQ(service->读取最新开奖记录(QStringLiteral("trx_ffc"), q("3")).size(), 3u);
}

TEST_F(统一读取测试, 最新期号与历史窗口) {
  EXPECT_EQ(service->读取最新期号(QStringLiteral("trx_ffc")), QString());
  store(5);
  EXPECT_EQ(service->读取最新期号(QStringLiteral(" trx_ffc ")), q("202606010005"));
  EXPECT_EQ(issues(service->读取最新开奖记录(QStringLiteral("trx_ffc"), 2)),
            (QStringList{q("202606010005"), q("202606010004")}));
  EXPECT_EQ(issues(service->读取历史窗口开奖记录(QStringLiteral("trx_ffc"), 2, q("202606010003"))),
            (QStringList{q("202606010003"), q("202606010002")}));
  EXPECT_EQ(
      issues(service->读取历史窗口开奖记录(QStringLiteral("trx_ffc"), 2, q("202606010003"), false)),
      (QStringList{q("202606010002"), q("202606010001")}));
}

TEST_F(统一读取测试, 期号范围的校验与分页) {
  store(6);
  const QString code = QStringLiteral("trx_ffc");
  EXPECT_EQ(error_of([&] { service->读取期号范围开奖记录(code, q("2026A"), q("202606010003")); }),
            q("期号范围查询暂时只支持纯数字期号"));
  EXPECT_EQ(error_of([&] { service->读取期号范围开奖记录(code, q("1"), q("")); }),
            q("期号范围查询暂时只支持纯数字期号"));
  EXPECT_EQ(
      error_of([&] { service->读取期号范围开奖记录(code, q("202606010005"), q("202606010003")); }),
      q("起始期号不能大于结束期号"));
  EXPECT_EQ(
      error_of([&] { service->读取期号范围开奖记录(code, q("1"), q("2"), QVariant(), q("x1")); }),
      q("范围分页起点暂时只支持纯数字期号"));
  EXPECT_EQ(error_of([&] { service->读取期号范围开奖记录(code, q("1"), q("2"), q("many")); }),
            q("范围查询限制条数必须是正整数"));
  // Leading zeros do not make the start the greater one.
  EXPECT_EQ(service->读取期号范围开奖记录(code, q("0202606010002"), q("202606010003")).size(), 2u);

  EXPECT_EQ(issues(service->读取期号范围开奖记录(code, q(" 202606010002 "), q("202606010005"), 2)),
            (QStringList{q("202606010002"), q("202606010003")}));
  EXPECT_EQ(issues(service->读取期号范围开奖记录(code, q("202606010002"), q("202606010005"), 2,
                                                 q("202606010003"))),
            (QStringList{q("202606010004"), q("202606010005")}));
  // A limit below 1 still reads one row; no limit reads the whole range.
  EXPECT_EQ(service->读取期号范围开奖记录(code, q("202606010001"), q("202606010006"), 0).size(),
            1u);
  EXPECT_EQ(service->读取期号范围开奖记录(code, q("202606010001"), q("202606010006")).size(), 6u);
}

TEST_F(统一读取测试, 增量读取多取一条判断是否还有更多) {
  EXPECT_EQ(service->读取最新数据变更游标(), 0);
  const auto empty = service->读取增量开奖记录(7);
  EXPECT_EQ(empty.起始游标, 7);
  EXPECT_EQ(empty.下一游标, 7);
  EXPECT_FALSE(empty.是否还有更多);
  EXPECT_TRUE(empty.记录列表.empty());

  store(3);
  const auto first = service->读取增量开奖记录(-4, 2);
  EXPECT_EQ(first.起始游标, 0);
  ASSERT_EQ(first.记录列表.size(), 2u);
  EXPECT_TRUE(first.是否还有更多);
  EXPECT_EQ(first.下一游标, first.记录列表.back().变更游标);
  EXPECT_EQ(first.记录列表.front().变更类型, q("新增"));

  const auto rest = service->读取增量开奖记录(first.下一游标, 2, QStringLiteral("trx_ffc"));
  ASSERT_EQ(rest.记录列表.size(), 1u);
  EXPECT_FALSE(rest.是否还有更多);
  EXPECT_EQ(rest.记录列表.front().记录.期号, q("202606010003"));
  EXPECT_EQ(rest.下一游标, service->读取最新数据变更游标());
  EXPECT_TRUE(service->读取增量开奖记录(0, 500, QStringLiteral("bnb_ffc")).记录列表.empty());
}

}  // namespace
