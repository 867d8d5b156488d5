/*
 * Gives drawing code one object to ask for indicator lines, close lists and signatures, and passes
 * each request unchanged to the memo it owns. The memo is built on the caller's canvas state and
 * keeps its results in that state's indicator cache, so two of these objects over one state share
 * what they compute. The state has to outlive the object, because the memo holds only a reference
 * to it.
 */
#pragma once

#include "界面模块/指标分析/画布/趋势K线指标备忘.h"

#include <memory>
#include <tuple>
#include <vector>

// The canvas's indicator lines, close lists and signatures, as its drawing
// concerns ask for them; computed once per data version and input by the
// memo.
class 趋势K线指标计算Mixin {
 public:
  using 序列 = 趋势K线指标备忘::序列;
  using 三线 = 趋势K线指标备忘::三线;
  using MACD三线 = 趋势K线指标备忘::MACD三线;

  explicit 趋势K线指标计算Mixin(趋势K线画布状态& 状态) : m_memo(状态) {}

  // For results that have no method of their own. The caller's key has to name everything the
  // result depends on, because an entry found under it is returned in place of a new calculation.
  template <class T, class F>
  std::shared_ptr<const T> _获取指标缓存(const 缓存键& key, F&& 计算,
                                         std::shared_ptr<const void> 锚点 = {}) {
    return m_memo.获取<T>(key, std::forward<F>(计算), std::move(锚点));
  }

  数值列表指针 _获取收盘价列表(const K线列表指针& k线列表) { return m_memo.收盘价列表(k线列表); }
  序列签名 _数值签名(const 数值列表指针& values) { return m_memo.数值签名(values); }
  序列签名 K线签名(const K线列表指针& k线列表) { return m_memo.K线签名(k线列表); }

  序列 _移动平均(const 数值列表指针& values, int period) { return m_memo.移动平均(values, period); }
  std::shared_ptr<const std::vector<double>> _ema(const 数值列表指针& values, int period) {
    return m_memo.ema(values, period);
  }
  三线 _计算BOLL(const 数值列表指针& closes, int 周期, double 宽度) {
    return m_memo.计算BOLL(closes, 周期, 宽度);
  }
  序列 _计算BBI(const 数值列表指针& closes) { return m_memo.计算BBI(closes); }
  MACD三线 _计算MACD(const 数值列表指针& closes, int 快线周期, int 慢线周期, int 信号周期) {
    return m_memo.计算MACD(closes, 快线周期, 慢线周期, 信号周期);
  }
  三线 _计算KDJ(const K线列表指针& k线列表) { return m_memo.计算KDJ(k线列表); }
  三线 _计算ADX(const K线列表指针& k线列表, int 周期) { return m_memo.计算ADX(k线列表, 周期); }
  序列 _计算RSI(const 数值列表指针& closes, int 周期) { return m_memo.计算RSI(closes, 周期); }
  序列 _计算CCI(const K线列表指针& k线列表, int 周期) { return m_memo.计算CCI(k线列表, 周期); }
  序列 _计算BIAS(const 数值列表指针& closes, int 周期) { return m_memo.计算BIAS(closes, 周期); }
  序列 _计算SAR(const K线列表指针& k线列表) { return m_memo.计算SAR(k线列表); }

 private:
  趋势K线指标备忘 m_memo;
};
