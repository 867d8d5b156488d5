/*
 * Computes indicator series on demand and keeps them under keys made from content. A list is first
 * reduced to a signature of its length and two digests, itself cached by the list's address and
 * end values; signature, indicator tag and parameters then form the key of the computed series. A
 * new list with equal content thus costs one pass for its signature but no new calculation. Any
 * parameter that affects a calculation has to be in its key, or results for different settings
 * would be mixed up.
 */
#include "界面模块/指标分析/画布/趋势K线指标备忘.h"

namespace 趋势K线指标备忘_文件 {

void 加签名(缓存键& key, const 序列签名& signature) {
  key.加(static_cast<long long>(signature.长度))
      .加(static_cast<long long>(signature.摘要1))
      .加(static_cast<long long>(signature.摘要2));
}

// Both overloads turn null into an empty list. The static object outlives the call, so returning a
// reference to it is valid.
const std::vector<double>& 或空(const 数值列表指针& values) {
  static const std::vector<double> empty;
  return values ? *values : empty;
}
const 彩票K线列表& 或空(const K线列表指针& lines) {
  static const 彩票K线列表 empty;
  return lines ? *lines : empty;
}

}  // namespace 趋势K线指标备忘_文件

// Null and empty input return a new empty list, never null, which also makes front() and back()
// below valid. The list is passed along as the entry's anchor because its address is part of the
// key.
数值列表指针 趋势K线指标备忘::收盘价列表(const K线列表指针& k线列表) {
  if (!k线列表 || k线列表->empty()) return std::make_shared<const std::vector<double>>();
  const auto& lines = *k线列表;
  缓存键 key("收盘价列表", m_state._数据版本);
  key.加(static_cast<const void*>(k线列表.get()))
      .加(static_cast<long long>(lines.size()))
      .加(lines.front().issue)
      .加(lines.back().issue)
      .加六位(lines.front().close)
      .加六位(lines.back().close);
  return 获取<std::vector<double>>(
      key, [&] { return 技术指标计算器::收盘价(lines); }, k线列表);
}

// Null and empty lists share the default signature. The key sees just the address, the size and
// both ends, so a list must not be altered once signed: a change in the middle would still find
// the old digest under the same data version.
序列签名 趋势K线指标备忘::数值签名(const 数值列表指针& values) {
  if (!values || values->empty()) return {};
  缓存键 key("数值签名", m_state._数据版本);
  key.加(static_cast<const void*>(values.get()))
      .加(static_cast<long long>(values->size()))
      .加六位(values->front())
      .加六位(values->back());
  return *获取<序列签名>(
      key,
      [&] {
        签名累加器 sum;
        for (double value : *values) sum.加六位(value);
        return sum.结果();
      },
      values);
}

// Digests the four prices of each line in a fixed order. Issues tell lists apart in the address
// key but are not digested, so two lists with equal prices under different issues get equal
// signatures and share their indicator results.
序列签名 趋势K线指标备忘::K线签名(const K线列表指针& k线列表) {
  if (!k线列表 || k线列表->empty()) return {};
  const auto& lines = *k线列表;
  缓存键 key("K线签名", m_state._数据版本);
  key.加(static_cast<const void*>(k线列表.get()))
      .加(static_cast<long long>(lines.size()))
      .加(lines.front().issue)
      .加(lines.back().issue);
  for (const auto* line : {&lines.front(), &lines.back()}) {
    key.加六位(line->open).加六位(line->high).加六位(line->low).加六位(line->close);
  }
  return *获取<序列签名>(
      key,
      [&] {
        签名累加器 sum;
        for (const auto& line : lines) {
          sum.加六位(line.open);
          sum.加六位(line.high);
          sum.加六位(line.low);
          sum.加六位(line.close);
        }
        return sum.结果();
      },
      k线列表);
}

// The tag keeps indicators apart: MA and EMA with the same period over the same closes differ in
// nothing else.
缓存键 趋势K线指标备忘::值键(const char* tag, const 数值列表指针& values) {
  // Keyed by content: two lists with the same rounded values share the entry.
  const 序列签名 signature = 数值签名(values);
  缓存键 key(tag, m_state._数据版本);
  趋势K线指标备忘_文件::加签名(key, signature);
  return key;
}

缓存键 趋势K线指标备忘::K线键(const char* tag, const K线列表指针& k线列表) {
  const 序列签名 signature = K线签名(k线列表);
  缓存键 key(tag, m_state._数据版本);
  趋势K线指标备忘_文件::加签名(key, signature);
  return key;
}

趋势K线指标备忘::序列 趋势K线指标备忘::移动平均(const 数值列表指针& values, int period) {
  auto key = 值键("MA", values);
  key.加(period);
  return 获取<指标序列>(
      key, [&] { return 技术指标计算器::移动平均(趋势K线指标备忘_文件::或空(values), period); });
}

// Stored as plain numbers, as are the MACD lines; the other indicators here use 指标序列, whose points
// can be absent.
std::shared_ptr<const std::vector<double>> 趋势K线指标备忘::ema(const 数值列表指针& values,
                                                                int period) {
  auto key = 值键("EMA", values);
  key.加(period);
  return 获取<std::vector<double>>(
      key, [&] { return 技术指标计算器::ema(趋势K线指标备忘_文件::或空(values), period); });
}

趋势K线指标备忘::三线 趋势K线指标备忘::计算BOLL(const 数值列表指针& closes, int 周期, double 宽度) {
  auto key = 值键("BOLL", closes);
  key.加(周期).加六位(宽度);
  return 获取<std::tuple<指标序列, 指标序列, 指标序列>>(key, [&] {
    return 技术指标计算器::计算BOLL(趋势K线指标备忘_文件::或空(closes), 周期, 宽度);
  });
}

趋势K线指标备忘::序列 趋势K线指标备忘::计算BBI(const 数值列表指针& closes) {
  const auto& bbi = m_state.配置().BBI;
  // The periods enter the key in this order, so the same four numbers arranged differently make a
  // separate entry.
  const std::vector<int> periods{bbi.周期1, bbi.周期2, bbi.周期3, bbi.周期4};
  auto key = 值键("BBI", closes);
  for (int period : periods) key.加(period);
  return 获取<指标序列>(
      key, [&] { return 技术指标计算器::计算BBI(趋势K线指标备忘_文件::或空(closes), periods); });
}

趋势K线指标备忘::MACD三线 趋势K线指标备忘::计算MACD(const 数值列表指针& closes, int 快线周期,
                                                    int 慢线周期, int 信号周期) {
  auto key = 值键("MACD", closes);
  key.加(快线周期).加(慢线周期).加(信号周期);
  return 获取<std::tuple<std::vector<double>, std::vector<double>, std::vector<double>>>(key, [&] {
    return 技术指标计算器::计算MACD(趋势K线指标备忘_文件::或空(closes), 快线周期, 慢线周期,
                                    信号周期);
  });
}

趋势K线指标备忘::三线 趋势K线指标备忘::计算KDJ(const K线列表指针& k线列表) {
  const auto& kdj = m_state.配置().KDJ;
  auto key = K线键("KDJ", k线列表);
  // The periods are read from the configuration at each call and put in the key, so a changed
  // setting leads to a new entry without clearing the cache.
  key.加(kdj.RSV周期).加(kdj.K周期).加(kdj.D周期);
  const int rsv = kdj.RSV周期, k = kdj.K周期, d = kdj.D周期;
  return 获取<std::tuple<指标序列, 指标序列, 指标序列>>(
      key, [&] { return 技术指标计算器::计算KDJ(趋势K线指标备忘_文件::或空(k线列表), rsv, k, d); });
}

趋势K线指标备忘::三线 趋势K线指标备忘::计算ADX(const K线列表指针& k线列表, int 周期) {
  auto key = K线键("ADX", k线列表);
  key.加(周期);
  return 获取<std::tuple<指标序列, 指标序列, 指标序列>>(
      key, [&] { return 技术指标计算器::计算ADX(趋势K线指标备忘_文件::或空(k线列表), 周期); });
}

趋势K线指标备忘::序列 趋势K线指标备忘::计算RSI(const 数值列表指针& closes, int 周期) {
  auto key = 值键("RSI", closes);
  key.加(周期);
  return 获取<指标序列>(
      key, [&] { return 技术指标计算器::计算RSI(趋势K线指标备忘_文件::或空(closes), 周期); });
}

趋势K线指标备忘::序列 趋势K线指标备忘::计算CCI(const K线列表指针& k线列表, int 周期) {
  auto key = K线键("CCI", k线列表);
  key.加(周期);
  return 获取<指标序列>(
      key, [&] { return 技术指标计算器::计算CCI(趋势K线指标备忘_文件::或空(k线列表), 周期); });
}

趋势K线指标备忘::序列 趋势K线指标备忘::计算BIAS(const 数值列表指针& closes, int 周期) {
  auto key = 值键("BIAS", closes);
  key.加(周期);
  return 获取<指标序列>(
      key, [&] { return 技术指标计算器::计算BIAS(趋势K线指标备忘_文件::或空(closes), 周期); });
}

// Takes its period from the configuration too, so the caller passes nothing but the lines.
趋势K线指标备忘::序列 趋势K线指标备忘::计算SAR(const K线列表指针& k线列表) {
  const int period = m_state.配置().SAR.周期;
  auto key = K线键("SAR", k线列表);
  key.加(period);
  return 获取<指标序列>(
      key, [&] { return 技术指标计算器::计算SAR(趋势K线指标备忘_文件::或空(k线列表), period); });
}
