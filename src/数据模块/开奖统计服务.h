#pragma once

#include "数据模块/开奖数据行.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

// A count, offset or index as callers hand it over: nothing, a whole number,
// a decimal or a text typed by the user.
class 宽松数值 {
 public:
  宽松数值() = default;
  宽松数值(std::nullopt_t) {}
  宽松数值(int value) : m_value(static_cast<long long>(value)) {}
  宽松数值(long value) : m_value(static_cast<long long>(value)) {}
  宽松数值(long long value) : m_value(value) {}
  宽松数值(double value) : m_value(value) {}
  宽松数值(const QString& text) : m_value(text) {}
  宽松数值(const char* text) : m_value(QString::fromUtf8(text)) {}
  template <typename T>
  宽松数值(const std::optional<T>& value) {
    if (value) {
      *this = 宽松数值(*value);
    }
  }

  bool 为空() const { return std::holds_alternative<std::monostate>(m_value); }
  // The value as a whole number: decimals are cut to their whole part, texts
  // may carry blanks around them; no value when it cannot be read.
  std::optional<long long> 整数() const;

 private:
  std::variant<std::monostate, long long, double, QString> m_value;
};

// The drawn digits of a row: the first five (positions never go further) and
// how many there are in all. Reads the digit text in place, allocating nothing.
struct 开奖数字 {
  std::array<std::uint8_t, 5> 数字{};
  int 个数 = 0;

  bool 有(int position) const { return position >= 0 && position < 个数; }
};
开奖数字 读取开奖数字(const QString& 号码文本);

// Services count positions from the left of the drawn digits (index 0 of a
// three-digit lottery is 百); page hand-offs count 0 = 万 ... 4 = 个. This is
// the one conversion between them; -1 when the position does not exist.
int 交接位置转服务位置(int 交接位置, int 号码位数);
int 服务位置转交接位置(int 服务位置, int 号码位数);

// Per-draw figures of the draw tables.
struct 基础统计记录 {
  QString issue;
  QString numbers;
  QString date;
  int sum = 0;
  int span = 0;
  int amplitude = 0;
  QString big_small;
  QString odd_even;
  QString prime_composite;
  QString yin_yang;

  bool operator==(const 基础统计记录&) const = default;
};

using 号码频率列表 = std::array<int, 10>;
using 和值走势列表 = std::vector<std::pair<QString, int>>;
using 走势图数据列表 = std::vector<std::pair<QString, QString>>;

// Count normalisation and per-draw statistics over rows handed in newest
// first. Reads nothing and keeps nothing.
class 开奖统计服务 {
 public:
  static constexpr int 默认期数 = 50;

  // Missing, unreadable, zero or negative counts give the default (50 unless
  // given); decimals are cut; the result is capped at the maximum when given.
  static int 规范化期数(const 宽松数值& 期数 = {}, std::optional<int> 默认期数 = std::nullopt,
                        std::optional<int> 最大期数 = std::nullopt);
  // Anything but a whole number of at least 0 gives 0.
  static int 规范化退期期数(const 宽松数值& 退期期数 = {});
  // The decimal digits of the text, in order.
  static QString 清理号码文本(const QString& 文本);

  std::vector<基础统计记录> 计算基础统计(std::span<const 桌面开奖记录行> 数据列表) const;
  号码频率列表 统计号码频率(std::span<const 桌面开奖记录行> 数据列表) const;
  和值走势列表 计算和值走势(std::span<const 桌面开奖记录行> 数据列表) const;
  // Oldest first.
  走势图数据列表 获取走势图数据(std::span<const 桌面开奖记录行> 数据列表) const;
};

// The rows of a shared list, empty for no list.
inline std::span<const 桌面开奖记录行> 行视图(const 开奖数据行列表& list) {
  return list ? std::span<const 桌面开奖记录行>(*list) : std::span<const 桌面开奖记录行>();
}

// Digit count of a window: the given one clamped to 1..5 when positive, else
// that of the first row with digits, else 5.
int 推断号码位数(std::span<const 桌面开奖记录行> 窗口, const 宽松数值& 号码位数);

// The window of an analysis: the rows from `skip` onward, at most `count`.
std::span<const 桌面开奖记录行> 截取窗口(std::span<const 桌面开奖记录行> rows, long long skip,
                                         long long count);

// Kept position indices: readable, inside 0..digit count - 1, first occurrence only.
std::vector<int> 规范化位置索引(const std::vector<宽松数值>& 位置索引列表, int 号码位数);
