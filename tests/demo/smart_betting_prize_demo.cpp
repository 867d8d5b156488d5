// Shows the smart betting page's scheme editor editing a scheme with the
// logged-in account's live prize, for looking at it on a real display:
//   smart_betting_prize_demo [width] [height]
// The account is a stand-in logged in to blueprint; its play-rule catalog
// (rule 1078 at 1960 for 2 yuan) is handed to the page as a read result
// would be. The prize field's hint, with its source, is shown as a tooltip.
#include "demo_window_size.h"
#include "数据模块/betting_platforms/blueprint_adapter.h"
#include "数据模块/scheme_store.h"
#include "界面模块/主题配置.h"
#include "界面模块/智能投注/scheme_editor.h"
#include "界面模块/智能投注/scheme_list_panel.h"
#include "界面模块/智能投注/平台访问替身.h"
#include "界面模块/智能投注/智能投注平台实时.h"
#include "界面模块/智能投注/智能投注平台期号.h"
#include "界面模块/智能投注/智能投注方案设定.h"
#include "界面模块/智能投注/智能投注模块.h"
#include "界面模块/智能投注/智能投注页面目录.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

struct StandInSession : SmartBettingPlatformSession {
  SmartBettingPlatformAccess* 平台访问() override { return &access; }
  bool 已登录() const override { return access.snapshot.logged_in; }
  QString 选中平台() const override { return access.snapshot.platform_id; }
  平台访问替身 access;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  // At most the screen's free area, as the main window opens.
  const QRect window_area = demo_window_size::窗口区域(args);
  const int width = window_area.width();
  const int height = window_area.height();

  QTemporaryDir dir;
  qputenv("VELQUA_RUNTIME_ROOT", dir.path().toUtf8());
  PlatformSessionManager sessions;
  PlatformAdapterDependencies dependencies;
  dependencies.sessions = &sessions;
  auto session = std::make_shared<StandInSession>();
  session->access.adapter = std::make_shared<BlueprintPlatformAdapter>(dependencies);
  session->access.登录(QStringLiteral("blueprint"));

  SmartBettingPageDependencies deps = 智能投注页面夹具::deps_in(dir);
  deps.platform = session;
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
  scheme.betting_method = QStringLiteral("固定金额");
  scheme.enabled = true;
  scheme.status = betting_scheme::SchemeStatus::Saved;
  const QString id = scheme_store::SchemeStore(*deps.scheme_root).create_scheme(scheme);

  QWidget window;
  window.setStyleSheet(主题配置::全局样式());
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* page = BaseModule::create<SmartBettingModule>(deps);
  layout->addWidget(page);
  page->set_lottery_code(QStringLiteral("trx_ffc"));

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
  issue.issue_no = QStringLiteral("202612170721");
  issue.game_name = QStringLiteral("波场分分彩");
  issue.remain_seconds = 95;
  issue.sale_open = true;
  SmartBettingPlatformReadResult read;
  read.platform_id = QStringLiteral("blueprint");
  read.line_id = QStringLiteral("l0");
  read.lottery_code = QStringLiteral("trx_ffc");
  read.game_id = QStringLiteral("203");
  read.issue_snapshot = issue;
  read.rule_catalog = catalog;
  page->platform_live()->期号().应用读取结果(read);

  window.resize(width, height - 147);
  window.move(window_area.topLeft());
  window.show();
  page->tabs()->setCurrentIndex(1);
  // The editor is made a turn after the tab's first show.
  while (page->strategy_tab().editor() == nullptr) QApplication::processEvents();
  page->strategy_tab().list()->select_scheme_by_id(id);
  page->strategy_tab().on_edit_requested(id);
  QTimer::singleShot(600, page, [page] {
    SchemeEditor* editor = page->strategy_tab().editor();
    for (auto* spin : editor->findChildren<QDoubleSpinBox*>()) {
      if (!spin->toolTip().startsWith(QStringLiteral("当前星级在 2 元档"))) continue;
      QToolTip::showText(spin->mapToGlobal(QPoint(0, spin->height())), spin->toolTip(), spin);
    }
  });
  const int code = QApplication::exec();
  page->cleanup();
  delete page;
  return code;
}
