#include "界面模块/智能投注/智能投注返奖观测.h"
#include "support/界面观看.h"
#include "界面模块/智能投注/scheme_editor.h"
#include "界面模块/智能投注/智能投注平台实时.h"
#include "界面模块/智能投注/智能投注平台期号.h"
#include "界面模块/智能投注/智能投注方案计价.h"
#include "界面模块/智能投注/智能投注订单结算夹具.h"

#include <QDoubleSpinBox>
#include <QTest>
#include <QTimer>

namespace 智能投注返奖观测_test {

using namespace 订单结算夹具;

PlatformRuleCatalogSnapshot catalog_1960() {
  PlatformRuleSnapshot rule;
  rule.rule_id = QStringLiteral("1078");
  rule.full_name = QStringLiteral("五星直选单式");
  rule.odds_text = QStringLiteral("90000");
  rule.base_prize_2yuan = Decimal(1960);
  PlatformRuleCatalogSnapshot c;
  c.platform_id = QStringLiteral("blueprint");
  c.game_id = QStringLiteral("203");
  c.ratio_key = QStringLiteral("1980");
  c.rules_by_id = {{rule.rule_id, rule}};
  return c;
}

QDoubleSpinBox* prize_box(SchemeEditor& editor) {
  for (auto* spin : editor.findChildren<QDoubleSpinBox*>()) {
    if (spin->toolTip().startsWith(QStringLiteral("当前星级在 2 元档下一倍命中的返奖")))
      return spin;
  }
  return nullptr;
}

// The settlement concern observes what the REST fake really paid; the live
// page reads it through the concern's face and prices with it.
class PayoutCorrection : public SettlementTest {
 protected:
  void SetUp() override {
    SettlementTest::SetUp();
    editor = std::make_unique<SchemeEditor>(nullptr, dir.filePath(QStringLiteral("strategies")));
    SmartBettingPlatformLivePage hooks;
    hooks.当前彩种 = [] { return QStringLiteral("trx_ffc"); };
    hooks.方案编辑器 = [this] { return editor.get(); };
    hooks.倒计时定时器 = &countdown;
    hooks.开奖脉冲定时器 = &pulse;
    hooks.返奖观测 = concern->返奖观测();
    live = std::make_unique<SmartBettingPlatformLive>(page, access, std::move(hooks));
  }
  void TearDown() override {
    live.reset();
    editor.reset();
    SettlementTest::TearDown();
  }

  // A read-only refresh that brought the issue and the account's catalog.
  void read_catalog() {
    SmartBettingPlatformReadResult read;
    read.platform_id = QStringLiteral("blueprint");
    read.line_id = QStringLiteral("l0");
    read.lottery_code = QStringLiteral("trx_ffc");
    read.game_id = QStringLiteral("203");
    PlatformIssueSnapshot issue;
    issue.issue_no = QStringLiteral("20261217802");
    read.issue_snapshot = issue;
    read.rule_catalog = catalog_1960();
    live->期号().应用读取结果(read);
    settle();
  }

  static betting_scheme::BettingScheme two_yuan_scheme() {
    betting_scheme::BettingScheme s = five_star_scheme(QStringLiteral("2元"));
    s.scheme_id = QStringLiteral("s-20261217801");
    s.scheme_name = QStringLiteral("五星单式");
    s.odds_prize = Decimal(1980);
    return s;
  }

  QTimer countdown;
  QTimer pulse;
  std::unique_ptr<SchemeEditor> editor;
  std::unique_ptr<SmartBettingPlatformLive> live;
};

const QString kCatalogSource = QStringLiteral(
    "已按当前登录平台玩法规则校准 2 元一倍返奖：规则 五星直选单式，赔率 90000，账号模式 1980。");

TEST_F(PayoutCorrection, 结算后的实际返奖校准编辑器和真实计价的奖金) {
  read_catalog();
  const betting_scheme::BettingScheme scheme = two_yuan_scheme();
  editor->load_scheme(scheme);
  live->期号().刷新编辑器奖金();
  QDoubleSpinBox* prize = prize_box(*editor);
  ASSERT_NE(prize, nullptr);
  EXPECT_EQ(prize->value(), 1960.0);
  EXPECT_TRUE(prize->toolTip().endsWith(kCatalogSource)) << prize->toolTip().toStdString();
  EXPECT_EQ(live->计价().执行方案(QStringLiteral("blueprint"), scheme).scheme.odds_prize,
            Decimal(1960));

  // A 2-yuan single bet at two multiples hits; the platform pays 3880, not 2 × 1960.
  BettingExecutionLedgerRecord order = real_order("20261217801", kFingerprint, {}, "4");
  order.multiple = 2;
  store({order});
  book->开奖("20261217801", true, Decimal(970));
  // The settlement and the corrected prize arrive together: never the hit
  // shown beside the uncorrected prize.
  std::optional<double> prize_when_shown;
  page.records.on_written = [&](const BettingExecutionLedgerRecord& record) {
    if (record.execution_id == order.execution_id &&
        record.settlement_outcome == PlatformOutcome::Hit)
      prize_when_shown = prize->value();
  };
  ASSERT_TRUE(concern->订单复核().刷新未结订单());
  settle();
  page.records.on_written = {};
  ASSERT_EQ(stored(order.execution_id).settlement_outcome, PlatformOutcome::Hit);
  EXPECT_EQ(prize_when_shown, 1940.0);

  // Observed: 1940 a win for a 2-yuan stake, once; the editor follows unasked.
  const QString note = QStringLiteral("（已按当前账号实际返奖观测校准 1 次，单注 1940~1940 元）");
  EXPECT_EQ(prize->value(), 1940.0);
  EXPECT_TRUE(prize->toolTip().endsWith(kCatalogSource + note)) << prize->toolTip().toStdString();
  const PlatformSchemePrize live_prize = live->期号().方案平台奖金(scheme);
  EXPECT_EQ(live_prize.prize, Decimal(1940));
  EXPECT_EQ(live_prize.source_text, kCatalogSource + note);
  // A real start prices with the corrected prize, never the saved 1980.
  const PlatformExecutionScheme priced = live->计价().执行方案(QStringLiteral("blueprint"), scheme);
  EXPECT_TRUE(priced.reason.isEmpty());
  EXPECT_EQ(priced.scheme.odds_prize, Decimal(1940));
  const auto [copies, reason] = live->计价().校准真实方案(QStringLiteral("blueprint"), {scheme});
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies.front().odds_prize, Decimal(1940));

  // Another play of the same account keeps the catalog's prize.
  betting_scheme::BettingScheme dime = scheme;
  dime.amount_mode = QStringLiteral("2角");
  EXPECT_EQ(live->期号().方案平台奖金(dime).source_text, kCatalogSource);
}

TEST_F(PayoutCorrection, 另一账号登录后不用前一账号的观测) {
  read_catalog();
  BettingExecutionLedgerRecord order = real_order("20261217801", kFingerprint, {}, "2");
  store({order});
  book->开奖("20261217801", true, Decimal(970));
  ASSERT_TRUE(concern->订单复核().刷新未结订单());
  settle();
  ASSERT_EQ(live->期号().方案平台奖金(two_yuan_scheme()).prize, Decimal(1940));

  // The same platform, line and game, another account: the new catalog
  // stands alone until that account has its own observation.
  access.change([](SmartBettingPlatformSnapshot& s) { s.account_fingerprint = "fp-player02"; });
  access.account = QStringLiteral("player02");
  EXPECT_EQ(live->期号().方案平台奖金(two_yuan_scheme()).prize, Decimal(0));
  read_catalog();
  const PlatformSchemePrize other = live->期号().方案平台奖金(two_yuan_scheme());
  EXPECT_EQ(other.prize, Decimal(1960));
  EXPECT_EQ(other.source_text, kCatalogSource);
}

TEST_F(PayoutCorrection, ShownForALook) {
  const int seconds = qEnvironmentVariableIntValue("VELQUA_LOOK_SECONDS");
  if (seconds <= 0) GTEST_SKIP() << "only for a screenshot";
  read_catalog();
  editor->load_scheme(two_yuan_scheme());
  BettingExecutionLedgerRecord order = real_order("20261217801", kFingerprint, {}, "2");
  store({order});
  book->开奖("20261217801", true, Decimal(970));
  ASSERT_TRUE(concern->订单复核().刷新未结订单());
  settle();
  editor->resize(460, 640);
  editor->show();
  // The prize's hint as the user sees it on hovering.
  if (QDoubleSpinBox* prize = prize_box(*editor)) prize->setFocus();
  界面观看::保持显示(*editor, seconds * 1000);
}

}  // namespace 智能投注返奖观测_test
