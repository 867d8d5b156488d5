#pragma once

#include "界面模块/实用工具/shrinkage_condition_tabs.h"
#include "界面模块/实用工具/shrinkage_workbench_handlers.h"

#include <QObject>
#include <QPointer>
#include <QSplitter>
#include <QWidget>

#include <map>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QTableView;
class ShrinkageResultModel;

// The shrinkage workbench's layout: header (star level, tolerance, stake
// tier, actions), the splitter with the condition tabs and the result
// panel, the rebuild of the tabs on a star change and the responsive rules.
// It owns no logic: controls call the handlers.
class UtilityShrinkageUiMixin : public QObject {
  Q_OBJECT

 public:
  explicit UtilityShrinkageUiMixin(ShrinkageWorkbenchHandlers& handlers, QObject* parent = nullptr);
  ~UtilityShrinkageUiMixin() override;

  // Builds the tool page once (header, splitter, result panel); the caller
  // owns it. The condition tabs come with _rebuild_condition_tabs. Built
  // under its final parent, the page's widgets are styled once.
  QWidget* _create_shrinkage_tool_page(QWidget* parent = nullptr);
  // The tabs of the current star level; only the first is built at once,
  // the others when first shown.
  void _rebuild_condition_tabs();
  void _ensure_condition_tab_built(int index);
  void set_star_count(int stars);
  int star_count() const { return m_star_count; }
  // The responsive rules, run deferred (zero-delay timer); safe to run twice.
  void schedule_layout_update();
  // The same, now.
  void _update_shrinkage_layout();
  // True while a condition tab made is still on its way to its show, or
  // rows of one still wait for their widgets.
  bool conditions_on_their_way() const;

  ShrinkageConditionTabs& condition_tabs_builder() { return m_tabs; }
  const ShrinkageConditionRegistry& registry() const { return m_tabs.registry(); }

  QWidget* shrinkage_page() const { return m_page; }
  const std::map<int, QPushButton*>& star_buttons() const { return m_star_buttons; }
  QSpinBox* tolerance_min_input() const { return m_tolerance_min_input; }
  QSpinBox* tolerance_max_input() const { return m_tolerance_max_input; }
  QComboBox* stake_mode_combo() const { return m_stake_mode_combo; }
  QLabel* single_stake_label() const { return m_single_stake_label; }
  QPushButton* calculate_button() const { return m_calculate_button; }
  QPushButton* reset_all_button() const { return m_reset_all_button; }
  QSplitter* shrinkage_splitter() const { return m_splitter; }
  QTabWidget* condition_tabs() const { return m_condition_tabs; }
  QScrollArea* result_scroll() const { return m_result_scroll; }
  QLabel* result_label() const { return m_result_label; }
  QLabel* active_count_label() const { return m_active_count_label; }
  QPushButton* copy_result_button() const { return m_copy_result_button; }
  QCheckBox* direct_result_checkbox() const { return m_direct_result_checkbox; }
  QCheckBox* group_result_checkbox() const { return m_group_result_checkbox; }
  QLabel* original_count_label() const { return m_original_count_label; }
  QLabel* filtered_count_label() const { return m_filtered_count_label; }
  QLabel* reduction_label() const { return m_reduction_label; }
  QLabel* amount_label() const { return m_amount_label; }
  QTableView* result_table() const { return m_result_table; }
  ShrinkageResultModel* result_model() const { return m_result_model; }
  QLabel* detail_label() const { return m_detail_label; }
  QLineEdit* prize_number_input() const { return m_prize_number_input; }
  QPushButton* prize_button() const { return m_prize_button; }
  QLabel* prize_status_label() const { return m_prize_status_label; }
  int result_target_width() const { return m_result_target_width; }

  // Small builders shared with the betting calculator tabs.
  static QSpinBox* _spin(int minimum, int maximum, int value, QWidget* parent = nullptr);

  // The sheets of the style module, offered here as well.
  static QString _condition_tab_style();
  static QString _classic_condition_tab_style();
  static QString _classic_shrinkage_style();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QFrame* _create_header_panel();
  QSplitter* _create_main_splitter();
  QScrollArea* _create_result_panel();
  QGridLayout* _create_summary_row(QWidget* parent);
  void on_star_button_clicked(int stars);

  ShrinkageWorkbenchHandlers& m_handlers;
  ShrinkageConditionTabs m_tabs;
  int m_star_count = 2;
  // Which tabs of the current level have their widgets made.
  std::vector<bool> m_built_tabs;
  // The tabs made and not yet shown (a star change deletes them on the way).
  std::vector<QPointer<QWidget>> m_tabs_on_their_way;
  int m_result_target_width = 330;

  QPointer<QWidget> m_page;
  std::map<int, QPushButton*> m_star_buttons;
  QSpinBox* m_tolerance_min_input = nullptr;
  QSpinBox* m_tolerance_max_input = nullptr;
  QComboBox* m_stake_mode_combo = nullptr;
  QLabel* m_single_stake_label = nullptr;
  QPushButton* m_calculate_button = nullptr;
  QPushButton* m_reset_all_button = nullptr;
  QPointer<QSplitter> m_splitter;
  QTabWidget* m_condition_tabs = nullptr;
  QScrollArea* m_result_scroll = nullptr;
  QLabel* m_result_label = nullptr;
  QLabel* m_active_count_label = nullptr;
  QPushButton* m_copy_result_button = nullptr;
  QCheckBox* m_direct_result_checkbox = nullptr;
  QCheckBox* m_group_result_checkbox = nullptr;
  QLabel* m_original_count_label = nullptr;
  QLabel* m_filtered_count_label = nullptr;
  QLabel* m_reduction_label = nullptr;
  QLabel* m_amount_label = nullptr;
  QTableView* m_result_table = nullptr;
  ShrinkageResultModel* m_result_model = nullptr;
  QLabel* m_detail_label = nullptr;
  QLineEdit* m_prize_number_input = nullptr;
  QPushButton* m_prize_button = nullptr;
  QLabel* m_prize_status_label = nullptr;
};
