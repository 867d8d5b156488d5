#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// Named fusion weight profiles of the thirteen formula strategies, shared by
// the calibration, the runtime shadow and plan generation.

// Strategy name and weight, in strategy order. A weight that could not be
// read is carried as NaN and skipped wherever weights are normalised.
using FormulaWeights = std::vector<std::pair<QString, double>>;

// The thirteen formula strategies, in their fixed order.
const QStringList& formula_strategies();

// The profile name that means "no fusion".
inline constexpr char16_t FORMULA_FUSION_OFF_PROFILE[] = u"正式评分";

// The five profile names, in table order.
const QStringList& formula_weight_profile_names();
// A copy of the named profile's weights; none for "正式评分", an empty name or
// a name outside the five.
std::optional<FormulaWeights> get_formula_weight_profile(const QString& profile_name);
bool is_formula_weight_profile_name(const QString& profile_name);
// The scoring engine's own weights, used where a weight map gives none.
const FormulaWeights& default_formula_weights();
