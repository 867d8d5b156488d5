#pragma once

#include "数据模块/彩票K线.h"
#include "数据模块/趋势K线参数配置.h"

#include <QString>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

// The seam between the Kronos adapter and the forecast interpreter: what the
// interpreter is given and what it returns.

// What the forecast interpreter of the scoring side returns.
struct Kronos指标解释 {
  QString 名称;
  QString 状态;
  QString 倾向;
  QString 说明;
  bool operator==(const Kronos指标解释&) const = default;
};

struct Kronos预测解释结果 {
  int 预测步数 = 0;
  int 偏中K线数 = 0;
  int 偏挂K线数 = 0;
  int 十字K线数 = 0;
  double 净动能 = 0.0;
  double 平均实体 = 0.0;
  double 历史平均实体 = 0.0;
  double 波动倍率 = 0.0;
  QString 方向;
  QString 强度;
  QString 风险;
  QString 简要结论;
  std::vector<Kronos指标解释> 指标解释;
  bool operator==(const Kronos预测解释结果&) const = default;
  nlohmann::ordered_json 转字典() const;
};

// A forecast bar: a K-line, or a mapping with at least open/high/low/close.
using Kronos预测K线 = std::variant<彩票K线, nlohmann::ordered_json>;

// The interpreter belongs to the scoring side; the adapter reaches it
// through this seam.
class Kronos预测解释器接口 {
 public:
  virtual ~Kronos预测解释器接口() = default;
  virtual Kronos预测解释结果 解释预测K线(const 彩票K线列表& 历史K线列表,
                                         const std::vector<Kronos预测K线>& 预测K线列表,
                                         const std::optional<趋势K线参数配置>& 参数配置) = 0;
};
using Kronos预测解释器工厂 = std::function<std::unique_ptr<Kronos预测解释器接口>()>;
