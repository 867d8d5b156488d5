#include "界面模块/主窗口/开奖提示音.h"

#include "support/test_runtime.h"

#include <QAudioDevice>
#include <QDir>
#include <QFile>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace 开奖提示音测试_文件 {

// Records what the player asked of its engines; each engine may refuse.
class 记录引擎 final : public 提示音引擎 {
 public:
  struct 记录 {
    QStringList files;
    QStringList spoken;
    std::optional<int> voice;
    double rate = 0;
    int beeps = 0;
  };
  记录引擎(记录& log, QList<语音候选> voices, bool speech_fails, bool beep_fails,
           bool no_output = false)
      : m_log(log),
        m_voices(std::move(voices)),
        m_speech_fails(speech_fails),
        m_beep_fails(beep_fails),
        m_no_output(no_output) {}
  void 播放音频文件(const QString& path) override {
    if (m_no_output) throw std::runtime_error("no audio output");
    m_log.files << QFileInfo(path).fileName();
  }
  void 停止音频() override {}
  QList<语音候选> 可用语音() override { return m_voices; }
  void 朗读(const QString& text, std::optional<int> voice, double rate, double) override {
    if (m_speech_fails) {
      throw std::runtime_error("no speech engine");
    }
    m_log.spoken << text;
    m_log.voice = voice;
    m_log.rate = rate;
  }
  void 停止朗读() override {}
  void 蜂鸣() override {
    if (m_beep_fails) {
      throw std::runtime_error("no beep");
    }
    ++m_log.beeps;
  }
  // Speech and the beep "start" without an output too, as the real ones do.
  bool 有音频输出() override { return !m_no_output; }

 private:
  记录& m_log;
  QList<语音候选> m_voices;
  bool m_speech_fails;
  bool m_beep_fails;
  bool m_no_output;
};

QString 写测试音频(const QString& dir, const QString& name) {
  QFile file(QDir(dir).filePath(name));
  file.open(QIODevice::WriteOnly);
  file.write("RIFF");
  return file.fileName();
}

// What sounds for each setting: recording, voice, beep, the user's file, and
// the fallback from a missing file (the sync) or the warning (trial play).
TEST(开奖提示音, 按设置选择播放方式) {
  const QString recordings = test_runtime::fresh_dir(QStringLiteral("sounds"));
  写测试音频(recordings, QStringLiteral("lottery_alert_sweet_female.wav"));
  const QString custom =
      写测试音频(test_runtime::fresh_dir(QStringLiteral("custom")), QStringLiteral("mine.mp3"));
  const QString empty_dir = test_runtime::fresh_dir(QStringLiteral("no_sounds"));
  struct 用例 {
    const char* name;
    bool on;
    QString type;
    QString style;
    QString path;
    bool fallback;
    bool with_recordings;
    bool speech_fails;
    bool beep_fails;
    bool started;
    QString message;
    QString file;  // played file, empty for none
    bool spoken;
  };
  const QString off = QStringLiteral("开奖提示音已关闭");
  const 用例 cases[] = {
      {"off", false, "语音播报", "甜美女声", {}, true, true, false, false, false, off, {}, false},
      {"recording",
       true,
       "语音播报",
       " 甜美女声 ",
       {},
       true,
       true,
       false,
       false,
       true,
       QStringLiteral("正在播放内置甜美女声开奖提示音"),
       "lottery_alert_sweet_female.wav",
       false},
      {"unknown style and type",
       true,
       "铃声",
       "童声",
       {},
       true,
       true,
       false,
       false,
       true,
       QStringLiteral("正在播放内置甜美女声开奖提示音"),
       "lottery_alert_sweet_female.wav",
       false},
      {"no recording: voice",
       true,
       "语音播报",
       "成熟女声",
       {},
       true,
       true,
       false,
       false,
       true,
       QStringLiteral("正在播放系统兜底成熟女声开奖提示音"),
       {},
       true},
      {"no voice: beep",
       true,
       "语音播报",
       "沉稳男声",
       {},
       true,
       false,
       true,
       false,
       true,
       QStringLiteral("语音播报暂不可用，已使用系统提示音"),
       {},
       false},
      {"nothing sounds",
       true,
       "语音播报",
       "沉稳男声",
       {},
       true,
       false,
       true,
       true,
       false,
       QStringLiteral("当前电脑暂时无法播放开奖提示音"),
       {},
       false},
      {"custom file", true, "自定义音频", "甜美女声", custom, true, true, false, false, true,
       QStringLiteral("正在播放自定义开奖提示音"), "mine.mp3", false},
      {"custom missing, sync falls back",
       true,
       "自定义音频",
       "成熟女声",
       custom + "x",
       true,
       true,
       false,
       false,
       true,
       QStringLiteral("正在播放系统兜底成熟女声开奖提示音"),
       {},
       true},
      {"custom missing, trial warns",
       true,
       "自定义音频",
       "成熟女声",
       custom + "x",
       false,
       true,
       false,
       false,
       false,
       QStringLiteral("自定义音频文件不存在，请重新选择"),
       {},
       false},
      {"custom empty, trial warns",
       true,
       "自定义音频",
       "甜美女声",
       {},
       false,
       true,
       false,
       false,
       false,
       QStringLiteral("请先选择自定义音频文件"),
       {},
       false},
  };
  for (const 用例& c : cases) {
    记录引擎::记录 log;
    LotteryAlertSoundPlayer player(
        nullptr, std::make_unique<记录引擎>(log, QList<语音候选>{}, c.speech_fails, c.beep_fails),
        c.with_recordings ? recordings : empty_dir);
    软件设置 settings;
    settings.开奖提示音开启 = c.on;
    settings.开奖提示类型 = c.type;
    settings.开奖语音风格 = c.style;
    settings.开奖自定义音频路径 = c.path;
    const auto [started, message] = player.play_from_settings(settings, c.fallback);
    EXPECT_EQ(started, c.started) << c.name;
    EXPECT_EQ(message, c.message) << c.name;
    EXPECT_EQ(log.files, c.file.isEmpty() ? QStringList{} : QStringList{c.file}) << c.name;
    EXPECT_EQ(log.spoken, c.spoken ? QStringList{开奖提示默认文案} : QStringList{}) << c.name;
  }
}

// A trial play without an audio output device says so whatever the choice,
// instead of a silent voice or beep; a custom file is not blamed for it.
TEST(开奖提示音, 没有音频输出设备时说明原因) {
  const QString recordings = test_runtime::fresh_dir(QStringLiteral("sounds_no_output"));
  写测试音频(recordings, QStringLiteral("lottery_alert_sweet_female.wav"));
  const QString custom = 写测试音频(test_runtime::fresh_dir(QStringLiteral("custom_no_output")),
                                    QStringLiteral("mine.mp3"));
  const QString no_recordings = test_runtime::fresh_dir(QStringLiteral("no_sounds"));
  struct 用例 {
    const char* name;
    QString dir;
    QString type;
    QString path;
  };
  const 用例 cases[] = {
      {"built-in recording", recordings, QStringLiteral("语音播报"), {}},
      {"system voice", no_recordings, QStringLiteral("语音播报"), {}},
      {"custom file", recordings, QStringLiteral("自定义音频"), custom},
  };
  for (const 用例& c : cases) {
    记录引擎::记录 log;
    LotteryAlertSoundPlayer player(
        nullptr, std::make_unique<记录引擎>(log, QList<语音候选>{}, false, false, true), c.dir);
    软件设置 settings;
    settings.开奖提示音开启 = true;
    settings.开奖提示类型 = c.type;
    settings.开奖语音风格 = QStringLiteral("甜美女声");
    settings.开奖自定义音频路径 = c.path;
    const auto [started, message] = player.play_from_settings(settings, false);
    EXPECT_FALSE(started) << c.name;
    EXPECT_EQ(
        message,
        QStringLiteral("没有可用的音频输出设备，无法播放开奖提示音，请连接扬声器或耳机后再试。"))
        << c.name;
    EXPECT_TRUE(log.files.isEmpty() && log.spoken.isEmpty() && log.beeps == 0) << c.name;
  }
  记录引擎::记录 log;
  LotteryAlertSoundPlayer player(
      nullptr, std::make_unique<记录引擎>(log, QList<语音候选>{}, false, false, true), recordings);
  EXPECT_EQ(player.play_custom_audio(custom),
            提示音结果(false, QStringLiteral("没有可用的音频输出设备，无法播放音频文件")));
}

TEST(开奖提示音, 语音按风格打分选择) {
  using G = 语音候选::性别;
  const QList<语音候选> zh_female_en_male{
      {QStringLiteral("Huihui"), QStringLiteral("zh_CN"), G::女},
      {QStringLiteral("David"), QStringLiteral("en_US"), G::男}};
  // 40 - 30 = 10 against 30: the English male voice.
  EXPECT_EQ(LotteryAlertSoundPlayer::_select_voice(zh_female_en_male, QStringLiteral("沉稳男声")),
            1);
  const QList<语音候选> zh_both{{QStringLiteral("A"), QStringLiteral("zh_CN"), G::女},
                                {QStringLiteral("B"), QStringLiteral("zh_TW"), G::男}};
  EXPECT_EQ(LotteryAlertSoundPlayer::_select_voice(zh_both, QStringLiteral("甜美女声")), 0);
  // Equal scores: the one listed first.
  const QList<语音候选> same{{QStringLiteral("X"), QStringLiteral("en_US"), G::未知},
                             {QStringLiteral("Y"), QStringLiteral("en_GB"), G::未知}};
  EXPECT_EQ(LotteryAlertSoundPlayer::_select_voice(same, QStringLiteral("清亮女声")), 0);
  EXPECT_EQ(LotteryAlertSoundPlayer::_select_voice({}, QStringLiteral("清亮女声")), std::nullopt);

  // The chosen voice and the style's rate reach the engine.
  记录引擎::记录 log;
  LotteryAlertSoundPlayer player(nullptr,
                                 std::make_unique<记录引擎>(log, zh_female_en_male, false, false),
                                 test_runtime::fresh_dir(QStringLiteral("none")));
  EXPECT_TRUE(player.play_voice(QStringLiteral("沉稳男声")).first);
  EXPECT_EQ(log.voice, 1);
  EXPECT_DOUBLE_EQ(log.rate, -0.06);
}

// The shipped resource folder has a short WAV recording for every voice
// style, and the player with its default folder plays it (not the fallback).
TEST(开奖提示音, 每种语音风格都有内置录音) {
  记录引擎::记录 log;
  // The resource folder of this source tree, as the packaged program ships it.
  const QString sounds = QFileInfo(QStringLiteral(__FILE__))
                             .absoluteDir()
                             .filePath(QStringLiteral("../../../src/资源模块/sounds"));
  LotteryAlertSoundPlayer player(
      nullptr, std::make_unique<记录引擎>(log, QList<语音候选>{}, true, true), sounds);
  for (const QString& style : 开奖语音风格列表()) {
    const qsizetype before = log.files.size();
    const 提示音结果 played = player.play_voice(style);
    // The recording it played, if it played one.
    ASSERT_EQ(log.files.size(), before + 1) << style.toStdString();
    const QString path = QDir(sounds).filePath(log.files.last());
    ASSERT_FALSE(path.isEmpty()) << style.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray head = file.read(44);
    ASSERT_EQ(head.size(), 44);
    EXPECT_EQ(head.left(4), QByteArray("RIFF"));
    EXPECT_EQ(head.mid(8, 4), QByteArray("WAVE"));
    // 16 kHz mono 16-bit: seconds = data bytes / 32000; an alert, not a speech.
    EXPECT_LT(file.size(), 5 * 32000) << style.toStdString();
    EXPECT_TRUE(played.first) << played.second.toStdString();
    EXPECT_EQ(played.second, QStringLiteral("正在播放内置") + style + QStringLiteral("开奖提示音"));
  }
  EXPECT_EQ(log.files.size(), 开奖语音风格列表().size());
  EXPECT_TRUE(log.spoken.isEmpty());
}

// The shipped recordings copied below a folder named in Chinese, as the
// packaged program's resource folder is.
QString 中文目录里的内置录音() {
  const QString shipped = QFileInfo(QStringLiteral(__FILE__))
                              .absoluteDir()
                              .filePath(QStringLiteral("../../../src/资源模块/sounds"));
  const QString dir = QDir(test_runtime::fresh_dir(QStringLiteral("开奖提示音")))
                          .filePath(QStringLiteral("资源模块/声音"));
  QDir().mkpath(dir);
  for (const QString& name : QDir(shipped).entryList({QStringLiteral("*.wav")}, QDir::Files)) {
    QFile::copy(QDir(shipped).filePath(name), QDir(dir).filePath(name));
  }
  return dir;
}

// The real Qt engines. With no audio output (CI, a server, a machine without
// sound) no media player is built, since one ends the program there; the
// alert falls back and the program goes on. Run under every media backend.
TEST(开奖提示音真实引擎, 没有音频输出时不建播放器并回退) {
  if (!QMediaDevices::audioOutputs().isEmpty()) {
    GTEST_SKIP() << "this machine has an audio output";
  }
  LotteryAlertSoundPlayer player(nullptr, nullptr, 中文目录里的内置录音());
  for (const QString& style : 开奖语音风格列表()) {
    const 提示音结果 played = player.play_voice(style);
    EXPECT_NE(played.second, QStringLiteral("正在播放内置") + style + QStringLiteral("开奖提示音"));
    EXPECT_TRUE(played.first) << played.second.toStdString();
  }
  软件设置 settings;  // the defaults: alert on, 语音播报
  EXPECT_TRUE(player.play_from_settings(settings).first);
  EXPECT_TRUE(player.findChildren<QMediaPlayer*>().isEmpty());
  QCoreApplication::processEvents();
}

// With an audio output the built-in WAV under a Chinese folder name loads.
TEST(开奖提示音真实引擎, 有音频输出时播放中文目录下的录音) {
  if (QMediaDevices::audioOutputs().isEmpty()) {
    GTEST_SKIP() << "no audio output on this machine";
  }
  LotteryAlertSoundPlayer player(nullptr, nullptr, 中文目录里的内置录音());
  const 提示音结果 played = player.play_voice(QStringLiteral("甜美女声"));
  const auto players = player.findChildren<QMediaPlayer*>();
  if (players.isEmpty()) {
    GTEST_SKIP() << "the media backend cannot decode WAV here: " << played.second.toStdString();
  }
  EXPECT_EQ(played.second, QStringLiteral("正在播放内置甜美女声开奖提示音"));
  QMediaPlayer* media = players.first();
  EXPECT_TRUE(QTest::qWaitFor(
      [media] {
        return media->error() != QMediaPlayer::NoError ||
               media->mediaStatus() == QMediaPlayer::LoadedMedia ||
               media->mediaStatus() == QMediaPlayer::BufferedMedia ||
               media->mediaStatus() == QMediaPlayer::EndOfMedia;
      },
      10000));
  EXPECT_EQ(media->error(), QMediaPlayer::NoError) << media->errorString().toStdString();
}

}  // namespace 开奖提示音测试_文件
