#pragma once

#include "界面模块/实用工具/shrinkage_condition_tabs.h"
#include "界面模块/实用工具/ssc_shrinkage.h"

#include <QStringList>

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

// The criteria of one shrinkage run: the star level's positions, one
// predicate per active condition (in build order) and the tolerance, with
// the conditions' names in the same order.
// The number-text conditions (大底, 2D/3D 拼接) hold their text until
// prepare_shrinkage_criteria parses it into the predicate's slot.
struct ShrinkageCriteriaBuild {
  using DeferredPredicate = std::function<ssc_shrinkage::ConditionPredicate()>;
  ssc_shrinkage::SscShrinkageCriteria criteria;
  QStringList names;
  std::vector<std::pair<std::size_t, DeferredPredicate>> deferred;  // slot in the predicates
};

// Reads every condition widget of the current tabs. Each predicate holds
// copies of what it read (ready sets, the texts to parse), so a widget
// changed afterwards does not change it and the run may go to another
// thread. The tolerance ends may come in either order.
ShrinkageCriteriaBuild build_shrinkage_criteria(const ShrinkageConditionRegistry& registry,
                                                int star_count, int tolerance_a, int tolerance_b);

// Parses the number texts into their predicates: a 大底 may hold tens of
// thousands of numbers, so a run does this on its worker, not the GUI thread.
ssc_shrinkage::SscShrinkageCriteria prepare_shrinkage_criteria(ShrinkageCriteriaBuild build);
