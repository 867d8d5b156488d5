/*
 * Explains a predicted candlestick series against the history before it. Each forecast item is
 * first turned into a full bar; the bars then give counts, mean bodies and mean ranges, which are
 * compared with recent history to choose direction, strength and risk. Indicators run over history
 * and forecast joined together, and their leading readings end the summary sentence. No state is
 * kept between calls, and bad input is reported by throwing.
 */
#include "数据模块/Kronos预测解释器.h"

#include "common/py_math.h"
#include "common/utf8.h"
#include "数据模块/技术指标计算器.h"

#include <algorithm>
#include <cmath>

using json = nlohmann::ordered_json;

namespace Kronos预测解释器_文件 {

QString 文(const char* text) { return QString::fromUtf8(text); }

// A present key whose value is neither empty nor 0 (the text fallbacks).
const json* 有值(const json& item, const char* key) {
  const auto it = item.find(key);
  if (it == item.end() || it->is_null()) return nullptr;
  if (it->is_string() && it->get_ref<const std::string&>().empty()) return nullptr;
  if (it->is_number() && it->get<double>() == 0.0) return nullptr;
  // False counts as absent too, so a caller falls back just as for null.
  if (it->is_boolean() && !it->get<bool>()) return nullptr;
  return &*it;
}

QString 文本(const json& value) {
  return value.is_string() ? utf8::to_qstring(value.get_ref<const std::string&>())
                           : utf8::to_qstring(value.dump());
}

// Accepts a number or numeric text with spaces around it, such as " 1.5 ". Null, booleans and
// other text throw, naming the field and its JSON value.
double 数值(const json& value, const char* key) {
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) {
    bool ok = false;
    const double d = utf8::to_qstring(value.get_ref<const std::string&>()).trimmed().toDouble(&ok);
    if (ok) return d;
  }
  throw Kronos预测解释错误(文("预测K线字段无法转换为数值：") + 文(key) + u'=' +
                           utf8::to_qstring(value.dump()));
}

// An empty list gives 0, so a caller that divides by the result must put a floor under it.
double 均值(const std::vector<double>& values) {
  if (values.empty()) return 0.0;
  double sum = 0.0;
  for (double v : values) sum += v;
  return sum / static_cast<double>(values.size());
}

// Walks back from the end past entries without a value; gives no value when the whole line is
// empty.
std::optional<double> 末值(const 指标序列& line) {
  for (auto it = line.rbegin(); it != line.rend(); ++it) {
    if (*it) return **it;
  }
  return std::nullopt;
}

Kronos指标解释 解读(const char* name, const char* state, const char* leaning, const char* text) {
  return {文(name), 文(state), 文(leaning), 文(text)};
}

// Adds readings in a fixed order, BBI, BOLL, MACD, ADX, and leaves out an indicator when there are
// too few bars for it. The order matters because the summary names only the first three entries.
std::vector<Kronos指标解释> 指标解读(const 彩票K线列表& bars, const 趋势K线参数配置& s) {
  std::vector<Kronos指标解释> out;
  const auto closes = 技术指标计算器::收盘价(bars);
  if (closes.empty()) return out;
  const double last = closes.back();
  const std::size_t n = closes.size();

  const std::vector<int> bbi_periods = {s.BBI.周期1, s.BBI.周期2, s.BBI.周期3, s.BBI.周期4};
  if (n >= static_cast<std::size_t>(*std::max_element(bbi_periods.begin(), bbi_periods.end()))) {
    if (const auto bbi = 末值(技术指标计算器::计算BBI(closes, bbi_periods))) {
      if (last > *bbi) {
        out.push_back(解读("BBI", "站上综合线", "偏中", "预测收盘值高于 BBI，短中节奏偏上。"));
      } else if (last < *bbi) {
        out.push_back(解读("BBI", "跌破综合线", "偏挂", "预测收盘值低于 BBI，短中节奏偏下。"));
      } else {
        out.push_back(解读("BBI", "贴近综合线", "中性", "预测收盘值贴近 BBI，节奏暂不明确。"));
      }
    }
  }

  if (n >= static_cast<std::size_t>(std::max(1, s.BOLL.周期))) {
    const auto [mid_line, up_line, low_line] =
        技术指标计算器::计算BOLL(closes, s.BOLL.周期, s.BOLL.宽度);
    const auto mid = 末值(mid_line), up = 末值(up_line), low = 末值(low_line);
    if (mid && up && low) {
      // The outer bands are tested before the middle line. With bands 8, 10 and 12, a close of 13
      // is above the upper band, 10 counts as above the middle, and 8 is only below the middle
      // because touching a band is not crossing it.
      if (last > *up) {
        out.push_back(
            解读("BOLL", "突破上轨", "偏中", "预测值越过上轨，动能偏强但波动风险也上升。"));
      } else if (last < *low) {
        out.push_back(解读("BOLL", "跌破下轨", "偏挂", "预测值跌破下轨，动能偏弱且波动风险上升。"));
      } else if (last >= *mid) {
        out.push_back(解读("BOLL", "中轨上方", "偏中", "预测值在布林中轨上方，节奏略偏上。"));
      } else {
        out.push_back(解读("BOLL", "中轨下方", "偏挂", "预测值在布林中轨下方，节奏略偏下。"));
      }
    }
  }

  // Two closes beyond the longest period are required: periods 12, 26 and 9 need 28. The floor of
  // 2 below is there because the last two histogram values are compared.
  const int macd_need = std::max({s.MACD.快线周期, s.MACD.慢线周期, s.MACD.信号周期}) + 2;
  if (n >= static_cast<std::size_t>(std::max(2, macd_need))) {
    const auto bar = std::get<2>(
        技术指标计算器::计算MACD(closes, s.MACD.快线周期, s.MACD.慢线周期, s.MACD.信号周期));
    const double h = bar[bar.size() - 1], p = bar[bar.size() - 2];
    // An unchanged bar counts as growing: 0.3 after 0.3 is 红柱增强, while 0.2 after 0.3 is 红柱收缩. The
    // negative side mirrors this, and exactly 0 falls through to 贴近零轴.
    if (h > 0 && h >= p) {
      out.push_back(解读("MACD", "红柱增强", "偏中", "预测后 MACD 动能柱为正并增强。"));
    } else if (h > 0) {
      out.push_back(解读("MACD", "红柱收缩", "中性偏中", "预测后 MACD 仍为正，但上行动能收缩。"));
    } else if (h < 0 && h <= p) {
      out.push_back(解读("MACD", "蓝柱增强", "偏挂", "预测后 MACD 动能柱为负并增强。"));
    } else if (h < 0) {
      out.push_back(解读("MACD", "蓝柱收缩", "中性偏挂", "预测后 MACD 仍为负，但下行动能收缩。"));
    } else {
      out.push_back(解读("MACD", "贴近零轴", "中性", "预测后 MACD 动能接近零轴。"));
    }
  }

  // ADX asks for twice its period, so a period of 14 needs 28 bars.
  if (n >= 2 * static_cast<std::size_t>(std::max(1, s.ADX.周期))) {
    const auto [adx_line, up_line, dn_line] = 技术指标计算器::计算ADX(bars, s.ADX.周期);
    const auto adx = 末值(adx_line), up = 末值(up_line), dn = 末值(dn_line);
    if (adx && up && dn) {
      // A trend needs ADX of at least 20 and one side ahead; equal Up and Dn values end in the
      // last branch even when ADX is 30.
      if (*adx >= 20 && *up > *dn) {
        out.push_back(
            解读("ADX", "趋势偏强 Up占优", "偏中", "预测后上行动能占优，趋势强度可观察。"));
      } else if (*adx >= 20 && *dn > *up) {
        out.push_back(
            解读("ADX", "趋势偏强 Dn占优", "偏挂", "预测后下行动能占优，趋势强度可观察。"));
      } else {
        out.push_back(
            解读("ADX", "趋势强度不足", "中性", "ADX 未形成明显强趋势，预测更适合当节奏参考。"));
      }
    }
  }
  return out;
}

}  // namespace Kronos预测解释器_文件

// A ready-made bar is returned unchanged, without the high and low correction below. A dictionary
// must hold all four price keys; its other fields fall back to one another, to the last history
// bar or to fixed defaults.
彩票K线 Kronos预测解释器::_标准化预测K线(const Kronos预测K线& item, std::size_t index,
                                         const 彩票K线列表& history) {
  using namespace Kronos预测解释器_文件;
  if (const auto* bar = std::get_if<彩票K线>(&item)) return *bar;
  const json& map = std::get<json>(item);
  if (!map.is_object()) {
    throw Kronos预测解释错误(文("预测K线必须是彩票K线或包含 open/high/low/close 的字典"));
  }
  // All missing keys are collected first, so one error names them together.
  QStringList missing;
  for (const char* key : {"open", "high", "low", "close"}) {
    if (!map.contains(key)) missing.append(文(key));
  }
  if (!missing.isEmpty()) throw Kronos预测解释错误(文("预测K线缺少字段：") + missing.join(u','));

  const 彩票K线* previous = history.empty() ? nullptr : &history.back();
  彩票K线 bar;
  if (const auto* v = 有值(map, "timestamp")) {
    bar.timestamp = 文本(*v);
  } else if (const auto* issue = 有值(map, "issue")) {
    bar.timestamp = 文本(*issue);
  } else {
    // The number is counted from one: the item at index 0 becomes 预测1.
    bar.timestamp = 文("预测") + QString::number(index + 1);
  }
  // Time and issue stand in for each other, so a dictionary with just one of them gives a bar
  // where both are equal.
  const auto* issue = 有值(map, "issue");
  bar.issue = issue ? 文本(*issue) : bar.timestamp;
  if (const auto* v = 有值(map, "metric_name")) {
    bar.metric_name = 文本(*v);
  } else if (previous && !previous->metric_name.isEmpty()) {
    bar.metric_name = previous->metric_name;
  } else {
    bar.metric_name = 文("Kronos预测");
  }
  if (const auto* v = 有值(map, "lottery_code")) {
    bar.lottery_code = 文本(*v);
  } else if (previous) {
    bar.lottery_code = previous->lottery_code;
  }
  if (const auto* v = 有值(map, "numbers")) bar.numbers = 文本(*v);
  // A price of 0 is a price: only a missing key would fall back.
  bar.open = 数值(map["open"], "open");
  bar.close = 数值(map["close"], "close");
  // The key check above must stay ahead of these lookups: operator[] on a const JSON object
  // requires the key to exist.
  const json& high = map["high"];
  const json& low = map["low"];
  // Null or empty text for high or low is replaced by the close; the same in open or close throws.
  const bool high_empty =
      high.is_null() || (high.is_string() && high.get_ref<const std::string&>().empty());
  const bool low_empty =
      low.is_null() || (low.is_string() && low.get_ref<const std::string&>().empty());
  // Widens the range until it holds the body: open 10, close 12, high 11 and low 10.5 become high
  // 12 and low 10.
  bar.high = std::max({high_empty ? bar.close : 数值(high, "high"), bar.open, bar.close});
  bar.low = std::min({low_empty ? bar.close : 数值(low, "low"), bar.open, bar.close});
  // These defaults apply only when the key is missing; a key present with null throws.
  bar.value = map.contains("value") ? 数值(map["value"], "value") : bar.close;
  bar.volume = map.contains("volume") ? 数值(map["volume"], "volume") : 1.0;
  bar.amount = map.contains("amount") ? 数值(map["amount"], "amount") : 0.0;
  return bar;
}

Kronos预测解释结果 Kronos预测解释器::解释预测K线(const 彩票K线列表& history,
                                                 const std::vector<Kronos预测K线>& forecast,
                                                 const std::optional<趋势K线参数配置>& settings) {
  using namespace Kronos预测解释器_文件;
  if (forecast.empty()) throw Kronos预测解释错误(文("预测K线列表不能为空"));
  彩票K线列表 predicted;
  predicted.reserve(forecast.size());
  // Each item sees only the real history, never earlier predicted bars, and one bad item aborts
  // the whole call.
  for (std::size_t i = 0; i < forecast.size(); ++i) {
    predicted.push_back(_标准化预测K线(forecast[i], i, history));
  }

  Kronos预测解释结果 out;
  out.预测步数 = static_cast<int>(predicted.size());
  std::vector<double> bodies, ranges;
  for (const auto& bar : predicted) {
    out.偏中K线数 += bar.close > bar.open;
    out.偏挂K线数 += bar.close < bar.open;
    out.十字K线数 += bar.close == bar.open;
    bodies.push_back(std::fabs(bar.close - bar.open));
    ranges.push_back(bar.high - bar.low);
  }
  // Only the latest bars, at most 默认历史对比根数, serve as the yardstick. With no history the loop does
  // not run and both means are 0.
  const std::size_t compared = std::min<std::size_t>(默认历史对比根数, history.size());
  std::vector<double> history_bodies, history_ranges;
  for (auto it = history.end() - static_cast<std::ptrdiff_t>(compared); it != history.end(); ++it) {
    history_bodies.push_back(std::fabs(it->close - it->open));
    history_ranges.push_back(it->high - it->low);
  }
  // Net movement runs from the first predicted open to the last predicted close.
  const double net = predicted.back().close - predicted.front().open;
  const double body = 均值(bodies);
  // The floor prevents division by zero. With no history, a mean forecast range of 1 gives a ratio
  // of 1000000, which lands in the highest risk class.
  const double history_body = std::max(均值(history_bodies), 0.000001);
  const double ratio = 均值(ranges) / std::max(均值(history_ranges), 0.000001);
  const int up = out.偏中K线数, down = out.偏挂K线数;

  // Moves within 35% of the usual body count as sideways: a history body of 2 gives a band of 0.7,
  // so a net of 0.6 is 震荡. Beyond it, a clear direction also needs the bar counts to agree; a net
  // of 3 with one rising and two falling bars is only 偏中震荡.
  const double band = std::max(0.35 * history_body, 0.000001);
  if (std::fabs(net) <= band) {
    out.方向 = 文("震荡");
  } else if (net > 0 && up >= down) {
    out.方向 = 文("偏中势");
  } else if (net < 0 && down >= up) {
    out.方向 = 文("偏挂势");
  } else {
    out.方向 = net > 0 ? 文("偏中震荡") : 文("偏挂震荡");
  }
  // Measures the net move in usual bodies: with a history body of 2, a net of 4 is 强, 1.6 is 中 and
  // 1 is 弱.
  const double strength = std::fabs(net) / std::max(history_body, 0.000001);
  out.强度 = strength >= 2.0 ? 文("强") : strength >= 0.8 ? 文("中") : 文("弱");
  const bool mixed = up > 0 && down > 0;
  // The bars largely undo each other when the net is under half the mean body: bodies of 2 up and
  // 1.5 down leave 0.5, below 0.875. Together with mixed directions this makes the risk 高 whatever
  // the ratio.
  const bool cancelled = predicted.size() > 1 && std::fabs(net) < 0.5 * std::max(body, 0.000001);
  out.风险 = ratio >= 2.5 || (mixed && cancelled) ? 文("高")
             : ratio >= 1.5 || mixed              ? 文("中")
                                                  : 文("低");

  // History comes first so that the indicators have enough bars and their last values describe the
  // final predicted one.
  彩票K线列表 combined = history;
  combined.insert(combined.end(), predicted.begin(), predicted.end());
  out.指标解释 = 指标解读(combined, settings ? *settings : 获取推荐趋势K线参数配置());

  QStringList named;
  for (std::size_t i = 0; i < out.指标解释.size() && i < 3; ++i) {
    named.append(out.指标解释[i].名称 + out.指标解释[i].状态);
  }
  out.简要结论 = 文("Kronos预测") + QString::number(out.预测步数) + 文("期：") + out.方向 +
                 文("，强度") + out.强度 + 文("，风险") + out.风险 + 文("；指标参考：") +
                 (named.isEmpty() ? 文("指标样本不足") : named.join(文("、"))) + 文("。");
  // Rounding comes last, so the thresholds above work on unrounded values. The history body
  // reported is the floored one and is never 0.
  out.净动能 = py_math::round_half_even(net, 6);
  out.平均实体 = py_math::round_half_even(body, 6);
  out.历史平均实体 = py_math::round_half_even(history_body, 6);
  out.波动倍率 = py_math::round_half_even(ratio, 6);
  return out;
}
