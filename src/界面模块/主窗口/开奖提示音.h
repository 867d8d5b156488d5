#pragma once

#include "common/软件设置.h"

#include <QObject>
#include <QString>

#include <optional>
#include <utility>

class QAudioOutput;
class QMediaPlayer;
class QTextToSpeech;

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

// Built-in recording, else text-to-speech, else the system beep; or the
// user's own audio file. Engines are made on first use and live with it.
class LotteryAlertSoundPlayer : public QObject, public AlertSound {
  Q_OBJECT

 public:
  explicit LotteryAlertSoundPlayer(QObject* parent = nullptr);

  提示音结果 play_from_settings(const std::optional<软件设置>& settings = std::nullopt,
                                bool allow_fallback = true) override;
  提示音结果 play_voice(const QString& voice_style);
  提示音结果 play_custom_audio(const QString& file_path);

  // The first existing recording of a style, else empty.
  static QString _resolve_builtin_voice_audio_path(const QString& voice_style);
  static QString _normalize_sound_type(const QString& sound_type);
  static QString _normalize_voice_style(const QString& voice_style);

 private:
  提示音结果 _play_audio_file(const QString& file_path, const QString& message);
  bool _ensure_speech();
  void _stop_voice();
  void _stop_custom_audio();

  QTextToSpeech* m_speech = nullptr;
  QMediaPlayer* m_player = nullptr;
  QAudioOutput* m_output = nullptr;
};

using lottery_alert_sound = LotteryAlertSoundPlayer;
