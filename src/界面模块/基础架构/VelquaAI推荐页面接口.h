#pragma once

#include "common/软件设置.h"

#include <QString>

#include <optional>

// What a page showing VelquaAI recommendations offers the settings dialog:
// its own adapted weights to preview, and a way to drop and recompute its
// recommendation after the weights changed. The trend page implements it.
class VelquaAIRecommendationPage {
 public:
  virtual ~VelquaAIRecommendationPage() = default;

  // The formal weights of the page's play adaptation: its current profile's,
  // else one made for its K-line group; none when it has neither.
  virtual std::optional<VelquaAI权重映射> VelquaAI玩法适配正式权重() const = 0;
  // Cancels a trend refresh that is waiting to run.
  virtual void _取消待执行趋势刷新() = 0;
  // Forgets the recommendation, back-test result, profile and back-test cache.
  virtual void 清除VelquaAI推荐状态() = 0;
  // True when the recommendation was recomputed.
  virtual bool _重新计算VelquaAI当前推荐() = 0;
  // Sets the trend summary label; false when the page has none.
  virtual bool 设置趋势数据摘要(const QString& 文本) = 0;
};

// moc reads the base list of the pages that implement it: an ASCII name.
using VelquaAI推荐页面接口 = VelquaAIRecommendationPage;
