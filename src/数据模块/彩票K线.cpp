#include "数据模块/彩票K线.h"

#include "common/utf8.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

namespace 彩票K线_文件 {

// The bar's prices, then its volume and amount when asked, in this order.
void 写入价格(nlohmann::ordered_json& out, const 彩票K线& bar, bool 包含成交字段) {
  out["open"] = bar.open;
  out["high"] = bar.high;
  out["low"] = bar.low;
  out["close"] = bar.close;
  if (包含成交字段) {
    out["volume"] = bar.volume;
    out["amount"] = bar.amount;
  }
}

}  // namespace 彩票K线_文件

nlohmann::ordered_json 彩票K线::转字典() const {
  nlohmann::ordered_json out;
  out["timestamp"] = utf8::from_qstring(timestamp);
  out["issue"] = utf8::from_qstring(issue);
  out["lottery_code"] = utf8::from_qstring(lottery_code);
  out["metric_name"] = utf8::from_qstring(metric_name);
  out["numbers"] = utf8::from_qstring(numbers);
  out["value"] = value;
  彩票K线_文件::写入价格(out, *this, true);
  return out;
}

nlohmann::ordered_json 彩票K线::转Kronos特征字典(bool 包含成交字段) const {
  nlohmann::ordered_json out;
  彩票K线_文件::写入价格(out, *this, 包含成交字段);
  return out;
}

nlohmann::ordered_json 彩票K线::转Kronos候选字典() const {
  nlohmann::ordered_json out;
  out["timestamp"] = utf8::from_qstring(timestamp);
  彩票K线_文件::写入价格(out, *this, true);
  out["issue"] = utf8::from_qstring(issue);
  out["lottery_code"] = utf8::from_qstring(lottery_code);
  out["metric_name"] = utf8::from_qstring(metric_name);
  out["numbers"] = utf8::from_qstring(numbers);
  out["value"] = value;
  return out;
}

namespace K线规则 {

std::vector<const 开奖数据行*> 按旧到新(const std::vector<开奖数据行>& rows) {
  std::vector<const 开奖数据行*> out;
  out.reserve(rows.size());
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) out.push_back(&*it);
  return out;
}

彩票K线列表 构建原始K线(const std::vector<const 开奖数据行*>& rows,
                        const std::vector<double>& values, const QString& lottery_code,
                        const QString& metric_name) {
  彩票K线列表 out;
  const std::size_t count = std::min(rows.size(), values.size());
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const 开奖数据行& row = *rows[i];
    const double close = values[i];
    const double open = i == 0 ? close : values[i - 1];
    // Built in place: a refresh makes 100000 of these.
    out.emplace_back(彩票K线{row.开奖时间.isEmpty() ? row.期号 : row.开奖时间, row.期号,
                             lottery_code, metric_name, row.开奖号码, close, open,
                             std::max(open, close), std::min(open, close), close, 1.0, 0.0});
  }
  return out;
}

namespace {
bool 按类型命中(const 彩票K线& line, bool frequency) {
  if (frequency) return line.value > 0 || line.close > 0;
  return line.value == 0 || line.close == 0;  // an omission is 0 on the hit
}
}  // namespace

bool 判断K线是否命中(const 彩票K线& line) {
  return 按类型命中(line, line.metric_name.contains(u"频率"));
}

bool 命中判断器::operator()(const 彩票K线& line) {
  // Keyed by the text itself, held in a copy of our own: a freed name's
  // address can be reused by another series' name of the same length. The
  // units are compared directly; the bars of a chart all ask with one name.
  const QString& name = line.metric_name;
  const bool same =
      m_known && name.size() == m_name.size() &&
      (name.isEmpty() || std::memcmp(name.constData(), m_name.constData(),
                                     static_cast<std::size_t>(name.size()) * sizeof(QChar)) == 0);
  if (!same) {
    m_name = QString(name.constData(), name.size());
    m_known = true;
    m_frequency = name.contains(u"频率");
  }
  return 按类型命中(line, m_frequency);
}

double 估算历史理论周期(const 彩票K线列表& lines) {
  命中判断器 is_hit;
  const std::size_t hits =
      static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), std::ref(is_hit)));
  if (lines.empty() || hits == 0) return std::numeric_limits<double>::infinity();
  return static_cast<double>(lines.size()) / static_cast<double>(hits);
}

int 计算位置数量(const std::optional<std::vector<int>>& 位置索引列表, const QString& 示例) {
  if (位置索引列表 && !位置索引列表->empty()) return static_cast<int>(位置索引列表->size());
  QString compact = 示例;
  compact.remove(u' ');
  if (!compact.isEmpty()) return static_cast<int>(compact.size());
  return 1;
}

}  // namespace K线规则
