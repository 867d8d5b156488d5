/*
 * Carries out what the chart menu asks of the trend page by passing each request to the face that
 * owns the matter: the selection and applied result through the data face, boxes and canvas
 * through the widget face, redraws through the refresh face. No result is kept here, so a read
 * sees the page's present state.
 */
#include "界面模块/指标分析/页面/趋势图表动作页面.h"

#include "界面模块/基础架构/页面交接接口.h"
#include "界面模块/指标分析/画布/趋势K线画布.h"
#include "界面模块/指标分析/页面/趋势页面上下文.h"

#include <QWidget>

void 趋势图表动作页面::_设置页面选择(const 趋势刷新快照& 选择) {
  趋势页面选择& s = m_数据.选择();
  s.设置位置(选择.位置名称, 选择.位置索引列表);
  s.设置星级(选择.星级);
  s.设置输出(选择.选择);
}

QString 趋势图表动作页面::_默认位置名称() const { return m_数据.选择().默认位置名称(); }

void 趋势图表动作页面::_设置默认位置名称(const QString& 名称) {
  m_数据.选择().设置默认位置名称(名称);
}

const 图表口径映射& 趋势图表动作页面::_当前图表口径映射() const {
  // One shared empty map stands in when the result has no scopes, so the method can return a
  // reference.
  static const 图表口径映射 none;
  const 图表口径映射* scopes = m_数据.出图结果().图表口径();
  return scopes != nullptr ? *scopes : none;
}

void 趋势图表动作页面::_清空图表口径映射() { m_数据.出图结果().清空图表口径映射(); }

const 趋势理论周期映射& 趋势图表动作页面::_当前理论周期映射() const {
  return m_数据.出图结果().理论周期映射();
}

const 趋势注数映射& 趋势图表动作页面::_当前单式注数映射() const {
  return m_数据.出图结果().单式注数映射();
}

// The applied group comes first. The canvas's group is searched second, by label text because its
// labels have another type; an empty list means neither has the chart.
彩票K线列表 趋势图表动作页面::_图表K线列表(const VelquaAI图表标签& 标签) const {
  if (const auto& group = m_数据.出图结果().K线组()) {
    if (const 彩票K线列表* lines = group->查找(标签)) return *lines;
  }
  if (const NumberKLineGridChart* canvas = m_部件.画布()) {
    if (const auto& group = canvas->状态().k线组) {
      for (const auto& [label, lines] : *group) {
        if (label.文本() == 图表标签文本(标签)) return lines;
      }
    }
  }
  return {};
}

void 趋势图表动作页面::_退出画布单图聚焦() { m_选择._退出画布单图聚焦(); }

void 趋势图表动作页面::_恢复单位置选择(const QString& 位置名称) {
  m_选择._恢复单位置选择(位置名称);
}

void 趋势图表动作页面::显示画布(bool 可见) { m_部件.显示画布(可见); }

void 趋势图表动作页面::_刷新趋势图() { m_刷新._刷新趋势图(); }

void 趋势图表动作页面::更新状态文本(const QString& 文本) { m_部件.更新状态文本(文本); }

void 趋势图表动作页面::show_styled_message(const QString& 标题, const QString& 文本,
                                           const QString& 类型) {
  m_部件.对话框().显示消息(m_部件.页面(), 标题, 文本, 类型);
}

bool 趋势图表动作页面::_打开黄金分割并接收画布数据(const 画布黄金分割数据& 数据) {
  auto* opener = 页面接口<黄金分割打开者>(m_部件.页面()->window());
  // False tells the caller that the top-level window cannot take the data.
  if (opener == nullptr) return false;
  opener->打开黄金分割并接收画布数据(数据);
  return true;
}

void 趋势图表动作页面::_打开统计分析窗口(const TrendStatAnalysisResult& 结果) {
  m_部件.对话框().打开统计分析(m_部件.页面(), 结果);
}
