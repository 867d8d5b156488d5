/*
 * Cuts a list of numbers into nearly equal buckets and derives one chart per bucket, holding
 * either the other buckets or just its own. 生成号码包映射 drives this: 均衡分桶 rotates and cuts, then each
 * bucket gets a label, a number list and a condition record. The label is the key shared by both
 * maps. For large splits the lists stay empty and 标签号码列表 rebuilds them from the buckets, so a
 * result has to keep its buckets as long as its labels are looked up.
 */
#include "界面模块/黄金分割/黄金分割分桶.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace 黄金分割分桶 {

nlohmann::ordered_json 号码数组(const QStringList& numbers) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const QString& n : numbers) out.push_back(n.toStdString());
  return out;
}

}  // namespace 黄金分割分桶

nlohmann::ordered_json 黄金图表条件::转字典() const {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["分割数"] = 分割数;
  out["命中数"] = 命中数;
  out["排除组序号"] = 排除组序号;
  out["排除组注数"] = 排除组注数;
  out["排除组号码包"] = 黄金分割分桶::号码数组(排除组号码包);
  out["当前图注数"] = 当前图注数;
  out["总注数"] = 总注数;
  out["数据源名称"] = 数据源名称.toStdString();
  out["是否反集"] = 是否反集;
  out["是否规则式命中"] = 是否规则式命中;
  return out;
}

// The pointer aims into 条件映射, so it holds only while the result lives and that vector is
// unchanged; an unknown label gives nullptr.
const 黄金图表条件* 黄金分割结果::条件(const QString& 标签) const {
  for (const auto& [label, condition] : 条件映射) {
    if (label == 标签) return &condition;
  }
  return nullptr;
}

namespace 黄金分割 {

std::pair<int, int> 解析规则文本(const QString& 文本) {
  static const QRegularExpression rule(QStringLiteral("^([0-9]+)中([0-9]+)$"));
  const auto match = rule.match(文本.trimmed());
  if (!match.hasMatch()) return {0, 0};
  bool ok_n = false;
  bool ok_m = false;
  const int n = match.captured(1).toInt(&ok_n);
  const int m = match.captured(2).toInt(&ok_m);
  // Digits too long for an int match the pattern but fail here. M = N − 1 is not tested: "5中2"
  // gives (5, 2), which 生成号码包映射 then turns into an empty result.
  if (!ok_n || !ok_m) return {0, 0};
  return {n, m};
}

// 5, 4, true, 2 gives "5中4反集-排2". The number at the end keeps labels unique within one split,
// which the lookups by label rely on.
QString 图表标签(int 分割数, int 命中数, bool 反集, int 序号) {
  return QStringLiteral("%1中%2%3-排%4")
      .arg(分割数)
      .arg(命中数)
      .arg(反集 ? QStringLiteral("反集") : QString())
      .arg(序号);
}

QStringList 号码空间(int 位置数量) {
  const int k = std::max(1, 位置数量);
  int size = 1;
  for (int i = 0; i < k; ++i) size *= 10;
  QStringList out;
  out.reserve(size);
  for (int i = 0; i < size; ++i) out << QStringLiteral("%1").arg(i, k, 10, QLatin1Char('0'));
  return out;
}

QStringList 从文本提取号码包(const QString& 文本, int 位置数量) {
  const int k = std::max(1, 位置数量);
  QStringList out;
  QSet<QString> seen;
  auto take = [&](const QString& number) {
    if (!seen.contains(number)) {
      seen.insert(number);
      out << number;
    }
  };
  qsizetype i = 0;
  while (i < 文本.size()) {
    if (!(文本[i] >= QLatin1Char('0') && 文本[i] <= QLatin1Char('9'))) {
      ++i;
      continue;
    }
    qsizetype end = i;
    while (end < 文本.size() && 文本[end] >= QLatin1Char('0') && 文本[end] <= QLatin1Char('9')) {
      ++end;
    }
    const qsizetype length = end - i;
    // A run that does not divide evenly is dropped whole, not cut short: with k = 3, "123456 4567
    // 789" gives 123, 456 and 789.
    if (length % k == 0) {
      for (qsizetype at = i; at < end; at += k) take(文本.mid(at, k));
    }
    i = end;
  }
  return out;
}

std::vector<long long> 分桶大小列表(long long 总数, int 分割数) {
  if (分割数 <= 1) return {总数};
  const long long q = 总数 / 分割数;
  const long long r = 总数 % 分割数;
  std::vector<long long> sizes;
  // 10 into 3 gives 4, 3, 3. With fewer numbers than buckets the last ones are empty: 3 into 5
  // gives 1, 1, 1, 0, 0.
  for (int j = 0; j < 分割数; ++j) sizes.push_back(q + (j < r ? 1 : 0));
  return sizes;
}

std::vector<long long> 分桶边界列表(long long 总数, int 分割数) {
  std::vector<long long> ends;
  long long sum = 0;
  for (long long size : 分桶大小列表(总数, 分割数)) ends.push_back(sum += size);
  return ends;
}

std::vector<QStringList> 均衡分桶(const QStringList& 基础号码, int 分割数, long long 起点) {
  if (分割数 <= 1) return {基础号码};
  QStringList rotated = 基础号码;
  if (!rotated.isEmpty() && 起点 != 0) {
    // The modulo folds a start past the end back into the list: 1003 on 1000 numbers shifts by 3.
    // The emptiness test above keeps it from dividing by zero.
    const qsizetype shift = static_cast<qsizetype>(起点 % rotated.size());
    rotated = 基础号码.mid(shift) + 基础号码.mid(0, shift);
  }
  std::vector<QStringList> buckets;
  qsizetype at = 0;
  for (long long size : 分桶大小列表(rotated.size(), 分割数)) {
    buckets.push_back(rotated.mid(at, static_cast<qsizetype>(size)));
    at += static_cast<qsizetype>(size);
  }
  return buckets;
}

黄金分割结果 生成号码包映射(const QStringList& 基础号码, int 分割数, int 命中数,
                            const QString& 数据源名称, long long 起点, bool 反集) {
  黄金分割结果 result;
  if (基础号码.isEmpty() || 分割数 <= 0 || 命中数 != 分割数 - 1) return result;
  result.分桶 = 均衡分桶(基础号码, 分割数, 起点);
  result.总注数 = 基础号码.size();
  result.数据源名称 = 数据源名称;
  // 100000 numbers in 2 buckets make exactly 200000 and still keep their lists; in 3 buckets they
  // make 300000 and the charts go by rule.
  const bool by_rule = result.总注数 * 分割数 > 黄金完整号码包保留上限;
  for (int i = 0; i < static_cast<int>(result.分桶.size()); ++i) {
    const QStringList& own = result.分桶[static_cast<size_t>(i)];
    黄金图表条件 condition;
    condition.分割数 = 分割数;
    condition.命中数 = 命中数;
    condition.排除组序号 = i + 1;
    condition.排除组注数 = own.size();
    condition.排除组号码包 = own;
    // 1000 numbers in 7 buckets: bucket 7 holds 142, so its chart counts 858, or 142 when
    // inverted.
    condition.当前图注数 = 反集 ? own.size() : result.总注数 - own.size();
    condition.总注数 = result.总注数;
    condition.数据源名称 = 数据源名称;
    condition.是否反集 = 反集;
    condition.是否规则式命中 = by_rule;
    const QString label = 图表标签(分割数, 命中数, 反集, i + 1);
    result.号码包映射.emplace_back(label, by_rule ? QStringList() : 标签号码列表(result, i, 反集));
    result.条件映射.emplace_back(label, std::move(condition));
  }
  return result;
}

QStringList 标签号码列表(const 黄金分割结果& 结果, int 桶, bool 反集) {
  if (桶 < 0 || 桶 >= static_cast<int>(结果.分桶.size())) return {};
  if (反集) return 结果.分桶[static_cast<size_t>(桶)];
  QStringList kept;
  for (int j = 0; j < static_cast<int>(结果.分桶.size()); ++j) {
    if (j != 桶) kept += 结果.分桶[static_cast<size_t>(j)];
  }
  return kept;
}

QStringList 标签号码列表(const 黄金分割结果& 结果, const QString& 标签) {
  for (const auto& [label, numbers] : 结果.号码包映射) {
    if (label != 标签) continue;
    if (!numbers.isEmpty()) return numbers;
    const 黄金图表条件* condition = 结果.条件(标签);
    // An empty list has two meanings: left out by rule, or truly without numbers, as for an
    // inverted chart on an empty bucket. The flag tells them apart.
    if (condition == nullptr || !condition->是否规则式命中) return {};
    return 标签号码列表(结果, condition->排除组序号 - 1, condition->是否反集);
  }
  return {};
}

QStringList 提取全部号码(const 黄金分割结果& 结果) {
  QStringList out;
  if (!结果.分桶.empty()) {
    // The buckets are disjoint slices of the base, so no duplicate check is needed; the order is
    // the rotated one, not that of the base.
    for (const QStringList& bucket : 结果.分桶) out += bucket;
    return out;
  }
  QSet<QString> seen;
  for (const auto& [label, numbers] : 结果.号码包映射) {
    for (const QString& n : 标签号码列表(结果, label)) {
      if (!seen.contains(n)) {
        seen.insert(n);
        out << n;
      }
    }
  }
  return out;
}

long long 环形距离(long long a, long long b, long long 范围) {
  if (范围 <= 1) return 0;
  // The remainder takes the sign of a − b, so it is made positive before the shorter way round is
  // picked: 990 and 10 on 1000 give 980, then 20.
  long long d = (a - b) % 范围;
  if (d < 0) d = -d;
  return std::min(d, 范围 - d);
}

int 定位分桶索引(long long 基础索引, long long 起点, long long 总数,
                 const std::vector<long long>& 分桶边界) {
  // Undoes the rotation of 均衡分桶. One turn at most is added, so index and start belong in 0 to 总数 −
  // 1. With 10 numbers, ends 4, 7, 10 and start 5, index 2 gives −3, then place 7. The ends are
  // exclusive, so 7 falls in bucket 2.
  long long place = 基础索引 - 起点;
  if (place < 0) place += 总数;
  for (int j = 0; j < static_cast<int>(分桶边界.size()); ++j) {
    if (分桶边界[static_cast<size_t>(j)] > place) return j;
  }
  return std::max(0, static_cast<int>(分桶边界.size()) - 1);
}

}  // namespace 黄金分割
