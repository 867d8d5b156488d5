#pragma once

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include <vector>

// Rule-based condition packages ("N胆拖N", "自定义次数"), tested per number
// so a large package is never expanded. Stateless.
class 条件包规则计算器 {
 public:
  // Full numbers of n digits, ascending.
  static QStringList 生成自定义次数号码包列表(const std::vector<int>& 数字集合,
                                              const std::vector<int>& 次数列表, int 位置数量,
                                              bool 记重);
  static QStringList 生成胆拖号码包列表(const std::vector<int>& 胆码列表,
                                        const std::vector<int>& 拖码列表, int 位置数量,
                                        bool 允许重号);

  // Bets of the 10^n space that hit; a malformed condition counts 0.
  static long long 计算条件包注数(const nlohmann::ordered_json& 条件, int 默认位置数量 = 1);
  static bool 判断条件包号码命中(const QString& 号码, const nlohmann::ordered_json& 条件);
};
