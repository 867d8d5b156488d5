// The whole way a plan becomes simulated bets, inside the running program:
// the window syncs draws from the loopback central service, the plan page
// makes a plan and "添加至智能投注" stores it as a scheme, the open smart
// betting page picks it up, and a simulated run over the next draws is
// checked row by row against the draw database by hand.
#include "数据模块/betting_core.h"
#include "数据模块/betting_scheme.h"
#include "数据模块/scheme_store.h"
#include "数据模块/数据管理器.h"
#include "界面模块/主窗口/主窗口.h"
#include "界面模块/主窗口/实时开奖窗口.h"
#include "界面模块/主窗口/工作页签控制Mixin.h"
#include "界面模块/主窗口/开奖数据自动同步Mixin.h"
#include "界面模块/主窗口/数据准备对话框.h"
#include "界面模块/主窗口/页面容器Mixin.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注方案设定.h"
#include "界面模块/智能投注/智能投注模块.h"
#include "界面模块/智能投注/智能投注自动投注面板.h"
#include "界面模块/智能投注/智能投注记录表.h"
#include "界面模块/计划追号/计划视图探针.h"
#include "界面模块/计划追号/计划追号模块.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include "support/界面观看.h"
#include "界面模块/计划追号/计划页签测试操作.h"

#include <gtest/gtest.h>

#include <map>

namespace 智能投注计划实时模拟_test {

const QString k彩种 = 实时开奖环境::k彩种;

// Clicks the work tab that shows `page`.
void 切换到(MainWindow& window, const BaseModule* page) {
  for (int i = 0; i < window.页签状态().数量(); ++i) {
    if (window.工作页签控制().状态().页面(i) == page) window.工作页签控制().on_work_tab_clicked(i);
  }
}

// A box the page raises waits for a click: it is read and closed, so a
// refusal fails the test with its text instead of hanging it.
class 弹窗收集 {
 public:
  弹窗收集() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        texts << box->text();
        box->close();
      } else if (modal != nullptr &&
                 modal->objectName() == QStringLiteral("betContentDetailDialog")) {
        const auto* text = modal->findChild<QTextEdit*>(QStringLiteral("betContentDetailText"));
        contents << (text ? text->toPlainText() : QString());
        modal->close();
      } else if (modal != nullptr && modal->objectName() == QStringLiteral("styledMessageBox")) {
        const auto* title = modal->findChild<QLabel*>(QStringLiteral("styledMessageTitle"));
        const auto* text = modal->findChild<QLabel*>(QStringLiteral("styledMessageText"));
        const QString said = text ? text->text() : QString();
        texts << (title ? title->text() + QStringLiteral("：") : QString()) + said;
        modal->close();
      }
    });
    m_timer.start(100);
  }
  QStringList texts;
  QStringList contents;  // what the content cell's "..." showed

 private:
  QTimer m_timer;
};

// The hit-miss multiple with the parameters a new scheme has (lead 1, the
// automatic target at 100 %): after m misses the cycle needs T = m + 1 hits
// and a profit of T × net; the missing profit is spread over the hits still
// needed and rounded up to a whole multiple.
std::int64_t 中挂倍数(const Decimal& net, int hits, int misses, const Decimal& profit) {
  const int target_hits = misses + 1;
  const Decimal goal = (net * Decimal(target_hits)).quantize(Decimal::parse("0.001"));
  int needed = std::max(0, target_hits - hits);
  if (profit < goal) needed = std::max(needed, 1);
  if (needed == 0) return 0;
  const Decimal raw = std::max(Decimal(1), (goal - profit) / Decimal(needed) / net);
  std::int64_t multiple = 1;
  while (Decimal(multiple) < raw) ++multiple;
  return multiple;
}

QString 单元格(QTableWidget* table, int row, const QString& header) {
  for (int c = 0; c < table->columnCount(); ++c) {
    if (table->horizontalHeaderItem(c)->text() == header) {
      const auto* item = table->item(row, c);
      return item == nullptr ? QString() : item->data(Qt::UserRole).toString();
    }
  }
  return {};
}

// The draw's digits at the scheme's positions.
QString 位置号码(const QString& digits, const std::vector<int>& positions) {
  QString out;
  for (const int p : positions) out += digits.at(p);
  return out;
}

TEST(智能投注计划实时模拟, 计划页添加的方案在真实窗口中逐期模拟与开奖库手算一致) {
  实时开奖环境 live(QStringLiteral("smart_plan_live"));
  const ScopedEnv regen("VELQUA_SMART_BETTING_REGEN_DELAY_SECONDS", QStringLiteral("0"));
  const QStringList& history = live.历史期号();
  MainWindow window(nullptr, nullptr, 实时开奖环境::窗口部件());
  const int shot_seconds = qEnvironmentVariableIntValue("VELQUA_SHOT_SECONDS");
  if (shot_seconds > 0) {
    window.showMaximized();
  } else {
    window.resize(1280, 800);
    window.show();
  }
  弹窗收集 boxes;
  ASSERT_TRUE(实时开奖环境::准备彩种(window));
  // The user leaves the preparation box with its button once it allows it.
  if (QWidget* dialog = window.页面容器().数据准备对话框(); dialog && dialog->isVisible()) {
    auto* done = dialog->findChild<QPushButton*>(QStringLiteral("confirmButton"));
    ASSERT_TRUE(done && done->isEnabled());
    done->click();
  }

  // The smart betting page is open first, so the plan page tells it.
  window.工作页签控制().打开指定功能工作页签(QStringLiteral("智能投注"));
  SmartBettingModule* betting = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (betting = 实时开奖环境::页签页面<SmartBettingModule>(window)) != nullptr; },
      20000));
  window.工作页签控制().打开指定功能工作页签(QStringLiteral("计划追号"));
  计划追号模块* plans = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (plans = 实时开奖环境::页签页面<计划追号模块>(window)) != nullptr; }, 20000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return plans->最新期号() == history.back(); }, 20000));

  // The page's own generator makes the plan; the user names the scheme.
  plans->交接().设置方案命名(
      [](const QString&) { return std::optional<QString>(QStringLiteral("计划实时方案")); });
  计划页签测试操作::新建页签(*plans, QStringLiteral("直选大底"), 2);
  QPushButton* add = PlanTrackingViewProbe(plans->视图()).加入返奖按钮();
  ASSERT_TRUE(QTest::qWaitFor([&] { return add->isEnabled(); }, 120000));
  add->click();
  const scheme_store::SchemeStore store;
  ASSERT_EQ(store.list_schemes().size(), 1U);
  betting_scheme::BettingScheme scheme = store.list_schemes().front();
  EXPECT_EQ(scheme.status, betting_scheme::SchemeStatus::Unconfigured);
  EXPECT_FALSE(scheme.source_plan_id.isEmpty());

  // On the betting page: enable it and switch the run on, in simulation.
  切换到(window, betting);
  ASSERT_EQ(window.开奖同步面().当前工作页签页面(), betting);
  betting->tabs()->setCurrentIndex(1);
  betting->strategy_tab().on_enabled_changed(scheme.scheme_id, true);
  scheme = *store.get_scheme(scheme.scheme_id);
  ASSERT_TRUE(scheme.enabled);
  QStringList statuses;
  QObject::connect(betting, &BaseModule::status_changed, betting,
                   [&](const QString& text) { statuses << text; });
  const auto said = [&] { return (statuses + boxes.texts).join(QLatin1Char('\n')).toStdString(); };
  QTableWidget* table = betting->record_table().table();
  const auto cell = [&](int row, const QString& header) { return 单元格(table, row, header); };
  // The whole bet as the user reads it: the content cell's "..." opens it.
  const auto 完整内容 = [&](int row) {
    for (int c = 0; c < table->columnCount(); ++c) {
      if (table->horizontalHeaderItem(c)->text() != QStringLiteral("投注内容")) continue;
      QWidget* widget = table->cellWidget(row, c);
      auto* more = widget
                       ? widget->findChild<QPushButton*>(QStringLiteral("betContentDetailButton"))
                       : nullptr;
      if (more == nullptr) return cell(row, QStringLiteral("投注内容"));
      const qsizetype before = boxes.contents.size();
      more->click();
      if (!QTest::qWaitFor([&] { return boxes.contents.size() > before; }, 20000)) return QString();
      return boxes.contents.back();
    }
    return QString();
  };
  betting->auto_betting_panel()->auto_bet_button()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return betting->自动投注运行中(); }, 30000)) << said();

  // Hit, miss, miss: each draw picked from the pending bet's own numbers.
  std::map<QString, QString> published;
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->rowCount() == round + 1; }, 60000))
        << round << said();
    const QString issue = cell(0, QStringLiteral("期数"));
    const QStringList numbers = 完整内容(0).split(QLatin1Char(' '));
    QString pick;
    if (round == 0) {
      pick = numbers.front();
    } else {
      for (int pair = 0; pair < 100 && pick.isEmpty(); ++pair) {
        const QString head = QStringLiteral("%1").arg(pair, 2, 10, QLatin1Char('0'));
        if (!numbers.contains(head)) pick = head;
      }
    }
    ASSERT_EQ(pick.size(), 2) << cell(0, QStringLiteral("投注内容")).left(200).toStdString();
    QString digits = QStringLiteral("99999");
    for (std::size_t i = 0; i < scheme.position_index_list.size(); ++i) {
      digits[scheme.position_index_list[i]] = pick.at(static_cast<qsizetype>(i));
    }
    published[issue] = digits;
    live.发布(issue, digits);
    window.开奖数据自动同步().快车道().启动彩种开奖最新同步(k彩种, {}, true);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const int judged = table->rowCount() - 1 - round;
          return judged >= 0 && cell(judged, QStringLiteral("期数")) == issue &&
                 cell(judged, QStringLiteral("开奖状态")) != QStringLiteral("未开奖");
        },
        60000))
        << round << " " << issue.toStdString() << said();
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return table->rowCount() == 4; }, 60000));

  // By hand, oldest row first: the draw database's numbers decide each row;
  // the multiple follows the hit-miss rule; amounts and profits follow.
  const auto draws = window.数据管理器()->数据服务()->读取最新数据(k彩种, 20, false);
  std::map<QString, QString> stored;
  for (const auto& row : *draws) {
    stored[row.期号] = QString(row.开奖号码).remove(QLatin1Char(' ')).remove(QLatin1Char(','));
  }
  const Decimal unit = betting_core::amount_unit_stake(scheme.amount_mode, scheme.custom_amount,
                                                       scheme.formula_bet_count());
  const Decimal cost = unit * Decimal(scheme.formula_bet_count());
  const Decimal bonus = scheme.odds_prize * unit / Decimal(2);
  const Decimal net = bonus - cost;
  int hits = 0, misses = 0;
  Decimal cycle, running;
  for (int row = table->rowCount() - 1; row >= 0; --row) {
    SCOPED_TRACE(row);
    const auto multiple = cell(row, QStringLiteral("倍数")).toLongLong();
    EXPECT_EQ(multiple, 中挂倍数(net, hits, misses, cycle));
    const Decimal amount = Decimal::parse(cell(row, QStringLiteral("投注金额")));
    EXPECT_EQ(amount,
              unit * Decimal(cell(row, QStringLiteral("注数")).toLongLong()) * Decimal(multiple));
    if (row == 0) {
      EXPECT_EQ(cell(row, QStringLiteral("开奖状态")), QStringLiteral("未开奖"));
      break;
    }
    const QString issue = cell(row, QStringLiteral("期数"));
    ASSERT_TRUE(stored.count(issue)) << issue.toStdString();
    EXPECT_EQ(stored[issue], published[issue]);
    EXPECT_EQ(
        cell(row, QStringLiteral("开奖号码")).remove(QLatin1Char(' ')).remove(QLatin1Char(',')),
        stored[issue]);
    const bool hit = 完整内容(row)
                         .split(QLatin1Char(' '))
                         .contains(位置号码(stored[issue], scheme.position_index_list));
    EXPECT_EQ(hit, row == table->rowCount() - 1);
    EXPECT_EQ(cell(row, QStringLiteral("开奖状态")),
              hit ? QStringLiteral("中") : QStringLiteral("挂"));
    const Decimal profit =
        hit ? (bonus * Decimal(multiple)).quantize(Decimal::parse("0.001")) - amount : -amount;
    EXPECT_EQ(Decimal::parse(cell(row, QStringLiteral("盈亏"))), profit);
    running += profit;
    EXPECT_EQ(Decimal::parse(cell(row, QStringLiteral("方案盈亏"))), running);
    // The cycle: a hit that reaches the target starts a new one.
    cycle += profit;
    hit ? ++hits : ++misses;
    if (hits >= misses + 1 &&
        cycle >= (net * Decimal(misses + 1)).quantize(Decimal::parse("0.001"))) {
      hits = misses = 0;
      cycle = Decimal(0);
    }
  }
  const QString total = running.quantize(Decimal::parse("0.01")).to_qstring();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return betting->auto_betting_panel()->metric_label(QStringLiteral("模拟盈亏"))->text() ==
               (running >= Decimal(0) ? QStringLiteral("+") : QString()) + total;
      },
      20000))
      << betting->auto_betting_panel()
             ->metric_label(QStringLiteral("模拟盈亏"))
             ->text()
             .toStdString();
  EXPECT_EQ(betting->auto_betting_panel()->metric_label(QStringLiteral("投注记录"))->text(),
            QStringLiteral("4"));
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('\n')).toStdString();

  if (const QString shot = qEnvironmentVariable("VELQUA_SHOT_FILE"); !shot.isEmpty()) {
    ASSERT_TRUE(界面观看::准备截图(window));
    window.grab().save(shot);
  }
  if (shot_seconds > 0) 界面观看::保持显示(window, shot_seconds * 1000);
  betting->auto_betting_panel()->auto_bet_button()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !betting->自动投注运行中(); }, 20000));
}

}  // namespace 智能投注计划实时模拟_test
