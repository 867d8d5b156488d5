#include "数据模块/advanced_betting.h"

#include "数据模块/betting_core.h"

#include <gmp.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>

namespace advanced_betting {

namespace advanced_betting_detail {

// Digits of the whole part of |value|, at least 1.
std::int64_t integer_digits(const Decimal& value) {
  if (value.is_zero()) return 1;
  return std::max<std::int64_t>(1, value.adjusted() + 1);
}

std::int64_t decimal_digits(std::int64_t value) {
  std::int64_t digits = 1;
  for (value = std::max<std::int64_t>(value, 0); value >= 10; value /= 10) ++digits;
  return digits;
}

// a > b for values not below 0; long coefficients at one exponent (a
// doubling table's multiples) compare straight on their integers.
bool above(const Decimal& a, const Decimal& b) {
  const mpz_srcptr x = a.big_coefficient();
  const mpz_srcptr y = b.big_coefficient();
  if (x != nullptr && y != nullptr && a.exponent() == b.exponent()) return mpz_cmp(x, y) > 0;
  return a > b;
}

AdvancedRules build_rules(int count, int exponent_divisor, bool step_back) {
  const int n = std::max(1, count);
  AdvancedRules rules;
  rules.reserve(static_cast<std::size_t>(n));
  // The multiples are 2^k with k rising: each doubles the one before, exact
  // (a context wide enough for its digits), instead of every 2^k anew. The
  // sum is made straight into the new rule, so a long multiple's digits are
  // allocated once, where they stay. Two contexts: the default precision for
  // the short multiples (their sums stay on the native road) and one that
  // fits the longest.
  int exponent = 0;
  DecimalContext narrow;
  DecimalContext wide(std::max<std::int64_t>(DecimalContext::kDefaultPrecision,
                                             (n - 1) / exponent_divisor / 3 + 10));
  for (int i = 1; i <= n; ++i) {
    const int wanted = (i - 1) / exponent_divisor;
    AdvancedBettingRule& rule = rules.emplace_back();
    rule.round_no = i;
    rule.hit_jump = step_back ? std::max(1, i - 1) : 1;
    rule.miss_jump = i == n ? 1 : i + 1;
    if (i == 1) {
      rule.multiplier = Decimal(1);
    } else if (exponent == wanted) {
      rule.multiplier = rules[static_cast<std::size_t>(i - 2)].multiplier;
    } else {
      // the exponent rises by one at most from rule to rule; the rules are
      // reserved, so the one before stays where it is
      const Decimal& before = rules[static_cast<std::size_t>(i - 2)].multiplier;
      ++exponent;
      (exponent / 3 + 10 <= DecimalContext::kDefaultPrecision ? narrow : wide)
          .add(rule.multiplier, before, before);
    }
  }
  return rules;
}

bool amounts_usable(const Decimal& base_cost, const Decimal& bonus) {
  return base_cost > Decimal(0) && bonus > Decimal(0);
}

inline const AdvancedBettingRule& rule_of(const AdvancedRules& rules, int round_no) {
  return rules[static_cast<std::size_t>(round_no - 1)];
}

// One state of the graph walk: a rule, the worst loss (minus the profit)
// that reaches it and the last node of the outcomes that led there. A miss
// after a loss adds the stake to it, which is the capital the round ties
// up, so the two are one sum.
template <class Value>
struct State {
  int round_no = 1;
  Value loss;
  std::int64_t path_node = -1;
};

// The outcomes of every kept state share their prefixes: a node holds one
// outcome and its parent.
struct PathNode {
  std::int64_t parent = -1;
  bool hit = false;
};

QStringList path_of(const std::vector<PathNode>& nodes, std::int64_t node) {
  // walked from the end, written from the start: every mark a miss at first
  // (filled in one go), the hits put in on the second walk
  const auto parent_of = [&](std::int64_t at) {
    return nodes[static_cast<std::size_t>(at)].parent;
  };
  qsizetype length = 0;
  for (std::int64_t at = node; at >= 0; at = parent_of(at)) ++length;
  QStringList path(length, MISS_MARK);
  QString* mark = path.data() + length;
  for (std::int64_t at = node; at >= 0; at = parent_of(at)) {
    --mark;
    if (nodes[static_cast<std::size_t>(at)].hit) *mark = HIT_MARK;
  }
  return path;
}

bool find_cycle(const AdvancedRules& rules, int round_no, std::vector<int>& marks, int& found) {
  const auto index = static_cast<std::size_t>(round_no - 1);
  if (marks[index] == 1) {
    found = round_no;
    return true;
  }
  if (marks[index] == 2) return false;
  marks[index] = 1;
  const auto& rule = rules[index];
  const auto in_table = [&](int jump) {
    return jump >= 1 && jump <= static_cast<int>(rules.size());
  };
  if (in_table(rule.miss_jump) && find_cycle(rules, rule.miss_jump, marks, found)) return true;
  if (rule.hit_jump > 1 && in_table(rule.hit_jump) &&
      find_cycle(rules, rule.hit_jump, marks, found)) {
    return true;
  }
  marks[index] = 2;
  return false;
}

// The amounts of the walk in the decimal type, at the working precision.
class DecimalAmounts {
 public:
  using Value = Decimal;

  DecimalAmounts(const AdvancedRequest& request, DecimalContext& context, bool branching)
      : m_request(request), m_context(context) {
    // What a round costs and what a hit in it adds depend on the rule alone;
    // the sums are exact at this precision, so they are made once per rule.
    // A hit back to rule 1 ends the cycle and is never followed, so its gain
    // is never read (the classic table's rules all jump there).
    m_hit_gains.resize(branching ? request.rules.size() : 0);
    m_stakes.reserve(request.rules.size());
    for (std::size_t i = 0; i < request.rules.size(); ++i) {
      const auto& rule = request.rules[i];
      m_stakes.push_back(context.multiply(request.base_cost, rule.multiplier));
      if (rule.hit_jump > 1) {
        m_hit_gains[i] = context.subtract(context.multiply(request.single_bonus, rule.multiplier),
                                          m_stakes.back());
      }
    }
  }

  static Decimal make() { return Decimal(0); }
  const Decimal& stake(std::size_t index) const { return m_stakes[index]; }
  const Decimal& hit_gain(std::size_t index) const { return m_hit_gains[index]; }
  void add(Decimal& result, const Decimal& a, const Decimal& b) { m_context.add(result, a, b); }
  void subtract(Decimal& result, const Decimal& a, const Decimal& b) {
    m_context.subtract(result, a, b);
  }
  static bool positive(const Decimal& value) { return !value.is_negative() && !value.is_zero(); }
  static bool less(const Decimal& a, const Decimal& b) { return a < b; }
  static void assign(Decimal& to, const Decimal& from) { to = from; }
  bool above_cap(const Decimal& capital) const { return capital > *m_request.max_capital; }
  // Whether rule `index` has a higher multiple than rule `best` (-1: than 0).
  bool outranks(std::size_t index, std::ptrdiff_t best) const {
    const Decimal& multiple = m_request.rules[index].multiplier;
    return best < 0 ? Decimal(0) < multiple
                    : m_request.rules[static_cast<std::size_t>(best)].multiplier < multiple;
  }
  static Decimal decimal(const Decimal& value) { return value; }
  static Decimal capital_decimal(const Decimal& capital, std::size_t /*index*/, bool /*in_loss*/) {
    return capital;
  }

 private:
  const AdvancedRequest& m_request;
  DecimalContext& m_context;
  std::vector<Decimal> m_stakes;
  std::vector<Decimal> m_hit_gains;
};

// The amounts of the walk as integers at one exponent in a fixed number of
// limbs, two's complement. Taken when the set-up shows that no amount the
// walk can meet ((steps + 1) times the largest stake plus payout of a
// round) has more digits than the working precision, nor leaves its
// exponent range: then every decimal sum of the walk is exact, and the
// integers give the same sums and orders without a rounding check, a digit
// count or an alignment.
class LimbAmounts {
 public:
  using Value = mp_limb_t*;

  static std::optional<LimbAmounts> prepare(const AdvancedRequest& request, int steps,
                                            DecimalContext& context, bool branching);

  mp_limb_t* make() {
    if (m_free == 0) {
      m_chunks.push_back(std::make_unique<mp_limb_t[]>(kChunkValues * m_width));
      m_free = kChunkValues;
    }
    --m_free;
    return m_chunks.back().get() + m_free * m_width;
  }
  mp_limb_t* const& stake(std::size_t index) const { return m_stakes[index]; }
  mp_limb_t* const& hit_gain(std::size_t index) const { return m_hit_gains[index]; }
  void add(mp_limb_t* result, const mp_limb_t* a, const mp_limb_t* b) const {
    mpn_add_n(result, a, b, m_width);
  }
  void subtract(mp_limb_t* result, const mp_limb_t* a, const mp_limb_t* b) const {
    mpn_sub_n(result, a, b, m_width);
  }
  bool positive(const mp_limb_t* value) const {
    if (negative(value)) return false;
    // a loss's lowest limb is seldom 0, its highest often
    for (std::size_t i = 0; i < m_width; ++i) {
      if (value[i] != 0) return true;
    }
    return false;
  }
  bool less(const mp_limb_t* a, const mp_limb_t* b) const {
    const bool a_negative = negative(a);
    if (a_negative != negative(b)) return a_negative;
    // one sign: the two's complements order as the numbers do
    return mpn_cmp(a, b, m_width) < 0;
  }
  void assign(mp_limb_t* to, const mp_limb_t* from) const { std::copy_n(from, m_width, to); }
  bool above_cap(const mp_limb_t* capital) const { return less(m_cap.data(), capital); }
  // The base is positive, so the stakes order as the multiples do.
  bool outranks(std::size_t index, std::ptrdiff_t best) const {
    return best < 0
               ? !mpn_zero_p(m_stakes[index], m_width)
               : mpn_cmp(m_stakes[index], m_stakes[static_cast<std::size_t>(best)], m_width) > 0;
  }
  // Of a value not below 0.
  Decimal decimal(const mp_limb_t* value) const {
    mpz_t view;
    return Decimal::from_coefficient(mpz_roinit_n(view, value, m_width), m_exponent, false);
  }
  // A capital out of no loss is the stake itself, whose zero keeps the
  // multiple's sign (a watched rule written "-0").
  Decimal capital_decimal(const mp_limb_t* capital, std::size_t index, bool in_loss) const {
    if (in_loss) return decimal(capital);
    return m_context->multiply(m_request->base_cost, m_request->rules[index].multiplier);
  }

 private:
  static constexpr std::size_t kChunkValues = 8;

  bool negative(const mp_limb_t* value) const {
    return (value[m_width - 1] >> (GMP_NUMB_BITS - 1)) != 0;
  }

  const AdvancedRequest* m_request = nullptr;
  DecimalContext* m_context = nullptr;
  std::int64_t m_exponent = 0;
  std::size_t m_width = 1;
  std::unique_ptr<mp_limb_t[]> m_table;  // the stakes, then the hit gains
  std::vector<mp_limb_t*> m_stakes;
  std::vector<mp_limb_t*> m_hit_gains;
  std::vector<mp_limb_t> m_cap;  // the largest integer not above the cap
  std::vector<std::unique_ptr<mp_limb_t[]>> m_chunks;
  std::size_t m_free = 0;
};

// A GMP integer set up and cleared with its scope.
struct Integer {
  Integer() { mpz_init(value); }
  Integer(const Integer&) = delete;
  Integer& operator=(const Integer&) = delete;
  ~Integer() { mpz_clear(value); }
  mpz_t value;
};

// A decimal's coefficient as a read-only GMP integer: a long one where it
// is, a native one through `space`.
mpz_srcptr coefficient_of(const Decimal& value, mp_limb_t (&space)[2], mpz_t view) {
  if (const mpz_srcptr big = value.big_coefficient()) return big;
  const unsigned __int128 native = value.native()->coefficient;
  space[0] = static_cast<mp_limb_t>(native);
  space[1] = static_cast<mp_limb_t>(native >> 64);
  return mpz_roinit_n(view, space, 2);
}

inline std::int64_t bit_length(std::uint64_t value) {
  return value == 0 ? 0 : 64 - __builtin_clzll(value);
}

// The bit length of a decimal's coefficient (0 for zero).
inline std::int64_t coefficient_bits(const Decimal& value) {
  if (const mpz_srcptr big = value.big_coefficient()) {
    const std::size_t size = mpz_size(big);
    if (size == 0) return 0;
    return static_cast<std::int64_t>(size - 1) * GMP_NUMB_BITS +
           bit_length(mpz_getlimbn(big, static_cast<mp_size_t>(size - 1)));
  }
  const unsigned __int128 native = value.native()->coefficient;
  const auto high = static_cast<std::uint64_t>(native >> 64);
  return high != 0 ? 64 + bit_length(high) : bit_length(static_cast<std::uint64_t>(native));
}

std::optional<LimbAmounts> LimbAmounts::prepare(const AdvancedRequest& request, int steps,
                                                DecimalContext& context, bool branching) {
  static_assert(GMP_NUMB_BITS == 64 && GMP_NAIL_BITS == 0);
  // Exponents within these bounds keep every power of ten short and the
  // widths within a few thousand digits; anything beyond takes the decimal
  // walk.
  constexpr std::int64_t kExponentBound = 1'000'000;
  constexpr std::int64_t kMaxShift = 4'000;
  constexpr std::int64_t kMaxBits = 1 << 15;
  const AdvancedRules& rules = request.rules;
  const Decimal& base = request.base_cost;
  const Decimal& bonus = request.single_bonus;
  const auto bounded = [&](std::int64_t e) { return e >= -kExponentBound && e <= kExponentBound; };
  if (!bounded(base.exponent()) || !bounded(bonus.exponent())) return std::nullopt;
  std::int64_t finest = rules.front().multiplier.exponent();
  std::int64_t coarsest = finest;
  for (const auto& rule : rules) {
    finest = std::min(finest, rule.multiplier.exponent());
    coarsest = std::max(coarsest, rule.multiplier.exponent());
  }
  if (!bounded(finest) || !bounded(coarsest)) return std::nullopt;
  // every amount is a whole number of 10^exponent: the finest stake or
  // payout, or the starting 0
  const std::int64_t exponent =
      std::min({std::int64_t{0}, base.exponent() + finest, bonus.exponent() + finest});
  if (std::max(base.exponent(), bonus.exponent()) + coarsest - exponent > kMaxShift) {
    return std::nullopt;
  }
  // What a multiple's coefficient is multiplied by for its stake and for its
  // payout at `exponent`: the coefficients of the base and the bonus raised
  // by the multiple's own exponent. Tables have one exponent or few.
  mp_limb_t base_space[2];
  mp_limb_t bonus_space[2];
  mpz_t base_view;
  mpz_t bonus_view;
  const mpz_srcptr base_coefficient = coefficient_of(base, base_space, base_view);
  const mpz_srcptr bonus_coefficient = coefficient_of(bonus, bonus_space, bonus_view);
  Integer stake_factor;
  Integer payout_factor;
  Integer both;
  std::int64_t both_bits = 0;
  std::int64_t factor_exponent = 0;
  bool factored = false;
  const auto factor_for = [&](std::int64_t multiple_exponent) {
    if (factored && factor_exponent == multiple_exponent) return;
    factored = true;
    factor_exponent = multiple_exponent;
    mpz_ui_pow_ui(stake_factor.value, 10,
                  static_cast<unsigned long>(base.exponent() + multiple_exponent - exponent));
    mpz_mul(stake_factor.value, stake_factor.value, base_coefficient);
    mpz_ui_pow_ui(payout_factor.value, 10,
                  static_cast<unsigned long>(bonus.exponent() + multiple_exponent - exponent));
    mpz_mul(payout_factor.value, payout_factor.value, bonus_coefficient);
    mpz_add(both.value, stake_factor.value, payout_factor.value);
    both_bits = static_cast<std::int64_t>(mpz_sizeinbase(both.value, 2));
  };
  // Every stake and payout is below 2^widest; a loss grows by one of them a
  // step.
  std::int64_t widest = 0;
  for (const auto& rule : rules) {
    factor_for(rule.multiplier.exponent());
    widest = std::max(widest, coefficient_bits(rule.multiplier) + both_bits);
  }
  const std::int64_t bits = widest + bit_length(static_cast<std::uint64_t>(steps) + 1);
  // digits of a number below 2^bits (1234/4096 is just above log10(2))
  const std::int64_t digits = bits * 1234 / 4096 + 1;
  if (bits > kMaxBits || digits > context.precision() || exponent < context.emin() ||
      digits + exponent > context.emax() + 1) {
    return std::nullopt;
  }

  LimbAmounts amounts;
  amounts.m_request = &request;
  amounts.m_context = &context;
  amounts.m_exponent = exponent;
  // a bit to spare for the sign
  const auto width = static_cast<std::size_t>(bits / GMP_NUMB_BITS + 1);
  amounts.m_width = width;
  const std::size_t count = rules.size();
  amounts.m_table =
      std::make_unique_for_overwrite<mp_limb_t[]>(width * count * (branching ? 2 : 1));
  amounts.m_stakes.resize(count);
  if (branching) amounts.m_hit_gains.resize(count);
  Integer product;
  mp_limb_t space[2];
  mpz_t view;
  // multiple · factor into the `width` limbs at `out` (below 2^(bits - 1),
  // so it fits), the limbs above it zeroed
  const auto multiply = [&](mp_limb_t* out, mpz_srcptr multiple, mpz_srcptr factor) {
    auto size = static_cast<std::size_t>(mpz_size(multiple));
    if (size != 0 && mpz_size(factor) == 1) {
      const mp_limb_t carry = mpn_mul_1(out, mpz_limbs_read(multiple), static_cast<mp_size_t>(size),
                                        mpz_getlimbn(factor, 0));
      if (size < width) out[size++] = carry;
    } else if (size != 0) {
      mpz_mul(product.value, multiple, factor);
      size = mpz_size(product.value);
      std::copy_n(mpz_limbs_read(product.value), size, out);
    }
    std::fill(out + size, out + width, mp_limb_t{0});
  };
  for (std::size_t i = 0; i < count; ++i) {
    const auto& rule = rules[i];
    factor_for(rule.multiplier.exponent());
    const mpz_srcptr multiple = coefficient_of(rule.multiplier, space, view);
    mp_limb_t* stake = amounts.m_table.get() + i * width;
    amounts.m_stakes[i] = stake;
    multiply(stake, multiple, stake_factor.value);
    if (branching && rule.hit_jump > 1) {
      mp_limb_t* gain = amounts.m_table.get() + (count + i) * width;
      amounts.m_hit_gains[i] = gain;
      multiply(gain, multiple, payout_factor.value);
      mpn_sub_n(gain, gain, stake, static_cast<mp_size_t>(width));
    }
  }
  if (request.max_capital) {
    // capital > cap for a whole capital c: c > floor(cap); a cap beyond every
    // capital stands in as the largest positive value
    const Decimal& cap = *request.max_capital;
    amounts.m_cap.assign(width, 0);
    const auto largest = [&] {
      std::fill(amounts.m_cap.begin(), amounts.m_cap.end(), ~mp_limb_t{0});
      amounts.m_cap.back() >>= 1;
    };
    if (cap.is_zero()) {
      // 0
    } else if (cap.is_negative()) {
      // every capital is 0 or more: -1 is as good
      std::fill(amounts.m_cap.begin(), amounts.m_cap.end(), ~mp_limb_t{0});
    } else if (cap.adjusted() - exponent >= digits) {
      largest();
    } else if (cap.adjusted() >= exponent) {
      Integer whole;
      mpz_set(whole.value, coefficient_of(cap, space, view));
      Integer power;
      if (cap.exponent() >= exponent) {
        mpz_ui_pow_ui(power.value, 10, static_cast<unsigned long>(cap.exponent() - exponent));
        mpz_mul(whole.value, whole.value, power.value);
      } else {
        mpz_ui_pow_ui(power.value, 10, static_cast<unsigned long>(exponent - cap.exponent()));
        mpz_fdiv_q(whole.value, whole.value, power.value);
      }
      if (static_cast<std::int64_t>(mpz_sizeinbase(whole.value, 2)) >=
          static_cast<std::int64_t>(width) * GMP_NUMB_BITS) {
        largest();
      } else {
        std::copy_n(mpz_limbs_read(whole.value), mpz_size(whole.value), amounts.m_cap.begin());
      }
    }
    // a cap below 10^exponent has the floor 0 it was given
  }
  return amounts;
}

// The breadth-first walk over every hit/miss mix, keeping per rule and step
// the state of the worst loss; `amounts` does the arithmetic.
template <class Amounts>
void walk(const AdvancedRequest& request, int steps, bool branching, DecimalContext& context,
          Amounts& amounts, AdvancedGraphAnalysis& analysis) {
  using Value = typename Amounts::Value;
  using std::swap;
  // one node per kept state: at most one per rule and step, reserved up to a
  // bound so that the search does not grow it page by page
  std::vector<PathNode> nodes;
  nodes.reserve(static_cast<std::size_t>(
      branching
          ? std::min<std::int64_t>(static_cast<std::int64_t>(request.rules.size()) * steps, 1 << 20)
          : steps));
  std::int64_t worst_node = -1;
  Value peak = amounts.make();
  std::vector<State<Value>> states;
  states.push_back({1, amounts.make(), -1});
  std::vector<State<Value>> next;
  // per rule its place in `next`, -1 while unreached in this step
  std::vector<int> slot(request.rules.size(), -1);
  std::vector<bool> seen(request.rules.size(), false);
  bool stopped = false;
  // the rule of the highest multiple so far
  std::ptrdiff_t highest = -1;
  // The states of a step and of the next keep their values' storage from
  // step to step, and the sums are made into scratch values: the search
  // allocates nothing once its numbers have their length.
  std::size_t state_count = 1;
  std::size_t next_count = 0;
  Value capital_scratch = amounts.make();
  Value candidate = amounts.make();
  for (int step = 1; step <= steps && state_count > 0; ++step) {
    next_count = 0;
    // `candidate` holds the loss that arrives at `target`
    const auto arrive = [&](int target, std::int64_t parent, bool hit)
        __attribute__((always_inline)) {
      int& place = slot[static_cast<std::size_t>(target - 1)];
      if (place >= 0 && !amounts.less(next[static_cast<std::size_t>(place)].loss, candidate)) {
        return;
      }
      if (place < 0) {
        nodes.push_back({parent, hit});
        place = static_cast<int>(next_count);
        if (next_count == next.size()) next.push_back({1, amounts.make(), -1});
        State<Value>& added = next[next_count++];
        added.round_no = target;
        swap(added.loss, candidate);
        added.path_node = static_cast<std::int64_t>(nodes.size()) - 1;
      } else {
        // the larger loss replaces it, the order of first arrival stays; no
        // state has grown from the replaced node yet, so it is reused
        auto& kept = next[static_cast<std::size_t>(place)];
        swap(kept.loss, candidate);
        nodes[static_cast<std::size_t>(kept.path_node)] = {parent, hit};
      }
    };
    for (std::size_t i = 0; i < state_count; ++i) {
      const State<Value>& state = states[i];
      ++analysis.analyzed_states;
      const auto index = static_cast<std::size_t>(state.round_no - 1);
      const auto& rule = rule_of(request.rules, state.round_no);
      const Value& stake = amounts.stake(index);
      const Value* capital = &stake;
      const bool in_loss = amounts.positive(state.loss);
      if (in_loss) {
        amounts.add(capital_scratch, stake, state.loss);
        capital = &capital_scratch;
      }
      if (amounts.less(peak, *capital)) {
        amounts.assign(peak, *capital);
        worst_node = state.path_node;
      }
      // the highest only grows, so a rule seen before cannot raise it
      if (!seen[index]) {
        seen[index] = true;
        if (amounts.outranks(index, highest)) highest = static_cast<std::ptrdiff_t>(index);
      }
      if (request.max_capital && !stopped && amounts.above_cap(*capital)) {
        stopped = true;
        analysis.first_capital_stop_step = step;
        analysis.first_capital_stop_round = state.round_no;
        analysis.first_capital_stop = context.quantize(
            amounts.capital_decimal(*capital, index, in_loss), betting_core::MILLI());
      }
      if (rule.hit_jump > 1) {
        amounts.subtract(candidate, state.loss, amounts.hit_gain(index));
        arrive(rule.hit_jump, state.path_node, true);
      }
      if (in_loss) {
        swap(candidate, capital_scratch);
      } else {
        amounts.add(candidate, stake, state.loss);
      }
      arrive(rule.miss_jump, state.path_node, false);
    }
    // only the rules reached in this step have a place to forget
    for (std::size_t i = 0; i < next_count; ++i) {
      slot[static_cast<std::size_t>(next[i].round_no - 1)] = -1;
    }
    swap(states, next);
    state_count = next_count;
  }
  if (highest >= 0) {
    analysis.highest_multiplier = request.rules[static_cast<std::size_t>(highest)].multiplier;
  }
  analysis.peak_capital = context.quantize(amounts.decimal(peak), betting_core::MILLI());
  // never exceeded (or no cap): a zero at the same quantum, "0.000"
  if (!stopped) analysis.first_capital_stop = context.quantize(Decimal(0), betting_core::MILLI());
  analysis.worst_path = path_of(nodes, worst_node);
}

// The analysis with the amounts the request allows: integers where they
// provably give the decimal results, decimals otherwise or when asked.
// The working context of a request the analysis takes; none for a refused one.
std::optional<DecimalContext> analysis_context(const AdvancedRequest& request, int steps) {
  if (!validate_rules(request.rules).isEmpty() ||
      !amounts_usable(request.base_cost, request.single_bonus)) {
    return std::nullopt;
  }
  return DecimalContext(
      working_precision(request.rules, request.base_cost, request.single_bonus, steps));
}

AdvancedGraphAnalysis analyze(const AdvancedRequest& request, bool integers_allowed) {
  AdvancedGraphAnalysis analysis;
  const int steps = std::max(1, request.max_steps);
  std::optional<DecimalContext> working = analysis_context(request, steps);
  if (!working) return analysis;
  DecimalContext& context = *working;
  // Hits back to rule 1 are not followed, so without a rule that hits
  // elsewhere every step keeps one state.
  const bool branching =
      std::any_of(request.rules.begin(), request.rules.end(),
                  [](const AdvancedBettingRule& rule) { return rule.hit_jump > 1; });
  std::optional<LimbAmounts> integers;
  if (integers_allowed) integers = LimbAmounts::prepare(request, steps, context, branching);
  if (integers) {
    walk(request, steps, branching, context, *integers, analysis);
  } else {
    DecimalAmounts decimals(request, context, branching);
    walk(request, steps, branching, context, decimals, analysis);
  }
  const auto [found, round_no] = detect_reachable_advanced_cycle(request.rules);
  analysis.cycle_detected = found;
  analysis.cycle_round = round_no;
  return analysis;
}

}  // namespace advanced_betting_detail

QString stop_code_text(AdvancedStop stop) {
  return stop == AdvancedStop::max_capital ? QStringLiteral("max_capital") : QString();
}

AdvancedRules build_classic_rules(int count) {
  return advanced_betting_detail::build_rules(count, 1, false);
}

AdvancedRules build_step_back_rules(int count) {
  return advanced_betting_detail::build_rules(count, 1, true);
}

AdvancedRules build_flat_step_rules(int count) {
  return advanced_betting_detail::build_rules(count, 2, false);
}

QStringList validate_rules(const AdvancedRules& rules) {
  if (rules.empty()) return {QStringLiteral("至少需要保留 1 局规则。")};
  QStringList errors;
  const int n = static_cast<int>(rules.size());
  for (int i = 0; i < n; ++i) {
    if (rules[static_cast<std::size_t>(i)].round_no != i + 1) {
      errors << QStringLiteral("局号必须从 1 开始连续排列。");
      break;
    }
  }
  for (const auto& rule : rules) {
    if (rule.multiplier.is_negative() && !rule.multiplier.is_zero()) {
      errors << QStringLiteral("第 %1 局倍数不能小于 0；0 表示观望不下注。").arg(rule.round_no);
    }
    if (rule.hit_jump < 1 || rule.hit_jump > n) {
      errors << QStringLiteral("第 %1 局中后跳转超出规则范围。").arg(rule.round_no);
    }
    if (rule.miss_jump < 1 || rule.miss_jump > n) {
      errors << QStringLiteral("第 %1 局挂后跳转超出规则范围。").arg(rule.round_no);
    }
  }
  return errors;
}

std::int64_t working_precision(const AdvancedRules& rules, const Decimal& base_cost,
                               const Decimal& single_bonus, int max_steps) {
  using namespace advanced_betting_detail;
  // The digits grow with the size: those of the largest multiple alone,
  // counted once (a negative one, refused elsewhere, is copied to compare).
  const Decimal* largest = nullptr;
  std::optional<Decimal> largest_magnitude;
  for (const auto& rule : rules) {
    const Decimal& m = rule.multiplier;
    if (m.is_negative()) {
      if (!largest_magnitude || m.abs() > *largest_magnitude) largest_magnitude = m.abs();
    } else if (largest == nullptr || above(m, *largest)) {
      largest = &m;
    }
  }
  std::int64_t multiple_digits = 1;
  if (largest != nullptr) multiple_digits = integer_digits(*largest);
  if (largest_magnitude) {
    multiple_digits = std::max(multiple_digits, integer_digits(*largest_magnitude));
  }
  std::int64_t input_digits = 1;
  for (const Decimal* value : {&base_cost, &single_bonus}) {
    input_digits = std::max({input_digits, value->digits(), integer_digits(*value)});
  }
  return std::max<std::int64_t>(
      28, multiple_digits + input_digits + decimal_digits(std::max(1, max_steps)) + 12);
}

AdvancedSimulationResult simulate_advanced_betting(const AdvancedRequest& request) {
  using namespace advanced_betting_detail;
  AdvancedSimulationResult result;
  result.errors = validate_rules(request.rules);
  if (!result.errors.isEmpty()) return result;
  if (request.base_cost <= Decimal(0)) {
    result.errors << QStringLiteral("单倍投入必须大于 0。");
    return result;
  }
  if (request.single_bonus <= Decimal(0)) {
    result.errors << QStringLiteral("命中返奖必须大于 0。");
    return result;
  }
  const int steps = std::max(1, request.max_steps);
  DecimalContext context(
      working_precision(request.rules, request.base_cost, request.single_bonus, steps));
  const bool hit_path = request.path_mode == PathMode::hit;
  std::vector<int> first_step(request.rules.size(), 0);
  Decimal profit(0);
  Decimal invest(0);
  int round_no = 1;
  for (int step = 1; step <= steps; ++step) {
    const auto& rule = rule_of(request.rules, round_no);
    int& first = first_step[static_cast<std::size_t>(round_no - 1)];
    if (first == 0) first = step;
    const Decimal stake = context.quantize(context.multiply(request.base_cost, rule.multiplier),
                                           betting_core::MILLI());
    const Decimal capital = context.add(std::max(Decimal(0), -profit), stake);
    if (request.max_capital && capital > *request.max_capital) {
      result.stop_code = AdvancedStop::max_capital;
      result.stop_round = round_no;
      result.stop_capital = capital;
      return result;
    }
    AdvancedSimulationRow row;
    row.step = step;
    row.round_no = round_no;
    row.multiplier = rule.multiplier;
    row.current_stake = stake;
    invest = context.add(invest, stake);
    row.cumulative_invest = invest;
    row.capital_needed = capital;
    row.payout = context.quantize(context.multiply(request.single_bonus, rule.multiplier),
                                  betting_core::MICRO());
    row.hit_profit = context.subtract(context.add(profit, row.payout), stake);
    row.miss_profit = context.subtract(profit, stake);
    row.hit_jump = rule.hit_jump;
    row.miss_jump = rule.miss_jump;
    row.note = hit_path ? HIT_PATH_NOTE : MISS_PATH_NOTE;
    result.peak_capital = std::max(result.peak_capital, capital);
    result.highest_multiplier = std::max(result.highest_multiplier, rule.multiplier);
    profit = hit_path ? row.hit_profit : row.miss_profit;
    const int next_round = hit_path ? rule.hit_jump : rule.miss_jump;
    result.rows.push_back(std::move(row));
    if (first_step[static_cast<std::size_t>(next_round - 1)] != 0 && !result.cycle_detected) {
      result.cycle_detected = true;
      result.cycle_round = next_round;
      result.warnings << QStringLiteral("路径在第 %1 步将回到第 %2 局，后续会循环。")
                             .arg(step + 1)
                             .arg(next_round);
    }
    round_no = next_round;
  }
  if (result.cycle_detected) result.warnings << QStringLiteral("已按当前规则局数截断循环路径。");
  return result;
}

AdvancedGraphAnalysis analyze_advanced_betting_graph(const AdvancedRequest& request) {
  return advanced_betting_detail::analyze(request, true);
}

AdvancedGraphAnalysis analyze_advanced_betting_graph_in_decimals(const AdvancedRequest& request) {
  return advanced_betting_detail::analyze(request, false);
}

bool integer_graph_analysis_fits(const AdvancedRequest& request) {
  using namespace advanced_betting_detail;
  const int steps = std::max(1, request.max_steps);
  std::optional<DecimalContext> context = analysis_context(request, steps);
  return context && LimbAmounts::prepare(request, steps, *context, true).has_value();
}

std::pair<bool, int> detect_reachable_advanced_cycle(const AdvancedRules& rules) {
  if (rules.empty()) return {false, 0};
  std::vector<int> marks(rules.size(), 0);
  int found = 0;
  if (advanced_betting_detail::find_cycle(rules, 1, marks, found)) return {true, found};
  return {false, 0};
}

}  // namespace advanced_betting
