/*
 * Holds the rules for storing the trend chart settings as JSON, repairing what is read back, and
 * deriving defaults from the observation window and forecast steps. Each settings record has one
 * walker that names its fields; passing it the writer yields JSON, passing it the reader
 * overwrites defaults with usable values. Reading therefore begins from a complete default
 * configuration, whose line lists also fix how many lines are accepted. Loading falls back from
 * the user's file to the built-in one and then to computed defaults, and saving writes the whole
 * configuration atomically.
 */
#include "数据模块/趋势K线参数配置.h"

#include "common/json_file.h"
#include "common/utf8.h"
#include "platform/platform_folders.h"
#include "runtime_paths.h"
#include "日志模块/日志工具.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <array>
#include <cmath>
#include <limits>

using json = nlohmann::ordered_json;

namespace {

constexpr const char* 日志名 = "数据模块.趋势K线参数配置";

std::string 键(const char* name) { return name; }

// Every record lists its fields once; the writer and the reader walk the same
// list, so the file layout and the repair rules cannot drift apart.
template <class V>
void 遍历(K线图配置& c, V& v) {
  v.颜色("底色", c.底色);
  v.颜色("阴柱颜色", c.阴柱颜色);
  v.颜色("阳柱颜色", c.阳柱颜色);
  v.颜色("虚线颜色", c.虚线颜色);
  v.范围整数("最大柱宽", c.最大柱宽, 1, 100);
  v.布尔("空心", c.空心);
  v.范围整数("最大统计期数", c.最大统计期数, 1, 999999);
  v.范围整数("图形向左缩进", c.图形向左缩进, 0, 999);
  v.选项("多周期对齐方式", c.多周期对齐方式, {"前对齐", "当前期对齐", "后对齐"});
}

// The chart type is written for completeness but never taken from a file, so the built-in value
// stands.
template <class V>
void 遍历(遗漏图配置& c, V& v) {
  v.固定("图表类型", c.图表类型);
  v.颜色("折线颜色", c.折线颜色);
  v.颜色("圆点颜色", c.圆点颜色);
  v.范围整数("圆点半径", c.圆点半径, 2, 24);
  v.范围整数("默认显示期数", c.默认显示期数, 30, 400);
  v.线列表("均线列表", c.均线列表);
}

// One line of a moving-average list. It must be declared before the writer and reader, whose list
// methods are not templates and look it up where they are defined.
template <class V>
void 遍历(均线配置项& c, V& v) {
  v.文本("名称", c.名称);
  v.正整数("周期", c.周期);
  v.颜色("颜色", c.颜色);
  v.布尔("启用", c.启用);
}

// The width is the one fractional setting and has its own field kind; whole-number kinds would cut
// 2.5 to 2.
template <class V>
void 遍历(BOLL配置& c, V& v) {
  v.正整数("周期", c.周期);
  v.宽度("宽度", c.宽度);
  v.颜色("上轨颜色", c.上轨颜色);
  v.颜色("中轨颜色", c.中轨颜色);
  v.颜色("下轨颜色", c.下轨颜色);
  v.布尔("启用", c.启用);
}

template <class V>
void 遍历(BBI配置& c, V& v) {
  v.正整数("周期1", c.周期1);
  v.正整数("周期2", c.周期2);
  v.正整数("周期3", c.周期3);
  v.正整数("周期4", c.周期4);
  v.颜色("颜色", c.颜色);
  v.布尔("启用", c.启用);
}

template <class V>
void 遍历(SAR配置& c, V& v) {
  v.正整数("周期", c.周期);
  v.颜色("颜色", c.颜色);
  v.布尔("启用", c.启用);
}

template <class V>
void 遍历(MACD配置& c, V& v) {
  v.正整数("快线周期", c.快线周期);
  v.正整数("慢线周期", c.慢线周期);
  v.正整数("信号周期", c.信号周期);
  v.颜色("DIF颜色", c.DIF颜色);
  v.颜色("DEA颜色", c.DEA颜色);
  v.颜色("阳柱颜色", c.阳柱颜色);
  v.颜色("阴柱颜色", c.阴柱颜色);
  v.布尔("启用", c.启用);
}

template <class V>
void 遍历(ADX配置& c, V& v) {
  v.正整数("周期", c.周期);
  v.颜色("ADX颜色", c.ADX颜色);
  v.颜色("Up颜色", c.Up颜色);
  v.颜色("Dn颜色", c.Dn颜色);
  v.布尔("启用", c.启用);
}

template <class V>
void 遍历(KDJ配置& c, V& v) {
  v.正整数("RSV周期", c.RSV周期);
  v.正整数("K周期", c.K周期);
  v.正整数("D周期", c.D周期);
  v.颜色("K颜色", c.K颜色);
  v.颜色("D颜色", c.D颜色);
  v.颜色("J颜色", c.J颜色);
  v.布尔("启用", c.启用);
}

// The overbought and oversold levels are only required to be positive; neither an upper limit of
// 100 nor their order is enforced here.
template <class V>
void 遍历(RSI配置& c, V& v) {
  v.正整数("周期1", c.周期1);
  v.正整数("周期2", c.周期2);
  v.正整数("周期3", c.周期3);
  v.颜色("RSI1颜色", c.RSI1颜色);
  v.颜色("RSI2颜色", c.RSI2颜色);
  v.颜色("RSI3颜色", c.RSI3颜色);
  v.正整数("超买线", c.超买线);
  v.正整数("超卖线", c.超卖线);
  v.颜色("参考线颜色", c.参考线颜色);
  v.布尔("启用", c.启用);
}

template <class V>
void 遍历(CCI配置& c, V& v) {
  v.正整数("周期", c.周期);
  v.颜色("CCI颜色", c.CCI颜色);
  v.布尔("买卖参考线", c.买卖参考线);
  v.颜色("参考线颜色", c.参考线颜色);
  v.布尔("启用", c.启用);
}

template <class V>
void 遍历(BIAS配置& c, V& v) {
  v.正整数("短周期", c.短周期);
  v.正整数("中周期", c.中周期);
  v.正整数("长周期", c.长周期);
  v.颜色("短线颜色", c.短线颜色);
  v.颜色("中线颜色", c.中线颜色);
  v.颜色("长线颜色", c.长线颜色);
  v.布尔("启用", c.启用);
}

// The indicator sections after the line lists, in file order.
template <class V>
void 遍历指标(趋势K线参数配置& c, V& v) {
  v.节("BOLL", c.BOLL);
  v.节("BBI", c.BBI);
  v.节("SAR", c.SAR);
  v.节("MACD", c.MACD);
  v.节("ADX", c.ADX);
  v.节("KDJ", c.KDJ);
  v.节("RSI", c.RSI);
  v.节("CCI", c.CCI);
  v.节("BIAS", c.BIAS);
}

// ---- writing ----

struct 写入器 {
  json out = json::object();

  void 文本(const char* k, QString& v) { out[键(k)] = utf8::from_qstring(v); }
  void 颜色(const char* k, QString& v) { 文本(k, v); }
  void 固定(const char* k, QString& v) { 文本(k, v); }
  void 选项(const char* k, QString& v, std::initializer_list<const char*>) { 文本(k, v); }
  void 正整数(const char* k, int& v) { out[键(k)] = v; }
  void 范围整数(const char* k, int& v, int, int) { out[键(k)] = v; }
  void 布尔(const char* k, bool& v) { out[键(k)] = v; }
  void 宽度(const char* k, double& v) { out[键(k)] = v; }
  void 线列表(const char* k, std::vector<均线配置项>& lines) {
    json list = json::array();
    for (auto& line : lines) {
      // Each nested record gets its own writer, so its keys stay inside its own object.
      写入器 w;
      遍历(line, w);
      list.push_back(std::move(w.out));
    }
    out[键(k)] = std::move(list);
  }
  template <class R>
  void 节(const char* k, R& record) {
    写入器 w;
    遍历(record, w);
    out[键(k)] = std::move(w.out);
  }
};

// ---- reading ----

bool 是颜色(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
  return pattern.match(text).hasMatch();
}

// Gives non-text values a text form: true becomes "True", 5 becomes "5", and lists or objects
// become their compact JSON. Callers drop falsy values beforehand, so null does not arrive as the
// word "null".
QString 作为文本(const json& value) {
  if (value.is_string()) return utf8::to_qstring(value.get<std::string>());
  if (value.is_boolean())
    return value.get<bool>() ? QStringLiteral("True") : QStringLiteral("False");
  return utf8::to_qstring(value.dump());
}

// Reads into a record that already holds the defaults: a bad value leaves
// the default in place.
struct 读取器 {
  const json& in;

  // Returns null for a missing key, which lets callers tell it from a key that is present but
  // holds null.
  const json* 取(const char* k) const {
    const auto it = in.find(键(k));
    return it == in.end() ? nullptr : &*it;
  }

  // Falsy values are ignored, so an empty string in the file cannot blank out a default name.
  void 文本(const char* k, QString& v) {
    const json* value = 取(k);
    if (value && 配置真值(*value)) v = 作为文本(*value);
  }
  // Colours go into style sheets: only "#rrggbb" is taken.
  void 颜色(const char* k, QString& v) {
    const json* value = 取(k);
    if (!value || !配置真值(*value)) return;
    const QString text = 作为文本(*value).trimmed();
    if (是颜色(text)) v = text;
  }
  // Present only so the shared walker compiles; whatever the file holds is skipped.
  void 固定(const char*, QString&) {}
  // Needs an exact match: no trimming, no change of case and no conversion from other types.
  void 选项(const char* k, QString& v, std::initializer_list<const char*> allowed) {
    const json* value = 取(k);
    if (!value || !value->is_string()) return;
    const QString text = utf8::to_qstring(value->get<std::string>());
    for (const char* option : allowed) {
      if (text == QString::fromUtf8(option)) v = text;
    }
  }
  // Zero and negative numbers keep the default rather than being raised to 1, while numbers too
  // large for int are capped at 2147483647.
  void 正整数(const char* k, int& v) {
    const json* value = 取(k);
    if (!value) return;
    const auto number = 配置转换整数(*value);
    if (number && *number > 0) {
      v = static_cast<int>(std::min<long long>(*number, std::numeric_limits<int>::max()));
    }
  }
  // Unlike the positive-integer kind, an out-of-range number is moved to the nearest limit: with 1
  // to 100, 0 becomes 1 and 500 becomes 100. Only a value that is no integer at all keeps the
  // default.
  void 范围整数(const char* k, int& v, int lo, int hi) {
    const json* value = 取(k);
    if (!value) return;
    if (const auto number = 配置转换整数(*value)) {
      v = static_cast<int>(std::clamp<long long>(*number, lo, hi));
    }
  }
  // A missing key keeps the default, but a present null, 0 or empty text switches the setting off.
  // Any non-empty text switches it on, even the word "false".
  void 布尔(const char* k, bool& v) {
    if (const json* value = 取(k)) v = 配置真值(*value);
  }
  void 宽度(const char* k, double& v) {
    const json* value = 取(k);
    if (!value) return;
    // NaN marks "nothing usable": booleans, null, lists and objects leave it in place and fail the
    // finite check below, which also stops text such as "inf".
    double number = std::numeric_limits<double>::quiet_NaN();
    if (value->is_number()) {
      number = value->get<double>();
    } else if (value->is_string()) {
      bool ok = false;
      number = utf8::to_qstring(value->get<std::string>()).trimmed().toDouble(&ok);
      if (!ok) return;
    }
    if (std::isfinite(number) && number > 0) v = number;
  }
  // Exactly as many lines as the default list; others are ignored.
  void 线列表(const char* k, std::vector<均线配置项>& lines) {
    const json* value = 取(k);
    if (!value || !value->is_array()) return;
    // Lines are matched by position, not by name. An element that is no object is skipped, and its
    // position keeps the default line without shifting the others.
    for (std::size_t i = 0; i < lines.size() && i < value->size(); ++i) {
      const json& element = (*value)[i];
      if (!element.is_object()) continue;
      读取器 r{element};
      遍历(lines[i], r);
    }
  }
  template <class R>
  void 节(const char* k, R& record) {
    const json* value = 取(k);
    // A section of the wrong type leaves all its defaults; inside a proper section each field is
    // repaired on its own.
    if (!value || !value->is_object()) return;
    读取器 r{*value};
    遍历(record, r);
  }
};

// A choice field: empty text means none; falsy or missing takes the default;
// anything else upper-cased and kept when allowed.
void 读取选择(const json* value, QString& target, std::initializer_list<const char*> allowed) {
  if (!value) return;
  if (value->is_string() && value->get<std::string>().empty()) {
    target.clear();
    return;
  }
  if (!配置真值(*value)) return;
  const QString text = 作为文本(*value).toUpper();
  for (const char* option : allowed) {
    if (text == QString::fromUtf8(option)) {
      target = text;
      return;
    }
  }
}

均线配置项 线(const char* name, int period, const char* colour, bool on) {
  return 均线配置项{QString::fromUtf8(name), period, QString::fromUtf8(colour), on};
}

// Accepts the same forms as the file reader, so "400" and 400 are equal; null, zero and negative
// values give no result and let the caller's default apply.
std::optional<long long> 正整数参数(const nlohmann::json& value) {
  const auto number = 配置转换整数(json(value));
  if (number && *number > 0) return number;
  return std::nullopt;
}

// Shipped read-only beside the settings code; read only when the user has no
// file of his own.
QString 内置配置路径() {
  const QString relative = QStringLiteral("数据模块/趋势K线参数配置.json");
  if (runtime_paths::is_packaged_app()) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(relative);
  }
  return QDir(runtime_paths::get_source_project_root()).filePath(QStringLiteral("src/") + relative);
}

}  // namespace

// Converts a JSON value to an integer, or gives nothing when it has no integer reading. Fractions
// are cut towards zero, 3.9 to 3 and -3.9 to -3, but only for real numbers: the text "3.9" is
// refused. Numbers beyond the range stop at its ends.
std::optional<long long> 配置转换整数(const json& value) {
  if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
  if (value.is_number_integer()) {
    // Stored unsigned values can exceed the signed range, where a plain conversion would turn them
    // negative.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<long long>::max())) {
      return std::numeric_limits<long long>::max();
    }
    return value.get<long long>();
  }
  if (value.is_number_float()) {
    const double d = value.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    // Huge values saturate: every caller clamps or bounds them anyway.
    if (d >= 9.2e18) return std::numeric_limits<long long>::max();
    if (d <= -9.2e18) return std::numeric_limits<long long>::min();
    return static_cast<long long>(std::trunc(d));
  }
  if (value.is_string()) {
    static const QRegularExpression pattern(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    const QString text = utf8::to_qstring(value.get<std::string>());
    if (!pattern.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const long long number = text.trimmed().toLongLong(&ok);
    if (ok) return number;
    // The pattern has already matched, so conversion can fail only because the number is too long;
    // its sign picks the end of the range.
    return text.trimmed().startsWith(u'-') ? std::numeric_limits<long long>::min()
                                           : std::numeric_limits<long long>::max();
  }
  return std::nullopt;
}

// Follows Python's notion of truth: null, false, zero, empty text and empty containers are false,
// everything else is true, including the text "0".
bool 配置真值(const json& value) {
  if (value.is_null()) return false;
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number_integer()) return value.get<long long>() != 0;
  if (value.is_number_float()) return value.get<double>() != 0.0;
  if (value.is_string()) return !value.get<std::string>().empty();
  return !value.empty();  // lists and objects
}

json 趋势K线参数配置::转字典() const {
  趋势K线参数配置 copy = *this;  // the walkers take mutable references
  写入器 w;
  w.文本("副图指标", copy.副图指标);
  w.文本("主图均线指标", copy.主图均线指标);
  w.文本("技术副图指标", copy.技术副图指标);
  w.节("K线图", copy.K线图);
  w.节("遗漏图", copy.遗漏图);
  w.线列表("MA均线列表", copy.MA均线列表);
  w.线列表("EMA均线列表", copy.EMA均线列表);
  遍历指标(copy, w);
  // The explicit move is needed because a member of a local object is not moved automatically on
  // return.
  return std::move(w.out);
}

// The environment variable replaces the whole path. It does not count as an explicitly passed path
// when loading, so the built-in file can still step in if the named one is missing.
QString 获取趋势K线参数配置路径() {
  if (auto override = platform::environment_value("VELQUA_TREND_KLINE_CONFIG_FILE")) {
    return QString::fromStdString(*override);
  }
  return QDir(runtime_paths::get_user_data_dir())
      .filePath(QStringLiteral("settings/trend_kline_settings.json"));
}

Kronos推荐参数策略 获取Kronos推荐参数策略(const nlohmann::json& window, const nlohmann::json& steps,
                                          const nlohmann::json& context) {
  Kronos推荐参数策略 out;
  // Establishes 30 <= window <= context. A context of 20 becomes 30; a window of 500 with a
  // context of 400 becomes 400, and a window of 10 becomes 30.
  const long long c = std::max(30LL, 正整数参数(context).value_or(Kronos默认推荐最大上下文K线数));
  const long long w =
      std::max(30LL, std::min(c, 正整数参数(window).value_or(Kronos默认推荐观察窗口K线数)));
  const long long s = 正整数参数(steps).value_or(Kronos默认推荐预测步数);
  // Only an upper cap is needed, as all three values are already positive.
  const auto to_int = [](long long v) {
    return static_cast<int>(std::min<long long>(v, std::numeric_limits<int>::max()));
  };
  out.最大上下文K线数 = to_int(c);
  out.观察窗口K线数 = to_int(w);
  out.预测步数 = to_int(s);
  return out;
}

// Derives a complete configuration from the window W and the steps S after the strategy has
// bounded them. Longer windows get longer indicator periods and more visible MA lines, while
// colours, choices and levels are fixed.
趋势K线参数配置 获取推荐趋势K线参数配置(const nlohmann::json& window, const nlohmann::json& steps,
                                        const nlohmann::json& context) {
  const auto strategy = 获取Kronos推荐参数策略(window, steps, context);
  const int W = strategy.观察窗口K线数;
  const int S = strategy.预测步数;
  趋势K线参数配置 c;
  c.遗漏图.均线列表 = {线("遗漏均线一", 5, "#405cff", true), 线("遗漏均线二", 10, "#00a000", true),
                       线("遗漏均线三", 20, "#ff00ff", true),
                       线("遗漏均线四", 40, "#ff9900", false)};
  c.副图指标 = QStringLiteral("MACD");
  c.主图均线指标 = QStringLiteral("BBI");
  c.技术副图指标 = QStringLiteral("ADX");
  c.K线图.最大统计期数 = 10000;

  std::array<int, 8> periods{};
  int ma_on = 0;
  // Tested from the largest window down. W = 300 takes the second set with six MA lines on, and W
  // = 100 takes the last with four.
  if (W >= 360) {
    periods = {3, 5, 10, 20, 30, 60, 90, 120}, ma_on = 6;
  } else if (W >= 240) {
    periods = {3, 5, 10, 20, 30, 45, 60, 90}, ma_on = 6;
  } else if (W >= 120) {
    periods = {3, 5, 8, 13, 21, 34, 45, 60}, ma_on = 5;
  } else {
    periods = {2, 3, 5, 8, 13, 21, 34, 55}, ma_on = 4;
  }
  static const std::array<const char*, 8> colours = {"#ffffff", "#ffff00", "#ff00ff", "#00ff00",
                                                     "#ff9900", "#9b59ff", "#00e5ff", "#808000"};
  static const std::array<const char*, 8> ma_names = {"均线一", "均线二", "均线三", "均线四",
                                                      "均线五", "均线六", "均线七", "均线八"};
  static const std::array<const char*, 8> ema_names = {"EMA一", "EMA二", "EMA三", "EMA四",
                                                       "EMA五", "EMA六", "EMA七", "EMA八"};
  // Both lists share periods and colours. The first ma_on MA lines are enabled, while all EMA
  // lines start disabled.
  for (std::size_t i = 0; i < 8; ++i) {
    c.MA均线列表.push_back(线(ma_names[i], periods[i], colours[i], static_cast<int>(i) < ma_on));
    c.EMA均线列表.push_back(线(ema_names[i], periods[i], colours[i], false));
  }

  struct 核心 {
    std::array<int, 4> bbi;
    int boll;
    std::array<int, 3> macd;
    int adx;
    std::array<int, 3> kdj;
    std::array<int, 3> rsi;
    int cci, sar;
    std::array<int, 3> bias;
  };
  // The step count matters only from a window of 240 up: W = 300 with S = 5 takes the slowest set,
  // with S = 3 the second. Smaller windows are split at 120 regardless of S.
  const 核心 row =
      W >= 240 && S >= 5
          ? 核心{{5, 10, 20, 30}, 30, {12, 26, 9}, 20, {9, 3, 3}, {10, 20, 30}, 20, 5, {20, 30, 60}}
      : W >= 240
          ? 核心{{3, 5, 10, 20}, 20, {8, 21, 5}, 14, {9, 3, 3}, {6, 12, 24}, 14, 4, {10, 20, 30}}
      : W >= 120
          ? 核心{{3, 5, 8, 13}, 18, {6, 17, 5}, 12, {8, 3, 3}, {5, 10, 20}, 12, 4, {8, 16, 24}}
          : 核心{{2, 3, 5, 8}, 13, {5, 13, 4}, 10, {7, 3, 3}, {4, 8, 14}, 10, 3, {6, 12, 18}};
  c.BBI.周期1 = row.bbi[0], c.BBI.周期2 = row.bbi[1], c.BBI.周期3 = row.bbi[2],
  c.BBI.周期4 = row.bbi[3];
  c.BBI.颜色 = QStringLiteral("#ffffff");
  c.BBI.启用 = true;
  c.BOLL.周期 = row.boll, c.BOLL.宽度 = 2.0, c.BOLL.启用 = true;
  c.MACD.快线周期 = row.macd[0], c.MACD.慢线周期 = row.macd[1], c.MACD.信号周期 = row.macd[2];
  c.MACD.启用 = true;
  c.ADX.周期 = row.adx, c.ADX.启用 = true;
  c.KDJ.RSV周期 = row.kdj[0], c.KDJ.K周期 = row.kdj[1], c.KDJ.D周期 = row.kdj[2], c.KDJ.启用 = true;
  c.RSI.周期1 = row.rsi[0], c.RSI.周期2 = row.rsi[1], c.RSI.周期3 = row.rsi[2];
  c.RSI.超买线 = 70, c.RSI.超卖线 = 30, c.RSI.启用 = true;
  c.CCI.周期 = row.cci, c.CCI.启用 = true;
  // The only indicator section here that starts disabled.
  c.SAR.周期 = row.sar, c.SAR.启用 = false;
  c.BIAS.短周期 = row.bias[0], c.BIAS.中周期 = row.bias[1], c.BIAS.长周期 = row.bias[2];
  c.BIAS.启用 = true;
  return c;
}

趋势K线参数配置 获取默认趋势K线参数配置() { return 获取推荐趋势K线参数配置(); }

趋势K线参数配置 从字典恢复趋势K线参数配置(const json& data) {
  // The defaults come first because the reader changes only what it can use and fills just the
  // list positions that already exist.
  趋势K线参数配置 c = 获取默认趋势K线参数配置();
  if (!data.is_object()) return c;
  读取器 r{data};
  读取选择(r.取("副图指标"), c.副图指标, {"MACD", "ADX", "CCI", "KDJ", "RSI", "BIAS"});
  读取选择(r.取("主图均线指标"), c.主图均线指标, {"MA", "EMA", "BBI"});
  // Older files have only the single sub-chart choice.
  const json* technical = r.取("技术副图指标");
  // The old choice is consulted only when the newer key is absent, not when it is null. An old
  // "MACD" is not allowed here, so the default "ADX" stays.
  读取选择(technical ? technical : r.取("副图指标"), c.技术副图指标,
           {"ADX", "CCI", "KDJ", "RSI", "BIAS"});
  r.节("K线图", c.K线图);
  r.节("遗漏图", c.遗漏图);
  r.线列表("MA均线列表", c.MA均线列表);
  r.线列表("EMA均线列表", c.EMA均线列表);
  遍历指标(c, r);
  return c;
}

趋势K线参数配置 加载趋势K线参数配置(const std::optional<QString>& 配置路径) {
  QString path = 配置路径.value_or(获取趋势K线参数配置路径());
  if (!QFileInfo::exists(path)) {
    // The built-in file stands in only for the usual location; a path the caller named goes
    // straight to the computed defaults when it does not exist.
    if (配置路径 || !QFileInfo::exists(内置配置路径())) return 获取默认趋势K线参数配置();
    path = 内置配置路径();
  }
  const auto result = json_file::read(path);
  // Readable JSON with a non-object at the top carries no read error, so a text for the log is
  // supplied here.
  QString error = result.错误;
  if (result.状态 == json_file::读取状态::正常 && !result.值.is_object()) {
    error = QStringLiteral("顶层不是对象");
  }
  if (result.状态 == json_file::读取状态::正常 && result.值.is_object()) {
    return 从字典恢复趋势K线参数配置(result.值);
  }
  // The file can vanish between the existence check and the read; that is treated like a missing
  // file, without a warning.
  if (result.状态 == json_file::读取状态::缺失) return 获取默认趋势K线参数配置();
  获取日志器(日志名)->warn("读取趋势K线参数配置失败，已使用默认配置：{}: {}", error, path);
  return 获取默认趋势K线参数配置();
}

// Failure is logged and reported by the return value only. The configuration passed in is never
// changed, so the caller can go on using it.
bool 保存趋势K线参数配置(const 趋势K线参数配置& 配置, const std::optional<QString>& 配置路径) {
  const QString path = 配置路径.value_or(获取趋势K线参数配置路径());
  QString error;
  if (json_file::write_atomic(path, 配置.转字典(), &error)) return true;
  获取日志器(日志名)->warn("保存趋势K线参数配置失败，已保留本次内存设置：{}: {}", error, path);
  return false;
}
