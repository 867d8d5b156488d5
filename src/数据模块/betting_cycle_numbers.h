#pragma once

#include "数据模块/betting_scheme.h"
#include "数据模块/plan_candidate_scoring.h"
#include "数据模块/开奖数据行.h"
#include "数据模块/计划号码池生成器.h"
#include "数据模块/计划追号AI融合服务.h"

#include <QMutex>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// Where a betting scheme's number package comes from: the labels that decide
// hit or miss (its recommended numbers) regenerated from the scheme's recipe,
// and the straight numbers actually bet. The caches and the plan services
// are shared by the engine's thread and its regeneration worker, so every
// regeneration holds one gate and each cache its own lock.
namespace betting_cycle_numbers {

using DrawRows = std::vector<桌面开奖记录行>;
// Newest first, at most `limit` rows; may throw.
using DrawProvider = std::function<DrawRows(const QString& lottery_code, int limit)>;

struct RegenerationInput {
  QString engine_lottery;
  bool realtime = false;
  int cycle = 1;  // for the log
  DrawProvider draws;
  // Rows read once at start for the scheme's lottery (full mode only).
  std::shared_ptr<const DrawRows> startup_snapshot;
  // The offline replay's fast straight selection; used in realtime mode only.
  bool fast_selection = false;
};

struct NumberChangeProgress {
  std::int64_t consecutive_miss = 0;
  std::int64_t consecutive_hit = 0;
  std::int64_t cycle_miss_count = 0;
  std::int64_t cycle_hit_count = 0;
};

// Whether a judged result asks for fresh numbers under the scheme's number-change rule.
bool should_refresh_numbers_after_result(const betting_scheme::BettingScheme& scheme,
                                         const NumberChangeProgress& progress, bool hit);

class CycleNumberGenerator {
 public:
  // The new label text; a plan scheme gets the empty text whenever no fresh
  // numbers can be made (it never bets old ones), a hand-made scheme keeps
  // its recommended numbers.
  QString regenerate(const betting_scheme::BettingScheme& scheme, const RegenerationInput& input);

  // The straight numbers of the labels (the labels themselves without a template).
  QString build_execution_numbers(const betting_scheme::BettingScheme& scheme,
                                  const QString& labels);
  // The execution text and its bet count; the scheme is not changed.
  std::pair<QString, std::int64_t> prepare_execution_numbers(
      const betting_scheme::BettingScheme& scheme, const QString& labels);
  // Writes the execution numbers and bet count of a managed scheme (one with
  // execution numbers or a template id) and gives the execution text.
  QString sync_execution_numbers(betting_scheme::BettingScheme& scheme, const QString& labels);

  // Computations that ran the fusion service (cached results excluded).
  int computed_count() const;

 private:
  struct LocalRequest {
    const betting_scheme::BettingScheme& scheme;
    const 计划玩法模板& plan_template;
    const DrawRows& rows;  // newest first
    const std::vector<int>& positions;
    const QString& lottery;
    std::int64_t effective = 0;
    bool realtime = false;
    bool fast = false;
    int cycle = 1;
  };
  // A hand-made scheme's own selection over the window when the fusion
  // service gave nothing; the fallback when it cannot choose either.
  QString regenerate_locally(const LocalRequest& request);
  TheoreticalProbabilities theoretical_probabilities(const 计划玩法模板& plan_template, int star,
                                                     const QStringList& labels);
  QString direct_draw_value(const QString& draw_number, const std::vector<int>& positions);

  QMutex m_gate;
  mutable QMutex m_regeneration_cache_lock;
  std::map<QString, QString> m_regeneration_cache;
  QMutex m_execution_cache_lock;
  std::map<QString, QString> m_execution_cache;
  QMutex m_probability_cache_lock;
  std::map<QString, TheoreticalProbabilities> m_probability_cache;
  QMutex m_direct_value_cache_lock;
  std::map<QString, QString> m_direct_value_cache;
  计划追号AI融合服务 m_plan_service;
  计划号码池生成器 m_pool_generator;
  std::unique_ptr<PlanCandidateScoringEngine> m_scoring;  // made at first need, under the gate
  std::atomic<int> m_computed{0};
};

}  // namespace betting_cycle_numbers
