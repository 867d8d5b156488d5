#include "界面模块/计划追号/计划自动参数控制.h"

#include "数据模块/彩票开奖配置.h"
#include "界面模块/计划追号/plan_tracking_dialogs.h"
#include "界面模块/计划追号/plan_tracking_view.h"
#include "界面模块/计划追号/计划位置组合.h"
#include "界面模块/计划追号/计划开奖判定控制.h"
#include "界面模块/计划追号/计划生成流程.h"
#include "界面模块/计划追号/计划结果显示.h"
#include "界面模块/计划追号/计划结果面板控制.h"
#include "界面模块/计划追号/计划页签控制.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>

namespace 计划自动参数控制_cpp {

namespace 显示 = 计划结果显示;

// Keeps the synchronising flag set for a scope, also when it unwinds.
class 同步范围 {
 public:
  explicit 同步范围(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
  ~同步范围() { m_flag = m_previous; }
  同步范围(const 同步范围&) = delete;
  同步范围& operator=(const 同步范围&) = delete;

 private:
  bool& m_flag;
  bool m_previous;
};

std::vector<int> 读取索引(const QVariant& data) {
  std::vector<int> indices;
  for (const QVariant& value : data.toList()) {
    indices.push_back(value.toInt());
  }
  return indices;
}

QVariantList 写入索引(const std::vector<int>& indices) {
  QVariantList list;
  for (int index : indices) {
    list.append(index);
  }
  return list;
}

void 选择文本(QComboBox* combo, const QString& text) {
  const QSignalBlocker blocker(combo);
  const int index = combo->findText(text);
  if (index >= 0) {
    combo->setCurrentIndex(index);
  }
}

void 设置数值(QSpinBox* box, int value) {
  const QSignalBlocker blocker(box);
  box->setValue(value);
}

}  // namespace 计划自动参数控制_cpp

using namespace 计划自动参数控制_cpp;

计划自动参数控制::计划自动参数控制(计划追号页面上下文& 上下文, 计划号码池生成器& pool,
                                   const 计划追号AI融合服务& fusion, const QString& report_path)
    : m_ctx(上下文),
      m_pool(pool),
      m_science(std::make_unique<PlanTrackingScienceMixin>(pool, fusion, report_path)) {
  m_auto_refresh = new QTimer(this);
  m_auto_refresh->setSingleShot(true);
  m_auto_refresh->setInterval(自动刷新延迟毫秒);
  connect(m_auto_refresh, &QTimer::timeout, this, &计划自动参数控制::run_auto_plan_refresh);
}

计划自动参数控制::~计划自动参数控制() = default;

void 计划自动参数控制::连接控件() {
  PlanTrackingView& v = m_ctx.视图();
  connect(v.星级下拉(), &QComboBox::currentTextChanged, this,
          &计划自动参数控制::handle_star_changed);
  connect(v.位置下拉(), &QComboBox::currentIndexChanged, this, [this] { 参数已变更(true); });
  connect(v.玩法模板下拉(), &QComboBox::currentTextChanged, this,
          &计划自动参数控制::handle_template_changed);
  connect(v.风险模式下拉(), &QComboBox::currentTextChanged, this, [this] { 参数已变更(true); });
  connect(v.风险模式帮助按钮(), &QPushButton::clicked, this,
          &计划自动参数控制::show_risk_mode_help);
  connect(v.参数策略下拉(), &QComboBox::currentTextChanged, this,
          &计划自动参数控制::handle_parameter_strategy_changed);
  connect(v.出号数量方式下拉(), &QComboBox::currentTextChanged, this,
          &计划自动参数控制::handle_output_mode_changed);
  connect(v.周期方式下拉(), &QComboBox::currentTextChanged, this,
          &计划自动参数控制::handle_period_mode_changed);
  connect(v.AI推荐比例输入(), &QSpinBox::valueChanged, this, [this] { 参数已变更(true); });
  // The count and the period are the user's own numbers: no defaults follow.
  for (QSpinBox* box : {v.出号数量输入(), v.预测周期输入()}) {
    connect(box, &QSpinBox::valueChanged, this, [this] { 参数已变更(false); });
  }
  connect(v.恢复AI参数按钮(), &QPushButton::clicked, this,
          &计划自动参数控制::reset_advanced_parameters_to_ai);
}

int 计划自动参数控制::当前星级数字() const {
  return 显示::星级文本到数字(m_ctx.视图().星级下拉()->currentText()).value_or(1);
}

std::optional<计划玩法模板> 计划自动参数控制::当前模板() const {
  QComboBox* combo = m_ctx.视图().玩法模板下拉();
  QString id = combo->currentData().toString();
  if (id.isEmpty()) {
    id = combo->currentText().isEmpty() ? QStringLiteral("直选大底") : combo->currentText();
  }
  return 查找计划玩法模板(id, 当前星级数字());
}

void 计划自动参数控制::同步星级选项(const std::vector<int>& allowed_in, std::optional<int> star) {
  std::vector<int> allowed;
  for (int value : allowed_in.empty() ? std::vector<int>{1, 2, 3, 4, 5} : allowed_in) {
    if (value >= 1 && value <= 5 &&
        std::find(allowed.begin(), allowed.end(), value) == allowed.end()) {
      allowed.push_back(value);
    }
  }
  std::sort(allowed.begin(), allowed.end());
  if (allowed.empty()) {
    allowed = {1};
  }
  int chosen = star.value_or(当前星级数字());
  if (std::find(allowed.begin(), allowed.end(), chosen) == allowed.end()) {
    chosen = allowed.front();
  }
  QStringList texts;
  for (int value : allowed) {
    texts.append(显示::数字到星级文本(value));
  }
  QComboBox* combo = m_ctx.视图().星级下拉();
  const QSignalBlocker blocker(combo);
  QStringList current;
  for (int i = 0; i < combo->count(); ++i) {
    current.append(combo->itemText(i));
  }
  if (current != texts) {
    combo->clear();
    combo->addItems(texts);
  }
  combo->setCurrentText(显示::数字到星级文本(chosen));
}

void 计划自动参数控制::同步模板专属控件口径(const std::optional<计划玩法模板>& t) {
  if (!t) {
    return;
  }
  同步星级选项(t->允许星级列表, 当前星级数字());
  const bool positional = t->候选类型 == 计划位置组合::定位胆候选类型;
  m_ctx.视图().星级字段组()->setVisible(!positional);
  QSpinBox* ratio = m_ctx.视图().AI推荐比例输入();
  const QSignalBlocker blocker(ratio);
  ratio->setRange(10, PlanTrackingScienceMixin::AI推荐比例上限(&*t));
  ratio->setSingleStep(positional ? 10 : 1);
  ratio->setToolTip(
      positional ? QStringLiteral("单位置按 10% 一个胆码换算；全位置按五星位置空间反推胆码数量")
                 : QStringLiteral("目标单式覆盖比例；不定位胆会先换算成展开后的单式比例"));
}

std::vector<int> 计划自动参数控制::位置下拉索引() const {
  return 读取索引(m_ctx.视图().位置下拉()->currentData());
}

void 计划自动参数控制::重建位置选项() {
  const std::vector<int> remembered = 位置下拉索引();
  QComboBox* combo = m_ctx.视图().位置下拉();
  {
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (const auto& [name, indices] : 计划位置组合::生成列表(
             当前星级数字(), 当前模板(), 获取彩种号码位数(m_ctx.当前彩种代码()))) {
      combo->addItem(name, 写入索引(indices));
    }
  }
  if (!remembered.empty()) {
    设置位置选项(remembered);
  }
}

void 计划自动参数控制::设置位置选项(const std::vector<int>& indices) {
  QComboBox* combo = m_ctx.视图().位置下拉();
  for (int i = 0; i < combo->count(); ++i) {
    if (读取索引(combo->itemData(i)) == indices) {
      const QSignalBlocker blocker(combo);
      combo->setCurrentIndex(i);
      return;
    }
  }
}

void 计划自动参数控制::重建模板选项() {
  QComboBox* combo = m_ctx.视图().玩法模板下拉();
  const QString remembered = combo->currentData().toString();
  {
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (const 计划玩法模板& t : 获取星级可用模板列表(当前星级数字())) {
      combo->addItem(t.名称 + QStringLiteral(" · ") + t.分类, t.模板编号);
    }
  }
  设置模板选项(remembered);
}

void 计划自动参数控制::设置模板选项(const QString& 模板编号) {
  const QString id = 模板编号.isEmpty() ? QStringLiteral("直选大底") : 模板编号;
  QComboBox* combo = m_ctx.视图().玩法模板下拉();
  const QSignalBlocker blocker(combo);
  const int index = combo->findData(id);
  combo->setCurrentIndex(index >= 0 ? index : (combo->count() > 0 ? 0 : -1));
}

自动参数环境 计划自动参数控制::参数环境() const {
  自动参数环境 env;
  env.彩种代码 = m_ctx.当前彩种代码();
  env.历史数量 = static_cast<int>(m_ctx.开奖记录列表().size());
  env.开奖频率秒 = m_ctx.开奖频率秒();
  env.当前位置索引列表 = 位置下拉索引();
  return env;
}

计划页签参数 计划自动参数控制::读取控件参数() const {
  const PlanTrackingView& v = m_ctx.视图();
  计划页签参数 p;
  const std::optional<计划玩法模板> t = 当前模板();
  p.星级 = t && t->候选类型 == 计划位置组合::定位胆候选类型 ? 1 : 当前星级数字();
  const std::vector<int> indices = 位置下拉索引();
  p.位置名称 =
      v.位置下拉()->currentText().isEmpty() ? QStringLiteral("个位") : v.位置下拉()->currentText();
  p.位置索引列表 = indices.empty() ? std::vector<int>{0} : indices;
  p.模板编号 = t ? t->模板编号 : QStringLiteral("直选大底");
  p.策略 = 读取参数策略(v.参数策略下拉()->currentText());
  p.风险 = 读取风险模式(v.风险模式下拉()->currentText());
  p.出号数量模式 = 读取出号数量方式(v.出号数量方式下拉()->currentText());
  p.AI推荐比例 = v.AI推荐比例输入()->value();
  p.出号数量 = v.出号数量输入()->value();
  p.周期方式 = 读取计划周期方式(v.周期方式下拉()->currentText());
  p.计划周期 = v.预测周期输入()->value();
  p.参考期数 = v.参考期数输入()->value();
  p.展示候选数 = v.展示候选输入()->value();
  return p;
}

void 计划自动参数控制::载入页签(计划页签& tab) {
  PlanTrackingView& v = m_ctx.视图();
  const 同步范围 guard(m_syncing);
  const QString id = tab.参数.模板编号.isEmpty() ? QStringLiteral("直选大底") : tab.参数.模板编号;
  std::optional<计划玩法模板> t = 查找计划玩法模板(id, tab.参数.星级);
  if (!t) {
    t = 查找计划玩法模板(id);
  }
  if (t && !t->支持星级(tab.参数.星级)) {
    tab.参数.星级 = t->允许星级列表.front();
  }
  同步星级选项(t ? t->允许星级列表 : std::vector<int>{}, tab.参数.星级);
  重建模板选项();
  设置模板选项(id);
  同步模板专属控件口径(当前模板());
  重建位置选项();
  设置位置选项(tab.参数.位置索引列表.empty() ? std::vector<int>{0} : tab.参数.位置索引列表);
  选择文本(v.参数策略下拉(), 参数策略文本(tab.参数.策略));
  选择文本(v.风险模式下拉(), 风险模式文本(tab.参数.风险));
  选择文本(v.出号数量方式下拉(), 出号数量方式文本(tab.参数.出号数量模式));
  设置数值(v.AI推荐比例输入(),
           PlanTrackingScienceMixin::规范化AI推荐比例(t ? &*t : nullptr, tab.参数.AI推荐比例));
  if (const std::optional<计划玩法模板> current = 当前模板()) {
    const QSignalBlocker blocker(v.出号数量输入());
    v.出号数量输入()->setMaximum(
        std::max<int>(1, static_cast<int>(m_pool.号码池大小(*current, 当前星级数字()))));
  }
  设置数值(v.出号数量输入(), std::max(1, tab.参数.出号数量));
  选择文本(v.周期方式下拉(), 计划周期方式文本(tab.参数.周期方式));
  PlanTrackingView::set_spin_box_locked(v.预测周期输入(),
                                        tab.参数.周期方式 != 计划周期方式::手动设置);
  设置数值(v.预测周期输入(), std::max(1, tab.参数.计划周期));
  设置数值(v.参考期数输入(), std::max(8, tab.参数.参考期数));
  设置数值(v.展示候选输入(), std::max(1, tab.参数.展示候选数));
  同步输出数量默认值();
}

void 计划自动参数控制::记录开奖频率(计划页签& tab) const {
  tab.开奖频率秒 = m_ctx.开奖频率秒();
  tab.是否高频彩 = PlanTrackingScienceMixin::是否高频开奖频率(tab.开奖频率秒);
}

void 计划自动参数控制::保存到页签(std::optional<int> index_in) {
  const int index = index_in.value_or(m_ctx.当前页签索引());
  计划页签* tab = m_ctx.页签集合().按索引(index);
  if (m_syncing || tab == nullptr) {
    return;
  }
  const 计划页签参数 before = tab->参数;
  const bool dropped = tab->应用参数(读取控件参数());
  if (计划生成流程* flow = m_ctx.生成流程(); flow != nullptr && !(tab->参数 == before)) {
    flow->作废(tab->页签编号);
  }
  记录开奖频率(*tab);
  const bool visible = index == m_ctx.当前页签索引();
  if (dropped && visible) {
    m_ctx.结果().参数已变更(*tab);
  }
  const QString title = 计划页签控制::生成标题(*tab);
  m_ctx.页签().设置标题(index, title);
  m_ctx.视图().显示列表提示(title);
  if (visible && !tab->有计划() && !m_ctx.结果().当前计划()) {
    m_ctx.结果().显示待生成底部信息(*tab);  // the bar names the choices now made
  }
}

void 计划自动参数控制::同步科学参数到控件(const 自动参数记录& merged) {
  PlanTrackingView& v = m_ctx.视图();
  {
    const QSignalBlocker b1(v.出号数量方式下拉());
    const QSignalBlocker b2(v.AI推荐比例输入());
    const QSignalBlocker b3(v.周期方式下拉());
    const QSignalBlocker b4(v.出号数量输入());
    const QSignalBlocker b5(v.预测周期输入());
    const QSignalBlocker b6(v.参考期数输入());
    const QSignalBlocker b7(v.展示候选输入());
    同步模板专属控件口径(当前模板());
    v.出号数量方式下拉()->setCurrentText(出号数量方式文本(merged.出号数量模式));
    v.AI推荐比例输入()->setValue(merged.AI推荐比例);
    v.周期方式下拉()->setCurrentText(计划周期方式文本(merged.周期方式));
    v.出号数量输入()->setValue(std::max(1, merged.出号数量));
    v.预测周期输入()->setValue(std::max(1, merged.计划周期));
    v.参考期数输入()->setValue(std::max(8, merged.参考期数));
    v.展示候选输入()->setValue(std::max(1, merged.展示候选数));
  }
  PlanTrackingView::set_spin_box_locked(v.AI推荐比例输入(),
                                        merged.出号数量模式 != 出号数量方式::AI推荐数量);
  PlanTrackingView::set_spin_box_locked(v.出号数量输入(),
                                        merged.出号数量模式 != 出号数量方式::手动设置);
  PlanTrackingView::set_spin_box_locked(v.预测周期输入(),
                                        merged.周期方式 != 计划周期方式::手动设置);
  PlanTrackingView::set_spin_box_locked(v.参考期数输入(), true);
  PlanTrackingView::set_spin_box_locked(v.展示候选输入(), true);
}

void 计划自动参数控制::同步输出数量默认值() {
  const std::optional<计划玩法模板> t = 当前模板();
  if (!t) {
    return;
  }
  同步模板专属控件口径(t);
  计划页签参数 params = 读取控件参数();
  if (const 计划页签* tab = m_ctx.当前页签数据(); tab != nullptr && 位置下拉索引().empty()) {
    params.位置索引列表 = tab->参数.位置索引列表;
  }
  const 自动参数环境 env = 参数环境();
  const int coverage_star = PlanTrackingScienceMixin::计算模板覆盖星级(
      &*t, 当前星级数字(), params.位置索引列表, env.当前位置索引列表);
  const 自动参数记录 automatic = m_science->计算科学自动参数(*t, coverage_star, params.风险,
                                                             params.AI推荐比例, params.策略, env);
  const 自动参数记录 merged = m_science->合并科学参数与用户设置(params, automatic, t, env);
  PlanTrackingView& v = m_ctx.视图();
  {
    const QSignalBlocker blocker(v.出号数量输入());
    v.出号数量输入()->setMaximum(
        static_cast<int>(std::clamp<long long>(merged.总候选注数, 1, 1000000)));
  }
  同步科学参数到控件(merged);
  if (!m_ctx.开奖判定().静默中()) {
    v.显示参数摘要(merged.摘要);
  }
}

std::optional<自动参数记录> 计划自动参数控制::刷新页签自动参数(int index) {
  计划页签* tab = m_ctx.页签集合().按索引(index);
  if (tab == nullptr) {
    return std::nullopt;
  }
  std::optional<计划玩法模板> t = 查找计划玩法模板(tab->参数.模板编号, tab->参数.星级);
  if (!t) {
    t = 当前模板();
  }
  if (!t) {
    return std::nullopt;
  }
  自动参数环境 env = 参数环境();
  const int coverage_star = PlanTrackingScienceMixin::计算模板覆盖星级(
      &*t, tab->参数.星级, tab->参数.位置索引列表, env.当前位置索引列表);
  const 自动参数记录 automatic = m_science->计算科学自动参数(
      *t, coverage_star, tab->参数.风险, tab->参数.AI推荐比例, tab->参数.策略, env);
  const 自动参数记录 merged = m_science->合并科学参数与用户设置(tab->参数, automatic, t, env);
  // The values a generation runs with become the tab's, without counting as
  // a change of the user's choices.
  tab->参数.AI推荐比例 = merged.AI推荐比例;
  tab->参数.出号数量 = merged.出号数量;
  tab->参数.计划周期 = merged.计划周期;
  tab->参数.参考期数 = merged.参考期数;
  tab->参数.展示候选数 = merged.展示候选数;
  tab->开奖频率秒 = merged.开奖频率秒;
  tab->是否高频彩 = merged.是否高频彩;
  tab->自动参数 = merged.页签自动参数();
  if (!m_ctx.开奖判定().静默中() && index == m_ctx.当前页签索引()) {
    同步科学参数到控件(merged);
    m_ctx.视图().显示参数摘要(merged.摘要);
  }
  return merged;
}

void 计划自动参数控制::显示计划周期(int 计划周期) {
  QSpinBox* box = m_ctx.视图().预测周期输入();
  if (box->value() != 计划周期) {
    设置数值(box, 计划周期);
  }
}

void 计划自动参数控制::handle_star_changed() {
  if (m_syncing) {
    return;
  }
  重建模板选项();
  同步模板专属控件口径(当前模板());
  重建位置选项();
  同步输出数量默认值();
  保存到页签(std::nullopt);
  schedule_auto_plan_refresh();
}

void 计划自动参数控制::handle_template_changed() {
  if (m_syncing) {
    return;
  }
  同步模板专属控件口径(当前模板());
  重建位置选项();
  同步输出数量默认值();
  保存到页签(std::nullopt);
  schedule_auto_plan_refresh();
}

void 计划自动参数控制::handle_output_mode_changed() {
  if (m_syncing) {
    return;
  }
  同步输出数量默认值();
  保存到页签(std::nullopt);
  schedule_auto_plan_refresh();
}

void 计划自动参数控制::handle_period_mode_changed() {
  if (m_syncing) {
    return;
  }
  PlanTrackingView& v = m_ctx.视图();
  const 计划周期方式 mode = 读取计划周期方式(v.周期方式下拉()->currentText());
  PlanTrackingView::set_spin_box_locked(v.预测周期输入(), mode != 计划周期方式::手动设置);
  if (mode == 计划周期方式::AI推荐周期) {
    同步输出数量默认值();
  }
  保存到页签(std::nullopt);
  schedule_auto_plan_refresh();
}

void 计划自动参数控制::handle_parameter_strategy_changed() {
  if (m_syncing) {
    return;
  }
  应用参数策略预设(m_ctx.视图().参数策略下拉()->currentText());
}

void 计划自动参数控制::参数已变更(bool 同步默认值) {
  if (m_syncing) {
    return;
  }
  if (同步默认值) {
    同步输出数量默认值();
  }
  保存到页签(std::nullopt);
  schedule_auto_plan_refresh();
}

void 计划自动参数控制::应用参数策略预设(const QString& name) {
  if (m_ctx.当前页签数据() == nullptr) {
    return;
  }
  {
    const 同步范围 guard(m_syncing);
    选择文本(m_ctx.视图().参数策略下拉(), 参数策略文本(读取参数策略(name)));
  }
  同步输出数量默认值();
  保存到页签(std::nullopt);
  schedule_auto_plan_refresh();
}

void 计划自动参数控制::reset_advanced_parameters_to_ai() {
  if (m_ctx.当前页签数据() == nullptr) {
    return;
  }
  PlanTrackingView& v = m_ctx.视图();
  {
    const 同步范围 guard(m_syncing);
    选择文本(v.参数策略下拉(), 参数策略文本(参数策略::多窗均衡));
    选择文本(v.出号数量方式下拉(), 出号数量方式文本(出号数量方式::AI推荐数量));
    选择文本(v.周期方式下拉(), 计划周期方式文本(计划周期方式::AI推荐周期));
    PlanTrackingView::set_spin_box_locked(v.预测周期输入(), true);
    PlanTrackingView::set_spin_box_locked(v.出号数量输入(), true);
  }
  同步输出数量默认值();
  保存到页签(std::nullopt);
  schedule_auto_plan_refresh();
  m_ctx.更新状态(QStringLiteral("已恢复多窗均衡和 AI 推荐参数，风险模式与目标覆盖率保持不变"));
}

void 计划自动参数控制::schedule_auto_plan_refresh() {
  if (m_syncing) {
    return;
  }
  m_auto_refresh->start();
}

void 计划自动参数控制::停止自动刷新() { m_auto_refresh->stop(); }

void 计划自动参数控制::run_auto_plan_refresh() {
  const int index = m_ctx.当前页签索引();
  const 计划页签* tab = m_ctx.页签集合().按索引(index);
  计划生成流程* flow = m_ctx.生成流程();
  if (tab == nullptr || tab->有计划() || (flow != nullptr && flow->生成中(tab->页签编号))) {
    return;
  }
  try {
    刷新页签自动参数(index);
    if (flow != nullptr) {
      flow->请求生成(m_ctx.模块(), tab->页签编号, std::nullopt);
    }
  } catch (const std::exception& error) {
    // A timer slot: nothing above would catch it.
    m_ctx.结果().显示中文错误(QStringLiteral("计划生成失败：") + QString::fromUtf8(error.what()));
  }
}

void 计划自动参数控制::show_risk_mode_help() {
  auto* dialog = new RiskModeHelpDialog(m_ctx.视图().风险模式下拉()->currentText(), m_ctx.页面());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
}
