/*
 * Builds one K-line series per object (a digit, a digit set, a class label or a number package)
 * from a list of draws. Each public builder prepares its keys and a callback; 构建K线组 then takes the
 * rows from 按旧到新, 逐期计算 cuts each draw to the wanted positions, and the callback appends one value
 * per object. Apart from digit frequency these values are omission counts, which carry over from
 * draw to draw and so depend on the order of the rows. The finished columns go to 构建原始K线.
 */
#include "数据模块/彩票号码K线生成Mixin.h"

#include "数据模块/胆码配胆码分析.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <bit>

namespace {

// One draw cut to its positions, reusing its buffers from draw to draw.
struct 截取结果 {
  std::vector<char16_t> compact;
  std::vector<char16_t> chars;  // the cut, in the order of the positions
  std::vector<int> digits;      // its digit characters as values
  std::array<int, 10> counts{};
  unsigned mask = 0;

  // One instance serves all rows, so every field has to be reset here or the previous draw would
  // leak into the next. Digits 3, 3, 7 leave counts[3] at 2 and mask at 8 + 128 = 136.
  void 截取(const QString& draw, const 位置索引列表类型& positions) {
    compact.clear();
    for (QChar c : draw) {
      if (c != u' ') compact.push_back(c.unicode());
    }
    chars.clear();
    if (!positions) {
      chars = compact;
    } else {
      // Positions index the text without spaces but before non-digits are dropped, as in 按位置筛选号码;
      // the two must agree, or series and labels would rest on different digits.
      for (int index : *positions) {
        if (index >= 0 && index < static_cast<int>(compact.size())) chars.push_back(compact[index]);
      }
    }
    digits.clear();
    counts.fill(0);
    mask = 0;
    for (char16_t c : chars) {
      if (c >= u'0' && c <= u'9') {
        const int d = c - u'0';
        digits.push_back(d);
        ++counts[d];
        mask |= 1u << d;
      }
    }
  }
};

// Walks the draws oldest first, feeding each cut to `value_of`, which returns
// the draw's value for every object at once.
template <class F>
std::vector<std::vector<double>> 逐期计算(const std::vector<const 开奖数据行*>& rows,
                                          const 位置索引列表类型& positions, std::size_t objects,
                                          F&& value_of) {
  std::vector<std::vector<double>> values(objects);
  for (auto& v : values) v.reserve(rows.size());
  截取结果 cut;
  for (const 开奖数据行* row : rows) {
    cut.截取(row->开奖号码, positions);
    // The callback must append exactly one value to each column, even on a miss, because entry k
    // of a column belongs to row k.
    value_of(cut, values);
  }
  return values;
}

// Omission counters, one per object: 0 on a hit, else one more than before.
struct 遗漏计数 {
  std::vector<double> counters;
  explicit 遗漏计数(std::size_t n) : counters(n, 0.0) {}
  void 记录(std::size_t i, bool hit, std::vector<std::vector<double>>& values) {
    // Counters start at 0, so miss, miss, hit, miss records 1, 2, 0, 1. Call it once per object
    // and draw, oldest draw first.
    counters[i] = hit ? 0.0 : counters[i] + 1.0;
    values[i].push_back(counters[i]);
  }
};

unsigned 掩码(const std::vector<int>& digits) {
  unsigned m = 0;
  // Digits must already be limited to 0 to 9, since a negative or too large shift is undefined.
  // Duplicates collapse into one bit.
  for (int d : digits) m |= 1u << d;
  return m;
}

// The shape every builder shares: empty series for every key without draws,
// else one value per object and draw from `per_draw(cut, values)`.
template <class Key, class MetricName, class PerDraw>
有序K线组<Key> 构建K线组(const std::vector<开奖数据行>& draws, const QString& code,
                         const std::vector<Key>& keys, const 位置索引列表类型& positions,
                         MetricName&& metric_of, PerDraw&& per_draw) {
  有序K线组<Key> out;
  if (draws.empty()) {
    for (const Key& key : keys) out.设置(key, {});
    return out;
  }
  const auto rows = K线规则::按旧到新(draws);
  const auto values = 逐期计算(rows, positions, keys.size(), per_draw);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    out.设置(keys[i], K线规则::构建原始K线(rows, values[i], code, metric_of(keys[i])));
  }
  return out;
}

// Omission series of objects given as digit masks, with `hit(cut mask, object)`.
template <class Hit>
标签K线组 掩码遗漏K线组(const std::vector<开奖数据行>& draws, const QString& code,
                        const std::vector<std::pair<QString, unsigned>>& objects,
                        const QString& metric_prefix, const 位置索引列表类型& positions,
                        Hit&& hit) {
  std::vector<QString> labels;
  for (const auto& object : objects) labels.push_back(object.first);
  遗漏计数 omission(objects.size());
  return 构建K线组(
      draws, code, labels, positions, [&](const QString& label) { return metric_prefix + label; },
      [&](const 截取结果& cut, auto& vals) {
        for (std::size_t i = 0; i < objects.size(); ++i) {
          // The second member is passed through untouched, so it may be something other than a
          // mask as long as hit understands it; 生成N胆配NK线组 passes an index.
          omission.记录(i, hit(cut.mask, objects[i].second), vals);
        }
      });
}

std::vector<std::pair<QString, unsigned>> 集合对象(const 号码集合映射类型& mapping) {
  std::vector<std::pair<QString, unsigned>> out;
  for (const auto& [label, digits] : mapping) {
    std::vector<int> cleaned;
    for (int d : digits) {
      // If no digit remains the mask is 0, which neither hit test below accepts, so that object's
      // omission grows with each draw.
      if (d >= 0 && d <= 9) cleaned.push_back(d);
    }
    out.emplace_back(label.文本(), 掩码(cleaned));
  }
  return out;
}

// For the object 1, 5 (mask 34) and a cut of 1, 2, 3 (mask 14) the common bits are 2: a hit here,
// but a miss in 全含命中.
bool 任一命中(unsigned cut, unsigned object) { return (cut & object) != 0; }
// The zero test is needed because an empty object would otherwise count as contained in each cut
// and hit each time.
bool 全含命中(unsigned cut, unsigned object) { return object != 0 && (cut & object) == object; }

}  // namespace

号码K线组 彩票号码K线生成Mixin::生成号码K线组(const std::vector<开奖数据行>& draws,
                                              const QString& code, const QString& 指标名称,
                                              const std::vector<int>& 号码列表,
                                              const 位置索引列表类型& positions) const {
  const bool 频率 = 指标名称 == u"号码频率";
  if (!频率 && 指标名称 != u"号码遗漏") {
    throw K线参数错误(QStringLiteral("不支持的号码指标: ") + 指标名称);
  }
  std::vector<int> targets;
  // An empty list means all ten digits. A list with only invalid entries is different: it leaves
  // no targets, and the result has no series.
  if (号码列表.empty()) {
    for (int d = 0; d <= 9; ++d) targets.push_back(d);
  } else {
    targets = _规范化单数字列表(号码列表);
  }
  遗漏计数 omission(targets.size());
  return 构建K线组(
      draws, code, targets, positions, [&](int d) { return 指标名称 + QString::number(d); },
      [&](const 截取结果& cut, auto& vals) {
        for (std::size_t i = 0; i < targets.size(); ++i) {
          const int count = cut.counts[targets[i]];
          if (频率) {
            vals[i].push_back(count);
          } else {
            omission.记录(i, count > 0, vals);
          }
        }
      });
}

标签K线组 彩票号码K线生成Mixin::生成号码集合K线组(const std::vector<开奖数据行>& draws,
                                                  const QString& code,
                                                  const 号码集合映射类型& mapping,
                                                  const 位置索引列表类型& positions) const {
  return 掩码遗漏K线组(draws, code, 集合对象(mapping), QStringLiteral("号码集合遗漏"), positions,
                       任一命中);
}

标签K线组 彩票号码K线生成Mixin::生成必含号码K线组(const std::vector<开奖数据行>& draws,
                                                  const QString& code,
                                                  const 号码集合映射类型& mapping,
                                                  const 位置索引列表类型& positions) const {
  return 掩码遗漏K线组(draws, code, 集合对象(mapping), QStringLiteral("必含号码遗漏"), positions,
                       全含命中);
}

标签K线组 彩票号码K线生成Mixin::生成胆配K线组(const std::vector<开奖数据行>& draws,
                                              const QString& code, const 胆配列表类型& pairs,
                                              const 位置索引列表类型& positions) const {
  号码集合映射类型 mapping;
  for (const auto& [dan, pei] : pairs) {
    // The label check accepts loose forms ("3", 3.0); the digits come from it.
    const QString label = 胆码配胆码分析::胆配标签(dan, pei);
    // Reads the digits from the second and fourth characters of the label, so a change to the
    // layout that 胆配标签 returns must be followed here.
    mapping.emplace_back(label,
                         std::vector<int>{label[1].unicode() - u'0', label[3].unicode() - u'0'});
  }
  return 生成必含号码K线组(draws, code, mapping, positions);
}

标签K线组 彩票号码K线生成Mixin::生成N胆配NK线组(const std::vector<开奖数据行>& draws,
                                                const QString& code,
                                                const N胆配N条件映射类型& conditions,
                                                const 位置索引列表类型& positions) const {
  const auto cleaned = _规范化N胆配N条件映射(conditions);
  std::vector<std::pair<QString, unsigned>> objects;
  std::vector<std::pair<unsigned, unsigned>> groups;
  for (const auto& [label, condition] : cleaned) {
    // One unsigned cannot carry two masks, so the object holds the index of its pair in groups.
    // The size is read before the pair is appended, which makes it that index.
    objects.emplace_back(label, static_cast<unsigned>(groups.size()));
    groups.emplace_back(掩码(condition.胆码), 掩码(condition.配码));
  }
  return 掩码遗漏K线组(draws, code, objects, QStringLiteral("N胆配N遗漏"), positions,
                       [&](unsigned cut, unsigned index) {
                         const auto [dan, pei] = groups[index];
                         // Both sides need at least one digit in the cut: with 胆码 1, 2 and 配码 8, 9
                         // a cut of 1, 9 hits and a cut of 1, 2 misses.
                         return dan != 0 && pei != 0 && (cut & dan) != 0 && (cut & pei) != 0;
                       });
}

标签K线组 彩票号码K线生成Mixin::生成分类K线组(const std::vector<开奖数据行>& draws,
                                              const QString& code, const QString& 分类名称,
                                              const QStringList& 分类列表,
                                              const 位置索引列表类型& positions) const {
  // An unrecognised name gives 规则::未知, which produces no codes, so each label then misses in each
  // draw.
  const auto rule = 彩票分类规则计算器::解析分类名称(分类名称);
  const std::vector<QString> labels(分类列表.begin(), 分类列表.end());
  遗漏计数 omission(labels.size());
  return 构建K线组(
      draws, code, labels, positions, [&](const QString& label) { return 分类名称 + label; },
      // One classification per draw serves every target class; each label
      // code is matched against the targets' texts once per call.
      [&, codes = 彩票分类规则计算器::标签码集{},
       matches = std::vector<std::pair<彩票分类规则计算器::标签码, std::vector<std::size_t>>>{},
       hit = std::vector<char>(labels.size())](const 截取结果& cut, auto& vals) mutable {
        彩票分类规则计算器::分类编码(cut.digits.data(), static_cast<int>(cut.digits.size()), rule,
                                     codes);
        // The marks live in the callback across draws, so those of the previous draw must be
        // cleared.
        std::fill(hit.begin(), hit.end(), 0);
        for (const auto code : codes) {
          auto it = std::find_if(matches.begin(), matches.end(),
                                 [&](const auto& m) { return m.first == code; });
          if (it == matches.end()) {
            const QString text = 彩票分类规则计算器::标签文本(code);
            std::vector<std::size_t> targets;
            // Collects each matching position, so a label listed twice is marked twice. An empty
            // list is stored as well, which spares building the text again for a code that no
            // target uses.
            for (std::size_t i = 0; i < labels.size(); ++i) {
              if (labels[i] == text) targets.push_back(i);
            }
            it = matches.insert(matches.end(), {code, std::move(targets)});
          }
          for (std::size_t i : it->second) hit[i] = 1;
        }
        // Recorded only after the codes are done, because one draw can carry several labels and
        // each target still needs a single value per draw.
        for (std::size_t i = 0; i < labels.size(); ++i) omission.记录(i, hit[i] != 0, vals);
      });
}

标签K线组 彩票号码K线生成Mixin::生成组合号码包K线组(const std::vector<开奖数据行>& draws,
                                                    const QString& code,
                                                    const QStringList& 号码包列表,
                                                    const 位置索引列表类型& positions) const {
  const int n =
      K线规则::计算位置数量(positions, draws.empty() ? QString() : draws.front().开奖号码);
  const QStringList packages = _规范化组合号码包(号码包列表, n);
  // Without draws there is no series at all here, unlike the other builders, which return an empty
  // one per key.
  if (draws.empty() || packages.isEmpty()) return {};
  const QSet<QString> wanted(packages.begin(), packages.end());
  const QString label = packages.size() == 1
                            ? packages.front()
                            : QString::number(packages.size()) + QStringLiteral("注号码包");
  const QString metric = QStringLiteral("完整号码包%1注").arg(packages.size());
  遗漏计数 omission(1);
  QString text;
  return 构建K线组(
      draws, code, std::vector<QString>{label}, positions, [&](const QString&) { return metric; },
      [&](const 截取结果& cut, auto& vals) {
        // Compares characters in order, so 123 does not match 321. A non-digit in the cut prevents
        // a match, as the packages hold digits only.
        text.resize(static_cast<qsizetype>(cut.chars.size()));
        for (std::size_t i = 0; i < cut.chars.size(); ++i) {
          text[static_cast<qsizetype>(i)] = QChar(cut.chars[i]);
        }
        omission.记录(0, wanted.contains(text), vals);
      });
}

QStringList 彩票号码K线生成Mixin::_规范化组合号码包(const QStringList& 号码包列表, int 位置数量) {
  QStringList out;
  QSet<QString> seen;
  for (const QString& entry : 号码包列表) {
    QString digits;
    for (QChar c : entry) {
      // Separators vanish, so "1 2 3" and "1,2,3" both become 123 and the second is dropped as a
      // duplicate.
      if (c >= u'0' && c <= u'9') digits.append(c);
    }
    if (digits.size() != 位置数量 || seen.contains(digits)) continue;
    seen.insert(digits);
    out.append(digits);
  }
  return out;
}

std::vector<int> 彩票号码K线生成Mixin::_规范化单数字列表(const std::vector<int>& 数字列表) {
  std::vector<int> out;
  for (int d : 数字列表) {
    // Keeps the order of first appearance: 3, 12, 3, 0 becomes 3, 0.
    if (d >= 0 && d <= 9 && std::find(out.begin(), out.end(), d) == out.end()) out.push_back(d);
  }
  return out;
}

std::vector<std::pair<QString, N胆配N条件>> 彩票号码K线生成Mixin::_规范化N胆配N条件映射(
    const N胆配N条件映射类型& 条件映射) {
  std::vector<std::pair<QString, N胆配N条件>> out;
  for (const auto& [label, condition] : 条件映射) {
    N胆配N条件 cleaned{_规范化单数字列表(condition.胆码), _规范化单数字列表(condition.配码)};
    // Skipped before the label is looked up, so an entry lacking usable digits on one side cannot
    // replace an earlier one of the same label.
    if (cleaned.胆码.empty() || cleaned.配码.empty()) continue;
    QString text = label.文本().trimmed();
    if (text.isEmpty()) {
      QVariantList dan, pei;
      for (int d : cleaned.胆码) dan.append(d);
      for (int d : cleaned.配码) pei.append(d);
      text = 胆码配胆码分析::N胆配N标签(dan, pei);
    }
    // A later condition with the same text replaces the earlier one but keeps its place in the
    // order.
    auto it = std::find_if(out.begin(), out.end(), [&](const auto& e) { return e.first == text; });
    if (it != out.end()) {
      it->second = std::move(cleaned);
    } else {
      out.emplace_back(text, std::move(cleaned));
    }
  }
  return out;
}
