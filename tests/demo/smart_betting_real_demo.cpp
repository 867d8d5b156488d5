// Shows the smart betting page in a real run against the loopback platform
// fake, for looking at it on a real display:
//   smart_betting_real_demo [width] [height] [schemes] [confirm|stop]
// The page logs in to the fake's blueprint platform, two schemes (one with
// "1") are enabled and the real run starts by itself; its confirmation is
// answered with a loss ceiling of 300 ("confirm": the real confirmation is
// shown and waits for the user; "stop": the run is stopped once its first
// order is placed, and the platform settles that order afterwards). Every four seconds the platform
// draws the issue on sale (wins and losses in turn), the local draw database gets the same draw and
// the next issue goes on sale.
#include "common/json_file.h"
#include "demo_window_size.h"
#include "fakes/投注平台仿真.h"
#include "fakes/投注平台订单簿.h"
#include "数据模块/betting_engine.h"
#include "数据模块/betting_platforms/blueprint_adapter.h"
#include "数据模块/betting_platforms/platform_line_config.h"
#include "数据模块/scheme_store.h"
#include "数据模块/桌面开奖查询服务.h"
#include "界面模块/基础架构/base_module.h"
#include "界面模块/智能投注/智能投注平台会话.h"
#include "界面模块/智能投注/智能投注平台面板.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注模块.h"
#include "界面模块/智能投注/智能投注真实启动确认.h"
#include "界面模块/智能投注/智能投注自动投注面板.h"
#include "界面模块/智能投注/智能投注记录表.h"
#include "界面模块/智能投注/智能投注页面目录.h"
#include "网络数据平台/数据库管理器.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDebug>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <mutex>

namespace smart_betting_real_demo {

using Json = nlohmann::ordered_json;

// Plays both sides of a real run in one process: the page with its adapter, and a fake platform
// with an order book. This class answers the page's dialogs so that the run can start unattended.
// The fake's handlers and the feed timer share the issue on sale and the drawn list under one
// mutex. Main must set up the database, the line configuration and the schemes before it makes the
// page; then come login, start and the feed. Each feed tick settles the orders, publishes the
// draw, moves to the next issue and wakes the engine.
struct Boxes : SmartBettingDialogs {
  bool show_confirmation = false;
  // The boxes the page would show go to the terminal.
  void 警告(QWidget*, const QString& title, const QString& text) override {
    qWarning().noquote() << title << text;
  }
  void 信息(QWidget*, const QString&, const QString&) override {}
  bool 询问(QWidget*, const QString&, const QString&) override { return true; }
  std::optional<Decimal> 确认真实启动(QWidget* parent,
                                      const SmartBettingRealStartSummary& summary) override {
    // The base class shows the real dialog and its answer is passed on; otherwise the start is
    // confirmed at once with the fixed ceiling.
    if (show_confirmation) return SmartBettingDialogs::确认真实启动(parent, summary);
    return Decimal(300);
  }
};

// The number is padded to four digits, so issue(41) is 202612170041. The platform's answers and
// the local draws both use it, which lets an order and its draw meet under one issue.
QString issue(int n) { return QStringLiteral("20261217%1").arg(n, 4, 10, QLatin1Char('0')); }

标准开奖记录 local_draw(int n, const QString& digits) {
  QStringList spaced;
  // Turns "12345" into "1,2,3,4,5", the form the records are stored in. The draw time is n minutes
  // after midnight, so draw 41 is at 00:41:00.
  for (const QChar c : digits) spaced << QString(c);
  return {QStringLiteral("trx_ffc"), issue(n), spaced.join(u','),
          QDateTime(QDate(2026, 12, 17), QTime(0, 0))
              .addSecs(60LL * n)
              .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
          QStringLiteral("演示")};
}

// The same n always gives the same digits; for 41 they are 25814, from 292, 295, 298, 301 and 304,
// each modulo 10.
QString digits_of(int n) {
  QString out;
  for (int d = 0; d < 5; ++d) out += QString::number((n * 7 + d * 3 + n / 7) % 10);
  return out;
}

}  // namespace smart_betting_real_demo

int main(int argc, char** argv) {
  using namespace smart_betting_real_demo;
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  // At most the screen's free area, as the main window opens.
  const QRect window_area = demo_window_size::窗口区域(args);
  const int width = window_area.width();
  const int height = window_area.height();
  // At least one scheme is made, even for 0 or unreadable text; the loop that creates them stops
  // at three, as there are three names.
  const int scheme_count = args.size() > 3 ? std::max(1, args[3].toInt()) : 2;
  const QString mode = args.size() > 4 ? args[4] : QString();
  qputenv("VELQUA_SMART_BETTING_REGEN_DELAY_SECONDS", "0");

  QTemporaryDir dir;
  qputenv("VELQUA_RUNTIME_ROOT", dir.path().toUtf8());
  qputenv("VELQUA_DATA_PLATFORM_DB_PATH",
          dir.filePath(QStringLiteral("lottery_data.sqlite3")).toUtf8());
  auto manager = std::make_shared<数据库管理器>();
  manager->初始化数据库();
  std::vector<标准开奖记录> history;
  // The local history ends at issue 40, so the platform's first issue on sale, 41, follows it
  // without a gap.
  for (int i = 1; i <= 40; ++i) history.push_back(local_draw(i, digits_of(i)));
  manager->批量保存开奖记录(history);

  投注平台仿真 fake(1);
  Json lines = Json::array();
  lines.push_back({{"line_id", "l0"},
                   {"display_name", "线路1"},
                   {"web_base_url", fake.地址(0).toStdString() + "/"},
                   {"api_base_url", fake.地址(0).toStdString() + "/api/"}});
  Json config = Json::object();
  config["blueprint"] = {{"default_line_id", "l0"}, {"lines", lines}};
  // The file can be written only after the fake exists, as it holds the fake's address. It has to
  // be there before the page logs in.
  json_file::write_atomic(platform_line_config_path(), config);
  投注平台订单簿 book(fake, Decimal(1000));
  // Guards `on_sale` and `drawn`, which the fake's handlers read and the feed timer changes.
  std::mutex mutex;
  int on_sale = 41;
  std::vector<std::pair<QString, QString>> drawn;
  fake.设置应答("/api/public/login",
                {{"code", 0}, {"msg", "登录成功"}, {"data", {{"token", "tok-demo-0123456789"}}}});
  fake.设置应答("/api/user/info", {{"code", 0}, {"data", {{"mode", 1980}}}});
  // A handler and not a fixed answer, so each request reads the balance the book has at that
  // moment.
  fake.设置处理器("/api/user/money", [&](const 投注平台仿真::收到的请求&) {
    return 投注平台仿真::应答{
        200, {{"code", 0}, {"data", {{"money", book.余额().to_qstring().toStdString()}}}}, {}};
  });
  fake.设置应答("/api/app/base", Json::parse(R"({"code": 0, "data": {"tokens": {"15": "CNY"}}})"));
  // The account's play prizes, which a real run bets on.
  fake.设置应答("/api/game/rules", Json::parse(R"({"code": 0, "data": {"1": {"groups": [
      {"id": 1078, "full_name": "五星直选单式", "peilv": "90000", "discount": "1"}]}}})"));
  // The issue is looked up per request, so the page sees the next one as soon as a feed tick moves
  // on. The remaining time is a constant 40 seconds and does not count down.
  fake.设置处理器("/api/game/open_time", [&](const 投注平台仿真::收到的请求&) {
    std::lock_guard lock(mutex);
    return 投注平台仿真::应答{
        200,
        {{"code", 0},
         {"data",
          {{"game_id", 203}, {"bet_no", issue(on_sale).toStdString()}, {"remain_seconds", 40}}}},
        {}};
  });
  fake.设置处理器("/api/game/open_logs", [&](const 投注平台仿真::收到的请求&) {
    std::lock_guard lock(mutex);
    Json list = Json::array();
    // Draws are appended oldest first, and the reverse walk sends the newest one first.
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
      list.push_back({{"issue", it->first.toStdString()}, {"code", it->second.toStdString()}});
    }
    return 投注平台仿真::应答{200, {{"code", 0}, {"data", {{"list", list}}}}, {}};
  });

  PlatformSessionManager sessions;
  PlatformAdapterDependencies dependencies;
  dependencies.sessions = &sessions;
  BlueprintPlatformAdapter blueprint(dependencies);
  auto sources = std::make_shared<SmartBettingPlatformSources>();
  // The adapter is borrowed from main's stack, and any other platform id gets a null pointer. The
  // adapter and the session manager are therefore declared before the page and outlive it.
  sources->adapter = [&](const QString& id) -> PlatformAdapter* {
    return id == QStringLiteral("blueprint") ? &blueprint : nullptr;
  };
  sources->readiness = [&](const QString&, const QString& line) {
    return blueprint.get_login_readiness(line);
  };
  sources->sessions = &sessions;
  sources->fingerprint_key_file = dir.filePath(QStringLiteral("fingerprint.key"));

  SmartBettingPageDependencies deps = 智能投注页面夹具::deps_in(dir);
  deps.platform_sources = sources;
  auto boxes = std::make_shared<Boxes>();
  boxes->show_confirmation = mode == QStringLiteral("confirm");
  deps.dialogs = boxes;
  {
    scheme_store::SchemeStore store(*deps.scheme_root);
    const char* const names[] = {"五星实盘甲", "五星实盘乙", "五星实盘丙"};
    const char* const numbers[] = {"12345 54321 11111", "67890 09876", "13579 24680 11223"};
    for (int i = 0; i < std::min(scheme_count, 3); ++i) {
      betting_scheme::BettingScheme s;
      s.scheme_name = QString::fromUtf8(names[i]);
      s.lottery_code = QStringLiteral("trx_ffc");
      s.template_id = QStringLiteral("直选大底");
      s.play_name = QStringLiteral("五星直选单式");
      s.star_level = 5;
      s.position_index_list = {0, 1, 2, 3, 4};
      s.recommended_numbers = QString::fromUtf8(numbers[i]);
      s.execution_numbers = s.recommended_numbers;
      // Counted from the numbers, so the two agree: "12345 54321 11111" gives 3 and "67890 09876"
      // gives 2.
      s.bet_count = s.execution_numbers.split(u' ', Qt::SkipEmptyParts).size();
      s.amount_mode = QStringLiteral("2元");
      s.betting_method = QStringLiteral("固定金额");
      s.number_change_rule = QStringLiteral("不换号");
      s.enabled = true;
      s.status = betting_scheme::SchemeStatus::Enabled;
      store.create_scheme(s);
    }
  }
  auto* page = BaseModule::create<SmartBettingModule>(deps);
  page->resize(width, height - 147);
  page->move(window_area.topLeft());
  page->set_lottery_code(QStringLiteral("trx_ffc"));
  auto service = std::make_shared<const 桌面开奖查询服务>();
  page->set_draw_data_callback([service](const QString& code, int limit) {
    return service->读取最新数据(code, limit, false);
  });
  QObject::connect(page, &BaseModule::status_changed, page,
                   [](const QString& text) { qInfo().noquote() << text; });
  page->show();
  SmartBettingPlatformPanel* panel = page->platform_panel();
  // The platform is chosen before the account is filled in and the login pressed, in the order a
  // user would do it.
  panel->platform_combo()->setCurrentIndex(panel->platform_combo()->findData("blueprint"));
  panel->account_input()->setText(QStringLiteral("player01"));
  panel->password_input()->setText(QStringLiteral("pw-demo"));
  panel->login_button()->click();
  // The login gets 2.5 seconds to finish before the run is started.
  QTimer::singleShot(2500, page, [page] {
    SmartBettingAutoBettingPanel* auto_panel = page->auto_betting_panel();
    // A click is sent only if the box is checked, since clicking an unchecked box would turn
    // simulation on.
    if (auto_panel->simulate_box()->isChecked()) auto_panel->simulate_box()->click();
    auto_panel->auto_bet_button()->click();
  });
  int round = 0;
  QTimer feed;
  feed.setInterval(4000);
  QObject::connect(&feed, &QTimer::timeout, page, [&] {
    int n = 0;
    {
      // The issue is copied out and the lock released, so the fake's handlers are not held up
      // while the orders are settled.
      std::lock_guard lock(mutex);
      n = on_sale;
    }
    // What each request detail of the issue's write bet, in order.
    std::vector<QStringList> rows;
    for (const auto& request : fake.请求记录()) {
      if (request.路径 != "/api/bet/add") continue;
      // With exceptions off, a broken body gives a discarded value, which is not an object, and
      // the request is skipped like one for another issue.
      const Json body = Json::parse(request.正文, nullptr, false);
      if (!body.is_object() || body.value("bet_no", std::string()) != issue(n).toStdString())
        continue;
      // A later matching request replaces the rows of an earlier one, so the last write for the
      // issue counts.
      rows.clear();
      for (const Json& row : body.value("bet_numbers", Json::array())) {
        rows.push_back(
            QString::fromStdString(row.value("bet_number", std::string()))
                .split(QRegularExpression(QStringLiteral("[^0-9]+")), Qt::SkipEmptyParts));
      }
    }
    // Wins and losses in turn: a win draws the first scheme's first number.
    const bool hit = round++ % 2 == 0;
    // The computed digits stand on losing rounds, and also on winning rounds when nothing was bet.
    // Otherwise round 0, 2, 4 and so on draws the first number bet, for example 12345.
    QString digits = digits_of(n);
    if (hit && !rows.empty() && !rows.front().isEmpty()) digits = rows.front().front();
    // The book holds orders of earlier issues too; only those of the issue being drawn are settled
    // now.
    std::vector<投注平台订单簿::订单> orders;
    for (const auto& order : book.订单列表()) {
      if (order.issue == issue(n).toStdString()) orders.push_back(order);
    }
    for (std::size_t i = 0; i < orders.size(); ++i) {
      // Order i is paired with row i of the request, so both lists must be in the same order. A
      // win needs a whole number equal to the draw, and an order without a row loses. A winning
      // order of 6 pays 6 * 9.5 = 57.
      const bool won = i < rows.size() && rows[i].contains(digits);
      book.设置状态(orders[i].id, won ? 投注平台订单簿::状态::中奖 : 投注平台订单簿::状态::未中,
                    won ? orders[i].money * Decimal::parse("9.5") : Decimal(0));
    }
    {
      // The draw is added and the sale moved on under one lock, so no request sees the issue both
      // drawn and still on sale. The orders were settled before this, so their results are ready
      // when the draw appears.
      std::lock_guard lock(mutex);
      QStringList spaced;
      for (const QChar c : digits) spaced << QString(c);
      drawn.push_back({issue(n), spaced.join(u',')});
      on_sale = n + 1;
    }
    // Saved before the engine is told to check, so that the check can find the draw.
    manager->批量保存开奖记录({local_draw(n, digits)});
    page->引擎().在引擎线程执行(
        [](BettingEngine& engine) { engine.trigger_immediate_draw_check(); });
  });
  // The interval starts only now, so the first draw comes about 8 seconds after the start, some
  // 5.5 seconds after the run was requested.
  QTimer::singleShot(4000, page, [&] { feed.start(); });
  // "stop": the run ends while its first order waits for the draw.
  QTimer stopper;
  stopper.setInterval(200);
  // Waits until an order exists and the run is going, then stops itself before the click. The
  // button both starts and stops a run, so a second click could start it again.
  QObject::connect(&stopper, &QTimer::timeout, page, [&] {
    if (book.订单列表().empty() || !page->自动投注运行中()) return;
    stopper.stop();
    page->auto_betting_panel()->auto_bet_button()->click();
  });
  // After the stop the rows' status column is scrolled into view beside their profits.
  QTimer show_status;
  show_status.setInterval(1000);
  // Repeats every second, because the column can be brought into view only once the table has a
  // row.
  QObject::connect(&show_status, &QTimer::timeout, page, [page] {
    QTableWidget* table = page->record_table().table();
    for (int column = 0; column < table->columnCount() && table->rowCount() > 0; ++column) {
      if (table->horizontalHeaderItem(column)->text() == QStringLiteral("开奖状态")) {
        table->scrollTo(table->model()->index(0, column), QAbstractItemView::EnsureVisible);
      }
    }
  });
  if (mode == QStringLiteral("stop")) {
    stopper.start();
    show_status.start();
  }
  const int code = app.exec();
  // The page goes first, while the fake, the order book, the adapter and the sessions it was using
  // still exist. Deleting it also cuts the timer connections made with it as context.
  page->cleanup();
  delete page;
  return code;
}
