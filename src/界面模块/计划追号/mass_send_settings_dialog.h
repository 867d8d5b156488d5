#pragma once

#include "common/后台任务.h"
#include "数据模块/mass_send_records.h"
#include "数据模块/mass_send_service.h"
#include "数据模块/plan_push_message.h"
#include "数据模块/计划单模型.h"

#include <QDialog>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTextEdit;
class QWidget;

// What the settings dialog hands back: the channel configuration with the
// token, the plan period and the last card preview. The tab keeps it and
// the store saves the shared part.
struct MassSendSettings {
  mass_send_records::SafeWChannelConfig channel;
  int plan_period = 3;
  QString image_card_path;
  QString trend_snapshot_path;  // always empty here

  // The 24 keys of the tab's settings, the token among them (the store
  // moves it into the credential file).
  nlohmann::ordered_json to_json() const;
};

struct MassSendSettingsInput {
  QString preview_text;  // shown while there is no plan
  int plan_period = 3;
  mass_send_records::SafeWChannelConfig initial;
  QString initial_image_card_path;
  std::optional<标准计划单> plan;
  std::vector<plan_push_message::群发历史行> history_rows;
  QString current_status_text;
};

// What the dialog's SafeW actions and card previews reach.
struct MassSendSettingsDependencies {
  // Made on the GUI thread, used on the pool. Default: the default store.
  std::function<std::shared_ptr<const mass_send_service::MassSendService>()> service;
  QString card_folder;  // empty: the runtime cache's
};

// The plan push settings of a plan tab: the SafeW channel, the automatic
// send switches, the formats and the message template, with a live preview
// of the text and of the image card. Test, recent chats and test send run
// on the pool; the dialog stores nothing itself.
class MassSendSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit MassSendSettingsDialog(MassSendSettingsInput input, QWidget* parent = nullptr,
                                  MassSendSettingsDependencies dependencies = {});
  ~MassSendSettingsDialog() override;

  MassSendSettings get_settings() const;
  // The configuration the three actions use, from the fields.
  mass_send_records::SafeWChannelConfig channel_config() const;

  QString status_text() const;
  QString preview_text() const;
  QString card_path() const { return m_card_path; }
  // True while a SafeW action runs.
  bool action_running() const;

 Q_SIGNALS:
  // A SafeW action finished and its text is shown.
  void actionFinished();

 private:
  QWidget* build_channel_section();
  QWidget* build_format_section();
  QWidget* build_template_section();
  QWidget* build_preview_section();
  void refresh_preview();
  void refresh_card();
  void save();
  void set_status(const QString& text);
  void set_actions_enabled(bool enabled);
  template <typename Task, typename Done>
  void run_action(Task task, Done done);
  void test_connection();
  void fetch_chats();
  void send_test();
  void chat_chosen(int index);
  plan_push_message::群发文本模板 template_values() const;

  MassSendSettingsInput m_input;
  MassSendSettingsDependencies m_dependencies;
  QString m_card_path;
  std::vector<mass_send_service::SafeWRecentChat> m_chats;

  QComboBox* m_channel = nullptr;
  QLineEdit* m_api_root = nullptr;
  QComboBox* m_path_style = nullptr;
  QLineEdit* m_token = nullptr;
  QLineEdit* m_chat_name = nullptr;
  QLineEdit* m_chat_id = nullptr;
  QComboBox* m_recent = nullptr;
  QCheckBox* m_auto = nullptr;
  QCheckBox* m_paused = nullptr;
  QSpinBox* m_retry = nullptr;
  QCheckBox* m_text = nullptr;
  QCheckBox* m_image = nullptr;
  QCheckBox* m_trend = nullptr;
  QLineEdit* m_nickname = nullptr;
  QLineEdit* m_separator = nullptr;
  QLineEdit* m_success = nullptr;
  QLineEdit* m_failure = nullptr;
  QLineEdit* m_header = nullptr;
  QTextEdit* m_footer = nullptr;
  QTextEdit* m_preview = nullptr;
  QWidget* m_card_panel = nullptr;
  QLabel* m_card_thumb = nullptr;
  QLabel* m_card_status = nullptr;
  QLabel* m_status = nullptr;
  std::vector<QPushButton*> m_actions;
  后台任务组 m_tasks{this};
};
