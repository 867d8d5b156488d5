#pragma once

#include "界面模块/计划追号/plan_info_strips.h"
#include "界面模块/计划追号/plan_tab_strip.h"

#include <QFrame>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <utility>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTableWidget;
class QTreeWidget;
class QVBoxLayout;
class QWidget;
class ExternalNumberTextEdit;
class PlanParameterForm;
struct 计划群发控件;
struct 计划玩法模板;

// Every widget of the plan tracking page: the draw strip, the template
// library, the plan work area with its toolbar and review table, the result
// panel and the information bar. The page's concerns meet it through
// operations (show this, put that tab in front) and the signals of what the
// user did; what the controls mean belongs to them. The widgets stay the
// view's: only the review table and the push bar are handed to the concern
// that runs them, and the tests' probe reads the rest.
class PlanTrackingView : public QObject {
  Q_OBJECT

 public:
  static constexpr int PLAN_TABLE_INDEX_WIDTH = 54;
  // The review table shows at least this many whole rows, the page scrolling to them.
  static constexpr int PLAN_TABLE_LEAST_ROWS = 2;
  static inline const std::vector<int> PLAN_TABLE_COLUMN_RATIOS{20, 20, 20, 40};

  // `close_icon` is the tab close cross; a missing file leaves the buttons
  // without an icon.
  explicit PlanTrackingView(QWidget* page,
                            QString close_icon = QStringLiteral(":/icons/ui_close.svg"));
  ~PlanTrackingView() override;

  // The workspace (draw strip, three columns, information bar), made in
  // `parent`, its final place (the scroll area's viewport): reparented
  // afterwards, its widgets would be styled a second time.
  QWidget* build(QWidget* parent);
  // The three columns, which build() leaves out, are put in before the view
  // is first shown, a share a turn.
  bool has_unplaced_columns() const;
  void place_next_columns();
  void place_all_columns();
  // Once they are in, the parts painted ahead of the first show, a share a
  // turn: the draw strip with the information bar, then each column.
  static constexpr std::size_t PREPAINT_SHARES = 4;
  std::vector<QWidget*> prepaint_parts(std::size_t share) const;

  // The first column 54 (at most the width), the rest shared by the ratios,
  // except that the text columns between are never narrower than their
  // cells; nothing while the table is not laid out or the ratios do not fit.
  static void fit_plan_table_columns(QTableWidget* table);

  // The parameter toolbar, with operations of its own.
  PlanParameterForm& 参数表单() { return *m_form; }
  // The cycle review table, handed to the concern that fills it.
  QTableWidget& 复盘表() { return *m_plan_table; }
  // The push buttons and the SafeW bar, handed to the push controller.
  计划群发控件 群发控件() const;

  void set_plan_configuration_visible(bool visible);
  void show_plan_empty_state(const QString& message);
  void show_plan_table();
  void schedule_responsive_table_fit();

  // The library: the categories in order, each with its templates; a click
  // on a template emits template_chosen. The badge counts those placed.
  void 显示计划库(const QStringList& categories, const std::vector<计划玩法模板>& templates);
  // The plan tabs above the parameter toolbar, with their own signals.
  PlanTabStrip& 页签栏() { return *m_tab_strip; }
  const PlanTabStrip& 页签栏() const { return *m_tab_strip; }

  // The draw strip above the workspace and the information bar under it.
  PlanDrawStrip& 开奖栏() { return m_draw_strip; }
  PlanInfoBar& 信息栏() { return m_info_bar; }
  using 底部信息 = PlanInfoBar::底部信息;
  void 显示计划库数量(int templates);
  void 显示列表提示(const QString& text);
  void 显示方案状态(const QString& text);
  void 显示参数摘要(const QString& text);
  // The result panel: its badges, title and metric rows, which of
  // 复制号码, 添加至智能投注 (with its tooltip) and "图" can be used, and the
  // number box (a package it already shows is not laid out again).
  void 显示出号状态(const QString& text);
  void 显示组号(const QString& text);
  void 显示出号标题(const QString& text);
  void 显示指标行(const std::vector<std::pair<QString, QString>>& rows);
  void 设置出号操作(bool copy, bool add, const QString& add_tip, bool chart);
  void 显示号码(const QString& text);
  QString 号码文本() const;

  bool eventFilter(QObject* watched, QEvent* event) override;

 Q_SIGNALS:
  // The result panel's buttons.
  void copy_numbers_requested();
  void add_to_smart_betting_requested();
  void trend_chart_requested();
  void template_chosen(const QString& template_id);

 private:
  QSplitter* build_main_workspace();
  QFrame* build_plan_library_panel();
  QFrame* build_plan_list_panel();
  friend class PlanTrackingViewProbe;

  QFrame* build_result_panel();
  QFrame* build_empty_state_panel();
  void configure_plan_table_columns(QTableWidget* table);
  void schedule_fold_fit();
  void fit_table_to_fold();

  QWidget* m_workspace = nullptr;
  bool m_fold_fit_queued = false;
  bool m_table_follows_end = true;
  bool m_fit_queued = false;
  // The package the number box holds.
  QString m_box_text;

  QSplitter* m_splitter = nullptr;
  QFrame* m_draw_panel = nullptr;
  QFrame* m_info_panel = nullptr;
  // The parts until the page puts them in.
  std::vector<std::unique_ptr<QFrame>> m_unplaced_sides;
  std::unique_ptr<QFrame> m_unplaced_list;
  std::unique_ptr<QStackedWidget> m_unplaced_stack;
  std::unique_ptr<QWidget> m_unplaced_holder;  // holds the parameter toolbar
  QVBoxLayout* m_list_layout = nullptr;
  QTreeWidget* m_tree = nullptr;
  QLabel* m_library_badge = nullptr;
  QLabel* m_list_hint = nullptr;
  PlanTabStrip* m_tab_strip;
  PlanDrawStrip m_draw_strip;
  PlanInfoBar m_info_bar;
  PlanParameterForm* m_form = nullptr;
  QStackedWidget* m_stack = nullptr;
  QFrame* m_empty_panel = nullptr;
  QLabel* m_empty_text = nullptr;
  QTableWidget* m_plan_table = nullptr;
  QPushButton* m_trend = nullptr;
  QLabel* m_group_count = nullptr;
  QLabel* m_output_state = nullptr;
  QLabel* m_output_title = nullptr;
  ExternalNumberTextEdit* m_numbers = nullptr;
  QPushButton* m_prev_page = nullptr;
  QLabel* m_page_label = nullptr;
  QPushButton* m_next_page = nullptr;
  QTableWidget* m_stats = nullptr;
  QFrame* m_safew_bar = nullptr;
  QLabel* m_safew_state = nullptr;
  QLabel* m_safew_detail = nullptr;
  QPushButton* m_safew_resume = nullptr;
  QPushButton* m_copy = nullptr;
  QPushButton* m_add = nullptr;
  QPushButton* m_send = nullptr;
  QPushButton* m_records = nullptr;
  QPushButton* m_mass_settings = nullptr;
};
