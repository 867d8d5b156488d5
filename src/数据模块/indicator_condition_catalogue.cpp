#include "数据模块/indicator_condition_catalogue.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

struct 条目 {
  const char* category;
  const char* id;
  const char* label;
  const char* description;
  const char* conflict_group;
  int direction;  // 1 bullish, -1 bearish, 0 neither
  bool default_on_select_all;
  bool event;
  bool anchor;
};

// Generated from the condition table; one row per condition, in order.
const std::vector<条目>& 条目表() {
  static const std::vector<条目> table = {
      {"K线", "kline_bull", "K线阳线", "当前K线收盘高于开盘", "kline_body", 1, true, false, false},
      {"K线", "kline_bear", "K线阴线", "当前K线收盘低于开盘", "kline_body", -1, false, false,
       false},
      {"K线", "kline_above_bbi", "K线在中线上面", "收盘值高于BBI综合中线", "kline_bbi_side", 1,
       true, false, false},
      {"K线", "kline_below_bbi", "K线在中线下面", "收盘值低于BBI综合中线", "kline_bbi_side", -1,
       false, false, false},
      {"K线", "kline_cross_up_bbi", "K线金叉中线", "收盘值从下向上穿过BBI综合中线",
       "kline_bbi_cross", 1, false, true, false},
      {"K线", "kline_cross_down_bbi", "K线死叉中线", "收盘值从上向下跌破BBI综合中线",
       "kline_bbi_cross", -1, false, true, false},
      {"MA", "ma_above", "K线在MA主线上方", "收盘值高于当前MA主线", "ma_side", 1, true, false,
       false},
      {"MA", "ma_below", "K线在MA主线下方", "收盘值低于当前MA主线", "ma_side", -1, false, false,
       false},
      {"MA", "ma_golden_cross", "MA快线金叉慢线", "参数中周期最短的两条MA里，快线从下向上穿过慢线",
       "ma_cross", 1, false, true, false},
      {"MA", "ma_dead_cross", "MA快线死叉慢线", "参数中周期最短的两条MA里，快线从上向下跌破慢线",
       "ma_cross", -1, false, true, false},
      {"EMA", "ema_above", "K线在EMA主线上方", "收盘值高于当前EMA主线", "ema_side", 1, true, false,
       false},
      {"EMA", "ema_below", "K线在EMA主线下方", "收盘值低于当前EMA主线", "ema_side", -1, false,
       false, false},
      {"EMA", "ema_golden_cross", "EMA快线金叉慢线",
       "参数中周期最短的两条EMA里，快线从下向上穿过慢线", "ema_cross", 1, false, true, false},
      {"EMA", "ema_dead_cross", "EMA快线死叉慢线",
       "参数中周期最短的两条EMA里，快线从上向下跌破慢线", "ema_cross", -1, false, true, false},
      {"BOLL", "boll_above_middle", "K线在BOLL中轨上方", "收盘值高于BOLL中轨", "boll_middle_side",
       1, true, false, false},
      {"BOLL", "boll_below_middle", "K线在BOLL中轨下方", "收盘值低于BOLL中轨", "boll_middle_side",
       -1, false, false, false},
      {"BOLL", "boll_near_upper", "K线靠近BOLL上轨", "收盘值位于BOLL通道内部上方20%区域",
       "boll_edge_zone", 1, false, false, false},
      {"BOLL", "boll_near_lower", "K线靠近BOLL下轨", "收盘值位于BOLL通道内部下方20%区域",
       "boll_edge_zone", -1, false, false, false},
      {"BOLL", "boll_break_upper", "K线在BOLL上轨上方", "收盘值已经高于BOLL上轨", "boll_edge_zone",
       1, false, false, true},
      {"BOLL", "boll_break_lower", "K线在BOLL下轨下方", "收盘值已经低于BOLL下轨", "boll_edge_zone",
       -1, false, false, true},
      {"BOLL", "boll_opening", "BOLL张口扩大", "BOLL上下轨宽度比上一根更大", "boll_width", 0, false,
       false, false},
      {"BOLL", "boll_closing", "BOLL收口缩小", "BOLL上下轨宽度比上一根更小", "boll_width", 0, false,
       false, false},
      {"MACD", "macd_dif_above_dea", "MACD快线在慢线上面", "DIF高于DEA", "macd_side", 1, true,
       false, false},
      {"MACD", "macd_dif_below_dea", "MACD快线在慢线下面", "DIF低于DEA", "macd_side", -1, false,
       false, false},
      {"MACD", "macd_above_zero", "MACD双线在0轴上方", "DIF与DEA同时高于0轴", "macd_zero_side", 1,
       false, false, true},
      {"MACD", "macd_below_zero", "MACD双线在0轴下方", "DIF与DEA同时低于0轴", "macd_zero_side", -1,
       false, false, true},
      {"MACD", "macd_golden_cross", "MACD金叉", "DIF从下向上穿过DEA", "macd_cross", 1, false, true,
       false},
      {"MACD", "macd_dead_cross", "MACD死叉", "DIF从上向下跌破DEA", "macd_cross", -1, false, true,
       false},
      {"MACD", "macd_red_bar_expand", "MACD红柱放大", "MACD柱线为正且比上一根更强",
       "macd_bar_expand", 1, false, false, false},
      {"MACD", "macd_green_bar_expand", "MACD绿柱放大", "MACD柱线为负且比上一根更弱",
       "macd_bar_expand", -1, false, false, false},
      {"KDJ", "kdj_k_above_d", "KDJ的K值在D值上方", "K值高于D值", "kdj_side", 1, true, false,
       false},
      {"KDJ", "kdj_k_below_d", "KDJ的K值在D值下方", "K值低于D值", "kdj_side", -1, false, false,
       false},
      {"KDJ", "kdj_golden_cross", "KDJ金叉", "K值从下向上穿过D值", "kdj_cross", 1, false, true,
       false},
      {"KDJ", "kdj_dead_cross", "KDJ死叉", "K值从上向下跌破D值", "kdj_cross", -1, false, true,
       false},
      {"KDJ", "kdj_above_middle", "KDJ双线在50上方", "K值与D值同时高于50中轴", "kdj_middle_side", 1,
       false, false, true},
      {"KDJ", "kdj_below_middle", "KDJ双线在50下方", "K值与D值同时低于50中轴", "kdj_middle_side",
       -1, false, false, true},
      {"KDJ", "kdj_strong", "KDJ偏强区", "J值高于80", "kdj_zone", 1, false, false, false},
      {"KDJ", "kdj_weak", "KDJ偏弱区", "J值低于20", "kdj_zone", -1, false, false, false},
      {"RSI", "rsi_strong", "RSI短线偏强", "短周期RSI高于50", "rsi_side", 1, true, false, false},
      {"RSI", "rsi_weak", "RSI短线偏弱", "短周期RSI低于50", "rsi_side", -1, false, false, false},
      {"RSI", "rsi_overbought", "RSI超买", "短周期RSI高于超买线", "rsi_extreme", 1, false, false,
       false},
      {"RSI", "rsi_oversold", "RSI超卖", "短周期RSI低于超卖线", "rsi_extreme", -1, false, false,
       false},
      {"RSI", "rsi_rising", "RSI上行", "短周期RSI比上一根更高", "rsi_direction", 1, false, false,
       false},
      {"RSI", "rsi_falling", "RSI下行", "短周期RSI比上一根更低", "rsi_direction", -1, false, false,
       false},
      {"CCI", "cci_above_zero", "CCI在0轴上方", "CCI高于0轴", "cci_zero_side", 1, true, false,
       false},
      {"CCI", "cci_below_zero", "CCI在0轴下方", "CCI低于0轴", "cci_zero_side", -1, false, false,
       false},
      {"CCI", "cci_cross_up_zero", "CCI上穿0轴", "CCI从下向上穿过0轴", "cci_zero_cross", 1, false,
       true, false},
      {"CCI", "cci_cross_down_zero", "CCI下穿0轴", "CCI从上向下跌破0轴", "cci_zero_cross", -1,
       false, true, false},
      {"CCI", "cci_strong", "CCI强势区", "CCI高于100", "cci_zone", 1, false, false, true},
      {"CCI", "cci_weak", "CCI弱势区", "CCI低于-100", "cci_zone", -1, false, false, true},
      {"ADX", "adx_up_above_dn", "+DI高于-DI", "ADX方向线中Up高于Dn，上升方向占优", "adx_direction",
       1, true, false, false},
      {"ADX", "adx_dn_above_up", "-DI高于+DI", "ADX方向线中Dn高于Up，下降方向占优", "adx_direction",
       -1, false, false, false},
      {"ADX", "adx_rising", "ADX趋势增强", "ADX比上一根更高", "adx_strength_direction", 0, false,
       false, false},
      {"ADX", "adx_falling", "ADX趋势减弱", "ADX比上一根更低", "adx_strength_direction", 0, false,
       false, false},
      {"ADX", "adx_strong", "ADX强趋势", "ADX不低于25", "adx_strength_zone", 0, false, false, true},
      {"ADX", "adx_weak", "ADX弱趋势", "ADX低于20", "adx_strength_zone", 0, false, false, false},
      {"BIAS", "bias_positive", "BIAS正乖离", "短周期BIAS高于0", "bias_side", 1, true, false,
       false},
      {"BIAS", "bias_negative", "BIAS负乖离", "短周期BIAS低于0", "bias_side", -1, false, false,
       false},
      {"BIAS", "bias_expand", "BIAS乖离扩大", "短周期BIAS绝对值比上一根更大", "bias_change", 0,
       false, false, false},
      {"BIAS", "bias_contract", "BIAS乖离缩小", "短周期BIAS绝对值比上一根更小", "bias_change", 0,
       false, false, false},
      {"SAR", "sar_below_kline", "SAR在K线下方", "SAR点位低于收盘值", "sar_side", 1, true, false,
       false},
      {"SAR", "sar_above_kline", "SAR在K线上方", "SAR点位高于收盘值", "sar_side", -1, false, false,
       false},
      {"SAR", "sar_turn_up", "SAR翻多", "收盘值从SAR下方翻到上方", "sar_turn", 1, false, true,
       false},
      {"SAR", "sar_turn_down", "SAR翻空", "收盘值从SAR上方翻到下方", "sar_turn", -1, false, true,
       false},
  };
  return table;
}

const std::vector<std::pair<const char*, std::vector<const char*>>>& 显式冲突表() {
  static const std::vector<std::pair<const char*, std::vector<const char*>>> table = {
      {"kline_above_bbi", {"kline_cross_down_bbi"}},
      {"kline_below_bbi", {"kline_cross_up_bbi"}},
      {"boll_above_middle", {"boll_near_lower", "boll_break_lower"}},
      {"boll_below_middle", {"boll_near_upper", "boll_break_upper"}},
      {"macd_dif_above_dea", {"macd_dead_cross"}},
      {"macd_dif_below_dea", {"macd_golden_cross"}},
      {"kdj_k_above_d", {"kdj_dead_cross"}},
      {"kdj_k_below_d", {"kdj_golden_cross"}},
      {"rsi_strong", {"rsi_oversold"}},
      {"rsi_weak", {"rsi_overbought"}},
      {"cci_above_zero", {"cci_cross_down_zero", "cci_weak"}},
      {"cci_below_zero", {"cci_cross_up_zero", "cci_strong"}},
      {"sar_below_kline", {"sar_turn_down"}},
      {"sar_above_kline", {"sar_turn_up"}},
  };
  return table;
}

struct 目录 {
  std::vector<IndicatorConditionOption> options;
  QHash<QString, int> index;  // id -> position
  std::vector<int> direction;
  std::vector<bool> event, anchor;
  std::vector<QStringList> conflicts;  // sorted, per position
};

const 目录& 目录表() {
  static const 目录 catalogue = [] {
    目录 c;
    for (const 条目& e : 条目表()) {
      c.index.insert(QString::fromUtf8(e.id), static_cast<int>(c.options.size()));
      c.options.push_back({QString::fromUtf8(e.id), QString::fromUtf8(e.category),
                           QString::fromUtf8(e.label), QString::fromUtf8(e.description),
                           QString::fromUtf8(e.conflict_group), e.default_on_select_all});
      c.direction.push_back(e.direction);
      c.event.push_back(e.event);
      c.anchor.push_back(e.anchor);
    }
    std::vector<QSet<QString>> sets(c.options.size());
    for (const auto& [id, others] : 显式冲突表()) {
      const int a = c.index.value(QString::fromUtf8(id));
      for (const char* other : others) {
        const int b = c.index.value(QString::fromUtf8(other));
        sets[a].insert(c.options[b].id);  // conflicts are symmetric
        sets[b].insert(c.options[a].id);
      }
    }
    for (std::size_t a = 0; a < c.options.size(); ++a) {
      for (std::size_t b = 0; b < c.options.size(); ++b) {
        if (a != b && c.options[a].conflict_group == c.options[b].conflict_group) {
          sets[a].insert(c.options[b].id);
        }
      }
      QStringList sorted(sets[a].begin(), sets[a].end());
      std::sort(sorted.begin(), sorted.end());
      c.conflicts.push_back(sorted);
    }
    return c;
  }();
  return catalogue;
}

int 位置(const QString& id) { return 目录表().index.value(id, -1); }

}  // namespace

namespace 指标条件分类 {
bool 是看多(const QString& id) {
  const int i = 位置(id);
  return i >= 0 && 目录表().direction[i] > 0;
}
bool 是看空(const QString& id) {
  const int i = 位置(id);
  return i >= 0 && 目录表().direction[i] < 0;
}
bool 是强趋势锚点(const QString& id) {
  const int i = 位置(id);
  return i >= 0 && 目录表().anchor[i];
}
bool 是瞬时事件(const QString& id) {
  const int i = 位置(id);
  return i >= 0 && 目录表().event[i];
}
const IndicatorConditionOption* 查找(const QString& id) {
  const int i = 位置(id);
  return i >= 0 ? &目录表().options[i] : nullptr;
}
}  // namespace 指标条件分类

std::vector<IndicatorConditionOption> 获取随机同屏指标条件列表() { return 目录表().options; }

std::vector<std::pair<QString, QString>> 获取随机同屏指标条件标签映射() {
  std::vector<std::pair<QString, QString>> out;
  for (const auto& option : 目录表().options) out.emplace_back(option.id, option.label);
  return out;
}

QStringList 生成指标条件名称列表(const QStringList& ids) {
  QStringList out;
  for (const QString& id : ids) {
    if (const auto* option = 指标条件分类::查找(id)) out.append(option->label);
  }
  return out;
}

QString 生成指标条件摘要(const QStringList& ids, int 最大数量) {
  const QStringList labels = 生成指标条件名称列表(ids);
  if (labels.isEmpty()) return QStringLiteral("无指标条件");
  const int n = std::max(1, 最大数量);
  QString out = labels.mid(0, n).join(QStringLiteral(" + "));
  if (labels.size() > n) out += QStringLiteral(" 等%1项").arg(labels.size());
  return out;
}

QStringList 获取瞬时事件指标条件名称列表(const QStringList& ids) {
  QStringList out;
  for (const QString& id : ids) {
    if (指标条件分类::是瞬时事件(id)) out.append(指标条件分类::查找(id)->label);
  }
  return out;
}

QStringList 获取指标条件冲突ID列表(const QString& id) {
  const int i = 位置(id);
  return i >= 0 ? 目录表().conflicts[i] : QStringList();
}

std::vector<std::pair<QString, QString>> 获取已选指标条件冲突名称对(const QStringList& ids) {
  QStringList selected;
  for (const QString& id : ids) {
    if (位置(id) >= 0 && !selected.contains(id)) selected.append(id);
  }
  std::vector<std::pair<QString, QString>> out;
  QSet<QString> reported;
  for (const QString& id : selected) {
    for (const QString& other : 获取指标条件冲突ID列表(id)) {
      if (!selected.contains(other)) continue;
      const QString key = std::min(id, other) + u'|' + std::max(id, other);
      if (reported.contains(key)) continue;
      reported.insert(key);
      out.emplace_back(指标条件分类::查找(id)->label, 指标条件分类::查找(other)->label);
    }
  }
  return out;
}
