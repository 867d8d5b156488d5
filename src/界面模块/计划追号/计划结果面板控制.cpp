/*
 * Keeps the number box, metric rows, information bar and review table in step with the plan of the
 * visible tab, and stores generation results in the tab they belong to. A finished generation
 * updates the tab record first and is drawn only if that tab is visible and display is not
 * deferred; otherwise a flag is left for 刷新延后内容. 应用当前计划单 is the shared path for drawing a plan,
 * and 清空出号面板 is its counterpart for having none. The information bar reads m_current_plan, so that
 * field must be set or reset before the bar is refreshed.
 */
#include "界面模块/计划追号/计划结果面板控制.h"

#include "common/延后执行.h"
#include "数据模块/计划智能投注交接.h"
#include "日志模块/日志工具.h"
#include "界面模块/计划追号/plan_tracking_view.h"
#include "界面模块/计划追号/计划周期判定.h"
#include "界面模块/计划追号/计划生成流程.h"
#include "界面模块/计划追号/计划结果显示.h"
#include "界面模块/计划追号/计划追号留痕存储.h"

#include <QApplication>
#include <QClipboard>
#include <QRegularExpression>

#include <utility>

namespace 计划结果面板控制_cpp {

namespace 显示 = 计划结果显示;

// The 连挂 and 连错 fields are both filled from the same error streaks, because the source is one
// current and one longest streak.
计划运行表现 运行表现(const 计划绩效& p) {
  计划运行表现 performance;
  performance.完成周期 = p.完成周期;
  performance.正确率文本 = p.正确率文本;
  performance.当前连挂 = p.当前连错;
  performance.当前连错 = p.当前连错;
  performance.最大连挂 = p.最大连错;
  performance.最大连错 = p.最大连错;
  return performance;
}

}  // namespace 计划结果面板控制_cpp

using namespace 计划结果面板控制_cpp;

计划结果面板控制::计划结果面板控制(计划页面数据接口& 数据, 计划页面部件接口& 部件,
                                   计划页面协作接口& 协作, 计划页面后台接口& 后台,
                                   计划号码池生成器& pool)
    : m_数据(数据), m_部件(部件), m_协作(协作), m_后台(后台), m_pool(pool) {}

void 计划结果面板控制::连接控件() {
  connect(&m_部件.视图(), &PlanTrackingView::copy_numbers_requested, this,
          &计划结果面板控制::复制号码);
}

void 计划结果面板控制::复制号码() {
  // The kept text comes first, and the view's text is only a fallback for when nothing has been
  // stored.
  QString text = m_full_text.trimmed();
  if (text.isEmpty()) {
    text = m_部件.视图().号码文本().trimmed();
  }
  if (text.isEmpty()) {
    m_部件.更新状态(QStringLiteral("当前还没有可复制的计划号码"));
    return;
  }
  QApplication::clipboard()->setText(text);
  // Groups are the pieces between runs of whitespace, so "012 345", a line break and "678" count
  // as 3.
  const auto groups = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  m_部件.更新状态(QStringLiteral("已复制完整号码包，共%1组").arg(groups.size()));
}

void 计划结果面板控制::显示页签(const 计划页签& tab) {
  // Set before either branch, because 底部信息 reads this field and not the tab passed in here.
  m_current_plan = tab.当前计划单;
  m_部件.视图().显示方案状态(m_数据.页签状态文本(tab));
  m_协作.复盘表().刷新(tab.计划周期历史列表);
  if (m_current_plan) {
    标准计划单 sheet = *m_current_plan;
    应用当前计划单(sheet);
  } else {
    清空出号面板(QStringLiteral("等待生成"));
    显示待生成底部信息(tab);
  }
}

void 计划结果面板控制::参数已变更(const 计划页签& tab) {
  m_current_plan.reset();
  m_协作.复盘表().刷新({});
  清空出号面板(QStringLiteral("参数已变更"));
  // Comes after 清空出号面板, which writes only the number panel's own status and leaves the tab's state
  // to this call.
  m_部件.视图().显示方案状态(方案状态文本(tab.方案状态));
}

void 计划结果面板控制::显示无页签() {
  PlanTrackingView& v = m_部件.视图();
  m_current_plan.reset();
  清空出号面板(QStringLiteral("暂无运行计划"));
  m_协作.复盘表().刷新({});
  v.show_plan_empty_state(
      QStringLiteral("当前没有运行中的计划，请从左侧玩法模板选择需要运行的计划。"));
  // Filled by hand with a blank performance, since there is no tab left to compute one from.
  v.信息栏().显示({QStringLiteral("暂无运行计划"), 显示::生成当前计划状态摘要(计划绩效{}),
                   QStringLiteral("-"),
                   QStringLiteral("计划页签已经关闭，后续开奖不会继续统计该计划。")});
}

void 计划结果面板控制::显示页签状态(const 计划页签& tab) {
  m_部件.视图().显示方案状态(m_数据.页签状态文本(tab));
}

void 计划结果面板控制::显示AI状态(const 计划页签& tab, const 标准计划单& sheet) {
  m_部件.视图().开奖栏().显示AI状态(tab.方案状态 == 页签方案状态::运行中
                                        ? QStringLiteral("已生成 %1 期方案").arg(sheet.计划周期)
                                        : QStringLiteral("观察计划"));
}

void 计划结果面板控制::安排延后刷新() {
  // Requests made while one is pending are merged into it. The flags are read when the timer
  // fires, so changes made in between are included.
  if (m_flush_scheduled) {
    return;
  }
  m_flush_scheduled = true;
  时钟::延后执行(this, 表格刷新延迟毫秒, [this] {
    // Cleared before the flush, so that a request raised during it can schedule another run.
    m_flush_scheduled = false;
    刷新延后内容();
  });
}

void 计划结果面板控制::刷新延后内容() {
  // While display is still deferred the flags stay set, and a later call picks the work up.
  if (m_数据.延后显示() || (!m_table_dirty && !m_detail_dirty)) {
    return;
  }
  // Remembered before the flags are cleared, as it decides below whether the plan panel is redrawn
  // or just the table and status.
  const bool detail = m_detail_dirty;
  m_table_dirty = false;
  m_detail_dirty = false;
  const 计划页签* tab = m_数据.当前页签数据();
  if (tab == nullptr) {
    return;
  }
  m_协作.复盘表().刷新(tab->计划周期历史列表);
  显示页签状态(*tab);
  if (detail && tab->当前计划单) {
    // A copy, because 应用当前计划单 assigns to the very field this sheet comes from.
    const 标准计划单 sheet = *tab->当前计划单;
    应用当前计划单(sheet);
    显示AI状态(*tab, sheet);
  }
}

std::shared_ptr<const 计划出号展示> 计划结果面板控制::出号展示(const 标准计划单& sheet) {
  // Looks through the displays of every tab and matches by content rather than by tab id, so
  // building a new one is the last resort.
  for (const auto& display : std::as_const(m_displays)) {
    if (display->适用于(sheet)) {
      return display;
    }
  }
  auto display = 准备计划出号展示(sheet, m_pool);
  const 计划页签* tab = m_数据.当前页签数据();
  const QString key = tab == nullptr ? QString() : tab->页签编号;
  计划残留 replaced;
  // Taken out before the insert, so that the old display goes to 后台释放 instead of being dropped by
  // the insert here.
  replaced.展示 = m_displays.take(key);
  m_displays.insert(key, display);
  m_后台.后台释放(std::move(replaced));
  return display;
}

void 计划结果面板控制::移除展示(const QString& 页签编号) { m_displays.remove(页签编号); }

QString 计划结果面板控制::取号文本(const 标准计划单& sheet) const {
  for (const auto& display : m_displays) {
    if (display->适用于(sheet)) {
      return display->取号文本(sheet);
    }
  }
  return sheet.取号文本();
}

bool 计划结果面板控制::应用生成结果(const QString& 页签编号, std::vector<标准计划单> sheets,
                                    std::shared_ptr<const 计划出号展示> 展示) {
  const int index = m_数据.页签集合().查找索引(页签编号);
  计划页签* tab = m_数据.页签集合().按索引(index);
  // Nothing has been changed at this point, so false means the tab is gone or there was no sheet,
  // and the tab's record is as before.
  if (tab == nullptr || sheets.empty()) {
    return false;
  }
  计划残留 replaced;
  // The first sheet becomes the plan, so a display that does not fit it is ignored and 出号展示 builds
  // one when it is needed.
  if (展示 && 展示->适用于(sheets.front())) {
    replaced.展示 = m_displays.take(页签编号);
    m_displays.insert(页签编号, std::move(展示));
  }
  // The plan runs with the automatic parameters of this moment; storing
  // them keeps a later look at the controls from reading as a change.
  m_协作.参数().刷新页签自动参数(index);
  // Read after the refresh above, which rewrites this count. The floor of 1 keeps the front sheet
  // in place: seven sheets with a count of 3 leave the first three, a count of 0 leaves one.
  const auto kept = static_cast<std::size_t>(std::max(1, tab->参数.展示候选数));
  if (sheets.size() > kept) {
    sheets.resize(kept);
  }
  replaced.计划单列表 = std::exchange(tab->AI周期候选列表, std::move(sheets));
  // The plan is a copy of the first candidate, so the status written to it below does not reach
  // the candidate list.
  replaced.计划单 = std::exchange(tab->当前计划单, tab->AI周期候选列表.front());
  // The state is derived from the status the sheet arrived with, and only then is that status
  // overwritten. Swapping the two lines would judge the plan by the tab's former state.
  tab->方案状态 = 显示::生成计划运行状态(tab->当前计划单);
  tab->当前计划单->计划状态 = 方案状态文本(tab->方案状态);
  tab->当前轮次索引 = 0;
  // Issues judged against the previous plan say nothing about this one.
  tab->已判定期号列表.clear();
  // Built from the plan as stored in the tab, so this has to follow the exchange and the status
  // change above.
  replaced.轮次列表 =
      std::exchange(tab->追号轮次列表,
                    生成追号轮次(*tab->当前计划单, m_数据.当前彩种代码(),
                                 查找开奖日期(m_数据.开奖记录列表(), tab->当前计划单->最新期号),
                                 取号文本(*tab->当前计划单)));
  m_后台.留痕().写入(QStringLiteral("自动生成计划"), &*tab->当前计划单, tab->追号轮次列表);
  const 标准计划单& plan = *tab->当前计划单;
  const QString title =
      QStringLiteral("%1-%2%3").arg(plan.位置名称, plan.玩法类型).arg(plan.输出注数);
  m_协作.页签().设置标题(index, title);
  const bool visible = index == m_数据.当前页签索引();
  if (visible && !m_数据.延后显示()) {
    const bool formal = tab->方案状态 == 页签方案状态::运行中;
    m_部件.视图().显示列表提示(title);
    m_协作.复盘表().刷新(tab->计划周期历史列表);
    m_协作.复盘表().选中末行();
    // plan refers into the tab, whose sheet 应用当前计划单 assigns, so a separate copy is passed.
    标准计划单 sheet = plan;
    应用当前计划单(sheet);
    显示AI状态(*tab, plan);
    m_部件.更新状态(formal
                        ? QStringLiteral("VelquaAI已生成正式追号方案，周期表已展开")
                        : QStringLiteral("当前未达到正式AI出号门槛，已生成观察计划用于继续复盘"));
  } else if (visible) {
    m_detail_dirty = true;  // shown once the page is in front again
  }
  m_后台.后台释放(std::move(replaced));
  // Applies to hidden tabs as well. Plans that are only observed are not queued.
  if (tab->方案状态 == 页签方案状态::运行中) {
    m_协作.交接().排队自动群发(页签编号);
  }
  if (visible) m_协作.交接().刷新发送按钮();
  // Draws that came while the plan was being made are judged next.
  m_协作.开奖判定().安排补判(250);
  return true;
}

void 计划结果面板控制::生成失败(const QString& 页签编号, const QString& error) {
  const int index = m_数据.页签集合().查找索引(页签编号);
  计划页签* tab = m_数据.页签集合().按索引(index);
  if (tab == nullptr) {
    return;
  }
  tab->方案状态 = 页签方案状态::生成失败等待重试;
  // The former plan stays on the tab and is only marked with the failed state.
  if (tab->当前计划单) {
    tab->当前计划单->计划状态 = 方案状态文本(tab->方案状态);
  }
  const QString message = QStringLiteral("计划生成失败：") + error;
  if (index == m_数据.当前页签索引() && !m_数据.延后显示()) {
    // Clears the panel's plan and shows the message, after which the status is written from the
    // tab. A tab that is not on screen gets a log entry instead, and its state appears once it is
    // shown.
    显示中文错误(message);
    显示页签状态(*tab);
  } else {
    获取日志器("计划追号")->warn("{}，页签={}", message, 页签编号);
  }
}

void 计划结果面板控制::生成已开始(const QString& 页签编号, bool 开奖后换计划) {
  const int index = m_数据.页签集合().查找索引(页签编号);
  计划页签* tab = m_数据.页签集合().按索引(index);
  if (tab == nullptr) {
    return;
  }
  tab->方案状态 = 开奖后换计划 ? 页签方案状态::AI后台分析中 : 页签方案状态::AI分析中;
  if (tab->当前计划单) {
    tab->当前计划单->计划状态 = 方案状态文本(tab->方案状态);
  }
  // The state is recorded for any tab, but only the visible one is redrawn. The number box is left
  // alone, so the previous numbers stay until the new plan arrives.
  if (index != m_数据.当前页签索引() || m_数据.延后显示()) {
    return;
  }
  显示页签状态(*tab);
  m_部件.视图().开奖栏().显示AI状态(开奖后换计划 ? QStringLiteral("后台分析中")
                                                 : QStringLiteral("分析中"));
  m_部件.更新状态(开奖后换计划 ? QStringLiteral("本轮已完成判定，VelquaAI正在后台生成下一轮计划...")
                               : QStringLiteral("VelquaAI正在按当前星级、位置和玩法模板出号..."));
}

void 计划结果面板控制::无法生成(const QString& 页签编号, const QString& message) {
  const int index = m_数据.页签集合().查找索引(页签编号);
  // An unknown id yields a negative index, which is refused on its own so that it cannot equal the
  // visible index.
  if (index < 0 || index != m_数据.当前页签索引() || m_数据.延后显示()) {
    return;
  }
  m_current_plan.reset();
  清空出号面板(QStringLiteral("等待数据"));
  m_协作.复盘表().刷新({});
  m_部件.视图().show_plan_empty_state(message);
  刷新底部信息(QStringLiteral("%1 / 计划追号").arg(m_数据.当前彩种名称()), message);
  m_部件.更新状态(message);
}

void 计划结果面板控制::应用当前计划单(const 标准计划单& sheet_in) {
  // A working copy, because 刷新出号面板 rearranges the sheet it is given and the caller's sheet is
  // const.
  标准计划单 sheet = sheet_in;
  QString status = sheet.计划状态;
  if (计划页签* tab = m_数据.当前页签数据()) {
    // The tab's parameter and the control below get the same period, so a later save does not read
    // it as a change by the user.
    tab->参数.计划周期 = sheet.计划周期;
    status = m_数据.页签状态文本(*tab);
  }
  m_部件.视图().显示方案状态(status);
  m_协作.参数().显示计划周期(sheet.计划周期);
  // Must come before the sheet is stored: it passes the sheet through 整理, and both m_current_plan
  // and the tab should receive the arranged version.
  刷新出号面板(sheet);
  计划残留 previous;
  previous.计划单 = std::exchange(m_current_plan, sheet);
  if (计划页签* tab = m_数据.当前页签数据()) {
    tab->当前计划单 = sheet;
  }
  const QString risk = !sheet.风控提示.isEmpty() ? sheet.风控提示 : sheet.AI预测分析;
  刷新底部信息(QStringLiteral("%1 / %2 / %3").arg(sheet.彩种名称, sheet.玩法名称, sheet.星级),
               risk);
  m_协作.交接().写入外接取号缓存(&sheet);
  m_后台.后台释放(std::move(previous));
  m_协作.交接().重绘群发();
}

void 计划结果面板控制::刷新出号面板(标准计划单& sheet) {
  PlanTrackingView& v = m_部件.视图();
  const bool can_add = 计划可添加至智能投注(sheet);
  const std::shared_ptr<const 计划出号展示> display = 出号展示(sheet);
  display->整理(sheet);
  const QStringList& numbers = display->展示号码列表;
  显示出号文本(numbers.isEmpty() ? sheet.取号文本().trimmed() : display->展示号码文本);
  v.设置出号操作(true, can_add,
                 can_add ? QStringLiteral("把当前计划的出号逻辑添加至智能投注，创建为方案")
                         : QStringLiteral("当前计划缺少可传递的出号逻辑，不能添加至智能投注"),
                 !numbers.isEmpty());
  const 计划页签* tab = m_数据.当前页签数据();
  v.显示出号状态(tab == nullptr ? QStringLiteral("等待自动分析") : m_数据.页签状态文本(*tab));
  // Takes the first count available: the numbers on display, then the sheet's stored count, then
  // its labels.
  const long long groups = !numbers.isEmpty()    ? numbers.size()
                           : sheet.输出注数 != 0 ? sheet.输出注数
                                                 : sheet.推荐号码列表.size();
  v.显示组号(QStringLiteral("组号：%1组").arg(groups));
  QString title = QStringLiteral("%1 %2 %3").arg(sheet.星级, sheet.位置名称, sheet.玩法类型);
  // The threshold itself gives no hint: 1200 numbers leave the title plain, 1201 extend it.
  if (numbers.size() > 显示::大号码包提示阈值) {
    title += 显示::号码较多提示;
  }
  v.显示出号标题(title);
  const 计划绩效 performance = tab == nullptr ? 计划绩效{} : tab->计算绩效();
  v.显示指标行(显示::生成计划指标行(sheet, display->输出候选文本, performance));
}

void 计划结果面板控制::显示出号文本(const QString& text) {
  // Stored along with the drawing, since 复制号码 takes its text from here.
  m_full_text = text;
  m_部件.视图().显示号码(text);
}

void 计划结果面板控制::清空出号面板(const QString& 状态) {
  PlanTrackingView& v = m_部件.视图();
  m_full_text.clear();
  v.显示号码({});
  v.显示出号状态(状态);
  v.显示组号(QStringLiteral("组号：--"));
  v.显示出号标题(QStringLiteral("当前激活页签号码"));
  v.设置出号操作(false, false, {}, false);
  v.显示指标行(显示::空计划指标行());
  // A null sheet tells the handover side that there is no plan now, the opposite of the call in
  // 应用当前计划单.
  m_协作.交接().写入外接取号缓存(nullptr);
  m_协作.交接().重绘群发();
}

void 计划结果面板控制::显示待生成底部信息(const 计划页签& tab) {
  PlanTrackingView::底部信息 info =
      底部信息(计划页签标题(tab),
               QStringLiteral("选择星级、位置、玩法模板和风险模式后，系统会自动生成计划。"));
  // Replaces two of the fields that 底部信息 has filled, as a tab without a plan has no figures worth
  // showing there.
  info.计划状态 = 方案状态文本(页签方案状态::等待自动分析);
  info.预测周期 = QStringLiteral("系统将自动计算出号数量、参考期数和计划周期");
  m_部件.视图().信息栏().显示(info);
}

void 计划结果面板控制::刷新底部信息(const QString& 计划信息, const QString& 风险提示) {
  m_部件.视图().信息栏().显示(底部信息(计划信息, 风险提示));
}

PlanTrackingView::底部信息 计划结果面板控制::底部信息(const QString& 计划信息,
                                                      const QString& 风险提示) {
  const 计划页签* tab = m_数据.当前页签数据();
  const 计划绩效 performance = tab == nullptr ? 计划绩效{} : tab->计算绩效();
  const QString info = m_current_plan ? 显示::生成当前计划信息摘要(*m_current_plan) : QString();
  PlanTrackingView::底部信息 shown;
  shown.计划信息 = info.isEmpty() ? 计划信息 : info;
  shown.计划状态 = 显示::生成当前计划状态摘要(performance);
  shown.预测周期 = 显示::生成当前预测周期文本(tab, m_current_plan);
  const QString fallback =
      风险提示.isEmpty() ? QStringLiteral("当前方案暂无额外风险提示。") : 风险提示;
  shown.风险提示 = fallback;
  // Without a plan the caller's hint, or the default one, is final. The quality summary below
  // needs a sheet.
  if (!m_current_plan) {
    return shown;
  }
  计划质量摘要参数 options;
  options.运行表现 = 运行表现(performance);
  options.已加入智能投注 = false;
  // May build and store a display if none fits the plan yet, so this call is not a pure read.
  const QString coverage = 出号展示(*m_current_plan)->输出候选文本;
  if (!coverage.isEmpty()) {
    options.附加理由 = QStringList{QStringLiteral("覆盖") + coverage};
  }
  const QString summary = m_current_plan->生成质量摘要(options).summary_text;
  // The summary replaces the hint only when it has text, so the card is not left blank.
  if (!summary.isEmpty()) {
    shown.风险提示 = summary;
  }
  return shown;
}

void 计划结果面板控制::显示中文错误(const QString& message) {
  // Reset first, or the information bar would describe the old plan instead of the error.
  m_current_plan.reset();
  m_部件.视图().开奖栏().显示AI状态(QStringLiteral("异常"));
  清空出号面板(QStringLiteral("生成失败"));
  m_部件.视图().show_plan_empty_state(message);
  刷新底部信息(QStringLiteral("%1 / 计划追号").arg(m_数据.当前彩种名称()), message);
  m_部件.更新状态(message);
}
