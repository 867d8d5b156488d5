#pragma once

#include "数据模块/betting_scheme.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;

namespace scheme_money_preview {
struct MoneyPreview;
}

// One saved fixed strategy as the strategy store lists it, with the parts
// the editor shows and pins.
struct SavedStrategyRecord {
  QString strategy_id;
  std::int64_t version = 0;
  QString content_hash;
  QString strategy_name;
  QString strategy_type;
  QString strategy_type_name;
  QString size_text;  // "，10期", "，6局", "，12期/3波" or empty

  bool operator==(const SavedStrategyRecord&) const = default;
};

// The record of one listed strategy file.
SavedStrategyRecord saved_strategy_record(const nlohmann::ordered_json& listed);
std::vector<SavedStrategyRecord> saved_strategy_records(
    const std::vector<nlohmann::ordered_json>& listed);
// The size part of a strategy's combo text, read from its `content`.
QString saved_strategy_size_text(const nlohmann::ordered_json& content);
// A strategy serves a method when its table type is the method's.
bool strategy_matches_method(const SavedStrategyRecord& record, const QString& method);

// The "倍投方式" part of the scheme editor: the method combo, the saved
// fixed strategy, the nine parameter panels (each made when its method is
// first shown), the hint notes and the live
// outputs of the state-driven panels.
class SchemeMethodSection : public QWidget {
  Q_OBJECT

 public:
  static const QStringList& BETTING_METHODS();
  // "当前方式：" and the method's hint.
  static QString method_hint_text(const QString& method);

  explicit SchemeMethodSection(QWidget* parent = nullptr);

  QComboBox* method_combo() const { return m_method_combo; }
  QComboBox* saved_strategy_combo() const { return m_strategy_combo; }
  // The record of the combo's selected item, if one is selected.
  std::optional<SavedStrategyRecord> selected_strategy() const;
  const std::vector<SavedStrategyRecord>& saved_strategies() const { return m_strategies; }

  void set_editing(bool editing);
  // The method, its parameters and the saved-strategy reference of the scheme.
  void load(const betting_scheme::BettingScheme& scheme);
  // Method, parameters and the strategy reference, as collecting writes them.
  void collect_into(betting_scheme::BettingScheme& scheme) const;
  void update_saved_strategies(std::vector<SavedStrategyRecord> records);
  void add_refresh_callback(const std::function<void()>& callback);
  void show_preview(const scheme_money_preview::MoneyPreview& preview);

 Q_SIGNALS:
  // A control the money preview reads has changed.
  void preview_inputs_changed();
  void open_betting_tool_requested(const QString& method);

 private:
  struct FixedPanel {
    QString method;
    QLabel* note = nullptr;
    QPushButton* button = nullptr;
  };
  struct FibonacciPanel {
    QSpinBox* start = nullptr;
    QSpinBox* maximum = nullptr;
    QComboBox* hit_action = nullptr;
    QSpinBox* hit_steps = nullptr;
    QComboBox* miss_action = nullptr;
    QSpinBox* miss_steps = nullptr;
  };
  struct HitRatePanel {
    QComboBox* target_mode = nullptr;
    QDoubleSpinBox* custom_profit = nullptr;
    QDoubleSpinBox* rate = nullptr;
    QLineEdit* target_profit = nullptr;
    QLineEdit* next_multiple = nullptr;
    QLineEdit* next_stake = nullptr;
    QLabel* note = nullptr;
  };
  struct MiddleRecoveryPanel {
    QComboBox* target_mode = nullptr;
    QDoubleSpinBox* custom_profit = nullptr;
    QSpinBox* lead = nullptr;
    QLineEdit* automatic_basis = nullptr;
    QLineEdit* needed_hits = nullptr;
    QLineEdit* remaining_hits = nullptr;
    QLineEdit* next_multiple = nullptr;
    QLineEdit* next_stake = nullptr;
    QLabel* note = nullptr;
  };
  struct TargetHitsPanel {
    QSpinBox* target = nullptr;
    QDoubleSpinBox* profit = nullptr;
  };
  struct StagePanel {  // 层进倍投 and 层进推波
    QDoubleSpinBox* profit = nullptr;
    QSpinBox* periods = nullptr;
    QSpinBox* target_groups = nullptr;  // layered only
    QSpinBox* added_groups = nullptr;   // layered only
    QSpinBox* stages = nullptr;
    QSpinBox* retries = nullptr;  // push wave only
    QLineEdit* stage = nullptr;
    QLineEdit* progress = nullptr;
    QLineEdit* next_multiple = nullptr;
    QLineEdit* next_stake = nullptr;
    QLabel* note = nullptr;
  };

  // Fills the method's page of the stack with its panel, once.
  void ensure_panel(qsizetype index);
  void build_fixed_panel(QWidget* page, const QString& method);
  void build_fibonacci_panel(QWidget* page);
  void build_hit_rate_panel(QWidget* page);
  void build_middle_recovery_panel(QWidget* page);
  void build_target_hits_panel(QWidget* page);
  void build_layered_panel(QWidget* page);
  void build_push_wave_panel(QWidget* page);
  // What the layered and push-wave panels share: target, periods, stages and outputs.
  static void add_stage_rows(QGridLayout* grid, StagePanel& panel, const QString& progress_caption);

  void on_method_changed();
  void update_method_hint(const QString& method);
  void sync_saved_strategy_controls();
  void on_saved_strategy_changed(int index);
  void select_saved_strategy(const QString& strategy_id);
  void sync_fixed_strategy_panels();
  void sync_target_controls();
  void load_betting_params(const QString& method, const nlohmann::ordered_json& params);
  nlohmann::ordered_json collect_betting_params(const QString& method) const;
  void changed();

  std::vector<SavedStrategyRecord> m_strategies;
  std::optional<QString> m_loaded_strategy_id;
  bool m_editing = false;
  bool m_loading = false;

  QComboBox* m_method_combo = nullptr;
  QLabel* m_strategy_caption = nullptr;
  QComboBox* m_strategy_combo = nullptr;
  QPushButton* m_refresh_button = nullptr;
  QStackedWidget* m_stack = nullptr;
  QLabel* m_hint_note = nullptr;
  std::vector<bool> m_built;
  std::vector<FixedPanel> m_fixed_panels;
  FibonacciPanel m_fibonacci;
  HitRatePanel m_hit_rate;
  MiddleRecoveryPanel m_middle;
  TargetHitsPanel m_target_hits;
  StagePanel m_layered;
  StagePanel m_push_wave;
};
