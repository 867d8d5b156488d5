#pragma once

#include "common/后台任务.h"
#include "数据模块/mass_send_records.h"
#include "数据模块/mass_send_service.h"
#include "界面模块/计划追号/mass_send_records_view.h"
#include "界面模块/计划追号/safew_confirm_dialogs.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class HTTP客户端;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;

// How a failed image record's resend ended: sent (with the service's
// result), declined by the user, or refused or failed with a text.
struct 媒体重发结果 {
  enum class 结果 { 已发送, 已取消, 失败 };
  结果 outcome = 结果::失败;
  std::optional<mass_send_service::MassSendResult> result;
  QString error;
};

struct MassSendRecordsDependencies {
  QString store_file;  // empty: the default document
  std::shared_ptr<const HTTP客户端> http;
  int limit = 100;
  // Regenerates and resends a failed image record (plan push does).
  std::function<void(const mass_send_records::MassSendRecord& record, const QString& source_id,
                     qint64 retry_index, std::function<void(媒体重发结果)> done)>
      media_retry;
  // The pause switch changed.
  std::function<void()> queue_state_changed;
  // Asks before a text retry; empty: the send confirmation dialog.
  std::function<bool(QWidget*, const SafeW发送确认内容&)> confirm;
  QString export_folder;  // empty: the runtime cache's export folder
};

// The SafeW mass-send centre: the send records with filters, copy, CSV
// export and a guarded retry of failed records; the automatic queue with
// copy, cancel, send-now and the global pause switch; the failures grouped
// by category. Every store read and write, and both sends, run in the
// background; the window stays usable meanwhile.
class MassSendRecordsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit MassSendRecordsDialog(MassSendRecordsDependencies dependencies,
                                 QWidget* parent = nullptr);
  ~MassSendRecordsDialog() override;

  // The records of the last load.
  const std::vector<mass_send_records::MassSendRecord>& records() const { return m_records; }
  const std::vector<mass_send_records::MassSendQueueItem>& queue() const { return m_queue; }
  // A load, an action or a send is under way.
  bool working() const { return m_tasks.有任务(); }
  bool loaded() const { return m_loaded; }
  const QString& last_export_path() const { return m_last_export; }

  QTabWidget* tabs() const { return m_tabs; }
  QLabel* summary_label() const { return m_summary; }
  QTableWidget* records_table() const { return m_record_table; }
  QTableWidget* queue_table() const { return m_queue_table; }
  QTableWidget* diagnosis_table() const { return m_diag_table; }
  QLabel* records_hint() const { return m_record_hint; }
  QLabel* queue_hint() const { return m_queue_hint; }
  QLabel* diagnosis_hint() const { return m_diag_hint; }
  QComboBox* record_status_filter() const { return m_record_status; }
  QComboBox* record_format_filter() const { return m_record_format; }
  QLineEdit* record_keyword() const { return m_record_keyword; }
  QComboBox* queue_status_filter() const { return m_queue_status; }
  QLineEdit* queue_keyword() const { return m_queue_keyword; }
  QComboBox* diagnosis_source_filter() const { return m_diag_source; }
  QPushButton* pause_button() const { return m_pause; }

  // The actions, as their buttons run them.
  void refresh_records();
  void refresh_queue();
  void refresh_diagnosis();
  void export_records();
  void export_diagnosis();
  void copy_record();
  void copy_queue_item();
  void copy_diagnosis();
  void retry_record();
  void cancel_queue_item();
  void send_queue_item_now();
  void toggle_pause();
  void show_related();

 private:
  QWidget* build_records_tab();
  QWidget* build_queue_tab();
  QWidget* build_diagnosis_tab();
  void load_all();
  void fill_records();
  void fill_queue(bool asked);
  void fill_diagnosis(bool asked);
  void update_summary();
  void update_pause_button(bool paused);
  void set_record_hint(const QString& text);
  void set_queue_hint(const QString& text);
  void set_diag_hint(const QString& text);
  void reload_records(const QString& after);
  void reload_queue(const QString& after);
  void text_retry(const mass_send_records::MassSendRecord& record, qint64 index,
                  const mass_send_records::SafeWChannelConfig& stored);
  void media_retry(const mass_send_records::MassSendRecord& record, qint64 index);
  QString write_export(const QString& prefix, const QByteArray& document);
  std::optional<mass_send_records::MassSendRecord> selected_record() const;
  std::optional<mass_send_records::MassSendQueueItem> selected_queue_item() const;
  bool refuse_while_busy(QLabel* hint);

  MassSendRecordsDependencies m_dependencies;
  std::vector<mass_send_records::MassSendRecord> m_records;
  std::vector<mass_send_records::MassSendRecord> m_shown_records;
  std::vector<mass_send_records::MassSendQueueItem> m_queue;
  std::vector<mass_send_records::MassSendQueueItem> m_shown_queue;
  std::vector<mass_send_records_view::诊断项> m_diag_items;
  std::vector<mass_send_records_view::诊断行> m_diag_rows;
  QString m_last_export;
  bool m_loaded = false;
  bool m_action_running = false;

  QTabWidget* m_tabs = nullptr;
  QLabel* m_summary = nullptr;
  QComboBox* m_record_status = nullptr;
  QComboBox* m_record_format = nullptr;
  QLineEdit* m_record_keyword = nullptr;
  QPushButton* m_retry = nullptr;
  QLabel* m_record_hint = nullptr;
  QTableWidget* m_record_table = nullptr;
  QComboBox* m_queue_status = nullptr;
  QComboBox* m_queue_format = nullptr;
  QLineEdit* m_queue_keyword = nullptr;
  QLabel* m_queue_hint = nullptr;
  QPushButton* m_pause = nullptr;
  QPushButton* m_send_now = nullptr;
  QTableWidget* m_queue_table = nullptr;
  QComboBox* m_diag_source = nullptr;
  QComboBox* m_diag_format = nullptr;
  QLineEdit* m_diag_keyword = nullptr;
  QLabel* m_diag_hint = nullptr;
  QTableWidget* m_diag_table = nullptr;
  后台任务组 m_tasks{this};
};

using 群发记录中心对话框 = MassSendRecordsDialog;
