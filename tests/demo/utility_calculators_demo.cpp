// Shows the utility page on its betting calculators or its probability tool,
// for looking at them on a real display:
//   utility_calculators_demo [betting|probability] [tab] [width] [height] [result]
// With "result" the tab is scrolled to its result table.
#include "界面模块/实用工具/实用工具模块.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  const QString tool = args.size() > 1 ? args[1] : QStringLiteral("betting");
  const int tab = args.size() > 2 ? args[2].toInt() : 0;
  const int width = args.size() > 3 ? args[3].toInt() : 1280;
  const int height = args.size() > 4 ? args[4].toInt() : 800;
  const bool to_result = args.size() > 5 && args[5] == QStringLiteral("result");
  UtilityToolsModule page;
  page.initialize();
  page.resize(width, height);
  page.show();
  QTimer::singleShot(50, &page, [&page, tool, tab, to_result] {
    page.tool_nav_buttons().at(tool)->click();
    if (tool == QStringLiteral("betting")) {
      page.betting_tabs()->setCurrentIndex(tab);
    }
    if (to_result) {
      QTimer::singleShot(300, &page, [&page] {
        QWidget* current = page.betting_tabs()->currentWidget();
        auto* scroll = current->findChild<QScrollArea*>();
        auto* table = current->findChild<QTableView*>(QStringLiteral("calculatorResultTable"));
        if (scroll != nullptr && table != nullptr) scroll->ensureWidgetVisible(table, 0, 0);
      });
    }
  });
  return app.exec();
}
