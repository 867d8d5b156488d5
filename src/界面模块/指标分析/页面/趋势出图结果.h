#pragma once

#include "数据模块/VelquaAI推荐模型.h"
#include "数据模块/VelquaAI玩法适配器.h"
#include "数据模块/趋势刷新记录.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <vector>

struct 趋势刷新结果;

// The charts of the last applied refresh and what was derived from them:
// scopes, theory cycles, bet counts, the recommendation, the play adaptation
// and the back-test with its cache key. The refresh concern owns it. GUI
// thread only; the lists are shared immutable with the canvas and workers.
class 趋势出图结果 {
 public:
  // Takes a result's charts; returns the previous lists, which the caller
  // lets go of on the pool once the canvas holds the new ones.
  std::vector<std::shared_ptr<const void>> 应用(const 趋势刷新结果& 结果,
                                                std::optional<nlohmann::ordered_json> 回测缓存键);
  // Everything emptied.
  void 清空();
  // The charts and what was derived from them; the recommendation and the
  // back-test stay for a reuse.
  void 清空图表();
  // A mode change: the scopes belonged to the previous output.
  void 清空图表口径映射() { m_图表口径映射.reset(); }
  // The settings changed: recommendation, back-test and play adaptation go.
  void 清除推荐状态();
  // The recommendation shown and its chart as the pick (none: both gone).
  void 显示推荐(std::shared_ptr<const VelquaAI推荐结果> 推荐);
  // No recommendation shown; its chart stays the pick.
  void 隐藏推荐() { m_推荐结果.reset(); }

  bool 有图表() const { return m_K线组 && !m_K线组->empty(); }
  const std::shared_ptr<const VelquaAIK线组>& K线组() const { return m_K线组; }
  // nullptr when the output has none.
  const 图表口径映射* 图表口径() const { return m_图表口径映射.get(); }
  const 趋势理论周期映射& 理论周期映射() const { return m_理论周期映射; }
  const 趋势注数映射& 单式注数映射() const { return m_单式注数映射; }
  const std::optional<VelquaAI图表标签>& 推荐图表标签() const { return m_推荐图表标签; }
  const std::shared_ptr<const VelquaAI推荐结果>& 推荐结果() const { return m_推荐结果; }
  const std::optional<VelquaAI玩法适配档案>& 玩法适配档案() const { return m_玩法适配档案; }
  const std::shared_ptr<const VelquaAI历史回测结果>& 历史回测结果() const { return m_历史回测结果; }
  const std::optional<nlohmann::ordered_json>& 历史回测缓存键() const { return m_历史回测缓存键; }

 private:
  std::shared_ptr<const VelquaAIK线组> m_K线组;
  std::shared_ptr<const 图表口径映射> m_图表口径映射;
  趋势理论周期映射 m_理论周期映射;
  趋势注数映射 m_单式注数映射;
  std::optional<VelquaAI图表标签> m_推荐图表标签;
  std::shared_ptr<const VelquaAI推荐结果> m_推荐结果;
  std::optional<VelquaAI玩法适配档案> m_玩法适配档案;
  std::shared_ptr<const VelquaAI历史回测结果> m_历史回测结果;
  std::optional<nlohmann::ordered_json> m_历史回测缓存键;
};
