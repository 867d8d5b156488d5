#pragma once

#include "数据模块/技术指标计算器.h"
#include "界面模块/指标分析/画布/趋势K线画布状态.h"

#include <memory>
#include <tuple>
#include <vector>

// The memo over the indicator formulas, kept in the state's indicator cache:
// every line, close list and signature is computed once per data version and
// input, so a repaint with unchanged data only looks up. Returned values are
// shared with the cache and never changed.
class 趋势K线指标备忘 {
 public:
  using 序列 = std::shared_ptr<const 指标序列>;
  using 三线 = std::shared_ptr<const std::tuple<指标序列, 指标序列, 指标序列>>;
  using MACD三线 = std::shared_ptr<
      const std::tuple<std::vector<double>, std::vector<double>, std::vector<double>>>;

  explicit 趋势K线指标备忘(const 趋势K线画布状态& 状态) : m_state(状态) {}

  template <class T, class F>
  std::shared_ptr<const T> 获取(const 缓存键& key, F&& 计算,
                                std::shared_ptr<const void> 锚点 = {}) {
    return m_state._指标缓存.获取<T>(key, std::forward<F>(计算), std::move(锚点));
  }

  // Identity-keyed: the list object is held by the entry.
  数值列表指针 收盘价列表(const K线列表指针& k线列表);
  序列签名 数值签名(const 数值列表指针& values);
  序列签名 K线签名(const K线列表指针& k线列表);

  序列 移动平均(const 数值列表指针& values, int period);
  std::shared_ptr<const std::vector<double>> ema(const 数值列表指针& values, int period);
  三线 计算BOLL(const 数值列表指针& closes, int 周期, double 宽度);
  // The periods of BBI, KDJ and SAR come from the settings.
  序列 计算BBI(const 数值列表指针& closes);
  MACD三线 计算MACD(const 数值列表指针& closes, int 快线周期, int 慢线周期, int 信号周期);
  三线 计算KDJ(const K线列表指针& k线列表);
  三线 计算ADX(const K线列表指针& k线列表, int 周期);
  序列 计算RSI(const 数值列表指针& closes, int 周期);
  序列 计算CCI(const K线列表指针& k线列表, int 周期);
  序列 计算BIAS(const 数值列表指针& closes, int 周期);
  序列 计算SAR(const K线列表指针& k线列表);

 private:
  缓存键 值键(const char* tag, const 数值列表指针& values);
  缓存键 K线键(const char* tag, const K线列表指针& k线列表);

  const 趋势K线画布状态& m_state;
};
