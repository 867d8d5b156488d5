#include "界面模块/智能投注/智能投注平台实时.h"
#include "common/延后执行.h"
#include "数据模块/betting_engine.h"
#include "数据模块/betting_platforms/blueprint_adapter.h"
#include "数据模块/betting_scheme_fixture.h"
#include "界面模块/智能投注/scheme_editor.h"
#include "界面模块/智能投注/scheme_list_panel.h"
#include "界面模块/智能投注/平台访问替身.h"
#include "界面模块/智能投注/智能投注回头设置.h"
#include "界面模块/智能投注/智能投注平台期号.h"
#include "界面模块/智能投注/智能投注开奖脉冲.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注方案计价.h"
#include "界面模块/智能投注/智能投注方案设定.h"
#include "界面模块/智能投注/智能投注期号显示.h"
#include "界面模块/智能投注/智能投注模块.h"
#include "界面模块/智能投注/智能投注自动投注面板.h"
#include "界面模块/智能投注/智能投注页面目录.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace 智能投注平台实时_test {

// A session concern that offers its face.
struct 有访问的会话 : SmartBettingPlatformSession {
  SmartBettingPlatformAccess* 平台访问() override { return &access; }
  bool 已登录() const override { return access.snapshot.logged_in; }
  QString 选中平台() const override { return access.snapshot.platform_id; }
  平台访问替身 access;
};

class 平台实时页面 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    deps.platform = session;
  }
  void TearDown() override {
    delete page;
    ASSERT_TRUE(QTest::qWaitFor([] { return SmartBettingEngineHost::活动线程数() == 0; }, 20000));
  }

  时钟::测试定时器 time;
  QTemporaryDir dir;
  SmartBettingPageDependencies deps = 智能投注页面夹具::deps_in(dir);
  std::shared_ptr<有访问的会话> session = std::make_shared<有访问的会话>();
  SmartBettingModule* page = nullptr;
};

TEST_F(平台实时页面, 页面用会话的访问面建起期号和脉冲) {
  page = BaseModule::create<SmartBettingModule>(deps);
  SmartBettingPlatformLive* live = page->platform_live();
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(live->期号显示()->期号文本(), "未登录");

  // A lottery change empties the issue cache and stops the countdown.
  page->set_lottery_code(QStringLiteral("trx_ffc"));
  PlatformIssueSnapshot snapshot;
  snapshot.issue_no = QStringLiteral("202612170720");
  snapshot.remain_seconds = 30;
  snapshot.sale_open = true;
  live->期号().缓存快照({"blueprint", "l0", "203"}, snapshot);
  EXPECT_TRUE(page->timer(SmartBettingTimer::期号倒计时)->isActive());
  page->set_lottery_code(QStringLiteral("trx_3fc"));
  EXPECT_FALSE(live->期号().缓存快照().has_value());
  EXPECT_FALSE(page->timer(SmartBettingTimer::期号倒计时)->isActive());

  // Logged in on a real platform: the pulse timer runs, the tab need not be in front.
  session->access.登录(QStringLiteral("blueprint"));
  page->set_work_tab_active(false);
  live->脉冲().同步定时器();
  EXPECT_TRUE(page->timer(SmartBettingTimer::开奖脉冲)->isActive());
  session->access.登出();
  live->脉冲().登出后();
  EXPECT_FALSE(page->timer(SmartBettingTimer::开奖脉冲)->isActive());
  EXPECT_EQ(live->期号显示()->期号文本(), "未登录");
}

// The editor's 2-yuan prize field, found by its own tooltip.
QDoubleSpinBox* 奖金框(SchemeEditor* editor) {
  for (auto* spin : editor->findChildren<QDoubleSpinBox*>()) {
    if (spin->toolTip().startsWith(QStringLiteral("当前星级在 2 元档下一倍命中的返奖")))
      return spin;
  }
  return nullptr;
}

QComboBox* 档位框(SchemeEditor* editor) {
  for (auto* combo : editor->findChildren<QComboBox*>()) {
    if (combo->count() == SchemeEditor::AMOUNT_MODES().size() &&
        combo->findText(QStringLiteral("2角")) >= 0) {
      return combo;
    }
  }
  return nullptr;
}

TEST_F(平台实时页面, 方案编辑器显示账号实时奖金并随编辑和取消) {
  PlatformSessionManager sessions;
  PlatformAdapterDependencies dependencies;
  dependencies.sessions = &sessions;
  session->access.adapter = std::make_shared<BlueprintPlatformAdapter>(dependencies);
  session->access.登录(QStringLiteral("blueprint"));
  page = BaseModule::create<SmartBettingModule>(deps);
  page->set_lottery_code(QStringLiteral("trx_ffc"));
  SmartBettingPlatformLive* live = page->platform_live();
  ASSERT_NE(live, nullptr);

  // The account's catalog: rule 1078 pays 1960 for 2 yuan at one multiple.
  PlatformRuleSnapshot rule;
  rule.rule_id = QStringLiteral("1078");
  rule.full_name = QStringLiteral("五星直选单式");
  rule.odds_text = QStringLiteral("90000");
  rule.base_prize_2yuan = Decimal(1960);
  PlatformRuleCatalogSnapshot catalog;
  catalog.platform_id = QStringLiteral("blueprint");
  catalog.game_id = QStringLiteral("203");
  catalog.ratio_key = QStringLiteral("1980");
  catalog.rules_by_id = {{rule.rule_id, rule}};
  PlatformIssueSnapshot issue;
  issue.issue_no = QStringLiteral("202612170720");
  SmartBettingPlatformReadResult read;
  read.platform_id = QStringLiteral("blueprint");
  read.line_id = QStringLiteral("l0");
  read.lottery_code = QStringLiteral("trx_ffc");
  read.game_id = QStringLiteral("203");
  read.issue_snapshot = issue;
  read.rule_catalog = catalog;
  live->期号().应用读取结果(read);

  betting_scheme::BettingScheme scheme;
  scheme.scheme_name = QStringLiteral("五星单式");
  scheme.lottery_code = QStringLiteral("trx_ffc");
  scheme.play_name = QStringLiteral("五星直选单式");
  scheme.star_level = 5;
  scheme.bet_count = 3;
  scheme.recommended_numbers = QStringLiteral("12345 54321 11111");
  scheme.execution_numbers = scheme.recommended_numbers;
  scheme.amount_mode = QStringLiteral("2角");
  scheme.odds_prize = Decimal(1980);
  scheme.enabled = true;
  scheme.status = betting_scheme::SchemeStatus::Saved;
  const QString id = page->strategy_tab().store().create_scheme(scheme);
  page->刷新方案列表();

  // The editor is made a turn after the tab's first show, after the live
  // face: its loads still ask for the live prize.
  page->tabs()->setCurrentIndex(1);
  time.推进(0);
  SchemeEditor* editor = page->strategy_tab().editor();
  QDoubleSpinBox* prize = 奖金框(editor);
  QComboBox* tier = 档位框(editor);
  ASSERT_NE(prize, nullptr);
  ASSERT_NE(tier, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return page->strategy_tab()
               .list()
               ->findChild<QTableWidget*>(QStringLiteral("schemeTable"))
               ->rowCount() == 1;
  }));
  const QString source = QStringLiteral(
      "已按当前登录平台玩法规则校准 2 元一倍返奖：规则 五星直选单式，赔率 90000，"
      "账号模式 1980。");

  // Select: the live prize replaces the saved 1980, with its source.
  page->strategy_tab().list()->select_scheme_by_id(id);
  ASSERT_TRUE(editor->current_scheme().has_value());
  EXPECT_EQ(prize->value(), 1960.0);
  EXPECT_TRUE(prize->toolTip().endsWith(source)) << prize->toolTip().toStdString();

  // Edit: a typed prize gives way to the live one when the amount changes.
  page->strategy_tab().on_edit_requested(id);
  ASSERT_TRUE(editor->is_editing());
  EXPECT_EQ(prize->value(), 1960.0);
  prize->setValue(1500);
  tier->setCurrentText(QStringLiteral("1元"));
  EXPECT_EQ(prize->value(), 1960.0);
  EXPECT_TRUE(prize->toolTip().endsWith(source));

  // Cancel: the stored scheme comes back, and with it the live prize.
  prize->setValue(1500);
  for (auto* button : editor->findChildren<QPushButton*>()) {
    if (button->text() == QStringLiteral("取消")) button->click();
  }
  EXPECT_FALSE(editor->is_editing());
  EXPECT_EQ(tier->currentText(), QStringLiteral("2角"));
  EXPECT_EQ(prize->value(), 1960.0);
  EXPECT_TRUE(prize->toolTip().endsWith(source));

  // Logged out: no live prize, the saved one and its hint are shown.
  session->access.登出();
  page->strategy_tab().on_edit_requested(id);
  EXPECT_EQ(prize->value(), 1980.0);
  EXPECT_TRUE(prize->toolTip().endsWith(QStringLiteral("当前使用方案保存的返奖口径。")));
  page->strategy_tab().on_cancel();
  // The adapter's session table goes with this scope.
  delete page;
  page = nullptr;
}

struct 记下的对话框 : SmartBettingDialogs {
  QStringList warnings;
  void 警告(QWidget*, const QString& title, const QString& text) override {
    warnings << title + QStringLiteral("|") + text;
  }
  void 信息(QWidget*, const QString&, const QString&) override {}
  bool 询问(QWidget*, const QString&, const QString&) override { return true; }
};

TEST_F(平台实时页面, 缺少彩种提示每个平台和彩种只出现一次) {
  auto dialogs = std::make_shared<记下的对话框>();
  deps.dialogs = dialogs;
  session->access.snapshot.platform_id = QStringLiteral("blueprint");
  page = BaseModule::create<SmartBettingModule>(deps);
  const auto 换彩种 = [this](const char* code) {
    页面刷新上下文 context;
    context.lottery_type = QString::fromUtf8(code);
    page->update_data(context);
    time.推进(0);
  };
  const auto 重新显示 = [this] {
    page->hide();
    page->show();
    time.推进(0);
  };

  // Hidden: nothing is said, and the pair is not used up.
  换彩种("cqssc");
  EXPECT_TRUE(dialogs->warnings.isEmpty());
  page->show();
  time.推进(0);
  ASSERT_EQ(dialogs->warnings.size(), 1);
  EXPECT_TRUE(dialogs->warnings[0].startsWith(QStringLiteral("当前平台没有该彩种|")));
  EXPECT_TRUE(dialogs->warnings[0].contains(QStringLiteral("该彩种不在当前平台智能投注范围内，")));

  // The same pair again, by showing, by a refresh, and after a lottery the
  // platform has: no second box.
  重新显示();
  换彩种("cqssc");
  换彩种("trx_ffc");
  换彩种("cqssc");
  EXPECT_EQ(dialogs->warnings.size(), 1);

  // Another lottery, then another platform with the first: once each.
  换彩种("hash_3fc");
  EXPECT_EQ(dialogs->warnings.size(), 2);
  session->access.snapshot.platform_id = QStringLiteral("huizhong");
  换彩种("cqssc");
  重新显示();
  EXPECT_EQ(dialogs->warnings.size(), 3);
}

TEST_F(平台实时页面, 首期倍数是引擎按当前全局修正会下的倍数) {
  page = BaseModule::create<SmartBettingModule>(deps);
  SmartBettingSchemePricing& pricing = page->platform_live()->计价();
  SmartBettingAutoBettingPanel* panel = page->auto_betting_panel();
  using json = nlohmann::ordered_json;
  struct 用例 {
    const char* method;
    json params;
    bool corrected;
    const char* mode;
    int factor;
    qint64 first;  // by hand
  };
  const 用例 cases[] = {
      {"固定金额", json{{"fixed_multiplier", 3}}, false, "×", 1, 3},
      {"固定金额", json{{"fixed_multiplier", 3}}, true, "×", 2, 6},
      {"固定金额", json{{"fixed_multiplier", 3}}, true, "÷", 2, 1},
      {"固定金额", json{{"fixed_multiplier", 3}}, true, "÷", 5, 1},
      {"斐波那契倍投", json{{"start_index", 6}}, true, "×", 3, 24},
      {"斐波那契倍投", json{{"start_index", 6}}, true, "÷", 3, 2},
      {"固定金额", json{{"fixed_multiplier", "三倍"}}, true, "×", 2, 2},
  };
  for (const 用例& c : cases) {
    SCOPED_TRACE(std::string(c.method) + c.params.dump() + c.mode + std::to_string(c.factor));
    if (panel->multiplier_box()->isChecked() != c.corrected) panel->multiplier_box()->click();
    panel->multiplier_mode_combo()->setCurrentText(QString::fromUtf8(c.mode));
    panel->multiplier_factor_spin()->setValue(c.factor);
    const auto scheme = betting_scheme_fixture::scheme_with(c.method, c.params, 2);
    EXPECT_EQ(pricing.首期倍数(scheme), c.first);
    // The engine's own preview under the correction a start would hand it.
    betting_engine_persistence::PersistenceOptions no_files;
    no_files.record_persistence_enabled = false;
    BettingEngine engine(no_files);
    engine.configure_global_multiplier_adjustment(page->return_settings()->correction());
    EXPECT_EQ(engine.preview_first_multiple(scheme).executed_multiplier, c.first);
    // Two notes at 2角 per multiple, the first multiple applied.
    EXPECT_EQ(pricing.首期金额({scheme, scheme}), Decimal::parse("0.4") * Decimal(2 * c.first));
  }
}

}  // namespace 智能投注平台实时_test
