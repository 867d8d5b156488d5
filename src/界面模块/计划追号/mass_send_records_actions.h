#pragma once

#include "common/后台任务.h"
#include "数据模块/mass_send_records.h"
#include "数据模块/mass_send_service.h"
#include "界面模块/计划追号/mass_send_records_view.h"
#include "界面模块/计划追号/safew_confirm_dialogs.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class HTTP客户端;
class QWidget;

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

// What the mass-send centre's actions need of its window, one face per
// tab: the filters and the chosen row as the user set them, the table and
// hint to fill, and the tab's own buttons.
class MassSendRecordListFace {
 public:
  virtual ~MassSendRecordListFace() = default;
  virtual mass_send_records_view::筛选 记录筛选() const = 0;
  // The chosen row; -1 without a selection.
  virtual int 选中记录行() const = 0;
  virtual void 显示记录(const std::vector<mass_send_records::MassSendRecord>& shown) = 0;
  virtual void 设置记录提示(const QString& text) = 0;
  virtual void 设置重试可用(bool enabled) = 0;
};

class MassSendQueueFace {
 public:
  virtual ~MassSendQueueFace() = default;
  virtual mass_send_records_view::筛选 队列筛选() const = 0;
  // The chosen row; -1 without a selection.
  virtual int 选中队列行() const = 0;
  virtual void 显示队列(const std::vector<mass_send_records::MassSendQueueItem>& shown) = 0;
  virtual void 设置队列提示(const QString& text) = 0;
  virtual void 显示暂停(bool paused) = 0;
  virtual void 设置立即发送可用(bool enabled) = 0;
};

class MassSendDiagnosisFace {
 public:
  virtual ~MassSendDiagnosisFace() = default;
  virtual mass_send_records_view::诊断筛选 诊断筛选() const = 0;
  // The chosen row; -1 without a selection.
  virtual int 选中诊断行() const = 0;
  virtual void 显示诊断(const std::vector<mass_send_records_view::诊断行>& rows) = 0;
  virtual void 设置诊断提示(const QString& text) = 0;
};

// The window around the tabs.
class MassSendWindowFace {
 public:
  virtual ~MassSendWindowFace() = default;
  // The records (or the queue) tab with its filters cleared and the
  // category as the keyword.
  virtual void 定位失败类型(bool 在记录中, const QString& category) = 0;
  // Parent of the confirmation.
  virtual QWidget* 窗口() = 0;
};

struct MassSendRecordsFace {
  MassSendRecordListFace& records;
  MassSendQueueFace& queue;
  MassSendDiagnosisFace& diagnosis;
  MassSendWindowFace& window;
};

// The mass-send centre's data and actions: loading the records and the
// queue, filtering, copy, CSV export, cancel, send now, the pause switch and
// the guarded retries. Every store read and write, and both sends, run in
// the background; it owns the loaded lists and what is shown of them.
class MassSendRecordsActions : public QObject {
 public:
  MassSendRecordsActions(MassSendRecordsFace face, MassSendRecordsDependencies dependencies);
  ~MassSendRecordsActions() override;

  const std::vector<mass_send_records::MassSendRecord>& records() const { return m_records; }
  const std::vector<mass_send_records::MassSendRecord>& shown_records() const {
    return m_shown_records;
  }
  const std::vector<mass_send_records::MassSendQueueItem>& queue() const { return m_queue; }
  const std::vector<mass_send_records::MassSendQueueItem>& shown_queue() const {
    return m_shown_queue;
  }
  const std::vector<mass_send_records_view::诊断行>& diagnosis_rows() const { return m_diag_rows; }
  bool working() const { return m_tasks.有任务(); }
  bool loaded() const { return m_loaded; }
  const QString& last_export_path() const { return m_last_export; }

  void load_all();
  void refresh_records();
  void refresh_queue();
  void refresh_diagnosis();
  // A filter changed: what is shown follows.
  void fill_records();
  void fill_queue(bool asked);
  void fill_diagnosis(bool asked);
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
  void reload_records(const QString& after);
  void reload_queue(const QString& after);
  void text_retry(const mass_send_records::MassSendRecord& record, qint64 index,
                  const mass_send_records::SafeWChannelConfig& stored);
  void media_retry(const mass_send_records::MassSendRecord& record, qint64 index);
  QString write_export(const QString& prefix, const QByteArray& document);
  std::optional<mass_send_records::MassSendRecord> selected_record() const;
  std::optional<mass_send_records::MassSendQueueItem> selected_queue_item() const;
  // The hint says why when an earlier send is still under way.
  bool refuse_while_busy(bool records);

  MassSendRecordsFace m_face;
  MassSendRecordsDependencies m_dependencies;
  std::vector<mass_send_records::MassSendRecord> m_records;
  std::vector<mass_send_records::MassSendRecord> m_shown_records;
  std::vector<mass_send_records::MassSendQueueItem> m_queue;
  std::vector<mass_send_records::MassSendQueueItem> m_shown_queue;
  std::vector<mass_send_records_view::诊断行> m_diag_rows;
  bool m_diag_any = false;
  QString m_last_export;
  bool m_loaded = false;
  bool m_action_running = false;
  后台任务组 m_tasks{this};
};
