#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QSpinBox;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QTreeWidget;
class QWidget;
class ExternalNumberTextEdit;
class PlanParameterForm;
class QMenu;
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
  static inline const QString 底部固定风险提示 = QStringLiteral(
      "本软件仅做彩票数据分析及数理研究，不承诺中奖结果，请理性分析，自行承担风险后果！");

  // `close_icon` is the tab close cross; a missing file leaves the buttons
  // without an icon.
  explicit PlanTrackingView(QWidget* page,
                            QString close_icon = QStringLiteral(":/icons/ui_close.svg"));

  // The workspace (draw strip, three columns, information bar).
  QWidget* build();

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
  // A tab (with its close button) for the tab id, put in front without
  // tab_changed; its index.
  int 添加页签(const QString& tab_id, const QString& title);
  void 移除页签(int index);
  // As the user's choice of a tab: tab_changed follows.
  void 选中页签(int index);
  void 设置页签标题(int index, const QString& title);
  int 当前页签() const;
  int 页签数量() const;
  QString tab_id_at(int index) const;
  // The tab ids in the bar's order.
  QStringList 页签编号列表() const;
  // A context menu of the tab bar, shown by the caller.
  QMenu* 新建页签菜单();

  // What the page shows there; the widgets stay the view's.
  struct 底部信息 {
    QString 计划信息;
    QString 计划状态;
    QString 预测周期;
    QString 风险提示;
  };
  void 显示彩种(const QString& name);
  void 显示最新开奖(const QString& issue, const QString& digits);
  void 显示AI状态(const QString& text);
  void 显示计划库数量(int templates);
  void 显示列表提示(const QString& text);
  void 显示方案状态(const QString& text);
  void 显示参数摘要(const QString& text);
  void 显示底部信息(const 底部信息& info);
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
  // A close button or the close area of a tab was clicked; the id goes
  // first so a tab moved meanwhile is still the one closed.
  void close_tab_requested(const QString& tab_id, int index);
  // The result panel's buttons.
  void copy_numbers_requested();
  void add_to_smart_betting_requested();
  void trend_chart_requested();
  void template_chosen(const QString& template_id);
  // The tab in front changed (not for 添加页签).
  void tab_changed(int index);
  void tab_close_clicked(int index);
  // A tab was dragged to another place.
  void tab_moved();
  // A tab was right-clicked; it is in front now.
  void tab_menu_requested(int index, const QPoint& global_pos);

 private:
  QFrame* build_top_draw_panel();
  QSplitter* build_main_workspace();
  QFrame* build_bottom_info_bar();
  QFrame* build_plan_library_panel();
  QFrame* build_plan_list_panel();
  friend class PlanTrackingViewProbe;

  QWidget* create_tab_page(const QString& tab_id) const;
  void install_plan_tab_close_button(int index);
  // Whether the point (in tab-bar coordinates) hit a tab's close area; the
  // close request is emitted then.
  bool close_plan_tab_at_position(const QPoint& point);
  QFrame* build_result_panel();
  QFrame* build_empty_state_panel();
  void close_plan_tab_from_button(QToolButton* button);
  void configure_plan_table_columns(QTableWidget* table);
  void schedule_fold_fit();
  void fit_table_to_fold();

  QWidget* m_page;
  QWidget* m_workspace = nullptr;
  bool m_fold_fit_queued = false;
  bool m_table_follows_end = true;
  QString m_close_icon;
  bool m_fit_queued = false;
  // The package the number box holds.
  QString m_box_text;

  QLabel* m_lottery = nullptr;
  QLabel* m_issue = nullptr;
  QLabel* m_draw = nullptr;
  QLabel* m_ai_state = nullptr;
  QSplitter* m_splitter = nullptr;
  QTreeWidget* m_tree = nullptr;
  QLabel* m_library_badge = nullptr;
  QLabel* m_list_hint = nullptr;
  QTabWidget* m_tabs = nullptr;
  QTabBar* m_tab_bar = nullptr;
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
  QLabel* m_info = nullptr;
  QLabel* m_state = nullptr;
  QLabel* m_forecast = nullptr;
  QLabel* m_risk_text = nullptr;
  QLabel* m_disclaimer = nullptr;
};

using 计划追号视图 = PlanTrackingView;
