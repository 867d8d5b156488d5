/*
 * Builds the toolbar of plan parameters and translates between its widgets and a plain settings
 * record. build() creates and fills the widgets and connects them to the form's signals last; the
 * other methods work on those widgets, so it has to run first. User edits leave as signals, and 读取
 * then collects the current values in one go. Values set from code go in with the widget's signals
 * blocked, so they are not reported back as edits and cannot start a loop between page and form.
 */
#include "界面模块/计划追号/plan_parameter_form.h"

#include "界面模块/计划追号/plan_tracking_layouts.h"
#include "界面模块/通用组件/wrapped_height_label.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace plan_parameter_form {

// Packs the position indexes as item data of the position box; 读取索引 is the inverse, and the two
// have to change together.
QVariantList 索引数据(const std::vector<int>& indices) {
  QVariantList list;
  for (int index : indices) {
    list.append(index);
  }
  return list;
}

// An invalid value, such as the data of a box with nothing selected, gives an empty list.
std::vector<int> 读取索引(const QVariant& data) {
  std::vector<int> indices;
  for (const QVariant& value : data.toList()) {
    indices.push_back(value.toInt());
  }
  return indices;
}

void 选择文本(QComboBox* combo, const QString& text) {
  const QSignalBlocker blocker(combo);
  // Needs the exact text, including case. An unknown text leaves the selection as it was and
  // reports nothing.
  const int index = combo->findText(text);
  if (index >= 0) {
    combo->setCurrentIndex(index);
  }
}

// A box that tells when it has taken a new font or style: it drops the size
// it measured before as it takes them, so it is measured again after.
class 量度变更下拉 final : public QComboBox {
 public:
  using QComboBox::QComboBox;

  // May be empty: it is tested before the call, so the box also works before a callback is set.
  std::function<void()> 量度变更后;

 protected:
  void changeEvent(QEvent* event) override {
    QComboBox::changeEvent(event);
    if ((event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) &&
        量度变更后) {
      量度变更后();
    }
  }
};

}  // namespace plan_parameter_form

using namespace plan_parameter_form;
using namespace plan_tracking_layouts;

PlanParameterForm::PlanParameterForm(QObject* parent) : QObject(parent) {}

// With AdjustToContents the size hint follows the widest entry. The minimum is replaced and not
// just raised, so it can also shrink again when the names or the font get smaller.
void PlanParameterForm::fit_template_names() {
  m_template->setMinimumWidth(m_template->sizeHint().width());
}

QFrame* PlanParameterForm::build() {
  // Has no parent yet; the caller places it, and the widgets below belong to it as its children.
  m_toolbar = new QFrame();
  m_toolbar->setObjectName(QStringLiteral("parameterToolbar"));
  auto* layout = new QVBoxLayout(m_toolbar);
  layout->setContentsMargins(10, 8, 10, 8);
  layout->setSpacing(8);

  auto* grid = new QGridLayout();
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(6);
  m_star = 下拉({QStringLiteral("一星"), QStringLiteral("二星"), QStringLiteral("三星"),
                 QStringLiteral("四星"), QStringLiteral("五星")},
                m_toolbar);
  m_star->setToolTip(QStringLiteral("选择计划分析星级"));
  // The whole group is kept, not just the box, so that 设置星级可见 hides the caption together with it.
  m_star_group = 字段组(QStringLiteral("星级"), m_star);
  m_position = new QComboBox(m_toolbar);
  m_position->setMinimumWidth(126);
  m_position->setMinimumContentsLength(6);
  m_position->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  m_position->setToolTip(QStringLiteral("选择参与计划分析的位置组合"));
  QWidget* position_group = 字段组(QStringLiteral("位置"), m_position);
  auto* template_box = new 量度变更下拉(m_toolbar);
  m_template = template_box;
  // At least as wide as its longest template name, so the chosen one is
  // never cut: the toolbar wraps its fields instead. The names are often in
  // before the page's style gives the box its font.
  m_template->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // The callback reads m_template, which is set just above. It holds a bare pointer to the form,
  // so the form has to live as long as the box; the connections below end by themselves when
  // either side goes.
  template_box->量度变更后 = [this] { fit_template_names(); };
  connect(m_template->model(), &QAbstractItemModel::rowsInserted, this,
          &PlanParameterForm::fit_template_names);
  connect(m_template->model(), &QAbstractItemModel::modelReset, this,
          &PlanParameterForm::fit_template_names);
  m_template->setToolTip(QStringLiteral("选择号码或趋势玩法模板"));
  QWidget* template_group = 字段组(QStringLiteral("玩法模板"), m_template);
  m_risk =
      下拉({QStringLiteral("均衡"), QStringLiteral("稳健"), QStringLiteral("进取")}, m_toolbar);
  m_risk->setToolTip(QStringLiteral("只修正 AI 推荐计划周期；分析窗口由参数策略控制"));
  m_risk_help = new QPushButton(QStringLiteral("?"), m_toolbar);
  m_risk_help->setObjectName(QStringLiteral("helpIconButton"));
  m_risk_help->setAccessibleName(QStringLiteral("风险模式说明"));
  m_risk_help->setToolTip(QStringLiteral("查看稳健、均衡、进取三种风险模式说明"));
  m_risk_help->setFixedSize(22, 22);
  QWidget* risk_group = 字段组(QStringLiteral("风险模式"), m_risk, m_risk_help);
  layout->addLayout(grid);
  auto* fields = new 自适应字段网格(
      m_toolbar, grid, {{m_star_group}, {position_group}, {template_group}, {risk_group}}, 4, 2);
  fields->setObjectName(QString::fromLatin1(工具条网格名));

  auto* summary = new QGridLayout();
  summary->setHorizontalSpacing(8);
  summary->setVerticalSpacing(6);
  m_range = new WrappedHeightLabel(QStringLiteral("自动计算：等待分析"), m_toolbar);
  m_range->setObjectName(QStringLiteral("planMetricPill"));
  // The automatic-parameter line and the run state can be long; they wrap
  // rather than widen the column.
  m_range->setWordWrap(true);
  m_status_pill = new WrappedHeightLabel(QStringLiteral("自动追踪"), m_toolbar);
  m_status_pill->setObjectName(QStringLiteral("planMetricPill"));
  m_status_pill->setWordWrap(true);
  m_advanced_toggle = new QToolButton(m_toolbar);
  m_advanced_toggle->setObjectName(QStringLiteral("advancedToggleButton"));
  m_advanced_toggle->setToolButtonStyle(Qt::ToolButtonTextOnly);
  m_advanced_toggle->setText(QStringLiteral("更多设置"));
  m_advanced_toggle->setMinimumWidth(92);
  m_advanced_toggle->setCheckable(true);
  m_advanced_toggle->setToolTip(QStringLiteral("展开分析策略、出号数量和计划周期设置"));
  // Tied to toggled rather than clicked, so a setChecked from code opens or closes the panel too,
  // unless the button's signals are blocked.
  connect(m_advanced_toggle, &QToolButton::toggled, this,
          &PlanParameterForm::set_advanced_parameters_visible);
  // The spare width goes to the automatic-parameter line, which would
  // otherwise wrap into a narrow column of short lines.
  new 摘要行布局(m_toolbar, summary, m_range, m_status_pill, m_advanced_toggle);
  layout->addLayout(summary);

  m_advanced = new QFrame(m_toolbar);
  m_advanced->setObjectName(QStringLiteral("advancedParameters"));
  auto* advanced = new QGridLayout(m_advanced);
  advanced->setContentsMargins(0, 8, 0, 0);
  advanced->setHorizontalSpacing(8);
  advanced->setVerticalSpacing(7);
  m_strategy =
      下拉({QStringLiteral("多窗均衡"), QStringLiteral("长期稳态"), QStringLiteral("近期响应")},
           m_advanced);
  m_strategy->setMinimumHeight(36);
  m_strategy->setMaximumWidth(148);
  m_strategy->setToolTip(
      QStringLiteral("选择候选评分使用的历史窗口和权重；与风险模式、目标覆盖率相互独立"));
  QWidget* strategy_group = 字段组(QStringLiteral("参数策略"), m_strategy);
  m_output_mode = 下拉({QStringLiteral("AI推荐数量"), QStringLiteral("手动设置")}, m_advanced);
  m_output_mode->setMinimumHeight(36);
  m_output_mode->setMaximumWidth(142);
  QWidget* output_mode_group = 字段组(QStringLiteral("出号模式"), m_output_mode);
  m_ratio = 数字输入框(10, 80, 50, 96, m_advanced);
  m_ratio->setToolTip(QStringLiteral("目标单式覆盖比例；不定位胆会先换算成展开后的单式比例"));
  QWidget* ratio_group = 字段组(QStringLiteral("目标覆盖率%"), m_ratio);
  m_output_count = 数字输入框(1, 200000, 5, 112, m_advanced);
  QWidget* output_count_group = 字段组(QStringLiteral("输出数量"), m_output_count);
  m_period_mode = 下拉({QStringLiteral("AI推荐周期"), QStringLiteral("手动设置")}, m_advanced);
  m_period_mode->setMinimumHeight(36);
  m_period_mode->setMaximumWidth(176);
  QWidget* period_mode_group = 字段组(QStringLiteral("周期模式"), m_period_mode);
  m_period = 数字输入框(1, 30, 3, 96, m_advanced);
  // Locked from the start; the page opens it through 锁定 with 数值::计划周期.
  锁定数字框(m_period, true);
  QWidget* period_group = 字段组(QStringLiteral("计划期数"), m_period);
  m_reset_ai = 次要按钮(QStringLiteral("恢复AI推荐"),
                        QStringLiteral("恢复多窗均衡、AI出号数量和AI计划周期"), m_advanced);
  m_reset_ai->setMinimumHeight(34);
  new 自适应字段网格(m_advanced, advanced,
                     {{strategy_group},
                      {output_mode_group},
                      {ratio_group},
                      {output_count_group},
                      {period_mode_group},
                      {period_group},
                      {m_reset_ai, Qt::AlignBottom}},
                     4, -1);
  // Matches the unchecked toggle button, which starts out offering to open the panel.
  m_advanced->hide();
  layout->addWidget(m_advanced);

  // Held values only, placed in no layout.
  m_reference = 数字输入框(8, 1000, 80, 112, m_toolbar);
  // Hidden explicitly, because a child in no layout would otherwise appear in the toolbar's corner
  // along with it. 读取 still returns its value.
  m_reference->hide();
  m_candidates = 数字输入框(1, 20, 8, 96, m_toolbar);
  m_candidates->hide();
  m_source_hint = 标签(QString(), QStringLiteral("parameterSourceHint"), m_toolbar);
  m_source_hint->hide();

  // The connections come after the boxes have been filled, so the starting entries and values are
  // not reported as user changes.
  connect(m_star, &QComboBox::currentTextChanged, this, &PlanParameterForm::star_changed);
  connect(m_position, &QComboBox::currentIndexChanged, this, &PlanParameterForm::position_changed);
  connect(m_template, &QComboBox::currentTextChanged, this, &PlanParameterForm::template_changed);
  connect(m_risk, &QComboBox::currentTextChanged, this, &PlanParameterForm::risk_changed);
  connect(m_risk_help, &QPushButton::clicked, this, &PlanParameterForm::risk_help_requested);
  connect(m_strategy, &QComboBox::currentTextChanged, this, &PlanParameterForm::strategy_changed);
  connect(m_output_mode, &QComboBox::currentTextChanged, this,
          &PlanParameterForm::output_mode_changed);
  connect(m_period_mode, &QComboBox::currentTextChanged, this,
          &PlanParameterForm::period_mode_changed);
  connect(m_ratio, &QSpinBox::valueChanged, this, &PlanParameterForm::ratio_changed);
  // Both boxes share one signal, so a listener learns that a number changed and reads the current
  // values to see which. The hidden reference and candidate boxes are not connected at all.
  for (QSpinBox* box : {m_output_count, m_period}) {
    connect(box, &QSpinBox::valueChanged, this, &PlanParameterForm::user_number_changed);
  }
  connect(m_reset_ai, &QPushButton::clicked, this, &PlanParameterForm::reset_ai_requested);
  return m_toolbar;
}

// Reads what the widgets show, locked and hidden ones included. The modes are recovered from the
// displayed text, so an entry renamed in build() also has to be known to its 读取 function and to
// the matching text function. With no position or template selected, the index list or the
// template id comes back empty.
PlanParameterForm::设置 PlanParameterForm::读取() const {
  设置 s;
  s.星级文本 = m_star->currentText();
  s.位置名称 = m_position->currentText();
  s.位置索引列表 = 读取索引(m_position->currentData());
  s.模板编号 = m_template->currentData().toString();
  s.模板文本 = m_template->currentText();
  s.策略 = 读取参数策略(m_strategy->currentText());
  s.风险 = 读取风险模式(m_risk->currentText());
  s.出号数量模式 = 读取出号数量方式(m_output_mode->currentText());
  s.AI推荐比例 = m_ratio->value();
  s.出号数量 = m_output_count->value();
  s.周期方式 = 读取计划周期方式(m_period_mode->currentText());
  s.计划周期 = m_period->value();
  s.参考期数 = m_reference->value();
  s.展示候选数 = m_candidates->value();
  return s;
}

void PlanParameterForm::设置星级选项(const QStringList& texts, const QString& current) {
  const QSignalBlocker blocker(m_star);
  QStringList shown;
  for (int i = 0; i < m_star->count(); ++i) {
    shown.append(m_star->itemText(i));
  }
  // The entries are rebuilt only when they differ in text or order, so repeated calls with the
  // same list leave them alone.
  if (shown != texts) {
    m_star->clear();
    m_star->addItems(texts);
  }
  // A text not in the list changes nothing: after a rebuild the first entry then stays selected,
  // otherwise the earlier one.
  m_star->setCurrentText(current);
}

void PlanParameterForm::设置星级可见(bool visible) { m_star_group->setVisible(visible); }

// Refilling drops the earlier choice, and the first entry added becomes the current one, silently.
// To keep a choice, call 选择位置 afterwards.
void PlanParameterForm::设置位置选项(
    const std::vector<std::pair<QString, std::vector<int>>>& options) {
  const QSignalBlocker blocker(m_position);
  m_position->clear();
  for (const auto& [name, indices] : options) {
    m_position->addItem(name, 索引数据(indices));
  }
}

void PlanParameterForm::选择位置(const std::vector<int>& indices) {
  for (int i = 0; i < m_position->count(); ++i) {
    // Compares whole lists, order included: {0, 1} does not match {1, 0}. The first match wins,
    // and without one the selection stays.
    if (读取索引(m_position->itemData(i)) == indices) {
      const QSignalBlocker blocker(m_position);
      m_position->setCurrentIndex(i);
      return;
    }
  }
}

void PlanParameterForm::设置模板选项(const std::vector<std::pair<QString, QString>>& options) {
  // Silences the box but not its model, so the rows added below still reach fit_template_names and
  // the minimum width follows the new names.
  const QSignalBlocker blocker(m_template);
  m_template->clear();
  for (const auto& [text, id] : options) {
    m_template->addItem(text, id);
  }
}

void PlanParameterForm::选择模板(const QString& id) {
  const QSignalBlocker blocker(m_template);
  const int index = m_template->findData(id);
  // An unknown id falls back to the first template, and an empty list to no selection (-1). This
  // differs from the text-based choices, which keep the old selection.
  m_template->setCurrentIndex(index >= 0 ? index : (m_template->count() > 0 ? 0 : -1));
}

// This and the next three methods go through the display text, so the text function has to return
// exactly an entry of the box; any other text is silently ignored.
void PlanParameterForm::选择策略(参数策略 strategy) {
  选择文本(m_strategy, 参数策略文本(strategy));
}

void PlanParameterForm::选择风险(风险模式 mode) { 选择文本(m_risk, 风险模式文本(mode)); }

void PlanParameterForm::选择出号数量方式(出号数量方式 mode) {
  选择文本(m_output_mode, 出号数量方式文本(mode));
}

void PlanParameterForm::选择周期方式(计划周期方式 mode) {
  选择文本(m_period_mode, 计划周期方式文本(mode));
}

QSpinBox* PlanParameterForm::数字框(数值 field) const {
  switch (field) {
    case 数值::AI推荐比例:
      return m_ratio;
    case 数值::出号数量:
      return m_output_count;
    case 数值::计划周期:
      return m_period;
    case 数值::参考期数:
      return m_reference;
    case 数值::展示候选数:
      return m_candidates;
  }
  // Reached only by a value without a case above. A new 数值 entry needs its own case, or its reads,
  // writes and locks would land on the ratio box.
  return m_ratio;
}

// The spin box clamps to its current range without a word: with a maximum of 200, a value of 500
// is stored as 200. Set the limits first and the value after.
void PlanParameterForm::设置数值(数值 field, int value) {
  QSpinBox* box = 数字框(field);
  const QSignalBlocker blocker(box);
  box->setValue(value);
}

void PlanParameterForm::设置出号上限(int maximum) {
  // Lowering the maximum pulls the current value down with it, from 300 to 120 for a maximum of
  // 120. The blocker keeps that from counting as a user edit, so read the value again afterwards.
  const QSignalBlocker blocker(m_output_count);
  m_output_count->setMaximum(maximum);
}

void PlanParameterForm::设置比例口径(int maximum, int step, const QString& tip) {
  const QSignalBlocker blocker(m_ratio);
  // The lower end stays at 10. A smaller maximum leaves 10 as the only value, and a current value
  // above the new maximum drops to it without a signal.
  m_ratio->setRange(10, maximum);
  m_ratio->setSingleStep(step);
  m_ratio->setToolTip(tip);
}

void PlanParameterForm::锁定(数值 field, bool locked) { 锁定数字框(数字框(field), locked); }

void PlanParameterForm::显示参数摘要(const QString& text) { m_range->setText(text); }

void PlanParameterForm::显示方案状态(const QString& text) { m_status_pill->setText(text); }

void PlanParameterForm::设置可见(bool visible) {
  m_toolbar->setVisible(visible);
  if (!visible) {
    // With toggled silenced, the button and the panel are set one after the other. The direct call
    // closes the panel whatever the button's state was, so a toolbar shown again starts folded.
    const QSignalBlocker blocker(m_advanced_toggle);
    m_advanced_toggle->setChecked(false);
    set_advanced_parameters_visible(false);
  }
}

// Follows the toggle button but does not set it: a caller other than the button has to bring its
// checked state in line, as 设置可见 does.
void PlanParameterForm::set_advanced_parameters_visible(bool visible) {
  m_advanced->setVisible(visible);
  m_advanced_toggle->setText(visible ? QStringLiteral("收起设置") : QStringLiteral("更多设置"));
  m_advanced_toggle->setToolTip(visible ? QStringLiteral("收起分析策略、出号数量和计划周期设置")
                                        : QStringLiteral("展开分析策略、出号数量和计划周期设置"));
}
