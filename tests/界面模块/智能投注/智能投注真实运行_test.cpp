// A real run through the whole page, as a user drives it: login on the
// loopback platform, the real-start confirmation with its loss ceiling,
// several issues drawn with wins and losses, every order settled by the
// platform's order list, and the page's real figures equal to what the
// platform's balance moved. The engine runs on its thread; every delay of
// the page's concerns is virtual time the test moves on.
#include "智能投注真实运行夹具.h"

namespace 智能投注真实运行_test {

TEST_F(RealRunPage, OneSchemeOverSeveralIssuesSettlesEveryOrderAndTheTotalsMatchTheBalance) {
  add_scheme(QStringLiteral("五星实盘"), QStringLiteral("12345 54321 11111"));
  open_page();
  log_in();
  start_real(QStringLiteral("200"));
  EXPECT_EQ(boxes->confirmations, 1);

  // Wins and losses in turn.
  const std::vector<bool> outcomes = {true, false, true, false};
  const std::size_t lost = 2;
  for (std::size_t k = 0; k < outcomes.size(); ++k) {
    SCOPED_TRACE(k);
    const int n = 41 + int(k);
    ASSERT_TRUE(pump([&] { return !orders_of(issue(n)).empty(); }))
        << statuses.join("\n").toStdString();
    if (k == lost) {
      // The platform took the order but its answer never came: the run goes
      // on and the order is found by the read-only query, never sent again.
      fake.设置路径故障("/api/bet/add", 投注平台仿真::路径故障::无);
      EXPECT_TRUE(pump([&] {
        return statuses.contains(
            QStringLiteral("本期订单回执正在后台只读核对，同方案同一期不会重复发送；自动投注主循环"
                           "继续衔接后续新期。"));
      })) << statuses.join("\n").toStdString();
    }
    // The write's answer booked (or lost and found again by the order query).
    ASSERT_TRUE(pump([&] {
      const auto records = ledger_of(issue(n));
      return records.size() == 1 && records[0].has_order_reference();
    })) << statuses.join("\n").toStdString();
    // The next issue's write loses its answer.
    if (k + 1 == lost) fake.设置路径故障("/api/bet/add", 投注平台仿真::路径故障::断开);
    draw(n, outcomes[k]);
    ASSERT_TRUE(pump([&] { return all_settled(issue(n), 1); }))
        << statuses.join("\n").toStdString();
  }
  // Never the same order twice: one write per issue, one platform order each.
  EXPECT_EQ(fake.请求次数("/api/bet/add"), outcomes.size());
  for (int n = 41; n < 41 + int(outcomes.size()); ++n) EXPECT_EQ(orders_of(issue(n)).size(), 1u);

  const Decimal profit = book->余额() - kStart;
  ASSERT_TRUE(pump([&] {
    return metric(QStringLiteral("真实盈亏")) == profit &&
           metric(QStringLiteral("真实投注")) >= platform_bet_total();
  })) << metric(QStringLiteral("真实盈亏")).to_qstring().toStdString()
      << " vs " << profit.to_qstring().toStdString();
  EXPECT_NE(profit, Decimal(0));

  page->auto_betting_panel()->auto_bet_button()->click();
  ASSERT_TRUE(pump([&] { return !page->自动投注运行中(); }));
}

TEST_F(RealRunPage, ARealRunBetsOnTheLoginsLivePrizeNeverTheSavedOne) {
  const QString id = add_scheme(QStringLiteral("旧奖金方案"), QStringLiteral("12345"));
  // An earlier login's or a catalogue's prize.
  scheme_store::SchemeStore(*deps.scheme_root)
      .update_scheme(
          id, [](betting_scheme::BettingScheme& scheme) { scheme.odds_prize = Decimal(1700); });
  open_page();
  log_in();
  auto saved = scheme_store::SchemeStore(*deps.scheme_root).get_scheme(id);
  ASSERT_TRUE(saved);
  const auto live = page->platform_live()->计价().执行方案(QStringLiteral("blueprint"), *saved);
  ASSERT_TRUE(live.reason.isEmpty()) << live.reason.toStdString();
  ASSERT_NE(live.scheme.odds_prize, Decimal(1700));

  start_real(QStringLiteral("200"));
  const auto prize = page->真实执行().确认的实时奖金(id);
  ASSERT_TRUE(prize);
  EXPECT_EQ(*prize, live.scheme.odds_prize);
  // The stored scheme keeps what the user saved.
  EXPECT_EQ(scheme_store::SchemeStore(*deps.scheme_root).get_scheme(id)->odds_prize, Decimal(1700));

  page->auto_betting_panel()->auto_bet_button()->click();
  ASSERT_TRUE(pump([&] { return !page->自动投注运行中(); }));
  EXPECT_FALSE(page->真实执行().确认的实时奖金(id));
}

TEST_F(RealRunPage, TwoSchemesOfAnIssueGoAsOneMergedOrderAndSettleApart) {
  add_scheme(QStringLiteral("甲方案"), QStringLiteral("12345 54321"));
  add_scheme(QStringLiteral("乙方案"), QStringLiteral("11111 22222 33333"));
  open_page();
  log_in();
  start_real(QStringLiteral("300"));
  step_ms = 5;

  const std::vector<bool> outcomes = {true, false};
  for (std::size_t k = 0; k < outcomes.size(); ++k) {
    SCOPED_TRACE(k);
    const int n = 41 + int(k);
    // One write for both schemes; the platform keeps one order per scheme's detail.
    ASSERT_TRUE(pump([&] {
      const auto records = ledger_of(issue(n));
      return records.size() == 2 && std::all_of(records.begin(), records.end(), [](const auto& r) {
               return r.has_order_reference();
             });
    })) << statuses.join("\n").toStdString();
    EXPECT_EQ(orders_of(issue(n)).size(), 2u);
    draw(n, outcomes[k]);
    ASSERT_TRUE(pump([&] { return all_settled(issue(n), 2); }))
        << statuses.join("\n").toStdString();
  }
  EXPECT_EQ(fake.请求次数("/api/bet/add"), outcomes.size());
  const Decimal profit = book->余额() - kStart;
  ASSERT_TRUE(pump([&] {
    return metric(QStringLiteral("真实盈亏")) == profit &&
           metric(QStringLiteral("真实投注")) == platform_bet_total();
  })) << metric(QStringLiteral("真实盈亏")).to_qstring().toStdString()
      << " vs " << profit.to_qstring().toStdString();
  page->auto_betting_panel()->auto_bet_button()->click();
  ASSERT_TRUE(pump([&] { return !page->自动投注运行中(); }));
}

TEST_F(RealRunPage, TheWholeRunLossStopEndsARealRunAndNothingNewLeaves) {
  add_scheme(QStringLiteral("止损方案"), QStringLiteral("12345 54321 11111"));
  open_page();
  log_in();
  page->platform_panel()->loss_stop_input()->setValue(1.0);
  start_real(QStringLiteral("200"));
  ASSERT_TRUE(pump([&] {
    const auto records = ledger_of(issue(41));
    return records.size() == 1 && records[0].has_order_reference();
  })) << statuses.join("\n").toStdString();
  draw(41, false);
  ASSERT_TRUE(pump([&] { return all_settled(issue(41), 1); }));
  // The settled loss reaches the figures and stops the run: no order for the next issue.
  ASSERT_TRUE(pump([&] { return !page->自动投注运行中(); })) << statuses.join("\n").toStdString();
  EXPECT_TRUE(std::any_of(statuses.begin(), statuses.end(), [](const QString& s) {
    return s.contains(QStringLiteral("真实止损触发"));
  })) << statuses.join("\n").toStdString();
  timer.推进(5000);
  // The engine's thread has gone through what it had queued, and every
  // platform request started meanwhile has answered.
  auto turned = std::make_shared<std::atomic<bool>>(false);
  page->引擎().在引擎线程执行([turned](BettingEngine&) { turned->store(true); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return turned->load() && pool.运行数() == 0; }, 20000));
  QCoreApplication::processEvents();
  EXPECT_LE(fake.请求次数("/api/bet/add"), 2u);
  EXPECT_TRUE(orders_of(issue(43)).empty());
}

// A stop leaves the run's open order behind and the platform settles it
// afterwards: its row shows the issue's draw, once the draw database has it,
// and the scheme's profit after it, counted on from the issue the run judged
// before, as a row the run settled would.
TEST_F(RealRunPage, AnOrderSettledAfterTheStopShowsItsDrawAndTheSchemesProfit) {
  add_scheme(QStringLiteral("停后结算"), QStringLiteral("12345 54321 11111"));
  open_page();
  log_in();
  start_real(QStringLiteral("200"));
  const auto booked = [&](int n) {
    return pump([&] {
      const auto records = ledger_of(issue(n));
      return records.size() == 1 && records[0].has_order_reference();
    });
  };
  ASSERT_TRUE(booked(41)) << statuses.join("\n").toStdString();
  draw(41, false);
  ASSERT_TRUE(pump([&] { return all_settled(issue(41), 1); }));
  ASSERT_TRUE(booked(42)) << statuses.join("\n").toStdString();
  page->auto_betting_panel()->auto_bet_button()->click();
  ASSERT_TRUE(pump([&] { return !page->自动投注运行中(); }));
  const std::vector<QStringList> bet = bet_numbers_of(issue(42));
  ASSERT_FALSE(bet.empty());
  ASSERT_FALSE(bet.front().isEmpty());
  // The platform settles the order before any draw list has the draw.
  draw(42, true, false);

  QTableWidget* table = page->record_table().table();
  const auto cell = [&](const QString& of_issue, const QString& header) {
    int column = -1;
    for (int c = 0; c < table->columnCount(); ++c) {
      if (table->horizontalHeaderItem(c)->text() == header) column = c;
    }
    for (int row = 0; row < table->rowCount(); ++row) {
      if (table->item(row, 2) != nullptr && table->item(row, 2)->text() == of_issue)
        return table->item(row, column) != nullptr ? table->item(row, column)->text() : QString();
    }
    return QString();
  };
  const auto money = [](const QString& text) {
    return Decimal::try_parse(QString(text).remove(QLatin1Char('+'))).value_or(Decimal(-999999));
  };
  const auto lost = orders_of(issue(41));
  const auto order = orders_of(issue(42));
  ASSERT_EQ(lost.size(), 1u);
  ASSERT_EQ(order.size(), 1u);
  const Decimal before = -lost[0].money;
  const Decimal settled = order[0].money * kOdds - order[0].money;
  ASSERT_TRUE(pump([&] {
    return cell(issue(42), QStringLiteral("开奖状态")) == QStringLiteral("停止后已结算") &&
           money(cell(issue(42), QStringLiteral("方案盈亏"))) == before + settled;
  })) << cell(issue(42), QStringLiteral("方案盈亏")).toStdString();
  EXPECT_EQ(money(cell(issue(42), QStringLiteral("盈亏"))), settled);
  EXPECT_EQ(money(cell(issue(41), QStringLiteral("方案盈亏"))), before);
  EXPECT_EQ(cell(issue(41), QStringLiteral("开奖状态")), QStringLiteral("挂"));
  EXPECT_EQ(cell(issue(42), QStringLiteral("开奖号码")), QStringLiteral("--"));

  // The draw reaches the database and the window tells the page.
  draws.写入(kLottery, {bet.front().front()}, 42);
  page->update_data({kLottery, {}, 页面刷新原因::实时开奖刷新});
  ASSERT_TRUE(
      pump([&] { return cell(issue(42), QStringLiteral("开奖号码")) != QStringLiteral("--"); }));
  // The draw as the local draw database holds it, as on the row judged in the run.
  EXPECT_EQ(cell(issue(42), QStringLiteral("开奖号码")).remove(QRegularExpression("[^0-9]")),
            bet.front().front());
  EXPECT_EQ(money(cell(issue(42), QStringLiteral("方案盈亏"))), before + settled);
}

TEST_F(RealRunPage, TheSessionAnswersTheIssueThePageShowsWithItsCountdown) {
  double now = 1000.0;
  时钟::测试单调时钟 monotonic([&] { return now; });
  open_page();
  log_in();
  auto& session = dynamic_cast<SmartBettingPlatformConcern&>(page->平台会话());
  ASSERT_TRUE(pump([&] {
    const auto shown = session.最新期号快照();
    return shown && shown->issue_no == issue(41);
  }));
  EXPECT_EQ(session.最新期号快照()->platform_id, QStringLiteral("blueprint"));
  ASSERT_EQ(session.当前期剩余秒(), std::optional<qint64>(50));
  // The page's countdown, not the last read, tells what is left now.
  now += 7;
  EXPECT_EQ(session.当前期剩余秒(), std::optional<qint64>(43));
  session.登录部分().退出登录();
  EXPECT_FALSE(session.最新期号快照().has_value());
  EXPECT_FALSE(session.当前期剩余秒().has_value());
}

// The plays the plan page makes by default, run for real: a one-star direct
// play on 万 (five numbers) and a 定位胆 on all five positions (one dan
// code), both at 2角. Each goes out with the bets its numbers make, five
// each, and the money those bets cost.
TEST_F(RealRunPage, ThePlanPagesDefaultPlaysGoOutWithTheirBetsAndMoney) {
  fake.设置应答("/api/game/rules", Json::parse(R"({"code": 0, "data": {"1": {"groups": [
      {"id": 1044, "full_name": "一星定位胆", "peilv": "19.8", "discount": "1"},
      {"id": 1078, "full_name": "五星直选单式", "peilv": "90000", "discount": "1"}]}}})"));
  const struct Play {
    const char* name;
    const char* template_id;
    const char* play_name;
    std::vector<int> positions;
    const char* numbers;
    std::int64_t output_count;
    // The digits per position the platform is sent: 5 on 万, or 1 on each.
    std::vector<int> digits;
  } plays[] = {
      {"一星直选大底", "直选大底", "直选大底", {0}, "0 3 5 7 9", 5, {5, 0, 0, 0, 0}},
      {"五位定位胆", "定位胆胆码", "定位胆", {0, 1, 2, 3, 4}, "胆码0", 1, {1, 1, 1, 1, 1}},
  };
  scheme_store::SchemeStore store(*deps.scheme_root);
  for (const Play& play : plays) {
    betting_scheme::BettingScheme scheme;
    scheme.amount_mode = QStringLiteral("2角");
    scheme.scheme_name = QString::fromUtf8(play.name);
    scheme.lottery_code = kLottery;
    scheme.template_id = QString::fromUtf8(play.template_id);
    scheme.play_name = QString::fromUtf8(play.play_name);
    scheme.star_level = 1;
    scheme.position_index_list = play.positions;
    scheme.recommended_numbers = QString::fromUtf8(play.numbers);
    scheme.execution_numbers = QString::fromUtf8(play.numbers);
    scheme.output_count = play.output_count;
    scheme.bet_count = 5;
    scheme.betting_method = QStringLiteral("固定金额");
    scheme.number_change_rule = QStringLiteral("不换号");
    scheme.enabled = true;
    scheme.status = betting_scheme::SchemeStatus::Enabled;
    store.create_scheme(scheme);
  }
  open_page();
  log_in();
  start_real(QStringLiteral("200"));

  // The first issue's write, as the platform received it.
  Json body;
  ASSERT_TRUE(pump([&] {
    for (const auto& request : fake.请求记录()) {
      if (request.路径 != "/api/bet/add") continue;
      body = Json::parse(request.正文, nullptr, false);
      if (body.is_object() && body.value("bet_no", std::string()) == issue(41).toStdString())
        return true;
    }
    return false;
  })) << statuses.join("\n").toStdString()
      << boxes->warnings.join("\n").toStdString();
  const auto money_of = [](const Json& value) {
    return Decimal::try_parse(
               QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump()))
        .value_or(Decimal(-1));
  };
  const auto digits_of = [](const Json& row) {
    std::vector<int> counts;
    for (const QString& group :
         QString::fromStdString(row.value("bet_number", std::string())).split(QLatin1Char(',')))
      counts.push_back(int(group.size()));
    return counts;
  };
  const Json rows = body.value("bet_numbers", Json::array());
  ASSERT_EQ(rows.size(), std::size(plays)) << body.dump();
  for (const Play& play : plays) {
    SCOPED_TRACE(play.name);
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [&](const Json& r) { return digits_of(r) == play.digits; });
    ASSERT_NE(row, rows.end()) << body.dump();
    EXPECT_EQ(row->value("zhushu", 0), 5);
    EXPECT_EQ(money_of(row->value("money", Json())), Decimal(1));  // 5 × 0.2
    EXPECT_EQ(row->value("rulesName", std::string()), "一星定位胆");
  }
  EXPECT_EQ(body.value("allzhushu", 0), 10);
  EXPECT_EQ(money_of(body.value("allbetmoney", Json())), Decimal(2));

  page->auto_betting_panel()->auto_bet_button()->click();
  ASSERT_TRUE(pump([&] { return !page->自动投注运行中(); }));
}

// The confirmed ceiling bounds the run, not each order: two losing issues of
// 2 each fit a ceiling of 5, the third (4 lost + 2) would pass it. That order
// never leaves; its record is withdrawn and the run stops, saying why.
TEST_F(RealRunPage, TheCeilingBoundsTheRunAndTheRefusedBetStopsItWithTheReason) {
  add_scheme(QStringLiteral("上限方案"), QStringLiteral("12345"));
  open_page();
  log_in();
  start_real(QStringLiteral("5"));
  for (int n = 41; n <= 42; ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(pump([&] {
      const auto records = ledger_of(issue(n));
      return records.size() == 1 && records[0].has_order_reference();
    })) << statuses.join("\n").toStdString();
    draw(n, false);
    ASSERT_TRUE(pump([&] { return all_settled(issue(n), 1); }))
        << statuses.join("\n").toStdString();
  }
  ASSERT_TRUE(pump([&] { return !page->自动投注运行中(); })) << statuses.join("\n").toStdString();
  EXPECT_EQ(fake.请求次数("/api/bet/add"), 2u);
  EXPECT_TRUE(orders_of(issue(43)).empty());
  // The third issue's record proves nothing was sent.
  const auto refused = ledger_of(issue(43));
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].status, LedgerStatus::Blocked);
  EXPECT_FALSE(refused[0].has_order_reference());
  // The reason reaches the status line and a prompt, never the isolation text.
  const auto names_ceiling = [](const QString& text) {
    return text.contains(QStringLiteral("亏损上限 5"));
  };
  EXPECT_TRUE(std::any_of(statuses.begin(), statuses.end(), names_ceiling))
      << statuses.join("\n").toStdString();
  ASSERT_TRUE(pump([&] {
    return std::any_of(boxes->warnings.begin(), boxes->warnings.end(), names_ceiling);
  })) << boxes->warnings.join("\n").toStdString();
  EXPECT_FALSE(statuses.contains(
      QStringLiteral("本期订单回执正在后台只读核对，同方案同一期不会重复发送；自动投注主循环"
                     "继续衔接后续新期。")));
  EXPECT_FALSE(page->run_control().真实运行());
}

// The start dialog offers a ceiling the schemes' own progression can run
// under (the whole-run 止损 here, not the first issue's 2) and says that it
// bounds the whole run.
TEST_F(RealRunPage, TheStartDialogPrefillsTheWholeRunStopAsTheCeiling) {
  add_scheme(QStringLiteral("倍投方案"), QStringLiteral("12345"));
  open_page();
  log_in();
  page->platform_panel()->loss_stop_input()->setValue(50.0);
  SmartBettingAutoBettingPanel& panel = *page->auto_betting_panel();
  if (panel.simulate_box()->isChecked()) panel.simulate_box()->click();
  QString prefilled;
  QStringList words;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<SmartBettingRealStartDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !prefilled.isEmpty()) return;
    prefilled = dialog->ceiling_field()->text();
    for (const QLabel* label : dialog->findChildren<QLabel*>()) words << label->text();
    dialog->reject();
  });
  answer.start(20);
  panel.auto_bet_button()->click();
  ASSERT_TRUE(pump([&] { return !prefilled.isEmpty(); }));
  ASSERT_TRUE(pump([&] { return QApplication::activeModalWidget() == nullptr; }));
  EXPECT_EQ(prefilled, QStringLiteral("50.000"));
  EXPECT_TRUE(words.join('\n').contains(QStringLiteral("亏损上限约束整轮真实投注")))
      << words.join('\n').toStdString();
  EXPECT_FALSE(page->自动投注运行中());
  EXPECT_EQ(fake.请求次数("/api/bet/add"), 0u);
}

// The login fields go away after a login; their focus stays on the panel and
// never lands on a money field whose text the next key would replace.
TEST_F(RealRunPage, NoMoneyFieldTakesTheFocusAfterALogin) {
  open_page();
  page->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(page));
  SmartBettingPlatformPanel& panel = *page->platform_panel();
  panel.password_input()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel.password_input()->hasFocus(); }, 2000));
  log_in();
  const QWidget* focused = QApplication::focusWidget();
  for (const QWidget* money :
       std::initializer_list<const QWidget*>{panel.profit_stop_input(), panel.loss_stop_input()}) {
    EXPECT_FALSE(focused != nullptr && (focused == money || money->isAncestorOf(focused)))
        << focused->metaObject()->className();
  }
  EXPECT_FALSE(focused != nullptr && qobject_cast<const QAbstractSpinBox*>(focused) != nullptr);
}

// What a real start the pre-check refuses is set up with, the reason it is
// refused with (its beginning) and the prompt's first sentence.
}  // namespace 智能投注真实运行_test
