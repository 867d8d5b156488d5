/*
 * Tests how the main window refreshes from local draw records: the top bar, the status texts, the
 * page in view and the CSV export. The fixture builds a MainWindow over a DataManager that reads
 * from an in-memory source, and replaces the new-draw check, page refresh, file choice and message
 * box with lambdas. Those lambdas answer from fixture fields or record their arguments there. A
 * test sets the source and the answers, calls the mixin, and must then call settle() before it
 * checks, because the work ends through pending tasks and events.
 */
#include "界面模块/主窗口/本地数据刷新Mixin.h"

#include "common/时钟工具.h"
#include "support/test_runtime.h"
#include "数据模块/彩票开奖配置.h"
#include "数据模块/数据管理器.h"
#include "界面模块/主窗口/主窗口.h"
#include "界面模块/主窗口/状态栏文字记录.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/顶部栏/融合顶部栏.h"
#include "网络数据平台/数据模型.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <mutex>

namespace {

const QString k刷新彩种 = QStringLiteral("trx_ffc");

// The latest draws of every lottery: the same rows, settable by the test.
class 刷新读取源 final : public 开奖记录读取源 {
 public:
  // Gives at most n rows in the order of issues, which 设置 expects newest first. With two issues
  // and n = 1 only the newest comes back; an empty list or n = 0 gives no rows. The lock keeps a
  // read on another thread from meeting a list that 设置 is replacing.
  std::vector<标准开奖记录> 读取最新开奖记录(const QString& code, int n) const override {
    std::lock_guard lock(mutex);
    std::vector<标准开奖记录> rows;
    for (int i = 0; i < std::min(n, static_cast<int>(issues.size())); ++i) {
      rows.emplace_back(code, issues[static_cast<std::size_t>(i)], QStringLiteral("1,2,3,4,5"),
                        QString(), QString(), QString(), QString(), QString(), QString(),
                        QStringLiteral("正式"), QString());
    }
    return rows;
  }
  // Takes no lock of its own: the call below locks the mutex, and a std::mutex must not be locked
  // twice by one thread.
  std::vector<标准开奖记录> 读取历史窗口开奖记录(const QString& code, int n) const override {
    return 读取最新开奖记录(code, n);
  }
  std::optional<qint64> 统计开奖记录数量(const QString&) const override {
    std::lock_guard lock(mutex);
    return static_cast<qint64>(issues.size());
  }
  void 设置(std::vector<QString> newest_first) {
    std::lock_guard lock(mutex);
    issues = std::move(newest_first);
  }

  // Mutable because the const read methods have to lock it.
  mutable std::mutex mutex;
  std::vector<QString> issues;
};

// An empty page registered under each function page name, so the window can be built without the
// work of the actual pages.
class 刷新测试页面 : public BaseModule {
 public:
  void update_data(const 页面刷新上下文&) override {}

 protected:
  void init_ui() override {}
};

struct 刷新提示记录 {
  QString 标题;
  QString 文本;
  消息类型 类型;
};

class 本地数据刷新Test : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registry is shared by the whole process, so entries left by an earlier test go before
    // the pages are registered. Registration comes before the window is built.
    页面注册表::instance().reset_for_tests();
    for (const QString& name : 功能页面加载Mixin::功能页面顺序) {
      页面注册表::instance().注册(功能页面单元(name), name + QStringLiteral("模块"),
                                  页面工厂Of<刷新测试页面>());
    }
    source = std::make_shared<刷新读取源>();
    MainWindow::可替换部件 parts;
    parts.窗口控制.结束程序 = [] {};
    // Answers at once, inside the call, with the value new_draws has at that moment. A test
    // therefore sets the flag before it starts the refresh.
    parts.本地数据刷新.检查新开奖 = [this](std::function<void(bool)> answer) { answer(new_draws); };
    parts.本地数据刷新.刷新当前页面 = [this](const QString& code) { refreshed << code; };
    parts.本地数据刷新.选择保存文件 = [this](QWidget*, const QString& title, const QString& name,
                                             const QString& filter) {
      asked << title << name << filter;
      return chosen;
    };
    parts.本地数据刷新.提示 = [this](QWidget*, const QString& title, const QString& text,
                                     消息类型 kind) {
      boxes.push_back({title, text, kind});
    };
    window = std::make_unique<MainWindow>(
        std::make_unique<DataManager>(std::make_shared<桌面开奖查询服务>(source, 彩票配置())),
        nullptr, std::move(parts));
    status = std::make_unique<状态栏文字记录>(window->statusBar());
  }
  void TearDown() override {
    // The record points at the status bar, which belongs to the window, so it goes first. The
    // window is then destroyed here and not with the members: refreshed, asked and boxes are
    // declared after it and would otherwise be gone while its lambdas still refer to them.
    status.reset();
    window.reset();
    // Objects released with deleteLater() die only when this event is delivered. Sending it here
    // removes them before the registry is reset and the next test begins.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    页面注册表::instance().reset_for_tests();
  }
  // The lottery is current without a switch (no sync runs).
  void choose() {
    window->数据管理器()->set_current_lottery(k刷新彩种);
    window->彩种切换().设置已选择彩种(true);
  }
  本地数据刷新Mixin& local() { return window->本地数据刷新(); }
  void settle() {
    // qWaitFor keeps the event loop running while it waits, up to 5 s. A failed ASSERT leaves only
    // this helper, so the calling test goes on to its own checks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !local().有待完成任务(); }, 5000));
    QCoreApplication::processEvents();
  }
  bool topShows(const QString& text) {
    for (const QLabel* label : window->顶部栏()->findChildren<QLabel*>()) {
      if (label->text().contains(text)) {
        return true;
      }
    }
    return false;
  }

  std::shared_ptr<刷新读取源> source;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<状态栏文字记录> status;
  bool new_draws = false;
  QStringList refreshed;
  QStringList asked;
  QString chosen;
  std::vector<刷新提示记录> boxes;
};

}  // namespace

// The top bar from the database: nothing before a lottery is chosen, the
// empty text with no draws (the old draw stays), else the newest draw and
// the refreshed time.
TEST_F(本地数据刷新Test, 顶部栏从本地库刷新并在状态栏说明) {
  const QDateTime instant =
      QDateTime::fromString(QStringLiteral("2026-06-07T09:08:07Z"), Qt::ISODate);
  // Fixes the clock while this object lives, so the refreshed time is known. The expected text
  // converts it to local time and thus holds in any time zone.
  时钟::测试时钟 clock(instant);
  const QString name = 彩种显示名称(k刷新彩种);

  source->设置({QStringLiteral("202606070548"), QStringLiteral("202606070547")});
  local().update_all_displays();
  settle();
  EXPECT_EQ(status->文字().size(), 1) << status->说明();  // only the bar's first text
  EXPECT_FALSE(topShows(QStringLiteral("202606070548")));

  choose();
  local().update_all_displays();
  settle();
  EXPECT_TRUE(status->显示过(QStringLiteral("正在读取%1本地开奖库数据...").arg(name)))
      << status->说明();
  EXPECT_TRUE(status->显示过(name + QStringLiteral("本地开奖库已刷新 - ") +
                             instant.toLocalTime().toString(QStringLiteral("HH:mm:ss"))))
      << status->说明();
  EXPECT_TRUE(topShows(QStringLiteral("202606070548")));

  source->设置({});
  // Cleared after the source was emptied, so that the refresh cannot be answered from the two
  // draws read before.
  window->数据管理器()->清理彩种缓存(k刷新彩种);
  status->重新开始();
  local().update_all_displays();
  settle();
  EXPECT_TRUE(status->显示过(QStringLiteral("本地开奖库暂无数据，请先同步或采集开奖")))
      << status->说明();
  EXPECT_TRUE(topShows(QStringLiteral("202606070548")));
}

// The refresh asks the AI scheduling first; only a check that found new
// draws refreshes the page in view.
TEST_F(本地数据刷新Test, 本地刷新先检查新开奖) {
  source->设置({QStringLiteral("202606070548")});
  local().refresh_local_data();
  settle();
  EXPECT_FALSE(status->显示过(QStringLiteral("已从本地开奖库刷新数据")));

  choose();
  // Both rounds must show the refreshed text, but only the second may call the page refresh,
  // exactly once and with "trx_ffc". The records are emptied each time so that a round cannot pass
  // on the texts of the one before.
  for (const bool found : {false, true}) {
    new_draws = found;
    refreshed.clear();
    status->重新开始();
    local().refresh_local_data();
    settle();
    EXPECT_TRUE(status->显示过(QStringLiteral("已从本地开奖库刷新数据"))) << status->说明();
    EXPECT_EQ(refreshed, found ? QStringList{k刷新彩种} : QStringList{}) << found;
  }
}

// The export proposes "{name}_{time}.csv", writes only a chosen file, and
// says how it went.
TEST_F(本地数据刷新Test, 导出数据询问文件并报告结果) {
  const QDateTime instant =
      QDateTime::fromString(QStringLiteral("2026-06-07T09:08:07Z"), Qt::ISODate);
  时钟::测试时钟 clock(instant);
  choose();
  source->设置({QStringLiteral("202606070548"), QStringLiteral("202606070547")});
  const QString dir = test_runtime::fresh_dir(QStringLiteral("export"));
  struct 用例 {
    QString 文件;
    const char* 标题;  // empty: no box
    const char* 文本;
  };
  // An empty path is what a cancelled file choice returns. The second path lies in an existing
  // folder; the third names a folder that was not created, so the file cannot be opened for
  // writing.
  const std::vector<用例> cases = {
      {QString(), "", ""},
      {dir + QStringLiteral("/out.csv"), "成功", "数据导出成功！"},
      {dir + QStringLiteral("/missing/out.csv"), "错误", "数据导出失败！"},
  };
  for (const 用例& c : cases) {
    chosen = c.文件;
    asked.clear();
    boxes.clear();
    local().export_data();
    settle();
    // The question is the same in all three cases, since the path is chosen only afterwards. In a
    // UTC time zone the proposed name ends in "_20260607_090807.csv".
    EXPECT_EQ(asked,
              (QStringList{QStringLiteral("导出数据"),
                           彩种显示名称(k刷新彩种) + QLatin1Char('_') +
                               instant.toLocalTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                               QStringLiteral(".csv"),
                           QStringLiteral("CSV Files (*.csv)")}));
    if (QString::fromUtf8(c.标题).isEmpty()) {
      EXPECT_TRUE(boxes.empty()) << c.文件.toStdString();
      continue;
    }
    ASSERT_EQ(boxes.size(), 1U) << c.文件.toStdString();
    EXPECT_EQ(boxes[0].标题, QString::fromUtf8(c.标题));
    EXPECT_EQ(boxes[0].文本, QString::fromUtf8(c.文本));
  }
  QFile written(dir + QStringLiteral("/out.csv"));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(written.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("202606070548"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("202606070547")));
  // Only the successful case may leave a file: neither the cancelled nor the failed export adds
  // one here.
  EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("out.csv")});
}
