/*
 * Keeps the charts of the last applied refresh with their derived values, replaces them together
 * in 应用, and empties charts and recommendation state separately or, through 清空, both.
 */
#include "界面模块/指标分析/页面/趋势出图结果.h"

std::vector<std::shared_ptr<const void>> 趋势出图结果::应用(
    const 趋势刷新结果& 结果, std::optional<nlohmann::ordered_json> 回测缓存键) {
  // The old lists are moved out before the members are overwritten, so the caller decides where
  // their last reference is released.
  std::vector<std::shared_ptr<const void>> previous{std::move(m_K线组), std::move(m_图表口径映射),
                                                    std::move(m_推荐结果),
                                                    std::move(m_历史回测结果)};
  m_K线组 = 结果.k线组 ? 结果.k线组 : std::make_shared<const VelquaAIK线组>();
  m_图表口径映射 = 结果.图表口径;
  m_理论周期映射 = 结果.理论周期映射;
  m_单式注数映射 = 结果.单式注数映射;
  m_推荐图表标签 = 结果.推荐图表标签;
  m_推荐结果 = 结果.推荐结果;
  m_玩法适配档案 = 结果.玩法适配档案;
  m_历史回测结果 = 结果.历史回测结果;
  // A cache key without a back-test is not kept.
  m_历史回测缓存键 = 结果.历史回测结果 ? std::move(回测缓存键) : std::nullopt;
  return previous;
}

void 趋势出图结果::清空() {
  清空图表();
  清除推荐状态();
}

void 趋势出图结果::清空图表() {
  m_K线组.reset();
  m_图表口径映射.reset();
  m_理论周期映射.clear();
  m_单式注数映射.clear();
  m_推荐图表标签.reset();
}

void 趋势出图结果::清除推荐状态() {
  m_推荐结果.reset();
  m_历史回测结果.reset();
  m_历史回测缓存键.reset();
  m_玩法适配档案.reset();
}

void 趋势出图结果::显示推荐(std::shared_ptr<const VelquaAI推荐结果> 推荐) {
  m_推荐结果 = std::move(推荐);
  m_推荐图表标签 = m_推荐结果 ? std::optional(m_推荐结果->图表标签) : std::nullopt;
}
