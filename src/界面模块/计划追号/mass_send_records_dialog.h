#pragma once

#include "界面模块/计划追号/mass_send_records_actions.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;

// The SafeW mass-send centre: the send records with filters, copy, CSV
// export and a guarded retry of failed records; the automatic queue with
// copy, cancel, send-now and the global pause switch; the failures grouped
// by category. The window lays them out and shows them; what its buttons do
// is its actions object's, which runs every store access in the background.
class MassSendRecordsDialog : public QDialog, private MassSendRecordsFace {
  Q_OBJECT

 public:
  explicit MassSendRecordsDialog(MassSendRecordsDependencies dependencies,
                                 QWidget* parent = nullptr);
  ~MassSendRecordsDialog() override;

  // What the buttons run.
  MassSendRecordsActions& actions() { return *m_actions; }
  // The records of the last load.
  const std::vector<mass_send_records::MassSendRecord>& records() const {
    return m_actions->records();
  }
  const std::vector<mass_send_records::MassSendQueueItem>& queue() const {
    return m_actions->queue();
  }
  // A load, an action or a send is under way.
  bool working() const { return m_actions->working(); }
  bool loaded() const { return m_actions->loaded(); }
  const QString& last_export_path() const { return m_actions->last_export_path(); }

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

 private:
  QWidget* build_records_tab();
  QWidget* build_queue_tab();
  QWidget* build_diagnosis_tab();
  void update_summary();

  // The actions' face.
  mass_send_records_view::筛选 记录筛选() const override;
  mass_send_records_view::筛选 队列筛选() const override;
  mass_send_records_view::诊断筛选 诊断筛选() const override;
  int 选中记录行() const override;
  int 选中队列行() const override;
  int 选中诊断行() const override;
  void 显示记录(const std::vector<mass_send_records::MassSendRecord>& shown) override;
  void 显示队列(const std::vector<mass_send_records::MassSendQueueItem>& shown) override;
  void 显示诊断(const std::vector<mass_send_records_view::诊断行>& rows) override;
  void 设置记录提示(const QString& text) override;
  void 设置队列提示(const QString& text) override;
  void 设置诊断提示(const QString& text) override;
  void 显示暂停(bool paused) override;
  void 设置立即发送可用(bool enabled) override;
  void 设置重试可用(bool enabled) override;
  void 定位失败类型(bool 在记录中, const QString& category) override;
  QWidget* 窗口() override { return this; }

  std::unique_ptr<MassSendRecordsActions> m_actions;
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
};
