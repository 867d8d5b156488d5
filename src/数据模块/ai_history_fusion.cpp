/*
 * Adds a bounded correction from back-test history to each candidate's rule score, re-ranks the
 * candidates, and decides whether the top pick may replace the one chosen by the rules. The public
 * lookups find the period statistic that stands for a candidate; the helpers turn it into a
 * strength and a confidence, whose product drives the correction. A better fused score is not
 * enough to change the pick: the new leader must also pass a chain of checks in `apply`, and
 * failing one puts the rule choice back at the head. Results go into copies, so the caller's
 * candidates stay as they were.
 */
#include "数据模块/ai_history_fusion.h"

#include "common/py_math.h"

#include <algorithm>
#include <array>

namespace ai_history_fusion_文件 {

using 候选 = VelquaAI候选回测成绩;

bool 是弱势状态(const QString& state) {
  return state == QStringLiteral("持续偏弱") || state == QStringLiteral("近期转弱");
}

// Differences are compared after rounding away binary noise, so a gap that
// equals its threshold on paper also equals it here.
double 去噪(double value) { return py_math::round_half_even(value, 9); }

QString 一位小数(double value) { return py_math::format_fixed(value, 1); }
QString 带号百分比(double value) { return py_math::format_percent(value, 1, true); }

// Blends the main statistic at 85% with the plain mean of the available 1, 3 and 5 period ones at
// 15%. Main 0.02 with others at 0.01 and 0.03 gives 0.017 + 0.003 = 0.02. With no short periods
// the weights are not rescaled, so main 0.02 alone gives 0.017.
double 历史强度(const 候选& candidate) {
  const auto* main = 取理论周期统计(candidate);
  if (!main) return 0.0;
  double sum = 0.0;
  int count = 0;
  for (const int length : {1, 3, 5}) {
    // A main statistic that is itself a short period must not be counted in both parts.
    if (length == main->观察期数) continue;
    if (const auto* stat = 查找周期统计(candidate.周期统计列表, length)) {
      sum += stat->保守超额命中率;
      ++count;
    }
  }
  return 0.85 * main->保守超额命中率 + 0.15 * (count > 0 ? sum / count : 0.0);
}

// Multiplies three factors, so a single weak one pulls the whole down. 60 samples (0.5), a state
// worth 0.65 and one leading block (0.5) give 0.1625. Without a main statistic the result is 0.
double 历史可信度(const 候选& candidate) {
  const auto* main = 取理论周期统计(candidate);
  const double sample = main ? std::clamp(main->样本数 / 120.0, 0.0, 1.0) : 0.0;
  double recent = 1.0;
  if (candidate.近期状态 == QStringLiteral("近期转强待观察")) {
    recent = 0.65;
  } else if (是弱势状态(candidate.近期状态)) {
    recent = 0.45;
  }
  // The floor of 0.4 keeps zero leading blocks from wiping out the confidence, and so from
  // cancelling a negative correction too.
  const double blocks = std::clamp(candidate.稳定区块领先数 / 2.0, 0.4, 1.0);
  return std::clamp(sample * recent * blocks, 0.0, 1.0);
}

QString 主口径摘要(const 候选& candidate) {
  const auto* main = 取理论周期统计(candidate);
  if (!main) return QStringLiteral("理论周期复核样本不足");
  return QStringLiteral("理论周期%1期，保守超额%2，样本%3")
      .arg(main->观察期数)
      .arg(带号百分比(main->保守超额命中率))
      .arg(main->样本数);
}

void 编排名(std::vector<候选>& list) {
  for (std::size_t i = 0; i < list.size(); ++i) list[i].最终融合排名 = static_cast<int>(i) + 1;
}

std::vector<候选> 无历史排序(const std::vector<候选>& candidates) {
  std::vector<候选> out = candidates;
  std::stable_sort(out.begin(), out.end(),
                   [](const 候选& a, const 候选& b) { return a.当前规则排名 < b.当前规则排名; });
  for (auto& c : out) {
    c.历史可信度 = 0.0;
    c.历史修正分 = 0.0;
    c.最终融合评分 = py_math::round_half_even(c.当前规则评分, 3);
    c.融合说明 = QStringLiteral("历史成绩未参与评分");
  }
  编排名(out);
  return out;
}

// Labels are compared by their text; an absent label matches no candidate.
bool 同标签(const 候选& candidate, const std::optional<VelquaAI图表标签>& label) {
  return label && 图表标签文本(candidate.图表标签) == 图表标签文本(*label);
}

}  // namespace ai_history_fusion_文件

// Returns the first match, or null. The pointer refers into the caller's vector and is valid only
// while that vector lives unchanged.
const VelquaAI回测周期统计* 查找周期统计(const std::vector<VelquaAI回测周期统计>& stats,
                                         int length) {
  for (const auto& stat : stats) {
    if (stat.观察期数 == length) return &stat;
  }
  return nullptr;
}

// Tries the declared period first, then the first statistic whose length is not 1, 3 or 5, and
// last the 3 period one. It can still be null, so callers must check.
const VelquaAI回测周期统计* 取理论周期统计(const VelquaAI候选回测成绩& candidate) {
  if (candidate.理论周期观察期数 > 0) {
    if (const auto* stat = 查找周期统计(candidate.周期统计列表, candidate.理论周期观察期数)) {
      return stat;
    }
  }
  for (const auto& stat : candidate.周期统计列表) {
    if (stat.观察期数 != 1 && stat.观察期数 != 3 && stat.观察期数 != 5) return &stat;
  }
  return 查找周期统计(candidate.周期统计列表, 3);
}

const HistoryFusionProfile& AIHistoryFusionEngine::profile(const QString& mode) {
  static const std::array<HistoryFusionProfile, 3> profiles = {{
      {QStringLiteral("灵敏"), 2.5, 2.0, 1, 0.006, 0.003},
      {QStringLiteral("均衡"), 3.5, 1.2, 2, 0.01, 0.005},
      {QStringLiteral("稳定"), 4.0, 0.6, 3, 0.018, 0.008},
  }};
  for (const auto& p : profiles) {
    if (p.mode == mode) return p;
  }
  // An unknown mode falls back to the middle profile, and `apply` then reports that profile's mode
  // rather than the text it was given.
  return profiles[1];
}

HistoryFusionDecision AIHistoryFusionEngine::apply(
    const std::vector<VelquaAI候选回测成绩>& candidates,
    const std::optional<VelquaAI图表标签>& rule_first, bool fusion_enabled, const QString& mode,
    bool history_sorting, double interval) const {
  using namespace ai_history_fusion_文件;
  const HistoryFusionProfile& p = profile(mode);
  HistoryFusionDecision decision;
  // Set before the early returns, so the rule choice stands unless the very last branch replaces
  // it.
  decision.final_label = rule_first;
  decision.mode = p.mode;
  decision.enabled = fusion_enabled;
  if (candidates.empty()) {
    decision.protection_status = QStringLiteral("样本积累中");
    decision.explanation = QStringLiteral("没有可融合候选");
    return decision;
  }
  if (!fusion_enabled) {
    decision.candidates = 无历史排序(candidates);
    decision.protection_status = QStringLiteral("历史融合未启用");
    decision.explanation = QStringLiteral("用户已关闭历史融合，最终推荐完全按当前规则评分排序");
    return decision;
  }
  if (!history_sorting) {
    decision.candidates = 无历史排序(candidates);
    decision.protection_status = QStringLiteral("样本积累中");
    decision.explanation = QStringLiteral("完整验证点不足100，历史成绩只展示、不参与最终评分");
    return decision;
  }

  // A zero or negative interval takes the reduced factor, as does one above 360.
  const double frequency = interval > 0 && interval <= 360 ? 1.0 : 0.85;
  std::vector<候选> fused = candidates;
  for (auto& c : fused) {
    const double confidence = 历史可信度(c);
    const auto* main = 取理论周期统计(c);
    // Strength saturates at ±0.025. With a maximum of 4, frequency 0.85, confidence 0.5 and
    // strength 0.02 the correction is 4 × 0.85 × 0.5 × 0.8 = 1.36.
    double correction =
        p.max_adjustment * frequency * confidence * std::clamp(历史强度(c) / 0.025, -1.0, 1.0);
    if (!main) correction = 0.0;
    // This and the next cap remove only a bonus; a negative correction passes through in full.
    if (是弱势状态(c.近期状态)) correction = std::min(correction, 0.0);
    if (c.稳定区块领先数 < p.minimum_leading_blocks) correction = std::min(correction, 0.0);
    // The switch check below reads this rounded value, so a raw 0.0004 becomes 0 and no longer
    // counts as positive.
    correction = py_math::round_half_even(correction, 3);
    const double rounded_confidence = py_math::round_half_even(confidence, 4);
    c.历史可信度 = rounded_confidence;
    c.历史修正分 = correction;
    c.最终融合评分 =
        py_math::round_half_even(std::clamp(c.当前规则评分 + correction, 0.0, 100.0), 3);
    c.融合说明 = QStringLiteral("%1模式，可信度%2，历史融合主看Top1理论周期复核；%3")
                     .arg(p.mode, py_math::format_percent(rounded_confidence, 0), 主口径摘要(c));
  }
  std::stable_sort(fused.begin(), fused.end(), [](const 候选& a, const 候选& b) {
    if (a.最终融合评分 != b.最终融合评分) return a.最终融合评分 > b.最终融合评分;
    if (a.当前规则评分 != b.当前规则评分) return a.当前规则评分 > b.当前规则评分;
    return a.当前规则排名 < b.当前规则排名;
  });
  编排名(fused);

  const 候选& challenger = fused.front();
  // When no candidate carries the rule label, this stays on the challenger. The branch without a
  // switch then runs, and the final label remains whatever the caller passed.
  const 候选* current = &challenger;
  for (const auto& c : fused) {
    if (同标签(c, rule_first)) {
      current = &c;
      break;
    }
  }

  auto keep_current = [&](const QString& reason) {
    const QString current_text = 图表标签文本(current->图表标签);
    // Sorts a copy because `current` and `challenger` point into `fused`; reordering that would
    // change which candidates they denote.
    std::vector<候选> ordered = fused;
    std::stable_sort(ordered.begin(), ordered.end(), [&](const 候选& a, const 候选& b) {
      const bool a_first = 图表标签文本(a.图表标签) == current_text;
      const bool b_first = 图表标签文本(b.图表标签) == current_text;
      if (a_first != b_first) return a_first;
      if (a.最终融合评分 != b.最终融合评分) return a.最终融合评分 > b.最终融合评分;
      return a.当前规则排名 < b.当前规则排名;
    });
    编排名(ordered);
    decision.candidates = std::move(ordered);
    decision.protection_status = QStringLiteral("保持规则第一");
    decision.explanation = reason;
    return decision;
  };

  // The label cannot change here. The history leader is examined only to choose the status and
  // explanation, and the order of the list.
  if (current == &challenger) {
    const 候选* leader = &fused.front();
    // Rank 0 means unranked and must sort behind real ranks instead of ahead of 1.
    auto rank = [](const 候选& c) { return c.历史验证排名 == 0 ? 999 : c.历史验证排名; };
    for (const auto& c : fused) {
      if (rank(c) < rank(*leader)) leader = &c;
    }
    if (leader != current) {
      if (是弱势状态(leader->近期状态)) {
        return keep_current(
            QStringLiteral("历史第一名处于%1状态，正向修正已被阻止").arg(leader->近期状态));
      }
      if (leader->稳定区块领先数 < p.minimum_leading_blocks) {
        return keep_current(
            QStringLiteral("历史第一名最近三个区块仅领先%1个").arg(leader->稳定区块领先数));
      }
    }
    decision.candidates = fused;
    decision.protection_status = QStringLiteral("无需切换");
    decision.explanation =
        QStringLiteral("当前规则第一名通过理论周期复核，融合后仍为第一名，最终评分%1")
            .arg(一位小数(current->最终融合评分));
    return decision;
  }

  const auto* challenger_main = 取理论周期统计(challenger);
  const auto* current_main = 取理论周期统计(*current);
  const double advantage =
      challenger_main && current_main
          ? 去噪(challenger_main->保守超额命中率 - current_main->保守超额命中率)
          : 0.0;
  // A challenger with the higher rule score has a gap of 0, never a negative one.
  const double gap = 去噪(std::max(0.0, current->当前规则评分 - challenger.当前规则评分));
  QString reason;
  // The first failed check supplies the reason. Both null checks must stay ahead of the branches
  // that dereference these pointers.
  if (!challenger_main) {
    reason = QStringLiteral("融合第一名缺少Top1理论周期复核结果，历史层只展示不改选");
  } else if (!current_main) {
    reason = QStringLiteral("当前规则第一名缺少Top1理论周期复核结果，历史层只展示不改选");
  } else if (是弱势状态(challenger.近期状态)) {
    reason = QStringLiteral("融合第一名处于%1状态").arg(challenger.近期状态);
  } else if (challenger.稳定区块领先数 < p.minimum_leading_blocks) {
    reason = QStringLiteral("融合第一名理论周期区块仅领先%1个").arg(challenger.稳定区块领先数);
  } else if (!(challenger.历史修正分 > 0)) {
    reason = QStringLiteral("融合第一名没有获得正向理论周期历史修正");
  } else if (challenger_main->保守超额命中率 < 0) {
    reason = QStringLiteral("融合第一名理论周期保守成绩仍低于理论基准");
  } else if (gap > p.switch_threshold) {
    reason = QStringLiteral("规则评分差距%1分，超过%2模式%3分改选门槛")
                 .arg(一位小数(gap), p.mode, 一位小数(p.switch_threshold));
  } else if (!(current_main->保守超额命中率 < -p.current_fail_tolerance) &&
             !(advantage >= p.minimum_history_advantage)) {
    reason = QStringLiteral("当前规则第一名理论周期未明显失守，候选优势%1未达到%2模式%3门槛")
                 .arg(带号百分比(advantage), p.mode,
                      py_math::format_percent(p.minimum_history_advantage, 1));
  }
  if (!reason.isEmpty()) return keep_current(reason);

  // `fused` already has the challenger in front, so the list and the new label agree.
  decision.candidates = fused;
  decision.final_label = challenger.图表标签;
  decision.protection_status = QStringLiteral("允许切换");
  decision.explanation =
      QStringLiteral(
          "Top1理论周期复核优势%1，规则分差%2分未超过%3模式%4分门槛；最近三个区块领先%5个")
          .arg(带号百分比(advantage), 一位小数(gap), p.mode, 一位小数(p.switch_threshold))
          .arg(challenger.稳定区块领先数);
  return decision;
}
