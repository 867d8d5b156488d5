/*
 * Builds several fixed-size packages of direct numbers from past results and scores their
 * evidence. build turns rows into digit strings, has the scoring engine rate positions and
 * neighbouring pairs, forms a candidate pool, scores it and sorts it best first. _build_packages
 * then draws from that one ordered list, so the rank windows depend on the sort having run.
 * Selectors hand their numbers back in ascending order, which lets two packages with the same
 * content be recognised by comparing lists. Finally build maps past values back to the packages
 * that hold them.
 */
#include "数据模块/direct_candidate_package_engine.h"

#include "common/py_math.h"
#include "数据模块/计划追号AI融合服务.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>
#include <set>

namespace direct_candidate_package_engine_cpp {

using Layers = PlanCandidateScoringEngine::DirectLayers;
using Single = DirectCandidatePackageEngine::SingleScore;

// Counts the numbers of n digits, so star 3 gives 1000; n of 0 or less gives 1.
long long power10(int n) {
  long long v = 1;
  for (int i = 0; i < n; ++i) v *= 10;
  return v;
}

// Zero padding gives numbers of one star the same length, so string order equals numeric order: 7
// with n = 3 becomes "007".
QString number_text(long long value, int n) {
  return QStringLiteral("%1").arg(value, n, 10, QChar(u'0'));
}

// Expects a character from '0' to '9'. The result is used unchecked as an index into the score
// layers, so any other character would read outside them.
int digit(const QString& number, qsizetype i) { return number[i].unicode() - u'0'; }

double position_score(const Layers& layers, int p, int d) {
  return layers.positions[static_cast<std::size_t>(p)][static_cast<std::size_t>(d)].score;
}

// p is the left position of the pair, and the pair is stored under its two-digit value: 3 followed
// by 7 is entry 37.
double pair_score(const Layers& layers, int p, int a, int b) {
  return layers.pairs[static_cast<std::size_t>(p)][static_cast<std::size_t>(10 * a + b)].score;
}

// Best score first, equal scores by smaller number. The second key gives distinct numbers one
// fixed order, so rank windows come out the same on repeated runs.
bool ordered_before(const Single& a, const Single& b) {
  return a.score != b.score ? a.score > b.score : a.number < b.number;
}

// Counts of what the chosen numbers already use, for the diversity penalty.
struct Usage {
  std::map<std::pair<int, int>, int> positions;
  // Keyed by left position and two-digit value, so the same pair at another place is counted
  // separately.
  std::map<std::pair<int, int>, int> pairs;
  QHash<QString, int> shapes;

  void add(const Single& s) {
    for (qsizetype p = 0; p < s.number.size(); ++p)
      ++positions[{static_cast<int>(p), digit(s.number, p)}];
    for (qsizetype p = 0; p + 1 < s.number.size(); ++p)
      ++pairs[{static_cast<int>(p), 10 * digit(s.number, p) + digit(s.number, p + 1)}];
    ++shapes[s.shape_key];
  }

  // Measures how far a candidate's digits, pairs and shape are already used, relative to an even
  // share. With star 3 and size 50 the shares are 5 per digit, 1 per pair (0.5 raised to 1) and 50
  // / 8 = 6.25 per shape; a first digit used 10 times therefore adds 10 / 5 = 2.
  double penalty(const Single& s, int star, int size, double diversity_weight) const {
    const double position_target = std::max(1.0, size / 10.0);
    const double pair_target = std::max(1.0, size / 100.0);
    const double shape_target =
        std::max(1.0, size / std::max(2.0, static_cast<double>(1LL << star)));
    double total = 0.0;
    for (qsizetype p = 0; p < s.number.size(); ++p) {
      // Looks up with find because the method is const; a combination not used yet counts as 0.
      const auto found = positions.find({static_cast<int>(p), digit(s.number, p)});
      total += (found == positions.end() ? 0 : found->second) / position_target;
    }
    double pair_total = 0.0;
    for (qsizetype p = 0; p + 1 < s.number.size(); ++p) {
      const auto found =
          pairs.find({static_cast<int>(p), 10 * digit(s.number, p) + digit(s.number, p + 1)});
      pair_total += (found == pairs.end() ? 0 : found->second) / pair_target;
    }
    total += 0.45 * pair_total + 0.65 * shapes.value(s.shape_key, 0) / shape_target;
    // A negative weight is held at 0, otherwise repetition would be rewarded.
    return total * std::max(0.0, diversity_weight);
  }
};

QStringList ascending(QStringList numbers) {
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

}  // namespace direct_candidate_package_engine_cpp

namespace package_cpp = direct_candidate_package_engine_cpp;

// A null engine is replaced by a default one, so build can dereference m_engine without a check.
DirectCandidatePackageEngine::DirectCandidatePackageEngine(
    std::shared_ptr<PlanCandidateScoringEngine> engine)
    : m_engine(engine ? std::move(engine) : std::make_shared<PlanCandidateScoringEngine>()) {}

// Picks digits in the order of the given positions: digits "48213" with positions 0 and 2 give
// "42". One position outside the text empties the whole value, and build then drops the row
// because the length no longer equals star.
QString DirectCandidatePackageEngine::_extract_direct_value(const 桌面开奖记录行& row,
                                                            const std::vector<int>& positions) {
  const QString digits = 计划追号AI融合服务::_清理号码文本(row.开奖号码);
  QString out;
  for (const int p : positions) {
    if (p < 0 || p >= digits.size()) return {};
    out.append(digits[p]);
  }
  return out;
}

std::vector<DirectCandidatePackageEngine::Recipe> DirectCandidatePackageEngine::_package_recipes(
    int count) {
  static const Recipe base[] = {{QStringLiteral("均衡包"), 0.38, 2.8},
                                {QStringLiteral("二位优先包"), 0.55, 2.4},
                                {QStringLiteral("位置优先包"), 0.22, 2.6},
                                {QStringLiteral("分散优先包"), 0.34, 4.2},
                                {QStringLiteral("证据集中包"), 0.48, 1.8}};
  std::vector<Recipe> out;
  for (int i = 0; i < count; ++i) {
    const int round = i / 5;
    Recipe r = base[i % 5];
    r.name += QString::number(round + 1);
    r.diversity_weight += 0.25 * round;
    out.push_back(r);
  }
  return out;
}

// Joins one size mark and one parity mark per digit: "07" becomes 小大|偶奇. Numbers sharing this key
// compete for the same shape share in Usage::penalty.
QString DirectCandidatePackageEngine::_shape_key(const QString& number) {
  QString size;
  QString parity;
  for (qsizetype i = 0; i < number.size(); ++i) {
    const int d = package_cpp::digit(number, i);
    size.append(d >= 5 ? u'大' : u'小');
    parity.append(d % 2 == 1 ? u'奇' : u'偶');
  }
  return size + u'|' + parity;
}

// Blends the mean position score and the mean neighbour-pair score at 0.62 to 0.38, keeping the
// input order. Position scores 60 and 70 with a pair score of 50 give 0.62 * 65 + 0.38 * 50 =
// 59.3.
std::vector<DirectCandidatePackageEngine::SingleScore>
DirectCandidatePackageEngine::_score_single_numbers(
    const QStringList& numbers, const PlanCandidateScoringEngine::DirectLayers& layers) {
  std::vector<SingleScore> out;
  out.reserve(static_cast<std::size_t>(numbers.size()));
  for (const QString& number : numbers) {
    const auto n = number.size();
    double position = 0.0;
    for (qsizetype p = 0; p < n; ++p)
      position +=
          package_cpp::position_score(layers, static_cast<int>(p), package_cpp::digit(number, p));
    position /= static_cast<double>(std::max<qsizetype>(1, n));
    // A single digit has no neighbour pair, so it gets 50 instead of a division by zero.
    double pair = 50.0;
    if (n > 1) {
      pair = 0.0;
      for (qsizetype p = 0; p + 1 < n; ++p) {
        pair += package_cpp::pair_score(layers, static_cast<int>(p), package_cpp::digit(number, p),
                                        package_cpp::digit(number, p + 1));
      }
      pair /= static_cast<double>(n - 1);
    }
    SingleScore s;
    s.number = number;
    // Blends the unrounded means and rounds once. Differences below the sixth decimal become ties,
    // which ordered_before settles by number.
    s.score = py_math::round_half_even(0.62 * position + 0.38 * pair, 6);
    s.position_score = py_math::round_half_even(position, 6);
    s.pair_score = py_math::round_half_even(pair, 6);
    s.shape_key = _shape_key(number);
    out.push_back(std::move(s));
  }
  return out;
}

// Grows numbers digit by digit from the left, keeping the best prefixes at each step. For star 4
// and width 5000 the beam runs 10, 100, 1000, then 10000 cut to 5000. A dropped prefix takes with
// it the numbers that would have started with it.
QStringList DirectCandidatePackageEngine::_build_pair_beam_numbers(
    int star, int beam_width, const PlanCandidateScoringEngine::DirectLayers& layers) {
  struct Item {
    QString number;
    double value;
  };
  const auto before = [](const Item& a, const Item& b) {
    return a.value != b.value ? a.value > b.value : a.number < b.number;
  };
  std::vector<Item> beam;
  // The first digit enters with its full position score while later digits are weighted, so the
  // value ranks prefixes within the beam and is not the score from _score_single_numbers.
  for (int d = 0; d < 10; ++d)
    beam.push_back({QString::number(d), package_cpp::position_score(layers, 0, d)});
  std::sort(beam.begin(), beam.end(), before);
  // At least 10 prefixes survive, whatever width is asked for.
  const std::size_t keep = static_cast<std::size_t>(std::max(10, beam_width));
  for (int p = 1; p < star; ++p) {
    std::vector<Item> next;
    next.reserve(beam.size() * 10);
    for (const Item& prefix : beam) {
      const int last = package_cpp::digit(prefix.number, prefix.number.size() - 1);
      for (int d = 0; d < 10; ++d) {
        // The pair score belongs to the left position, hence p - 1 with the prefix's last digit.
        next.push_back({prefix.number + QChar(u'0' + d),
                        prefix.value + 0.62 * package_cpp::position_score(layers, p, d) +
                            0.38 * package_cpp::pair_score(layers, p - 1, last, d)});
      }
    }
    std::sort(next.begin(), next.end(), before);
    if (next.size() > keep) next.resize(keep);
    beam = std::move(next);
  }
  QStringList out;
  for (const Item& item : beam) out.append(item.number);
  return out;
}

// Up to star 3 the whole space is the pool. Above that it is the union of frequent past values, a
// grid of the best digits per position and the pair beam, cut to target by score. The pool holds
// at least minimum numbers, so it can fill a package of the requested size.
std::pair<QStringList, QString> DirectCandidatePackageEngine::_build_candidate_numbers(
    const QStringList& values, int star, int size, int count,
    const PlanCandidateScoringEngine::DirectLayers& layers) {
  const long long space = package_cpp::power10(star);
  if (star <= 3) {
    QStringList all;
    for (long long v = 0; v < space; ++v) all.append(package_cpp::number_text(v, star));
    return {all, QStringLiteral("全量候选空间%1注").arg(space)};
  }
  const bool four = star == 4;
  // minimum covers count packages without overlap, target aims at twice that with a floor; both
  // stop at the whole space. Star 5 with size 1000 and count 12 gives 12000 and 24000; with size
  // 100 it gives 1200 and the floor of 14000.
  const long long minimum =
      std::min(space, std::max(static_cast<long long>(size) * count, static_cast<long long>(size)));
  const long long target = std::min(space, std::max(2LL * size * count, four ? 6000LL : 14000LL));
  std::vector<std::vector<int>> best_digits(static_cast<std::size_t>(star));
  for (int p = 0; p < star; ++p) {
    auto& digits = best_digits[static_cast<std::size_t>(p)];
    for (int d = 0; d < 10; ++d) digits.push_back(d);
    // Ranks the ten digits of this position best first, the lower digit winning a tie; the grid
    // below takes the first t of them.
    std::stable_sort(digits.begin(), digits.end(), [&](int a, int b) {
      const double sa = package_cpp::position_score(layers, p, a);
      const double sb = package_cpp::position_score(layers, p, b);
      return sa != sb ? sa > sb : a < b;
    });
  }
  // The set removes duplicates between the three sources and keeps the numbers ascending.
  std::set<QString> chosen;
  {
    // The most frequent values; equal counts in order of first appearance.
    QHash<QString, int> counts;
    QStringList first_seen;
    for (const QString& v : values) {
      if (!counts.contains(v)) first_seen.append(v);
      ++counts[v];
    }
    std::stable_sort(first_seen.begin(), first_seen.end(),
                     [&](const QString& a, const QString& b) { return counts[a] > counts[b]; });
    // At most 600 past values enter, the most frequent ones.
    for (qsizetype i = 0; i < std::min<qsizetype>(600, first_seen.size()); ++i)
      chosen.insert(first_seen[i]);
  }
  // Adds combinations of the t best digits per position, widening t until minimum is met. Star 4
  // starts at 6^4 = 1296 combinations, star 5 at 5^5 = 3125. At t = 10 the grid is the whole
  // space, so minimum can be reached. Combinations repeated from a narrower grid are absorbed by
  // the set.
  for (int t = four ? 6 : 5; static_cast<long long>(chosen.size()) < minimum && t <= 10; ++t) {
    // An odometer of ranks into best_digits, the last position turning fastest.
    std::vector<int> place(static_cast<std::size_t>(star), 0);
    bool full = false;
    while (!full) {
      QString number;
      for (int p = 0; p < star; ++p)
        number.append(QChar(
            u'0' + best_digits[static_cast<std::size_t>(p)]
                              [static_cast<std::size_t>(place[static_cast<std::size_t>(p)])]));
      chosen.insert(number);
      if (static_cast<long long>(chosen.size()) >= target) break;
      int p = star - 1;
      // Carries to the left: with t = 5, ranks 0,0,0,0,4 step to 0,0,0,1,0. When the leftmost
      // place overflows, p falls to -1 and the grid is complete.
      while (p >= 0 && ++place[static_cast<std::size_t>(p)] == t)
        place[static_cast<std::size_t>(p--)] = 0;
      full = p < 0;
    }
    if (static_cast<long long>(chosen.size()) >= minimum ||
        static_cast<long long>(chosen.size()) >= target)
      break;
  }
  // For star 4, size 100 and count 12, minimum is 1200 and target 6000, so the width is min(6000,
  // max(2400, 5000)) = 5000.
  const int width =
      static_cast<int>(std::min(target, std::max(2 * minimum, four ? 5000LL : 12000LL)));
  for (const QString& number : _build_pair_beam_numbers(star, width, layers)) chosen.insert(number);
  QStringList candidates(chosen.begin(), chosen.end());
  // The beam may push the union past target. The best target numbers stay, and the list is sorted
  // by number again because callers expect it ascending.
  if (static_cast<long long>(candidates.size()) > target) {
    std::vector<SingleScore> scores = _score_single_numbers(candidates, layers);
    std::sort(scores.begin(), scores.end(), package_cpp::ordered_before);
    scores.resize(static_cast<std::size_t>(target));
    candidates.clear();
    for (const SingleScore& s : scores) candidates.append(s.number);
    std::sort(candidates.begin(), candidates.end());
  }
  return {candidates,
          QStringLiteral("高星压缩候选空间%1注/完整%2注").arg(candidates.size()).arg(space)};
}

// Greedy choice: after each pick the usage counts change, so the remaining numbers are valued anew
// on the next pass. It scans the full list once per pick, which makes the cost size times the
// pool.
QStringList DirectCandidatePackageEngine::_select_diversified_numbers(
    const std::vector<SingleScore>& ordered, int star, int size, const Recipe& recipe,
    int recipe_index) {
  const std::size_t wanted = std::min(static_cast<std::size_t>(std::max(0, size)), ordered.size());
  std::vector<bool> taken(ordered.size(), false);
  package_cpp::Usage usage;
  QStringList out;
  while (static_cast<std::size_t>(out.size()) < wanted) {
    // An index one past the end means nothing has been picked in this pass; wanted is capped at
    // the pool size, so a pass finds a free number.
    std::size_t best = ordered.size();
    double best_value = 0.0;
    for (std::size_t i = 0; i < ordered.size(); ++i) {
      if (taken[i]) continue;
      const SingleScore& s = ordered[i];
      // A small offset that differs by recipe and shifts close decisions. Number 12 with recipe 1
      // gives (12 + 37) mod 19 = 11, thus 0.033; the largest value is 18 * 0.003 = 0.054.
      const double phase =
          static_cast<double>(py_math::floor_mod(
              static_cast<std::int64_t>(s.number.toLongLong() + 37LL * recipe_index),
              std::int64_t{19})) *
          0.003;
      // Uses the recipe's own pair weight on the two parts, not the fixed blend in s.score.
      const double value = (1.0 - recipe.pair_weight) * s.position_score +
                           recipe.pair_weight * s.pair_score + phase -
                           usage.penalty(s, star, size, recipe.diversity_weight);
      if (best == ordered.size() || value > best_value ||
          (value == best_value && s.number < ordered[best].number)) {
        best = i;
        best_value = value;
      }
    }
    taken[best] = true;
    usage.add(ordered[best]);
    out.append(ordered[best].number);
  }
  return package_cpp::ascending(out);
}

// Fills a package in three passes over the ranks: spaced picks near the top, a run whose start
// moves with seed, then strides across the whole list. Size 100, n = 6000 and seed 3 take ranks 3,
// 7, 11 and so on up to 25 numbers, then a run from rank 100 up to 80 numbers, then steps of 111
// mod 60 = 51 up to 100. The seed is the 1-based recipe index.
QStringList DirectCandidatePackageEngine::_select_blended_rank_window(
    const std::vector<SingleScore>& ordered, int size, int seed) {
  const int n = static_cast<int>(ordered.size());
  if (n == 0) return {};
  const int w = std::min(std::max(1, size), n);
  QStringList out;
  QSet<QString> seen;
  // Ignores numbers already taken and calls made once the package is full, so the passes may
  // overlap freely.
  const auto take = [&](int place) {
    const QString& number = ordered[static_cast<std::size_t>(place)].number;
    if (static_cast<int>(out.size()) < w && !seen.contains(number)) {
      seen.insert(number);
      out.append(number);
    }
  };
  const int head = std::min(n, std::max(600, 2 * w));
  const int h = seed % 7 + 1;
  for (int place = seed % h; place < head && static_cast<int>(out.size()) < std::max(1, w / 4);
       place += h)
    take(place);
  const int rotation_goal = std::max(1, 4 * w / 5);
  // Moves the start by half a package per seed, computed in 64 bits before wrapping to n.
  const int start =
      static_cast<int>((static_cast<long long>(std::max(0, seed - 1)) * std::max(1, w / 2)) % n);
  for (int i = 0; i < n && static_cast<int>(out.size()) < rotation_goal; ++i) take((start + i) % n);
  // A remainder of 0 becomes a stride of 1, since a stride of 0 would not advance the loop below.
  const int stride = std::max(1, (37 * seed) % std::max(2, n / std::max(1, w)));
  // The 2n bound ends the loop even when the stride keeps returning to the same ranks. The package
  // may then stay short, and _build_packages turns to its fallback.
  for (long long place = 0; place < 2LL * n && static_cast<int>(out.size()) < w; place += stride)
    take(static_cast<int>(place % n));
  return package_cpp::ascending(out);
}

// Takes a consecutive run of ranks that wraps at the end of the list. Size 100 and seed 2 start at
// rank 100, seed 3 at 150, so neighbouring seeds share half their numbers.
QStringList DirectCandidatePackageEngine::_select_rank_window(
    const std::vector<SingleScore>& ordered, int size, int seed) {
  const int n = static_cast<int>(ordered.size());
  if (n == 0) return {};
  const int wanted = std::min(size, n);
  const int start =
      static_cast<int>((static_cast<long long>(std::max(0, seed)) * std::max(1, size / 2)) % n);
  QStringList out;
  QSet<QString> seen;
  for (int i = 0; i < n && static_cast<int>(out.size()) < wanted; ++i) {
    const QString& number = ordered[static_cast<std::size_t>((start + i) % n)].number;
    if (!seen.contains(number)) {
      seen.insert(number);
      out.append(number);
    }
  }
  return package_cpp::ascending(out);
}

// Collects up to count distinct packages and may return fewer: star 2 with size 100 has just one
// possible package, so later offers are refused as duplicates.
std::vector<DirectCandidatePackage> DirectCandidatePackageEngine::_build_packages(
    const std::vector<SingleScore>& ordered, int star, int size, int count) {
  const long long space = package_cpp::power10(star);
  QHash<QString, double> score_of;
  for (const SingleScore& s : ordered) score_of.insert(s.number, s.score);
  std::vector<DirectCandidatePackage> out;
  std::set<QStringList> used;
  // Accepts a list if it has exactly size distinct numbers and was not accepted before. The label
  // comes from the index passed in, not the position in out, so a refused index leaves a gap. An
  // index yields at most one package, which keeps labels unique as keys in the result.
  const auto offer = [&](const QStringList& numbers, int index, const QString& name) {
    if (numbers.size() != size || QSet<QString>(numbers.begin(), numbers.end()).size() != size)
      return false;
    if (!used.insert(numbers).second) return false;
    DirectCandidatePackage package;
    package.label = QStringLiteral("直选包%1").arg(index, 2, 10, QChar(u'0'));
    package.numbers = numbers;
    package.coverage_rate = py_math::round_half_even(
        static_cast<double>(numbers.size()) / static_cast<double>(space), 8);
    double total = 0.0;
    for (const QString& number : numbers) total += score_of.value(number, 0.0);
    package.evidence_score = py_math::round_half_even(total / numbers.size(), 3);
    package.evidence_summary = QStringLiteral("位置证据+二位证据；%1注/%2空间；%3")
                                   .arg(numbers.size())
                                   .arg(space)
                                   .arg(name);
    package.generation_strategy = name;
    out.push_back(std::move(package));
    return true;
  };
  const std::vector<Recipe> recipes = _package_recipes(count);
  for (std::size_t r = 0; r < recipes.size() && static_cast<int>(out.size()) < count; ++r) {
    const int index = static_cast<int>(r) + 1;
    // From star 4 on the recipe lends just its name; its weights matter in the greedy selection
    // alone.
    const QStringList numbers =
        star >= 4 ? _select_blended_rank_window(ordered, size, index)
                  : _select_diversified_numbers(ordered, star, size, recipes[r], index);
    // A short or repeated package is replaced by the plain rank window under the same index, its
    // name marked 补充.
    if (!offer(numbers, index, recipes[r].name)) {
      offer(_select_rank_window(ordered, size, index), index,
            recipes[r].name + QStringLiteral("补充"));
    }
  }
  // Fills what is still lacking with rank windows of higher seeds. The cap ends the search when no
  // new package turns up; with count 12 the seeds run from 13 to 96.
  for (int f = static_cast<int>(recipes.size()) + 1;
       static_cast<int>(out.size()) < count && f <= 8 * count; ++f) {
    offer(_select_rank_window(ordered, size, f), f, QStringLiteral("分层补充包%1").arg(f));
  }
  return out;
}

// Normalises the arguments, then runs extraction, layers, pool, scoring, sorting and packaging in
// that order, each step using the previous one's output.
DirectCandidatePackageResult DirectCandidatePackageEngine::build(
    const std::vector<桌面开奖记录行>& rows, const BuildArgs& args) {
  DirectCandidatePackageResult result;
  const int star = std::clamp(args.star.value_or(2), 2, 5);
  std::size_t take = rows.size();
  // A limit of 0 or less still keeps one row.
  if (args.reference_count)
    take = std::min(take, static_cast<std::size_t>(std::max(1, *args.reference_count)));
  QStringList values;
  // Walks the first take rows from the last to the first, so values is in reverse row order. Rows
  // without a full value are skipped; entries of values therefore do not line up with row indices.
  for (std::size_t i = take; i-- > 0;) {
    const QString value = _extract_direct_value(rows[i], args.position_indices);
    if (value.size() == star) values.append(value);
  }
  const long long space = package_cpp::power10(star);
  // A package holds at least one number and at most the whole space, 100000 at star 5.
  const int size = static_cast<int>(std::clamp<long long>(args.package_size.value_or(1), 1, space));
  const int count = std::clamp(args.package_count, 1, 20);
  const auto& layers = m_engine->_score_direct_layers(values, star, args.analysis_strategy);
  auto [candidates, summary] = _build_candidate_numbers(values, star, size, count, layers);
  std::vector<SingleScore> ordered = _score_single_numbers(candidates, layers);
  std::sort(ordered.begin(), ordered.end(), package_cpp::ordered_before);

  result.star = star;
  result.position_indices = args.position_indices;
  result.package_size = size;
  result.total_space = space;
  result.candidate_space_size = static_cast<int>(ordered.size());
  result.compression_summary = summary;
  result.packages = _build_packages(ordered, star, size, count);
  // Inverts the packages into number to labels, so the hit sets need one lookup per past value.
  QHash<QString, QStringList> holders;
  for (const DirectCandidatePackage& package : result.packages) {
    result.candidates.append(package.label);
    result.theoretical_probabilities.insert(package.label, package.coverage_rate);
    for (const QString& number : package.numbers) holders[number].append(package.label);
  }
  // Adds one set per past value, empty when no package holds it, so that period_hit_sets and
  // direct_values share their index.
  for (const QString& value : values) {
    const QStringList labels = holders.value(value);
    result.period_hit_sets.push_back(QSet<QString>(labels.begin(), labels.end()));
  }
  result.candidate_type = QString::fromUtf16(CANDIDATE_TYPE);
  result.direct_values = values;
  return result;
}
