#pragma once

#include "common/错误类型.h"
#include "数据模块/Kronos预测解释接口.h"
#include "数据模块/彩票K线.h"
#include "数据模块/趋势K线参数配置.h"

#include <optional>
#include <vector>

// Bad forecast input; the text is shown as it is.
class Kronos预测解释错误 : public 无效值错误 {
 public:
  explicit Kronos预测解释错误(const QString& message) : 无效值错误(message) {}
};

// Turns a short series of predicted candlesticks into the hit/miss language
// of the trend page: direction, strength, risk, four indicator readings and
// a summary line. Stateless; runs on the caller's thread.
class Kronos预测解释器 : public Kronos预测解释器接口 {
 public:
  static constexpr int 默认历史对比根数 = 80;

  // Without settings the recommended trend K-line settings are used.
  Kronos预测解释结果 解释预测K线(
      const 彩票K线列表& 历史K线列表, const std::vector<Kronos预测K线>& 预测K线列表,
      const std::optional<趋势K线参数配置>& 参数配置 = std::nullopt) override;

  // Item i of the forecast as a bar; raises for a bad item.
  static 彩票K线 _标准化预测K线(const Kronos预测K线& 预测项, std::size_t 序号,
                                const 彩票K线列表& 历史K线列表);
};
