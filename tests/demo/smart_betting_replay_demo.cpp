// Shows the smart betting page on its replay validation tab after a
// finished replay, for looking at it on a real display:
//   smart_betting_replay_demo [width] [height] [periods]
// The page gets the size the main window leaves it (the window less 147).
// Five two-star schemes of trx_ffc in a temporary folder; the draws are
// made up and handed over through the page's draw reader.
#include "demo_window_size.h"
#include "数据模块/scheme_store.h"
#include "界面模块/主题配置.h"
#include "界面模块/智能投注/智能投注复盘页.h"
#include "界面模块/智能投注/智能投注模块.h"
#include "界面模块/智能投注/智能投注页面目录.h"

#include <QApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  // At most the screen's free area, as the main window opens.
  const QRect window_area = demo_window_size::窗口区域(args);
  const int width = window_area.width();
  const int height = window_area.height();
  const int periods = args.size() > 3 ? args[3].toInt() : 600;

  QTemporaryDir dir;
  qputenv("VELQUA_RUNTIME_ROOT", dir.path().toUtf8());
  SmartBettingPageDependencies deps = 智能投注页面夹具::deps_in(dir);
  scheme_store::SchemeStore store(*deps.scheme_root);
  for (int i = 0; i < 5; ++i) {
    betting_scheme::BettingScheme s;
    s.scheme_name = QStringLiteral("二星方案%1").arg(i + 1);
    s.enabled = true;
    s.status = betting_scheme::SchemeStatus::Saved;
    s.lottery_code = QStringLiteral("trx_ffc");
    s.template_id = QStringLiteral("直选大底");
    s.star_level = 2;
    s.position_index_list = {0, 1};
    QStringList numbers;
    for (int k = 0; k < 30; ++k)
      numbers << QStringLiteral("%1").arg((i * 17 + k * 3) % 100, 2, 10, QChar(u'0'));
    s.recommended_numbers = numbers.join(u' ');
    s.execution_numbers = s.recommended_numbers;
    s.bet_count = numbers.size();
    s.betting_method = QStringLiteral("固定金额");
    s.number_change_rule = QStringLiteral("中后换号");
    store.create_scheme(s);
  }

  // Inside a window with the main window's global style, as in the program.
  QWidget window;
  window.setStyleSheet(主题配置::全局样式());
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* page = BaseModule::create<SmartBettingModule>(deps);
  layout->addWidget(page);
  page->set_lottery_code(QStringLiteral("trx_ffc"));
  page->set_draw_data_callback([](const QString&, int limit) {
    auto rows = std::make_shared<std::vector<开奖数据行>>();
    for (int i = limit - 1; i >= 0; --i) {
      QString digits;
      for (int d = 0; d < 5; ++d) digits += QString::number((i * (d + 3) + d * 7 + i / 11) % 10);
      rows->push_back({QStringLiteral("20261217%1").arg(i, 4, 10, QChar(u'0')), digits, {}, 0, 0});
    }
    return 开奖数据行列表(rows);
  });
  window.resize(width, height - 147);
  window.move(window_area.topLeft());
  window.show();
  page->tabs()->setCurrentIndex(2);
  page->replay_tab()->period_spin()->setValue(periods);
  QTimer::singleShot(300, page, [page] { page->replay_tab()->start_button()->click(); });
  return QApplication::exec();
}
