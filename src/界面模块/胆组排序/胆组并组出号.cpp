#include "界面模块/胆组排序/胆组并组出号.h"

#include "common/软件设置.h"
#include "数据模块/号码排序公共.h"

#include <algorithm>
#include <array>
#include <set>

namespace 胆组并组出号 {

// A group's digits as a 10-bit mask.
int 胆组数字掩码(const std::vector<int>& digits) {
  int mask = 0;
  for (int d : digits) {
    if (d >= 0 && d <= 9) {
      mask |= 1 << d;
    }
  }
  return mask;
}

}  // namespace 胆组并组出号

QStringList calculate_combined_group_numbers(int star,
                                             const std::vector<std::vector<int>>& group_digits,
                                             const std::vector<int>& hit_counts,
                                             const std::vector<int>& matched_group_counts,
                                             bool count_repeated_digits) {
  const int s = std::clamp(star, 1, 5);
  std::vector<int> masks;
  masks.reserve(group_digits.size());
  for (const std::vector<int>& group : group_digits) {
    masks.push_back(胆组并组出号::胆组数字掩码(group));
  }
  // Counts above 5 digits can never occur; the sets are small bit tables.
  std::array<bool, 6> hit{};
  for (int count : hit_counts) {
    if (count >= 0 && count <= 5) {
      hit[static_cast<std::size_t>(count)] = true;
    }
  }
  const std::set<int> matched(matched_group_counts.begin(), matched_group_counts.end());
  QStringList out;
  if (matched.empty()) {
    return out;
  }
  int limit = 1;
  for (int i = 0; i < s; ++i) {
    limit *= 10;
  }
  std::array<int, 5> digits{};
  for (int value = 0; value < limit; ++value) {
    int rest = value;
    int seen = 0;
    for (int i = s - 1; i >= 0; --i) {
      digits[static_cast<std::size_t>(i)] = rest % 10;
      rest /= 10;
      seen |= 1 << digits[static_cast<std::size_t>(i)];
    }
    int matching = 0;
    for (int mask : masks) {
      int count = 0;
      if (count_repeated_digits) {
        for (int i = 0; i < s; ++i) {
          count += (mask >> digits[static_cast<std::size_t>(i)]) & 1;
        }
      } else {
        count = __builtin_popcount(static_cast<unsigned>(mask & seen));
      }
      matching += hit[static_cast<std::size_t>(count)] ? 1 : 0;
    }
    if (matched.count(matching) > 0) {
      out << QStringLiteral("%1").arg(value, s, 10, QLatin1Char('0'));
    }
  }
  return out;
}

namespace 胆组序号 {

std::vector<int> 解析序号输入(const QString& 文本, int 上限) {
  QString text = 文本;
  // The user's own separator reads back as one, whatever it is.
  const QString separator = 读取序号显示分隔符();
  if (!separator.trimmed().isEmpty()) {
    text.replace(separator, QStringLiteral(" "));
  }
  std::vector<int> out;
  for (long long value :
       号码排序::expand_intervals(号码排序::parse_intervals(text), std::max(0, 上限))) {
    out.push_back(static_cast<int>(value));
  }
  return out;
}

QString 读取序号显示分隔符() {
  const QString separator = 读取单式大底分隔符();
  if (separator.trimmed().isEmpty() || separator.contains(QLatin1Char('\n')) ||
      separator.contains(QLatin1Char('\r')) || separator.contains(QLatin1Char('\t'))) {
    return QStringLiteral(" ");
  }
  return separator;
}

QString 格式化序号列表文本(std::vector<int> 序号列表) {
  std::sort(序号列表.begin(), 序号列表.end());
  序号列表.erase(std::unique(序号列表.begin(), 序号列表.end()), 序号列表.end());
  QStringList parts;
  for (int index : 序号列表) {
    parts << QString::number(index);
  }
  return parts.join(读取序号显示分隔符());
}

}  // namespace 胆组序号
