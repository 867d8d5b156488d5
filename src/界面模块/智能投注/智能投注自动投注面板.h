#pragma once

// moc reads only the class below; the mode's names are not ASCII.
#ifndef Q_MOC_RUN
#include "界面模块/智能投注/智能投注布局模式.h"
#else
enum class SmartBettingLayoutMode;
#endif

#include <QFrame>
#include <QString>

#include <map>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

// The dashboard's right panel: the start switch and mode, the whole-run
// stop, the extra settings, the return strategies and the money and run
// metrics. It builds and lays out the controls; what they do belongs to the
// run, return-strategy and metric concerns.
class SmartBettingAutoBettingPanel : public QFrame {
  Q_OBJECT

 public:
  static constexpr int 宽屏阈值 = 1120;
  static constexpr int 笔记本阈值 = 820;

  // Places the two stop inputs the platform panel made.
  SmartBettingAutoBettingPanel(QDoubleSpinBox* profit_stop, QDoubleSpinBox* loss_stop,
                               QWidget* parent = nullptr);

  // The top panels' height of a mode: 400, 460, 410.
  static int top_panel_height(SmartBettingLayoutMode mode);
  // Sets the heights of the bands and cards and lays the four return groups
  // out as one row (wide) or a 2×2 block; the grid is rebuilt only when the
  // mode changes.
  void apply_layout_mode(SmartBettingLayoutMode mode);
  SmartBettingLayoutMode layout_mode() const { return m_mode; }
  // How often the return groups were laid out again.
  int return_grid_rebuilds() const { return m_grid_rebuilds; }

  QPushButton* auto_bet_button() const { return m_auto_bet_button; }
  QCheckBox* simulate_box() const { return m_simulate_box; }
  // The extra settings and the return strategies' controls, by strategy name.
  struct ReturnControls {
    QCheckBox* enable = nullptr;
    QDoubleSpinBox* threshold = nullptr;  // the six amount strategies
    QSpinBox* count = nullptr;            // 方案中几回头
    QLabel* runtime = nullptr;
  };
  QCheckBox* multiplier_box() const { return m_multiplier_box; }
  QComboBox* multiplier_mode_combo() const { return m_mode_combo; }
  QDoubleSpinBox* multiplier_factor_spin() const { return m_factor_input; }
  QCheckBox* close_restart_box() const { return m_restart_box; }
  QDoubleSpinBox* close_restart_profit_spin() const { return m_restart_inputs.at(0); }
  QDoubleSpinBox* close_restart_loss_spin() const { return m_restart_inputs.at(1); }
  QCheckBox* burst_restart_box() const { return m_burst_box; }
  QLabel* return_summary_label() const { return m_return_summary; }
  // In display order.
  const std::vector<std::pair<QString, ReturnControls>>& return_controls() const {
    return m_return_controls;
  }
  const ReturnControls* return_control(const QString& name) const;
  // The value label of a metric title or one of its legacy aliases.
  QLabel* metric_label(const QString& title) const;
  // The legacy aliases of a metric title.
  static QStringList legacy_metric_titles(const QString& title);

 private:
  QFrame* band(const char* name, int min_height);
  QFrame* build_core_band();
  QFrame* build_stop_band(QDoubleSpinBox* profit_stop, QDoubleSpinBox* loss_stop);
  QFrame* build_extra_band();
  QFrame* build_return_card();
  QFrame* build_metric_card();
  void register_metric(const QString& title, QLabel* label);

  SmartBettingLayoutMode m_mode = SmartBettingLayoutMode::宽屏;
  bool m_mode_applied = false;
  int m_grid_rebuilds = 0;
  QVBoxLayout* m_layout = nullptr;
  QFrame* m_core_band = nullptr;
  QFrame* m_stop_band = nullptr;
  QFrame* m_extra_band = nullptr;
  QFrame* m_return_card = nullptr;
  QFrame* m_metric_card = nullptr;
  QGridLayout* m_return_grid = nullptr;
  std::vector<QFrame*> m_scope_groups;
  // Narrower in the compact modes, so that the bands fit a 1000 px window.
  QHBoxLayout* m_extra_row = nullptr;
  QHBoxLayout* m_run_row = nullptr;
  QComboBox* m_mode_combo = nullptr;
  QDoubleSpinBox* m_factor_input = nullptr;
  std::vector<QDoubleSpinBox*> m_restart_inputs;
  QCheckBox* m_multiplier_box = nullptr;
  QCheckBox* m_restart_box = nullptr;
  QCheckBox* m_burst_box = nullptr;
  QLabel* m_return_summary = nullptr;
  std::vector<std::pair<QString, ReturnControls>> m_return_controls;
  QLabel* m_run_status = nullptr;
  QPushButton* m_auto_bet_button = nullptr;
  QCheckBox* m_simulate_box = nullptr;
  std::map<QString, QLabel*> m_metric_labels;
};
using 智能投注自动投注面板 = SmartBettingAutoBettingPanel;
