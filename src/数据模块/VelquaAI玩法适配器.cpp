/*
 * Turns a trend name, star count, list lengths, theoretical periods and bet counts into one play
 * profile. 生成适配档案 first reduces the inputs to a sample count, a median period and a draw
 * frequency, then derives the play type, sample grade and weight tier, which together select the
 * weights. Those weights are the built-in ones, moved by a small table where the tier allows it
 * and rescaled to 100. The finished profile also carries a signature copied from the derived
 * values and a few sentences explaining the choice.
 */
#include "数据模块/VelquaAI玩法适配器.h"

#include "common/py_math.h"
#include "common/utf8.h"

#include <algorithm>
#include <array>
#include <cmath>

using json = nlohmann::ordered_json;

namespace VelquaAI玩法适配器_文件 {

QString 文(const char* text) { return QString::fromUtf8(text); }

double 六位(double v) { return py_math::round_half_even(v, 6); }

// Sorts its own copy, so the caller's order survives. An even count averages the middle pair, {10,
// 1000} giving 505; an empty list gives 0.
double 中位数(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// A grade needs both enough bars and enough theoretical periods covered. With 1440 bars and a
// median of 20 the coverage is 72: a high-frequency lottery misses the 80 it needs and gets 稳定样本,
// any other passes 50 and gets 充足样本. Without a usable median 10 is taken, and the divisor is kept
// at 1 or more.
QString 判断样本等级(int samples, double median, bool high_frequency) {
  if (samples < 80) return 文("样本不足");
  const double base = median > 0 && std::isfinite(median) ? median : 10.0;
  const double coverage = samples / std::max(1.0, base);
  if (high_frequency) {
    if (samples >= 1440 && coverage >= 80) return 文("充足样本");
    if (samples >= 300 && coverage >= 30) return 文("稳定样本");
  } else {
    if (samples >= 600 && coverage >= 50) return 文("充足样本");
    if (samples >= 180 && coverage >= 18) return 文("稳定样本");
  }
  return 文("基础样本");
}

// Points per dimension, in built-in order.
using 偏移 = std::array<int, 10>;

// Null means the play has no shift of its own. The tables do not all sum to zero (golden adds one
// point), so a shifted map has to be normalized before use.
const 偏移* 玩法偏移(const QString& play) {
  static const 偏移 one_digit = {-1, 1, 1, 0, 0, -1, 1, 0, -1, 0};
  static const 偏移 shape = {-1, 0, 1, 0, 1, 0, 0, 1, -1, 0};
  static const 偏移 package = {0, 0, 0, 0, 0, -1, -1, 2, -1, 2};
  static const 偏移 golden = {-1, 0, 0, 0, 0, -2, -1, 2, 0, 3};
  static const 偏移 random = {0, 0, 0, 0, 1, -2, -1, 2, 0, 2};
  if (play == 文("一星胆码")) return &one_digit;
  if (play == 文("形态分类")) return &shape;
  if (play == 文("号码包") || play == 文("条件包") || play == 文("大底号码包")) return &package;
  if (play == 文("黄金分割")) return &golden;
  if (play == 文("随机同屏")) return &random;
  return nullptr;
}

// Pairs weight and shift by position, not by name, so both must keep the built-in order. The floor
// at 0 keeps a shift from producing a negative weight.
void 加偏移(VelquaAI权重映射& weights, const 偏移& shift) {
  for (std::size_t i = 0; i < weights.size() && i < shift.size(); ++i) {
    weights[i].second = std::max(0.0, weights[i].second + shift[i]);
  }
}

VelquaAI权重映射 生成正式权重(const QString& play, const QString& grade, const QString& tier) {
  VelquaAI权重映射 weights = VelquaAI规则评分器::内置启用权重();
  if (tier == 文("全局基础权重")) return weights;
  if (const auto* shift = 玩法偏移(play)) 加偏移(weights, *shift);
  // Moves one point from 近期形态质量 to 样本充分度 and one from 偏离显著性 to 数据质量. For 一星胆码 this takes 偏离显著性
  // from 2 through 1 to exactly 0.
  if (grade == 文("基础样本")) 加偏移(weights, {0, 0, 0, 0, 0, 0, -1, 1, -1, 1});
  return VelquaAI玩法适配器::_规范化权重(weights);
}

}  // namespace VelquaAI玩法适配器_文件

json VelquaAI玩法适配签名::转列表() const {
  json out = json::array();
  if (为空()) return out;
  json pairs = json::array();
  // Since pairs is already an array, each brace pair is appended as [name, weight] and not as an
  // object member.
  for (const auto& [name, weight] : 权重) pairs.push_back({utf8::from_qstring(name), weight});
  out = {utf8::from_qstring(标记),
         utf8::from_qstring(彩种频率类型),
         开奖频率秒,
         星级,
         utf8::from_qstring(玩法类型),
         utf8::from_qstring(样本等级),
         utf8::from_qstring(权重层级),
         pairs};
  return out;
}

json VelquaAI玩法适配档案::转字典() const {
  json weights = json::object();
  for (const auto& [name, weight] : 正式权重映射) weights[utf8::from_qstring(name)] = weight;
  json notes = json::array();
  for (const QString& note : 说明列表) notes.push_back(utf8::from_qstring(note));
  json out;
  out["彩种代码"] = utf8::from_qstring(彩种代码);
  out["彩种名称"] = utf8::from_qstring(彩种名称);
  out["彩种频率类型"] = utf8::from_qstring(彩种频率类型);
  out["星级"] = 星级;
  out["位置名称"] = utf8::from_qstring(位置名称);
  out["走势名称"] = utf8::from_qstring(走势名称);
  out["玩法类型"] = utf8::from_qstring(玩法类型);
  out["样本期数"] = 样本期数;
  out["图表数量"] = 图表数量;
  out["理论周期中位数"] = 理论周期中位数;
  out["样本等级"] = utf8::from_qstring(样本等级);
  out["权重层级"] = utf8::from_qstring(权重层级);
  out["正式权重映射"] = std::move(weights);
  out["是否允许专属候选"] = 是否允许专属候选;
  out["是否高频彩种"] = 是否高频彩种;
  out["开奖频率秒"] = 开奖频率秒;
  out["缓存签名"] = 缓存签名.转列表();
  out["说明列表"] = std::move(notes);
  return out;
}

const QStringList& VelquaAI玩法适配器::形态关键词() {
  static const QStringList words = {
      VelquaAI玩法适配器_文件::文("形态"), VelquaAI玩法适配器_文件::文("大小"),
      VelquaAI玩法适配器_文件::文("单双"), VelquaAI玩法适配器_文件::文("质合"),
      VelquaAI玩法适配器_文件::文("阴阳"), VelquaAI玩法适配器_文件::文("曲直"),
      VelquaAI玩法适配器_文件::文("012"),  VelquaAI玩法适配器_文件::文("和尾"),
      VelquaAI玩法适配器_文件::文("和值"), VelquaAI玩法适配器_文件::文("跨度"),
      VelquaAI玩法适配器_文件::文("振幅")};
  return words;
}

// The first match wins, so the order of the tests is part of the rule: the name 大底号码包 contains
// both 大底 and 号码包 and is settled by the earlier test.
QString VelquaAI玩法适配器::判断玩法类型(const QString& trend, int star, long long max_bets) {
  const auto has = [&](std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(), [&](const char* w) {
      return trend.contains(VelquaAI玩法适配器_文件::文(w));
    });
  };
  if (has({"黄金"})) return VelquaAI玩法适配器_文件::文("黄金分割");
  if (has({"随机", "V字"})) return VelquaAI玩法适配器_文件::文("随机同屏");
  if (has({"多底", "大底"})) return VelquaAI玩法适配器_文件::文("大底号码包");
  if (has({"胆拖", "N胆"})) return VelquaAI玩法适配器_文件::文("条件包");
  if (has({"号码包", "复式", "反集"})) return VelquaAI玩法适配器_文件::文("号码包");
  // Stands before the one-star test, so a one-star trend named 大小 becomes 形态分类 even if its name
  // also contains 胆.
  for (const QString& word : 形态关键词()) {
    if (trend.contains(word)) return VelquaAI玩法适配器_文件::文("形态分类");
  }
  if (star <= 1 && (has({"胆", "频率"}) || trend.isEmpty()))
    return VelquaAI玩法适配器_文件::文("一星胆码");
  // Bet count decides only when no name rule matched.
  if (max_bets >= 100) return VelquaAI玩法适配器_文件::文("号码包");
  return VelquaAI玩法适配器_文件::文("基础走势");
}

VelquaAI权重映射 VelquaAI玩法适配器::_规范化权重(const VelquaAI权重映射& weights) {
  VelquaAI权重映射 out;
  double total = 0.0;
  for (const QString& name : VelquaAI规则评分器::维度名称列表()) {
    const double value = std::max(0.0, 读取权重(weights, name));
    out.emplace_back(name, value);
    total += value;
  }
  // The built-in weights total 100, so this recursion goes one level deep at most.
  if (total <= 0) return _规范化权重(VelquaAI规则评分器::内置启用权重());
  double sum = 0.0;
  std::size_t largest = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i].second = VelquaAI玩法适配器_文件::六位(out[i].second * 100 / total);
    sum += out[i].second;
    if (out[i].second > out[largest].second) largest = i;
  }
  // Rounding ten shares separately can miss 100. The golden shift turns the weights into a total
  // of 101; the rounded shares then sum to 99.999999, and the missing 0.000001 lifts the largest
  // from 18.811881 to 18.811882.
  const double remainder = VelquaAI玩法适配器_文件::六位(100 - sum);
  out[largest].second = VelquaAI玩法适配器_文件::六位(out[largest].second + remainder);
  return out;
}

VelquaAI玩法适配档案 VelquaAI玩法适配器::生成适配档案(const QString& code, const QString& name,
                                                      int star, const QString& position,
                                                      const QString& trend,
                                                      const std::vector<std::size_t>& lengths,
                                                      const std::vector<double>& period_values,
                                                      const std::vector<long long>& bet_counts,
                                                      int seconds) const {
  VelquaAI玩法适配档案 p;
  p.彩种代码 = code;
  p.彩种名称 = name;
  p.星级 = std::max(0, star);
  p.位置名称 = position;
  p.走势名称 = trend;

  // Zero doubles as "none yet", which works because empty lists are skipped. Lengths 0, 500 and
  // 300 give two charts and 300 samples.
  std::size_t shortest = 0;
  for (std::size_t length : lengths) {
    if (length == 0) continue;
    ++p.图表数量;
    shortest = shortest == 0 ? length : std::min(shortest, length);
  }
  p.样本期数 = static_cast<int>(shortest);
  std::vector<double> valid;
  for (double period : period_values) {
    if (std::isfinite(period) && period > 0) valid.push_back(period);
  }
  const double median = VelquaAI玩法适配器_文件::中位数(valid);
  p.理论周期中位数 = VelquaAI玩法适配器_文件::六位(median);

  // Resolved before grading, because the high-frequency flag selects the grade's thresholds.
  p.开奖频率秒 = m_policy.resolve_frequency_seconds(code, name, seconds);
  p.是否高频彩种 = AIScoringWindowPolicy::is_high_frequency(p.开奖频率秒);
  p.彩种频率类型 =
      p.开奖频率秒 > 0 && p.开奖频率秒 <= 60 ? VelquaAI玩法适配器_文件::文("高频分分彩")
      : p.开奖频率秒 > 60 && p.开奖频率秒 <= 300 ? VelquaAI玩法适配器_文件::文("高频五分彩")
                                                 : VelquaAI玩法适配器_文件::文("普通频率");
  long long max_bets = 0;
  for (long long count : bet_counts) max_bets = std::max(max_bets, count);
  p.玩法类型 = 判断玩法类型(trend, p.星级, bet_counts.empty() ? 0 : max_bets);
  p.样本等级 = VelquaAI玩法适配器_文件::判断样本等级(p.样本期数, median, p.是否高频彩种);

  const bool random = p.玩法类型 == VelquaAI玩法适配器_文件::文("随机同屏");
  // A short history keeps the built-in weights unshifted. 基础样本 gets shifted weights but no
  // candidate, while the two higher grades allow a candidate unless the play is 随机同屏.
  if (p.样本等级 == VelquaAI玩法适配器_文件::文("样本不足")) {
    p.权重层级 = VelquaAI玩法适配器_文件::文("全局基础权重");
  } else if (p.样本等级 == VelquaAI玩法适配器_文件::文("充足样本")) {
    p.权重层级 = VelquaAI玩法适配器_文件::文("专属候选观察");
    p.是否允许专属候选 = !random;
  } else {
    p.权重层级 = VelquaAI玩法适配器_文件::文("玩法大类适配");
    p.是否允许专属候选 = p.样本等级 == VelquaAI玩法适配器_文件::文("稳定样本") && !random;
  }
  p.正式权重映射 = VelquaAI玩法适配器_文件::生成正式权重(p.玩法类型, p.样本等级, p.权重层级);

  // Leaves out the lottery code, names, position and sample count, so a new bar that changes
  // neither the grade nor another copied value leaves the signature equal.
  p.缓存签名.标记 = VelquaAI玩法适配器_文件::文("玩法适配");
  p.缓存签名.彩种频率类型 = p.彩种频率类型;
  p.缓存签名.开奖频率秒 = p.开奖频率秒;
  p.缓存签名.星级 = p.星级;
  p.缓存签名.玩法类型 = p.玩法类型;
  p.缓存签名.样本等级 = p.样本等级;
  p.缓存签名.权重层级 = p.权重层级;
  for (const auto& [dimension, weight] : p.正式权重映射) {
    p.缓存签名.权重.emplace_back(dimension, VelquaAI玩法适配器_文件::六位(weight));
  }
  // Compares by code point; QString's own order compares UTF-16 units, which differs for
  // characters stored as surrogate pairs.
  std::sort(p.缓存签名.权重.begin(), p.缓存签名.权重.end(), [](const auto& a, const auto& b) {
    return a.first.toStdU32String() < b.first.toStdU32String();
  });

  p.说明列表.append(VelquaAI玩法适配器_文件::文("玩法识别为") + p.玩法类型 +
                    VelquaAI玩法适配器_文件::文("，样本等级为") + p.样本等级 +
                    VelquaAI玩法适配器_文件::文("。"));
  p.说明列表.append(VelquaAI玩法适配器_文件::文("当前使用") + p.权重层级 +
                    VelquaAI玩法适配器_文件::文("，正式权重只做保守小幅适配。"));
  if (p.是否高频彩种) {
    p.说明列表.append(
        VelquaAI玩法适配器_文件::文("高频彩种按实时增量口径处理，避免每期开奖都完整重算。"));
  }
  p.说明列表.append(
      p.是否允许专属候选
          ? VelquaAI玩法适配器_文件::文("样本达到候选观察要求，可进入后台 V2.1 专属候选复核。")
          : VelquaAI玩法适配器_文件::文("样本或玩法条件不足时，不生成专属正式权重。"));
  return p;
}
