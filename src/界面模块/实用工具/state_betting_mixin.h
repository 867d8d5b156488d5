#pragma once

#include "界面模块/实用工具/betting_common_mixin.h"

#include <QObject>
#include <QString>

#include <memory>

class HitRateBettingCalculator;
class LayeredBettingCalculator;
class MiddleRecoveryBettingCalculator;
class PushWaveBettingCalculator;
class TargetHitsBettingCalculator;

// The state-driven calculators of the betting group, which follow hits and
// misses recorded by hand: hit rate, middle recovery, target hits, layered
// and layered push wave.
class UtilityStateBettingMixin : public QObject, public BettingTabBuilder {
  Q_OBJECT

 public:
  explicit UtilityStateBettingMixin(UtilityBettingCommonMixin& common, QObject* parent = nullptr);
  ~UtilityStateBettingMixin() override;

  // The tab of that calculator, nullptr for the others.
  QWidget* create_tab(BettingCalculatorKind kind, QWidget* parent) override;

  // Each exists once its tab is built.
  HitRateBettingCalculator* hit_rate() const { return m_hit_rate.get(); }
  MiddleRecoveryBettingCalculator* middle_recovery() const { return m_middle_recovery.get(); }
  TargetHitsBettingCalculator* target_hits() const { return m_target_hits.get(); }
  LayeredBettingCalculator* layered() const { return m_layered.get(); }
  PushWaveBettingCalculator* push_wave() const { return m_push_wave.get(); }

 private:
  UtilityBettingCommonMixin& m_common;
  std::unique_ptr<HitRateBettingCalculator> m_hit_rate;
  std::unique_ptr<MiddleRecoveryBettingCalculator> m_middle_recovery;
  std::unique_ptr<TargetHitsBettingCalculator> m_target_hits;
  std::unique_ptr<LayeredBettingCalculator> m_layered;
  std::unique_ptr<PushWaveBettingCalculator> m_push_wave;
};
