/*
 * Adapts the trend page to golden-section splitting by overriding its hooks for stars, panels,
 * snapshots and bet counts. The box control supplies the base numbers and the rule control splits
 * them. The split then reaches the trend engine through the refresh snapshot, after the base class
 * has filled its own fields. Numbers can also arrive from another page's canvas: they are checked,
 * the star count and positions are matched to them, they go into the box, and the current rule is
 * applied. A star switch clears the split, since its numbers have the old digit count.
 */
#include "界面模块/黄金分割/黄金分割模块.h"

#include "common/软件设置.h"
#include "数据模块/桌面开奖查询服务.h"
#include "数据模块/趋势图表号码规则.h"
#include "界面模块/主题配置.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/指标分析/画布/趋势K线画布.h"
#include "界面模块/指标分析/页面/趋势分析样式.h"
#include "界面模块/通用组件/外部号码文本框.h"
#include "界面模块/黄金分割/黄金分割参数面板.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

GoldenSectionModule::GoldenSectionModule(QWidget* parent, 趋势页面依赖 依赖)
    : TrendAnalysisModule(parent, std::move(依赖)) {
  set_module_name(模块标题);
}

void GoldenSectionModule::初始化黄金状态() {
  m_分割规则.初始化();
  m_大底.重置();
}

// The rule and start are settled before the base set-up runs, because building the rule panel
// ticks the current rule. The canvas is asked for only afterwards and may be null.
void GoldenSectionModule::init_ui() {
  初始化黄金状态();
  TrendAnalysisModule::init_ui();
  set_module_name(模块标题);
  if (NumberKLineGridChart* canvas = 部件().画布()) {
    canvas->设置最大同屏图数(_最大同屏图数);
    canvas->设置右键菜单隐藏动作({QStringLiteral("黄金分割")});
  }
  同步黄金页面外观();
}

void GoldenSectionModule::同步黄金页面外观() {
  _同步黄金星级显示();
  _确保黄金默认星级可用();
  m_大底.刷新大底注数();
}

// ---- panels ----

QFrame* GoldenSectionModule::_创建顶部参数区() {
  auto* frame = new 黄金顶部参数区;
  frame->setObjectName(QStringLiteral("黄金分割顶部参数区"));
  frame->setStyleSheet(黄金分割参数面板::顶部参数区样式());
  auto* layout = new QHBoxLayout(frame);
  layout->setContentsMargins(黄金面板尺寸::行左右边距, 黄金面板尺寸::行上下边距,
                             黄金面板尺寸::行左右边距, 黄金面板尺寸::行上下边距);
  layout->setSpacing(黄金面板尺寸::面板间距);
  // Kept with the panel parts so that a later width change can rearrange this same row through
  // 应用黄金面板布局.
  m_面板部件.面板行 = layout;
  layout->addWidget(m_分割规则.创建规则面板(m_面板部件), 0, Qt::AlignTop);
  layout->addWidget(m_大底.创建大底面板(m_面板部件), 0, Qt::AlignTop);
  layout->addWidget(m_大底.创建搜索面板(m_面板部件), 0, Qt::AlignTop);
  layout->addStretch(1);
  // The frame takes what the star column leaves: at least the compact
  // panels, and the designed ones once they fit.
  frame->setMinimumWidth(黄金面板行所需宽度(黄金面板布局::紧凑) + 2);  // and its 1 px border
  frame->设置宽度变化回调([this](int width) { _选择黄金面板布局(width); });
  return frame;
}

void GoldenSectionModule::_选择黄金面板布局(int 行宽度) {
  const 黄金面板布局 layout = 按宽度选择黄金面板布局(行宽度);
  // Resizing within one layout costs nothing. m_面板布局 starts as 宽版, so the panels must be built in
  // that form: a first width that selects it applies nothing.
  if (layout == m_面板布局) return;
  m_面板布局 = layout;
  应用黄金面板布局(m_面板部件, layout);
}

// ---- stars and positions ----

int GoldenSectionModule::_当前黄金位置数量() const {
  const 趋势页面选择& s = 数据().选择();
  if (!s.位置索引列表().empty()) return static_cast<int>(s.位置索引列表().size());
  // Used only when no positions are chosen. Star 0 counts as 5, and the clamp turns 1 into 2.
  const int star = s.星级() == 0 ? 5 : s.星级();
  return std::clamp(star, 2, 5);
}

void GoldenSectionModule::_同步黄金星级显示() {
  const int highest = 数据()._获取当前彩种最大星级();
  顶部控制区().设置星级按钮可见范围(2, highest);
}

void GoldenSectionModule::_确保黄金默认星级可用() {
  const int highest = 数据()._获取当前彩种最大星级();
  if (highest < 2) return;
  const 趋势页面选择& s = 数据().选择();
  // A valid star is not enough: with an empty position name the switch below still runs. With a
  // highest star of 3 it picks 3, not 5.
  if (s.星级() >= 2 && s.星级() <= highest && !s.位置名称().isEmpty()) return;
  _切换星级(std::min(5, highest));
}

void GoldenSectionModule::_切换星级(int 星级) {
  const int highest = 数据()._获取当前彩种最大星级();
  if (星级 < 2) {
    update_status(QStringLiteral("黄金分割从二星开始使用，请选择二星到五星"));
    return;
  }
  if (星级 > highest) {
    update_status(QStringLiteral("当前彩种最多支持%1星").arg(highest));
    return;
  }
  // Both refusals come before this point, so a rejected star leaves the selection and split
  // untouched. The box count and default search count are refreshed last because they must follow
  // the new star.
  TrendAnalysisModule::_切换星级(星级);
  m_分割规则.重置黄金状态();
  顶部控制区().勾选星级按钮(星级);
  _同步黄金星级显示();
  m_大底.刷新大底注数();
  m_大底.同步默认搜索注数();
}

bool GoldenSectionModule::_确保黄金出图位置() {
  const int highest = 数据()._获取当前彩种最大星级();
  if (highest < 2) {
    update_status(QStringLiteral("当前彩种暂不支持黄金分割"));
    return false;
  }
  const 趋势页面选择& s = 数据().选择();
  if (s.星级() < 2 || s.星级() > highest || s.位置名称().isEmpty()) {
    _切换星级(std::min(5, highest));
  }
  // s refers to the live selection, so this test sees whatever the switch above wrote and refuses
  // only if there is still no position name.
  if (s.位置名称().isEmpty()) {
    update_status(QStringLiteral("请先选择二星到五星的位置"));
    return false;
  }
  return true;
}

void GoldenSectionModule::update_data(const 页面刷新上下文& context) {
  TrendAnalysisModule::update_data(context);
  // A lottery with fewer digits reset the trend selection: the split goes too.
  if (数据().选择().位置名称().isEmpty() && !m_分割规则.当前黄金分割().为空())
    m_分割规则.重置黄金状态();
  同步黄金页面外观();
}

bool GoldenSectionModule::重置为新工作页签() {
  TrendAnalysisModule::重置为新工作页签();
  // Must precede 重置面板, which ticks whatever rule is current; this call has just put it back to
  // "5中4".
  初始化黄金状态();
  m_分割规则.重置面板();
  同步黄金页面外观();
  m_大底.同步默认搜索注数(true);
  return true;
}

// ---- the split in the snapshot ----

趋势刷新快照 GoldenSectionModule::_创建趋势刷新快照(int 期数, const QString& 计算指标名称,
                                                    const QString& 显示指标名称) const {
  趋势刷新快照 snap = TrendAnalysisModule::_创建趋势刷新快照(期数, 计算指标名称, 显示指标名称);
  m_分割规则.填充快照(snap);
  return snap;
}

趋势刷新快照 GoldenSectionModule::_页面选择() const {
  趋势刷新快照 snap = TrendAnalysisModule::_页面选择();
  // Runs even without a split; the golden maps are then written empty, so no earlier split lingers
  // in the snapshot.
  m_分割规则.填充快照(snap);
  return snap;
}

long long GoldenSectionModule::_当前有效注数(const VelquaAI图表标签& 标签) const {
  const QString text = 图表标签文本(标签);
  // Labels are matched by their text. A drawn chart's own count wins, with negatives raised to 0;
  // a label not found there gets the whole base count while a golden chart is shown.
  for (const auto& [label, bets] : 数据().出图结果().单式注数映射()) {
    if (图表标签文本(label) == text) return std::max(0LL, bets);
  }
  if (m_分割规则.图表已显示()) return m_分割规则.当前黄金分割().总注数;
  return TrendAnalysisModule::_当前有效注数(标签);
}

std::optional<QStringList> GoldenSectionModule::_获取黄金标签号码列表(const QString& 标签) const {
  return 黄金分割::标签号码列表(m_分割规则.当前黄金分割(), 标签);
}

// ---- receiving a chart ----

bool GoldenSectionModule::接收画布黄金分割数据(const 画布黄金分割数据& 数据包) {
  QStringList numbers;
  for (const QString& item : 数据包.号码列表) {
    const QString text = item.trimmed();
    if (黄金分割页::全为数字(text)) numbers << text;
  }
  if (numbers.isEmpty()) {
    update_status(QStringLiteral("当前画布没有可用于黄金分割的号码"));
    return false;
  }
  const std::vector<int>& indexes = 数据包.位置索引列表;
  // A given star wins, then the number of positions, then the length of the first number. With
  // neither star nor positions, "123" gives 3; an explicit 0 also falls back to that length.
  int star = 数据包.星级.value_or(indexes.empty() ? static_cast<int>(numbers.first().size())
                                                  : static_cast<int>(indexes.size()));
  if (star == 0) star = static_cast<int>(numbers.first().size());
  const int highest = 数据()._获取当前彩种最大星级();
  if (star < 2) {
    update_status(QStringLiteral("黄金分割从二星开始使用，当前画布不适合直接分割"));
    return false;
  }
  if (star > highest) {
    update_status(
        QStringLiteral("当前彩种最多支持%1星，不能接收%2星画布数据").arg(highest).arg(star));
    return false;
  }
  if (数据().选择().星级() != star) _切换星级(star);
  // The packet's positions are used only if they number exactly the star count. Otherwise the star
  // switch is left to settle the positions.
  if (static_cast<int>(indexes.size()) == star) {
    const QString name = 数据包.位置名称.trimmed();
    趋势页面选择& s = 数据().选择();
    if (!name.isEmpty()) {
      s.设置位置名称(name);
      s.设置默认位置名称(name);
    }
    s.设置位置索引列表(indexes);
    s.设置星级(star);
    if (!name.isEmpty()) 选择控制()._恢复单位置选择(name);
  } else {
    _切换星级(star);
  }
  const QString source = 数据包.来源名称.trimmed();
  // Set after the star switches above, because 重置黄金状态 puts the source name back to "大底".
  m_大底.设置来源名称(source.isEmpty() ? QStringLiteral("画布数据") : source);
  m_分割规则.取消反集();
  m_大底.设置大底文本(numbers, numbers.size(), m_大底.来源名称());
  m_分割规则.应用规则出图(m_分割规则.当前规则());
  // True means the numbers were accepted, not that a chart is up: with automatic choice ticked,
  // the split is drawn later from the background task.
  return true;
}

void 注册黄金分割页面() {
  注册页面类(QStringLiteral("界面模块.黄金分割"), QStringLiteral("黄金分割"),
             页面工厂Of<黄金分割模块>());
}

// The box control is built without a reference to the rule control, so its change notice travels
// through the page.
void GoldenSectionModule::黄金大底已变化() { m_分割规则.大底已变化(); }
