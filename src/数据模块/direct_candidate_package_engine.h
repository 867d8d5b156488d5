/*
 * Declares the package data and the engine that builds it. A caller fills BuildArgs and calls
 * build, the one step here that needs the scoring engine; the static helpers work purely on their
 * arguments. In the result the package label is the link: it names the candidates and keys the
 * probabilities and hit sets.
 */
#pragma once

#include "数据模块/plan_candidate_scoring.h"
#include "数据模块/开奖数据行.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// A sparse straight-number play turned into a few fixed-size packages of
// numbers, each scored by the generic engine as one candidate label. Used by
// calibration runs only; the live direct selection never goes through it.
struct DirectCandidatePackage {
  QString label;
  QStringList numbers;  // ascending, distinct
  // Share of the whole number space, rounded to 8 places: 50 numbers out of 1000 are 0.05.
  double coverage_rate = 0.0;
  // Mean blended score of the package's numbers, rounded to 3 places.
  double evidence_score = 0.0;
  QString evidence_summary;
  QString generation_strategy;
};

struct DirectCandidatePackageResult {
  int star = 2;
  std::vector<int> position_indices;
  int package_size = 1;
  long long total_space = 100;
  // Size of the pool after compression; equals total_space up to star 3.
  int candidate_space_size = 0;
  QString compression_summary;
  std::vector<DirectCandidatePackage> packages;
  // One entry per element of direct_values, in the same order, holding the labels of the packages
  // that contain that value.
  PeriodHitSets period_hit_sets;
  TheoreticalProbabilities theoretical_probabilities;
  QStringList candidates;
  int scoring_output_count = 1;
  QString candidate_type;
  // Past values of exactly star digits, in reverse order of the input rows.
  QStringList direct_values;
};

class DirectCandidatePackageEngine {
 public:
  static constexpr char16_t CANDIDATE_TYPE[] = u"直选候选包";

  explicit DirectCandidatePackageEngine(
      std::shared_ptr<PlanCandidateScoringEngine> engine = nullptr);

  // Out-of-range values are clamped by build: star to 2..5 (2 if unset), package_size to
  // 1..10^star (1 if unset), package_count to 1..20.
  struct BuildArgs {
    std::optional<int> star;
    // Needs as many entries as star, otherwise no row yields a usable value.
    std::vector<int> position_indices;
    std::optional<int> package_size;
    int package_count = 12;
    std::optional<int> reference_count;
    QString analysis_strategy = QStringLiteral("多窗均衡");
  };
  DirectCandidatePackageResult build(const std::vector<桌面开奖记录行>& data_rows,
                                     const BuildArgs& args);

  static QString _extract_direct_value(const 桌面开奖记录行& row,
                                       const std::vector<int>& position_indices);

  struct SingleScore {
    QString number;
    double score = 0.0;
    double position_score = 0.0;
    double pair_score = 0.0;
    QString shape_key;
  };
  struct Recipe {
    QString name;
    // Share of the pair score in the greedy choice; the position score gets the rest up to 1.
    double pair_weight = 0.0;
    double diversity_weight = 0.0;
  };
  // Returns exactly count recipes, none for 0.
  static std::vector<Recipe> _package_recipes(int count);
  static QString _shape_key(const QString& number);
  static std::vector<SingleScore> _score_single_numbers(
      const QStringList& numbers, const PlanCandidateScoringEngine::DirectLayers& layers);
  // (candidates ascending, summary)
  static std::pair<QStringList, QString> _build_candidate_numbers(
      const QStringList& values, int star, int package_size, int package_count,
      const PlanCandidateScoringEngine::DirectLayers& layers);
  static QStringList _build_pair_beam_numbers(
      int star, int beam_width, const PlanCandidateScoringEngine::DirectLayers& layers);
  static std::vector<DirectCandidatePackage> _build_packages(
      const std::vector<SingleScore>& ordered, int star, int package_size, int package_count);
  static QStringList _select_diversified_numbers(const std::vector<SingleScore>& ordered, int star,
                                                 int package_size, const Recipe& recipe,
                                                 int recipe_index);
  static QStringList _select_blended_rank_window(const std::vector<SingleScore>& ordered,
                                                 int package_size, int seed);
  static QStringList _select_rank_window(const std::vector<SingleScore>& ordered, int package_size,
                                         int seed);

 private:
  std::shared_ptr<PlanCandidateScoringEngine> m_engine;
};
