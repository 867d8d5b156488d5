#pragma once

#include "common/软件设置.h"
#include "界面模块/主窗口/设置弹窗组件.h"

#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QWidget;

// What a trial play of the new-draw alert reports.
struct 提示音试听结果 {
  bool 已开始 = false;
  QString 消息;  // the player's own words, shown to the user either way
};

// The part of the alert player the settings dialog uses: play the alert the
// given record describes. `允许回退`: whether a missing custom file may fall
// back to the spoken alert (the trial play never allows it).
class 开奖提示音试听接口 {
 public:
  virtual ~开奖提示音试听接口() = default;
  virtual 提示音试听结果 play_from_settings(const 软件设置& 设置, bool 允许回退) = 0;
};

// What the dialog needs from outside: message boxes, the status bar, the
// alert player and the open-file dialog (tests replace the last two).
struct 系统设置对话框依赖 {
  std::function<void(QWidget*, const QString& 标题, const QString& 文本, const QString& 类型)> 提示;
  std::function<void(const QString& 文本, int 毫秒)> 状态消息;
  // The main window's one player; null when there is none to play with.
  std::function<开奖提示音试听接口*()> 提示音播放器;
  // (parent, title, start folder, filter) → chosen path, empty when cancelled.
  std::function<QString(QWidget*, const QString&, const QString&, const QString&)> 选择文件;
};

// The controls of the basic page.
struct 系统设置控件 {
  QPushButton* 开启提示音 = nullptr;
  QComboBox* sound_type = nullptr;
  QComboBox* voice_style = nullptr;
  QLineEdit* custom_audio_path = nullptr;
  QLineEdit* 单式大底分隔符 = nullptr;
  QPushButton* 选择音频 = nullptr;
  QPushButton* 试听 = nullptr;
  QLabel* 提示状态 = nullptr;
};

// "空格" becomes one space, backslash-t a tab, an empty result one space;
// anything else is kept as typed.
QString 应用单式大底分隔符规则(const QString& 输入);

// The modal "系统设置" dialog. It holds the record read when it opened;
// nothing is written here: the caller saves 采集设置() after "保存".
class SystemSettingsDialog : public SettingsDialogShell {
 public:
  SystemSettingsDialog(const 软件设置& 设置, 系统设置对话框依赖 依赖, QWidget* parent = nullptr);

  const 系统设置控件& 控件() const { return m_controls; }
  // The opened record with the five controls copied in, separator rule applied.
  软件设置 采集设置() const;

  void 试听();
  void 选择音频();

 private:
  QScrollArea* _创建系统设置基础页(const 软件设置& 设置);
  void 刷新提示类型状态();

  软件设置 m_opened;
  系统设置对话框依赖 m_deps;
  系统设置控件 m_controls;
};
using 系统设置对话框 = SystemSettingsDialog;
