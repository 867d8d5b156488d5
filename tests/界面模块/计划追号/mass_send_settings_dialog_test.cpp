/*
 * Drives the SafeW mass-send settings dialog through its own widgets, with a fake bot server and a
 * store file in a test folder standing behind it. Each test adjusts the fixture's `input` first
 * and then calls open(), because the dialog takes its settings at construction. Results are read
 * back from three sides: the dialog's status text and get_settings(), the requests the fake
 * recorded, and the records in the store.
 */
#include "界面模块/计划追号/mass_send_settings_dialog.h"

#include "fakes/SafeW机器人仿真.h"
#include "support/test_literals.h"
#include "support/test_runtime.h"
#include "界面模块/计划追号/plan_tracking_style.h"
#include "网络数据平台/HTTP客户端.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace mass_send_settings_dialog_test {

using namespace mass_send_records;
using mass_send_service::MassSendService;
using 仿真 = SafeW机器人仿真;

// Matches the exact visible label and returns the first hit, or null. Callers pass the result on
// unchecked, so a changed label in the dialog has to be changed here too.
QPushButton* button(QWidget* dialog, const char* text) {
  for (QPushButton* candidate : dialog->findChildren<QPushButton*>()) {
    if (candidate->text() == q(text)) return candidate;
  }
  return nullptr;
}

// Finds a field by what it holds at this moment, so tests locate a template field by its starting
// text. Once setText() has replaced that text, the same search no longer finds it.
QLineEdit* field_with(QWidget* dialog, const QString& text) {
  for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
    if (edit->text() == text) return edit;
  }
  return nullptr;
}

// The issue range counts both ends: 0106, 0107 and 0108 are the three issues of the period of 3.
标准计划单 plan() {
  标准计划单 value;
  value.彩种名称 = q("腾讯分分彩");
  value.位置名称 = q("万位");
  value.起始期号 = QStringLiteral("20260624-0106");
  value.截止期号 = QStringLiteral("20260624-0108");
  value.计划周期 = 3;
  value.推荐号码列表 = {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5")};
  return value;
}

class 群发设置对话框测试 : public ::testing::Test {
 protected:
  群发设置对话框测试()
      : folder(test_runtime::fresh_dir(QStringLiteral("mass_send_settings"))),
        store(std::make_shared<const mass_send_store::MassSendStore>(
            QDir(folder).filePath(QStringLiteral("safew_mass_send.json")))) {
    // The override is in force only while the client's SSL context is built, so this client
    // accepts the fake's certificate. Resetting it to nullopt keeps the test root out of contexts
    // created later.
    ssl_context_utils::设置CA证书包路径覆盖(仿真::测试根证书路径());
    http = std::make_shared<const HTTP客户端>(创建内置CA证书SSL上下文());
    ssl_context_utils::设置CA证书包路径覆盖(std::nullopt);
    fake.添加会话("-100200", "计划群");
    fake.添加会话("-100300", "第二群");
    input.preview_text = q("当前暂无计划，请先生成计划。");
    input.initial.bot_token = QStringLiteral("123456:TEST-token");
    input.initial.api_root = fake.地址();
  }
  std::unique_ptr<MassSendSettingsDialog> open() {
    MassSendSettingsDependencies deps;
    // The factory captures the fixture, so a dialog must not outlive it. Each service it makes
    // shares the same store, which lets a test read back what the dialog's action recorded.
    deps.service = [this] { return std::make_shared<const MassSendService>(store, http); };
    deps.card_folder = QDir(folder).filePath(QStringLiteral("cards"));
    return std::make_unique<MassSendSettingsDialog>(input, nullptr, deps);
  }
  // Clicks an action and waits for its answer without blocking the loop.
  static void act(MassSendSettingsDialog& dialog, const char* name) {
    QTest::mouseClick(button(&dialog, name), Qt::LeftButton);
    // The running flag and the waiting text must be set before the click returns. The wait below
    // keeps handling events, for up to 20 seconds, so the answer can arrive.
    EXPECT_TRUE(dialog.action_running());
    EXPECT_EQ(dialog.status_text(), q("正在连接 SafeW，请稍候..."));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.action_running(); }, 20000));
  }

  // Must stay declared before `store`: members are initialised in declaration order, and the
  // store's path is built from this folder.
  QString folder;
  std::shared_ptr<const mass_send_store::MassSendStore> store;
  std::shared_ptr<const HTTP客户端> http;
  仿真 fake;
  MassSendSettingsInput input;
};

TEST_F(群发设置对话框测试, 返回的设置按规则整理) {
  // Out-of-range values are expected at the nearest limit: 50 becomes 100, -3 becomes 0, 25
  // retries become 20 and a plan period of 0 becomes 1. An unknown path style or an empty API root
  // falls back to its default.
  input.initial.interval_ms = 50;
  input.initial.publish_delay_sec = -3;
  input.initial.token_path_style = QStringLiteral("weird");
  input.initial.api_root.clear();
  input.initial.max_retry_count = 25;
  input.initial.text_trend_enabled = true;
  input.initial.separator = QStringLiteral("  ");
  input.initial.nickname = q(" 小助手 ");
  input.plan_period = 0;
  const auto dialog = open();
  const MassSendSettings settings = dialog->get_settings();
  const nlohmann::ordered_json keys = settings.to_json();
  // An exact count, so adding or dropping a settings key fails here until the number is updated.
  EXPECT_EQ(keys.size(), 24u);
  EXPECT_EQ(keys["interval_ms"], 100);
  EXPECT_EQ(keys["publish_delay_sec"], 0);
  EXPECT_EQ(keys["token_path_style"], "bot_token");
  EXPECT_EQ(keys["api_root"], safew_bot_client::DEFAULT_SAFEW_API_ROOT);
  EXPECT_EQ(keys["max_retry_count"], 20);
  EXPECT_EQ(keys["trend_enabled"], true);
  EXPECT_EQ(keys["text_trend_enabled"], true);
  // Spaces are meaningful in a separator and survive, whereas the nickname below is trimmed.
  EXPECT_EQ(keys["separator"], "  ");
  EXPECT_EQ(keys["nickname"], q("小助手").toStdString());
  EXPECT_EQ(keys["plan_period"], 1);
  EXPECT_EQ(keys["channel"], "safew");
  EXPECT_EQ(keys["trend_snapshot_path"], "");
}

TEST_F(群发设置对话框测试, 令牌框不能剪切复制) {
  const auto dialog = open();
  QLineEdit* token = dialog->findChild<QLineEdit*>(QStringLiteral("safewToken"));
  ASSERT_NE(token, nullptr);
  EXPECT_EQ(token->echoMode(), QLineEdit::Password);
  // With text selected, cut and copy cannot be disabled merely for want of a selection.
  token->selectAll();
  std::unique_ptr<QMenu> menu(build_chinese_line_edit_context_menu(token));
  for (QAction* action : menu->actions()) {
    if (action->text() == q("剪切") || action->text() == q("复制")) {
      EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    }
  }
}

TEST_F(群发设置对话框测试, 保存前的检查) {
  input.initial.text_enabled = false;
  const auto dialog = open();
  dialog->show();
  QTest::mouseClick(button(dialog.get(), "保存设置"), Qt::LeftButton);
  EXPECT_EQ(dialog->status_text(), q("请至少选择一种群发格式后再保存。"));
  EXPECT_TRUE(dialog->isVisible());
  // No plan: the preview keeps the caller's text, and the card cannot be made.
  field_with(dialog.get(), q("VelquaAI"))->setText(q("别名"));
  EXPECT_EQ(dialog->preview_text(), q("当前暂无计划，请先生成计划。"));
  // Choosing the image format gets past the first check, but without a plan there is no card, so
  // the second save is refused for a different reason.
  for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
    if (box->text() == q("使用图片格式群发计划")) box->setChecked(true);
  }
  QTest::mouseClick(button(dialog.get(), "保存设置"), Qt::LeftButton);
  EXPECT_EQ(dialog->status_text(), q("图片计划尚未成功生成，请根据预览区提示处理后再保存。"));
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(群发设置对话框测试, 预览和图片卡片随模板刷新) {
  input.plan = plan();
  input.initial.image_enabled = true;
  const auto dialog = open();
  dialog->show();
  // Read straight after opening, with no wait: the card must already be drawn by then.
  const QString first_card = dialog->card_path();
  ASSERT_FALSE(first_card.isEmpty());
  EXPECT_TRUE(QFileInfo(first_card).isFile());
  const QString before = dialog->preview_text();
  field_with(dialog.get(), q("VelquaAI"))->setText(q("小助手"));
  EXPECT_NE(dialog->preview_text(), before);
  EXPECT_TRUE(dialog->preview_text().contains(q("小助手")));
  const QString second_card = dialog->card_path();
  // A redraw is expected under a new path, so comparing paths is enough to detect one.
  EXPECT_NE(second_card, first_card);
  field_with(dialog.get(), q("中"))->setText(q("对"));  // drawn on the card's marker badge
  EXPECT_NE(dialog->card_path(), second_card);
  EXPECT_TRUE(QFileInfo(dialog->card_path()).isFile());
  QTest::mouseClick(button(dialog.get(), "保存设置"), Qt::LeftButton);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(dialog->get_settings().image_card_path, dialog->card_path());
  EXPECT_EQ(dialog->get_settings().channel.success_text, q("对"));
}

TEST_F(群发设置对话框测试, 测试连接在后台且不卡住窗口) {
  fake.排队应答(
      {200, R"({"ok":true,"result":{"username":"velqua_plan_bot"}})", "application/json", 300});
  const auto dialog = open();
  act(*dialog, "测试连接");
  EXPECT_EQ(dialog->status_text(), q("SafeW 机器人连接成功：velqua_plan_bot"));
  ASSERT_EQ(fake.请求次数(), 1);
  EXPECT_EQ(fake.请求记录().front().接口方法, "getMe");
  EXPECT_TRUE(button(dialog.get(), "测试连接")->isEnabled());
}

TEST_F(群发设置对话框测试, 最近会话由用户挑选) {
  fake.添加更新(
      {{"update_id", 1},
       {"message", {{"chat", {{"id", -100200}, {"title", "计划群"}, {"type", "supergroup"}}}}}});
  fake.添加更新(
      {{"update_id", 2},
       {"message", {{"chat", {{"id", -100300}, {"title", "第二群"}, {"type", "supergroup"}}}}}});
  const auto dialog = open();
  act(*dialog, "获取最近会话");
  QComboBox* recent = nullptr;
  for (QComboBox* box : dialog->findChildren<QComboBox*>()) {
    // The list is recognised by its size: one entry that selects nobody, plus the two chats.
    if (box->count() == 3) recent = box;
  }
  ASSERT_NE(recent, nullptr);
  EXPECT_EQ(recent->currentIndex(), 0);
  EXPECT_TRUE(dialog->get_settings().channel.target_chat_id.isEmpty());  // nobody picked yet
  EXPECT_TRUE(dialog->status_text().startsWith(q("已获取 2 个最近会话")));
  // Index 2 is the chat from update 1, so the chat from the later update is listed ahead of it.
  recent->setCurrentIndex(2);
  const SafeWChannelConfig chosen = dialog->get_settings().channel;
  EXPECT_EQ(chosen.target_chat_id, QStringLiteral("-100200"));
  EXPECT_EQ(chosen.target_chat_name, q("计划群"));
}

TEST_F(群发设置对话框测试, 测试发送记入存储) {
  input.initial.target_chat_id = QStringLiteral("-100300");
  const auto dialog = open();
  act(*dialog, "发送测试");
  EXPECT_EQ(dialog->status_text(), q("SafeW 消息发送成功。"));
  const auto requests = fake.请求记录();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].接口方法, "sendMessage");
  ASSERT_TRUE(requests[0].JSON);
  EXPECT_EQ((*requests[0].JSON)["text"],
            q("VelquaAI SafeW 测试消息：仅用于确认机器人发送权限。").toStdString());
  const auto records = store->list_records(10);
  ASSERT_EQ(records.size(), 1u);
  // A test send belongs to no plan, so its record carries this fixed label as the plan id.
  EXPECT_EQ(records[0].plan_id, q("SafeW测试"));
}

TEST_F(群发设置对话框测试, 缺令牌和暂停的提示) {
  input.initial.bot_token.clear();
  input.initial.target_chat_id = QStringLiteral("-100300");
  const auto dialog = open();
  act(*dialog, "测试连接");
  EXPECT_EQ(dialog->status_text(), q("SafeW 测试失败：请先填写 SafeW Bot Token。"));
  // The missing token is reported through the normal action path, yet nothing reaches the server.
  EXPECT_EQ(fake.请求次数(), 0);

  input.initial.bot_token = QStringLiteral("123456:TEST-token");
  input.initial.send_paused = true;
  const auto paused = open();
  EXPECT_EQ(paused->status_text(), q("SafeW 群发已暂停；关闭暂停后才能发送测试、计划或重试。"));
  // The button still starts an action while paused; the refusal comes back as its result. The
  // request count below covers both dialogs.
  act(*paused, "发送测试");
  EXPECT_EQ(paused->status_text(),
            q("SafeW 测试失败：SafeW 群发已全局暂停，请先在群发设置中关闭暂停开关。"));
  EXPECT_EQ(fake.请求次数(), 0);
}

}  // namespace mass_send_settings_dialog_test
