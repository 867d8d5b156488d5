/*
 * Declares the object that owns the logic of the probability page but not its widgets, which
 * belong to the page through Qt's parent links. The page has to be created first; the inputs and
 * labels are then reachable through the accessors, and setting an input recomputes the results by
 * signal.
 */
#pragma once

#include <QObject>

// Forward declarations are enough for pointers and references, so including this header does not
// pull in the Qt widget headers.
class QDoubleSpinBox;
class QLabel;
class QSpinBox;
class QWidget;
class UtilityBettingCommonMixin;

// The 概率计算器 page: three independent panels (plan success, critical
// periods, extreme streaks), all recomputed at once on every input change.
class UtilityProbabilityToolMixin : public QObject {
  Q_OBJECT

 public:
  // Keeps a reference to common, not a copy, so common has to exist for as long as pages are
  // created through this object.
  explicit UtilityProbabilityToolMixin(UtilityBettingCommonMixin& common,
                                       QObject* parent = nullptr);
  ~UtilityProbabilityToolMixin() override;

  QWidget* _create_probability_tool_page();
  // Does nothing before the page is built.
  void _calculate_probability();

  // This accessor and those after it return null until the page has been created.
  QSpinBox* plan_total_input() const { return m_plan_total; }
  QSpinBox* plan_bet_input() const { return m_plan_bet; }
  QSpinBox* plan_period_input() const { return m_plan_period; }
  QSpinBox* critical_total_input() const { return m_critical_total; }
  QSpinBox* critical_bet_input() const { return m_critical_bet; }
  QDoubleSpinBox* critical_target_input() const { return m_critical_target; }
  QSpinBox* extreme_total_input() const { return m_extreme_total; }
  QSpinBox* extreme_bet_input() const { return m_extreme_bet; }
  QSpinBox* extreme_period_input() const { return m_extreme_period; }
  QLabel* plan_result_label() const { return m_plan_result; }
  QLabel* plan_note_label() const { return m_plan_note; }
  QLabel* critical_result_label() const { return m_critical_result; }
  QLabel* critical_note_label() const { return m_critical_note; }
  QLabel* extreme_hit_label() const { return m_extreme_hits; }
  QLabel* extreme_miss_label() const { return m_extreme_misses; }
  QLabel* extreme_note_label() const { return m_extreme_note; }

 private:
  UtilityBettingCommonMixin& m_common;
  // Non-owning pointers; they become invalid when the page is deleted.
  QSpinBox* m_plan_total = nullptr;
  QSpinBox* m_plan_bet = nullptr;
  QSpinBox* m_plan_period = nullptr;
  QSpinBox* m_critical_total = nullptr;
  QSpinBox* m_critical_bet = nullptr;
  QDoubleSpinBox* m_critical_target = nullptr;
  QSpinBox* m_extreme_total = nullptr;
  QSpinBox* m_extreme_bet = nullptr;
  QSpinBox* m_extreme_period = nullptr;
  QLabel* m_plan_result = nullptr;
  QLabel* m_plan_note = nullptr;
  QLabel* m_critical_result = nullptr;
  QLabel* m_critical_note = nullptr;
  QLabel* m_extreme_hits = nullptr;
  QLabel* m_extreme_misses = nullptr;
  QLabel* m_extreme_note = nullptr;
};

using 概率计算器 = UtilityProbabilityToolMixin;
