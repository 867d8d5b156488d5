// Shows the smart betting page alone with a simulated run going, for
// looking at it on a real display:
//   smart_betting_demo [width] [height] [tab]
// The page gets the size the main window leaves it (the window less 147 for
// the top bar, the work tabs and the status bar). 60 draws of 重庆时时彩 go
// into a draw database in a temporary folder, six schemes are enabled, the
// run starts by itself and a new draw arrives every two seconds. A tab
// index (1 for 方案设定) opens that tab instead of 自动投注.
#include "common/金额文本.h"
#include "demo_window_size.h"
#include "数据模块/scheme_store.h"
#include "数据模块/桌面开奖查询服务.h"
#include "界面模块/智能投注/scheme_list_panel.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注方案设定.h"
#include "界面模块/智能投注/智能投注模块.h"
#include "界面模块/智能投注/智能投注自动投注面板.h"
#include "界面模块/智能投注/智能投注页面目录.h"
#include "网络数据平台/数据库管理器.h"

#include <QApplication>
#include <QDateTime>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

namespace {

标准开奖记录 draw(int n) {
  QStringList digits;
  for (int d = 0; d < 5; ++d) digits << QString::number((n * 7 + d * 3 + n / 7) % 10);
  return {QStringLiteral("cqssc"), QStringLiteral("20261201%1").arg(n, 3, 10, QChar(u'0')),
          digits.join(u','),
          QDateTime(QDate(2026, 12, 1), QTime(0, 0))
              .addSecs(1200LL * n)
              .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
          QStringLiteral("演示")};
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  // At most the screen's free area, as the main window opens.
  const QRect window_area = demo_window_size::窗口区域(args);
  const int width = window_area.width();
  const int height = window_area.height();
  qputenv("VELQUA_SMART_BETTING_REGEN_DELAY_SECONDS", "0");

  QTemporaryDir dir;
  qputenv("VELQUA_RUNTIME_ROOT", dir.path().toUtf8());
  qputenv("VELQUA_DATA_PLATFORM_DB_PATH",
          dir.filePath(QStringLiteral("lottery_data.sqlite3")).toUtf8());
  auto manager = std::make_shared<数据库管理器>();
  manager->初始化数据库();
  std::vector<标准开奖记录> draws;
  for (int i = 1; i <= 60; ++i) draws.push_back(draw(i));
  manager->批量保存开奖记录(draws);

  SmartBettingPageDependencies deps = 智能投注页面夹具::deps_in(dir);
  {
    scheme_store::SchemeStore store(*deps.scheme_root);
    const char* const names[] = {"万千双码", "百十追号", "个位稳胆",
                                 "前二轮换", "后二冷号", "中段均衡"};
    for (int i = 0; i < 6; ++i) {
      betting_scheme::BettingScheme s;
      s.scheme_name = QString::fromUtf8(names[i]);
      s.lottery_code = QStringLiteral("cqssc");
      s.template_id = QStringLiteral("直选大底");
      s.star_level = 2;
      s.position_index_list = {i % 4, i % 4 + 1};
      s.recommended_numbers = QStringLiteral("%1 %2 %3")
                                  .arg(i * 13 % 100, 2, 10, QChar(u'0'))
                                  .arg(i * 29 % 100, 2, 10, QChar(u'0'))
                                  .arg(i * 41 % 100, 2, 10, QChar(u'0'));
      s.execution_numbers = s.recommended_numbers;
      s.bet_count = 3;
      s.amount_mode = QStringLiteral("2元");
      // On 方案设定 the first scheme shows a method with computed outputs.
      const bool scheme_tab = args.size() > 3 && args[3].toInt() == 1;
      s.betting_method =
          scheme_tab && i == 0 ? QStringLiteral("中挂倍投") : QStringLiteral("固定金额");
      s.enabled = true;
      s.status = betting_scheme::SchemeStatus::Enabled;
      store.create_scheme(s);
    }
  }
  auto* page = BaseModule::create<SmartBettingModule>(deps);
  page->resize(width, height - 147);
  page->move(window_area.topLeft());
  page->set_lottery_code(QStringLiteral("cqssc"));
  auto service = std::make_shared<const 桌面开奖查询服务>();
  page->set_draw_data_callback([service](const QString& code, int limit) {
    return service->读取最新数据(code, limit, false);
  });
  page->show();
  QTimer::singleShot(500, page, [page] { page->auto_betting_panel()->auto_bet_button()->click(); });
  // The tab to look at (1: 方案设定 with the first scheme open in the editor).
  if (args.size() > 3) {
    const int tab = args[3].toInt();
    QTimer::singleShot(1500, page, [page, tab] {
      page->tabs()->setCurrentIndex(tab);
      if (tab != 1) return;
      if (auto* table = page->strategy_tab().list()->findChild<QTableWidget*>(
              QStringLiteral("schemeTable"))) {
        table->selectRow(0);
      }
    });
  }
  int next = 61;
  QTimer feed;
  feed.setInterval(2000);
  QObject::connect(&feed, &QTimer::timeout, page, [&] {
    manager->批量保存开奖记录({draw(next++)});
    page->引擎().在引擎线程执行(
        [](BettingEngine& engine) { engine.trigger_immediate_draw_check(); });
  });
  feed.start();
  const int code = app.exec();
  delete page;
  return code;
}
