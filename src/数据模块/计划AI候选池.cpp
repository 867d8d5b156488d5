/*
 * Arithmetic, combination and parsing helpers for the plan services, together with a process-wide
 * cache of probability tables. The cache is guarded by a mutex; the other functions work on their
 * arguments and on constants.
 */
#include "数据模块/计划AI候选池.h"

#include "common/py_math.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <set>

namespace 计划AI候选池 {

double clamp(double x, double a, double b) { return std::min(b, std::max(a, x)); }
double round1(double x) { return py_math::round_half_even(x, 1); }

const QString& 胆码() {
  static const QString prefix = QString::fromUtf16(计划号码::胆码前缀);
  return prefix;
}

bool 是定位胆(const 计划玩法模板& t) { return t.候选种类() == 计划候选类型::定位胆; }
bool 是逐位形态类型(const 计划玩法模板& t) {
  const std::optional<计划候选类型> type = t.候选种类();
  return type && 是逐位形态(*type);
}

long long 十的幂(int n) {
  long long v = 1;
  for (int i = 0; i < n; ++i) v *= 10;
  return v;
}

void 组合(const QStringList& items, int size, const std::function<void(const QStringList&)>& emit) {
  const int n = static_cast<int>(items.size());
  if (size <= 0 || size > n) return;
  std::vector<int> pick(static_cast<std::size_t>(size));
  for (int i = 0; i < size; ++i) pick[static_cast<std::size_t>(i)] = i;
  QStringList chosen;
  while (true) {
    chosen.clear();
    for (const int i : pick) chosen.append(items[i]);
    emit(chosen);
    // Advance like an odometer: find the rightmost index still below its limit n - size + i, raise
    // it and pack the later ones right behind it. With n = 4 and size = 2, [0,3] is followed by
    // [1,2]; after [2,3] no index can move and the loop ends.
    int i = size - 1;
    while (i >= 0 && pick[static_cast<std::size_t>(i)] == n - size + i) --i;
    if (i < 0) return;
    ++pick[static_cast<std::size_t>(i)];
    for (int j = i + 1; j < size; ++j)
      pick[static_cast<std::size_t>(j)] = pick[static_cast<std::size_t>(j - 1)] + 1;
  }
}

TheoreticalProbabilities 共享概率表(const QString& key, int star,
                                    const std::function<TheoreticalProbabilities()>& build) {
  static std::mutex lock;
  static std::map<std::pair<QString, int>, TheoreticalProbabilities> tables;
  {
    const std::lock_guard guard(lock);
    if (const auto found = tables.find({key, star}); found != tables.end()) return found->second;
  }
  // Built outside the lock, so a slow build does not hold up other keys. Two threads may build the
  // same table at once; try_emplace keeps the first one and both return it.
  TheoreticalProbabilities built = build();
  const std::lock_guard guard(lock);
  return tables.try_emplace({key, star}, std::move(built)).first->second;
}

std::optional<long long> 读整数(const QString& text) {
  bool ok = false;
  const long long value = text.trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return value;
}

}  // namespace 计划AI候选池
