#pragma once

#include "界面模块/实用工具/shrinkage_matchers.h"

#include <QFrame>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

using ConditionMode = shrinkage_matchers::ConditionMode;

// What the three condition widgets share: a title cell, the 定码/杀码 mode
// button and the `changed` hint. The look of every state comes from the
// page's style sheet through the object names and the dynamic properties
// `active`, `exclude` (on the frame) and `danger` (on the mode button).
class ConditionWidgetBase : public QFrame {
  Q_OBJECT

 public:
  const QString& title() const { return m_title; }
  ConditionMode mode() const { return m_mode; }
  QPushButton* mode_button() const { return m_mode_button; }
  virtual bool is_active() const = 0;
  virtual void toggle_mode();
  // "杀码" with danger true for exclude, "定码" with danger false for include.
  void update_mode_style();

 Q_SIGNALS:
  // Something the predicates read may have changed; may fire more than once
  // per user action, so receivers are idempotent.
  void changed();

 protected:
  ConditionWidgetBase(const QString& title, QWidget* parent);
  void set_mode(ConditionMode mode) { m_mode = mode; }
  QPushButton* make_mode_button(int width, int height, const QString& tooltip);
  // The frame's active/exclude look, re-polished at once.
  void refresh_state_style();
  // Refreshes what depends on the state, then announces it.
  virtual void notify_changed();

 private:
  QString m_title;
  ConditionMode m_mode = ConditionMode::include;
  QPushButton* m_mode_button = nullptr;
};

// When a chip row makes its widgets: at once, or when its owner calls
// build_contents (a tab of many rows spreads the work over several turns of
// the event loop; the row's state works either way).
enum class ChipRowContents { now, later };

// One condition whose choices are a fixed list of value chips.
class ConditionChipRow : public ConditionWidgetBase {
  Q_OBJECT

 public:
  ConditionChipRow(const QString& title, const QStringList& values, int columns = 10,
                   bool collapsed = false, QWidget* parent = nullptr,
                   ChipRowContents contents = ChipRowContents::now);

  // Makes the title, buttons and (unfolded) chips; idempotent. Before it the
  // row holds its final height, empty, and the getters of its widgets give
  // null.
  void build_contents();
  bool contents_built() const { return m_contents_built; }

  const QStringList& values() const { return m_values; }
  int columns() const { return m_columns; }
  bool is_collapsible() const { return m_collapsible; }
  bool is_expanded() const { return m_expanded; }
  const QSet<QString>& selected_values() const { return m_selected; }
  // A folded row has its chips only once it was first unfolded.
  const std::map<QString, QPushButton*>& chip_buttons() const { return m_chips; }
  QPushButton* select_all_button() const { return m_select_all_button; }
  QPushButton* clear_button() const { return m_clear_button; }
  QLabel* summary_label() const { return m_summary_label; }
  QPushButton* toggle_button() const { return m_toggle_button; }
  QWidget* chip_container() const { return m_chip_container; }

  void toggle_value(const QString& value);
  void select_all();
  void clear();
  void toggle_expanded();
  // In the order of values(), not of clicking.
  QStringList selected() const;
  bool is_active() const override { return !m_selected.isEmpty(); }

  static int _chip_width(const QString& text);

 protected:
  void notify_changed() override;

 private:
  void refresh_summary();
  void build_chips();

  QStringList m_values;
  int m_columns;
  bool m_collapsible;
  bool m_expanded;
  bool m_contents_built = false;
  bool m_chips_built = false;
  QSet<QString> m_selected;
  std::map<QString, QPushButton*> m_chips;
  QPushButton* m_select_all_button = nullptr;
  QPushButton* m_clear_button = nullptr;
  QLabel* m_summary_label = nullptr;
  QPushButton* m_toggle_button = nullptr;
  QWidget* m_chip_container = nullptr;
};

// Positions first, then values (span or sum-tail over chosen positions).
class PositionValueRuleRow : public ConditionWidgetBase {
  Q_OBJECT

 public:
  PositionValueRuleRow(const QString& title, const std::vector<int>& positions,
                       const QStringList& values,
                       const QString& value_label = QStringLiteral("匹配数值"),
                       QWidget* parent = nullptr);

  const std::vector<int>& positions() const { return m_positions; }
  const QStringList& values() const { return m_values; }
  const QSet<int>& selected_positions() const { return m_selected_positions; }
  const QSet<QString>& selected_values() const { return m_selected_values; }
  const std::map<int, QPushButton*>& position_buttons() const { return m_position_buttons; }
  const std::map<QString, QPushButton*>& value_buttons() const { return m_value_buttons; }
  QPushButton* select_all_button() const { return m_select_all_button; }
  QPushButton* clear_button() const { return m_clear_button; }

  void toggle_position(int position);
  void toggle_value(const QString& value);
  void select_all();
  void clear();
  bool is_active() const override;

 private:
  std::vector<int> m_positions;
  QStringList m_values;
  QSet<int> m_selected_positions;
  QSet<QString> m_selected_values;
  std::map<int, QPushButton*> m_position_buttons;
  std::map<QString, QPushButton*> m_value_buttons;
  QPushButton* m_select_all_button = nullptr;
  QPushButton* m_clear_button = nullptr;
};

// A condition given as a pasted text of numbers, with the group switch.
class TextRulePanel : public ConditionWidgetBase {
  Q_OBJECT

 public:
  TextRulePanel(const QString& title, int rows = 4, QWidget* parent = nullptr,
                bool clipboard_actions = false);

  bool has_clipboard_actions() const { return m_clipboard_actions; }
  QLabel* title_label() const { return m_title_label; }
  QCheckBox* group_checkbox() const { return m_group_checkbox; }
  QPlainTextEdit* text_edit() const { return m_text_edit; }
  // Clipboard set: 清空, 粘贴, 复制; otherwise √ and ×.
  QPushButton* clear_button() const { return m_clear_button; }
  QPushButton* paste_button() const { return m_paste_button; }
  QPushButton* copy_button() const { return m_copy_button; }
  QPushButton* enable_button() const { return m_enable_button; }

  void clear();
  void paste_from_clipboard();
  void copy_to_clipboard() const;
  bool is_active() const override;

 private:
  bool m_clipboard_actions;
  QLabel* m_title_label = nullptr;
  QCheckBox* m_group_checkbox = nullptr;
  QPlainTextEdit* m_text_edit = nullptr;
  QPushButton* m_clear_button = nullptr;
  QPushButton* m_paste_button = nullptr;
  QPushButton* m_copy_button = nullptr;
  QPushButton* m_enable_button = nullptr;
};

// Re-evaluates the style sheet for a widget whose dynamic property changed.
void repolish(QWidget* widget);
