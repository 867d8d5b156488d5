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

namespace 融合_cpp = 计划AI候选池;

// ---- dan combinations ------------------------------------------------------

QStringList 计划追号AI融合服务::_生成定位胆组合候选池(int dan_count) {
  const int k = std::clamp(dan_count, 1, 10);
  QStringList digits;
  for (int d = 0; d < 10; ++d) digits.append(QString::number(d));
  QStringList out;
  融合_cpp::组合(digits, k, [&](const QStringList& chosen) {
    out.append(融合_cpp::胆码() + chosen.join(QString()));
  });
  return out;
}

QSet<QString> 计划追号AI融合服务::_生成定位胆组合命中集合(const QStringList& hit_labels,
                                                          const QStringList& pool) {
  std::array<bool, 10> drawn{};
  for (const QString& label : hit_labels) {
    for (const int d : _解析胆码组合数字(label)) drawn[static_cast<std::size_t>(d)] = true;
  }
  QSet<QString> out;
  for (const QString& label : pool) {
    const std::vector<int> digits = _解析胆码组合数字(label);
    if (std::any_of(digits.begin(), digits.end(),
                    [&](int d) { return drawn[static_cast<std::size_t>(d)]; })) {
      out.insert(label);
    }
  }
  return out;
}

std::vector<int> 计划追号AI融合服务::_解析胆码组合数字(const QString& label) {
  QString text = label.trimmed();
  if (text.startsWith(融合_cpp::胆码())) text = text.mid(融合_cpp::胆码().size());
  std::array<bool, 10> seen{};
  for (const QChar ch : text) {
    if (ch.isDigit() && ch.digitValue() >= 0)
      seen[static_cast<std::size_t>(ch.digitValue())] = true;
  }
  std::vector<int> out;
  for (int d = 0; d < 10; ++d) {
    if (seen[static_cast<std::size_t>(d)]) out.push_back(d);
  }
  return out;
}

double 计划追号AI融合服务::_计算定位胆组合理论概率(const QString& label, int star) {
  const int k = static_cast<int>(_解析胆码组合数字(label).size());
  if (k == 0) return 0.0;
  const int m = std::clamp(star, 1, 5);
  return 1.0 - std::pow((10.0 - k) / 10.0, m);
}

TheoreticalProbabilities 计划追号AI融合服务::_计算定位胆组合理论概率映射(const QStringList& pool,
                                                                         int star) {
  TheoreticalProbabilities out;
  for (const QString& label : pool) out.insert(label, _计算定位胆组合理论概率(label, star));
  return out;
}

// ---- per-position forms ----------------------------------------------------

bool 计划追号AI融合服务::_是否逐位形态组合模板(const 计划玩法模板& t, int star) {
  return 融合_cpp::是逐位形态类型(t) && star >= 1 && star <= 5;
}

int 计划追号AI融合服务::_规范化逐位形态输出注数(const 计划玩法模板& t, int star,
                                                qsizetype pool_size, int count) {
  // Two forms of one binary position would cover everything.
  if (_是否逐位形态组合模板(t, star) && star == 1) return 1;
  return static_cast<int>(std::clamp<qsizetype>(count, 1, std::max<qsizetype>(1, pool_size)));
}

QStringList 计划追号AI融合服务::_生成形态组合候选池(const QStringList& base_forms, int count) {
  if (count <= 1) return base_forms;
  QStringList out;
  融合_cpp::组合(base_forms, count,
                 [&](const QStringList& chosen) { out.append(chosen.join(u'+')); });
  return out;
}

bool 计划追号AI融合服务::_需要压缩高星形态候选(const 计划玩法模板& t, int star, int count,
                                               qsizetype base_size) {
  return _是否逐位形态组合模板(t, star) && (star == 4 || star == 5) && count > 1 &&
         base_size > _计算高星形态基础保留数量(count, base_size);
}

int 计划追号AI融合服务::_计算高星形态基础保留数量(int count, qsizetype base_size) {
  const int base = static_cast<int>(std::min<qsizetype>(base_size, 1 << 20));
  return std::max(count, std::min(base, std::min(12, std::max(10, 3 * count))));
}

QStringList 计划追号AI融合服务::_生成逐位形态评分候选池(const 形态评分候选池参数& a) {
  const int star = std::max(1, static_cast<int>(a.位置索引列表.size()));
  const int n = _规范化逐位形态输出注数(a.模板, star, a.基础候选池.size(), a.形态数量);
  if (!_需要压缩高星形态候选(a.模板, star, n, a.基础候选池.size()))
    return _生成形态组合候选池(a.基础候选池, n);
  const int keep = _计算高星形态基础保留数量(n, a.基础候选池.size());
  PlanCandidateSelectArgs args;
  for (const 桌面开奖记录行& row : a.窗口数据) {
    QSet<QString> hit_set;
    for (const QString& label :
         号码池生成器.计算开奖命中标签列表(a.模板, row.开奖号码, a.位置索引列表)) {
      if (!label.isEmpty()) hit_set.insert(label);
    }
    args.period_hit_sets.push_back(std::move(hit_set));
  }
  args.candidates = a.基础候选池;
  args.output_count = keep;
  args.theoretical_probabilities = _计算候选理论概率映射(a.模板, star, a.基础候选池);
  args.candidate_type = QStringLiteral("形态基础");
  args.star = star;
  args.frequency_seconds = a.开奖频率秒;
  args.analysis_strategy = a.参数策略;
  args.enable_formula_portfolio = false;
  if (a.实时轻量) args.validation_limit_override = 50;
  // Only the ranking is read here, and without formula work it does not
  // depend on the walk-forward: skipping it gives the same order.
  args.skip_validation_metrics = true;
  const PlanCandidateSelection ranked = 候选评分引擎.select(args);
  QStringList kept;
  for (const CandidateScore& score : ranked.candidate_scores) {
    if (kept.size() >= keep) break;
    kept.append(score.label);
  }
  if (kept.size() < n) kept = a.基础候选池.mid(0, keep);
  return _生成形态组合候选池(kept, n);
}

QStringList 计划追号AI融合服务::_拆分形态组合标签(const QString& label) {
  QStringList out;
  for (const QString& part : label.split(u'+')) {
    const QString t = part.trimmed();
    if (!t.isEmpty()) out.append(t);
  }
  return out;
}

QSet<QString> 计划追号AI融合服务::_生成形态组合命中集合(const QStringList& hit_labels,
                                                        const QStringList& pool) {
  const QSet<QString> drawn(hit_labels.begin(), hit_labels.end());
  QSet<QString> out;
  for (const QString& label : pool) {
    const QStringList parts = _拆分形态组合标签(label);
    if (std::any_of(parts.begin(), parts.end(),
                    [&](const QString& part) { return drawn.contains(part); })) {
      out.insert(label);
    }
  }
  return out;
}

// ---- theoretical probabilities ---------------------------------------------

TheoreticalProbabilities 计划追号AI融合服务::_计算形态组合理论概率映射(
    const QStringList& pool, const TheoreticalProbabilities& base) {
  TheoreticalProbabilities out;
  for (const QString& label : pool) {
    QStringList parts = _拆分形态组合标签(label);
    parts.removeDuplicates();
    double sum = 0.0;
    for (const QString& part : parts) sum += base.value(part, 0.0);
    out.insert(label, 融合_cpp::clamp(sum, 0.0, 1.0));
  }
  return out;
}

TheoreticalProbabilities 计划追号AI融合服务::_枚举候选理论概率映射(const 计划玩法模板& t, int star,
                                                                   const QStringList& pool) {
  return 计划号码::枚举理论概率映射(t.候选类型, std::max(1, star), pool);
}

TheoreticalProbabilities 计划追号AI融合服务::_计算候选理论概率映射(const 计划玩法模板& t, int star,
                                                                   const QStringList& pool) const {
  return 计算候选理论概率映射(t, star, pool);
}

TheoreticalProbabilities 计算候选理论概率映射(const 计划玩法模板& t, int star,
                                              const QStringList& pool) {
  using Service = 计划追号AI融合服务;
  const int s = std::max(1, star);
  const QString& type = t.候选类型;
  if (融合_cpp::是定位胆(t)) return Service::_计算定位胆组合理论概率映射(pool, s);
  if (Service::_是否逐位形态组合模板(t, s)) {
    const TheoreticalProbabilities base = 融合_cpp::共享概率表(
        type + QStringLiteral(":base"), s,
        [&] { return 计划号码::枚举理论概率映射(type, s, 计划号码::号码池(type, s)); });
    return Service::_计算形态组合理论概率映射(pool, base);
  }
  // The table covers the template's whole pool at the star, so that any
  // part of that pool reads from it.
  return 融合_cpp::共享概率表(type, s, [&] {
    const QStringList full = 计划号码::号码池(type, s);
    TheoreticalProbabilities table;
    if (t.候选种类() == 计划候选类型::直选) {
      const double p = 1.0 / static_cast<double>(融合_cpp::十的幂(s));
      for (const QString& label : full) table.insert(label, p);
    } else if (t.候选种类() == 计划候选类型::不定位胆) {
      const double p = 1.0 - std::pow(0.9, s);
      for (const QString& label : full) table.insert(label, p);
    } else {
      table = 计划号码::枚举理论概率映射(type, s, full);
    }
    return table;
  });
}

// ---- display labels and the fallback ---------------------------------------

QStringList 计划追号AI融合服务::_转换模板展示标签列表(const 计划玩法模板& t,
                                                      const QStringList& labels) {
  QStringList out;
  if (融合_cpp::是逐位形态类型(t)) {
    for (const QString& label : labels) {
      for (const QString& part : _拆分形态组合标签(label)) {
        if (!out.contains(part)) out.append(part);
      }
    }
    return out;
  }
  if (融合_cpp::是定位胆(t)) {
    std::set<int> digits;
    for (const QString& label : labels) {
      for (const int d : _解析胆码组合数字(label)) digits.insert(d);
    }
    for (const int d : digits) out.append(融合_cpp::胆码() + QString::number(d));
    return out;
  }
  for (const QString& label : labels) {
    if (!label.isEmpty()) out.append(label);
  }
  return out;
}

QStringList 计划追号AI融合服务::_生成兜底推荐号码列表(const 计划玩法模板& t,
                                                      const QStringList& pool, int count) {
  const QStringList first = 计划号码::清理标签列表(pool.mid(0, std::max(0, count)));
  return _转换模板展示标签列表(t, first);
}

QString 计划追号AI融合服务::_清理号码文本(const QString& draw_number) {
  QString out;
  for (const QChar ch : draw_number) {
    if (ch.isDigit() && ch.digitValue() >= 0) out.append(QChar(u'0' + ch.digitValue()));
  }
  return out;
}
