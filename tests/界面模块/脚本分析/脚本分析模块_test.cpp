/*
 * Drives the script analysis page through importing signed packages, choosing star and position,
 * running a script and using its result. Each test has its own folder, signing key and draw store,
 * and the page gets them through its dependencies together with a dialog presenter that records
 * what it is asked. Library work and runs go on in the background, so the helpers wait for the
 * page to be idle before a test looks at it. Most tests run real script source; one puts in a
 * runner that blocks, to hold the page in the middle of a run.
 */
#include "界面模块/脚本分析/脚本分析模块.h"

#include "common/后台任务.h"
#include "数据模块/script_package_fixture.h"
#include "界面模块/图表分析/分析页测试库.h"
#include "界面模块/指标分析/指标分析模块.h"
#include "界面模块/指标分析/页面/趋势页测试依赖.h"
#include "界面模块/数据服务状态/ui_wait.h"
#include "界面模块/脚本分析/脚本列表面板.h"
#include "界面模块/脚本分析/脚本参数网格.h"
#include "界面模块/脚本分析/脚本运行参数面板.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <condition_variable>
#include <limits>
#include <mutex>

namespace 脚本分析模块_test {

using namespace script_package_fixture;
using nlohmann::ordered_json;
using script_signature::ScriptFile;

// The page's boxes and file dialog as notes.
class 记录对话框 final : public 脚本分析对话框呈现器 {
 public:
  std::optional<QString> 选择脚本包(QWidget*, const QString& 标题, const QString& 过滤器) override {
    标题列表 << 标题 + QStringLiteral("|") + 过滤器;
    // The file is handed out once: the next request gets nothing, which the page sees as a
    // cancelled dialog.
    return std::exchange(下一个文件, std::nullopt);
  }
  void 显示警告(QWidget*, const QString& 标题, const QString& 文本) override {
    警告 << 标题 + QStringLiteral("|") + 文本;
  }
  bool 询问(QWidget*, const QString& 标题, const QString& 文本) override {
    询问列表 << 标题 + QStringLiteral("|") + 文本;
    return 回答是;
  }
  std::optional<QString> 下一个文件;
  bool 回答是 = true;
  QStringList 标题列表;
  QStringList 警告;
  QStringList 询问列表;
};

// A runner that holds the script until the test opens its gate, then
// returns a fixed two-star result.
class 闸门运行器 final : public ScriptRunner {
 public:
  ScriptReturn run(const ScriptExecution&) override {
    std::unique_lock lock(m_mutex);
    m_entered = true;
    m_changed.notify_all();
    // Waiting gives up the mutex, so 打开() and 已进入() can still lock it. The limit of 20 seconds
    // ends the run even if a failed test never opens the gate.
    m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_open; });
    ScriptReturn out;
    out.value = {{"star", 2}, {"position_indices", {0, 1}}, {"numbers", {"12", "34"}}};
    return out;
  }
  void 打开() {
    std::lock_guard lock(m_mutex);
    // The flag stays set, so a gate opened before the script arrives lets it pass as well.
    m_open = true;
    m_changed.notify_all();
  }
  bool 已进入() {
    std::lock_guard lock(m_mutex);
    return m_entered;
  }

 private:
  // Guards both flags, which the test's thread and the running script share.
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_entered = false;
  bool m_open = false;
};

ordered_json 清单(const QString& id, ordered_json extra = ordered_json::object()) {
  ordered_json manifest = {{"script_id", id.toStdString()},
                           {"name", "测试脚本" + id.toStdString()},
                           {"version", "1.0.0"},
                           {"entry", "main:run"}};
  // Runs after the defaults are set, so an extra key can replace one of them as well as add a new
  // one.
  for (const auto& [key, value] : extra.items()) manifest[key] = value;
  return manifest;
}

std::vector<ScriptFile> 脚本(const ordered_json& manifest, const QByteArray& source) {
  // The source file must be named main.py, since the manifest's entry is "main:run".
  return {{QStringLiteral("manifest.json"), json_bytes(manifest)},
          {QStringLiteral("main.py"), source}};
}

// 45 two-digit numbers for a two-star run (the star and position as chosen).
const QByteArray 号码脚本 =
    "def run(context):\n"
    "    star = context['star']\n"
    "    return {'name': '号码', 'star': star, 'position_indices': context['position_indices'],\n"
    "            'numbers': [str(i).zfill(star) for i in range(45)],\n"
    "            'echo': context['script_parameters'], 'mode': context['same_screen_mode'],\n"
    "            'positions': context['same_screen_positions'], 'count': "
    "len(context['history'])}\n";

// One digit set per same-screen position (or for the chosen one).
const QByteArray 胆码脚本 =
    "def run(context):\n"
    "    chosen = context['same_screen_positions'] or [{'position_indices': "
    "context['position_indices']}]\n"
    "    sets = [{'position_indices': p['position_indices'], 'digits': '137', 'source_number': "
    "'12'} for p in chosen]\n"
    "    return {'name': '胆码', 'star': context['star'], 'position_indices': "
    "context['position_indices'], 'position_digit_sets': sets}\n";

class 脚本分析页 : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = test_runtime::fresh_dir(QStringLiteral("script_page"));
    key = make_key(folder);
    // 300 five-digit draws here and 60 three-digit ones below; any other lottery code has no
    // draws.
    db.写入("trx_ffc", 生成开奖号码(300, 5));
    db.写入("pl3", 生成开奖号码(60, 3, 11));
  }
  void TearDown() override {
    // The page goes first, then the wait: a worker that outlives its page may still be using the
    // draw store and the folder, which must exist until it ends.
    if (page) page->cleanup();
    page.reset();
    ASSERT_TRUE(wait_until([] { return 后台任务::活动任务数() == 0; }, 20000));
  }

  QString 安装目录() const { return QDir(folder).filePath(QStringLiteral("脚本分析/已安装脚本")); }
  QString 记录目录() const { return QDir(folder).filePath(QStringLiteral("脚本分析/运行记录")); }

  void 打开(std::shared_ptr<ScriptRunner> runner = nullptr, const QString& code = "trx_ffc") {
    脚本分析页面依赖 deps;
    deps.数据服务 = db.查询服务();
    deps.脚本目录 = 安装目录();
    // The key that import() signs its packages with, so the page accepts them.
    deps.信任密钥 = key.trusted();
    deps.运行器 = std::move(runner);
    deps.对话框 = dialogs;
    deps.趋势页依赖 = 测试趋势页依赖(nullptr);
    page.reset(BaseModule::create<脚本分析模块>(nullptr, deps));
    // Connected before the first update, so the statuses of the first library load are recorded
    // too.
    QObject::connect(page.get(), &BaseModule::status_changed,
                     [this](const QString& text) { statuses << text; });
    page->update_data({.lottery_type = code, .lottery_name = code});
    等脚本库();
  }
  void 等脚本库() {
    // A fatal check in a helper leaves only the helper, so after a timeout the test goes on to its
    // own checks.
    ASSERT_TRUE(wait_until([this] { return !page->脚本库忙(); }));
  }
  void 等运行() {
    ASSERT_TRUE(wait_until([this] { return !page->运行中(); }, 20000));
  }

  void 导入(const std::vector<ScriptFile>& files, const QString& name = "a.vqscript") {
    // The package is written first and then queued as the dialog's answer. A test that imports two
    // scripts passes a second name, so that each has a package file of its own.
    dialogs->下一个文件 = write_package(QDir(folder).filePath(name), files, key);
    page->导入脚本();
    等脚本库();
  }
  void 运行() {
    page->运行脚本();
    等运行();
  }
  // Matches the whole text, and anywhere since the list was last cleared; clear it before checking
  // that a status appears again.
  bool 有状态(const QString& text) const { return statuses.contains(text); }
  ScriptRunPanel* 面板() const { return page->运行参数(); }
  QListWidget* 位置() const { return 面板()->位置列表(); }
  QStringList 选中位置() const {
    QStringList out;
    for (QListWidgetItem* item : 位置()->selectedItems()) out << item->text();
    // Sorted because the list widget promises no order for its selected items. Use the panel's own
    // list where the order of the clicks matters.
    out.sort();
    return out;
  }
  // A real click on a position row (the page shown).
  void 点位置(const QString& name) {
    const auto items = 位置()->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    // The row must be in view before its rectangle is taken, or the click could land outside the
    // viewport.
    位置()->scrollToItem(items.front());
    QTest::mouseClick(位置()->viewport(), Qt::LeftButton, {},
                      位置()->visualItemRect(items.front()).center());
  }
  void 显示() {
    page->resize(1280, 800);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
  }

  QString folder;
  TestKey key;
  // Declared before the page, so it is destroyed after it.
  测试开奖库 db;
  std::shared_ptr<记录对话框> dialogs = std::make_shared<记录对话框>();
  std::unique_ptr<脚本分析模块> page;
  QStringList statuses;
};

TEST_F(脚本分析页, 空目录与就绪) {
  打开();
  ASSERT_EQ(page->脚本列表()->列表()->count(), 1);
  QListWidgetItem* item = page->脚本列表()->列表()->item(0);
  EXPECT_EQ(item->text(), QStringLiteral("暂无脚本，请导入 .vqscript"));
  // Without flags the placeholder can be neither selected nor run, so it is not taken for a
  // script.
  EXPECT_EQ(item->flags(), Qt::NoItemFlags);
  EXPECT_TRUE(有状态(QStringLiteral("脚本分析已就绪，请导入Tovren提供的 .vqscript 脚本包。")));
  EXPECT_EQ(面板()->参数网格()->提示文本(), QStringLiteral("导入并选择脚本后显示脚本参数。"));
  EXPECT_EQ(page->趋势视图()->objectName(), QStringLiteral("embeddedTrendView"));
  EXPECT_TRUE(page->趋势视图()->顶部控制区().顶部控制区框()->isHidden());
  // With nothing selected, running and deleting stop at a status text; no question is asked.
  page->运行脚本();
  EXPECT_TRUE(有状态(QStringLiteral("请先导入并选择一个脚本。")));
  page->删除脚本();
  EXPECT_TRUE(有状态(QStringLiteral("请先选择要删除的脚本。")));
}

TEST_F(脚本分析页, 导入运行复制并出图) {
  打开();
  导入(脚本(清单("alpha"), 号码脚本));
  EXPECT_EQ(dialogs->标题列表, QStringList{"导入Velqua脚本包|Velqua脚本包 (*.vqscript)"});
  EXPECT_TRUE(有状态(QStringLiteral("已导入脚本：测试脚本alpha  v1.0.0")));
  ASSERT_NE(page->脚本列表()->当前脚本(), nullptr);
  EXPECT_EQ(page->脚本列表()->列表()->currentItem()->toolTip().split('\n').size(), 6);
  面板()->星级按钮(2)->click();
  运行();
  ASSERT_TRUE(page->最近结果().has_value()) << statuses.join('\n').toStdString();
  EXPECT_EQ(page->最近结果()->numbers.size(), 45);
  // The script reports how many draws it was given: 200 of the 300 stored, as the page's default
  // setting limits the history.
  EXPECT_EQ(page->最近结果()->raw_result.at("count"), 200);
  EXPECT_EQ(page->最近结果()->position_name, QStringLiteral("万千"));
  EXPECT_TRUE(
      有状态(QStringLiteral("脚本分析完成，已自动复制结果并刷新下方 K 线趋势图，共45注。")));
  EXPECT_EQ(QApplication::clipboard()->text().split('\n').size(), 3);
  EXPECT_TRUE(QFileInfo::exists(page->最近记录路径()));
  EXPECT_EQ(page->趋势视图()->数据().选择().位置名称(), QStringLiteral("万千"));
  // The embedded trend view must have taken over all 45 numbers of the result, not just the
  // position.
  EXPECT_EQ(page->趋势视图()->数据().选择().输出().号码包列表->size(), 45);
  EXPECT_TRUE(page->脚本列表()->运行按钮()->isEnabled());
  EXPECT_EQ(page->脚本列表()->运行按钮()->text(), QStringLiteral("运行"));
}

TEST_F(脚本分析页, 三位彩种与只支持四五星的脚本) {
  打开(nullptr, "pl3");
  // The refresh reached the embedded view too.
  EXPECT_EQ(page->趋势视图()->数据().彩种代码(), QStringLiteral("pl3"));
  EXPECT_EQ(page->彩种名称(), QStringLiteral("pl3"));
  EXPECT_FALSE(面板()->星级按钮(4)->isEnabled());
  面板()->星级按钮(2)->click();
  // Two places out of three can be chosen in three ways.
  EXPECT_EQ(面板()->位置列表()->count(), 3);
  导入(脚本(清单("high", {{"supported_stars", {4, 5}}}), 号码脚本));
  // The script wants four or five stars and the lottery has three digits, so no star suits both
  // and all five buttons are off.
  for (int star = 1; star <= 5; ++star) EXPECT_FALSE(面板()->星级按钮(star)->isEnabled());
  EXPECT_TRUE(面板()->星级按钮(1)->isChecked());
  EXPECT_EQ(面板()->提示文本(), QStringLiteral("支持星级：四星、五星"));
  运行();
  EXPECT_TRUE(有状态(QStringLiteral("当前脚本不支持所选星级，请重新选择星级或更换脚本。")));
  // Refused before anything starts, so there is neither a result nor a warning box.
  EXPECT_FALSE(page->最近结果().has_value());
  EXPECT_TRUE(dialogs->警告.isEmpty());
}

// A star the script does not support is disabled, and it looks it.
TEST_F(脚本分析页, 不可用的星级按钮看得出来) {
  打开(nullptr, "cqssc");
  导入(脚本(清单("three", {{"supported_stars", {3}}}), 号码脚本));
  QPushButton* four = 面板()->星级按钮(4);
  ASSERT_FALSE(four->isEnabled());
  const QImage disabled = four->grab().toImage();
  // Turned on by force only to draw the same button in its other state; size and label stay the
  // same, so a difference comes from the state alone.
  four->setEnabled(true);
  const QImage enabled = four->grab().toImage();
  four->setEnabled(false);
  // The loop reads both images at the same coordinates, so equal sizes are a condition for it.
  ASSERT_EQ(disabled.size(), enabled.size());
  int differing = 0;
  for (int y = 0; y < enabled.height(); ++y) {
    for (int x = 0; x < enabled.width(); ++x)
      differing += disabled.pixel(x, y) != enabled.pixel(x, y);
  }
  // Asks for more than two full rows of pixels: a button 60 pixels wide needs over 120 that
  // differ, so a few stray ones do not pass.
  EXPECT_GT(differing, enabled.width() * 2) << "border and label change with the state";
}

TEST_F(脚本分析页, 运行前的拒绝只说原因) {
  打开();
  // The page shows trx_ffc, which this script does not list.
  导入(脚本(清单("only", {{"supported_lotteries", {"pl3"}}}), 号码脚本));
  运行();
  EXPECT_TRUE(有状态(QStringLiteral("当前脚本不支持这个彩种，请切换彩种或联系脚本开发者。")));
  导入(脚本(清单("any"), 号码脚本), "b.vqscript");
  // This lottery has no stored draws, so the script without restrictions gets past the lottery
  // check and stops at the empty history.
  page->update_data({.lottery_type = "cq_empty", .lottery_name = "空彩种"});
  运行();
  EXPECT_TRUE(有状态(QStringLiteral("当前彩种暂无本地开奖记录，同步开奖后才能运行脚本。")));
  EXPECT_FALSE(page->最近结果().has_value());
  EXPECT_TRUE(dialogs->警告.isEmpty());
  EXPECT_FALSE(page->运行中());
}

TEST_F(脚本分析页, 失败的运行给警告并丢掉上次结果) {
  打开();
  导入(脚本(清单("flaky", {{"parameters", {{{"key", "fail"}, {"type", "bool"}}}}}),
            "def run(context):\n"
            "    if context['script_parameters']['fail']:\n"
            "        raise ValueError('坏了')\n"
            "    return {'star': 1, 'position_indices': [0], 'numbers': ['1']}\n"));
  运行();
  // The parameter has no default and starts unticked, so the first run succeeds and leaves a
  // result for the second to take away.
  ASSERT_TRUE(page->最近结果().has_value());
  qobject_cast<QCheckBox*>(面板()->参数网格()->控件("fail"))->setChecked(true);
  运行();
  // Result and record path are both emptied, so a failed run does not leave the earlier numbers
  // looking current.
  EXPECT_FALSE(page->最近结果().has_value());
  EXPECT_TRUE(page->最近记录路径().isEmpty());
  EXPECT_EQ(dialogs->警告, QStringList{"脚本运行失败|脚本运行失败：坏了"});
}

TEST_F(脚本分析页, 记录写不进也算完成) {
  打开();
  导入(脚本(清单("rec"), 号码脚本));
  // A file where the record folder should be.
  QDir().mkpath(QFileInfo(记录目录()).absolutePath());
  // A plain file at this path keeps the folder from being created. The parent folder has to exist
  // first, or the file itself could not be made.
  QFile blocker(记录目录());
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  运行();
  ASSERT_TRUE(page->最近结果().has_value());
  EXPECT_TRUE(page->最近记录路径().isEmpty());
  EXPECT_TRUE(std::any_of(statuses.begin(), statuses.end(), [](const QString& s) {
    return s.startsWith(QStringLiteral("脚本分析完成，但运行记录保存失败："));
  }));
  // The failed record costs only the record: the result is kept and still copied.
  EXPECT_FALSE(QApplication::clipboard()->text().isEmpty());
}

TEST_F(脚本分析页, 参数网格来自清单并送到脚本) {
  打开();
  // Awkward values on purpose: a maximum below the minimum, a default that is no number, limits
  // beyond the range of int, a switch given as text with spaces, a choice whose default is a value
  // rather than a label, and a parameter with no type.
  const ordered_json parameters = {
      {{"key", "n"}, {"type", "int"}, {"min", 5}, {"max", 0}, {"default", "abc"}},
      {{"key", "big"},
       {"type", "integer"},
       {"min", -99999999999},
       {"max", 99999999999},
       {"default", 12}},
      {{"key", "on"}, {"type", "switch"}, {"default", " Yes "}},
      {{"key", "pick"},
       {"type", "choice"},
       {"options", {{{"label", "甲"}, {"value", "a"}}, {{"label", "乙"}, {"value", 2}}}},
       {"default", 2}},
      {{"key", "note"}, {"default", 0}, {"label", "备注"}}};
  导入(脚本(清单("params", {{"parameters", parameters}}), 号码脚本));
  auto* n = qobject_cast<QSpinBox*>(面板()->参数网格()->控件("n"));
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->minimum(), 5);
  // The maximum of 0 lies below the minimum of 5, so it is replaced by 9999; the unreadable
  // default then becomes the minimum.
  EXPECT_EQ(n->maximum(), 9999);
  EXPECT_EQ(n->value(), 5);
  auto* big = qobject_cast<QSpinBox*>(面板()->参数网格()->控件("big"));
  // The limits are cut to what the spin box can hold instead of wrapping round.
  EXPECT_EQ(big->minimum(), std::numeric_limits<int>::min());
  EXPECT_EQ(big->maximum(), std::numeric_limits<int>::max());
  EXPECT_TRUE(qobject_cast<QCheckBox*>(面板()->参数网格()->控件("on"))->isChecked());
  EXPECT_EQ(qobject_cast<QComboBox*>(面板()->参数网格()->控件("pick"))->currentText(), "乙");
  auto* note = qobject_cast<QLineEdit*>(面板()->参数网格()->控件("note"));
  // A default of 0 leaves a text field empty; it does not appear as "0".
  EXPECT_TRUE(note->text().isEmpty());
  note->setText("  说明  ");
  运行();
  ASSERT_TRUE(page->最近结果().has_value());
  // The script receives the chosen option's value, 2, not its label, and the text without its
  // outer spaces.
  EXPECT_EQ(page->最近结果()->raw_result.at("echo"),
            (ordered_json{{"n", 5}, {"big", 12}, {"on", true}, {"pick", 2}, {"note", "说明"}}));
}

TEST_F(脚本分析页, 同屏模式与位置点击) {
  打开();
  // The real mouse clicks below need visible rows.
  显示();
  面板()->星级按钮(2)->click();
  EXPECT_EQ(选中位置(), QStringList{"万千"});
  点位置("万百");
  EXPECT_EQ(选中位置(), QStringList{"万百"});
  面板()->模式按钮(ScriptSameScreenMode::全位置)->click();
  // Five places taken two at a time give ten positions.
  EXPECT_EQ(选中位置().size(), 10);
  EXPECT_TRUE(有状态(QStringLiteral("已选择全位置同屏，脚本将收到10个同屏位置。")));
  点位置("万百");
  // In this mode a click on a row changes nothing: all ten stay selected.
  EXPECT_EQ(选中位置().size(), 10);
  面板()->星级按钮(3)->click();
  // Three out of five is ten as well, so the number stays the same although the positions differ.
  EXPECT_TRUE(有状态(QStringLiteral("已选择三星全位置同屏，共10张图。")));
  面板()->模式按钮(ScriptSameScreenMode::选中同屏)->click();
  面板()->星级按钮(2)->click();
  点位置("百十");
  点位置("万百");
  // In the order of the clicks, with the position chosen at the start in front. The next click on
  // 万千 takes it out, and the main position moves to the first one left, 百十.
  EXPECT_EQ(面板()->已选位置(), (QStringList{"万千", "百十", "万百"}));
  点位置("万千");
  EXPECT_EQ(面板()->已选位置(), (QStringList{"百十", "万百"}));
  EXPECT_EQ(面板()->主位置().position_name, QStringLiteral("百十"));
  EXPECT_EQ(面板()->同屏位置列表().size(), 2u);
  面板()->模式按钮(ScriptSameScreenMode::单图)->click();
  // Going back to a single chart keeps the main position and drops the rest.
  EXPECT_EQ(选中位置(), QStringList{"百十"});
  EXPECT_TRUE(面板()->同屏位置列表().empty());
  // A refresh rebuilds the list, back to its first position.
  page->update_data({.lottery_type = "trx_ffc"});
  EXPECT_EQ(选中位置(), QStringList{"万千"});
}

TEST_F(脚本分析页, 全位置的结果够数时不再运行) {
  打开();
  导入(脚本(清单("dan"), 胆码脚本));
  面板()->星级按钮(2)->click();
  面板()->模式按钮(ScriptSameScreenMode::全位置)->click();
  等运行();  // nothing to follow yet: no last result
  // This run asks for all positions, so the script returns one digit set for each of the ten.
  运行();
  ASSERT_TRUE(page->最近结果().has_value());
  EXPECT_EQ(page->最近结果()->position_digit_sets.size(), 10u);
  EXPECT_TRUE(
      有状态(QStringLiteral("脚本分析完成，已自动复制结果并刷新下方 K 线趋势图，共10个位置。")));
  EXPECT_EQ(QApplication::clipboard()->text().split('\n').size(), 11);
  const QString created = page->最近结果()->created_at;
  const QString record = page->最近记录路径();
  // Without this, a status from the earlier steps could satisfy the check below.
  statuses.clear();
  // The result already holds a set for each of the ten positions, so the page can redraw from it;
  // the unchanged record path shows that no new run was stored.
  面板()->模式按钮(ScriptSameScreenMode::全位置)->click();
  EXPECT_FALSE(page->运行中());
  EXPECT_TRUE(有状态(QStringLiteral("已恢复全位置同屏，共10张图。")));
  EXPECT_EQ(page->最近记录路径(), record);
  // Another mode runs the script again with the new settings.
  面板()->模式按钮(ScriptSameScreenMode::单图)->click();
  EXPECT_TRUE(page->运行中());
  等运行();
  // In single mode the script gets no list of positions and falls back to the chosen one, so it
  // returns one set.
  EXPECT_EQ(page->最近结果()->position_digit_sets.size(), 1u);
  (void)created;
}

TEST_F(脚本分析页, 删除后模式不再跟随) {
  打开();
  导入(脚本(清单("gone"), 号码脚本));
  运行();
  ASSERT_TRUE(page->最近结果().has_value());
  // First the refusal: the question is asked, but script and result must stay as they are.
  dialogs->回答是 = false;
  page->删除脚本();
  等脚本库();
  EXPECT_EQ(dialogs->询问列表,
            QStringList{"删除脚本|确定删除脚本“测试脚本gone”吗？删除后需要重新导入才能使用。"});
  EXPECT_TRUE(page->最近结果().has_value());
  dialogs->回答是 = true;
  page->删除脚本();
  等脚本库();
  EXPECT_TRUE(有状态(QStringLiteral("已删除脚本：测试脚本gone")));
  // Agreeing drops the result along with the script's folder, so the mode button has nothing left
  // to follow and starts no run.
  EXPECT_FALSE(page->最近结果().has_value());
  EXPECT_FALSE(QFileInfo::exists(QDir(安装目录()).filePath("gone")));
  面板()->模式按钮(ScriptSameScreenMode::单图)->click();
  EXPECT_FALSE(page->运行中());
}

TEST_F(脚本分析页, 校验失败的脚本被隐藏) {
  打开();
  导入(脚本(清单("good"), 号码脚本));
  导入(脚本(清单("bad"), 号码脚本), "b.vqscript");
  QFile main(QDir(安装目录()).filePath("bad/main.py"));
  // Changes the installed source after the import, so it no longer matches what the package was
  // signed for.
  ASSERT_TRUE(main.open(QIODevice::Append));
  main.write("# changed\n");
  main.close();
  page->刷新脚本列表();
  等脚本库();
  EXPECT_TRUE(有状态(QStringLiteral("有1个脚本校验失败，已隐藏异常脚本。")));
  // Only the script that still passes is listed; the changed one shows up just in the status.
  EXPECT_EQ(page->脚本列表()->列表()->count(), 1);
  // With this one gone only the failing script is left, and the placeholder must then say that the
  // check failed, not that no script was imported.
  QDir(QDir(安装目录()).filePath("good")).removeRecursively();
  page->刷新脚本列表();
  等脚本库();
  EXPECT_EQ(page->脚本列表()->列表()->item(0)->text(), QStringLiteral("脚本校验失败，请重新导入"));
  EXPECT_TRUE(std::any_of(statuses.begin(), statuses.end(), [](const QString& s) {
    return s.startsWith(QStringLiteral("脚本列表刷新失败：bad："));
  }));
}

TEST_F(脚本分析页, 导入失败给警告) {
  打开();
  const QString path = QDir(folder).filePath("broken.vqscript");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a zip");
  file.close();
  dialogs->下一个文件 = path;
  page->导入脚本();
  等脚本库();
  EXPECT_EQ(dialogs->警告, QStringList{"导入失败|脚本包无法打开，请确认文件没有损坏。"});
  // The queued file was used up by the first import, so this request counts as cancelled.
  page->导入脚本();  // cancelled dialog: nothing happens
  EXPECT_EQ(dialogs->警告.size(), 1);
}

TEST_F(脚本分析页, 运行中拒绝其他操作且关页不等脚本) {
  auto runner = std::make_shared<闸门运行器>();
  打开(runner);
  导入(脚本(清单("slow"), 号码脚本));
  page->运行脚本();
  // Waits until the script is really inside the runner; the refusals below are then checked during
  // a run, not before it.
  ASSERT_TRUE(wait_until([&] { return runner->已进入(); }));
  EXPECT_EQ(page->脚本列表()->运行按钮()->text(), QStringLiteral("分析中..."));
  EXPECT_FALSE(page->脚本列表()->导入按钮()->isEnabled());
  page->运行脚本();
  EXPECT_TRUE(有状态(QStringLiteral("已有脚本正在后台分析，请稍候。")));
  // Queued but not taken: the import is refused while the script runs.
  dialogs->下一个文件 = QStringLiteral("x.vqscript");
  page->导入脚本();
  EXPECT_TRUE(有状态(QStringLiteral("脚本正在分析中，请等待当前任务完成后再导入。")));
  page->删除脚本();
  EXPECT_TRUE(有状态(QStringLiteral("脚本正在分析中，请等待当前任务完成后再删除。")));
  // Closing returns at once; the script goes on and its result is dropped.
  page->cleanup();
  page.reset();
  // The closed gate still holds the script, which shows that closing the page did not wait for it.
  EXPECT_GE(后台任务::活动任务数(), 1);
  runner->打开();
  ASSERT_TRUE(wait_until([] { return 后台任务::活动任务数() == 0; }, 20000));
  // The script finished after its page had gone, so its result must not have been stored as a
  // record.
  EXPECT_TRUE(QDir(记录目录()).entryList({"*.json"}, QDir::Files).isEmpty());
}

}  // namespace 脚本分析模块_test
