/*
 * Sounds the new-draw alert and steps down to the next means when one fails. The settings select a
 * custom audio file or a spoken style; a style is played from its recording, else by
 * text-to-speech, else as the application beep. The player class holds this order and turns engine
 * exceptions into a result with a message, while the engine class wraps Qt and throws when a start
 * is refused. Media player, speech engine and open file are kept between plays, so starting a file
 * or speech first stops what may still sound.
 */
#include "界面模块/主窗口/开奖提示音.h"

#include "platform/platform_folders.h"
#include "runtime_paths.h"
#include "日志模块/日志工具.h"

#include <QApplication>
#include <QAudioDevice>
#include <QAudioOutput>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaPlayer>
#include <QTextToSpeech>
#include <QUrl>
#include <QVoice>

#include <exception>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

日志器 提示音日志() { return 获取日志器("lottery_alert_sound"); }

const QString k自定义 = QStringLiteral("自定义音频");
const QString k语音 = QStringLiteral("语音播报");
const QString k默认风格 = QStringLiteral("甜美女声");

// One spoken style: the gender and name parts looked for among the system voices, the rate and
// pitch handed to the speech engine, and the file name without extension of its recording.
struct 语音档案 {
  const char* 风格;
  语音候选::性别 性别;
  std::vector<const char*> 关键词;
  double 语速;
  double 音调;
  const char* 录音;
};

const std::vector<语音档案>& 语音档案表() {
  using G = 语音候选::性别;
  static const std::vector<语音档案> table{
      {"成熟女声",
       G::女,
       {"huihui", "xiaoyi", "xiaoxiao", "female"},
       -0.04,
       -0.08,
       "lottery_alert_mature_female"},
      {"甜美女声",
       G::女,
       {"yaoyao", "xiaoxiao", "xiaoyi", "female"},
       0.04,
       0.12,
       "lottery_alert_sweet_female"},
      {"清亮女声",
       G::女,
       {"yaoyao", "xiaoxiao", "huihui", "female"},
       0.08,
       0.22,
       "lottery_alert_clear_female"},
      {"沉稳男声",
       G::男,
       {"kangkang", "yunxi", "yunjian", "male"},
       -0.06,
       -0.16,
       "lottery_alert_steady_male"},
  };
  return table;
}

const 语音档案& 档案(const QString& style) {
  for (const 语音档案& profile : 语音档案表()) {
    if (style == QString::fromUtf8(profile.风格)) {
      return profile;
    }
  }
  // Index 1 is the entry of the default style, so the order of the table matters: a row put in
  // front of it would change the fallback.
  return 语音档案表()[1];
}

语音候选::性别 转性别(QVoice::Gender gender) {
  switch (gender) {
    case QVoice::Male:
      return 语音候选::性别::男;
    case QVoice::Female:
      return 语音候选::性别::女;
    default:
      return 语音候选::性别::未知;
  }
}

constexpr const char* k无音频输出 = "没有可用的音频输出设备";

// Qt Multimedia for files, Qt TextToSpeech for the voice, the application
// beep; each made on first use and parented to the player.
class Qt提示音引擎 final : public 提示音引擎 {
 public:
  explicit Qt提示音引擎(QObject* owner) : m_owner(owner) {}

  void 播放音频文件(const QString& path) override {
    // A media player built without an output, or on a backend that cannot
    // decode the file, brings the whole program down (in its constructor or
    // later in the render thread): refuse first, so the voice or the beep
    // can sound instead.
    if (!有音频输出()) throw std::runtime_error(k无音频输出);
    if (!可解码(path)) {
      throw std::runtime_error("媒体组件无法解码该音频格式");
    }
    // Held by a unique_ptr until the player has taken it over, so a failed open throws without
    // leaking the file or disturbing the source now in use.
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
      throw std::runtime_error(("无法打开音频文件：" + file->errorString()).toStdString());
    }
    // Player and output are made together on the first file that passes the checks, and the error
    // handler is connected once here. Connecting it on each play would log one error several
    // times.
    if (m_player == nullptr) {
      m_output = new QAudioOutput(m_owner);
      m_output->setVolume(1.0F);
      m_player = new QMediaPlayer(m_owner);
      m_player->setAudioOutput(m_output);
      QObject::connect(m_player, &QMediaPlayer::errorOccurred, m_owner,
                       [](QMediaPlayer::Error error, const QString& text) {
                         提示音日志()->warn("开奖自定义音频播放错误：{} {}",
                                            static_cast<int>(error), text);
                       });
    }
    m_player->stop();
    // The player reads from a file we opened: a backend handed the address
    // itself fails on a folder name outside ASCII.
    m_player->setSourceDevice(file.get(), QUrl::fromLocalFile(path));
    // The previous file is deleted after the player has been given the new one; the other way
    // round, the player would still point at a destroyed device.
    delete m_source;
    m_source = file.release();
    m_source->setParent(m_player);
    m_output->setVolume(1.0F);
    m_player->play();
  }
  void 停止音频() override {
    if (m_player != nullptr) {
      m_player->stop();
    }
  }
  QList<语音候选> 可用语音() override {
    QList<语音候选> voices;
    // The list is kept because 朗读 receives an index into it. Asking the engine again there could
    // yield another order and so another voice.
    m_voices = 语音引擎().availableVoices();
    for (const QVoice& voice : m_voices) {
      voices << 语音候选{voice.name(), voice.locale().name(), 转性别(voice.gender())};
    }
    return voices;
  }
  void 朗读(const QString& text, std::optional<int> voice, double rate, double pitch) override {
    QTextToSpeech& speech = 语音引擎();
    if (speech.state() == QTextToSpeech::Error) {
      throw std::runtime_error("语音引擎不可用");
    }
    speech.stop();
    // A missing index, or one outside the kept list, leaves the engine's present voice in place.
    if (voice && *voice >= 0 && *voice < m_voices.size()) {
      speech.setVoice(m_voices[*voice]);
    }
    speech.setRate(rate);
    speech.setPitch(pitch);
    speech.setVolume(1.0);
    speech.say(text);
  }
  void 停止朗读() override {
    if (m_speech != nullptr) {
      m_speech->stop();
    }
  }
  void 蜂鸣() override { QApplication::beep(); }
  bool 有音频输出() override { return !QMediaDevices::audioOutputs().isEmpty(); }

 private:
  // Without a file format the backend's list decides only that it decodes
  // something at all.
  static bool 可解码(const QString& path) {
    const QList<QMediaFormat::FileFormat> formats =
        QMediaFormat().supportedFileFormats(QMediaFormat::Decode);
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Only wav and mp3 are checked by format. Another suffix, such as ogg, passes as soon as the
    // backend can decode anything, and a failure then shows up in the player's error handler.
    if (suffix == u"wav") {
      return formats.contains(QMediaFormat::Wave);
    }
    if (suffix == u"mp3") {
      return formats.contains(QMediaFormat::MP3);
    }
    return !formats.isEmpty();
  }

  QTextToSpeech& 语音引擎() {
    if (m_speech == nullptr) {
      // Checked before the object is made, so after a throw m_speech is still null and a later
      // call looks for an engine again.
      if (QTextToSpeech::availableEngines().isEmpty()) {
        throw std::runtime_error("没有可用的语音引擎");
      }
      m_speech = new QTextToSpeech(m_owner);
      QObject::connect(m_speech, &QTextToSpeech::errorOccurred, m_owner,
                       [](QTextToSpeech::ErrorReason, const QString& text) {
                         提示音日志()->warn("开奖语音播报错误：{}", text);
                       });
    }
    return *m_speech;
  }

  QObject* m_owner;
  QTextToSpeech* m_speech = nullptr;
  QList<QVoice> m_voices;
  QMediaPlayer* m_player = nullptr;
  QAudioOutput* m_output = nullptr;
  QFile* m_source = nullptr;  // the file playing, owned by the player
};

}  // namespace

// The default engine gets the player as owner of its Qt objects. The engine wrapper is a member
// and goes first; the Qt objects are children and are deleted afterwards by the QObject base,
// which is why the wrapper deletes neither player nor speech engine itself.
LotteryAlertSoundPlayer::LotteryAlertSoundPlayer(QObject* parent,
                                                 std::unique_ptr<提示音引擎> engines,
                                                 QString sound_dir)
    : QObject(parent),
      m_engines(engines ? std::move(engines) : std::make_unique<Qt提示音引擎>(this)),
      m_sound_dir(sound_dir.isEmpty() ? _resolve_builtin_sound_dir() : std::move(sound_dir)) {}

LotteryAlertSoundPlayer::~LotteryAlertSoundPlayer() = default;

// Anything but the exact custom type, an empty or unknown text included, counts as the spoken
// alert.
QString LotteryAlertSoundPlayer::_normalize_sound_type(const QString& sound_type) {
  return sound_type.trimmed() == k自定义 ? k自定义 : k语音;
}

QString LotteryAlertSoundPlayer::_normalize_voice_style(const QString& voice_style) {
  const QString style = voice_style.trimmed();
  return 开奖语音风格列表().contains(style) ? style : k默认风格;
}

QString LotteryAlertSoundPlayer::_resolve_builtin_sound_dir() {
  return 获取资源路径({QStringLiteral("资源模块"), QStringLiteral("sounds")});
}

QString LotteryAlertSoundPlayer::_resolve_builtin_voice_audio_path(
    const QString& voice_style) const {
  const QString stem = QString::fromUtf8(档案(_normalize_voice_style(voice_style)).录音);
  // The mp3 is tried before the wav, so it wins when a style has both.
  for (const char* extension : {".mp3", ".wav"}) {
    const QString path = QDir(m_sound_dir).filePath(stem + QString::fromLatin1(extension));
    if (QFileInfo(path).isFile()) {
      return path;
    }
  }
  return {};
}

std::optional<int> LotteryAlertSoundPlayer::_select_voice(const QList<语音候选>& voices,
                                                          const QString& voice_style) {
  const 语音档案& profile = 档案(_normalize_voice_style(voice_style));
  using G = 语音候选::性别;
  // Scores add up language, gender and name. For 甜美女声, a zh_CN female voice named "Yaoyao" gets 40
  // + 30 + 25 = 95, while a zh_CN male voice with no matching name gets 40 - 30 = 10. An unknown
  // gender neither adds nor subtracts.
  std::optional<int> best;
  int best_score = 0;
  for (int i = 0; i < voices.size(); ++i) {
    const 语音候选& voice = voices[i];
    int score = 0;
    if (voice.区域.toLower().startsWith(u"zh")) {
      score += 40;
    }
    if (voice.性别值 == profile.性别) {
      score += 30;
    } else if ((profile.性别 == G::女 && voice.性别值 == G::男) ||
               (profile.性别 == G::男 && voice.性别值 == G::女)) {
      score -= 30;
    }
    const QString name = voice.名称.toLower();
    for (const char* word : profile.关键词) {
      if (name.contains(QString::fromUtf8(word))) {
        score += 25;
        // One matching name part is enough; further matches add nothing.
        break;
      }
    }
    // The first voice is taken whatever its score, even a negative one, so the result is empty
    // only for an empty list. The strict comparison keeps the earlier of two equals.
    if (!best || score > best_score) {
      best = i;
      best_score = score;
    }
  }
  return best;
}

// Plays what the settings ask for. With fallback allowed, a failed custom file leads on to the
// spoken style; without it, as in a trial play, the custom file's own failure message is returned.
提示音结果 LotteryAlertSoundPlayer::play_from_settings(const std::optional<软件设置>& settings,
                                                       bool allow_fallback) {
  const 软件设置 values = settings ? *settings : 读取软件设置();
  if (!values.开奖提示音开启) {
    return {false, QStringLiteral("开奖提示音已关闭")};
  }
  if (!allow_fallback && !m_engines->有音频输出()) {
    // A trial play is listened for: a silent fallback would leave the user
    // guessing, so say why nothing sounds.
    提示音日志()->warn("{}，试听开奖提示音无法播放", k无音频输出);
    return {false, QStringLiteral(
                       "没有可用的音频输出设备，无法播放开奖提示音，请连接扬声器或耳机后再试。")};
  }
  if (_normalize_sound_type(values.开奖提示类型) == k自定义) {
    提示音结果 custom = play_custom_audio(values.开奖自定义音频路径);
    if (custom.first || !allow_fallback) {
      return custom;
    }
    提示音日志()->warn("自定义开奖提示音不可用，已回退到语音播报：{}", custom.second);
  }
  return play_voice(values.开奖语音风格);
}

提示音结果 LotteryAlertSoundPlayer::play_custom_audio(const QString& file_path) {
  QString path = file_path.trimmed();
  if (path.isEmpty()) {
    return {false, QStringLiteral("请先选择自定义音频文件")};
  }
  if (path.startsWith(QLatin1Char('~'))) {
    // Only the tilde is replaced: "~/a.mp3" becomes the home folder followed by "/a.mp3".
    path = QString::fromStdString(platform::home_dir()) + path.mid(1);
  }
  if (!QFileInfo(path).isFile()) {
    return {false, QStringLiteral("自定义音频文件不存在，请重新选择")};
  }
  return _play_audio_file(path, QStringLiteral("正在播放自定义开奖提示音"));
}

// Stops speech and audio before starting the file, so two alerts don't overlap. Engine exceptions
// end here; the output device is then checked to choose between blaming the device and blaming the
// file.
提示音结果 LotteryAlertSoundPlayer::_play_audio_file(const QString& file_path,
                                                     const QString& message) {
  try {
    m_engines->停止朗读();
    m_engines->停止音频();
    m_engines->播放音频文件(QFileInfo(file_path).absoluteFilePath());
    return {true, message};
  } catch (const std::exception& error) {
    提示音日志()->warn("播放开奖提示音频文件失败：{}", error.what());
  }
  if (!m_engines->有音频输出()) {  // the file is not to blame
    return {false, QStringLiteral("没有可用的音频输出设备，无法播放音频文件")};
  }
  return {false, QStringLiteral("音频文件暂时无法播放，请换一个音频文件")};
}

// Tries recording, system speech and beep in turn and returns at the first that starts. Success
// means that a start was accepted: errors the Qt engines report later reach the log, not this
// result.
提示音结果 LotteryAlertSoundPlayer::play_voice(const QString& voice_style) {
  const QString style = _normalize_voice_style(voice_style);
  if (const QString recording = _resolve_builtin_voice_audio_path(style); !recording.isEmpty()) {
    提示音结果 played = _play_audio_file(
        recording, QStringLiteral("正在播放内置") + style + QStringLiteral("开奖提示音"));
    if (played.first) {
      return played;
    }
    提示音日志()->warn("内置开奖提示音播放失败，准备回退系统语音：{}", played.second);
  } else {
    提示音日志()->info("{}内置开奖提示音文件未找到，临时使用系统语音兜底", style);
  }
  try {
    m_engines->停止音频();
    const 语音档案& profile = 档案(style);
    // The voices are listed while the arguments are built, hence before the speech starts, so the
    // chosen index fits the list the engine has just stored.
    m_engines->朗读(开奖提示默认文案, _select_voice(m_engines->可用语音(), style), profile.语速,
                    profile.音调);
    return {true, QStringLiteral("正在播放系统兜底") + style + QStringLiteral("开奖提示音")};
  } catch (const std::exception& error) {
    提示音日志()->warn("语音播报开奖提示失败，尝试使用系统提示音：{}", error.what());
  }
  try {
    m_engines->蜂鸣();
    return {true, QStringLiteral("语音播报暂不可用，已使用系统提示音")};
  } catch (const std::exception& error) {
    提示音日志()->warn("系统提示音播放失败：{}", error.what());
  }
  return {false, QStringLiteral("当前电脑暂时无法播放开奖提示音")};
}
