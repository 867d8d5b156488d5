#pragma once

#include "界面模块/计划追号/计划页签记录.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;
class QWidget;

// The parameter toolbar of the plan work area: star, position, template and
// risk, the automatic-parameter line with the run state, and the advanced
// settings behind "更多设置". It offers the chosen settings as one typed
// value and takes what the page shows; every setter leaves the user-action
// signals quiet, so only the user's own edits reach the page.
class PlanParameterForm : public QObject {
  Q_OBJECT

 public:
  // The numbers of the form.
  enum class 数值 { AI推荐比例, 出号数量, 计划周期, 参考期数, 展示候选数 };

  struct 设置 {
    QString 星级文本;
    QString 位置名称;
    std::vector<int> 位置索引列表;
    // The chosen template's id; its shown name when the item carries none.
    QString 模板编号;
    QString 模板文本;
    参数策略 策略 = 参数策略::多窗均衡;
    风险模式 风险 = 风险模式::均衡;
    出号数量方式 出号数量模式 = 出号数量方式::AI推荐数量;
    int AI推荐比例 = 0;
    int 出号数量 = 0;
    计划周期方式 周期方式 = 计划周期方式::AI推荐周期;
    int 计划周期 = 0;
    int 参考期数 = 0;
    int 展示候选数 = 0;
  };

  explicit PlanParameterForm(QObject* parent);

  QFrame* build();
  // What build() made.
  QFrame* toolbar() const { return m_toolbar; }

  设置 读取() const;

  // The star texts offered (kept when unchanged) and the one chosen.
  void 设置星级选项(const QStringList& texts, const QString& current);
  void 设置星级可见(bool visible);
  // Names with their position indices; the choice is made by 选择位置.
  void 设置位置选项(const std::vector<std::pair<QString, std::vector<int>>>& options);
  void 选择位置(const std::vector<int>& indices);
  // Shown names with their template ids.
  void 设置模板选项(const std::vector<std::pair<QString, QString>>& options);
  // The template of that id, else the first one.
  void 选择模板(const QString& id);
  void 选择策略(参数策略 strategy);
  void 选择风险(风险模式 mode);
  void 选择出号数量方式(出号数量方式 mode);
  void 选择周期方式(计划周期方式 mode);
  void 设置数值(数值 field, int value);
  void 设置出号上限(int maximum);
  void 设置比例口径(int maximum, int step, const QString& tip);
  // Read-only without buttons when locked.
  void 锁定(数值 field, bool locked);

  void 显示参数摘要(const QString& text);
  void 显示方案状态(const QString& text);
  // Hidden with its advanced settings folded.
  void 设置可见(bool visible);
  void set_advanced_parameters_visible(bool visible);

 Q_SIGNALS:
  void star_changed();
  void position_changed();
  void template_changed();
  void risk_changed();
  void risk_help_requested();
  void strategy_changed();
  void output_mode_changed();
  void period_mode_changed();
  void ratio_changed();
  // The output count or the plan period, the user's own numbers.
  void user_number_changed();
  void reset_ai_requested();

 private:
  friend class PlanTrackingViewProbe;

  QSpinBox* 数字框(数值 field) const;
  // The template box at least as wide as its longest name, measured in the
  // font it has now: again whenever its names, its font or its style change.
  void fit_template_names();

  QFrame* m_toolbar = nullptr;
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
};
