/*
 * Builds candlestick series from draw history and reshapes them. Draw rows are turned oldest first
 * and reduced to one number per draw, from which raw bars are made; raw bars can then be walked
 * into a running momentum level or merged into bars of several draws. Where both are wanted,
 * momentum comes first, because a hit is judged on a single draw. The templates 动能 and 聚合 hold the
 * logic for both the copying and the consuming overloads, chosen by their Move flag.
 */
#include "数据模块/彩票K线生成器.h"

#include "common/py_math.h"

#include <algorithm>
#include <cmath>

// The order matters: 生成K线列表 switches on the position in this list and its default branch computes
// 振幅, so a name added here needs its own case there.
const QStringList& 彩票K线生成器::支持指标() {
  static const QStringList names = {QStringLiteral("和值"), QStringLiteral("跨度"),
                                    QStringLiteral("和尾"), QStringLiteral("振幅")};
  return names;
}

const QStringList& 彩票K线生成器::支持号码指标() {
  static const QStringList names = {QStringLiteral("号码遗漏"), QStringLiteral("号码频率")};
  return names;
}

彩票K线列表 彩票K线生成器::生成K线列表(const std::vector<开奖数据行>& 开奖数据列表,
                                       const QString& 彩种代码, const QString& 指标名称) const {
  const int metric = static_cast<int>(支持指标().indexOf(指标名称));
  if (metric < 0) throw K线参数错误(QStringLiteral("不支持的指标: ") + 指标名称);
  // Comes after the name check, so an unknown metric fails even without rows.
  if (开奖数据列表.empty()) return {};
  const auto rows = K线规则::按旧到新(开奖数据列表);
  std::vector<double> values;
  values.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const 开奖数据行& row = *rows[i];
    switch (metric) {
      case 0:
        values.push_back(row.和值);
        break;
      case 1:
        values.push_back(row.跨度);
        break;
      case 2:
        values.push_back(static_cast<double>(
            py_math::floor_mod(static_cast<std::int64_t>(row.和值), std::int64_t{10})));
        break;
      default:
        // With rows oldest first, rows[i - 1] is the previous draw: sums 12 then 19 give 7. The
        // first draw has no predecessor and gets 0.
        values.push_back(i == 0 ? 0.0
                                : std::fabs(static_cast<double>(row.和值 - rows[i - 1]->和值)));
    }
  }
  return K线规则::构建原始K线(rows, values, 彩种代码, 指标名称);
}

namespace {

// Copies a bar from a list we only read, moves it from one we consume.
template <bool Move, class Bar>
彩票K线 取(Bar& bar) {
  if constexpr (Move) {
    return std::move(bar);
  } else {
    return bar;
  }
}

template <bool Move, class List>
彩票K线列表 聚合(List& bars, long long 聚合期数, const QString& 对齐方式) {
  const std::size_t n = static_cast<std::size_t>(std::max(1LL, 聚合期数));
  const std::size_t total = bars.size();
  const bool 后对齐 = 对齐方式 == u"后对齐" || 对齐方式 == u"当前期对齐";
  彩票K线列表 out;
  out.reserve((total + n - 1) / n);
  auto emit_group = [&](std::size_t begin, std::size_t end) {
    double high = bars[begin].high, low = bars[begin].low, volume = 0.0, amount = 0.0;
    for (std::size_t i = begin; i < end; ++i) {
      high = std::max(high, bars[i].high);
      low = std::min(low, bars[i].low);
      // Raw bars carry volume 1, so for them the sum is the number of draws in the group.
      volume += bars[i].volume;
      amount += bars[i].amount;
    }
    const double open = bars[begin].open;
    彩票K线 bar = 取<Move>(bars[end - 1]);  // identity, value and close of the newest bar
    bar.open = open;
    bar.high = high;
    bar.low = low;
    bar.volume = volume;
    bar.amount = amount;
    out.push_back(std::move(bar));
  };
  std::size_t start = 0;
  if (后对齐) {
    // The short group goes first so that the newest one is full. With 10 bars and n = 4, r is 2
    // and the groups hold 2, 4 and 4 bars; without this alignment they hold 4, 4 and 2.
    const std::size_t r = total % n;
    if (r > 0) {
      emit_group(0, r);
      start = r;
    }
  }
  for (std::size_t begin = start; begin < total; begin += n) {
    emit_group(begin, std::min(total, begin + n));
  }
  return out;
}

template <bool Move, class List>
彩票K线列表 动能(List& bars, std::optional<double> 理论周期, std::optional<long long> 尾部K线数) {
  if (bars.empty()) return {};
  const std::size_t total = bars.size();
  std::size_t keep = total;
  if (尾部K线数) {
    const long long k = std::max(0LL, *尾部K线数);
    if (k == 0) return {};
    keep = std::min(total, static_cast<std::size_t>(k));
  }
  const std::size_t first = total - keep;
  const double given = 理论周期.value_or(0.0);
  // The estimate must precede the loop, because the consuming branch overwrites close, which the
  // hit test reads. Being bars / hits, it brings the level back to about 0 at the end: 10 bars
  // with 2 hits give cycle 5, and 2 * 4 - 8 * 1 = 0.
  const double cycle = given != 0.0 && !std::isnan(given) ? given : K线规则::估算历史理论周期(bars);
  // max keeps an infinite cycle infinite; such a series never hits.
  const double t = std::max(1.000001, cycle);
  const double hit_step = t - 1.0;
  K线规则::命中判断器 is_hit;
  double level = 0.0;
  if constexpr (Move) {
    // The consumed list becomes the result in place: no second list of bars.
    for (std::size_t i = 0; i < total; ++i) {
      彩票K线& bar = bars[i];
      const double open = level;
      // The hit test has to run before close is replaced below. With t = 4, the draws miss, miss,
      // hit take level from 0 to -1, -2 and 1.
      level = is_hit(bar) ? open + hit_step : open - 1.0;
      bar.open = open;
      bar.high = std::max(open, level);
      bar.low = std::min(open, level);
      bar.close = level;
    }
    bars.erase(bars.begin(), bars.begin() + static_cast<std::ptrdiff_t>(first));
    // bars is an lvalue reference, so a plain return would copy the whole list.
    return std::move(bars);
  } else {
    彩票K线列表 out;
    out.reserve(keep);
    for (std::size_t i = 0; i < total; ++i) {
      const double open = level;
      level = is_hit(bars[i]) ? open + hit_step : open - 1.0;
      // Skipped bars have already moved level, so the kept tail equals the end of a full walk.
      if (i < first) continue;
      彩票K线& bar = out.emplace_back(bars[i]);
      bar.open = open;
      bar.high = std::max(open, level);
      bar.low = std::min(open, level);
      bar.close = level;
    }
    return out;
  }
}

// Groups of one draw, or a list of at most one bar, would come out of merging unchanged.
bool 原样返回(std::size_t size, long long 聚合期数) { return 聚合期数 <= 1 || size <= 1; }

}  // namespace

彩票K线列表 彩票K线生成器::聚合K线列表(const 彩票K线列表& k线列表, long long 聚合期数,
                                       const QString& 对齐方式) const {
  if (原样返回(k线列表.size(), 聚合期数)) return k线列表;
  return 聚合<false>(k线列表, 聚合期数, 对齐方式);
}

彩票K线列表 彩票K线生成器::聚合K线列表(彩票K线列表&& k线列表, long long 聚合期数,
                                       const QString& 对齐方式) const {
  if (原样返回(k线列表.size(), 聚合期数)) return std::move(k线列表);
  // Moves the newest bar of each group out of the caller's list, whose contents must not be relied
  // on afterwards.
  return 聚合<true>(k线列表, 聚合期数, 对齐方式);
}

彩票K线列表 彩票K线生成器::生成理论周期动能K线列表(const 彩票K线列表& k线列表,
                                                   std::optional<double> 理论周期) const {
  return 动能<false>(k线列表, 理论周期, std::nullopt);
}

彩票K线列表 彩票K线生成器::生成理论周期动能尾部K线列表(const 彩票K线列表& k线列表,
                                                       std::optional<double> 理论周期,
                                                       std::optional<long long> 尾部K线数) const {
  return 动能<false>(k线列表, 理论周期, 尾部K线数);
}

彩票K线列表 彩票K线生成器::生成理论周期动能尾部K线列表(彩票K线列表&& k线列表,
                                                       std::optional<double> 理论周期,
                                                       std::optional<long long> 尾部K线数) const {
  return 动能<true>(k线列表, 理论周期, 尾部K线数);
}

彩票K线列表 彩票K线生成器::生成理论周期动能聚合K线列表(const 彩票K线列表& 原始K线列表,
                                                       std::optional<double> 理论周期,
                                                       long long 聚合期数,
                                                       const QString& 对齐方式) const {
  // The momentum list is a temporary, so the consuming 聚合K线列表 is chosen and its texts are moved;
  // 原始K线列表 itself stays unchanged.
  return 聚合K线列表(动能<false>(原始K线列表, 理论周期, std::nullopt), 聚合期数, 对齐方式);
}

彩票K线列表 彩票K线生成器::生成理论周期动能聚合K线列表(彩票K线列表&& 原始K线列表,
                                                       std::optional<double> 理论周期,
                                                       long long 聚合期数,
                                                       const QString& 对齐方式) const {
  return 聚合K线列表(动能<true>(原始K线列表, 理论周期, std::nullopt), 聚合期数, 对齐方式);
}
