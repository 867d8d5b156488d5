#pragma once

#include "界面模块/计划追号/mass_send_records_actions.h"
#include "界面模块/计划追号/mass_send_records_tabs.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <vector>

class QLabel;
class QTabWidget;

// The SafeW mass-send centre: the send records with filters, copy, CSV
// export and a guarded retry of failed records; the automatic queue with
// copy, cancel, send-now and the global pause switch; the failures grouped
// by category. The window lays out its three tabs and the summary over
// them; what their buttons do is its actions object's, which runs every
// store access in the background.
class MassSendRecordsDialog : public QDialog, private MassSendWindowFace {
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
  const MassSendRecordListTab& records_tab() const { return m_records_tab; }
  const MassSendQueueTab& queue_tab() const { return m_queue_tab; }
  const MassSendDiagnosisTab& diagnosis_tab() const { return m_diagnosis_tab; }

 private:
  void update_summary();

  // The actions' face of the window.
  void 定位失败类型(bool 在记录中, const QString& category) override;
  QWidget* 窗口() override { return this; }

  // Before the actions, which fill them until they go.
  MassSendRecordListTab m_records_tab{[this] { update_summary(); }};
  MassSendQueueTab m_queue_tab{[this] { update_summary(); }};
  MassSendDiagnosisTab m_diagnosis_tab{[this] { update_summary(); }};
  std::unique_ptr<MassSendRecordsActions> m_actions;
  QTabWidget* m_tabs = nullptr;
  QLabel* m_summary = nullptr;
};
