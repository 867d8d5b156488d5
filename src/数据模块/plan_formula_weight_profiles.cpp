/*
 * Turns one column of a fixed weight table into a list of strategy names and weights. A profile
 * name is trimmed and looked up in the name list, and its place there is the column number. The
 * default set comes from the column after the named ones and is built once. Row order must match
 * the strategy list and column order the profile list, so a change to one has to be made in the
 * others too.
 */
#include "数据模块/plan_formula_weight_profiles.h"

#include <array>

namespace plan_formula_weight_profiles_cpp {

// Columns: 均衡融合, 稳态控挂, 反热控尾, 近期轻响应, 强控连挂, built-in default.
constexpr std::array<std::array<double, 6>, 13> kTable = {{
    {1.1, 1.0, 0.95, 1.05, 0.85, 1.1},
    {1.2, 1.8, 1.35, 1.05, 2.2, 1.25},
    {0.9, 0.45, 0.55, 1.2, 0.15, 0.95},
    {0.8, 0.3, 0.35, 1.1, 0.1, 0.85},
    {0.95, 1.1, 1.35, 0.8, 0.75, 0.95},
    {1.1, 1.45, 1.35, 0.95, 1.7, 1.1},
    {1.05, 1.3, 1.25, 0.8, 1.55, 1.05},
    {1.1, 1.45, 1.9, 1.25, 1.75, 1.15},
    {1.0, 1.15, 1.35, 0.9, 1.5, 1.0},
    {1.2, 1.75, 1.45, 1.1, 2.1, 1.25},
    {1.2, 1.55, 1.25, 1.1, 1.8, 1.2},
    {1.1, 1.7, 1.6, 1.25, 2.1, 1.15},
    {1.0, 1.3, 1.45, 1.15, 1.9, 1.0},
}};

// Pairs row i of the table with strategy i; index is not checked and must be below 6.
FormulaWeights column(std::size_t index) {
  FormulaWeights out;
  const auto& names = formula_strategies();
  for (std::size_t i = 0; i < kTable.size(); ++i) {
    out.emplace_back(names[static_cast<qsizetype>(i)], kTable[i][index]);
  }
  return out;
}

}  // namespace plan_formula_weight_profiles_cpp

const QStringList& formula_strategies() {
  static const QStringList names = {QStringLiteral("多证据评分"),   QStringLiteral("稳态公式"),
                                    QStringLiteral("趋势延续公式"), QStringLiteral("近期转强公式"),
                                    QStringLiteral("遗漏回补公式"), QStringLiteral("周期相位公式"),
                                    QStringLiteral("均值回归公式"), QStringLiteral("反热均衡公式"),
                                    QStringLiteral("冷温平衡公式"), QStringLiteral("置信下界公式"),
                                    QStringLiteral("交叉确认公式"), QStringLiteral("波动过滤公式"),
                                    QStringLiteral("尾段抗压公式")};
  return names;
}

const QStringList& formula_weight_profile_names() {
  static const QStringList names = {QStringLiteral("均衡融合"), QStringLiteral("稳态控挂"),
                                    QStringLiteral("反热控尾"), QStringLiteral("近期轻响应"),
                                    QStringLiteral("强控连挂")};
  return names;
}

std::optional<FormulaWeights> get_formula_weight_profile(const QString& profile_name) {
  const QString name = profile_name.trimmed();
  // The list position doubles as the column: the third name gives index 2, so its weights start
  // 0.95, 1.35, 0.55.
  const qsizetype index = formula_weight_profile_names().indexOf(name);
  // An unknown name gives -1, which must be turned away before the cast to an unsigned index
  // below.
  if (name.isEmpty() || index < 0) return std::nullopt;
  return plan_formula_weight_profiles_cpp::column(static_cast<std::size_t>(index));
}

bool is_formula_weight_profile_name(const QString& profile_name) {
  return get_formula_weight_profile(profile_name).has_value();
}

const FormulaWeights& default_formula_weights() {
  // Column 5 follows the five named ones, so no profile name reaches it.
  static const FormulaWeights weights = plan_formula_weight_profiles_cpp::column(5);
  return weights;
}
