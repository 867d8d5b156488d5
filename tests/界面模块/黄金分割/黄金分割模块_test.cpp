/*
 * Drives the whole page the way a user does, through buttons, text boxes, the clipboard and canvas
 * signals, and checks the charts, the start control and the status messages. The fixture opens a
 * page on either a test store or a supplied query service and records the statuses the page emits.
 * Automatic start choice and base searches run in the background, so tests must wait for them
 * before reading results. A gated draw source holds such a read open while a test acts on the
 * page, which makes the order of events certain.
 */
#include "界面模块/黄金分割/黄金分割模块.h"

#include "数据模块/开奖记录读取源假件.h"
#include "界面模块/图表分析/分析页测试库.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/指标分析/画布/趋势K线画布.h"
#include "界面模块/指标分析/页面/趋势页测试依赖.h"
#include "界面模块/数据服务状态/ui_wait.h"
#include "界面模块/通用组件/外部号码文本框.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <tuple>

namespace 黄金分割模块_test {

// Draws whose window reads (the automatic choice's) wait for the test to
// open a gate, note the thread they ran on, and may fail.
class 闸门读取源 final : public 假开奖记录读取源 {
 public:
  // Records the calling thread before waiting, so a read still held at the gate is already visible
  // to the test. The lock is released before the base read or the throw.
  std::vector<标准开奖记录> 读取历史窗口开奖记录(const QString& code, int limit) const override {
    {
      std::unique_lock lock(m_gate_mutex);
      m_threads.push_back(QThread::currentThread());
      // Bounded, so a broken page fails the test instead of hanging it.
      m_opened.wait_for(lock, std::chrono::seconds(20), [this] { return m_open; });
    }
    if (读取失败) throw std::runtime_error("database is locked");
    return 假开奖记录读取源::读取历史窗口开奖记录(code, limit);
  }
  void 打开闸门() {
    {
      std::lock_guard lock(m_gate_mutex);
      m_open = true;
    }
    // The flag is set under the mutex first, so a reader cannot check it, miss the change and then
    // sleep through the notification. The gate stays open afterwards, and later reads pass
    // straight through.
    m_opened.notify_all();
  }
  std::vector<QThread*> 读取线程() const {
    // Returns a copy taken under the lock, because background reads may still be appending.
    std::lock_guard lock(m_gate_mutex);
    return m_threads;
  }
  // Atomic because the test thread sets it while readers on other threads look at it.
  std::atomic<bool> 读取失败 = false;

 private:
  mutable std::mutex m_gate_mutex;
  mutable std::condition_variable m_opened;
  mutable std::vector<QThread*> m_threads;
  bool m_open = false;
};

}  // namespace 黄金分割模块_test

namespace {

using 黄金分割模块_test::闸门读取源;

// Owns one page at a time, together with its store, dialog recorder and status log. Opening
// another page replaces the current one but keeps the log, so tests that open several pages clear
// the log and run cleanup between cases.
class 黄金页 : public ::testing::Test {
 protected:
  void 打开(const char* code, int draws, int digits) {
    // With zero draws nothing is written, which gives the page a lottery without history.
    if (draws > 0) store.写入(code, 生成开奖号码(draws, digits));
    打开(code, store.查询服务());
  }
  void 打开(const char* code, std::shared_ptr<const 桌面开奖查询服务> service) {
    page.reset(BaseModule::create<黄金分割模块>(nullptr, 测试趋势页依赖(service, dialogs)));
    // Connected before update_data, so messages emitted while the lottery is being loaded are
    // recorded too.
    QObject::connect(page.get(), &BaseModule::status_changed,
                     [this](const QString& text) { statuses << text; });
    page->update_data({.lottery_type = code, .lottery_name = code});
  }
  void TearDown() override {
    if (page) page->cleanup();
  }
  // Matches the full text anywhere in the log. A test that needs the message from its latest step
  // has to clear the log first.
  bool 有状态(const QString& text) const { return statuses.contains(text); }
  bool 有状态开头(const QString& prefix) const {
    return std::any_of(statuses.begin(), statuses.end(),
                       [&](const QString& s) { return s.startsWith(prefix); });
  }
  // Clicks a rule and waits for its split (the automatic start is chosen
  // in the background).
  void 点规则(const QString& rule) {
    page->分割规则().规则按钮(rule)->click();
    等自动优选结束();
  }
  void 等自动优选结束() {
    // A timeout is a fatal failure for this helper alone; it returns to the caller, whose next
    // lines still run.
    ASSERT_TRUE(wait_until([this] { return !page->分割规则().自动优选运行中(); }));
  }
  qsizetype 成功出图次数() const {
    // Counts finished splits by their message, so a superseded split that still completed would
    // raise the number.
    return std::count_if(statuses.begin(), statuses.end(), [](const QString& s) {
      return s.startsWith(QStringLiteral("黄金分割")) && s.contains(QStringLiteral("已生成"));
    });
  }
  std::vector<double> 理论周期() const {
    std::vector<double> out;
    for (const auto& [label, period] : page->数据().出图结果().理论周期映射())
      out.push_back(period);
    return out;
  }
  // A chart's right-click action, as the canvas hands it to the page.
  void 右键(const QString& action, const QString& label) {
    // Emits the canvas signal directly, so no menu has to be opened or shown.
    Q_EMIT page->部件().画布()->chartActionTriggered(action, 图表标签(label));
  }
  // The bets the chart's statistics count.
  long long 统计注数(const QString& label) {
    右键(QStringLiteral("统计分析"), label);
    const auto& stat = page->图形工作区().右键菜单().最近统计分析结果();
    // Returns -1 when there is no result, which keeps that case apart from a chart that really
    // holds 0 bets.
    return stat ? stat->unit_count : -1;
  }
  void 点击(const QString& text) {
    for (QPushButton* button : page->findChildren<QPushButton*>()) {
      if (button->text() == text) {
        button->click();
        return;
      }
    }
    // Non-fatal: a missing button is reported and the test goes on without the click.
    ADD_FAILURE() << "no button " << text.toStdString();
  }
  void 等搜索结束() {
    ASSERT_TRUE(wait_until([this] { return !page->大底().搜索运行中(); }));
  }

  测试开奖库 store{QStringLiteral("golden")};
  std::shared_ptr<记录趋势对话框> dialogs = std::make_shared<记录趋势对话框>();
  // Declared after the store and the dialogs, so it is destroyed before them.
  std::unique_ptr<黄金分割模块> page;
  QStringList statuses;
};

TEST_F(黄金页, 页面登记在第四位名下且接收画布数据) {
  注册黄金分割页面();
  const auto factory =
      页面注册表::instance().查找(QStringLiteral("界面模块.黄金分割"), QStringLiteral("黄金分割"));
  ASSERT_TRUE(factory.has_value());
  打开("pl3", 0, 3);
  EXPECT_EQ(page->module_name(), QStringLiteral("黄金分割"));
  EXPECT_NE(页面接口<画布黄金分割接收者>(page.get()), nullptr);
  // The canvas on this page hides its own 黄金分割 action, while the page itself can receive such data
  // from other canvases.
  EXPECT_TRUE(
      page->部件().画布()->状态().右键菜单隐藏动作集合.contains(QStringLiteral("黄金分割")));
  // isVisibleTo answers for a page that has not been shown, which a plain isVisible could not do.
  EXPECT_FALSE(page->顶部控制区().星级按钮(1)->isVisibleTo(page.get()));
}

TEST_F(黄金页, 三星全空间五中四与反集) {
  打开("pl3", 300, 3);
  点规则(QStringLiteral("5中4"));
  // A reference into the page's current state, not a snapshot; it is not used again after the
  // second split below.
  const 黄金分割结果& r = page->分割规则().当前黄金分割();
  ASSERT_EQ(r.号码包映射.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(r.号码包映射[static_cast<size_t>(i)].first, QStringLiteral("5中4-排%1").arg(i + 1));
    EXPECT_EQ(r.号码包映射[static_cast<size_t>(i)].second.size(), 800);
  }
  // The period is total over chart size: 1000 / 800 = 1.25. In the inverse mode below it is 1000 /
  // 200 = 5.
  EXPECT_EQ(理论周期(), std::vector<double>(5, 1.25));
  EXPECT_EQ(page->数据().出图结果().K线组()->size(), 5u);
  const QString auto_text = page->分割规则().起点控制().自动状态文本();
  EXPECT_TRUE(auto_text.startsWith(QStringLiteral("，自动起点第")));
  EXPECT_TRUE(auto_text.contains(QStringLiteral("注，样本")));
  // The success message ends with the start control's own text, so the two must be built from the
  // same choice.
  EXPECT_TRUE(
      有状态(QStringLiteral("黄金分割5中4已生成，共5图，完整单式1000注，每图800注") + auto_text));
  EXPECT_EQ(统计注数(QStringLiteral("5中4-排1")), 800);

  // The inverse setting is read when a rule is applied, hence the second click on the same rule.
  page->分割规则().反集勾选框()->setChecked(true);
  点规则(QStringLiteral("5中4"));
  ASSERT_EQ(page->分割规则().当前黄金分割().号码包映射.size(), 5u);
  EXPECT_EQ(page->分割规则().当前黄金分割().号码包映射[1].first, QStringLiteral("5中4反集-排2"));
  EXPECT_EQ(page->分割规则().当前黄金分割().号码包映射[1].second.size(), 200);
  EXPECT_EQ(理论周期(), std::vector<double>(5, 5.0));
  EXPECT_TRUE(page->分割规则().规则按钮(QStringLiteral("5中4"))->isChecked());
}

TEST_F(黄金页, 五星三中二按排除组命中而二中一保留完整列表) {
  打开("trx_ffc", 200, 5);
  点规则(QStringLiteral("2中1"));
  ASSERT_EQ(page->分割规则().当前黄金分割().号码包映射.size(), 2u);
  // 100000 × 2 reaches the storage limit without passing it, so both lists of 50000 are kept.
  EXPECT_EQ(page->分割规则().当前黄金分割().号码包映射[0].second.size(), 50000);

  点规则(QStringLiteral("3中2"));
  const 黄金分割结果& r = page->分割规则().当前黄金分割();
  ASSERT_EQ(r.号码包映射.size(), 3u);
  // 100000 × 3 is over the limit, so hits have to be decided from the excluded buckets. The loop
  // below checks that against the real draws.
  for (const auto& [label, numbers] : r.号码包映射)
    EXPECT_TRUE(numbers.isEmpty()) << label.toStdString();
  EXPECT_TRUE(
      有状态开头(QStringLiteral("黄金分割3中2已生成，共3图，完整单式100000注，每图66666-66667注")));
  // A draw hits chart i exactly when it lies outside bucket i.
  const auto rows = store.查询服务()->读取趋势历史数据(QStringLiteral("trx_ffc"), 10000, 0);
  // Exactly 200 rows are required because the bars are matched to them by position.
  ASSERT_TRUE(rows && rows->size() == 200u);
  for (int i = 0; i < 3; ++i) {
    const QString label = r.号码包映射[static_cast<size_t>(i)].first;
    const 彩票K线列表* bars = page->数据().出图结果().K线组()->查找(VelquaAI图表标签(label));
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->size(), rows->size());
    // A set, because each of the 200 draws is looked up among some 33333 numbers for each chart.
    const QSet<QString> own(r.分桶[static_cast<size_t>(i)].begin(),
                            r.分桶[static_cast<size_t>(i)].end());
    for (size_t d = 0; d < rows->size(); ++d) {
      const 开奖数据行& row = (*rows)[rows->size() - 1 - d];  // bars run oldest first
      // Draws are stored with spaces between the digits, bucket numbers without, so the spaces go
      // before the lookup.
      const bool hit = !own.contains(QString(row.开奖号码).remove(QLatin1Char(' ')));
      // A bar closes at 0 exactly when its draw hits the chart; on a miss it closes elsewhere.
      EXPECT_EQ((*bars)[d].close == 0.0, hit) << label.toStdString() << " " << d;
    }
  }
  // The rule-style chart's numbers are rebuilt for the chart actions.
  右键(QStringLiteral("提取号码（直选）"), r.号码包映射[0].first);
  // The first bucket holds 33334 numbers, which leaves 100000 − 33334 = 66666 to copy.
  EXPECT_TRUE(有状态(QStringLiteral("成功复制（66666）注。")));
}

TEST_F(黄金页, 空图的无限理论周期经画布与评分) {
  打开("pl3", 300, 3);
  // Three numbers in five buckets give sizes 1, 1, 1, 0, 0, so the inverse charts four and five
  // are empty.
  page->大底().大底输入框()->setPlainText(QStringLiteral("001 002 003"));
  page->分割规则().反集勾选框()->setChecked(true);
  点规则(QStringLiteral("5中4"));
  const std::vector<double> periods = 理论周期();
  ASSERT_EQ(periods.size(), 5u);
  EXPECT_TRUE(std::isinf(periods[3]));
  EXPECT_TRUE(std::isinf(periods[4]));
  // A chart with one of three numbers has period 3 / 1; the empty ones have 3 / 0, which is kept
  // as infinity.
  EXPECT_DOUBLE_EQ(periods[0], 3.0);
  NumberKLineGridChart* canvas = page->部件().画布();
  canvas->resize(900, 500);
  // Forces a paint, so the infinite periods go through the drawing code as well.
  EXPECT_FALSE(canvas->grab().isNull());
  EXPECT_EQ(page->数据().出图结果().K线组()->size(), 5u);
  EXPECT_EQ(统计注数(QStringLiteral("5中4反集-排5")), 0);
}

TEST_F(黄金页, 手动起点可复现并关闭自动优选) {
  打开("pl3", 300, 3);
  点规则(QStringLiteral("5中4"));
  // Steps forward twice and back once, noting the start after each click. No wait is needed, since
  // a manual start is in place when the click returns.
  auto presses = [this] {
    std::vector<long long> starts;
    for (const QString& b : {QStringLiteral(">"), QStringLiteral(">"), QStringLiteral("<")}) {
      page->分割规则().起点按钮(b)->click();
      starts.push_back(page->分割规则().起点控制().起点());
    }
    return starts;
  };
  page->分割规则().起点按钮(QStringLiteral("|<"))->click();
  // Returning to the first number is a manual choice and switches the automatic one off.
  EXPECT_FALSE(page->分割规则().自动优选起点勾选框()->isChecked());
  EXPECT_TRUE(有状态开头(
      QStringLiteral("黄金分割5中4已生成，共5图，完整单式1000注，每图800注，手动回到第1注")));
  const auto first = presses();
  // The step back returns to the first stop in the history and does not pick a new start.
  EXPECT_EQ(first[2], first[0]);
  EXPECT_TRUE(有状态(QStringLiteral("黄金分割5中4已生成，共5图，完整单式1000注，每图800注") +
                     page->分割规则().起点控制().手动状态文本()));
  // In the full space the number at index s is s itself, padded to three digits, so the first
  // bucket must begin with the start.
  EXPECT_EQ(page->分割规则().当前黄金分割().分桶[0].front(),
            QStringLiteral("%1").arg(first[2], 3, 10, QLatin1Char('0')));
  page->分割规则().起点按钮(QStringLiteral("|<"))->click();
  // Going back to the beginning also restarts the sequence: the same clicks then give the same
  // starts.
  EXPECT_EQ(presses(), first);
  // A rule click in manual mode keeps the start and says so.
  点规则(QStringLiteral("5中4"));
  EXPECT_EQ(page->分割规则().起点控制().起点(), first[2]);
  EXPECT_TRUE(
      有状态开头(QStringLiteral("黄金分割5中4已生成，共5图，完整单式1000注，每图800注，手动")));
}

TEST_F(黄金页, 没有图时起点移动只报状态) {
  打开("pl3", 300, 3);
  // Without a chart the start still moves and is reported, but the move must not trigger a split.
  page->分割规则().起点按钮(QStringLiteral("|<"))->click();
  EXPECT_TRUE(有状态(QStringLiteral("黄金分割起点已回到第一注")));
  page->分割规则().起点按钮(QStringLiteral(">"))->click();
  EXPECT_TRUE(有状态开头(QStringLiteral("黄金分割手动探索至第")));
  EXPECT_TRUE(page->分割规则().当前黄金分割().为空());
}

TEST_F(黄金页, 最热大底后台生成并拒绝第二次) {
  打开("pl3", 300, 3);
  page->大底().最热大底按钮()->click();
  EXPECT_TRUE(有状态(QStringLiteral("正在后台生成最热大底，界面可继续操作...")));
  EXPECT_FALSE(page->大底().最热大底按钮()->isEnabled());
  // Called directly because click() does nothing on a disabled button; the task must refuse a
  // second run by itself.
  page->大底().启动搜索大底任务(true);
  EXPECT_TRUE(有状态(QStringLiteral("大底正在后台生成，请稍候...")));
  等搜索结束();
  EXPECT_TRUE(page->大底().最热大底按钮()->isEnabled());
  // The default is 80% of the space: 800 of 1000 numbers, written below as 40 lines of 20.
  EXPECT_EQ(page->大底().大底注数标签()->text(), QStringLiteral("大底 800 注"));
  EXPECT_EQ(page->大底().来源名称(), QStringLiteral("最热大底"));
  EXPECT_TRUE(有状态开头(QStringLiteral("已生成最热大底，共800注，耗时")));
  const QStringList lines = page->大底().大底输入框()->toPlainText().split(QLatin1Char('\n'));
  EXPECT_EQ(lines.size(), 40);
  EXPECT_EQ(lines.front().split(QLatin1Char(' ')).size(), 20);
  点规则(QStringLiteral("5中4"));
  // Five buckets of 160 come out of the 800 numbers, and each chart leaves one out: 640.
  EXPECT_TRUE(有状态开头(QStringLiteral("黄金分割5中4已生成，共5图，最热大底800注，每图640注")));
}

// A new 最热大底 drops the charts: the summary line no longer recommends
// one of them.
TEST_F(黄金页, 最热大底替换图后摘要不再推荐旧图) {
  打开("pl3", 300, 3);
  点规则(QStringLiteral("5中4"));
  ASSERT_EQ(page->分割规则().当前黄金分割().号码包映射.size(), 5u);
  // The summary is filled in after the split. Without this wait the final check could pass on text
  // that had never changed.
  ASSERT_TRUE(wait_until([this] {
    return page->摘要检查().摘要标签()->text() != 趋势摘要检查控制Mixin::默认摘要文本;
  }));
  page->大底().最热大底按钮()->click();
  等搜索结束();
  EXPECT_TRUE(page->分割规则().当前黄金分割().号码包映射.empty());
  EXPECT_EQ(page->摘要检查().摘要标签()->text(), 趋势摘要检查控制Mixin::默认摘要文本);
  EXPECT_FALSE(page->摘要检查().推荐依据按钮()->isEnabled());
}

// The 大底 box's scroll bars are drawn dark like the panel, not as the
// platform's white bars.
TEST_F(黄金页, 大底框的滚动条不是白块) {
  打开("pl3", 300, 3);
  page->resize(1000, 553);
  page->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
  QTextEdit* box = page->大底().大底输入框();
  QStringList lines;
  // Sixty lines overflow the box, otherwise there would be no visible scroll bar to grab.
  for (int i = 0; i < 60; ++i) lines << QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
  box->setPlainText(lines.join(QLatin1Char('\n')));
  // Lets the layout settle, since the bar's visibility and size follow from it.
  QCoreApplication::processEvents();
  QScrollBar* bar = box->verticalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  const QImage image = bar->grab().toImage();
  int light = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y).lightness() > 200) ++light;
  EXPECT_EQ(light, 0) << bar->width() << "x" << bar->height();
  EXPECT_LE(bar->width(), 10);
}

TEST_F(黄金页, 粘贴与清空作废正在进行的搜索) {
  打开("pl3", 300, 3);
  for (bool paste : {true, false}) {
    // Gives the clear case something to remove and the paste case something to keep.
    page->大底().大底输入框()->setPlainText(QStringLiteral("123"));
    page->大底().最热大底按钮()->click();
    ASSERT_TRUE(page->大底().搜索运行中());
    QGuiApplication::clipboard()->setText(QStringLiteral("456 789"));
    if (paste) {
      点击(QStringLiteral("粘贴大底"));
    } else {
      点击(QStringLiteral("清空大底"));
    }
    EXPECT_FALSE(page->大底().搜索运行中());
    EXPECT_TRUE(page->大底().最热大底按钮()->isEnabled());
    // Waits for the cancelled worker to end and then handles queued events, so that a late result
    // would have landed before the checks below.
    ASSERT_TRUE(wait_until([] { return 后台任务::活动任务数() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(page->大底().来源名称(), QStringLiteral("大底"));
    // Three and not two: the 123 already in the box is kept beside the pasted 456 and 789.
    EXPECT_EQ(page->大底().大底注数标签()->text(),
              paste ? QStringLiteral("大底 3 注") : QStringLiteral("大底 0 注"));
    EXPECT_EQ(page->大底().大底输入框()->toPlainText().isEmpty(), !paste);
  }
  EXPECT_TRUE(有状态(QStringLiteral("已粘贴大底；再次点击黄金分割会按出号框大底分组")));
  EXPECT_TRUE(有状态(QStringLiteral("大底已清空；再次点击黄金分割会按当前星数完整单式空间分组")));
}

TEST_F(黄金页, 胆码大底拒绝与空结果) {
  打开("pl3", 300, 3);
  // The part before the equals sign lists digits, the part after it the accepted hit counts.
  // Without an equals sign all listed digits must appear, so four distinct digits cannot fit into
  // three places.
  const std::vector<std::pair<QString, QString>> refusals{
      {QStringLiteral("=23"), QStringLiteral("请先输入胆码，例如 123=23")},
      {QStringLiteral("123="), QStringLiteral("请在等号后填写命中个数，例如 123=23")},
      {QStringLiteral("123=4"), QStringLiteral("当前3星最多只能命中3位，请调整等号后的命中个数")},
      {QStringLiteral("1234"),
       QStringLiteral("当前3星最多只能同时包含3个不同胆码，请减少胆码或使用 123=23")}};
  for (const auto& [text, message] : refusals) {
    // Cleared for each case, so a message left by an earlier refusal cannot satisfy the check.
    statuses.clear();
    page->大底().胆码输入框()->setText(text);
    page->大底().胆码大底按钮()->click();
    EXPECT_TRUE(有状态(message));
    EXPECT_FALSE(page->大底().搜索运行中());
  }
  page->大底().大底输入框()->setPlainText(QStringLiteral("111"));
  // Uses the full-width equals sign. With all ten digits listed, each of the three places is a
  // hit, so exactly one hit is impossible.
  page->大底().胆码输入框()->setText(QStringLiteral("0123456789＝1"));
  page->大底().胆码大底按钮()->click();
  等搜索结束();
  EXPECT_TRUE(有状态(QStringLiteral("胆码大底没有可用号码，请调整条件")));
  // An empty result leaves the user's base as it was.
  EXPECT_EQ(page->大底().大底输入框()->toPlainText(), QStringLiteral("111"));

  page->大底().胆码输入框()->setText(QStringLiteral("12"));
  page->大底().胆码大底按钮()->click();
  等搜索结束();
  EXPECT_EQ(page->大底().来源名称(), QStringLiteral("胆码大底"));
  // Three-digit numbers holding both 1 and 2: 1000 − 2 × 729 + 512 = 54.
  EXPECT_EQ(page->大底().大底注数标签()->text(), QStringLiteral("大底 54 注"));
}

TEST_F(黄金页, 搜索注数读取改写为所用值) {
  打开("pl3", 0, 3);
  // Empty or unreadable text falls back to the three-star default of 800; numbers are limited to 1
  // through 100000. The box is rewritten so that it shows the value really used.
  const std::vector<std::tuple<QString, int, QString>> cases{
      {QString(), 800, QStringLiteral("800")},
      {QStringLiteral(" 007 "), 7, QStringLiteral("7")},
      {QStringLiteral("999999"), 100000, QStringLiteral("100000")},
      {QStringLiteral("0"), 1, QStringLiteral("1")},
      {QStringLiteral("x1"), 800, QStringLiteral("800")}};
  for (const auto& [text, used, shown] : cases) {
    page->大底().搜索注数输入()->setText(text);
    EXPECT_EQ(page->大底().读取搜索注数(), used) << text.toStdString();
    EXPECT_EQ(page->大底().搜索注数输入()->text(), shown) << text.toStdString();
  }
}

TEST_F(黄金页, 默认注数跟随星级直到用户修改) {
  打开("trx_ffc", 0, 5);
  QLineEdit* count = page->大底().搜索注数输入();
  EXPECT_EQ(count->text(), QStringLiteral("80000"));
  page->顶部控制区().星级按钮(3)->click();
  EXPECT_EQ(count->text(), QStringLiteral("800"));
  count->clear();
  // Sent as key presses so that it counts as the user's own edit, which a later star change must
  // leave alone.
  QTest::keyClicks(count, QStringLiteral("1234"));
  page->顶部控制区().星级按钮(2)->click();
  EXPECT_EQ(count->text(), QStringLiteral("1234"));
  // Emptied, the next search refills it and it follows the star again.
  count->clear();
  // 80% of the 100 two-star numbers; the four-star default below is 8000 in the same way.
  EXPECT_EQ(page->大底().读取搜索注数(), 80);
  page->顶部控制区().星级按钮(4)->click();
  EXPECT_EQ(count->text(), QStringLiteral("8000"));
}

TEST_F(黄金页, 号码提取每行二十个) {
  打开("pl3", 300, 3);
  page->分割规则().号码提取框()->setCurrentIndex(1);
  EXPECT_TRUE(有状态(QStringLiteral("请先生成黄金分割图，再提取号码")));
  // The box returns to its first entry even after a refusal, so picking the same entry again is a
  // change of index.
  EXPECT_EQ(page->分割规则().号码提取框()->currentIndex(), 0);
  点规则(QStringLiteral("4中3"));
  statuses.clear();
  page->分割规则().号码提取框()->setCurrentIndex(1);
  const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
  // All 1000 numbers are copied once each, bucket by bucket, at 20 a line.
  EXPECT_EQ(lines.size(), 50);
  for (const QString& line : lines) EXPECT_EQ(line.split(QLatin1Char(' ')).size(), 20);
  EXPECT_EQ(lines.front().split(QLatin1Char(' ')).front(),
            page->分割规则().当前黄金分割().分桶[0].front());
  EXPECT_TRUE(有状态(QStringLiteral("已复制黄金分割号码，共1000注")));
  EXPECT_EQ(page->分割规则().号码提取框()->currentIndex(), 0);
  page->分割规则().号码提取框()->setCurrentIndex(2);
  // Without digit order there are 10 triples, 90 numbers with one pair and 120 with distinct
  // digits: 220.
  EXPECT_TRUE(有状态(QStringLiteral("已复制黄金分割号码，共220注")));
}

TEST_F(黄金页, 出图期间第二次点规则不能重入) {
  打开("pl3", 300, 3);
  bool clicked = false;
  QObject::connect(page.get(), &BaseModule::status_changed, [&](const QString& text) {
    // The progress message is emitted in the middle of drawing, and this handler runs inside that
    // emit, so the click is truly nested. The flag limits it to one click.
    if (!clicked && text.startsWith(QStringLiteral("正在按"))) {
      clicked = true;
      page->分割规则().规则按钮(QStringLiteral("3中2"))->click();
    }
  });
  点规则(QStringLiteral("5中4"));
  ASSERT_TRUE(clicked);
  EXPECT_EQ(page->分割规则().当前规则(), QStringLiteral("5中4"));
  EXPECT_EQ(page->分割规则().当前黄金分割().号码包映射.size(), 5u);
  EXPECT_TRUE(page->分割规则().规则按钮(QStringLiteral("5中4"))->isChecked());
  // A refused click must also undo the button's own check mark, or the buttons would disagree with
  // the current rule.
  EXPECT_FALSE(page->分割规则().规则按钮(QStringLiteral("3中2"))->isChecked());
}

TEST_F(黄金页, 错误输入的文本) {
  打开("pl3", 300, 3);
  const std::vector<std::pair<QString, QString>> rules{
      {QStringLiteral("五中四"), QStringLiteral("黄金分割规则格式不正确")},
      {QStringLiteral("5中0"), QStringLiteral("黄金分割规则格式不正确")},
      {QStringLiteral("5中3"), QStringLiteral("黄金分割只支持 N中N-1 的分组排除模式")}};
  for (const auto& [rule, message] : rules) {
    statuses.clear();
    page->分割规则().应用规则出图(rule);
    EXPECT_TRUE(有状态(message));
    // A refused rule does not replace the current one, which is still the initial 5中4.
    EXPECT_EQ(page->分割规则().当前规则(), QStringLiteral("5中4"));
  }
  page->_切换星级(1);
  EXPECT_TRUE(有状态(QStringLiteral("黄金分割从二星开始使用，请选择二星到五星")));
  page->_切换星级(5);
  EXPECT_TRUE(有状态(QStringLiteral("当前彩种最多支持3星")));
  // Both refused star changes leave the page at three stars.
  EXPECT_EQ(page->数据().选择().星级(), 3);

  // The cases are one star, too many stars for this lottery, and numbers that are all unusable:
  // one contains a letter, the other is empty.
  const std::vector<std::tuple<QStringList, int, QString>> payloads{
      {{"1", "2"}, 1, QStringLiteral("黄金分割从二星开始使用，当前画布不适合直接分割")},
      {{"12345"}, 5, QStringLiteral("当前彩种最多支持3星，不能接收5星画布数据")},
      {{"1a", ""}, 2, QStringLiteral("当前画布没有可用于黄金分割的号码")}};
  for (const auto& [numbers, star, message] : payloads) {
    statuses.clear();
    画布黄金分割数据 payload;
    payload.号码列表 = numbers;
    payload.星级 = star;
    EXPECT_FALSE(page->接收画布黄金分割数据(payload));
    EXPECT_TRUE(有状态(message));
  }
}

TEST_F(黄金页, 接收画布按当前规则分割收到的号码) {
  打开("pl3", 300, 3);
  QStringList numbers;
  // Multiples of 7 from 000 to 693, so the 100 numbers are distinct.
  for (int i = 0; i < 100; ++i) numbers << QStringLiteral("%1").arg(i * 7, 3, 10, QLatin1Char('0'));
  画布黄金分割数据 payload;
  payload.号码列表 = numbers;
  payload.位置名称 = QStringLiteral("万千百");
  payload.位置索引列表 = {0, 1, 2};
  payload.星级 = 3;
  payload.来源名称 = QStringLiteral("趋势分析");
  page->分割规则().反集勾选框()->setChecked(true);
  ASSERT_TRUE(page->接收画布黄金分割数据(payload));
  等自动优选结束();
  // Received data is split in the normal mode even if the inverse box was ticked before.
  EXPECT_FALSE(page->分割规则().反集勾选框()->isChecked());
  EXPECT_EQ(page->大底().来源名称(), QStringLiteral("趋势分析"));
  EXPECT_EQ(page->大底().大底注数标签()->text(), QStringLiteral("大底 100 注"));
  // 100 numbers in five buckets of 20 leave 80 for each chart.
  EXPECT_TRUE(有状态开头(QStringLiteral("黄金分割5中4已生成，共5图，趋势分析100注，每图80注")));
  EXPECT_EQ(page->数据().出图结果().K线组()->size(), 5u);
}

TEST_F(黄金页, 接收画布时星级缺省取位置数否则取首注位数) {
  打开("pl3", 300, 3);
  struct 例 {
    const char* 名称;
    std::optional<int> 星级;
    std::vector<int> 位置索引列表;
    QStringList 号码列表;
    int 应得星级;
  };
  // An absent star count and a zero one differ: absent takes the number of positions if there are
  // any, zero goes straight to the length of the first number.
  const 例 cases[] = {
      {"未给星级按位置数", std::nullopt, {1, 2}, {"123", "456"}, 2},
      {"未给星级也无位置按首注", std::nullopt, {}, {"123", "456"}, 3},
      {"星级为零按首注", 0, {1, 2}, {"123"}, 3},
  };
  for (const 例& c : cases) {
    画布黄金分割数据 payload;
    payload.号码列表 = c.号码列表;
    payload.位置索引列表 = c.位置索引列表;
    payload.星级 = c.星级;
    ASSERT_TRUE(page->接收画布黄金分割数据(payload)) << c.名称;
    等自动优选结束();
    EXPECT_EQ(page->数据().选择().星级(), c.应得星级) << c.名称;
    // The payload names no source, so a default name is used.
    EXPECT_EQ(page->大底().来源名称(), QStringLiteral("画布数据")) << c.名称;
  }
}

TEST_F(黄金页, 两位大底粘贴计数与空框按完整空间) {
  打开("trx_ffc", 300, 5);
  page->顶部控制区().星级按钮(2)->click();
  QGuiApplication::clipboard()->setText(QStringLiteral("01 02 03\n04"));
  点击(QStringLiteral("粘贴大底"));
  EXPECT_EQ(page->大底().大底注数标签()->text(), QStringLiteral("大底 4 注"));
  点击(QStringLiteral("清空大底"));
  // With the box emptied the split uses the full two-star space: 100 numbers, ten buckets of 10,
  // 90 for each chart.
  点规则(QStringLiteral("10中9"));
  EXPECT_TRUE(有状态开头(QStringLiteral("黄金分割10中9已生成，共10图，完整单式100注，每图90注")));
  // Typing in the box drops the charts.
  page->大底().大底输入框()->setPlainText(QStringLiteral("12"));
  EXPECT_TRUE(page->分割规则().当前黄金分割().为空());
  EXPECT_TRUE(page->数据().选择().输出().趋势类型.isEmpty());
}

TEST_F(黄金页, 没有开奖时不报成功) {
  打开("pl3", 0, 3);
  statuses.clear();
  点规则(QStringLiteral("5中4"));
  // The split itself needs no draws, so it is announced with the fallback start before the chart
  // refresh fails.
  const qsizetype split = statuses.indexOf(
      QStringLiteral("黄金分割5中4已生成，共5图，完整单式1000注，每图800注，样本不足按第1注"));
  ASSERT_GE(split, 0);
  // The refresh's failure is told after the split, never left behind it.
  ASSERT_GT(statuses.size(), split + 1);
  EXPECT_FALSE(page->数据().出图结果().有图表());
}

TEST_F(黄金页, 关闭工作页签后恢复初始) {
  打开("pl3", 300, 3);
  page->分割规则().反集勾选框()->setChecked(true);
  点规则(QStringLiteral("3中2"));
  page->大底().大底输入框()->setPlainText(QStringLiteral("123 456"));
  ASSERT_TRUE(page->重置为新工作页签());
  EXPECT_EQ(page->分割规则().当前规则(), QStringLiteral("5中4"));
  int ticked = 0;
  // Adds up the ticks over all rules, since checking 5中4 alone would not notice a second button
  // left ticked.
  for (const auto& [n, m] : 黄金分割规则列表()) {
    ticked +=
        page->分割规则().规则按钮(QStringLiteral("%1中%2").arg(n).arg(m))->isChecked() ? 1 : 0;
  }
  EXPECT_EQ(ticked, 1);
  EXPECT_TRUE(page->分割规则().规则按钮(QStringLiteral("5中4"))->isChecked());
  EXPECT_TRUE(page->大底().大底输入框()->toPlainText().isEmpty());
  EXPECT_FALSE(page->分割规则().反集勾选框()->isChecked());
  EXPECT_TRUE(page->分割规则().自动优选起点勾选框()->isChecked());
  EXPECT_TRUE(page->分割规则().当前黄金分割().为空());
}

TEST_F(黄金页, 自动优选在后台读开奖且只有最后的选择出图) {
  struct 情形 {
    const char* 名称;
    // Runs while the read is held at the gate, after the first rule click and before any choice
    // can finish.
    std::function<void(黄金分割模块&)> 期间操作;
    QString 出图规则;  // empty: nothing drawn
  };
  const std::vector<情形> cases{
      {"再点规则", [](黄金分割模块& p) { p.分割规则().规则按钮(QStringLiteral("3中2"))->click(); },
       QStringLiteral("3中2")},
      {"换星级", [](黄金分割模块& p) { p.顶部控制区().星级按钮(2)->click(); }, QString()},
      {"改大底",
       [](黄金分割模块& p) { p.大底().大底输入框()->setPlainText(QStringLiteral("123")); },
       QString()},
      {"手动起点", [](黄金分割模块& p) { p.分割规则().起点按钮(QStringLiteral(">"))->click(); },
       QString()},
  };
  // Each case opens its own source and page, because an opened gate does not close again.
  for (const 情形& c : cases) {
    SCOPED_TRACE(c.名称);
    auto source = std::make_shared<闸门读取源>();
    source->生成(QStringLiteral("pl3"), 300, 3);
    打开("pl3", std::make_shared<const 桌面开奖查询服务>(source));
    statuses.clear();
    page->分割规则().规则按钮(QStringLiteral("5中4"))->click();
    // The click returns before the draws are read: the split waits for them.
    EXPECT_TRUE(page->分割规则().自动优选运行中());
    EXPECT_TRUE(有状态(QStringLiteral("正在自动优选黄金分割起点，请稍候...")));
    EXPECT_TRUE(page->分割规则().当前黄金分割().为空());
    c.期间操作(*page);
    source->打开闸门();
    // This covers the replacement choice as well; the next wait is for workers whose result was
    // dropped.
    等自动优选结束();
    ASSERT_TRUE(wait_until([] { return 后台任务::活动任务数() == 0; }));
    QCoreApplication::processEvents();

    // The first click was overtaken in all four cases, so its split must not be announced.
    EXPECT_FALSE(有状态开头(QStringLiteral("黄金分割5中4已生成")));
    if (c.出图规则.isEmpty()) {
      EXPECT_EQ(成功出图次数(), 0);
      EXPECT_TRUE(page->分割规则().当前黄金分割().为空());
    } else {
      EXPECT_EQ(成功出图次数(), 1);
      EXPECT_EQ(page->分割规则().当前规则(), c.出图规则);
      EXPECT_EQ(page->分割规则().当前黄金分割().号码包映射.size(), 3u);
      // 1000 numbers in three buckets are 334, 333 and 333, which leaves 666 or 667 for a chart.
      EXPECT_TRUE(
          有状态(QStringLiteral("黄金分割3中2已生成，共3图，完整单式1000注，每图666-667注") +
                 page->分割规则().起点控制().自动状态文本()));
      EXPECT_TRUE(
          page->分割规则().起点控制().自动状态文本().endsWith(QStringLiteral("注，样本120期")));
    }
    // A dropped choice may be cancelled before it reads; a drawn one has read.
    const std::vector<QThread*> threads = source->读取线程();
    if (!c.出图规则.isEmpty()) {
      ASSERT_FALSE(threads.empty());
    }
    // The draws must be read off the interface thread, or the page would freeze for as long as the
    // read takes.
    for (QThread* thread : threads) EXPECT_NE(thread, QCoreApplication::instance()->thread());
    // TearDown handles just the last page, so each case cleans up its own.
    page->cleanup();
    page.reset();
  }
}

TEST_F(黄金页, 读不到开奖时自动优选不报成功) {
  struct 情形 {
    int 期数;
    bool 读取失败;
    QString 结尾;
  };
  // No draws at all and a read that throws end in different wording, but both keep start 0.
  const std::vector<情形> cases{{0, false, QStringLiteral("，样本不足按第1注")},
                                {300, true, QStringLiteral("，自动优选暂不可用，按当前起点")}};
  for (const 情形& c : cases) {
    SCOPED_TRACE(c.结尾.toStdString());
    auto source = std::make_shared<闸门读取源>();
    source->生成(QStringLiteral("pl3"), c.期数, 3);
    source->读取失败 = c.读取失败;
    // Opened in advance: this test is about the outcome of the read, not its timing.
    source->打开闸门();
    打开("pl3", std::make_shared<const 桌面开奖查询服务>(source));
    statuses.clear();
    点规则(QStringLiteral("5中4"));
    EXPECT_TRUE(
        有状态(QStringLiteral("黄金分割5中4已生成，共5图，完整单式1000注，每图800注") + c.结尾));
    EXPECT_EQ(page->分割规则().起点控制().起点(), 0);
    for (const QString& status : statuses) {
      // An automatic start must not be claimed when no choice could be made.
      EXPECT_FALSE(status.contains(QStringLiteral("自动起点第"))) << status.toStdString();
    }
    page->cleanup();
    page.reset();
  }
}

}  // namespace
