// Shows the plan tracking page alone with a generated plan, for looking at
// it on a real display:
//   plan_tracking_demo [width] [height] [template] [star] [advanced] [cycles]
// The page gets the size the main window leaves it (the window less 147 for
// the top bar, the work tabs and the status bar). 300 draws of 重庆时时彩 go
// into a draw database in a temporary folder; "advanced" opens 更多设置;
// `cycles` archived cycles fill the review table.
#include "界面模块/计划追号/plan_tracking_view.h"
#include "界面模块/计划追号/计划后台生成流程.h"
#include "界面模块/计划追号/计划视图探针.h"
#include "界面模块/计划追号/计划追号模块.h"
#include "界面模块/计划追号/计划页签测试操作.h"
#include "网络数据平台/数据库管理器.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  const int width = args.size() > 1 ? args[1].toInt() : 1280;
  const int height = args.size() > 2 ? args[2].toInt() : 800;
  const QString template_id = args.size() > 3 ? args[3] : QStringLiteral("不定位胆胆码");
  const int star = args.size() > 4 ? args[4].toInt() : 3;
  const bool advanced = args.size() > 5 && args[5] == QStringLiteral("advanced");
  const int cycles = args.size() > 6 ? args[6].toInt() : 0;

  QTemporaryDir dir;
  qputenv("VELQUA_RUNTIME_ROOT", dir.path().toUtf8());
  qputenv("VELQUA_DATA_PLATFORM_DB_PATH",
          dir.filePath(QStringLiteral("lottery_data.sqlite3")).toUtf8());
  数据库管理器 manager;
  manager.初始化数据库();
  std::vector<标准开奖记录> draws;
  for (int i = 1; i <= 300; ++i) {
    QStringList digits;
    for (int d = 0; d < 5; ++d) digits << QString::number((i * 7 + d * 3 + i / 7) % 10);
    draws.emplace_back(QStringLiteral("cqssc"),
                       QStringLiteral("20261201%1").arg(i, 3, 10, QChar(u'0')), digits.join(u','),
                       QString(), QStringLiteral("多趣统计"));
  }
  manager.批量保存开奖记录(draws);

  auto* page = BaseModule::create<计划追号模块>(nullptr, dir.filePath(QStringLiteral("r.json")));
  page->设置运行缓存目录(dir.filePath(QStringLiteral("cache")));
  page->设置开奖数据服务(std::make_shared<const 桌面开奖查询服务>(创建本地开奖记录读取源()));
  page->设置生成流程(std::make_unique<计划后台生成流程>());
  const QString id = 计划页签测试操作::新建页签(*page, template_id, star);
  if (计划页签* tab = page->页签集合().按编号(id)) {
    for (int i = 0; i < cycles; ++i) {
      计划周期记录 row;
      row.计划期间 = QStringLiteral("%1 - %2期").arg(100 + i * 3).arg(102 + i * 3);
      row.最终截止 = QStringLiteral("第2期 - 20261201%1 - 1  2  3  4  5").arg(101 + i * 3);
      row.计划结果 = i % 3 == 0 ? QStringLiteral("挂") : QStringLiteral("中（第2期）");
      row.当前推荐号 = QStringLiteral("胆码1 胆码5");
      tab->归档周期(row);
    }
  }
  PlanTrackingViewProbe(page->视图()).advanced_toggle_button()->setChecked(advanced);
  page->update_data(
      {.lottery_type = QStringLiteral("cqssc"), .lottery_name = QStringLiteral("重庆时时彩")});
  page->resize(width, height - 147);
  page->show();
  const int code = app.exec();
  page->cleanup();
  delete page;
  return code;
}
