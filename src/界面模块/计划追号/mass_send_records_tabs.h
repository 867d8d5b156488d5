#pragma once

#include "界面模块/计划追号/mass_send_records_actions.h"

#include <QString>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

// The three tabs of the SafeW mass-send centre. Each builds its page, owns
// its filters, buttons, hint and table, and is its tab's face for the
// actions; `shown` runs after its table was filled (the window's summary).

// The send records: filters, refresh, export, the guarded retry and copy.
class MassSendRecordListTab final : public MassSendRecordListFace {
 public:
  explicit MassSendRecordListTab(std::function<void()> shown) : m_shown(std::move(shown)) {}

  QWidget* build(QWidget* parent, MassSendRecordsActions& actions);
  // Every record again, then the keyword.
  void show_all_with(const QString& keyword);

  QTableWidget* table() const { return m_table; }
  QLabel* hint() const { return m_hint; }
  QComboBox* status_filter() const { return m_status; }
  QLineEdit* keyword() const { return m_keyword; }

  mass_send_records_view::筛选 记录筛选() const override;
  int 选中记录行() const override;
  void 显示记录(const std::vector<mass_send_records::MassSendRecord>& shown) override;
  void 设置记录提示(const QString& text) override;
  void 设置重试可用(bool enabled) override;

 private:
  std::function<void()> m_shown;
  QComboBox* m_status = nullptr;
  QComboBox* m_format = nullptr;
  QLineEdit* m_keyword = nullptr;
  QPushButton* m_retry = nullptr;
  QLabel* m_hint = nullptr;
  QTableWidget* m_table = nullptr;
};

// The automatic queue: filters, refresh, the pause switch, send now,
// cancel and copy.
class MassSendQueueTab final : public MassSendQueueFace {
 public:
  explicit MassSendQueueTab(std::function<void()> shown) : m_shown(std::move(shown)) {}

  QWidget* build(QWidget* parent, MassSendRecordsActions& actions);
  // Every queue item again, then the keyword.
  void show_all_with(const QString& keyword);

  QTableWidget* table() const { return m_table; }
  QLabel* hint() const { return m_hint; }
  QPushButton* pause_button() const { return m_pause; }

  mass_send_records_view::筛选 队列筛选() const override;
  int 选中队列行() const override;
  void 显示队列(const std::vector<mass_send_records::MassSendQueueItem>& shown) override;
  void 设置队列提示(const QString& text) override;
  void 显示暂停(bool paused) override;
  void 设置立即发送可用(bool enabled) override;

 private:
  std::function<void()> m_shown;
  QComboBox* m_status = nullptr;
  QComboBox* m_format = nullptr;
  QLineEdit* m_keyword = nullptr;
  QLabel* m_hint = nullptr;
  QPushButton* m_pause = nullptr;
  QPushButton* m_send_now = nullptr;
  QTableWidget* m_table = nullptr;
};

// The failures grouped by category: filters, refresh, related, copy, export.
class MassSendDiagnosisTab final : public MassSendDiagnosisFace {
 public:
  explicit MassSendDiagnosisTab(std::function<void()> shown) : m_shown(std::move(shown)) {}

  QWidget* build(QWidget* parent, MassSendRecordsActions& actions);

  QTableWidget* table() const { return m_table; }

  mass_send_records_view::诊断筛选 诊断筛选() const override;
  int 选中诊断行() const override;
  void 显示诊断(const std::vector<mass_send_records_view::诊断行>& rows) override;
  void 设置诊断提示(const QString& text) override;

 private:
  std::function<void()> m_shown;
  QComboBox* m_source = nullptr;
  QComboBox* m_format = nullptr;
  QLineEdit* m_keyword = nullptr;
  QLabel* m_hint = nullptr;
  QTableWidget* m_table = nullptr;
};
