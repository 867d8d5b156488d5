/*
 * Hands plan sheets to a scheme store and checks both the returned verdict and what the store then
 * holds. 计划 builds the sheet, and a callback passed to 添加计划至智能投注 takes the proposed name and
 * returns the one to store, or nothing to cancel. The fixture opens a store of its own for each
 * test, so no scheme carries over from one test to the next.
 */
#include "数据模块/计划智能投注交接.h"
#include "support/test_runtime.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include <unistd.h>

namespace 计划智能投注交接_test {

QByteArray 读(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void 写(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

标准计划单 计划(const QString& id = QStringLiteral("JH-1")) {
  标准计划单 plan;
  plan.计划编号 = id;
  plan.彩种代码 = QStringLiteral("demo");
  plan.模板编号 = QStringLiteral("直选大底");
  plan.推荐号码列表 = {QStringLiteral("345"), QStringLiteral("123")};
  plan.推荐号码文本 = QStringLiteral("345 123");
  plan.计划周期 = 3;
  return plan;
}

class 计划智能投注交接 : public ::testing::Test {
 protected:
  scheme_store::SchemeStore store{test_runtime::fresh_dir("handoff_schemes")};
};

TEST_F(计划智能投注交接, 默认名称按下一个编号并建成待配置方案) {
  // Three stored schemes make the next proposal 方案4. Each needs its own plan id, JH-0 to JH-2,
  // because an id already in the store is refused.
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(添加计划至智能投注(计划(QString("JH-%1").arg(i)), {}, store,
                                 [](const QString& n) { return n; })
                  .结论,
              智能投注添加结论::已添加);
  }
  QString proposed;
  const auto result = 添加计划至智能投注(计划("JH-new"), {"345", "123"}, store,
                                         [&](const QString& name) -> std::optional<QString> {
                                           proposed = name;
                                           return QStringLiteral("我的方案");
                                         });
  EXPECT_EQ(proposed, QStringLiteral("方案4"));
  ASSERT_EQ(result.结论, 智能投注添加结论::已添加);
  const auto scheme = store.get_scheme(result.方案编号);
  ASSERT_TRUE(scheme);
  EXPECT_EQ(scheme->scheme_name, QStringLiteral("我的方案"));
  EXPECT_EQ(scheme->status, betting_scheme::SchemeStatus::Unconfigured);
  EXPECT_EQ(scheme->source_plan_id, QStringLiteral("JH-new"));
}

TEST_F(计划智能投注交接, 重复添加与取消命名都不存任何东西) {
  auto named = [](const QString& n) -> std::optional<QString> { return n; };
  ASSERT_EQ(添加计划至智能投注(计划(), {}, store, named).结论, 智能投注添加结论::已添加);
  auto marked_free = 计划();  // whatever its own mark says
  // The fresh sheet carries no mark from the first add, so the refusal has to come from the id
  // JH-1 found in the store.
  const auto again = 添加计划至智能投注(marked_free, {}, store, named);
  EXPECT_EQ(again.结论, 智能投注添加结论::失败);
  EXPECT_EQ(智能投注添加失败文本(again.错误),
            QStringLiteral("添加至智能投注失败：该计划已添加至智能投注，请勿重复添加"));
  const auto cancelled =
      添加计划至智能投注(计划("JH-2"), {}, store, [](const QString&) { return std::nullopt; });
  EXPECT_EQ(cancelled.结论, 智能投注添加结论::已取消);
  // One scheme proves that neither the duplicate nor the cancelled JH-2 left anything behind.
  EXPECT_EQ(store.list_schemes().size(), 1U);
}

TEST(计划智能投注交接准入, 已添加或无出号逻辑的计划不能添加) {
  auto plan = 计划();
  EXPECT_TRUE(计划可添加至智能投注(plan));
  plan.自动投注状态 = QStringLiteral("已添加至智能投注");
  EXPECT_FALSE(计划可添加至智能投注(plan));
  // A default sheet has no mark either, so it is its missing content that keeps it out.
  标准计划单 empty;
  EXPECT_FALSE(计划可添加至智能投注(empty));
}

}  // namespace 计划智能投注交接_test
