#pragma once

#include "数据模块/betting_scheme.h"
#include "界面模块/基础架构/页面交接接口.h"
#include "界面模块/智能投注/智能投注引擎事件.h"

#include <QString>

#include <functional>
#include <vector>

class SmartBettingAutoBettingPanel;
class SmartBettingPageContext;
class SmartBettingRecordTable;
class SmartBettingReturnSettings;
class SmartBettingRuntimeMetrics;

// The auto-betting switch and the mode box: the ordered start of a run over
// the enabled schemes (checks, the engine's pre-check, the real side's
// confirmation, the engine start on its thread) and its stop. Every refusal
// shows its reason and turns the switch off; nothing falls back to a
// simulation by itself. With "清空重开" on, a simulation that reaches its
// profit or loss amount (or, with "爆底清空重开", whose chase runs out) is
// stopped, cleared and started again.
class SmartBettingRunControl final : public SmartBettingRunState {
 public:
  enum class Phase { 空闲, 启动中, 运行中 };

  struct Sources {
    // Reads the schemes a start takes: on the pool only.
    std::function<std::function<std::vector<betting_scheme::BettingScheme>()>()> enabled_schemes;
    std::function<QString()> lottery_code;
    std::function<QString()> lottery_name;
    std::function<DrawDataReaderReceiver::开奖数据回调()> draw_reader;
  };

  SmartBettingRunControl(SmartBettingPageContext& page, SmartBettingAutoBettingPanel& panel,
                         SmartBettingReturnSettings& returns, SmartBettingRuntimeMetrics& metrics,
                         SmartBettingRecordTable& records, Sources sources);

  bool 运行进行中() const override { return m_phase != Phase::空闲; }
  bool 真实运行() const override { return m_phase != Phase::空闲 && !m_simulate_run; }
  Phase phase() const { return m_phase; }

  void on_switch_clicked(bool enabled);
  void on_mode_clicked(bool checked);
  // The switch from the engine's state: "关闭模拟投注" while running.
  void show_running(bool running);
  // The run's safe state after the engine stopped.
  void on_engine_stopped();
  void on_metrics(const betting_engine_records::EngineMetrics& metrics);
  void on_judged(const betting_engine_records::BetRecord& record);

  // Binds the schemes to the run's lottery: copies, or the reason there are none.
  struct Binding {
    std::vector<betting_scheme::BettingScheme> copies;
    QString error;
    int rebound = 0;
  };
  static Binding bind_schemes(const std::vector<betting_scheme::BettingScheme>& schemes,
                              const QString& lottery_code);

 private:
  struct Prepared;
  // Runs a step of the switch; a failure stops everything safely and says so.
  void guarded(const std::function<void()>& step);
  void start(bool simulate);
  void start_with(bool simulate, const std::vector<betting_scheme::BettingScheme>& enabled);
  void continue_start(bool simulate, const std::vector<betting_scheme::BettingScheme>& copies,
                      const QString& target, int rebound, const QStringList& problems,
                      const Decimal& first_amount);
  void launch(bool simulate, const std::vector<betting_scheme::BettingScheme>& copies,
              const QString& target, const QString& preview);
  void refuse(const QString& status = {});
  void stop(const QString& reason, bool user);
  void clear_and_restart(const QString& reason);

  SmartBettingPageContext& m_page;
  SmartBettingAutoBettingPanel& m_panel;
  SmartBettingReturnSettings& m_returns;
  SmartBettingRuntimeMetrics& m_metrics;
  SmartBettingRecordTable& m_records;
  Sources m_sources;
  Phase m_phase = Phase::空闲;
  bool m_simulate_run = true;
  // A start's answers arriving after a stop or a newer start are dropped.
  quint64 m_generation = 0;
  QString m_restart_reason;
  bool m_restart_pending = false;
};
using 智能投注运行控制 = SmartBettingRunControl;
