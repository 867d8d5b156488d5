/*
 * Tests the system settings dialog: what it shows from given settings, what it collects back,
 * which controls the alert type enables, and the trial play. open() builds a dialog whose message
 * box, status message, file choice and player are replaced by fixture fields that record each
 * call. The dialog works on the settings it is given; 采集设置() reads the controls into a new value,
 * and trial play uses the current controls without saving. Two smaller parts cover the separator
 * rule and the mouse wheel over a combo box.
 */
#include "界面模块/主窗口/系统设置对话框.h"

#include "support/test_runtime.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

struct Shown {
  QString title, text, kind;
};

// Records every play request and answers as told.
class 录音播放器 final : public 开奖提示音试听接口 {
 public:
  // Keeps a copy of the settings as they were at the time of the call, so later changes in the
  // dialog do not alter the record.
  提示音试听结果 play_from_settings(const 软件设置& 设置, bool 允许回退) override {
    requests.push_back(设置);
    fallbacks.push_back(允许回退);
    return next;
  }
  std::vector<软件设置> requests;
  std::vector<bool> fallbacks;
  提示音试听结果 next;
};

class SystemSettingsDialogTest : public ::testing::Test {
 protected:
  // Points the settings file into a fresh folder while the fixture lives. The tests thus neither
  // read nor change the user's own settings, and a test can expect the defaults as long as nothing
  // was saved.
  SystemSettingsDialogTest()
      : env("VELQUA_SETTINGS_FILE",
            test_runtime::fresh_dir(QStringLiteral("settings-dialog")) + "/settings.json") {}

  std::unique_ptr<SystemSettingsDialog> open(const 软件设置& 设置) {
    系统设置对话框依赖 deps;
    deps.提示 = [this](QWidget*, const QString& t, const QString& x, const QString& k) {
      shown.push_back({t, x, k});
    };
    deps.状态消息 = [this](const QString& text, int ms) {
      status.push_back(text + "|" + QString::number(ms));
    };
    // The dialog gets a pointer to the fixture's player, so it must not outlive the fixture; each
    // test holds its dialog in a local variable.
    deps.提示音播放器 = [this] { return &player; };
    deps.选择文件 = [this](QWidget*, const QString& title, const QString& folder,
                           const QString& filter) {
      file_requests << title + "|" + folder + "|" + filter;
      return chosen;
    };
    return std::make_unique<SystemSettingsDialog>(设置, std::move(deps));
  }

  ScopedEnv env;
  std::vector<Shown> shown;
  QStringList status, file_requests;
  录音播放器 player;
  QString chosen;
};

}  // namespace

TEST(SeparatorRule, WordsAndEscapesBecomeTheirCharacters) {
  // Each 空格 in the text becomes one blank, an empty text counts as one blank, and a typed
  // backslash with t becomes a tab. Other text stays as it is and is not trimmed.
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("空格|空格"), QStringLiteral(" | ")},
      {QString(), QStringLiteral(" ")},
      {QStringLiteral("\\t"), QStringLiteral("\t")},
      {QStringLiteral(" , "), QStringLiteral(" , ")},  // blanks kept as typed
      {QStringLiteral("--"), QStringLiteral("--")},
  };
  for (const auto& [input, saved] : cases) {
    EXPECT_EQ(应用单式大底分隔符规则(input), saved) << input.toStdString();
  }
}

TEST_F(SystemSettingsDialogTest, ShowsTheFileAndSavesOnlyItsFiveFields) {
  软件设置 stored;
  // A type that the combo box does not offer, as a settings file may hold. The dialog falls back
  // to 语音播报 and collects that.
  stored.开奖提示类型 = QStringLiteral("不存在的类型");
  stored.开奖语音风格 = QStringLiteral("沉稳男声");
  stored.开奖自定义音频路径 = QStringLiteral("/音频/叮.wav");
  stored.关闭按钮不再提示 = true;
  stored.VelquaAI权重策略 = QStringLiteral("通用权重");
  auto dialog = open(stored);
  const 系统设置控件& c = dialog->控件();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("系统设置"));
  EXPECT_EQ(c.开启提示音->text(), QStringLiteral("已开启"));
  EXPECT_EQ(c.sound_type->currentText(), QStringLiteral("语音播报"));
  EXPECT_EQ(c.voice_style->currentText(), QStringLiteral("沉稳男声"));
  // A single blank would be invisible in the field, so it is shown as the word and turned back
  // when collected.
  EXPECT_EQ(c.单式大底分隔符->text(), QStringLiteral("空格"));

  // Unchanged: the one space comes back, the odd type is saved as shown.
  软件设置 expected = stored;
  expected.开奖提示类型 = QStringLiteral("语音播报");
  // Compares the whole struct, so a change to any field without a control here would show too.
  EXPECT_EQ(dialog->采集设置(), expected);

  c.开启提示音->setChecked(false);
  EXPECT_EQ(c.开启提示音->text(), QStringLiteral("已关闭"));
  // The blanks around the path are dropped when collected, unlike those of a separator, where they
  // have a meaning.
  c.custom_audio_path->setText(QStringLiteral("  /音频/新.mp3  "));
  // The button is found by its label. If none matches, nothing is clicked and the check for the
  // tab below fails.
  for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
    if (button->text() == QStringLiteral("制表符")) {
      button->click();
    }
  }
  const 软件设置 saved = dialog->采集设置();
  EXPECT_FALSE(saved.开奖提示音开启);
  EXPECT_EQ(saved.开奖自定义音频路径, QStringLiteral("/音频/新.mp3"));
  EXPECT_EQ(saved.单式大底分隔符, QStringLiteral("\t"));
  EXPECT_TRUE(saved.关闭按钮不再提示);
  EXPECT_EQ(saved.VelquaAI权重策略, QStringLiteral("通用权重"));
}

TEST_F(SystemSettingsDialogTest, AlertTypeDecidesWhichControlsWork) {
  auto dialog = open({});
  const 系统设置控件& c = dialog->控件();
  // The two types enable opposite controls, so the test goes there and back to see each one
  // switched both ways.
  c.sound_type->setCurrentText(QStringLiteral("自定义音频"));
  EXPECT_FALSE(c.voice_style->isEnabled());
  EXPECT_TRUE(c.custom_audio_path->isEnabled());
  EXPECT_TRUE(c.选择音频->isEnabled());
  EXPECT_EQ(c.提示状态->text(), QStringLiteral("自定义音频会直接播放所选文件。"));
  c.sound_type->setCurrentText(QStringLiteral("语音播报"));
  EXPECT_TRUE(c.voice_style->isEnabled());
  EXPECT_FALSE(c.custom_audio_path->isEnabled());
  EXPECT_FALSE(c.选择音频->isEnabled());
  EXPECT_TRUE(c.提示状态->text().startsWith(QStringLiteral("语音播报会优先播放内置声音包")));
}

TEST_F(SystemSettingsDialogTest, ChoosingAFileStartsAtTheCurrentPathOrHome) {
  auto dialog = open({});
  chosen = QString();
  dialog->选择音频();  // cancelled: nothing changes
  EXPECT_TRUE(dialog->控件().custom_audio_path->text().isEmpty());
  chosen = QStringLiteral("/声音/a.ogg");
  dialog->选择音频();
  EXPECT_EQ(dialog->控件().custom_audio_path->text(), chosen);
  dialog->选择音频();
  // The first two requests start at the home folder, since cancelling left the path empty. The
  // third starts at the file chosen by the second.
  ASSERT_EQ(file_requests.size(), 3);
  const QString filter =
      QStringLiteral("音频文件 (*.wav *.mp3 *.m4a *.aac *.ogg *.flac);;所有文件 (*.*)");
  EXPECT_EQ(file_requests[0], "选择开奖提示音|" + QDir::homePath() + "|" + filter);
  EXPECT_EQ(file_requests[2], "选择开奖提示音|/声音/a.ogg|" + filter);
}

TEST_F(SystemSettingsDialogTest, TrialPlayUsesTheUnsavedChoicesAndNeverFallsBack) {
  auto dialog = open({});
  const 系统设置控件& c = dialog->控件();
  c.开启提示音->setChecked(false);
  dialog->试听();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, QStringLiteral("开奖提示音"));
  EXPECT_EQ(shown[0].text, QStringLiteral("当前提示音已关闭，请先开启后再试听。"));
  EXPECT_TRUE(player.requests.empty());

  c.开启提示音->setChecked(true);
  c.sound_type->setCurrentText(QStringLiteral("自定义音频"));
  player.next = {false, QStringLiteral("请先选择自定义音频文件")};
  dialog->试听();
  ASSERT_EQ(player.requests.size(), 1u);
  EXPECT_EQ(player.requests[0].开奖提示类型, QStringLiteral("自定义音频"));
  EXPECT_TRUE(player.requests[0].开奖自定义音频路径.isEmpty());
  // False forbids the player to fall back to another sound, so the user learns that the chosen one
  // does not work.
  EXPECT_EQ(player.fallbacks[0], false);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].text, QStringLiteral("请先选择自定义音频文件"));
  EXPECT_EQ(shown[1].kind, QStringLiteral("warning"));

  player.next = {true, QStringLiteral("正在试听")};
  dialog->试听();
  // Success goes to the status bar for 3000 ms and opens no box, which is why shown stays at two
  // entries.
  EXPECT_EQ(status, QStringList{QStringLiteral("正在试听|3000")});
  EXPECT_EQ(shown.size(), 2u);
  // Nothing of the trial reached the file.
  EXPECT_EQ(读取软件设置(), 软件设置{});
}

namespace {

void 滚动(QWidget* target, int steps) {
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  // One notch of a wheel is 120, and a negative value turns it towards the user, so steps = 1
  // moves a combo box to its next entry. The event goes straight to the target, wherever the
  // pointer is.
  QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120 * steps), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &wheel);
}

}  // namespace

// Scrolling the page over a combo box leaves the setting alone; once the
// user has clicked into it, the wheel changes it as usual.
TEST_F(SystemSettingsDialogTest, WheelChangesACombOnlyWhenFocused) {
  auto dialog = open(软件设置{});
  dialog->show();
  dialog->activateWindow();
  // A widget gets the keyboard focus only in an active window, so the second half would fail
  // without this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  QComboBox* style = dialog->控件().voice_style;
  ASSERT_GT(style->count(), 1);
  style->setCurrentIndex(0);
  // Takes the focus off the combo box, which might have received it when the dialog opened.
  dialog->setFocus();
  滚动(style, 1);
  EXPECT_EQ(style->currentIndex(), 0);
  // StrongFocus leaves out focus by wheel. With WheelFocus the first turn could focus the box, and
  // scrolling past would then change the setting.
  EXPECT_EQ(style->focusPolicy(), Qt::StrongFocus);

  style->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return style->hasFocus(); }, 2000));
  滚动(style, 1);
  EXPECT_EQ(style->currentIndex(), 1);
}
