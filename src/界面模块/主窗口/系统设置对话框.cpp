/*
 * Builds the system settings page and turns its widgets back into a settings value. The
 * constructor keeps a copy of the settings it was opened with, and building the page fills
 * m_controls, which the other methods read. Changing the sound type switches which inputs are
 * enabled. 采集设置 merges the inputs into the copy, while 试听 plays the unsaved choices from a
 * temporary value and stores nothing.
 */
#include "界面模块/主窗口/系统设置对话框.h"

#include "界面模块/主题配置.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace 系统设置对话框_文件 {

// Stands for a single space in the input box, where a real one would be invisible.
const QString kWordSpace = QStringLiteral("空格");

}  // namespace 系统设置对话框_文件

// Turns what was typed into the real separator: the word 空格 becomes a space, a typed backslash and
// t become one tab, and empty input becomes a space. Replacement works anywhere in the text, so a
// comma followed by 空格 gives a comma and a space. Other text, including blanks, is kept as typed.
QString 应用单式大底分隔符规则(const QString& 输入) {
  using namespace 系统设置对话框_文件;
  QString value = 输入;
  value.replace(kWordSpace, QStringLiteral(" "));
  value.replace(QStringLiteral("\\t"), QStringLiteral("\t"));
  return value.isEmpty() ? QStringLiteral(" ") : value;
}

SystemSettingsDialog::SystemSettingsDialog(const 软件设置& 设置, 系统设置对话框依赖 依赖,
                                           QWidget* parent)
    : SettingsDialogShell(QStringLiteral("系统设置"), 700, 520, parent),
      m_opened(设置),
      m_deps(std::move(依赖)) {
  // Replaceable so that the file choice can run without a native dialog; Qt's own is the default.
  if (!m_deps.选择文件) {
    m_deps.选择文件 = [](QWidget* owner, const QString& title, const QString& folder,
                         const QString& filter) {
      return QFileDialog::getOpenFileName(owner, title, folder, filter);
    };
  }
  主布局()->addWidget(创建设置弹窗顶部区(
      QStringLiteral("系统设置"),
      QStringLiteral("管理软件基础偏好；VelquaAI权重比例在系统菜单的独立入口中设置。"),
      QStringLiteral("本机设置"), this));
  主布局()->addWidget(_创建系统设置基础页(设置), 1);
  添加保存取消按钮();
}

QScrollArea* SystemSettingsDialog::_创建系统设置基础页(const 软件设置& 设置) {
  using namespace 系统设置对话框_文件;
  const auto [scroll, content, column] = 创建设置滚动页(this);

  auto [alert_group, alert] = 创建系统设置分组(
      QStringLiteral("开奖提示音"),
      QStringLiteral("新开奖号更新时播放提示；语音播报优先使用内置声音包，文案固定为“") +
          开奖提示默认文案 + QStringLiteral("”。"),
      content);
  auto* switch_row = new QHBoxLayout;
  switch_row->setSpacing(14);
  switch_row->addWidget(
      设置说明标签(QStringLiteral("只提醒新期开奖，默认只跟随当前正在查看的彩种。"), alert_group),
      1);
  auto* on_off = new QPushButton(alert_group);
  on_off->setCheckable(true);
  on_off->setFixedSize(88, 32);
  on_off->setCursor(Qt::PointingHandCursor);
  on_off->setStyleSheet(系统设置开关按钮样式());
  const auto show_switch = [on_off](bool checked) {
    on_off->setText(checked ? QStringLiteral("已开启") : QStringLiteral("已关闭"));
  };
  connect(on_off, &QPushButton::toggled, this, show_switch);
  on_off->setChecked(设置.开奖提示音开启);
  // setChecked emits toggled just when the state changes. A new button is unchecked, so a stored
  // "off" would leave it without text if this call were missing.
  show_switch(on_off->isChecked());
  switch_row->addWidget(on_off);
  alert->addLayout(switch_row);

  auto* type_row = new QHBoxLayout;
  type_row->setSpacing(10);
  type_row->addWidget(设置行标签(QStringLiteral("提示类型"), alert_group));
  QComboBox* type =
      设置选项列表(开奖提示类型列表(), 设置.开奖提示类型, QStringLiteral("语音播报"), alert_group);
  type_row->addWidget(type, 1);
  alert->addLayout(type_row);

  auto* voice_row = new QHBoxLayout;
  voice_row->setSpacing(10);
  voice_row->addWidget(设置行标签(QStringLiteral("语音风格"), alert_group));
  QComboBox* voice =
      设置选项列表(开奖语音风格列表(), 设置.开奖语音风格, QStringLiteral("甜美女声"), alert_group);
  voice_row->addWidget(voice, 1);
  alert->addLayout(voice_row);

  auto* path_row = new QHBoxLayout;
  path_row->setSpacing(8);
  auto* path = new QLineEdit(设置.开奖自定义音频路径, alert_group);
  path->setPlaceholderText(QStringLiteral("选择 wav、mp3、m4a、ogg、flac 等音频文件"));
  path->setStyleSheet(系统设置输入框样式());
  auto* choose = new QPushButton(QStringLiteral("选择音频"), alert_group);
  choose->setFixedSize(92, 34);
  choose->setCursor(Qt::PointingHandCursor);
  choose->setStyleSheet(系统设置预设按钮样式());
  // The slot reads m_controls at click time, so it may be connected before that struct is filled
  // below.
  connect(choose, &QPushButton::clicked, this, [this] { 选择音频(); });
  path_row->addWidget(path, 1);
  path_row->addWidget(choose);
  alert->addLayout(path_row);

  auto* trial_row = new QHBoxLayout;
  trial_row->setSpacing(8);
  QLabel* status = 设置说明标签(QString(), alert_group);
  auto* trial = new QPushButton(QStringLiteral("试听"), alert_group);
  trial->setFixedSize(82, 32);
  trial->setCursor(Qt::PointingHandCursor);
  trial->setStyleSheet(系统设置主按钮样式());
  connect(trial, &QPushButton::clicked, this, [this] { 试听(); });
  trial_row->addWidget(status, 1);
  trial_row->addWidget(trial);
  alert->addLayout(trial_row);
  column->addWidget(alert_group);

  auto [separator_group, separator] =
      创建系统设置分组(QStringLiteral("单式大底号码分隔符"),
                       QStringLiteral("设置单式大底号码之间的显示间隔。"), content);
  // Shows a stored space as its word; 应用单式大底分隔符规则 turns it back when the settings are collected.
  auto* separator_input =
      new QLineEdit(设置.单式大底分隔符 == QStringLiteral(" ") ? kWordSpace : 设置.单式大底分隔符,
                    separator_group);
  separator_input->setPlaceholderText(QStringLiteral("空格、逗号、| 或 \\t"));
  separator_input->setStyleSheet(系统设置输入框样式());
  separator->addWidget(separator_input);
  auto* presets = new QHBoxLayout;
  presets->setSpacing(8);
  // Label and input text. The values are in typed form, so the tab is a backslash and a t here and
  // becomes a real tab on collection.
  const std::pair<QString, QString> preset_values[] = {
      {kWordSpace, kWordSpace},
      {QStringLiteral("逗号"), QStringLiteral(",")},
      {QStringLiteral("竖线"), QStringLiteral("|")},
      {QStringLiteral("制表符"), QStringLiteral("\\t")},
  };
  for (const auto& [label, value] : preset_values) {
    auto* button = new QPushButton(label, separator_group);
    button->setFixedHeight(30);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(系统设置预设按钮样式());
    // The text is copied into the lambda because the preset array is gone once this method
    // returns, long before a click.
    connect(button, &QPushButton::clicked, separator_input,
            [separator_input, text = value] { separator_input->setText(text); });
    presets->addWidget(button);
  }
  presets->addStretch();
  separator->addLayout(presets);
  separator->addWidget(设置说明标签(
      QStringLiteral("留空会自动恢复为空格；输入“空格”也会保存为空格。"), separator_group));
  column->addWidget(separator_group);
  column->addStretch();

  // Filled by position, so the order here must follow the struct's fields. It has to come before
  // the refresh below, which dereferences these pointers.
  m_controls = {on_off, type, voice, path, separator_input, choose, trial, status};
  connect(type, &QComboBox::currentTextChanged, this, [this] { 刷新提示类型状态(); });
  // Setting the stored type happened before the signal was connected, so the first state is
  // applied by hand.
  刷新提示类型状态();
  return scroll;
}

void SystemSettingsDialog::刷新提示类型状态() {
  // Compares the visible text, so this literal must stay identical to the entry in the list of
  // types; otherwise the file inputs would never be enabled.
  const bool custom = m_controls.sound_type->currentText() == QStringLiteral("自定义音频");
  m_controls.voice_style->setEnabled(!custom);
  m_controls.custom_audio_path->setEnabled(custom);
  m_controls.选择音频->setEnabled(custom);
  m_controls.提示状态->setText(
      custom
          ? QStringLiteral("自定义音频会直接播放所选文件。")
          : QStringLiteral("语音播报会优先播放内置声音包；声音文件缺失时才临时使用系统语音兜底。"));
}

软件设置 SystemSettingsDialog::采集设置() const {
  // Starts from the settings the dialog was opened with, so values it has no input for survive a
  // save.
  软件设置 设置 = m_opened;
  设置.开奖提示音开启 = m_controls.开启提示音->isChecked();
  设置.开奖提示类型 = m_controls.sound_type->currentText();
  设置.开奖语音风格 = m_controls.voice_style->currentText();
  // Taken even when another type is selected and the field is disabled, so switching back later
  // finds the path again.
  设置.开奖自定义音频路径 = m_controls.custom_audio_path->text().trimmed();
  设置.单式大底分隔符 = 应用单式大底分隔符规则(m_controls.单式大底分隔符->text());
  return 设置;
}

void SystemSettingsDialog::选择音频() {
  const QString current = m_controls.custom_audio_path->text().trimmed();
  // Opens at the current file, or in the home folder when the field is empty. Cancelling returns
  // an empty string, which leaves the field as it was.
  const QString chosen = m_deps.选择文件(
      this, QStringLiteral("选择开奖提示音"), current.isEmpty() ? QDir::homePath() : current,
      QStringLiteral("音频文件 (*.wav *.mp3 *.m4a *.aac *.ogg *.flac);;所有文件 (*.*)"));
  if (!chosen.isEmpty()) {
    m_controls.custom_audio_path->setText(chosen);
  }
}

void SystemSettingsDialog::试听() {
  const QString title = QStringLiteral("开奖提示音");
  // The file as it is now, with only the dialog's unsaved alert choices put in.
  软件设置 provisional = 读取软件设置();
  provisional.开奖提示音开启 = m_controls.开启提示音->isChecked();
  provisional.开奖提示类型 = m_controls.sound_type->currentText();
  provisional.开奖语音风格 = m_controls.voice_style->currentText();
  provisional.开奖自定义音频路径 = m_controls.custom_audio_path->text().trimmed();
  // Checked before the player is requested, so a switched-off sound gets its own hint instead of a
  // player error.
  if (!provisional.开奖提示音开启) {
    m_deps.提示(this, title, QStringLiteral("当前提示音已关闭，请先开启后再试听。"),
                QStringLiteral("information"));
    return;
  }
  // Requested anew for each trial; a missing provider and a provider that returns null end in the
  // same message.
  开奖提示音试听接口* player = m_deps.提示音播放器 ? m_deps.提示音播放器() : nullptr;
  if (player == nullptr) {
    m_deps.提示(this, title, QStringLiteral("提示音播放器暂不可用，请稍后再试。"),
                QStringLiteral("warning"));
    return;
  }
  const 提示音试听结果 result = player->play_from_settings(provisional, false);
  // The player explains its own failure, and that text goes into the box. After a successful start
  // the message goes to the status line, if one was supplied.
  if (!result.已开始) {
    m_deps.提示(this, title, result.消息, QStringLiteral("warning"));
    return;
  }
  if (m_deps.状态消息) {
    m_deps.状态消息(result.消息, 3000);
  }
}
