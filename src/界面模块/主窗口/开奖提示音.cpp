#include "界面模块/主窗口/开奖提示音.h"

#include "platform/platform_folders.h"
#include "runtime_paths.h"
#include "日志模块/日志工具.h"

#include <QApplication>
#include <QAudioOutput>
#include <QFileInfo>
#include <QLocale>
#include <QMediaPlayer>
#include <QTextToSpeech>
#include <QUrl>
#include <QVoice>

#include <exception>
#include <vector>

namespace {

日志器 提示音日志() { return 获取日志器("lottery_alert_sound"); }

const QString k自定义 = QStringLiteral("自定义音频");
const QString k语音 = QStringLiteral("语音播报");
const QString k默认风格 = QStringLiteral("甜美女声");

struct 语音档案 {
  const char* 风格;
  QVoice::Gender 性别;
  std::vector<const char*> 关键词;
  double 语速;
  double 音调;
  const char* 录音;
};

const std::vector<语音档案>& 语音档案表() {
  static const std::vector<语音档案> table{
      {"成熟女声",
       QVoice::Female,
       {"huihui", "xiaoyi", "xiaoxiao", "female"},
       -0.04,
       -0.08,
       "lottery_alert_mature_female"},
      {"甜美女声",
       QVoice::Female,
       {"yaoyao", "xiaoxiao", "xiaoyi", "female"},
       0.04,
       0.12,
       "lottery_alert_sweet_female"},
      {"清亮女声",
       QVoice::Female,
       {"yaoyao", "xiaoxiao", "huihui", "female"},
       0.08,
       0.22,
       "lottery_alert_clear_female"},
      {"沉稳男声",
       QVoice::Male,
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
  return 语音档案表()[1];
}

// The best-scoring voice, first listed among equals; none without voices.
std::optional<QVoice> 选择语音(const QList<QVoice>& voices, const 语音档案& profile) {
  std::optional<QVoice> best;
  int best_score = 0;
  for (const QVoice& voice : voices) {
    int score = 0;
    if (QLocale::languageToCode(voice.locale().language()).toLower().startsWith(u"zh")) {
      score += 40;
    }
    if (voice.gender() == profile.性别) {
      score += 30;
    } else if ((profile.性别 == QVoice::Female && voice.gender() == QVoice::Male) ||
               (profile.性别 == QVoice::Male && voice.gender() == QVoice::Female)) {
      score -= 30;
    }
    const QString name = voice.name().toLower();
    for (const char* word : profile.关键词) {
      if (name.contains(QString::fromUtf8(word))) {
        score += 25;
        break;
      }
    }
    if (!best || score > best_score) {
      best = voice;
      best_score = score;
    }
  }
  return best;
}

}  // namespace

LotteryAlertSoundPlayer::LotteryAlertSoundPlayer(QObject* parent) : QObject(parent) {}

QString LotteryAlertSoundPlayer::_normalize_sound_type(const QString& sound_type) {
  return sound_type.trimmed() == k自定义 ? k自定义 : k语音;
}

QString LotteryAlertSoundPlayer::_normalize_voice_style(const QString& voice_style) {
  const QString style = voice_style.trimmed();
  return 开奖语音风格列表().contains(style) ? style : k默认风格;
}

QString LotteryAlertSoundPlayer::_resolve_builtin_voice_audio_path(const QString& voice_style) {
  const QString stem = QString::fromUtf8(档案(_normalize_voice_style(voice_style)).录音);
  for (const char* extension : {".mp3", ".wav"}) {
    const QString path = 获取资源路径({QStringLiteral("资源模块"), QStringLiteral("sounds"),
                                       stem + QString::fromLatin1(extension)});
    if (QFileInfo(path).isFile()) {
      return path;
    }
  }
  return {};
}

提示音结果 LotteryAlertSoundPlayer::play_from_settings(const std::optional<软件设置>& settings,
                                                       bool allow_fallback) {
  const 软件设置 values = settings ? *settings : 读取软件设置();
  if (!values.开奖提示音开启) {
    return {false, QStringLiteral("开奖提示音已关闭")};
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
    path = platform::home_dir() + path.mid(1);
  }
  if (!QFileInfo(path).isFile()) {
    return {false, QStringLiteral("自定义音频文件不存在，请重新选择")};
  }
  return _play_audio_file(path, QStringLiteral("正在播放自定义开奖提示音"));
}

提示音结果 LotteryAlertSoundPlayer::_play_audio_file(const QString& file_path,
                                                     const QString& message) {
  try {
    if (m_player == nullptr) {
      m_output = new QAudioOutput(this);
      m_output->setVolume(1.0F);
      m_player = new QMediaPlayer(this);
      m_player->setAudioOutput(m_output);
      connect(m_player, &QMediaPlayer::errorOccurred, this,
              [](QMediaPlayer::Error error, const QString& text) {
                提示音日志()->warn("开奖自定义音频播放错误：{} {}", static_cast<int>(error), text);
              });
    }
    _stop_voice();
    m_player->stop();
    m_player->setSource(QUrl::fromLocalFile(QFileInfo(file_path).absoluteFilePath()));
    m_output->setVolume(1.0F);
    m_player->play();
    return {true, message};
  } catch (const std::exception& error) {
    提示音日志()->warn("播放开奖提示音频文件失败：{}", error.what());
  }
  return {false, QStringLiteral("音频文件暂时无法播放，请换一个音频文件")};
}

bool LotteryAlertSoundPlayer::_ensure_speech() {
  if (m_speech == nullptr) {
    m_speech = new QTextToSpeech(this);
    connect(m_speech, &QTextToSpeech::errorOccurred, this,
            [](QTextToSpeech::ErrorReason, const QString& text) {
              提示音日志()->warn("开奖语音播报错误：{}", text);
            });
  }
  return m_speech->state() != QTextToSpeech::Error;
}

void LotteryAlertSoundPlayer::_stop_voice() {
  if (m_speech != nullptr) {
    m_speech->stop();
  }
}

void LotteryAlertSoundPlayer::_stop_custom_audio() {
  if (m_player != nullptr) {
    m_player->stop();
  }
}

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
    if (!_ensure_speech()) {
      throw std::runtime_error("语音引擎不可用");
    }
    _stop_custom_audio();
    m_speech->stop();
    const 语音档案& profile = 档案(style);
    if (const auto voice = 选择语音(m_speech->availableVoices(), profile)) {
      m_speech->setVoice(*voice);
    }
    m_speech->setRate(profile.语速);
    m_speech->setPitch(profile.音调);
    m_speech->setVolume(1.0);
    m_speech->say(开奖提示默认文案);
    return {true, QStringLiteral("正在播放系统兜底") + style + QStringLiteral("开奖提示音")};
  } catch (const std::exception& error) {
    提示音日志()->warn("语音播报开奖提示失败，尝试使用系统提示音：{}", error.what());
  }
  try {
    QApplication::beep();
    return {true, QStringLiteral("语音播报暂不可用，已使用系统提示音")};
  } catch (const std::exception& error) {
    提示音日志()->warn("系统提示音播放失败：{}", error.what());
  }
  return {false, QStringLiteral("当前电脑暂时无法播放开奖提示音")};
}
