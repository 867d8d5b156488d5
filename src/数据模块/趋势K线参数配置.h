#pragma once

#include <QString>
#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

// The persisted setting of the trend K-line charts: which indicators the
// canvas shows, every indicator's periods, levels and colours, the chart
// display parameters and the multi-period alignment. Plain mutable records.

struct 均线配置项 {
  QString 名称;
  int 周期 = 0;
  QString 颜色;
  bool 启用 = true;
  bool operator==(const 均线配置项&) const = default;
};

struct K线图配置 {
  QString 底色 = QStringLiteral("#000000");
  QString 阴柱颜色 = QStringLiteral("#00d9d9");
  QString 阳柱颜色 = QStringLiteral("#ff0000");
  QString 虚线颜色 = QStringLiteral("#d9d9d9");
  int 最大柱宽 = 5;
  bool 空心 = false;
  int 最大统计期数 = 10000;
  int 图形向左缩进 = 50;
  QString 多周期对齐方式 = QStringLiteral("后对齐");
  bool operator==(const K线图配置&) const = default;
};

struct 遗漏图配置 {
  QString 图表类型 = QStringLiteral("出次分段统计图");
  QString 折线颜色 = QStringLiteral("#d8dde6");
  QString 圆点颜色 = QStringLiteral("#ff3b3b");
  int 圆点半径 = 8;
  int 默认显示期数 = 120;
  std::vector<均线配置项> 均线列表;
  bool operator==(const 遗漏图配置&) const = default;
};

struct BOLL配置 {
  int 周期 = 20;
  double 宽度 = 2.0;
  QString 上轨颜色 = QStringLiteral("#4d5cff");
  QString 中轨颜色 = QStringLiteral("#d01818");
  QString 下轨颜色 = QStringLiteral("#4d5cff");
  bool 启用 = true;
  bool operator==(const BOLL配置&) const = default;
};

struct BBI配置 {
  int 周期1 = 3;
  int 周期2 = 6;
  int 周期3 = 12;
  int 周期4 = 24;
  QString 颜色 = QStringLiteral("#ffffff");
  bool 启用 = false;
  bool operator==(const BBI配置&) const = default;
};

struct SAR配置 {
  int 周期 = 4;
  QString 颜色 = QStringLiteral("#ffff00");
  bool 启用 = false;
  bool operator==(const SAR配置&) const = default;
};

struct MACD配置 {
  int 快线周期 = 12;
  int 慢线周期 = 26;
  int 信号周期 = 9;
  QString DIF颜色 = QStringLiteral("#00ff3b");
  QString DEA颜色 = QStringLiteral("#c8c8c8");
  QString 阳柱颜色 = QStringLiteral("#ff2222");
  QString 阴柱颜色 = QStringLiteral("#00d9d9");
  bool 启用 = true;
  bool operator==(const MACD配置&) const = default;
};

struct ADX配置 {
  int 周期 = 14;
  QString ADX颜色 = QStringLiteral("#ffffff");
  QString Up颜色 = QStringLiteral("#00a000");
  QString Dn颜色 = QStringLiteral("#ff2222");
  bool 启用 = true;
  bool operator==(const ADX配置&) const = default;
};

struct KDJ配置 {
  int RSV周期 = 9;
  int K周期 = 3;
  int D周期 = 3;
  QString K颜色 = QStringLiteral("#ffffff");
  QString D颜色 = QStringLiteral("#00ff00");
  QString J颜色 = QStringLiteral("#ff00ff");
  bool 启用 = true;
  bool operator==(const KDJ配置&) const = default;
};

struct RSI配置 {
  int 周期1 = 6;
  int 周期2 = 12;
  int 周期3 = 24;
  QString RSI1颜色 = QStringLiteral("#00e5ff");
  QString RSI2颜色 = QStringLiteral("#ffff00");
  QString RSI3颜色 = QStringLiteral("#ff00ff");
  int 超买线 = 70;
  int 超卖线 = 30;
  QString 参考线颜色 = QStringLiteral("#555555");
  bool 启用 = true;
  bool operator==(const RSI配置&) const = default;
};

struct CCI配置 {
  int 周期 = 14;
  QString CCI颜色 = QStringLiteral("#9b59ff");
  bool 买卖参考线 = true;
  QString 参考线颜色 = QStringLiteral("#555555");
  bool 启用 = true;
  bool operator==(const CCI配置&) const = default;
};

struct BIAS配置 {
  int 短周期 = 10;
  int 中周期 = 20;
  int 长周期 = 30;
  QString 短线颜色 = QStringLiteral("#ffffff");
  QString 中线颜色 = QStringLiteral("#ffff00");
  QString 长线颜色 = QStringLiteral("#ff00ff");
  bool 启用 = true;
  bool operator==(const BIAS配置&) const = default;
};

struct 趋势K线参数配置 {
  QString 副图指标 = QStringLiteral("MACD");
  QString 主图均线指标 = QStringLiteral("BBI");
  QString 技术副图指标 = QStringLiteral("ADX");
  K线图配置 K线图;
  遗漏图配置 遗漏图;
  std::vector<均线配置项> MA均线列表;
  std::vector<均线配置项> EMA均线列表;
  BOLL配置 BOLL;
  BBI配置 BBI;
  SAR配置 SAR;
  MACD配置 MACD;
  ADX配置 ADX;
  KDJ配置 KDJ;
  RSI配置 RSI;
  CCI配置 CCI;
  BIAS配置 BIAS;

  bool operator==(const 趋势K线参数配置&) const = default;

  nlohmann::ordered_json 转字典() const;
};

// The window Kronos would observe; it bounds the recommended periods.
struct Kronos推荐参数策略 {
  int 观察窗口K线数 = 400;
  int 最大上下文K线数 = 512;
  int 预测步数 = 1;
  bool operator==(const Kronos推荐参数策略&) const = default;
};

inline constexpr int Kronos默认推荐观察窗口K线数 = 400;
inline constexpr int Kronos默认推荐最大上下文K线数 = 512;
inline constexpr int Kronos默认推荐预测步数 = 1;

// `VELQUA_TREND_KLINE_CONFIG_FILE` when set, else settings/trend_kline_settings.json
// under the user data folder.
QString 获取趋势K线参数配置路径();

// Arguments that are not positive whole numbers take the defaults.
Kronos推荐参数策略 获取Kronos推荐参数策略(const nlohmann::json& 观察窗口K线数 = nullptr,
                                          const nlohmann::json& 预测步数 = nullptr,
                                          const nlohmann::json& 最大上下文K线数 = nullptr);
趋势K线参数配置 获取推荐趋势K线参数配置(const nlohmann::json& Kronos观察窗口K线数 = nullptr,
                                        const nlohmann::json& Kronos预测步数 = nullptr,
                                        const nlohmann::json& Kronos最大上下文K线数 = nullptr);
趋势K线参数配置 获取默认趋势K线参数配置();

// Never fails: a missing file gives the defaults silently, a damaged one the
// defaults and one warning, a readable one is repaired field by field.
趋势K线参数配置 加载趋势K线参数配置(const std::optional<QString>& 配置路径 = std::nullopt);
// Rebuilds a complete record from any parsed JSON object.
趋势K线参数配置 从字典恢复趋势K线参数配置(const nlohmann::ordered_json& 数据);

// Writes through a temporary file that replaces the target. A failure is
// logged and reported (false); the caller's record is untouched.
bool 保存趋势K线参数配置(const 趋势K线参数配置& 配置,
                         const std::optional<QString>& 配置路径 = std::nullopt);

// Whole-number conversion of a stored value: integers unchanged, reals cut
// toward zero, booleans 1/0, texts holding a plain whole number; nothing else.
std::optional<long long> 配置转换整数(const nlohmann::ordered_json& value);
// The stored truthiness: false, null, zero and empty texts, lists and objects
// are false.
bool 配置真值(const nlohmann::ordered_json& value);
