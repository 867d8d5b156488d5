/*
 * Declares the dialog as a two-way link between the user's ticks and the owner of the search.
 * Requests go out as the two signals; state comes back through set_running, set_stopping and
 * update_progress, which change widgets and so belong on the GUI thread. The accessors hand out
 * widgets that the dialog goes on owning.
 */
#pragma once

#include "数据模块/indicator_condition_search.h"
#include "界面模块/随机同屏/随机同屏搜索任务.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

// The modeless window of the indicator-condition search: the user ticks
// conditions (conflicting ones untick each other), sets the confirmation
// window, starts and stops; the page reports running, stopping and progress
// back. It searches nothing itself.
class RandomIndicatorSearchDialog : public QDialog {
  Q_OBJECT

 public:
  explicit RandomIndicatorSearchDialog(QWidget* parent = nullptr);

  // Ids of the ticked boxes in catalogue order, empty if nothing is ticked.
  QStringList selected_condition_ids() const;
  void select_all_compatible();
  void clear_selection();
  // Must be called with true before set_stopping or update_progress, which do nothing outside a
  // run.
  void set_running(bool running, const QString& message = QString());
  void set_stopping();
  void update_progress(const RandomIndicatorProgress& progress);
  void reject() override;

  bool is_running() const { return _running; }
  // True implies is_running(): set_stopping needs a run, and set_running clears the flag.
  bool is_stopping() const { return _stopping; }
  QCheckBox* checkbox(const QString& id) const;
  QCheckBox* single_mode_checkbox() const { return m_single_mode_checkbox; }
  QPushButton* select_all_button() const { return m_select_all_button; }
  QPushButton* clear_button() const { return m_clear_button; }
  QSpinBox* period_count_spinbox() const { return m_period_count_spinbox; }
  QLabel* status_label() const { return m_status_label; }
  QFrame* progress_frame() const { return m_progress_frame; }
  QLabel* progress_title() const { return m_progress_title; }
  QProgressBar* progress_bar() const { return m_progress_bar; }
  QLabel* progress_detail() const { return m_progress_detail; }
  QPushButton* start_button() const { return m_start_button; }
  QPushButton* stop_button() const { return m_stop_button; }
  QPushButton* close_button() const { return m_close_button; }

 Q_SIGNALS:
  // condition_ids has at least one entry, and period_count is between 1 and 20.
  void start_requested(const QStringList& condition_ids, int period_count);
  void stop_requested();

 private:
  QString _dialog_style() const;
  void _build();
  void _on_condition_changed(const QString& id, bool checked);
  void _refresh_status(const QString& prefix = QString());
  void _emit_start();
  void _emit_stop();
  void _set_controls_enabled(bool enabled);

  // Filled once in the constructor; its order decides the order of categories, boxes and selected
  // ids.
  std::vector<IndicatorConditionOption> condition_options;
  std::map<QString, IndicatorConditionOption> condition_map;
  // A vector rather than a map, because the catalogue order must survive. Lookups go through
  // checkbox(), one entry after another.
  std::vector<std::pair<QString, QCheckBox*>> checkbox_map;
  // This and the widget pointers below are null until _build has run; Qt's parent ownership
  // deletes the widgets.
  QVBoxLayout* condition_layout = nullptr;
  QCheckBox* m_single_mode_checkbox = nullptr;
  QPushButton* m_select_all_button = nullptr;
  QPushButton* m_clear_button = nullptr;
  QSpinBox* m_period_count_spinbox = nullptr;
  QLabel* m_status_label = nullptr;
  QFrame* m_progress_frame = nullptr;
  QLabel* m_progress_title = nullptr;
  QProgressBar* m_progress_bar = nullptr;
  QLabel* m_progress_detail = nullptr;
  QPushButton* m_start_button = nullptr;
  QPushButton* m_stop_button = nullptr;
  QPushButton* m_close_button = nullptr;
  bool _running = false;
  bool _stopping = false;
  // True while code, not the user, changes several boxes; _on_condition_changed then skips its
  // conflict rule.
  bool _updating_checks = false;
};
