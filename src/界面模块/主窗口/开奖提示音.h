#pragma once

#include "common/软件设置.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

// Whether a sound was started, and the message the settings dialog shows.
using 提示音结果 = std::pair<bool, QString>;

// The new-draw alert as the window's sync and the settings dialog see it.
class AlertSound {
 public:
  virtual ~AlertSound() = default;
  // No record: the settings file is read.
  virtual 提示音结果 play_from_settings(const std::optional<软件设置>& settings = std::nullopt,
                                        bool allow_fallback = true) = 0;
};

using 开奖提示音接口 = AlertSound;

// A voice the speech engine offers, as far as choosing one needs.
struct 语音候选 {
  enum class 性别 { 未知, 男, 女 };
  QString 名称;
  QString 区域;  // the locale's name, "zh_CN"
  性别 性别值 = 性别::未知;
};

// The engines under the player: media file, text-to-speech, system beep.
// A start throws std::exception when its engine refuses it. Tests give a fake.
class AlertSoundEngines {
 public:
  virtual ~AlertSoundEngines() = default;
  virtual void 播放音频文件(const QString& 绝对路径) = 0;
  virtual void 停止音频() = 0;
  virtual QList<语音候选> 可用语音() = 0;
  // `语音序号` indexes 可用语音(); none keeps the engine's voice.
  virtual void 朗读(const QString& 文本, std::optional<int> 语音序号, double 语速, double 音调) = 0;
  virtual void 停止朗读() = 0;
  virtual void 蜂鸣() = 0;
  // False when the computer has no audio output device at all.
  virtual bool 有音频输出() { return true; }
};
using 提示音引擎 = AlertSoundEngines;

// Built-in recording, else text-to-speech, else the system beep; or the
// user's own audio file. The Qt engines are made on first use and live with it.
class LotteryAlertSoundPlayer : public QObject, public AlertSound {
  Q_OBJECT

 public:
  // No engines: Qt Multimedia and TextToSpeech; no folder: the resource
  // folder's "sounds".
  explicit LotteryAlertSoundPlayer(QObject* parent = nullptr,
                                   std::unique_ptr<提示音引擎> engines = nullptr,
                                   QString sound_dir = {});
  ~LotteryAlertSoundPlayer() override;

  提示音结果 play_from_settings(const std::optional<软件设置>& settings = std::nullopt,
                                bool allow_fallback = true) override;
  提示音结果 play_voice(const QString& voice_style);
  提示音结果 play_custom_audio(const QString& file_path);

  static QString _resolve_builtin_sound_dir();
  static QString _normalize_sound_type(const QString& sound_type);
  static QString _normalize_voice_style(const QString& voice_style);
  // The best-scoring voice for a style, first listed among equals.
  static std::optional<int> _select_voice(const QList<语音候选>& voices,
                                          const QString& voice_style);

 private:
  // The first existing recording of a style in the folder, else empty.
  QString _resolve_builtin_voice_audio_path(const QString& voice_style) const;
  提示音结果 _play_audio_file(const QString& file_path, const QString& message);

  std::unique_ptr<提示音引擎> m_engines;
  QString m_sound_dir;
};

using lottery_alert_sound = LotteryAlertSoundPlayer;
