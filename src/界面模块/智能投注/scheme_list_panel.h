#pragma once

#include "数据模块/betting_scheme.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <vector>

class QCheckBox;
class QPushButton;
class QTableWidget;

// The stored schemes of the scheme setting tab: one row per scheme with its
// enable box, the actions above and the runtime cells the page fills while
// schemes run. The panel changes nothing itself; every action is a signal
// and the page answers with a fresh list.
class SchemeListPanel : public QWidget {
  Q_OBJECT

 public:
  static inline const QStringList _COLUMNS = {
      QStringLiteral("启用"),     QStringLiteral("方案名称"), QStringLiteral("方案玩法"),
      QStringLiteral("投注策略"), QStringLiteral("方案盈亏"), QStringLiteral("状态")};
  static constexpr std::array<int, 6> _COL_WIDTHS = {44, 104, 230, 100, 92, 86};
  // The play column's least width: the table is never narrower than the
  // other columns and this.
  static constexpr int _PLAY_MIN_WIDTH = 92;
  static constexpr int _ENABLE_COL = 0;
  static constexpr int _NAME_COL = 1;
  static constexpr int _PLAY_COL = 2;
  static constexpr int _STRATEGY_COL = 3;
  static constexpr int _PROFIT_COL = 4;
  static constexpr int _STATUS_COL = 5;

  explicit SchemeListPanel(QWidget* parent = nullptr);
  ~SchemeListPanel() override;

  void refresh_schemes(const std::vector<betting_scheme::BettingScheme>& schemes);
  // Empty when no row is selected.
  QString get_selected_scheme_id() const;
  void select_scheme_by_id(const QString& scheme_id);
  // Empty tooltips mean the texts themselves.
  void update_scheme_runtime(const QString& scheme_id, const QString& profit_text,
                             const QString& status_text, const QString& profit_tooltip = {},
                             const QString& status_tooltip = {});
  void set_configuration_locked(bool locked);
  bool configuration_locked() const { return m_configuration_locked; }

  // The status column's text of a scheme.
  static QString _scheme_status_text(const betting_scheme::BettingScheme& scheme);

 Q_SIGNALS:
  void scheme_selected(const QString& scheme_id);
  void scheme_edit_requested(const QString& scheme_id);
  void scheme_enabled_changed(const QString& scheme_id, bool enabled);
  void scheme_copy_requested(const QString& scheme_id);
  void scheme_delete_requested(const QString& scheme_id);
  void schemes_clear_requested();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void populate_table();
  void sync_header_checkbox();
  int selected_row() const;
  void on_selection_changed();
  void on_cell_double_clicked(int row);
  void on_checkbox_changed(QCheckBox* box);
  void on_header_checkbox_changed(bool checked);
  void emit_for_selected(void (SchemeListPanel::*signal)(const QString&));
  void position_header_checkbox();
  QWidget* create_enable_widget(const betting_scheme::BettingScheme& scheme);
  void apply_row_checkbox_lock(QCheckBox* box) const;
  std::vector<QCheckBox*> row_checkboxes() const;

  std::vector<betting_scheme::BettingScheme> m_schemes;
  bool m_all_checked = false;
  bool m_configuration_locked = false;

  QTableWidget* m_table = nullptr;
  QCheckBox* m_header_checkbox = nullptr;
  std::array<QPushButton*, 4> m_buttons{};
};
