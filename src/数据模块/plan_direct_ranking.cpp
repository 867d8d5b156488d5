#include "数据模块/plan_direct_ranking.h"

#include "数据模块/plan_evidence_statistics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <queue>
#include <utility>

namespace pcs = plan_evidence_statistics;

namespace plan_direct_ranking {

bool valid_value(const QString& value, int star) {
  if (value.size() != star) return false;
  return std::all_of(value.begin(), value.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
}

QString number_text(long long value, int star) {
  QString text(star, u'0');
  for (int i = star - 1; i >= 0; --i) {
    text[i] = QChar(u'0' + static_cast<char16_t>(value % 10));
    value /= 10;
  }
  return text;
}

}  // namespace plan_direct_ranking

// ---- the direct path ------------------------------------------------------

namespace plan_direct_ranking_cpp {

// Layer scores in whole thousandths (they are rounded to 3 decimals).
long long thousandths(double score) { return std::llround(score * 1000.0); }

// A straight number's score from its layers, added up in whole thousandths
// so that it never depends on the order of a floating sum: 0.78 of the mean
// digit score plus 0.22 of the mean pair score (50 for one position),
// rounded to 3 decimals with ties to even.
struct DirectScale {
  long long unary = 0;  // factor of the digit-score sum
  long long pair = 0;   // factor of the pair-score sum
  long long constant = 0;
  long long divisor = 1;  // the sum over this is the score in thousandths
};

DirectScale direct_scale(int star) {
  DirectScale scale;
  if (star <= 1) {
    scale.unary = 78;
    scale.constant = 22 * 50 * 1000;
    scale.divisor = 100;
  } else {
    scale.unary = 78LL * (star - 1);
    scale.pair = 22LL * star;
    scale.divisor = 100LL * star * (star - 1);
  }
  return scale;
}

long long rounded_thousandths(long long z, const DirectScale& scale) {
  long long q = z / scale.divisor;
  long long r = z % scale.divisor;
  if (r < 0) {
    r += scale.divisor;
    --q;
  }
  if (2 * r > scale.divisor || (2 * r == scale.divisor && (q % 2 != 0))) ++q;
  return q;
}

struct IntegerLayers {
  std::vector<std::array<long long, 10>> positions;
  std::vector<std::array<long long, 100>> pairs;
};

IntegerLayers integer_layers(const PlanCandidateScoringEngine::DirectLayers& layers) {
  IntegerLayers out;
  for (const auto& position : layers.positions) {
    std::array<long long, 10> row{};
    for (std::size_t d = 0; d < 10; ++d) row[d] = thousandths(position[d].score);
    out.positions.push_back(row);
  }
  for (const auto& pair : layers.pairs) {
    std::array<long long, 100> row{};
    for (std::size_t d = 0; d < 100; ++d) row[d] = thousandths(pair[d].score);
    out.pairs.push_back(row);
  }
  return out;
}

struct Ranked {
  long long score;  // thousandths
  long long value;  // the number; text order is value order
};

bool ranked_before(const Ranked& a, const Ranked& b) {
  return a.score != b.score ? a.score > b.score : a.value < b.value;
}

// A ranked candidate and its place among the valid ones.
struct Placed {
  Ranked rank;
  std::size_t place;
};

unsigned bits_for(unsigned long long value) {
  return value == 0 ? 0U : 64U - static_cast<unsigned>(__builtin_clzll(value));
}

// `keys` (below 2^bits, all different) in ascending order. A long list is
// sorted eleven bits a pass, from the lowest: a few passes over it in place
// of a comparison sort's log n, and the same order, as no two keys are equal.
void sort_keys(std::vector<std::uint64_t>& keys, unsigned bits) {
  constexpr unsigned kDigitBits = 11;
  constexpr std::size_t kDigits = std::size_t{1} << kDigitBits;
  if (keys.size() < 4 * kDigits) {
    std::sort(keys.begin(), keys.end());
    return;
  }
  std::vector<std::uint64_t> scratch(keys.size());
  for (unsigned shift = 0; shift < bits; shift += kDigitBits) {
    std::array<std::size_t, kDigits> starts{};
    for (const std::uint64_t key : keys) ++starts[(key >> shift) & (kDigits - 1)];
    std::size_t start = 0;
    for (std::size_t& count : starts) start += std::exchange(count, start);
    for (const std::uint64_t key : keys) scratch[starts[(key >> shift) & (kDigits - 1)]++] = key;
    keys.swap(scratch);
  }
}

// The places of `items` in rank order: highest score first, then the
// smaller number, then the earlier place (the order a stable sort by score
// and number gives). When the three fit one 64-bit key (scores relative to
// the highest, numbers and places of the usual pool do), the keys are
// sorted instead of the records.
std::vector<std::uint64_t> ranked_places(const std::vector<Placed>& items) {
  std::vector<std::uint64_t> order;
  if (items.empty()) return order;
  long long lowest = items.front().rank.score;
  long long highest = lowest;
  long long largest = 0;
  bool plain = true;
  for (const Placed& p : items) {
    lowest = std::min(lowest, p.rank.score);
    highest = std::max(highest, p.rank.score);
    largest = std::max(largest, p.rank.value);
    plain = plain && p.rank.value >= 0;
  }
  const unsigned score_bits =
      bits_for(static_cast<unsigned long long>(highest) - static_cast<unsigned long long>(lowest));
  const unsigned value_bits = bits_for(static_cast<unsigned long long>(largest));
  const unsigned place_bits = bits_for(items.size() - 1);
  order.reserve(items.size());
  if (!plain || score_bits + value_bits + place_bits > 64) {
    for (const Placed& p : items) order.push_back(p.place);
    std::sort(order.begin(), order.end(), [&items](std::uint64_t x, std::uint64_t y) {
      const Placed& a = items[static_cast<std::size_t>(x)];
      const Placed& b = items[static_cast<std::size_t>(y)];
      if (a.rank.score != b.rank.score || a.rank.value != b.rank.value)
        return ranked_before(a.rank, b.rank);
      return a.place < b.place;
    });
    return order;
  }
  for (const Placed& p : items) {
    const auto below_highest = static_cast<std::uint64_t>(highest - p.rank.score);
    order.push_back((below_highest << value_bits << place_bits) |
                    (static_cast<std::uint64_t>(p.rank.value) << place_bits) | p.place);
  }
  sort_keys(order, score_bits + value_bits + place_bits);
  // the keys become the places they end in
  const std::uint64_t place_mask = place_bits == 0 ? 0ULL : (~0ULL >> (64 - place_bits));
  for (std::uint64_t& key : order) key &= place_mask;
  return order;
}

}  // namespace plan_direct_ranking_cpp

namespace pdr = plan_direct_ranking_cpp;

bool PlanCandidateScoringEngine::DirectKey::operator<(const DirectKey& other) const {
  if (star != other.star) return star < other.star;
  if (strategy != other.strategy) return strategy < other.strategy;
  return values < other.values;
}

const PlanCandidateScoringEngine::DirectLayers& PlanCandidateScoringEngine::_score_direct_layers(
    const QStringList& values, int star, const QString& analysis_strategy) {
  const QString strategy = PlanSeriesScoring::normalize_strategy(analysis_strategy);
  const int n = std::max(1, star);
  DirectKey key{values, n, strategy};
  if (const auto found = m_layer_cache.find(key); found != m_layer_cache.end())
    return found->second;
  DirectLayers layers;
  HitSeries series(static_cast<std::size_t>(values.size()));
  for (int p = 0; p < n; ++p) {
    std::array<CandidateScore, 10> row;
    for (int d = 0; d < 10; ++d) {
      const QChar digit(u'0' + d);
      for (qsizetype i = 0; i < values.size(); ++i) {
        series[static_cast<std::size_t>(i)] = values[i].size() > p && values[i][p] == digit ? 1 : 0;
      }
      row[static_cast<std::size_t>(d)] =
          _score_binary_sequence(QString(digit), series, 0.1, strategy);
    }
    layers.positions.push_back(row);
  }
  for (int p = 0; p + 1 < n; ++p) {
    std::array<CandidateScore, 100> row;
    for (int pair = 0; pair < 100; ++pair) {
      const QString label = plan_direct_ranking::number_text(pair, 2);
      for (qsizetype i = 0; i < values.size(); ++i) {
        series[static_cast<std::size_t>(i)] =
            values[i].size() > p + 1 && values[i][p] == label[0] && values[i][p + 1] == label[1]
                ? 1
                : 0;
      }
      row[static_cast<std::size_t>(pair)] = _score_binary_sequence(label, series, 0.01, strategy);
    }
    layers.pairs.push_back(row);
  }
  if (m_layer_cache.size() > static_cast<std::size_t>(DIRECT_LAYER_CACHE_LIMIT))
    m_layer_cache.clear();
  return m_layer_cache.emplace(std::move(key), std::move(layers)).first->second;
}

CandidateScore PlanCandidateScoringEngine::_build_direct_candidate_score(const QString& label,
                                                                         double score,
                                                                         double baseline) {
  CandidateScore out;
  out.label = label;
  out.score = pcs::round_to(score, 3);
  out.baseline_rate = pcs::round_to(baseline, 8);
  return out;
}

std::vector<CandidateScore> PlanCandidateScoringEngine::_smallest_direct_ranked_items(
    std::vector<CandidateScore> items, int keep_count) {
  const auto keep = static_cast<std::size_t>(std::max(1, keep_count));
  const auto before = [](const CandidateScore& a, const CandidateScore& b) {
    const double sa = pcs::round_to(a.score, 3);
    const double sb = pcs::round_to(b.score, 3);
    return sa != sb ? sa > sb : a.label < b.label;
  };
  if (items.size() <= 12 * keep) {
    std::sort(items.begin(), items.end(), before);
  } else {
    std::partial_sort(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(keep), items.end(),
                      before);
  }
  if (items.size() > keep) items.resize(keep);
  return items;
}

std::vector<CandidateScore> PlanCandidateScoringEngine::_rank_direct_candidates_full(
    const std::function<QString(qsizetype)>& candidate_at, qsizetype pool_size, int star,
    const DirectLayers& layers) {
  const int n = std::max(1, star);
  const pdr::IntegerLayers integer = pdr::integer_layers(layers);
  const pdr::DirectScale scale = pdr::direct_scale(n);
  // The ranking sorts small records, each with its place in the pool as
  // the last key (what a stable sort keeps); the labels stay where they are
  // until they move into the answer.
  std::vector<pdr::Placed> scored;
  std::vector<QString> labels;
  scored.reserve(static_cast<std::size_t>(pool_size));
  labels.reserve(static_cast<std::size_t>(pool_size));
  for (qsizetype i = 0; i < pool_size; ++i) {
    QString label = candidate_at(i);
    if (!plan_direct_ranking::valid_value(label, n)) continue;
    // read through a const view: indexing the label itself would copy the
    // text it shares with the pool
    const QChar* digits = label.constData();
    long long z = scale.constant;
    long long value = 0;
    for (int p = 0; p < n; ++p) {
      const int d = digits[p].unicode() - u'0';
      z +=
          scale.unary * integer.positions[static_cast<std::size_t>(p)][static_cast<std::size_t>(d)];
      if (p > 0) {
        const int previous = digits[p - 1].unicode() - u'0';
        z += scale.pair * integer.pairs[static_cast<std::size_t>(p - 1)]
                                       [static_cast<std::size_t>(previous * 10 + d)];
      }
      value = value * 10 + d;
    }
    scored.push_back({{pdr::rounded_thousandths(z, scale), value}, labels.size()});
    labels.push_back(std::move(label));
  }
  std::vector<CandidateScore> out;
  out.reserve(scored.size());
  const double baseline = pcs::round_to(1.0 / std::pow(10.0, n), 8);
  for (const std::uint64_t place : pdr::ranked_places(scored)) {
    // what _build_direct_candidate_score makes, with the label moved
    const auto i = static_cast<std::size_t>(place);
    out.push_back({std::move(labels[i]),
                   pcs::round_to(static_cast<double>(scored[i].rank.score) / 1000.0, 3), baseline});
  }
  return out;
}

// Exact top-N over the whole space. Prefixes are kept per last digit; one is
// dropped only when `keep` others of the same last digit beat it under any
// completion: a score higher by more than a thousandth, or a score at least
// as high with a smaller number.
std::optional<std::vector<CandidateScore>> PlanCandidateScoringEngine::_rank_direct_candidates_fast(
    qsizetype pool_size, const QString& first, const QString& last_label, int output_count,
    int star, const DirectLayers& layers) {
  const int n = std::max(1, star);
  const long long space = static_cast<long long>(std::llround(std::pow(10.0, n)));
  if (pool_size != space || pool_size == 0) return std::nullopt;
  if (first != QString(n, u'0') || last_label != QString(n, u'9')) return std::nullopt;
  const long long keep = std::clamp<long long>(output_count, 1, space);
  if (keep > 2000) return std::nullopt;
  const pdr::IntegerLayers integer = pdr::integer_layers(layers);
  const pdr::DirectScale scale = pdr::direct_scale(n);
  const double baseline = 1.0 / std::pow(10.0, n);

  struct Prefix {
    long long z;
    long long value;
  };
  std::array<std::vector<Prefix>, 10> buckets;
  for (int d = 0; d < 10; ++d) {
    buckets[static_cast<std::size_t>(d)].push_back(
        {scale.constant + scale.unary * integer.positions[0][static_cast<std::size_t>(d)], d});
  }
  const auto prune = [&](std::vector<Prefix>& bucket) {
    if (static_cast<long long>(bucket.size()) <= keep) return;
    // Beaten by a margin: the keep-th highest sum ahead by more than one
    // thousandth after rounding.
    std::vector<long long> sums;
    sums.reserve(bucket.size());
    for (const auto& p : bucket) sums.push_back(p.z);
    std::nth_element(sums.begin(), sums.begin() + (keep - 1), sums.end(), std::greater<>());
    const long long threshold = sums[static_cast<std::size_t>(keep - 1)];
    // Beaten in number order: `keep` smaller numbers with sums at least as high.
    std::sort(bucket.begin(), bucket.end(),
              [](const Prefix& a, const Prefix& b) { return a.value < b.value; });
    std::priority_queue<long long, std::vector<long long>, std::greater<>> smaller_best;
    std::vector<Prefix> kept;
    for (const auto& p : bucket) {
      const bool by_margin = threshold - p.z > scale.divisor;
      const bool by_order =
          static_cast<long long>(smaller_best.size()) == keep && smaller_best.top() >= p.z;
      if (!by_margin && !by_order) kept.push_back(p);
      smaller_best.push(p.z);
      if (static_cast<long long>(smaller_best.size()) > keep) smaller_best.pop();
    }
    bucket = std::move(kept);
  };
  for (auto& bucket : buckets) prune(bucket);
  for (int p = 1; p < n; ++p) {
    std::array<std::vector<Prefix>, 10> next;
    const auto& unary = integer.positions[static_cast<std::size_t>(p)];
    const auto& pairs = integer.pairs[static_cast<std::size_t>(p - 1)];
    for (int e = 0; e < 10; ++e) {
      for (const auto& prefix : buckets[static_cast<std::size_t>(e)]) {
        for (int d = 0; d < 10; ++d) {
          next[static_cast<std::size_t>(d)].push_back(
              {prefix.z + scale.unary * unary[static_cast<std::size_t>(d)] +
                   scale.pair * pairs[static_cast<std::size_t>(e * 10 + d)],
               prefix.value * 10 + d});
        }
      }
    }
    for (auto& bucket : next) prune(bucket);
    buckets = std::move(next);
  }
  std::vector<pdr::Ranked> merged;
  for (const auto& bucket : buckets) {
    for (const auto& p : bucket) merged.push_back({pdr::rounded_thousandths(p.z, scale), p.value});
  }
  const auto cut = std::min<std::size_t>(merged.size(), static_cast<std::size_t>(keep));
  std::partial_sort(merged.begin(), merged.begin() + static_cast<std::ptrdiff_t>(cut), merged.end(),
                    pdr::ranked_before);
  std::vector<CandidateScore> out;
  out.reserve(cut);
  for (std::size_t i = 0; i < cut; ++i) {
    out.push_back(
        _build_direct_candidate_score(plan_direct_ranking::number_text(merged[i].value, n),
                                      static_cast<double>(merged[i].score) / 1000.0, baseline));
  }
  return out;
}

PlanCandidateScoringEngine::WalkForwardResult PlanCandidateScoringEngine::_walk_forward_direct(
    const QStringList& values, int star, double target_coverage, int frequency_seconds,
    const QString& analysis_strategy, std::optional<int> validation_limit_override) {
  const int n = std::max(1, star);
  const int total = static_cast<int>(values.size());
  const int limit = PlanValidationWindow::apply_limit_override(
      PlanValidationWindow::limit(true, frequency_seconds, analysis_strategy),
      validation_limit_override, true);
  const int minimum =
      std::min(PlanValidationWindow::is_high_frequency(frequency_seconds) ? 190 : 160,
               std::max(60, total / 3));
  if (total <= minimum) return {0, 0.0, pcs::clamp(target_coverage, 0.0, 0.98)};
  const double coverage = pcs::clamp(target_coverage, 0.000001, 0.98);
  int k = 1;
  double best = std::numeric_limits<double>::infinity();
  for (int candidate = 1; candidate <= 10; ++candidate) {
    const double distance = std::fabs(std::pow(candidate / 10.0, n) - coverage);
    if (distance < best) {
      best = distance;
      k = candidate;
    }
  }
  const pcs::Profile& profile = PlanSeriesScoring::strategy_profile(analysis_strategy);
  std::vector<HitSeries> series(static_cast<std::size_t>(n * 10),
                                HitSeries(static_cast<std::size_t>(total)));
  for (int i = 0; i < total; ++i) {
    for (int p = 0; p < n; ++p) {
      const int d = values[i][p].unicode() - u'0';
      series[static_cast<std::size_t>(p * 10 + d)][static_cast<std::size_t>(i)] = 1;
    }
  }
  std::vector<pcs::PrefixSeries> prefixes;
  prefixes.reserve(series.size());
  for (const auto& s : series) prefixes.emplace_back(pcs::Span(s), 0.1);
  const int first_cut = std::max(minimum, total - limit);
  int hits = 0;
  for (int cut = first_cut; cut < total; ++cut) {
    bool hit = true;
    for (int p = 0; p < n && hit; ++p) {
      std::array<std::pair<double, int>, 10> digits;
      for (int d = 0; d < 10; ++d) {
        digits[static_cast<std::size_t>(d)] = {
            pcs::round_to(prefixes[static_cast<std::size_t>(p * 10 + d)].score(cut, profile), 3),
            d};
      }
      std::sort(digits.begin(), digits.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
      });
      const int drawn = values[cut][p].unicode() - u'0';
      hit = std::any_of(digits.begin(), digits.begin() + k,
                        [&](const auto& d) { return d.second == drawn; });
    }
    if (hit) ++hits;
  }
  const int samples = total - first_cut;
  return {samples, static_cast<double>(hits) / samples, std::pow(k / 10.0, n)};
}

PlanCandidateSelection PlanCandidateScoringEngine::_select_direct(
    const PlanCandidateSelectArgs& args, int count, int star, const QString& strategy) {
  QStringList values;
  for (const QString& value : *args.direct_values) {
    if (plan_direct_ranking::valid_value(value, star)) values.append(value);
  }
  const DirectLayers& layers = _score_direct_layers(values, star, strategy);
  const qsizetype pool_size =
      args.direct_space ? args.direct_space->size() : args.candidates.size();
  const auto candidate_at = [&](qsizetype i) {
    return args.direct_space ? (*args.direct_space)[i] : args.candidates[i];
  };
  std::optional<std::vector<CandidateScore>> ranked;
  if (args.skip_validation_metrics && pool_size > 0) {
    ranked = _rank_direct_candidates_fast(pool_size, candidate_at(0), candidate_at(pool_size - 1),
                                          count, star, layers);
  }
  if (!ranked) ranked = _rank_direct_candidates_full(candidate_at, pool_size, star, layers);
  QStringList selected;
  // A label's score depends on its digits alone, so the first score of each
  // selected label is its own: the mean is summed in place, in label order.
  double total = 0.0;
  const std::size_t chosen = std::min(ranked->size(), static_cast<std::size_t>(count));
  selected.reserve(static_cast<qsizetype>(chosen));
  for (std::size_t i = 0; i < chosen; ++i) {
    selected.append((*ranked)[i].label);
    total += (*ranked)[i].score;
  }
  const double average = chosen > 0 ? total / static_cast<double>(chosen) : 0.0;
  const double coverage =
      static_cast<double>(count) / static_cast<double>(std::max<qsizetype>(1, pool_size));
  WalkForwardResult validation{0, 0.0, pcs::clamp(coverage, 0.0, 0.98)};
  if (!args.skip_validation_metrics) {
    validation = _walk_forward_direct(values, star, coverage, args.frequency_seconds, strategy,
                                      args.validation_limit_override);
  }
  return _build_selection(
      selected, std::move(*ranked), validation.samples, validation.hit_rate,
      validation.baseline_rate,
      PlanValidationWindow::name(QStringLiteral("位置层滚动验证"), args.frequency_seconds),
      QStringLiteral("多证据评分"), average);
}
