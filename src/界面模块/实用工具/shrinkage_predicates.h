#pragma once

#include "界面模块/实用工具/shrinkage_condition_tabs.h"
#include "界面模块/实用工具/ssc_shrinkage.h"

#include <QStringList>

// The criteria of one shrinkage run: the star level's positions, one
// predicate per active condition (in build order) and the tolerance, with
// the conditions' names in the same order.
struct ShrinkageCriteriaBuild {
  ssc_shrinkage::SscShrinkageCriteria criteria;
  QStringList names;
};

// Reads every condition widget of the current tabs. Each predicate holds
// copies of what it read (ready sets, parsed combos), so a widget changed
// afterwards does not change it and the run may go to another thread.
// The tolerance ends may come in either order.
ShrinkageCriteriaBuild build_shrinkage_criteria(const ShrinkageConditionRegistry& registry,
                                                int star_count, int tolerance_a, int tolerance_b);
