#pragma once

// moc reads only the class below; the betting headers hold identifiers it does not parse.
#ifndef Q_MOC_RUN
#include "界面模块/智能投注/智能投注停止后结算.h"
#include "界面模块/智能投注/智能投注外围接口.h"
#include "界面模块/智能投注/智能投注记录行.h"
#include "界面模块/智能投注/智能投注记录表写入.h"
#else
class SmartBettingRecordView {};
#endif

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QWidget;
class SmartBettingPageContext;
class SmartBettingSettings;

// The dashboard's bet record area: the table of the run's bets and its
// footer (display count, status filter, order, replay, compact view, clear).
// It keeps its view options in the page's settings, fits its columns to the
// visible width, and keeps each row true to the engine's record and to the
// platform's facts of a real bet. Rows are found by the engine's full
// record id, kept in the first cell.
class SmartBettingRecordTable : public QObject, public SmartBettingRecordView {
  Q_OBJECT

 public:
  static inline const QString LAYOUT_VERSION_SETTING =
      QStringLiteral("bet_record_column_layout_version");
  static inline const QString BET_RECORD_COLUMN_WIDTHS_SETTING =
      QStringLiteral("bet_record_column_widths_v6");
  static inline const QString HEADER_STATE_SETTING = QStringLiteral("bet_record_header_state");
  static inline const QString BET_RECORD_LATEST_FIRST_SETTING =
      QStringLiteral("bet_record_latest_first");
  static inline const QString BET_RECORD_DISPLAY_COUNT_ENABLED_SETTING =
      QStringLiteral("bet_record_display_count_enabled");
  static inline const QString BET_RECORD_DISPLAY_COUNT_SETTING =
      QStringLiteral("bet_record_display_count");
  static inline const QString BET_RECORD_STATUS_FILTER_SETTING =
      QStringLiteral("bet_record_status_filter");
  static inline const QString COMPACT_VIEW_SETTING = QStringLiteral("bet_record_compact_view");
  static constexpr int RECORD_ID_ROLE = SmartBettingRecordRows::RECORD_ID_ROLE;

  SmartBettingRecordTable(SmartBettingPageContext& page, const SmartBettingSettings& settings);
  ~SmartBettingRecordTable() override;

  // Builds the area once (reading the view options).
  QFrame* build(QWidget* parent);
  QTableWidget* table() const { return m_table; }
  QFrame* area() const { return m_area; }
  // The footer bar's height as laid out (46 to 52).
  int footer_height() const;
  QCheckBox* display_count_box() const { return m_count_box; }
  QSpinBox* display_count_spin() const { return m_count_spin; }
  QComboBox* filter_combo() const { return m_filter_combo; }
  QPushButton* order_button() const { return m_order_button; }
  QPushButton* compact_button() const { return m_compact_button; }
  QPushButton* clear_button() const { return m_clear_button; }
  QPushButton* replay_button() const { return m_replay_button; }

  // SmartBettingRecordView.
  void 添加记录(const betting_engine_records::BetRecord& record) override;
  void 更新记录(const betting_engine_records::BetRecord& record) override;
  void 重建(const std::vector<betting_engine_records::BetRecord>& records) override;
  void 同步清空按钮() override;
  void 更新执行记录(const BettingExecutionLedgerRecord& record) override;

  // The view options; each saves its key unless told not to.
  void set_latest_first(bool latest_first, bool save = true);
  void update_display_limit(bool save = true);
  void set_status_filter(const QString& status, bool save = true, bool silent = false);
  void set_compact_view(bool compact, bool save = true);
  bool latest_first() const { return m_latest_first; }
  QString status_filter() const { return m_filter; }
  bool display_limit_enabled() const;
  int display_count() const;
  // The user's widths, one per column.
  const std::vector<int>& preferred_widths() const { return m_preferred; }
  // Fits the columns to the viewport now.
  void fit_columns_to_view();
  // The clear button: stop first, then ask, then empty the table and the
  // engine's session.
  void confirm_clear();
  // Bets of the session the table was given that still wait for a draw.
  int pending_count() const;

  // Rebuilds from the engine when the table no longer shows what it holds.
  void schedule_consistency_check(int delay_ms = 120);
  void ensure_matches_engine(const QString& reason);
  void recover_paint();
  void set_disposing() { m_disposing = true; }
  // What "..." opens; by default a box with the full content.
  void set_content_opener(std::function<void(const QString& record_id, const QString& content)> o) {
    m_content_opener = std::move(o);
  }
  void set_replay_opener(std::function<void()> opener) { m_replay_opener = std::move(opener); }
  // New draws reached the draw database: rows settled after the stop that
  // still lack their draw ask for it again.
  void retry_draws_settled_after_stop() { m_settled_after_stop.retry(); }
  // Every ledger record that reaches the table, for the run line's progress.
  void set_ledger_listener(std::function<void(const BettingExecutionLedgerRecord&)> listener) {
    m_ledger_listener = std::move(listener);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using Texts = QStringList;
  QWidget* build_footer(QWidget* parent);
  QWidget* build_stepper(QSpinBox* spin, QWidget* parent);
  void configure_columns();
  void keep_viewport_opaque();
  void on_section_resized(int column, int old_size, int new_size);
  void resize_sections(const std::vector<int>& widths);
  void schedule_auto_fit();
  void schedule_scroll();
  void schedule_post_update();
  void flush_post_update();
  void apply_filter();
  // Where the writer puts rows and how many it keeps.
  SmartBettingRecordWriter::Placement placement() const;
  void reverse_rows();
  void apply_hidden_columns();
  void update_order_button();

  void open_content(const QString& record_id);
  // New and changed rows wait for the post-update and are written in slices.
  void write_pending_rows(std::size_t at_most = SIZE_MAX);
  // Rows written per turn of the event loop by the merged post-update: a
  // row costs near a millisecond of the GUI thread with its cells and their
  // repaint, and a turn stays well under a frame.
  static constexpr std::size_t 写入批量 = 12;
  // The table emptied and filled with these records (oldest first), up to the limit.
  void fill_rows(std::vector<const betting_engine_records::BetRecord*> shown);
  void note_status(const betting_engine_records::BetRecord& record);
  // What the consistency check reads of the engine: the newest records the
  // table can show (oldest first), how many it could show, the pending ids.
  struct RecordSnapshot {
    std::vector<betting_engine_records::BetRecord> shown;
    std::size_t shown_total = 0;
    std::vector<QString> pending;
  };
  // Whether the table fails to show `records` records as it should.
  bool shows_wrongly(std::int64_t records) const;
  void rebuild_if_still_wrong(const QString& reason, const RecordSnapshot& snapshot);

  SmartBettingPageContext& m_page;
  const SmartBettingSettings& m_settings;
  QFrame* m_area = nullptr;
  QTableWidget* m_table = nullptr;
  QWidget* m_footer = nullptr;
  std::unique_ptr<SmartBettingRecordRows> m_rows;
  std::unique_ptr<SmartBettingRecordWriter> m_writer;
  QCheckBox* m_count_box = nullptr;
  QSpinBox* m_count_spin = nullptr;
  QComboBox* m_filter_combo = nullptr;
  QPushButton* m_order_button = nullptr;
  QPushButton* m_compact_button = nullptr;
  QPushButton* m_clear_button = nullptr;
  QPushButton* m_replay_button = nullptr;

  bool m_latest_first = true;
  QString m_filter = QStringLiteral("全部");
  bool m_filter_hidden_rows = false;
  bool m_compact = false;
  std::vector<int> m_preferred;
  bool m_applying_layout = false;
  bool m_fit_queued = false;
  bool m_scroll_queued = false;
  bool m_post_update_queued = false;
  bool m_check_queued = false;
  bool m_disposing = false;
  // The records of the session the table was given that still wait for a draw.
  std::set<QString> m_pending;
  SmartBettingSettledAfterStop m_settled_after_stop;
  std::function<void(const QString&, const QString&)> m_content_opener;
  std::function<void()> m_replay_opener;
  std::function<void(const BettingExecutionLedgerRecord&)> m_ledger_listener;
};
using 智能投注记录表 = SmartBettingRecordTable;
