/*
 * Keeps the code and name of the lottery shown and answers the page's other data questions by
 * asking the selection, refresh or workspace object at each call. 初始化 has to run before the code
 * is used, since both strings start empty.
 */
#include "界面模块/指标分析/页面/趋势彩种数据.h"

#include "数据模块/彩票开奖配置.h"
#include "数据模块/桌面开奖查询服务.h"
#include "界面模块/指标分析/页面/趋势图形工作区.h"
#include "界面模块/指标分析/页面/趋势数据生成控制Mixin.h"
#include "界面模块/指标分析/页面/趋势选择控制Mixin.h"

void 趋势彩种数据::初始化() {
  m_彩种代码 = 默认彩种代码();
  m_彩种名称 = 默认彩种名称();
  if (!m_service) m_service = std::make_shared<const 桌面开奖查询服务>();
}

void 趋势彩种数据::采用彩种(const QString& 彩种代码, const QString& 彩种名称) {
  // Taken before the assignment overwrites it. With an empty 彩种代码 both calls below clear the same
  // lottery.
  const QString previous = m_彩种代码;
  if (!彩种代码.isEmpty()) m_彩种代码 = 彩种代码;
  if (!彩种名称.isEmpty()) m_彩种名称 = 彩种名称;
  if (m_service) {
    m_service->清理缓存(previous);
    m_service->清理缓存(m_彩种代码);
  }
}

void 趋势彩种数据::清理缓存() const {
  if (m_service) m_service->清理缓存(m_彩种代码);
}

std::shared_ptr<趋势K线参数配置> 趋势彩种数据::K线参数配置() const {
  return m_工作区.指标工具条().K线参数配置();
}

趋势页面选择& 趋势彩种数据::选择() { return m_选择.选择(); }
const 趋势页面选择& 趋势彩种数据::选择() const { return m_选择.选择(); }
趋势出图结果& 趋势彩种数据::出图结果() { return m_刷新.结果(); }
const 趋势出图结果& 趋势彩种数据::出图结果() const { return m_刷新.结果(); }
int 趋势彩种数据::K线聚合期数() const { return m_工作区.K线周期工具条().K线聚合期数(); }
int 趋势彩种数据::当前退期期数() const { return m_工作区.K线周期工具条().当前退期期数(); }
int 趋势彩种数据::_获取当前彩种最大星级() const { return 获取彩种号码位数(m_彩种代码); }
int 趋势彩种数据::_获取期数() const { return m_工作区.指标工具条().Kronos默认历史期数(); }
趋势图形模式 趋势彩种数据::当前图形模式() const { return m_工作区.图形模式().当前图形模式(); }
