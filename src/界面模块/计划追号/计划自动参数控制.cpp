/*
 * Moves plan parameters between the form, the tab records and the automatic calculation, and
 * starts a generation once the form has been quiet for a moment. A change rebuilds the option
 * lists that depend on it, lets 同步输出数量默认值 work out and show the values, stores them with 保存到页签 and
 * starts the timer. While m_syncing is set, the handlers and the save return at once, so that code
 * filling the form is not taken for the user. When the timer fires, 刷新页签自动参数 computes the values
 * again and writes them straight to the tab before a generation is requested.
 */
#include "界面模块/计划追号/计划自动参数控制.h"

#include "数据模块/彩票开奖配置.h"
#include "界面模块/计划追号/plan_parameter_form.h"
#include "界面模块/计划追号/plan_tracking_dialogs.h"
#include "界面模块/计划追号/plan_tracking_view.h"
#include "界面模块/计划追号/计划位置组合.h"
#include "界面模块/计划追号/计划生成流程.h"
#include "界面模块/计划追号/计划结果显示.h"

#include <QTimer>

#include <algorithm>

namespace 计划自动参数控制_cpp {

namespace 显示 = 计划结果显示;

// Keeps the synchronising flag set for a scope, also when it unwinds.
class 同步范围 {
 public:
  // Remembers the former value instead of assuming false, so that a nested scope leaves the flag
  // set until the outermost one ends.
  explicit 同步范围(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
  ~同步范围() { m_flag = m_previous; }
  // A copy would restore the flag a second time, possibly while another scope still needs it.
  同步范围(const 同步范围&) = delete;
  同步范围& operator=(const 同步范围&) = delete;

 private:
  bool& m_flag;
  bool m_previous;
};

using 数值 = PlanParameterForm::数值;

}  // namespace 计划自动参数控制_cpp

using namespace 计划自动参数控制_cpp;

计划自动参数控制::计划自动参数控制(计划页面数据接口& 数据, 计划页面部件接口& 部件,
                                   计划页面协作接口& 协作, 计划页面后台接口& 后台,
                                   计划号码池生成器& pool, const 计划追号AI融合服务& fusion,
                                   const QString& report_path)
    : m_数据(数据),
      m_部件(部件),
      m_协作(协作),
      m_后台(后台),
      m_pool(pool),
      m_science(std::make_unique<PlanTrackingScienceMixin>(pool, fusion, report_path)) {
  m_auto_refresh = new QTimer(this);
  m_auto_refresh->setSingleShot(true);
  m_auto_refresh->setInterval(自动刷新延迟毫秒);
  connect(m_auto_refresh, &QTimer::timeout, this, &计划自动参数控制::run_auto_plan_refresh);
}

// Defined here, where the type held by m_science is complete, as std::unique_ptr needs that to
// delete it.
计划自动参数控制::~计划自动参数控制() = default;

void 计划自动参数控制::连接控件() {
  PlanParameterForm& f = 表单();
  connect(&f, &PlanParameterForm::star_changed, this, &计划自动参数控制::handle_star_changed);
  // Position, risk and ratio leave the option lists as they are, so they skip the rebuilding that
  // star and template changes need.
  connect(&f, &PlanParameterForm::position_changed, this, [this] { 参数已变更(true); });
  connect(&f, &PlanParameterForm::template_changed, this,
          &计划自动参数控制::handle_template_changed);
  connect(&f, &PlanParameterForm::risk_changed, this, [this] { 参数已变更(true); });
  connect(&f, &PlanParameterForm::risk_help_requested, this,
          &计划自动参数控制::show_risk_mode_help);
  connect(&f, &PlanParameterForm::strategy_changed, this,
          &计划自动参数控制::handle_parameter_strategy_changed);
  connect(&f, &PlanParameterForm::output_mode_changed, this,
          &计划自动参数控制::handle_output_mode_changed);
  connect(&f, &PlanParameterForm::period_mode_changed, this,
          &计划自动参数控制::handle_period_mode_changed);
  connect(&f, &PlanParameterForm::ratio_changed, this, [this] { 参数已变更(true); });
  // The count and the period are the user's own numbers: no defaults follow.
  connect(&f, &PlanParameterForm::user_number_changed, this, [this] { 参数已变更(false); });
  connect(&f, &PlanParameterForm::reset_ai_requested, this,
          &计划自动参数控制::reset_advanced_parameters_to_ai);
}

PlanParameterForm& 计划自动参数控制::表单() const { return m_部件.视图().参数表单(); }

int 计划自动参数控制::当前星级数字() const {
  // A star text that cannot be read counts as one star.
  return 显示::星级文本到数字(表单().读取().星级文本).value_or(1);
}

std::optional<计划玩法模板> 计划自动参数控制::当前模板() const {
  const PlanParameterForm::设置 s = 表单().读取();
  QString id = s.模板编号;
  // Looks for the template by id, then by the text shown, then by the default, so there is an id
  // to search for even when the form has no selection.
  if (id.isEmpty()) {
    id = s.模板文本.isEmpty() ? QStringLiteral("直选大底") : s.模板文本;
  }
  return 查找计划玩法模板(id, 当前星级数字());
}

void 计划自动参数控制::同步星级选项(const std::vector<int>& allowed_in, std::optional<int> star) {
  std::vector<int> allowed;
  // An empty list stands for all five levels. Otherwise values outside 1..5 and repeats are
  // dropped, and {5, 2, 2, 9} becomes {2, 5}.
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
  // A star the template does not permit falls to the lowest permitted one: 4 with {2, 5} gives 2.
  if (std::find(allowed.begin(), allowed.end(), chosen) == allowed.end()) {
    chosen = allowed.front();
  }
  QStringList texts;
  for (int value : allowed) {
    texts.append(显示::数字到星级文本(value));
  }
  表单().设置星级选项(texts, 显示::数字到星级文本(chosen));
}

void 计划自动参数控制::同步模板专属控件口径(const std::optional<计划玩法模板>& t) {
  if (!t) {
    return;
  }
  同步星级选项(t->允许星级列表, 当前星级数字());
  const bool positional = t->候选种类() == 计划候选类型::定位胆;
  // The star choice is hidden for 定位胆, since 读取控件参数 stores 1 for that kind whatever the list
  // holds.
  表单().设置星级可见(!positional);
  // 定位胆 passes 10 because one digit is a tenth of a position's ten, so 30% means three digits. The
  // other kinds pass 1.
  表单().设置比例口径(
      PlanTrackingScienceMixin::AI推荐比例上限(&*t), positional ? 10 : 1,
      positional ? QStringLiteral("单位置按 10% 一个胆码换算；全位置按五星位置空间反推胆码数量")
                 : QStringLiteral("目标单式覆盖比例；不定位胆会先换算成展开后的单式比例"));
}

std::vector<int> 计划自动参数控制::位置下拉索引() const { return 表单().读取().位置索引列表; }

void 计划自动参数控制::重建位置选项() {
  // Read before the options are replaced, so the former choice can be selected again afterwards.
  const std::vector<int> remembered = 位置下拉索引();
  表单().设置位置选项(
      计划位置组合::生成列表(当前星级数字(), 当前模板(), 获取彩种号码位数(m_数据.当前彩种代码())));
  if (!remembered.empty()) {
    设置位置选项(remembered);
  }
}

void 计划自动参数控制::设置位置选项(const std::vector<int>& indices) { 表单().选择位置(indices); }

void 计划自动参数控制::重建模板选项() {
  // The id must also be read before the list is rebuilt. If it is empty, 设置模板选项 selects the
  // default.
  const QString remembered = 表单().读取().模板编号;
  std::vector<std::pair<QString, QString>> options;
  for (const 计划玩法模板& t : 获取星级可用模板列表(当前星级数字())) {
    options.emplace_back(t.名称 + QStringLiteral(" · ") + t.分类, t.模板编号);
  }
  表单().设置模板选项(options);
  设置模板选项(remembered);
}

void 计划自动参数控制::设置模板选项(const QString& 模板编号) {
  const QString id = 模板编号.isEmpty() ? QStringLiteral("直选大底") : 模板编号;
  表单().选择模板(id);
}

自动参数环境 计划自动参数控制::参数环境() const {
  自动参数环境 env;
  env.彩种代码 = m_数据.当前彩种代码();
  env.历史数量 = static_cast<int>(m_数据.开奖记录列表().size());
  env.开奖频率秒 = m_数据.开奖频率秒();
  // These are the positions of the form, not of a particular tab, which is why 刷新页签自动参数 passes the
  // tab's own positions separately.
  env.当前位置索引列表 = 位置下拉索引();
  return env;
}

计划页签参数 计划自动参数控制::读取控件参数() const {
  const PlanParameterForm::设置 s = 表单().读取();
  计划页签参数 p;
  const std::optional<计划玩法模板> t = 当前模板();
  p.星级 = t && t->候选种类() == 计划候选类型::定位胆 ? 1 : 当前星级数字();
  p.位置名称 = s.位置名称.isEmpty() ? QStringLiteral("个位") : s.位置名称;
  p.位置索引列表 = s.位置索引列表.empty() ? std::vector<int>{0} : s.位置索引列表;
  p.模板编号 = t ? t->模板编号 : QStringLiteral("直选大底");
  p.策略 = s.策略;
  p.风险 = s.风险;
  p.出号数量模式 = s.出号数量模式;
  p.AI推荐比例 = s.AI推荐比例;
  p.出号数量 = s.出号数量;
  p.周期方式 = s.周期方式;
  p.计划周期 = s.计划周期;
  p.参考期数 = s.参考期数;
  p.展示候选数 = s.展示候选数;
  return p;
}

void 计划自动参数控制::载入页签(计划页签& tab) {
  PlanParameterForm& f = 表单();
  // Covers the whole load. Without it, signals raised by half-filled controls could save a mix of
  // two tabs' values.
  const 同步范围 guard(m_syncing);
  const QString id = tab.参数.模板编号.isEmpty() ? QStringLiteral("直选大底") : tab.参数.模板编号;
  std::optional<计划玩法模板> t = 查找计划玩法模板(id, tab.参数.星级);
  // The search by id alone finds the template even if the stored star does not suit it. The star
  // is then corrected in the tab's record to the first one the template permits.
  if (!t) {
    t = 查找计划玩法模板(id);
  }
  if (t && !t->支持星级(tab.参数.星级)) {
    tab.参数.星级 = t->允许星级列表.front();
  }
  // The order from here on matters: templates are listed for the star in the form, and positions
  // for both star and template.
  同步星级选项(t ? t->允许星级列表 : std::vector<int>{}, tab.参数.星级);
  重建模板选项();
  设置模板选项(id);
  同步模板专属控件口径(当前模板());
  重建位置选项();
  设置位置选项(tab.参数.位置索引列表.empty() ? std::vector<int>{0} : tab.参数.位置索引列表);
  f.选择策略(tab.参数.策略);
  f.选择风险(tab.参数.风险);
  f.选择出号数量方式(tab.参数.出号数量模式);
  f.设置数值(数值::AI推荐比例,
             PlanTrackingScienceMixin::规范化AI推荐比例(t ? &*t : nullptr, tab.参数.AI推荐比例));
  // The upper limit goes in ahead of the count, so that the count is set against this template's
  // pool and not the previous one's.
  if (const std::optional<计划玩法模板> current = 当前模板()) {
    f.设置出号上限(std::max<int>(1, static_cast<int>(m_pool.号码池大小(*current, 当前星级数字()))));
  }
  f.设置数值(数值::出号数量, std::max(1, tab.参数.出号数量));
  f.选择周期方式(tab.参数.周期方式);
  f.锁定(数值::计划周期, tab.参数.周期方式 != 计划周期方式::手动设置);
  f.设置数值(数值::计划周期, std::max(1, tab.参数.计划周期));
  // Stored values below the floor are raised: a reference length of 3 is shown as 8, and the other
  // numbers are at least 1.
  f.设置数值(数值::参考期数, std::max(8, tab.参数.参考期数));
  f.设置数值(数值::展示候选数, std::max(1, tab.参数.展示候选数));
  // Runs under the same guard and may replace the numbers just set with the merged automatic ones.
  同步输出数量默认值();
}

void 计划自动参数控制::记录开奖频率(计划页签& tab) const {
  tab.开奖频率秒 = m_数据.开奖频率秒();
  tab.是否高频彩 = PlanTrackingScienceMixin::是否高频开奖频率(tab.开奖频率秒);
}

void 计划自动参数控制::保存到页签(std::optional<int> index_in) {
  const int index = index_in.value_or(m_数据.当前页签索引());
  计划页签* tab = m_数据.页签集合().按索引(index);
  // Refuses to save while code is filling the form, as the controls may not belong together yet.
  if (m_syncing || tab == nullptr) {
    return;
  }
  // A copy taken before the new values are applied. Comparing the two shows whether a generation
  // in progress rests on outdated parameters and has to be voided.
  const 计划页签参数 before = tab->参数;
  const bool dropped = tab->应用参数(读取控件参数());
  if (计划生成流程* flow = m_后台.生成流程(); flow != nullptr && !(tab->参数 == before)) {
    flow->作废(tab->页签编号);
  }
  记录开奖频率(*tab);
  const bool visible = index == m_数据.当前页签索引();
  // Only the visible tab has its plan on the panel, so a dropped plan of another tab needs no
  // redraw.
  if (dropped && visible) {
    m_协作.结果().参数已变更(*tab);
  }
  const QString title = 计划页签标题(*tab);
  m_协作.页签().设置标题(index, title);
  m_部件.视图().显示列表提示(title);
  if (visible && !tab->有计划() && !m_协作.结果().当前计划()) {
    m_协作.结果().显示待生成底部信息(*tab);  // the bar names the choices now made
  }
}

void 计划自动参数控制::同步科学参数到控件(const 自动参数记录& merged) {
  PlanParameterForm& f = 表单();
  // Sets the range for the ratio first, so that the values below are applied under the current
  // template's limits.
  同步模板专属控件口径(当前模板());
  f.选择出号数量方式(merged.出号数量模式);
  f.设置数值(数值::AI推荐比例, merged.AI推荐比例);
  f.选择周期方式(merged.周期方式);
  f.设置数值(数值::出号数量, std::max(1, merged.出号数量));
  f.设置数值(数值::计划周期, std::max(1, merged.计划周期));
  f.设置数值(数值::参考期数, std::max(8, merged.参考期数));
  f.设置数值(数值::展示候选数, std::max(1, merged.展示候选数));
  // Each number is open only in the mode that uses it: the ratio for the recommended count, the
  // count and the period for manual setting. The last two stay locked because they are computed in
  // every mode.
  f.锁定(数值::AI推荐比例, merged.出号数量模式 != 出号数量方式::AI推荐数量);
  f.锁定(数值::出号数量, merged.出号数量模式 != 出号数量方式::手动设置);
  f.锁定(数值::计划周期, merged.周期方式 != 计划周期方式::手动设置);
  f.锁定(数值::参考期数, true);
  f.锁定(数值::展示候选数, true);
}

void 计划自动参数控制::同步输出数量默认值() {
  const std::optional<计划玩法模板> t = 当前模板();
  if (!t) {
    return;
  }
  同步模板专属控件口径(t);
  计划页签参数 params = 读取控件参数();
  // Asks the form directly, since 读取控件参数 has already replaced an empty selection with {0}. The
  // tab's stored positions are the better source then.
  if (const 计划页签* tab = m_数据.当前页签数据(); tab != nullptr && 位置下拉索引().empty()) {
    params.位置索引列表 = tab->参数.位置索引列表;
  }
  const 自动参数环境 env = 参数环境();
  const int coverage_star = PlanTrackingScienceMixin::计算模板覆盖星级(
      &*t, 当前星级数字(), params.位置索引列表, env.当前位置索引列表);
  const 自动参数记录 automatic = m_science->计算科学自动参数(*t, coverage_star, params.风险,
                                                             params.AI推荐比例, params.策略, env);
  const 自动参数记录 merged = m_science->合并科学参数与用户设置(params, automatic, t, env);
  // Clamped while still a long long and narrowed afterwards, so a large total cannot overflow int.
  // A total of 0 gives a limit of 1.
  表单().设置出号上限(static_cast<int>(std::clamp<long long>(merged.总候选注数, 1, 1000000)));
  同步科学参数到控件(merged);
  // In a silent phase the controls are still updated, but the summary on screen is left alone.
  if (!m_协作.开奖判定().静默中()) {
    m_部件.视图().显示参数摘要(merged.摘要);
  }
}

std::optional<自动参数记录> 计划自动参数控制::刷新页签自动参数(int index) {
  计划页签* tab = m_数据.页签集合().按索引(index);
  if (tab == nullptr) {
    return std::nullopt;
  }
  std::optional<计划玩法模板> t = 查找计划玩法模板(tab->参数.模板编号, tab->参数.星级);
  // If the tab's own template cannot be found, the one selected in the form is used. With neither,
  // the tab is left untouched.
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
  // A hidden tab gets its values in its record only. Writing them to the form would show them as
  // those of the visible tab.
  if (!m_协作.开奖判定().静默中() && index == m_数据.当前页签索引()) {
    同步科学参数到控件(merged);
    m_部件.视图().显示参数摘要(merged.摘要);
  }
  return merged;
}

void 计划自动参数控制::显示计划周期(int 计划周期) {
  // Skips the write when the number already matches, so the control is not set again for nothing.
  if (表单().读取().计划周期 != 计划周期) {
    表单().设置数值(数值::计划周期, 计划周期);
  }
}

void 计划自动参数控制::handle_star_changed() {
  if (m_syncing) {
    return;
  }
  // Templates come first, because the next two steps depend on which template is selected after
  // the rebuild. The defaults are computed before the save, so that the save stores them.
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
  // The template list depends on the star alone, so it is not rebuilt here. The positions do
  // depend on the template and are.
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
  const 计划周期方式 mode = 表单().读取().周期方式;
  表单().锁定(数值::计划周期, mode != 计划周期方式::手动设置);
  // Only the recommended period needs recomputing here. In the other modes the number in the
  // control is kept as it is.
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
  应用参数策略预设(参数策略文本(表单().读取().策略));
}

void 计划自动参数控制::参数已变更(bool 同步默认值) {
  if (m_syncing) {
    return;
  }
  // False is used for numbers the user typed, so they are saved without a recalculation writing
  // over the form first.
  if (同步默认值) {
    同步输出数量默认值();
  }
  保存到页签(std::nullopt);
  schedule_auto_plan_refresh();
}

void 计划自动参数控制::应用参数策略预设(const QString& name) {
  if (m_数据.当前页签数据() == nullptr) {
    return;
  }
  {
    // The guard ends with this block on purpose: 保存到页签 and schedule_auto_plan_refresh both return
    // early while the flag is set.
    const 同步范围 guard(m_syncing);
    表单().选择策略(读取参数策略(name));
  }
  同步输出数量默认值();
  保存到页签(std::nullopt);
  schedule_auto_plan_refresh();
}

void 计划自动参数控制::reset_advanced_parameters_to_ai() {
  if (m_数据.当前页签数据() == nullptr) {
    return;
  }
  PlanParameterForm& f = 表单();
  {
    // Groups the five control changes into one, so the recalculation, the save and the timer run
    // once after the block. Risk and ratio are not touched here, as the closing message says.
    const 同步范围 guard(m_syncing);
    f.选择策略(参数策略::多窗均衡);
    f.选择出号数量方式(出号数量方式::AI推荐数量);
    f.选择周期方式(计划周期方式::AI推荐周期);
    f.锁定(数值::计划周期, true);
    f.锁定(数值::出号数量, true);
  }
  同步输出数量默认值();
  保存到页签(std::nullopt);
  schedule_auto_plan_refresh();
  m_部件.更新状态(QStringLiteral("已恢复多窗均衡和 AI 推荐参数，风险模式与目标覆盖率保持不变"));
}

void 计划自动参数控制::schedule_auto_plan_refresh() {
  if (m_syncing) {
    return;
  }
  // Starting a running timer begins its delay again, so a burst of changes leads to one run after
  // the last of them.
  m_auto_refresh->start();
}

void 计划自动参数控制::停止自动刷新() { m_auto_refresh->stop(); }

void 计划自动参数控制::run_auto_plan_refresh() {
  const int index = m_数据.当前页签索引();
  const 计划页签* tab = m_数据.页签集合().按索引(index);
  计划生成流程* flow = m_后台.生成流程();
  // The timer only serves tabs without a plan. One that has a plan, or is already generating one,
  // is left alone.
  if (tab == nullptr || tab->有计划() || (flow != nullptr && flow->生成中(tab->页签编号))) {
    return;
  }
  try {
    // Goes before the request, so that the generation starts from the tab's freshly computed
    // parameters.
    刷新页签自动参数(index);
    if (flow != nullptr) {
      flow->请求生成(m_后台.模块(), tab->页签编号, std::nullopt);
    }
  } catch (const std::exception& error) {
    // A timer slot: nothing above would catch it.
    m_协作.结果().显示中文错误(QStringLiteral("计划生成失败：") + QString::fromUtf8(error.what()));
  }
}

void 计划自动参数控制::show_risk_mode_help() {
  // open() returns at once, so the dialog has to outlive this method. WA_DeleteOnClose frees it
  // when the user closes it.
  auto* dialog = new RiskModeHelpDialog(风险模式文本(表单().读取().风险), m_部件.页面());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
}
