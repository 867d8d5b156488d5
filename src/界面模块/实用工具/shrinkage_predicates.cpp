/*
 * Turns the state of the condition widgets into predicates over a candidate's digits, with a list
 * of display names that grows in step. The helpers skip rows that are inactive or hold nothing
 * usable; for the others they copy the selection into masks, sets or tables and capture those by
 * value, so no predicate reads a widget later. Rows backed by pasted text go in two stages:
 * build_shrinkage_criteria stores the raw text in a maker beside an empty predicate slot, and
 * prepare_shrinkage_criteria parses it and fills the slot. The criteria are therefore ready to run
 * only after the second call.
 */
#include "界面模块/实用工具/shrinkage_predicates.h"

#include "common/utf8.h"
#include "界面模块/实用工具/shrinkage_matchers.h"
#include "界面模块/实用工具/ssc_shrinkage_text.h"
#include "界面模块/实用工具/utility_tool_vocabulary.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <set>

namespace shrinkage_predicates_local {

using namespace shrinkage_matchers;
using ssc_shrinkage::ConditionPredicate;

using Predicates = std::vector<ConditionPredicate>;
using Reader = std::function<int(const DigitSequence&)>;

// Chips that stand for whole numbers (0 .. 63) as bits.
using ValueMask = std::uint64_t;

// Gives null both for a key that was never registered and for a row that is not active, so callers
// handle the two alike and simply add nothing.
ConditionChipRow* active_row(const ShrinkageConditionRegistry& registry, const QString& key) {
  const auto it = registry.condition_rows.find(key);
  return it != registry.condition_rows.end() && it->second->is_active() ? it->second : nullptr;
}

// A chip's whole number: "12" is 12, a ratio "2:3" counts its first count.
int chip_number(const QString& chip) {
  // section returns the whole text when there is no colon, so "12" gives 12 and "2:3" gives 2.
  // Text that is not a number gives -1, which number_mask and chip_digits drop.
  bool ok = false;
  const int value = chip.section(u':', 0, 0).toInt(&ok);
  return ok ? value : -1;
}

// Sets one bit per chip value: chips 0, 3 and 12 give 1 + 8 + 4096 = 4105. Values outside 0 to 63
// are skipped, because shifting a 64-bit value by 64 or more is undefined.
ValueMask number_mask(const QStringList& chips) {
  ValueMask mask = 0;
  for (const QString& chip : chips) {
    const int value = chip_number(chip);
    if (value >= 0 && value < 64) {
      mask |= ValueMask{1} << value;
    }
  }
  return mask;
}

// The range test must come before the shift. A value out of range is a miss, so a row in exclude
// mode keeps that number.
bool in_mask(ValueMask mask, int value) {
  return value >= 0 && value < 64 && ((mask >> value) & 1u) != 0;
}

std::set<std::string> text_set(const QStringList& chips) {
  std::set<std::string> texts;
  for (const QString& chip : chips) {
    texts.insert(chip.toStdString());
  }
  return texts;
}

// Five digits add up to 45 at most, which fits the 64 bits of a ValueMask.
int digit_sum(const DigitSequence& s) {
  int sum = 0;
  for (auto d : s) {
    sum += d;
  }
  return sum;
}

// An empty sequence needs its own answer, since minmax_element would return end iterators that
// must not be dereferenced.
int span_of(const DigitSequence& s) {
  if (s.empty()) {
    return 0;
  }
  const auto [low, high] = std::minmax_element(s.begin(), s.end());
  return *high - *low;
}

// Shared path for conditions that reduce a number to one integer. The reader computes that integer
// and the chips say which results hit. A new condition of this kind needs only a key and a reader.
void add_simple_value_predicate(const ShrinkageConditionRegistry& registry, const QString& key,
                                Predicates& predicates, QStringList& names, Reader reader) {
  ConditionChipRow* row = active_row(registry, key);
  if (row == nullptr) {
    return;
  }
  const ValueMask mask = number_mask(row->selected());
  const ConditionMode mode = row->mode();
  predicates.emplace_back([mask, mode, reader = std::move(reader)](const DigitSequence& s) {
    // With chips 10 and 11 on the sum row, digits 1 4 5 add up to 10 and hit: include keeps the
    // number, exclude drops it.
    return keep(in_mask(mask, reader(s)), mode);
  });
  names << row->title();
}

// Set-valued rows: a number hits when its labels share one with the chips.
void add_label_predicate(
    const ShrinkageConditionRegistry& registry, const QString& key, Predicates& predicates,
    QStringList& names,
    std::function<bool(const DigitSequence&, const std::set<std::string>&)> hits) {
  // The chip texts are copied once here and passed to `hits` for each number, so the callback only
  // has to work out the labels.
  ConditionChipRow* row = active_row(registry, key);
  if (row == nullptr) {
    return;
  }
  const std::set<std::string> chosen = text_set(row->selected());
  const ConditionMode mode = row->mode();
  predicates.emplace_back([chosen, mode, hits = std::move(hits)](const DigitSequence& s) {
    return keep(hits(s, chosen), mode);
  });
  names << row->title();
}

// Accepts lists of strings or string views. Each label is copied into a std::string because the
// set's default ordering looks up only by its own key type.
template <typename Labels>
bool any_chosen(const Labels& labels, const std::set<std::string>& chosen) {
  return std::any_of(labels.begin(), labels.end(),
                     [&](const auto& label) { return chosen.count(std::string(label)) > 0; });
}

// One chosen digit among the middle ones is enough for a hit. A number may have several middle
// digits, which is why this does not go through the single-value reader.
void add_middle_digit_predicate(const ShrinkageConditionRegistry& registry, Predicates& predicates,
                                QStringList& names) {
  ConditionChipRow* row = active_row(registry, QStringLiteral("middle_digit"));
  if (row == nullptr) {
    return;
  }
  const ValueMask mask = number_mask(row->selected());
  const ConditionMode mode = row->mode();
  predicates.emplace_back([mask, mode](const DigitSequence& s) {
    const std::vector<int> middle = middle_digits(s);
    return keep(std::any_of(middle.begin(), middle.end(), [&](int d) { return in_mask(mask, d); }),
                mode);
  });
  names << row->title();
}

void add_shape_predicate(const ShrinkageConditionRegistry& registry, Predicates& predicates,
                         QStringList& names) {
  ConditionChipRow* row = active_row(registry, QStringLiteral("shape"));
  if (row == nullptr) {
    return;
  }
  // The engine's names and the pattern labels, resolved once.
  ssc_shrinkage::ShapeNameSet engine_names;
  std::set<std::string> patterns;
  for (const QString& chip : row->selected()) {
    const std::string text = chip.toStdString();
    // A chip text the engine recognises is tested by the engine. Any other text is taken as a
    // pattern label and hits only when shape_pattern_label returns exactly that text.
    if (const auto name = ssc_shrinkage::shape_name_from_text(text)) {
      engine_names.insert(*name);
    } else {
      patterns.insert(text);
    }
  }
  const ConditionMode mode = row->mode();
  predicates.emplace_back([engine_names, patterns, mode](const DigitSequence& s) {
    // The two kinds of chip are alternatives, so one hit in either is enough. The emptiness tests
    // avoid computing names or labels that no chip asks for.
    bool hit =
        !engine_names.empty() && ssc_shrinkage::sequence_shape_names(s).intersects(engine_names);
    if (!hit && !patterns.empty()) {
      hit = patterns.count(std::string(shape_pattern_label(s))) > 0;
    }
    return keep(hit, mode);
  });
  names << row->title();
}

void add_two_star_shape_predicate(const ShrinkageConditionRegistry& registry,
                                  Predicates& predicates, QStringList& names) {
  add_label_predicate(registry, QStringLiteral("two_star_shape"), predicates, names,
                      [](const DigitSequence& s, const std::set<std::string>& chosen) {
                        // A number has a single label here, so one set lookup settles it.
                        return chosen.count(std::string(two_star_shape_label(s))) > 0;
                      });
}

void add_consecutive_predicate(const ShrinkageConditionRegistry& registry, Predicates& predicates,
                               QStringList& names) {
  ConditionChipRow* row = active_row(registry, QStringLiteral("consecutive"));
  if (row == nullptr) {
    return;
  }
  // The labels depend on the longest run alone: one answer per run length.
  const std::set<std::string> chosen = text_set(row->selected());
  // Indexed directly by run length without a bounds check at lookup, so max_consecutive_run has to
  // stay within 0 to 10.
  std::array<bool, 11> hit_by_run{};
  for (int run = 0; run <= 10; ++run) {
    DigitSequence probe;
    // Builds a sample number with exactly this run: run 3 gives 0 1 2, and run 0 stays empty. The
    // cap of five digits limits the probe for the longer lengths.
    for (int d = 0; d < std::min(run, 5); ++d) {
      probe.push_back(d);
    }
    // Lengths above 5 are stored as misses without asking for labels, because their capped probe
    // would not represent them.
    hit_by_run[static_cast<std::size_t>(run)] =
        run <= 5 && any_chosen(consecutive_labels(probe), chosen);
  }
  const ConditionMode mode = row->mode();
  predicates.emplace_back([hit_by_run, mode](const DigitSequence& s) {
    return keep(hit_by_run[static_cast<std::size_t>(ssc_shrinkage::max_consecutive_run(s))], mode);
  });
  names << row->title();
}

void add_form_predicate(const ShrinkageConditionRegistry& registry, Predicates& predicates,
                        QStringList& names) {
  add_label_predicate(registry, QStringLiteral("form"), predicates, names,
                      [](const DigitSequence& s, const std::set<std::string>& chosen) {
                        // A number can carry several form labels, and sharing one of them with the
                        // chips is enough.
                        return any_chosen(form_labels(s), chosen);
                      });
}

// Counts the digits that satisfy `positive` and compares that count with the first part of each
// ratio chip. For the odd ratio, 1 2 3 4 6 has two odd digits and hits "2:3". The second part of
// the chip is never read.
void add_ratio_predicate(const ShrinkageConditionRegistry& registry, const QString& key,
                         Predicates& predicates, QStringList& names,
                         std::function<bool(int)> positive) {
  add_simple_value_predicate(registry, key, predicates, names,
                             [positive = std::move(positive)](const DigitSequence& s) {
                               return static_cast<int>(std::count_if(s.begin(), s.end(), positive));
                             });
}

// Pattern texts as numbers: one base-3 (roads, 大中小) or base-2 (the pairs)
// digit per position, so a per-number test is a table lookup.
enum class PatternKind { road, binary, size_level };

// Chip side of the encoding. It must give each symbol the same code that digit_code gives the
// matching digits, or chips and numbers would land in different table entries. An unknown symbol
// gives -1.
int symbol_code(PatternKind kind, BinaryKind binary, QChar symbol) {
  switch (kind) {
    case PatternKind::road:
      return symbol >= u'0' && symbol <= u'2' ? symbol.unicode() - u'0' : -1;
    case PatternKind::binary: {
      const auto [first, second] = binary_kind_characters(binary);
      const QString text(symbol);
      // The kind's characters are UTF-8 and the chip symbol is UTF-16, so both sides are brought
      // to QString before comparing.
      if (text == utf8::to_qstring(first)) {
        return 0;
      }
      return text == utf8::to_qstring(second) ? 1 : -1;
    }
    case PatternKind::size_level:
      return symbol == u'大' ? 0 : symbol == u'中' ? 1 : symbol == u'小' ? 2 : -1;
  }
  return -1;
}

// Number side of the encoding, to be changed only together with symbol_code.
int digit_code(PatternKind kind, BinaryKind binary, int digit) {
  switch (kind) {
    case PatternKind::road:
      return digit % 3;
    case PatternKind::binary:
      return binary_first(binary, digit) ? 0 : 1;
    case PatternKind::size_level:
      // Digits 7 to 9 are 大, 3 to 6 are 中 and 0 to 2 are 小, coded 0, 1 and 2 as in symbol_code.
      return digit >= 7 ? 0 : digit >= 3 ? 1 : 2;
  }
  return 0;
}

void add_pattern_predicate(const ShrinkageConditionRegistry& registry, const QString& key,
                           Predicates& predicates, QStringList& names, PatternKind kind,
                           BinaryKind binary, int stars) {
  ConditionChipRow* row = active_row(registry, key);
  if (row == nullptr) {
    return;
  }
  const int base = kind == PatternKind::binary ? 2 : 3;
  int size = 1;
  // One entry per possible pattern: at five stars that is 3^5 = 243 for three symbols or 2^5 = 32
  // for two.
  for (int i = 0; i < stars; ++i) {
    size *= base;
  }
  std::vector<bool> chosen(static_cast<std::size_t>(size), false);
  for (const QString& chip : row->selected()) {
    // Length has to match exactly because leading zeros vanish in the code: "01" and "001" would
    // both become 1.
    if (chip.size() != stars) {
      continue;
    }
    int code = 0;
    bool valid = true;
    for (QChar symbol : chip) {
      const int c = symbol_code(kind, binary, symbol);
      valid = valid && c >= 0;
      // Reads the chip as a number in the base: road "120" becomes 1*9 + 2*3 + 0 = 15. An unknown
      // symbol counts as 0 to keep the code non-negative, and `valid` then stops the chip from
      // being stored.
      code = code * base + std::max(c, 0);
    }
    if (valid) {
      chosen[static_cast<std::size_t>(code)] = true;
    }
  }
  const ConditionMode mode = row->mode();
  predicates.emplace_back([chosen, mode, kind, binary, base](const DigitSequence& s) {
    int code = 0;
    for (auto d : s) {
      // Same left-to-right order as for the chips: digits 4 5 3 have remainders 1 2 0, giving 15,
      // the entry set by road chip "120".
      code = code * base + digit_code(kind, binary, d);
    }
    // The bound check turns a code beyond the table, possible with a sequence longer than `stars`,
    // into a miss.
    return keep(
        static_cast<std::size_t>(code) < chosen.size() && chosen[static_cast<std::size_t>(code)],
        mode);
  });
  names << row->title();
}

void add_size_level_pattern_predicate(const ShrinkageConditionRegistry& registry,
                                      Predicates& predicates, QStringList& names, int stars) {
  // The BinaryKind argument is a filler here: the size_level branches of symbol_code and
  // digit_code do not look at it.
  add_pattern_predicate(registry, QStringLiteral("size_level_pattern"), predicates, names,
                        PatternKind::size_level, BinaryKind::big_small, stars);
}

void add_dan_predicate(const ShrinkageConditionRegistry& registry, const QString& key,
                       Predicates& predicates, QStringList& names) {
  ConditionChipRow* row = active_row(registry, key);
  if (row == nullptr) {
    return;
  }
  const ValueMask mask = number_mask(row->selected());
  const ConditionMode mode = row->mode();
  // 定码: at least one chosen digit; 杀码: none of them.
  predicates.emplace_back([mask, mode](const DigitSequence& s) {
    return keep(std::any_of(s.begin(), s.end(), [&](int d) { return in_mask(mask, d); }), mode);
  });
  names << row->title();
}

// The counts come out ascending, following the map's key order. An empty result means nothing is
// checked, and each caller decides what that implies.
std::vector<int> checked_counts(const std::map<int, QPushButton*>& buttons) {
  std::vector<int> counts;
  for (const auto& [count, button] : buttons) {
    if (button->isChecked()) {
      counts.push_back(count);
    }
  }
  return counts;
}

bool contains(const std::vector<int>& values, int value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

void add_dan_group_predicates(const ShrinkageConditionRegistry& registry, Predicates& predicates,
                              QStringList& names) {
  int number = 0;
  for (const auto& entry : registry.dan_group_rows) {
    // Counted before the row can be skipped, so a name keeps the row's place on the page: with the
    // first row blank, the second is still 胆组2.
    ++number;
    const ssc_shrinkage::Digits digits =
        ssc_shrinkage::parse_digit_text(entry.edit->text().toStdString());
    const std::vector<int> counts = checked_counts(entry.buttons);
    // A group needs both digits and at least one checked count; with either missing the row adds
    // no condition.
    if (digits.empty() || counts.empty()) {
      continue;
    }
    const DigitSet group = digit_set(digits);
    const bool repeat = entry.repeat_button->isChecked();
    // There is no include or exclude mode here; the checked counts alone decide. For group 1 2 and
    // number 1 1 2, counting repeats gives 3 hits and counting distinct digits gives 2.
    predicates.emplace_back([group, repeat, counts](const DigitSequence& s) {
      return contains(counts, dan_group_hit_count(s, group, repeat));
    });
    names << QStringLiteral("胆组%1").arg(number);
  }
}

void add_match_predicates(const ShrinkageConditionRegistry& registry, Predicates& predicates,
                          QStringList& names) {
  int number = 0;
  for (const auto& entry : registry.match_rows) {
    ++number;
    std::vector<DigitSet> sets;
    bool any_digit = false;
    for (QLineEdit* edit : entry.edits) {
      // A blank edit still adds an empty set, so that the index in `sets` stays equal to the
      // digit's position.
      sets.push_back(digit_set(ssc_shrinkage::parse_digit_text(edit->text().toStdString())));
      any_digit = any_digit || sets.back().any();
    }
    const std::vector<int> counts = checked_counts(entry.buttons);
    if (!any_digit || counts.empty()) {
      continue;
    }
    predicates.emplace_back([sets, counts](const DigitSequence& s) {
      int hits = 0;
      // Compares position by position. With sets {1,2}, {} and {5}, number 1 3 5 scores 2: the
      // blank position cannot hit but does not rule the number out.
      for (int i = 0; i < s.size() && i < static_cast<int>(sets.size()); ++i) {
        const DigitSet& set = sets[static_cast<std::size_t>(i)];
        hits += set.any() && set.test(static_cast<std::size_t>(s[i])) ? 1 : 0;
      }
      return contains(counts, hits);
    });
    names << QStringLiteral("复式匹配%1").arg(number);
  }
}

// Maps places 0 to 4 of a five-digit number to indexes within its last `stars` digits. At three
// stars, places 2, 3 and 4 become 0, 1 and 2, while 0 and 1 are dropped. Callers must check for a
// shorter result if every place matters.
std::vector<int> local_indexes(const std::vector<int>& positions, int stars) {
  const int first = 5 - stars;
  std::vector<int> indexes;
  for (int p : positions) {
    if (p >= first && p <= 4) {
      indexes.push_back(p - first);
    }
  }
  return indexes;
}

DigitSet chip_digits(const QSet<QString>& values) {
  DigitSet set;
  for (const QString& value : values) {
    const int d = chip_number(value);
    // Filters before setting the bit, since bitset::set throws for a position outside its size.
    if (d >= 0 && d <= 9) {
      set.set(static_cast<std::size_t>(d));
    }
  }
  return set;
}

void add_position_value_predicates(const ShrinkageConditionRegistry& registry, int stars,
                                   Predicates& predicates, QStringList& names) {
  for (const auto& entry : registry.position_value_rows) {
    if (!entry.row->is_active()) {
      continue;
    }
    std::vector<int> positions(entry.row->selected_positions().begin(),
                               entry.row->selected_positions().end());
    // Puts the places in left-to-right order, whatever order the selection yields them in.
    std::sort(positions.begin(), positions.end());
    const std::vector<int> indexes = local_indexes(positions, stars);
    // Skipped only when no selected place lies in the level. If some do, the condition runs on
    // those alone.
    if (indexes.empty()) {
      continue;
    }
    const DigitSet values = chip_digits(entry.row->selected_values());
    const PositionMetric metric = entry.metric;
    const ConditionMode mode = entry.row->mode();
    predicates.emplace_back([indexes, values, metric, mode](const DigitSequence& s) {
      return position_value_match(s, indexes, values, metric, mode);
    });
    names << entry.row->title();
  }
}

void add_pair_metric_predicates(const ShrinkageConditionRegistry& registry, int stars,
                                Predicates& predicates, QStringList& names) {
  for (const auto& entry : registry.pair_rows) {
    if (!entry.row->is_active()) {
      continue;
    }
    // The pair name is resolved once per row rather than per number. The predicate is added even
    // when this gives no pairs, leaving that case to pair_metric_match.
    const auto pairs = resolve_pairs(entry.pair_name.toStdString(), stars);
    const DigitSet values = chip_digits(entry.row->selected_values());
    const PairMetric metric = entry.metric;
    const ConditionMode mode = entry.row->mode();
    predicates.emplace_back([pairs, values, metric, mode](const DigitSequence& s) {
      return pair_metric_match(s, pairs, metric, values, mode);
    });
    names << entry.row->title();
  }
}

using Deferred = std::vector<std::pair<std::size_t, ShrinkageCriteriaBuild::DeferredPredicate>>;

// Serves both the two-digit and three-digit joins; group_size sets the combo length. Widgets are
// read here, while the costly parsing of the text is left to the maker.
void add_join_predicates(const std::vector<JoinPanelRecord>& panels, int group_size,
                         const QString& fallback_name, int stars, Predicates& predicates,
                         Deferred& deferred, QStringList& names) {
  for (const auto& entry : panels) {
    if (!entry.panel->is_active()) {
      continue;
    }
    const bool group_sort = entry.panel->group_checkbox()->isChecked();
    std::string text = entry.panel->text_edit()->toPlainText().toStdString();
    // A scan without parsing, so a panel with no usable combo adds neither a slot nor a name.
    if (!has_combo_text(text, group_size)) {
      continue;
    }
    std::vector<std::vector<int>> groups;
    for (const auto& group : entry.groups) {
      const std::vector<int> indexes = local_indexes(group, stars);
      // A group counts only if all its places lie in the level. At three stars {2,4} becomes
      // {0,2}, but {1,2} would shrink to one digit and could not form a combo, so it is dropped.
      if (indexes.size() == group.size()) {
        groups.push_back(indexes);
      }
    }
    if (groups.empty()) {
      continue;
    }
    std::vector<int> counts = checked_counts(entry.count_buttons);
    // With three groups and nothing checked, the counts become 1, 2 and 3, so only a number with
    // no hit falls outside them. Exclude mode then keeps just those numbers.
    if (counts.empty()) {
      // At least one group must hit.
      for (int c = 1; c <= static_cast<int>(groups.size()); ++c) {
        counts.push_back(c);
      }
    }
    const ConditionMode mode = entry.panel->mode();
    // The current size is the index of the placeholder appended below, so this must run before
    // that append.
    deferred.emplace_back(predicates.size(),
                          [text = std::move(text), group_size, groups, counts, group_sort,
                           mode]() -> ConditionPredicate {
                            // Held by shared pointer so that copies of the predicate use one table
                            // instead of duplicating its bits.
                            const auto set = std::make_shared<const ComboSet>(
                                parse_combo_text(text, group_size, group_sort), group_size);
                            return [set, groups, counts, group_sort, mode](const DigitSequence& s) {
                              return join_combo_match(s, groups, *set, counts, group_sort, mode);
                            };
                          });
    // The empty predicate reserves the place, keeping predicates and names in the same order
    // although the parsing comes later.
    predicates.emplace_back();
    names << (entry.panel->title().isEmpty() ? fallback_name : entry.panel->title());
  }
}

void add_big_condition_predicates(const ShrinkageConditionRegistry& registry, int stars,
                                  Predicates& predicates, Deferred& deferred, QStringList& names) {
  int number = 0;
  for (TextRulePanel* panel : registry.big_condition_panels) {
    // Inactive and empty panels are counted too, so the number in the name matches the panel's
    // place.
    ++number;
    if (!panel->is_active()) {
      continue;
    }
    const bool group_sort = panel->group_checkbox()->isChecked();
    std::string text = panel->text_edit()->toPlainText().toStdString();
    // Combos here are as long as the whole number, so no position groups or hit counts are needed.
    if (!has_combo_text(text, stars)) {
      continue;
    }
    const ConditionMode mode = panel->mode();
    deferred.emplace_back(
        predicates.size(),
        [text = std::move(text), stars, group_sort, mode]() -> ConditionPredicate {
          const auto set =
              std::make_shared<const ComboSet>(parse_combo_text(text, stars, group_sort), stars);
          // The same group_sort must reach both parsing and matching. When it is on, both sides
          // are compared in sorted order, so 321 in the text matches candidate 132 through 123.
          return [set, group_sort, mode](const DigitSequence& s) {
            return combo_match(s, *set, group_sort, mode);
          };
        });
    predicates.emplace_back();
    names << QStringLiteral("大底号码%1").arg(number);
  }
}

}  // namespace shrinkage_predicates_local

using namespace shrinkage_predicates_local;

ShrinkageCriteriaBuild build_shrinkage_criteria(const ShrinkageConditionRegistry& registry,
                                                int star_count, int tolerance_a, int tolerance_b) {
  ShrinkageCriteriaBuild build;
  // Everything below uses the clamped level, which keeps the pattern tables small and the first
  // place in local_indexes from going negative.
  const int n = std::clamp(star_count, 2, 5);
  const std::vector<int> positions = 实用工具词汇::star_positions(n);
  Predicates& p = build.criteria.condition_predicates;
  QStringList& names = build.names;
  const auto& r = registry;

  // The row key carries the position given by star_positions, while the reader uses the place in
  // that list, since a candidate holds only the digits of its level.
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const int index = static_cast<int>(i);
    add_simple_value_predicate(r, QStringLiteral("pos_%1").arg(positions[i]), p, names,
                               [index](const DigitSequence& s) { return s[index]; });
  }
  add_simple_value_predicate(r, QStringLiteral("span"), p, names, span_of);
  add_simple_value_predicate(r, QStringLiteral("sum"), p, names, digit_sum);
  // Digits 7 8 9 add up to 24, so the tail is 4.
  add_simple_value_predicate(r, QStringLiteral("sum_tail"), p, names,
                             [](const DigitSequence& s) { return digit_sum(s) % 10; });
  add_simple_value_predicate(r, QStringLiteral("max_digit"), p, names, [](const DigitSequence& s) {
    return s.empty() ? 0 : static_cast<int>(*std::max_element(s.begin(), s.end()));
  });
  add_middle_digit_predicate(r, p, names);
  add_simple_value_predicate(r, QStringLiteral("min_digit"), p, names, [](const DigitSequence& s) {
    return s.empty() ? 0 : static_cast<int>(*std::min_element(s.begin(), s.end()));
  });
  // Reads the same value as the span row: for two digits, largest minus smallest is their absolute
  // difference, so 2 7 and 7 2 both give 5.
  add_simple_value_predicate(r, QStringLiteral("difference"), p, names, span_of);
  // Uses the first two digits only: 7 8 gives 56 and so 6. Fewer than two digits read as 0.
  add_simple_value_predicate(
      r, QStringLiteral("product_tail"), p, names,
      [](const DigitSequence& s) { return s.size() < 2 ? 0 : (s[0] * s[1]) % 10; });
  add_shape_predicate(r, p, names);
  add_two_star_shape_predicate(r, p, names);
  add_consecutive_predicate(r, p, names);
  add_form_predicate(r, p, names);
  add_pattern_predicate(r, QStringLiteral("road_pattern"), p, names, PatternKind::road,
                        BinaryKind::big_small, n);

  // All ratio rows come before all pattern rows. Merging the two loops would reorder both the
  // predicates and the names.
  for (const auto& attribute : ATTRIBUTE_CONDITIONS) {
    const BinaryKind kind = attribute.kind;
    add_ratio_predicate(r, QString::fromUtf8(attribute.ratio_key), p, names,
                        [kind](int d) { return binary_first(kind, d); });
  }
  for (const auto& attribute : ATTRIBUTE_CONDITIONS) {
    add_pattern_predicate(r, QString::fromUtf8(attribute.pattern_key), p, names,
                          PatternKind::binary, attribute.kind, n);
  }
  add_size_level_pattern_predicate(r, p, names, n);
  // Only as many dan rows as the level has digits are consulted; rows with a higher number are
  // ignored.
  for (int i = 1; i <= n; ++i) {
    add_dan_predicate(r, QStringLiteral("dan%1").arg(i), p, names);
  }
  add_dan_group_predicates(r, p, names);
  add_match_predicates(r, p, names);
  add_position_value_predicates(r, n, p, names);
  add_pair_metric_predicates(r, n, p, names);
  add_join_predicates(r.two_d_panels, 2, QStringLiteral("2D拼接"), n, p, build.deferred, names);
  add_join_predicates(r.three_d_panels, 3, QStringLiteral("3D拼接"), n, p, build.deferred, names);
  add_big_condition_predicates(r, n, p, build.deferred, names);

  build.criteria.selected_positions = positions;
  // The two tolerances may arrive in either order: 3 and 1 become the range 1 to 3.
  build.criteria.tolerance_limit = ssc_shrinkage::RangeLimit{std::min(tolerance_a, tolerance_b),
                                                             std::max(tolerance_a, tolerance_b)};
  return build;
}

// Takes the build by value, so the caller can move it in. Each maker parses its stored text here
// and needs no widget.
ssc_shrinkage::SscShrinkageCriteria prepare_shrinkage_criteria(ShrinkageCriteriaBuild build) {
  for (auto& [slot, make] : build.deferred) {
    // Slots are plain indexes, so nothing may insert, remove or reorder predicates between the
    // build and this call.
    build.criteria.condition_predicates[slot] = make();
  }
  // Releases the makers along with the texts they captured.
  build.deferred.clear();
  // The explicit move is needed: a member of a parameter is not moved implicitly on return, so the
  // predicates and their tables would be copied.
  return std::move(build.criteria);
}
