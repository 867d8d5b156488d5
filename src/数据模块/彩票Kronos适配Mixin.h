#pragma once

#include "数据模块/Kronos预测解释接口.h"
#include "数据模块/开奖数据行.h"
#include "数据模块/彩票K线.h"
#include "数据模块/趋势K线参数配置.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

// Data in the shape the Kronos forecasting entry expects. Nothing here loads
// or calls the model.
struct Kronos适配数据包 {
  nlohmann::ordered_json df数据 = nlohmann::ordered_json::array();  // rows, oldest first
  QStringList x_timestamp;
  QStringList y_timestamp;
  int pred_len = 1;
  QStringList 字段列表;
  nlohmann::ordered_json 元数据 = nlohmann::ordered_json::object();

  bool operator==(const Kronos适配数据包&) const = default;
  // "df", "x_timestamp", "y_timestamp", "pred_len", "columns", "meta".
  nlohmann::ordered_json 转字典() const;
};

template <class Key>
using Kronos适配数据包组 = std::vector<std::pair<Key, Kronos适配数据包>>;

// Installs the factory that builds a fresh interpreter per call (empty: none).
// The built-in interpreter (Kronos预测解释器) is installed from the start.
void 设置Kronos预测解释器工厂(Kronos预测解释器工厂 factory);
Kronos预测解释器工厂 默认Kronos预测解释器工厂();

// 0 for 适配K线数 / 最大上下文K线数 means the class constant (400 / 512).
class 彩票Kronos适配Mixin {
 public:
  std::vector<nlohmann::ordered_json> 生成Kronos候选数据(
      const std::vector<开奖数据行>& 开奖数据列表, const QString& 彩种代码,
      const QString& 指标名称 = QStringLiteral("和值")) const;

  Kronos适配数据包 生成Kronos适配数据包(const std::vector<开奖数据行>& 开奖数据列表,
                                        const QString& 彩种代码,
                                        const QString& 指标名称 = QStringLiteral("和值"),
                                        std::optional<int> 预测步数 = std::nullopt,
                                        bool 包含成交字段 = false, int 适配K线数 = 0,
                                        int 最大上下文K线数 = 0) const;

  Kronos适配数据包 从K线列表生成Kronos适配数据包(
      const 彩票K线列表& k线列表, int 预测步数 = 1, bool 包含成交字段 = false, int 适配K线数 = 0,
      int 最大上下文K线数 = 0,
      const nlohmann::ordered_json& 附加元数据 = nlohmann::ordered_json::object()) const;

  template <class Key>
  Kronos适配数据包组<Key> 从K线组生成Kronos适配数据包组(const 有序K线组<Key>& k线组,
                                                        std::optional<int> 预测步数 = std::nullopt,
                                                        bool 包含成交字段 = false,
                                                        int 适配K线数 = 0,
                                                        int 最大上下文K线数 = 0) const {
    Kronos适配数据包组<Key> out;
    for (const auto& [label, lines] : k线组) {
      nlohmann::ordered_json meta;
      meta["宫格标签"] = K线标签(label).文本().toStdString();
      out.emplace_back(label, 从K线列表生成Kronos适配数据包(lines, 步数或一(预测步数), 包含成交字段,
                                                            适配K线数, 最大上下文K线数, meta));
    }
    return out;
  }

  // Per label: the momentum series with the label's cycle (the history
  // estimate when the mapping has none), only its observation window built.
  template <class Key>
  Kronos适配数据包组<Key> 从K线组生成理论周期动能Kronos适配数据包组(
      const 有序K线组<Key>& k线组, const std::map<QString, double>& 理论周期映射,
      std::optional<int> 预测步数 = std::nullopt, bool 包含成交字段 = false, int 适配K线数 = 0,
      int 最大上下文K线数 = 0) const {
    Kronos适配数据包组<Key> out;
    for (const auto& [label, lines] : k线组) {
      const QString text = K线标签(label).文本();
      const auto it = 理论周期映射.find(text);
      out.emplace_back(
          label,
          动能数据包(lines, text,
                     it == 理论周期映射.end() ? std::nullopt : std::optional<double>(it->second),
                     步数或一(预测步数), 包含成交字段, 适配K线数, 最大上下文K线数));
    }
    return out;
  }

  // Hands the bars to a fresh interpreter; fails when none is installed.
  Kronos预测解释结果 解释Kronos预测结果(
      const 彩票K线列表& 历史K线列表, const std::vector<Kronos预测K线>& 预测K线列表,
      const std::optional<趋势K线参数配置>& 参数配置 = std::nullopt) const;

  static QStringList _生成未来时间戳列表(const QStringList& 历史时间戳列表, int 预测步数);
  // (format, newest time, previous time); an empty format when none parses.
  static std::tuple<QString, QDateTime, std::optional<QDateTime>> _解析最近日期时间戳(
      const QStringList& 时间戳列表);

 private:
  static int _计算Kronos适配长度(int 可用K线数, int 适配K线数 = 0, int 最大上下文K线数 = 0);
  static int 步数或一(std::optional<int> steps) { return steps && *steps != 0 ? *steps : 1; }
  Kronos适配数据包 动能数据包(const 彩票K线列表& raw, const QString& label,
                              std::optional<double> cycle, int steps, bool volume, int wanted,
                              int context) const;
};
