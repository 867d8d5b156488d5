/*
 * Reads loosely typed counts and draw texts, and computes per-draw figures from rows handed in
 * newest first. Counts pass through one conversion to a whole number, and each caller then applies
 * its own default, limit or rejection. Digit texts are reduced to the characters 0 to 9, whatever
 * separates them. The statistics differ in their source: the basic figures are worked out from the
 * digits, while the sum trend takes the sum stored in the row.
 */
#include "数据模块/开奖统计服务.h"

#include "数据模块/号码属性计算.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

std::optional<long long> whole_part(double value) {
  // Casting NaN, infinity or a value beyond long long is undefined. The limit lies a little below
  // 2^63, about 9.22e18.
  if (!std::isfinite(value) || std::fabs(value) >= 9.0e18) {
    return std::nullopt;
  }
  return static_cast<long long>(std::trunc(value));
}

}  // namespace

std::optional<long long> 宽松数值::整数() const {
  if (const auto* value = std::get_if<long long>(&m_value)) {
    return *value;
  }
  if (const auto* value = std::get_if<double>(&m_value)) {
    return whole_part(*value);
  }
  if (const auto* text = std::get_if<QString>(&m_value)) {
    const QString trimmed = text->trimmed();
    bool ok = false;
    // Whole numbers are tried first because a double cannot hold every long integer exactly. The
    // second try accepts decimals: "12.7" gives 12 and "1e3" gives 1000.
    const long long value = trimmed.toLongLong(&ok);
    if (ok) {
      return value;
    }
    const double decimal = trimmed.toDouble(&ok);
    if (ok) {
      return whole_part(decimal);
    }
  }
  return std::nullopt;
}

开奖数字 读取开奖数字(const QString& 号码文本) {
  开奖数字 result;
  for (QChar ch : 号码文本) {
    const char16_t code = ch.unicode();
    if (code < u'0' || code > u'9') {
      continue;
    }
    // Digits beyond the fifth are counted but not stored, so the count can exceed the array size;
    // code that needs a digit count of 1 to 5 must clamp it.
    if (result.个数 < static_cast<int>(result.数字.size())) {
      result.数字[static_cast<std::size_t>(result.个数)] = static_cast<std::uint8_t>(code - u'0');
    }
    ++result.个数;
  }
  return result;
}

int 交接位置转服务位置(int 交接位置, int 号码位数) {
  const int digits = std::clamp(号码位数, 1, 5);
  // Short draws are aligned to the right: with three digits, hand-off 2 (百) becomes 0, while
  // hand-off 1 (千) becomes -1.
  const int position = 交接位置 - (5 - digits);
  return 交接位置 >= 0 && 交接位置 <= 4 && position >= 0 ? position : -1;
}

int 服务位置转交接位置(int 服务位置, int 号码位数) {
  const int digits = std::clamp(号码位数, 1, 5);
  return 服务位置 >= 0 && 服务位置 < digits ? 服务位置 + (5 - digits) : -1;
}

int 开奖统计服务::规范化期数(const 宽松数值& 期数, std::optional<int> 默认期数,
                             std::optional<int> 最大期数) {
  // The parameter hides the class constant of the same name, hence the qualified name.
  const int fallback = 默认期数.value_or(开奖统计服务::默认期数);
  const auto value = 期数.整数();
  long long result = value && *value > 0 ? *value : fallback;
  if (最大期数) {
    // The maximum also applies to the default: no count with a maximum of 30 gives 30, not 50.
    result = std::min<long long>(result, *最大期数);
  }
  return static_cast<int>(std::min<long long>(result, std::numeric_limits<int>::max()));
}

int 开奖统计服务::规范化退期期数(const 宽松数值& 退期期数) {
  const auto value = 退期期数.整数();
  if (!value || *value < 0) {
    return 0;
  }
  return static_cast<int>(std::min<long long>(*value, std::numeric_limits<int>::max()));
}

QString 开奖统计服务::清理号码文本(const QString& 文本) {
  QString digits;
  digits.reserve(文本.size());
  for (QChar ch : 文本) {
    if (ch.unicode() >= u'0' && ch.unicode() <= u'9') {
      digits.append(ch);
    }
  }
  return digits;
}

std::vector<基础统计记录> 开奖统计服务::计算基础统计(
    std::span<const 桌面开奖记录行> 数据列表) const {
  struct Prepared {
    const 桌面开奖记录行* row;
    QString digits;
    int sum;
  };
  // Rows without digits are removed in a first pass, so that each draw's neighbour in this list is
  // the next older draw with digits. The entries point into the caller's rows and last only for
  // this call.
  std::vector<Prepared> prepared;
  prepared.reserve(数据列表.size());
  for (const 桌面开奖记录行& row : 数据列表) {
    QString digits = 清理号码文本(row.开奖号码);
    if (digits.isEmpty()) {
      continue;
    }
    int sum = 0;
    for (QChar ch : digits) {
      sum += ch.unicode() - u'0';
    }
    prepared.push_back({&row, std::move(digits), sum});
  }

  std::vector<基础统计记录> result;
  result.reserve(prepared.size());
  for (std::size_t i = 0; i < prepared.size(); ++i) {
    const Prepared& item = prepared[i];
    std::vector<int> values;
    values.reserve(static_cast<std::size_t>(item.digits.size()));
    QStringList spaced;
    for (QChar ch : item.digits) {
      values.push_back(ch.unicode() - u'0');
      spaced.append(QString(ch));
    }
    // Dereferencing the results below needs at least one digit, which the first pass ensures.
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    基础统计记录 record;
    record.issue = item.row->期号;
    record.numbers = spaced.join(QLatin1Char(' '));
    record.date = item.row->开奖时间;
    record.sum = item.sum;
    record.span = *high - *low;
    // The change of the digit sum against the next older draw: sums 20 and 15 give 5. The oldest
    // draw has nothing to compare with and gets 0.
    record.amplitude = i + 1 < prepared.size() ? std::abs(item.sum - prepared[i + 1].sum) : 0;
    record.big_small = 计算大小比(values);
    record.odd_even = 计算奇偶比(values);
    record.prime_composite = 计算质合比(values);
    record.yin_yang = 计算阴阳比(item.digits);
    result.push_back(std::move(record));
  }
  return result;
}

号码频率列表 开奖统计服务::统计号码频率(std::span<const 桌面开奖记录行> 数据列表) const {
  号码频率列表 counts{};
  for (const 桌面开奖记录行& row : 数据列表) {
    for (QChar ch : row.开奖号码) {
      if (ch.unicode() >= u'0' && ch.unicode() <= u'9') {
        // Repeated digits count each time: "3 3 5" adds 2 to the count of 3.
        ++counts[static_cast<std::size_t>(ch.unicode() - u'0')];
      }
    }
  }
  return counts;
}

和值走势列表 开奖统计服务::计算和值走势(std::span<const 桌面开奖记录行> 数据列表) const {
  和值走势列表 result;
  result.reserve(数据列表.size());
  for (const 桌面开奖记录行& row : 数据列表) {
    result.emplace_back(row.期号, row.和值);
  }
  return result;
}

走势图数据列表 开奖统计服务::获取走势图数据(std::span<const 桌面开奖记录行> 数据列表) const {
  走势图数据列表 result;
  result.reserve(数据列表.size());
  // Rows come newest first, so walking backwards yields the oldest first.
  for (auto it = 数据列表.rbegin(); it != 数据列表.rend(); ++it) {
    result.emplace_back(it->期号, it->开奖号码);
  }
  return result;
}

int 推断号码位数(std::span<const 桌面开奖记录行> 窗口, const 宽松数值& 号码位数) {
  if (const auto given = 号码位数.整数(); given && *given > 0) {
    return static_cast<int>(std::min<long long>(*given, 5));
  }
  // Rows without digits are passed over here, as the window holds raw rows.
  for (const 桌面开奖记录行& row : 窗口) {
    const int count = 读取开奖数字(row.开奖号码).个数;
    if (count > 0) {
      return std::clamp(count, 1, 5);
    }
  }
  return 5;
}

std::span<const 桌面开奖记录行> 截取窗口(std::span<const 桌面开奖记录行> rows, long long skip,
                                         long long count) {
  const auto total = static_cast<long long>(rows.size());
  const long long start = std::clamp(skip, 0LL, total);
  // The start is clamped first, so the remaining length cannot be negative. With 100 rows, skip 95
  // and count 20 give the last 5. The result is a view, valid only while the caller's rows live.
  const long long length = std::clamp(count, 0LL, total - start);
  return rows.subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
}

std::vector<int> 规范化位置索引(const std::vector<宽松数值>& 位置索引列表, int 号码位数) {
  std::vector<int> kept;
  for (const 宽松数值& item : 位置索引列表) {
    const auto value = item.整数();
    // The range test runs on the long long, before the narrowing cast. For five digits, 2, "2", 7,
    // 0 gives 2, 0 in the order received.
    if (!value || *value < 0 || *value >= 号码位数) {
      continue;
    }
    const int index = static_cast<int>(*value);
    if (std::find(kept.begin(), kept.end(), index) == kept.end()) {
      kept.push_back(index);
    }
  }
  return kept;
}
