// A real start the page refuses, as a user meets it: the one prompt with its
// reason, no ceiling asked, no confirmation bound, the switch off, the
// simulation box as the user left it and nothing sent to the platform.
#include "智能投注真实运行夹具.h"

namespace 智能投注真实运行_test {

struct RefusedStart {
  enum class Fault { 未读期号, 期号已封盘, 注数超限, 金额低于最低 };
  const char* name;
  Fault fault;
  const char* reason;
  const char* summary;  // the prompt's first sentence
};

class RealStartRefused : public RealRunPage, public ::testing::WithParamInterface<RefusedStart> {
 protected:
  void arrange(RefusedStart::Fault fault) {
    using F = RefusedStart::Fault;
    scheme_store::SchemeStore store(*deps.scheme_root);
    const QString id = store.list_schemes().front().scheme_id;
    switch (fault) {
      case F::未读期号:
        fake.设置处理器("/api/game/open_time", [](const 投注平台仿真::收到的请求&) {
          return 投注平台仿真::应答{200, {{"code", 500}, {"msg", "维护中"}}, {}};
        });
        break;
      case F::期号已封盘: {
        std::lock_guard lock(issues.mutex);
        issues.remain_seconds = 0;
        break;
      }
      case F::注数超限:
        store.update_scheme(id, [](betting_scheme::BettingScheme& s) {
          s.bet_count = REAL_EXECUTION_MAX_BET_COUNT + 1;
        });
        break;
      case F::金额低于最低:
        // One four-star bet of 1 yuan; the platform takes 2 at least.
        fake.设置应答("/api/game/rules", Json::parse(R"({"code": 0, "data": {"1": {"groups": [
            {"id": 1078, "full_name": "五星直选单式", "peilv": "90000", "discount": "1"},
            {"id": 1065, "full_name": "四星直选单式", "peilv": "9000", "discount": "1"}]}}})"));
        store.update_scheme(id, [](betting_scheme::BettingScheme& s) {
          s.play_name = QStringLiteral("四星直选单式");
          s.star_level = 4;
          s.position_index_list = {1, 2, 3, 4};
          s.recommended_numbers = QStringLiteral("1234");
          s.execution_numbers = QStringLiteral("1234");
          s.bet_count = 1;
          s.amount_mode = QStringLiteral("1元");
        });
        break;
    }
  }
};

// A start the pre-check refuses asks for no ceiling, binds no confirmation,
// starts no engine and sends nothing; the page says why and the switch is off.
TEST_P(RealStartRefused, NoDialogNoConfirmationNothingSent) {
  const QString id = add_scheme(QStringLiteral("甲方案"), QStringLiteral("12345 54321"));
  arrange(GetParam().fault);
  open_page();
  log_in();
  SmartBettingAutoBettingPanel& panel = *page->auto_betting_panel();
  if (panel.simulate_box()->isChecked()) panel.simulate_box()->click();
  ASSERT_FALSE(panel.simulate_box()->isChecked());
  statuses.clear();
  boxes->warnings.clear();
  // A ceiling dialog, should one be asked, is declined: no run starts from it.
  QTimer decline;
  QObject::connect(&decline, &QTimer::timeout, [] {
    if (auto* dialog =
            qobject_cast<SmartBettingRealStartDialog*>(QApplication::activeModalWidget()))
      dialog->reject();
  });
  decline.start(20);
  panel.auto_bet_button()->click();
  ASSERT_TRUE(pump([&] {
    return page->run_control().phase() == SmartBettingRunControl::Phase::空闲 &&
           QApplication::activeModalWidget() == nullptr;
  })) << statuses.join("\n").toStdString();

  const QString reason = QString::fromUtf8(GetParam().reason);
  EXPECT_TRUE(std::any_of(statuses.begin(), statuses.end(), [&](const QString& s) {
    return s.startsWith(QStringLiteral("真实投注未开启：") + reason);
  })) << statuses.join("\n").toStdString();
  EXPECT_EQ(boxes->confirmations, 0);
  ASSERT_EQ(boxes->warnings.size(), 1) << boxes->warnings.join("\n").toStdString();
  EXPECT_TRUE(boxes->warnings.front().startsWith(QStringLiteral("真实投注未启动|") +
                                                 QString::fromUtf8(GetParam().summary)))
      << boxes->warnings.front().toStdString();
  EXPECT_TRUE(boxes->warnings.front().contains(QStringLiteral("具体原因：") + reason))
      << boxes->warnings.front().toStdString();
  expect_refused_real_start(id);
}

constexpr const char* kPrecheckSummary = "当前真实投注预审未通过，真实投注未启动。";

INSTANTIATE_TEST_SUITE_P(
    PreCheck, RealStartRefused,
    ::testing::Values(RefusedStart{"no_issue_read", RefusedStart::Fault::未读期号,
                                   "真实执行验收清单未通过：当前期号 - ", kPrecheckSummary},
                      RefusedStart{"issue_closed_for_sale", RefusedStart::Fault::期号已封盘,
                                   "真实执行验收清单未通过：当前期号 - ", kPrecheckSummary},
                      RefusedStart{
                          "preview_fails", RefusedStart::Fault::注数超限,
                          "方案“甲方案”真实投注预审未通过：当前注数 100001 注已超过 10 万注上限",
                          kPrecheckSummary},
                      RefusedStart{"amount_below_minimum", RefusedStart::Fault::金额低于最低,
                                   "方案“甲方案”真实投注预审未通过：四星直选单式 本单金额 1 "
                                   "低于平台已观察最低投注额 2",
                                   "当前方案订单金额低于平台最低投注额，真实投注未启动。"}),
    [](const ::testing::TestParamInfo<RefusedStart>& info) {
      return std::string(info.param.name);
    });

// Logged in where real betting can go, the box only says the choice: each
// click neither starts nor stops a run and asks nothing.
TEST_F(RealRunPage, ModeBoxSaysTheChoiceAndStartsNothing) {
  add_scheme(QStringLiteral("甲方案"), QStringLiteral("12345 54321"));
  open_page();
  log_in();
  SmartBettingAutoBettingPanel& panel = *page->auto_betting_panel();
  ASSERT_TRUE(panel.simulate_box()->isChecked());
  statuses.clear();
  boxes->warnings.clear();
  const struct {
    bool ticked;
    const char* status;
  } clicks[] = {{false, "已选择真实投注。"}, {true, "已选择模拟投注。"}};
  for (const auto& click : clicks) {
    SCOPED_TRACE(click.status);
    panel.simulate_box()->click();
    EXPECT_EQ(panel.simulate_box()->isChecked(), click.ticked);
    EXPECT_TRUE(statuses.contains(QString::fromUtf8(click.status)))
        << statuses.join("\n").toStdString();
    EXPECT_TRUE(boxes->warnings.isEmpty()) << boxes->warnings.join("\n").toStdString();
    EXPECT_EQ(page->run_control().phase(), SmartBettingRunControl::Phase::空闲);
    EXPECT_FALSE(panel.auto_bet_button()->isChecked());
    EXPECT_FALSE(page->真实执行().真实运行中());
  }
  EXPECT_EQ(boxes->confirmations, 0);
}

// A page on which real betting cannot go at all, and the reason it says so.
struct UnavailableReal {
  enum class Fault { 无平台, 本地平台, 无彩种, 未登录 };
  const char* name;
  Fault fault;
  const char* reason;
};

class RealUnavailable : public RealRunPage, public ::testing::WithParamInterface<UnavailableReal> {
 protected:
  void arrange(UnavailableReal::Fault fault) {
    using F = UnavailableReal::Fault;
    QComboBox* platforms = page->platform_panel()->platform_combo();
    platforms->setCurrentIndex(platforms->findData(QStringLiteral("blueprint")));
    switch (fault) {
      case F::无平台:
        platforms->setCurrentIndex(-1);
        break;
      case F::本地平台:
        platforms->addItem(QStringLiteral("本地"), LOCAL_PLATFORM_ID);
        platforms->setCurrentIndex(platforms->count() - 1);
        break;
      case F::无彩种:
        page->set_lottery_code(QString());
        break;
      case F::未登录:
        break;
    }
  }
  // The status and the one prompt of a page that keeps to simulation.
  void expect_kept_to_simulation(const QString& reason) {
    EXPECT_TRUE(statuses.contains(
        QStringLiteral("真实投注未启动：%1；当前只可以进行模拟投注。").arg(reason)))
        << statuses.join("\n").toStdString();
    ASSERT_EQ(boxes->warnings.size(), 1) << boxes->warnings.join("\n").toStdString();
    EXPECT_TRUE(boxes->warnings.front().startsWith(
        QStringLiteral("真实投注未启动|当前真实投注预审未通过，真实投注未启动。")))
        << boxes->warnings.front().toStdString();
    EXPECT_TRUE(boxes->warnings.front().endsWith(QStringLiteral("具体原因：") + reason))
        << boxes->warnings.front().toStdString();
  }
};

// Clearing the box says at once why real betting cannot go and leaves the
// user's choice standing; the start asked then is refused the same way,
// before anything is asked, confirmed, started or sent.
TEST_P(RealUnavailable, BoxAndStartKeepToSimulation) {
  const QString id = add_scheme(QStringLiteral("甲方案"), QStringLiteral("12345 54321"));
  open_page();
  arrange(GetParam().fault);
  SmartBettingAutoBettingPanel& panel = *page->auto_betting_panel();
  ASSERT_TRUE(panel.simulate_box()->isChecked());
  statuses.clear();
  boxes->warnings.clear();
  const QString reason = QString::fromUtf8(GetParam().reason);

  panel.simulate_box()->click();
  {
    SCOPED_TRACE("box cleared");
    expect_kept_to_simulation(reason);
    EXPECT_FALSE(statuses.contains(QStringLiteral("已选择真实投注。")));
    EXPECT_FALSE(panel.simulate_box()->isChecked());
    EXPECT_FALSE(page->自动投注运行中());
  }

  statuses.clear();
  boxes->warnings.clear();
  panel.auto_bet_button()->click();
  ASSERT_TRUE(pump([&] {
    return page->run_control().phase() == SmartBettingRunControl::Phase::空闲;
  })) << statuses.join("\n").toStdString();
  {
    SCOPED_TRACE("start");
    expect_kept_to_simulation(reason);
    EXPECT_EQ(boxes->confirmations, 0);
    expect_refused_real_start(id);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Availability, RealUnavailable,
    ::testing::Values(UnavailableReal{"no_platform", UnavailableReal::Fault::无平台,
                                      "当前没有可真实投注的平台。"},
                      UnavailableReal{"local_platform", UnavailableReal::Fault::本地平台,
                                      "当前没有可真实投注的平台。"},
                      UnavailableReal{"no_lottery", UnavailableReal::Fault::无彩种,
                                      "当前还没有选择彩种。"},
                      UnavailableReal{"logged_out", UnavailableReal::Fault::未登录,
                                      "登录平台后才能读取账号、余额、币种和平台当前期号。"}),
    [](const ::testing::TestParamInfo<UnavailableReal>& info) {
      return std::string(info.param.name);
    });

}  // namespace 智能投注真实运行_test
