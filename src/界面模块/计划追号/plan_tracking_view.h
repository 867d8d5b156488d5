#pragma once

#include <QObject>
#include <QString>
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

// Every widget of the plan tracking page: the draw strip, the template
// library, the plan work area with its toolbar and review table, the result
// panel and the information bar. Creation, layout and show/hide switches
// only; what the controls mean belongs to the page, which connects them.
class PlanTrackingView : public QObject {
  Q_OBJECT

 public:
  static constexpr int PLAN_TABLE_INDEX_WIDTH = 54;
  static inline const std::vector<int> PLAN_TABLE_COLUMN_RATIOS{20, 20, 20, 40};
  static inline const QString 底部固定风险提示 = QStringLiteral(
      "本软件仅做彩票数据分析及数理研究，不承诺中奖结果，请理性分析，自行承担风险后果！");

  // `close_icon` is the tab close cross; a missing file leaves the buttons
  // without an icon.
  explicit PlanTrackingView(QWidget* page,
                            QString close_icon = QStringLiteral(":/icons/ui_close.svg"));

  // The workspace (draw strip, three columns, information bar).
  QWidget* build();

  static QSpinBox* build_number_input(int minimum, int maximum, int value, int width,
                                      QWidget* parent = nullptr);
  static void set_spin_box_locked(QSpinBox* box, bool locked);
  // The first column 54 (at most the width), the rest shared by the ratios,
  // except that the text columns between are never narrower than their
  // cells; nothing while the table is not laid out or the ratios do not fit.
  static void fit_plan_table_columns(QTableWidget* table);

  void set_plan_configuration_visible(bool visible);
  void set_advanced_parameters_visible(bool visible);
  void show_plan_empty_state(const QString& message);
  void show_plan_table();
  // A tab page (an empty placeholder carrying its tab id) for the tab bar.
  QWidget* create_tab_page(const QString& tab_id) const;
  void install_plan_tab_close_button(int index);
  // Whether the point (in tab-bar coordinates) hit a tab's close area; the
  // close request is emitted then.
  bool close_plan_tab_at_position(const QPoint& point);
  QString tab_id_at(int index) const;
  void schedule_responsive_table_fit();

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

  QLabel* 当前彩种值标签() const { return m_lottery; }
  QLabel* 最新期号值标签() const { return m_issue; }
  QLabel* 开奖号码值标签() const { return m_draw; }
  QLabel* AI状态值标签() const { return m_ai_state; }
  QSplitter* 主分割器() const { return m_splitter; }
  QTreeWidget* 项目树() const { return m_tree; }
  QLabel* 计划库状态标签() const { return m_library_badge; }
  QLabel* 计划列表提示标签() const { return m_list_hint; }
  QTabWidget* 计划页签控件() const { return m_tabs; }
  QTabBar* plan_tab_bar() const { return m_tab_bar; }
  QFrame* plan_parameter_toolbar() const { return m_toolbar; }
  QStackedWidget* plan_content_stack() const { return m_stack; }
  QFrame* plan_empty_state_panel() const { return m_empty_panel; }
  QLabel* plan_empty_state_text() const { return m_empty_text; }
  QTableWidget* 计划表格() const { return m_plan_table; }
  QComboBox* 星级下拉() const { return m_star; }
  QWidget* 星级字段组() const { return m_star_group; }
  QComboBox* 位置下拉() const { return m_position; }
  QComboBox* 玩法模板下拉() const { return m_template; }
  QComboBox* 风险模式下拉() const { return m_risk; }
  QPushButton* 风险模式帮助按钮() const { return m_risk_help; }
  QLabel* 出号范围标签() const { return m_range; }
  QLabel* 方案状态标签() const { return m_status_pill; }
  QToolButton* advanced_toggle_button() const { return m_advanced_toggle; }
  QFrame* advanced_settings_container() const { return m_advanced; }
  QComboBox* 参数策略下拉() const { return m_strategy; }
  QComboBox* 出号数量方式下拉() const { return m_output_mode; }
  QSpinBox* AI推荐比例输入() const { return m_ratio; }
  QSpinBox* 出号数量输入() const { return m_output_count; }
  QComboBox* 周期方式下拉() const { return m_period_mode; }
  QSpinBox* 预测周期输入() const { return m_period; }
  QPushButton* 恢复AI参数按钮() const { return m_reset_ai; }
  QSpinBox* 参考期数输入() const { return m_reference; }
  QSpinBox* 展示候选输入() const { return m_candidates; }
  QLabel* 参数来源标签() const { return m_source_hint; }
  QPushButton* 趋势分析按钮() const { return m_trend; }
  QLabel* 组号数量标签() const { return m_group_count; }
  QLabel* 出号状态标签() const { return m_output_state; }
  QLabel* 出号标题标签() const { return m_output_title; }
  ExternalNumberTextEdit* 推荐号文本框() const { return m_numbers; }
  QPushButton* 号码上一页按钮() const { return m_prev_page; }
  QLabel* 号码页码标签() const { return m_page_label; }
  QPushButton* 号码下一页按钮() const { return m_next_page; }
  QTableWidget* 出号统计表() const { return m_stats; }
  QFrame* safew_runtime_bar() const { return m_safew_bar; }
  QLabel* safew_runtime_status_label() const { return m_safew_state; }
  QLabel* safew_runtime_detail_label() const { return m_safew_detail; }
  QPushButton* safew_runtime_resume_button() const { return m_safew_resume; }
  QPushButton* 复制号码按钮() const { return m_copy; }
  QPushButton* 加入返奖按钮() const { return m_add; }
  QPushButton* 发送计划按钮() const { return m_send; }
  QPushButton* 发送记录按钮() const { return m_records; }
  QPushButton* 群发设置按钮() const { return m_mass_settings; }
  QLabel* 当前计划信息值() const { return m_info; }
  QLabel* 当前计划状态值() const { return m_state; }
  QLabel* 当前预测周期值() const { return m_forecast; }
  QLabel* 风险提示值() const { return m_risk_text; }
  QLabel* fixed_disclaimer_label() const { return m_disclaimer; }

 Q_SIGNALS:
  // A close button or the close area of a tab was clicked; the id goes
  // first so a tab moved meanwhile is still the one closed.
  void close_tab_requested(const QString& tab_id, int index);
  // The result panel's buttons.
  void copy_numbers_requested();
  void add_to_smart_betting_requested();
  void trend_chart_requested();

 private:
  QFrame* build_top_draw_panel();
  QSplitter* build_main_workspace();
  QFrame* build_bottom_info_bar();
  QFrame* build_plan_library_panel();
  QFrame* build_plan_list_panel();
  QFrame* build_parameter_toolbar();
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
  QFrame* m_toolbar = nullptr;
  QStackedWidget* m_stack = nullptr;
  QFrame* m_empty_panel = nullptr;
  QLabel* m_empty_text = nullptr;
  QTableWidget* m_plan_table = nullptr;
  QComboBox* m_star = nullptr;
  QWidget* m_star_group = nullptr;
  QComboBox* m_position = nullptr;
  QComboBox* m_template = nullptr;
  QComboBox* m_risk = nullptr;
  QPushButton* m_risk_help = nullptr;
  QLabel* m_range = nullptr;
  QLabel* m_status_pill = nullptr;
  QToolButton* m_advanced_toggle = nullptr;
  QFrame* m_advanced = nullptr;
  QComboBox* m_strategy = nullptr;
  QComboBox* m_output_mode = nullptr;
  QSpinBox* m_ratio = nullptr;
  QSpinBox* m_output_count = nullptr;
  QComboBox* m_period_mode = nullptr;
  QSpinBox* m_period = nullptr;
  QPushButton* m_reset_ai = nullptr;
  QSpinBox* m_reference = nullptr;
  QSpinBox* m_candidates = nullptr;
  QLabel* m_source_hint = nullptr;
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
