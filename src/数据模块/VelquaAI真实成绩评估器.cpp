/*
 * Measures how far settled predictions beat or miss the chance that each record's own theoretical
 * period implies. 评估预测记录列表 filters the records, puts them in time order, has 评估观察期 judge every
 * requested observation length, and then words the overall verdict from one chosen length.
 * 按玩法生成评估报告列表 repeats this for every lottery and play pair found and ranks the reports. The status
 * texts link the stages: 综合状态 picks its advice by comparing them literally.
 */
#include "数据模块/VelquaAI真实成绩评估器.h"

#include "common/py_math.h"
#include "common/utf8.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {
using json = nlohmann::ordered_json;
}  // namespace

namespace VelquaAI真实成绩评估器_文件 {

QString 一位百分比(double value) { return py_math::format_percent(value, 1); }

// Chance of at least one hit within the given number of draws: 1 - (1 - 1/T)^length. A period of
// 10 over 3 draws gives 1 - 0.729 = 0.271. A non-finite or non-positive period counts as no
// chance, and one below 1 as certainty.
double 记录基准率(const VelquaAI预测记录& record, int length) {
  const double T = record.理论周期;
  if (!std::isfinite(T) || T <= 0) return 0.0;
  const double q = std::clamp(1.0 / std::max(T, 1.0), 0.0, 1.0);
  return 1.0 - std::pow(1.0 - q, length);
}

struct 综合判断 {
  const char* 状态;
  const char* 建议;
};

// Matches the exact strings that 评估观察期 writes. A status reworded there without a change here would
// fall through to the small-sample advice.
综合判断 综合状态(const QString& focused) {
  if (focused == QStringLiteral("真实表现偏弱")) {
    return {"真实单期偏弱", "降低强预测语气，并把该玩法加入下一轮 V2.1 候选权重复核。"};
  }
  if (focused == QStringLiteral("真实表现有优势")) {
    return {"真实单期有优势", "继续观察当前权重，样本继续扩大后可作为候选权重加分证据。"};
  }
  if (focused == QStringLiteral("接近理论波动")) {
    return {"接近理论", "当前真实成绩仍在理论波动范围内，先保持正式权重不变。"};
  }
  return {"样本积累中", "继续正常记录真实推荐成绩，暂不根据小样本调整权重。"};
}

}  // namespace VelquaAI真实成绩评估器_文件

json VelquaAI真实成绩周期评估::转字典() const {
  json out = json::object();
  out["观察期数"] = 观察期数;
  out["样本数"] = 样本数;
  out["命中数"] = 命中数;
  out["命中率"] = 命中率;
  out["理论基准率"] = 理论基准率;
  out["超额命中率"] = 超额命中率;
  out["期望命中数"] = 期望命中数;
  out["z分数"] = z分数;
  out["最大连续未中"] = 最大连续未中;
  out["最近连续未中"] = 最近连续未中;
  out["状态"] = utf8::from_qstring(状态);
  out["结论"] = utf8::from_qstring(结论);
  return out;
}

json VelquaAI真实成绩评估报告::转字典() const {
  json out = json::object();
  out["状态"] = utf8::from_qstring(状态);
  out["综合状态"] = utf8::from_qstring(综合状态);
  out["操作建议"] = utf8::from_qstring(操作建议);
  out["结论"] = utf8::from_qstring(结论);
  out["总记录数"] = 总记录数;
  out["有效样本数"] = 有效样本数;
  out["彩种代码"] = utf8::from_qstring(彩种代码);
  out["玩法标识"] = utf8::from_qstring(玩法标识);
  json list = json::array();
  for (const auto& period : 周期评估列表) list.push_back(period.转字典());
  out["周期评估列表"] = std::move(list);
  return out;
}

// The floors keep the two verdicts apart: with a z threshold of at least 0.5, one result cannot
// satisfy both the better and the worse test.
VelquaAI真实成绩评估器::VelquaAI真实成绩评估器(int min_samples, double z, double excess)
    : m_min_samples(std::max(5, min_samples)),
      m_z(std::max(0.5, z)),
      m_excess(std::max(0.0, excess)) {}

VelquaAI真实成绩周期评估 VelquaAI真实成绩评估器::评估观察期(
    const std::vector<const VelquaAI预测记录*>& records, int n) const {
  const QString key = QString::number(n);
  std::vector<char> hits;
  double E = 0.0;
  double V = 0.0;
  // Records not yet settled for this length are skipped entirely. Every settled one adds its own
  // chance to the expected hits and p(1 - p) to the variance, so records with different periods
  // can be mixed.
  for (const auto* record : records) {
    const auto result = record->结果(key);
    if (!result) continue;
    const double p = VelquaAI真实成绩评估器_文件::记录基准率(*record, n);
    hits.push_back(*result ? 1 : 0);
    E += p;
    V += p * (1 - p);
  }
  const int S = static_cast<int>(hits.size());
  const int H = static_cast<int>(std::count(hits.begin(), hits.end(), 1));
  const double rate = S > 0 ? static_cast<double>(H) / S : 0.0;
  const double base = S > 0 ? E / S : 0.0;
  const double excess = rate - base;
  // The variance is 0 when every chance is 0 or 1; z then stays 0 and neither verdict can be
  // reached. For 40 records with period 10 at one draw, E is 4 and V is 3.6, so 8 hits give z of
  // about 2.11 and an excess of 0.1.
  const double z = V > 0 ? (H - E) / std::sqrt(V) : 0.0;

  VelquaAI真实成绩周期评估 out;
  out.观察期数 = n;
  out.样本数 = S;
  out.命中数 = H;
  out.命中率 = py_math::round_half_even(rate, 6);
  out.理论基准率 = py_math::round_half_even(base, 6);
  out.超额命中率 = py_math::round_half_even(excess, 6);
  out.期望命中数 = py_math::round_half_even(E, 3);
  out.z分数 = py_math::round_half_even(z, 3);
  // The streaks follow the order of the records, so the caller must pass them oldest first. What
  // is left in run after the loop is the streak still open at the newest record.
  int run = 0;
  for (const char hit : hits) {
    run = hit ? 0 : run + 1;
    out.最大连续未中 = std::max(out.最大连续未中, run);
  }
  out.最近连续未中 = run;
  if (S == 0) {
    out.状态 = QStringLiteral("等待结算");
  } else if (S < m_min_samples) {
    // A verdict needs both the margin and the z-score, taken before rounding. A tiny excess over a
    // huge sample thus stays 接近理论波动, as does a large excess that the spread can explain.
    out.状态 = QStringLiteral("样本积累中");
  } else if (excess >= m_excess && z >= m_z) {
    out.状态 = QStringLiteral("真实表现有优势");
  } else if (excess <= -m_excess && z <= -m_z) {
    out.状态 = QStringLiteral("真实表现偏弱");
  } else {
    out.状态 = QStringLiteral("接近理论波动");
  }
  if (S == 0) {
    out.结论 = QStringLiteral("%1期尚无已结算样本。").arg(n);
  } else {
    // The texts go in through a single arg call, so a percent sign inside an inserted value is not
    // searched again for place markers.
    out.结论 = QStringLiteral("%1期样本 %2 条，真实 %3，理论 %4，超额 %5，z=%6，%7。")
                   .arg(n)
                   .arg(S)
                   .arg(VelquaAI真实成绩评估器_文件::一位百分比(rate),
                        VelquaAI真实成绩评估器_文件::一位百分比(base),
                        VelquaAI真实成绩评估器_文件::一位百分比(excess),
                        py_math::format_fixed(z, 2), out.状态);
  }
  return out;
}

VelquaAI真实成绩评估报告 VelquaAI真实成绩评估器::评估预测记录列表(
    const std::vector<VelquaAI预测记录>& records, const QString& code, const QString& play,
    const std::vector<int>& lengths) const {
  // Holds pointers into the caller's records, so nothing is copied and they are valid only during
  // this call.
  std::vector<const VelquaAI预测记录*> kept;
  for (const auto& r : records) {
    if ((code.isEmpty() || r.彩种代码 == code) && (play.isEmpty() || r.玩法标识 == play)) {
      kept.push_back(&r);
    }
  }
  std::stable_sort(kept.begin(), kept.end(),
                   [](const auto* a, const auto* b) { return a->创建时间 < b->创建时间; });

  VelquaAI真实成绩评估报告 report;
  report.彩种代码 = code;
  report.玩法标识 = play;
  report.总记录数 = static_cast<int>(kept.size());
  if (kept.empty()) {
    report.状态 = report.综合状态 = QStringLiteral("暂无样本");
    report.操作建议 = QStringLiteral("继续积累真实预测成绩。");
    report.结论 = QStringLiteral("暂无真实预测成绩，先正常使用软件积累样本。");
    return report;
  }
  // The set removes duplicates and sorts ascending, and lengths below 1 count as 1: {5, 0, 1}
  // becomes 1 and 5.
  std::set<int> ordered;
  for (const int n : lengths) ordered.insert(std::max(1, n));
  for (const int n : ordered) {
    report.周期评估列表.push_back(评估观察期(kept, n));
    // Takes the maximum and not the sum, because one record can be settled for several lengths and
    // would be counted repeatedly.
    report.有效样本数 = std::max(report.有效样本数, report.周期评估列表.back().样本数);
  }
  // An empty list of lengths ends here as well, which guarantees that the focus below finds a
  // period.
  if (report.有效样本数 == 0) {
    report.状态 = report.综合状态 = QStringLiteral("等待结算");
    report.操作建议 = QStringLiteral("继续积累真实预测成绩。");
    report.结论 = QStringLiteral("已有预测记录，但还没有足够的新开奖完成结算。");
    return report;
  }
  // Prefers the one-draw period if it has samples, else the one with most samples, the shorter
  // winning a tie. The pointer refers into the report's list, which must not grow while it is in
  // use.
  const VelquaAI真实成绩周期评估* focus = nullptr;
  for (const auto& period : report.周期评估列表) {
    if (period.观察期数 == 1 && period.样本数 > 0) focus = &period;
  }
  if (!focus) {
    for (const auto& period : report.周期评估列表) {
      if (!focus || period.样本数 > focus->样本数) focus = &period;
    }
  }
  const VelquaAI真实成绩评估器_文件::综合判断 overall =
      VelquaAI真实成绩评估器_文件::综合状态(focus->状态);
  report.状态 = QStringLiteral("已评估");
  report.综合状态 = QString::fromUtf8(overall.状态);
  report.操作建议 = QString::fromUtf8(overall.建议);
  report.结论 =
      QStringLiteral("重点看 %1 期：真实命中 %2/%3，命中率 %4，理论基准 %5，超额 %6，状态为%7。")
          .arg(focus->观察期数)
          .arg(focus->命中数)
          .arg(focus->样本数)
          .arg(VelquaAI真实成绩评估器_文件::一位百分比(focus->命中率),
               VelquaAI真实成绩评估器_文件::一位百分比(focus->理论基准率),
               VelquaAI真实成绩评估器_文件::一位百分比(focus->超额命中率), focus->状态);
  return report;
}

std::vector<VelquaAI真实成绩评估报告> VelquaAI真实成绩评估器::按玩法生成评估报告列表(
    const std::vector<VelquaAI预测记录>& records, int 最大数量) const {
  std::vector<std::pair<QString, QString>> groups;
  for (const auto& r : records) {
    const std::pair<QString, QString> group{r.彩种代码, r.玩法标识};
    if (std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(group);
  }
  std::vector<VelquaAI真实成绩评估报告> reports;
  for (const auto& [code, play] : groups) reports.push_back(评估预测记录列表(records, code, play));
  // Equal sample counts are decided by total records, and a remaining tie keeps the order in which
  // the groups first appeared.
  std::stable_sort(reports.begin(), reports.end(), [](const auto& a, const auto& b) {
    if (a.有效样本数 != b.有效样本数) return a.有效样本数 > b.有效样本数;
    return a.总记录数 > b.总记录数;
  });
  // Keeps at least one report even for a zero or negative limit; the inner minimum stops resize
  // from padding the list with blank reports.
  reports.resize(std::min(reports.size(), static_cast<std::size_t>(std::max(1, 最大数量))));
  return reports;
}
