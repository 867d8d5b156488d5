#pragma once

#include "common/取消令牌.h"
// moc reads only the class below; the betting headers hold identifiers it does not parse.
#ifndef Q_MOC_RUN
#include "数据模块/betting_replay_validation.h"
#endif

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;
class QWidget;
class ReplayProfitCurveWidget;
class SmartBettingReplayInputs;

// The replay validation tab ("复盘验证"): the enabled schemes replayed over
// the last N draws of the current lottery, offline, on the background tasks
// with progress and cancel; the result as a summary, a profit curve and the
// newest 500 records. It never logs in, bets or cancels anything.
class SmartBettingReplayTab : public QObject {
  Q_OBJECT

 public:
  static constexpr int 明细表列数 = 11;

  explicit SmartBettingReplayTab(SmartBettingReplayInputs& inputs, QObject* parent = nullptr);
  ~SmartBettingReplayTab() override;

  // Builds the tab once.
  QWidget* build(QWidget* parent);

  // The start button: starts a run, or cancels the one going.
  void start_or_cancel();
  void request_cancel();
  // The page's disposal: every run stops and nothing it still delivers applies.
  void stop_all();

  bool running() const { return m_active != 0; }
  const std::optional<betting_replay_validation::ReplayValidationResult>& last_result() const {
    return m_last;
  }

  QWidget* tab() const { return m_tab; }
  QSpinBox* period_spin() const { return m_periods; }
  QPushButton* start_button() const { return m_start; }
  QLabel* summary_label() const { return m_summary; }
  QLabel* status_label() const { return m_status; }
  ReplayProfitCurveWidget* profit_curve() const { return m_curve; }
  QTableView* table() const;

 private:
  struct Prepared {
    betting_replay_validation::ReplayValidationRequest request;
    int fetch_limit = 0;
  };
  Prepared prepare(int periods, std::vector<betting_scheme::BettingScheme> schemes) const;
  // The schemes are read; the run goes on unless it was stopped or replaced.
  void schemes_read(quint64 id, int periods, std::vector<betting_scheme::BettingScheme> schemes);
  betting_replay_validation::ReplayValidationResult empty_result(int periods,
                                                                 const QString& issue) const;
  // A result with what the tab shows of it, made where the result is (the
  // pool for a run): the table's rows, each column's widest row, the curve.
  struct Finished {
    betting_replay_validation::ReplayValidationResult result;
    std::vector<QStringList> rows;
    std::vector<int> widest;
    std::vector<std::pair<QString, Decimal>> points;
  };
  static Finished finish(betting_replay_validation::ReplayValidationResult result);
  void start_worker(quint64 id, Prepared prepared);
  void on_progress(quint64 id, int processed, int total);
  void apply_result(Finished finished, std::optional<quint64> id);
  void fill_table(Finished& finished);
  class DetailModel;
  class DetailView;

  SmartBettingReplayInputs& m_inputs;
  quint64 m_request_id = 0;
  quint64 m_active = 0;
  // The active run's own stop: the replay ends between draws and still
  // delivers what it replayed.
  取消令牌 m_stop;
  // The active run's task: cancelled, nothing it delivers applies.
  取消令牌 m_task;
  std::optional<betting_replay_validation::ReplayValidationResult> m_last;
  QWidget* m_tab = nullptr;
  QSpinBox* m_periods = nullptr;
  QPushButton* m_start = nullptr;
  QLabel* m_summary = nullptr;
  QLabel* m_status = nullptr;
  ReplayProfitCurveWidget* m_curve = nullptr;
  DetailView* m_table = nullptr;
  DetailModel* m_model = nullptr;
};

using 智能投注复盘页 = SmartBettingReplayTab;
