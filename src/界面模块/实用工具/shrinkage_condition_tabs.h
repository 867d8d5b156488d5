#pragma once

#include "界面模块/实用工具/condition_row_pacer.h"
#include "界面模块/实用工具/condition_widgets.h"
#include "界面模块/实用工具/shrinkage_condition_layout.h"
#include "界面模块/实用工具/shrinkage_matchers.h"
#include "界面模块/实用工具/shrinkage_workbench_handlers.h"
#include "界面模块/实用工具/utility_tool_vocabulary.h"

#include <QFrame>
#include <QGridLayout>
#include <QObject>
#include <QPointer>
#include <QScrollArea>
#include <QString>

#include <map>
#include <utility>
#include <vector>

class QBoxLayout;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;

struct DanGroupRowRecord {
  QFrame* frame = nullptr;
  QLabel* title = nullptr;
  QLineEdit* edit = nullptr;
  std::map<int, QPushButton*> buttons;   // hit count 0 .. star count
  QPushButton* repeat_button = nullptr;  // checked: 记重
  QFrame* count_panel = nullptr;
  QLabel* count_label = nullptr;
};

struct MatchRowRecord {
  std::vector<QLineEdit*> edits;  // one per digit position, in local order
  std::map<int, QPushButton*> buttons;
  QPushButton* clear_button = nullptr;
};

struct PositionValueRowRecord {
  PositionValueRuleRow* row = nullptr;
  shrinkage_matchers::PositionMetric metric = shrinkage_matchers::PositionMetric::span;
};

struct PairRowRecord {
  ConditionChipRow* row = nullptr;
  shrinkage_matchers::PairMetric metric = shrinkage_matchers::PairMetric::span;
  QString pair_name;
};

struct JoinPanelRecord {
  TextRulePanel* panel = nullptr;
  std::vector<std::vector<int>> groups;  // absolute positions
  std::map<int, QPushButton*> count_buttons;
  int group_size = 2;
  int layout_row = 0;
  int layout_column = 0;
};

struct BigSetInputButtons {
  QPushButton* clear = nullptr;
  QPushButton* paste = nullptr;
  QPushButton* copy = nullptr;
};

// The condition widgets of the current star level, by what reads them.
// Filled by the tab builders in display order, emptied by every rebuild.
struct ShrinkageConditionRegistry {
  std::map<QString, ConditionChipRow*> condition_rows;  // pos_3, span, dan1 ...
  std::vector<DanGroupRowRecord> dan_group_rows;
  std::vector<MatchRowRecord> match_rows;
  std::vector<PositionValueRowRecord> position_value_rows;
  std::vector<PairRowRecord> pair_rows;
  std::vector<JoinPanelRecord> two_d_panels;
  std::vector<JoinPanelRecord> three_d_panels;
  std::vector<TextRulePanel*> big_condition_panels;
  QPlainTextEdit* big_set_a = nullptr;
  QPlainTextEdit* big_set_b = nullptr;
  std::vector<QFrame*> big_set_panels;                          // A first
  std::map<QString, BigSetInputButtons> big_set_input_buttons;  // "a", "b"
  std::vector<std::pair<实用工具词汇::BigSetOperation, QRadioButton*>> big_set_operation_buttons;
  QButtonGroup* big_set_operation_group = nullptr;
  QPushButton* big_set_start_button = nullptr;
};

// The condition tabs of the shrinkage workbench: one builder per tab, the
// registries the predicates and resets read, and the two grids that follow
// the available width.
class ShrinkageConditionTabs : public QObject {
  Q_OBJECT

 public:
  explicit ShrinkageConditionTabs(ShrinkageWorkbenchHandlers& handlers, QObject* parent = nullptr);

  const ShrinkageConditionRegistry& registry() const { return m_registry; }
  int star_count() const { return m_star_count; }

  // Forgets every widget of the previous tabs (their pages are deleted by
  // the caller).
  void clear_registries();
  // A new star level: the registries empty, its tabs built one by one with
  // build_tab (each registers its widgets as it is built).
  void start_star_level(int star_count);
  // One tab of the current level by its title, made under `parent`.
  QWidget* build_tab(const QString& title, QWidget* parent);
  // Every tab of a star level, in order, with their titles.
  std::vector<std::pair<QString, QWidget*>> build_tabs(int star_count);
  static QStringList tab_titles(int star_count);
  // A built tab's chip rows make their widgets a few per turn of the event
  // loop, in display order, so no turn blocks long; this makes the rest now.
  void build_pending_rows();
  bool has_pending_rows() const { return m_pacer.has_pending(); }

  // Basic tab columns (one below 880 px) and the big-set grids (stacked
  // below 620 px) for the width left to the conditions. Idempotent.
  void apply_condition_width(int width) { m_layout.apply(width); }
  bool basic_columns_compact() const { return m_layout.basic_columns_compact(); }
  bool big_set_compact() const { return m_layout.big_set_compact(); }
  QScrollArea* basic_scroll() const { return m_layout.basic_scroll(); }
  QFrame* basic_left_panel() const { return m_layout.basic_left_panel(); }
  QFrame* basic_right_panel() const { return m_layout.basic_right_panel(); }

  // Repeat mode reads 记重 (danger false) or 不记重 (danger true).
  void _set_dan_group_repeat_mode(QPushButton* button, bool repeat, bool announce = true);

  // The position groups of a join tab, in two-column reading order.
  std::vector<std::vector<int>> _ordered_position_groups(int group_size) const;
  std::vector<std::pair<QString, std::vector<std::vector<int>>>> _position_group_specs(
      int group_size) const;
  static QString _position_group_title(const std::vector<int>& group);

 private:
  QWidget* _create_basic_tab();
  QWidget* _create_two_star_basic_tab();
  QWidget* _create_match_tab();
  QWidget* _create_three_star_match_tab();
  QWidget* _create_two_d_tab();
  QWidget* _create_three_d_tab();
  QWidget* _create_big_condition_tab();
  QWidget* _create_big_set_tab();
  QFrame* _create_three_star_pair_panel(const QString& title, const QString& suffix,
                                        shrinkage_matchers::PairMetric metric, QWidget* parent);
  QWidget* _create_combo_join_tab(int group_size, std::vector<JoinPanelRecord>& registry);
  ConditionChipRow* _add_chip_row(QBoxLayout* layout, const QString& title,
                                  const QStringList& values, const QString& key,
                                  std::optional<int> position = std::nullopt, int columns = 10,
                                  std::optional<bool> folded = std::nullopt);
  void _add_dan_group_rows(QBoxLayout* layout, int count = 4);
  // A 复式匹配 row, made inside `parent` (where it stays: moved there it
  // would be styled once more).
  QFrame* _create_match_row(const QString& title, bool compact, QWidget* parent);
  std::pair<QScrollArea*, QVBoxLayout*> _scroll_page();
  void _add_page_action_bar(QVBoxLayout* layout);
  QVBoxLayout* _add_section_panel(QBoxLayout* layout, const QString& title);
  std::pair<QFrame*, QVBoxLayout*> _condition_column();
  // The scroll page of a basic tab with its two condition columns.
  struct BasicTabFrame {
    QScrollArea* scroll;
    QVBoxLayout* page_layout;
    QVBoxLayout* left_layout;
    QVBoxLayout* right_layout;
  };
  BasicTabFrame _basic_tab_frame();

  ShrinkageWorkbenchHandlers& m_handlers;
  int m_star_count = 2;
  QWidget* m_build_parent = nullptr;  // the parent of the tab being built
  ShrinkageConditionRegistry m_registry;
  ConditionRowPacer m_pacer;
  ShrinkageConditionLayout m_layout;
};
