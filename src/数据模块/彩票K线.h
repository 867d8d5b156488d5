#pragma once

#include "common/错误类型.h"
#include "数据模块/开奖数据行.h"

#include <QString>
#include <nlohmann/json.hpp>

#include <optional>
#include <utility>
#include <vector>

// The K-line engine's invalid-argument error; its text is shown to the user.
class K线参数错误 : public 无效值错误 {
 public:
  explicit K线参数错误(const QString& message) : 无效值错误(message) {}
};

// One candlestick per draw of an omission, occurrence or metric series.
// Lists of K-lines are oldest first.
struct 彩票K线 {
  QString timestamp;  // draw time, or the issue when the time is empty
  QString issue;
  QString lottery_code;
  QString metric_name;
  QString numbers;  // the row's digit text unchanged
  double value = 0.0;
  double open = 0.0;
  double high = 0.0;
  double low = 0.0;
  double close = 0.0;
  double volume = 1.0;
  double amount = 0.0;

  bool operator==(const 彩票K线&) const = default;

  nlohmann::ordered_json 转字典() const;
  // open, high, low, close (and volume, amount when asked): one Kronos input row.
  nlohmann::ordered_json 转Kronos特征字典(bool 包含成交字段 = false) const;
  nlohmann::ordered_json 转Kronos候选字典() const;
};

using 彩票K线列表 = std::vector<彩票K线>;

// A chart object's key: a digit, or a label that may have been given as a
// number or as text; it is charted under its text.
class K线标签 {
 public:
  K线标签(int number) : m_text(QString::number(number)) {}
  K线标签(const QString& text) : m_text(text) {}
  K线标签(const char* text) : m_text(QString::fromUtf8(text)) {}
  const QString& 文本() const { return m_text; }

 private:
  QString m_text;
};

// Label -> K-lines, in the order the objects were given. Setting a key
// again replaces its series and keeps its place.
template <class Key>
class 有序K线组 {
 public:
  using 条目 = std::pair<Key, 彩票K线列表>;

  void 设置(const Key& key, 彩票K线列表 lines) {
    for (auto& entry : m_entries) {
      if (entry.first == key) {
        entry.second = std::move(lines);
        return;
      }
    }
    m_entries.emplace_back(key, std::move(lines));
  }
  const 彩票K线列表* 查找(const Key& key) const {
    for (const auto& entry : m_entries) {
      if (entry.first == key) return &entry.second;
    }
    return nullptr;
  }
  // Moves one series out (the key keeps its place with an empty series).
  彩票K线列表 取出(const Key& key) {
    for (auto& entry : m_entries) {
      if (entry.first == key) return std::exchange(entry.second, {});
    }
    return {};
  }
  std::vector<Key> 键列表() const {
    std::vector<Key> keys;
    for (const auto& entry : m_entries) keys.push_back(entry.first);
    return keys;
  }
  std::size_t size() const { return m_entries.size(); }
  bool empty() const { return m_entries.empty(); }
  auto begin() const { return m_entries.begin(); }
  auto end() const { return m_entries.end(); }

 private:
  std::vector<条目> m_entries;
};

using 号码K线组 = 有序K线组<int>;
using 标签K线组 = 有序K线组<QString>;

// Shared K-line rules used by every series builder.
namespace K线规则 {

// Raw bars of one series: close = value, open = the previous value (the first
// bar opens at its own value). `rows_oldest_first` and `values` have one entry
// per draw.
彩票K线列表 构建原始K线(const std::vector<const 开奖数据行*>& rows_oldest_first,
                        const std::vector<double>& values, const QString& lottery_code,
                        const QString& metric_name);

// Pointers to the rows, oldest first.
std::vector<const 开奖数据行*> 按旧到新(const std::vector<开奖数据行>& rows_newest_first);

// Whether a raw bar stands for a hit: frequency series hit above 0, omission
// series at 0.
bool 判断K线是否命中(const 彩票K线& line);

// The hit test over a series, reading each distinct metric name once (the
// bars of one series share their name).
class 命中判断器 {
 public:
  bool operator()(const 彩票K线& line);

 private:
  const QChar* m_name = nullptr;
  qsizetype m_size = -1;
  bool m_frequency = false;
};

// Samples / hits; infinity without samples or hits.
double 估算历史理论周期(const 彩票K线列表& lines);

// The number of positions a series or a cycle looks at (at least 1).
int 计算位置数量(const std::optional<std::vector<int>>& 位置索引列表 = std::nullopt,
                 const QString& 开奖号码示例 = QString());

}  // namespace K线规则
