// Shows the script analysis page alone after a finished run, for looking at
// it on a real display:
//   script_analysis_demo [width] [height] [stars]
// `stars` are the digits of the stars the script supports (default 123); the
// run takes the first.
// The page gets the size the main window leaves it (the window less 147).
// A signed test package (key made for the demo) is imported from a
// temporary folder and run in mode "全位置" over 300 draws of trx_ffc.
#include "数据模块/script_package_fixture.h"
#include "界面模块/脚本分析/脚本分析模块.h"
#include "界面模块/脚本分析/脚本列表面板.h"
#include "界面模块/脚本分析/脚本运行参数面板.h"
#include "网络数据平台/数据库管理器.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Builds a signed script package and a draw database in a temporary folder, then drives the page
// through import and run without user input. This presenter stands in for the page's dialogs: it
// answers the package choice with the path it was given, drops warnings and answers no to
// questions. Main writes the draws and the package before it makes the page. A polling timer then
// starts the import and, once the page is idle again, the run.
class 演示对话框 final : public 脚本分析对话框呈现器 {
 public:
  explicit 演示对话框(QString package) : m_package(std::move(package)) {}
  std::optional<QString> 选择脚本包(QWidget*, const QString&, const QString&) override {
    return m_package;
  }
  void 显示警告(QWidget*, const QString&, const QString&) override {}
  bool 询问(QWidget*, const QString&, const QString&) override { return false; }

 private:
  QString m_package;
};

// The script gives one digit set per same-screen position, or a single set for the chosen
// positions when there are none. Set n holds (n + k * 3) % 10 for k from 0 to 3: set 0 is 0, 3, 6,
// 9 and set 1 is 1, 4, 7, 0.
const char* const kSource =
    "def run(context):\n"
    "    sets = []\n"
    "    for n, p in enumerate(context['same_screen_positions'] or [{'position_indices': "
    "context['position_indices']}]):\n"
    "        sets.append({'position_indices': p['position_indices'], 'digits': [(n + k * 3) % 10 "
    "for k in range(4)], 'source_number': context['history'][0]['number'], 'span': n})\n"
    "    return {'name': '演示胆码', 'star': context['star'], 'position_indices': "
    "context['position_indices'], 'position_digit_sets': sets, 'summary': '演示'}\n";

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  const int width = args.size() > 1 ? args[1].toInt() : 1280;
  const int height = args.size() > 2 ? args[2].toInt() : 800;
  const QString stars = args.size() > 3 ? args[3] : QStringLiteral("123");
  nlohmann::ordered_json supported = nlohmann::ordered_json::array();
  // The text "123" becomes the array [1, 2, 3], which goes into the manifest and later picks the
  // star button.
  for (const QChar digit : stars) supported.push_back(digit.digitValue());

  QTemporaryDir dir;
  qputenv("VELQUA_RUNTIME_ROOT", dir.path().toUtf8());
  // Both variables are set before the database manager is made, so the sample draws are meant for
  // the temporary database.
  qputenv("VELQUA_DATA_PLATFORM_DB_PATH",
          dir.filePath(QStringLiteral("lottery_data.sqlite3")).toUtf8());
  数据库管理器 manager;
  manager.初始化数据库();
  std::vector<标准开奖记录> draws;
  for (int i = 1; i <= 300; ++i) {
    QStringList digits;
    // The digits are computed, so every start shows the same history. Draw 1 is 7,0,3,6,9; the i /
    // 7 term shifts the pattern by one more at every seventh draw, so draw 7 starts with 0 (49 + 1
    // = 50).
    for (int d = 0; d < 5; ++d) digits << QString::number((i * 7 + d * 3 + i / 7) % 10);
    draws.emplace_back(QStringLiteral("trx_ffc"),
                       QStringLiteral("20261201%1").arg(i, 4, 10, QChar(u'0')), digits.join(u','),
                       QString(), QStringLiteral("演示"));
  }
  manager.批量保存开奖记录(draws);

  using namespace script_package_fixture;
  // One key serves both sides: it signs the package below, and its trusted form is handed to the
  // page, which would otherwise have no reason to accept a key made just now.
  const TestKey key = make_key(dir.path());
  const nlohmann::ordered_json manifest = {
      {"script_id", "demo.dan"},
      {"name", "胆码演示"},
      {"version", "1.2.0"},
      {"entry", "main:run"},
      {"supported_stars", supported},
      {"description", "按同屏位置给出四个胆码"},
      {"default_same_screen_mode", "all_positions"},
      {"parameters",
       {{{"key", "window"},
         {"label", "参考期数"},
         {"type", "int"},
         {"min", 10},
         {"max", 200},
         {"default", 120}},
        {{"key", "hot"}, {"label", "热号优先"}, {"type", "bool"}, {"default", true}},
        {{"key", "style"},
         {"label", "出号风格"},
         {"type", "select"},
         {"options",
          {{{"label", "稳健"}, {"value", "safe"}}, {{"label", "进取"}, {"value", "bold"}}}}},
        {{"key", "note"}, {"label", "备注"}, {"default", "演示"}}}}};
  const QString package = write_package(dir.filePath(QStringLiteral("demo.vqscript")),
                                        {{QStringLiteral("manifest.json"), json_bytes(manifest)},
                                         {QStringLiteral("main.py"), QByteArray(kSource)}},
                                        key);

  脚本分析页面依赖 deps;
  deps.脚本目录 = dir.filePath(QStringLiteral("脚本分析/已安装脚本"));
  deps.信任密钥 = key.trusted();
  // The page asks this presenter for a file during the import and gets the package written above.
  deps.对话框 = std::make_shared<演示对话框>(package);
  deps.趋势页依赖.预热回测进程 = false;
  auto* page = BaseModule::create<脚本分析模块>(nullptr, deps);
  page->update_data(
      {.lottery_type = QStringLiteral("trx_ffc"), .lottery_name = QStringLiteral("波场分分彩")});
  page->resize(width, height - 147);
  page->show();

  QTimer poll;
  int step = 0;
  // Each tick does at most one step, and none while the library is busy or a script runs. Import
  // and run thus never overlap: tick one imports, a later idle tick runs, and the next idle tick
  // ends the polling. The lambda holds references to main's locals, which live until the event
  // loop returns.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (page->脚本库忙() || page->运行中()) return;
    if (step == 0) {
      page->导入脚本();
      step = 1;
    } else if (step == 1) {
      // The star is chosen before the run starts, so the run takes the first supported star; for
      // "312" that is 3.
      page->运行参数()->星级按钮(supported.front().get<int>())->click();
      page->运行脚本();
      step = 2;
    } else {
      poll.stop();
    }
  });
  poll.start(100);
  return QApplication::exec();
}
