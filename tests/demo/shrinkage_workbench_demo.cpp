// Shows the shrinkage workbench alone, for looking at it on a real display:
//   shrinkage_workbench_demo [stars] [width] [height] [tab] [run]
// With "run" a 跨度 condition is chosen and 执行缩水 pressed.
#include "界面模块/主题配置.h"
#include "界面模块/实用工具/shrinkage_logic_mixin.h"
#include "界面模块/实用工具/shrinkage_ui_mixin.h"
#include "界面模块/实用工具/utility_tool_styles.h"
#include "界面模块/通用组件/数字分析组件.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

// Builds the page from two cooperating objects, the logic and the UI, which are tied together in
// both directions before the page is created. The condition tabs are built next, then the star
// count is set, and a tab is chosen last. A requested run is clicked later, from the event loop.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  const int stars = args.size() > 1 ? args[1].toInt() : 2;
  const int width = args.size() > 2 ? args[2].toInt() : 1280;
  const int height = args.size() > 3 ? args[3].toInt() : 800;
  UtilityShrinkageLogicMixin logic(nullptr);
  UtilityShrinkageUiMixin ui(logic);
  // The UI took the logic in its constructor; this gives the logic its way back to the UI.
  logic.attach(&ui);
  QWidget* page = ui._create_shrinkage_tool_page();
  page->setStyleSheet(主题配置::页面背景样式() + 数字分析组件::数字分析控件样式() +
                      build_utility_tools_stylesheet());
  ui._rebuild_condition_tabs();
  ui.set_star_count(stars);
  if (args.size() > 4) {
    ui.condition_tabs()->setCurrentIndex(args[4].toInt());
  }
  if (args.size() > 5 && args[5] == QStringLiteral("run")) {
    ui.registry().condition_rows.at(QStringLiteral("span"))->toggle_value(QStringLiteral("3"));
    ui.registry().condition_rows.at(QStringLiteral("sum_tail"))->toggle_mode();
    ui.registry().condition_rows.at(QStringLiteral("sum_tail"))->toggle_value(QStringLiteral("5"));
    // The delay lets the page appear before the click.
    QTimer::singleShot(200, &logic, [&ui] { ui.calculate_button()->click(); });
  }
  page->resize(width, height);
  page->show();
  const int code = app.exec();
  // Deleted by hand while `ui` and `logic` still exist, as both are destroyed only when main
  // returns.
  delete page;
  return code;
}
