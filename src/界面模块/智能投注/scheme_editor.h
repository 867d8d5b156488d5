#pragma once

#include "common/decimal.h"
#include "common/取消令牌.h"
#include "数据模块/betting_scheme.h"
#include "界面模块/智能投注/scheme_method_section.h"
#include "界面模块/通用组件/scheme_name_dialog.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace betting_strategy_dispatcher {
class BettingStrategyDispatcher;
}

// The save refusals of the editor, replaceable so that a test answers them
// without a nested event loop.
class SchemeEditorDialogs {
 public:
  virtual ~SchemeEditorDialogs() = default;
  // The styled warning box.
  virtual void warn(QWidget* parent, const QString& title, const QString& text);
};

// The right half of the scheme setting tab: one scheme's money side (amount,
// prize, multiplier method, risk bounds, number-change rule) in three cards
// and a bottom bar. Read-only until the page asks for edit mode; the run
// lock keeps it read-only whatever else happens. It reads and writes no
// files: the page loads schemes into it and stores what it emits.
class SchemeEditor : public QWidget {
  Q_OBJECT

 public:
  static const QStringList& BETTING_METHODS() { return SchemeMethodSection::BETTING_METHODS(); }
  static const QStringList& AMOUNT_MODES();
  // Platform id → the lowest five-star custom amount.
  static const std::map<QString, Decimal>& CUSTOM_AMOUNT_MINIMUMS();
  static const QStringList& ANALYSIS_STRATEGIES();
  static bool is_fixed_strategy_method(const QString& method);
  static QString method_hint(const QString& method) {
    return SchemeMethodSection::method_hint_text(method);
  }
  // "汇众", "蓝图", "瑞丰", "益达", "泰达", else "当前平台".
  static QString platform_display_name(const QString& platform_id);

  // Saved strategies are previewed from the store's default folder unless
  // a folder is given.
  explicit SchemeEditor(QWidget* parent = nullptr,
                        std::optional<QString> strategy_root = std::nullopt);
  ~SchemeEditor() override;

  void set_dialogs(std::unique_ptr<SchemeEditorDialogs> dialogs);

  void set_platform_id(const QString& platform_id);
  const QString& platform_id() const { return m_platform_id; }
  void enter_edit_mode();
  void exit_edit_mode();
  void set_auto_betting_locked(bool locked);
  bool is_editing() const { return m_editing; }
  bool auto_betting_locked() const { return m_auto_betting_locked; }

  void load_scheme(const betting_scheme::BettingScheme& scheme);
  // Writes the controls into the loaded scheme (a default one when none is
  // loaded) and returns it.
  betting_scheme::BettingScheme collect_scheme();
  // The scheme last loaded (and collected into), or none.
  const std::optional<betting_scheme::BettingScheme>& current_scheme() const {
    return m_current_scheme;
  }
  // False, changing nothing, without a scheme, for a prize that is not a
  // positive number, or while the user is typing a prize.
  bool apply_platform_base_prize(const QString& prize, const QString& source_text = {});
  bool apply_platform_base_prize(const Decimal& prize, const QString& source_text = {});
  // The loaded scheme as the controls now set it: what the live prize is
  // looked up for while the user edits.
  betting_scheme::BettingScheme edited_scheme() const { return build_preview_scheme(); }

  void update_saved_strategies(std::vector<SavedStrategyRecord> records);
  // Every call adds one more receiver of "刷新策略".
  void set_refresh_strategy_callback(const std::function<void()>& callback);
  QComboBox* method_combo() const { return m_method_section->method_combo(); }
  QComboBox* saved_strategy_combo() const { return m_method_section->saved_strategy_combo(); }
  std::optional<SavedStrategyRecord> selected_saved_strategy() const {
    return m_method_section->selected_strategy();
  }

 Q_SIGNALS:
  void save_requested(const betting_scheme::BettingScheme& scheme);
  void cancel_requested();
  void open_betting_tool_requested(const QString& method);
  // A scheme was loaded, or its amount changed while editing: the account's
  // live prize should be looked up again for edited_scheme().
  void platform_prize_wanted();

 private:
  enum class Mode { ReadOnly, Editing, Locked };

  QFrame* build_overview_card(QWidget* parent);
  QFrame* build_strategy_card(QWidget* parent);
  QFrame* build_risk_card(QWidget* parent);
  QFrame* build_bottom_bar();
  void connect_preview_signals();

  void show_mode(Mode mode);
  void set_controls_enabled();
  void on_amount_mode_changed();
  int current_editor_star_level() const;
  bool custom_amount_allowed_for_current_scheme() const;
  std::optional<Decimal> platform_custom_minimum() const;
  QString collected_amount_mode() const;
  std::optional<QString> custom_amount_input_error(
      const betting_scheme::BettingScheme& scheme) const;
  void refresh_actual_bonus_output();
  void set_prize_source_hint(const QString& text);
  void sync_number_change_period_enabled();
  void sync_risk_controls_enabled();
  void load_amount(const betting_scheme::BettingScheme& scheme);
  // Everything collecting writes but the name and the status.
  void write_money_fields(betting_scheme::BettingScheme& scheme) const;
  betting_scheme::BettingScheme build_preview_scheme() const;
  void refresh_money_preview();
  void on_save_clicked();
  void on_cancel_clicked();

  std::optional<betting_scheme::BettingScheme> m_current_scheme;
  std::unique_ptr<betting_strategy_dispatcher::BettingStrategyDispatcher> m_strategy_dispatcher;
  std::unique_ptr<SchemeEditorDialogs> m_dialogs;
  bool m_editing = false;
  bool m_auto_betting_locked = false;
  bool m_loading = false;
  QString m_platform_id;
  取消令牌 m_preview_token;

  QLabel* m_banner = nullptr;
  QWidget* m_content = nullptr;
  // Over the cards outside edit mode.
  QWidget* m_veil = nullptr;

  QLineEdit* m_name = nullptr;
  QLineEdit* m_source = nullptr;
  QLineEdit* m_status = nullptr;
  QLineEdit* m_play = nullptr;
  QLineEdit* m_star = nullptr;
  QLineEdit* m_bet_count = nullptr;
  QComboBox* m_analysis_strategy = nullptr;
  QComboBox* m_rule = nullptr;
  QStackedWidget* m_period_stack = nullptr;
  QLineEdit* m_period_placeholder = nullptr;
  QSpinBox* m_period = nullptr;

  QRadioButton* m_preset_radio = nullptr;
  QRadioButton* m_custom_radio = nullptr;
  QComboBox* m_tier = nullptr;
  QDoubleSpinBox* m_custom_amount = nullptr;
  QDoubleSpinBox* m_prize = nullptr;
  QLineEdit* m_actual_prize = nullptr;
  SchemeMethodSection* m_method_section = nullptr;

  QCheckBox* m_max_period_box = nullptr;
  QSpinBox* m_max_period = nullptr;
  QCheckBox* m_max_capital_box = nullptr;
  QDoubleSpinBox* m_max_capital = nullptr;
  QCheckBox* m_stop_profit_box = nullptr;
  QDoubleSpinBox* m_stop_profit = nullptr;
  QCheckBox* m_stop_loss_box = nullptr;
  QDoubleSpinBox* m_stop_loss = nullptr;
  QCheckBox* m_miss_box = nullptr;
  QSpinBox* m_max_miss = nullptr;
  QCheckBox* m_math_stop = nullptr;

  QLabel* m_summary = nullptr;
  QPushButton* m_cancel = nullptr;
  QPushButton* m_save = nullptr;
};

using 方案编辑器 = SchemeEditor;
