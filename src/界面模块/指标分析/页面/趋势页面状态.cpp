/*
 * Empties the shared page state in two parts: 当前图表口径映射 goes with the mode fields, not the result
 * fields.
 */
#include "界面模块/指标分析/页面/趋势页面状态.h"

void 趋势页面状态::清空模式字段() {
  选择.清空模式();
  当前图表口径映射.reset();
}

void 趋势页面状态::清空结果字段() {
  当前K线组.reset();
  当前理论周期映射.clear();
  当前单式注数映射.clear();
  当前推荐图表标签.reset();
  当前VelquaAI推荐结果.reset();
  当前VelquaAI玩法适配档案数据.reset();
  当前VelquaAI历史回测结果.reset();
  当前VelquaAI历史回测缓存键.reset();
}

bool 趋势页面状态::有图表() const { return 当前K线组 && !当前K线组->empty(); }
