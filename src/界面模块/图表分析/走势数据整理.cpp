/*
 * Turns stored draws into rows for the trend tables and describes the columns those rows are shown
 * under. Both public row functions run through the template 整理, which picks the chosen digits of
 * each draw, fills the common fields and hands the row to a filler for indicators or shapes. The
 * second half builds the partition lists and column widths for a position name and star level. The
 * two halves meet in plain text: field names equal partition endings, and many field values equal
 * column names, so a word changed on one side must change on the other.
 */
#include "界面模块/图表分析/走势数据整理.h"

#include "数据模块/号码属性计算.h"
#include "日志模块/日志工具.h"
#include "界面模块/图表分析/走势分析规则.h"
#include "界面模块/通用组件/走势图配色.h"

#include <algorithm>
#include <stdexcept>

namespace 走势数据整理 {

namespace {

日志器 整理日志() { return 获取日志器("界面模块.图表分析.走势数据整理"); }

// The digits of a row at the chosen indexes; throws when one is missing.
std::vector<int> 取选中号码(const QString& 号码文本, std::span<const int> indexes,
                            QString* chosen_text) {
  // The stored number has spaces between its digits. Without them an index is a plain position: in
  // "1 2 3 4 5", index 2 is the digit 3.
  QString digits = 号码文本;
  digits.remove(QLatin1Char(' '));
  std::vector<int> out;
  out.reserve(indexes.size());
  chosen_text->clear();
  for (int index : indexes) {
    // The bounds are tested before the character is read. The message counts positions from 1,
    // hence index + 1.
    if (index < 0 || index >= digits.size() || !digits[index].isDigit()) {
      throw std::runtime_error(
          QStringLiteral("号码 %1 没有第 %2 位").arg(号码文本).arg(index + 1).toStdString());
    }
    out.push_back(digits[index].digitValue());
    chosen_text->append(digits[index]);
  }
  return out;
}

int 求和(const std::vector<int>& digits) {
  int sum = 0;
  for (int d : digits) {
    sum += d;
  }
  return sum;
}

void 填公共字段(走势显示行& row, const 桌面开奖记录行& source, const std::vector<int>& digits) {
  row.期号 = 格式化期号紧凑显示(source.期号);
  row.完整期号 = source.期号;
  row.奖号 = source.开奖号码;
  for (int d : digits) {
    row.号码集合.insert(QString::number(d));
  }
  row.重复号码集合 = 走势分析规则::获取重复号码集合(digits);
}

// Digits 3, 8, 5 with an older sum of 9 give 和值 16, 振幅 7, 跨度 5 and 和尾 6. A negative older_sum
// means there is no older draw, and 振幅 is then 0. Which further fields are set depends on the
// digit count, with the same split into one, two and more as in 生成综合走势分区列表.
void 填指标字段(走势显示行& row, const std::vector<int>& digits, const QString& text,
                int older_sum) {
  const int sum = 求和(digits);
  const auto [low, high] = std::minmax_element(digits.begin(), digits.end());
  auto& f = row.字段;
  f.insert(QStringLiteral("和值"), QString::number(sum));
  f.insert(QStringLiteral("振幅"), QString::number(older_sum < 0 ? 0 : std::abs(sum - older_sum)));
  // For an empty list both iterators are the end iterator, so they must not be dereferenced.
  f.insert(QStringLiteral("跨度"), QString::number(digits.empty() ? 0 : *high - *low));
  f.insert(QStringLiteral("和尾"), QString::number(sum % 10));
  if (digits.size() == 1) {
    f.insert(走势分析规则::计算一星基础属性(digits[0], text));
  } else if (digits.size() == 2) {
    f.insert(走势分析规则::计算二星组合形态(digits, text));
  } else {
    f.insert(QStringLiteral("大小比"), 计算大小比(digits));
    f.insert(QStringLiteral("奇偶比"), 计算奇偶比(digits));
    f.insert(QStringLiteral("质合比"), 计算质合比(digits));
    f.insert(QStringLiteral("阴阳比"), 计算阴阳比(text));
    f.insert(QStringLiteral("曲直比"), 计算曲直比(text));
  }
}

// Counts digits by remainder modulo 3: 0, 3, 4, 8, 5 gives 2, 1 and 2 for routes 0, 1 and 2. The
// digits have to be non-negative, because the remainder is used as an array index. A single digit
// gets the three counts and no shape field.
void 填形态字段(走势显示行& row, const std::vector<int>& digits) {
  std::array<int, 3> routes{};
  for (int d : digits) {
    ++routes[static_cast<std::size_t>(d % 3)];
  }
  auto& f = row.字段;
  for (int r = 0; r < 3; ++r) {
    f.insert(QString::number(r) + QStringLiteral("路个数"),
             QString::number(routes[static_cast<std::size_t>(r)]));
  }
  if (digits.size() == 2) {
    f.insert(QStringLiteral("二星形态"), 走势分析规则::计算二星形态(digits));
  } else if (digits.size() == 3) {
    f.insert(QStringLiteral("三星形态"), 走势分析规则::计算三星形态(digits));
  } else if (digits.size() >= 4) {
    f.insert(QStringLiteral("组选"), 走势分析规则::计算组选(digits));
  }
}

// Fill receives the index i of the draw in the input, which is newest first, so it can reach the
// older neighbour at i + 1. A display count larger than the input is cut down to the input size.
template <typename Fill>
std::vector<走势显示行> 整理(std::span<const 桌面开奖记录行> rows, std::span<const int> indexes,
                             std::optional<std::size_t> shown, const char* warning, Fill fill) {
  const std::size_t count = std::min(rows.size(), shown.value_or(rows.size()));
  std::vector<走势显示行> out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // The try block covers one draw, so an unreadable one is logged and left out while the rest
    // still appear. A row is appended only after fill returns, which keeps half-filled rows out of
    // the result.
    try {
      QString text;
      const std::vector<int> digits = 取选中号码(rows[i].开奖号码, indexes, &text);
      走势显示行 row;
      填公共字段(row, rows[i], digits);
      fill(row, digits, text, i);
      out.push_back(std::move(row));
    } catch (const std::exception& error) {
      整理日志()->warn("{}{}", warning, error.what());
    }
  }
  // Reversed only once the loop is done, since fill works with indexes in the input order.
  std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace

QString 格式化期号紧凑显示(const QString& 期号) {
  const QString text = 期号.trimmed();
  if (text.isEmpty()) {
    return {};
  }
  QString digits;
  for (QChar c : text) {
    if (c.isDigit()) {
      digits.append(c);
    }
  }
  // With eight or more digits the last eight are split into two lines of four: 123456789012
  // becomes 5678 over 9012.
  if (digits.size() >= 8) {
    return digits.mid(digits.size() - 8, 4) + QLatin1Char('\n') + digits.right(4);
  }
  // Reached when the text is long but has fewer than eight digits. It is cut before its last four
  // characters, other characters included; anything shorter stays on one line.
  if (text.size() > 8) {
    return text.left(text.size() - 4) + QLatin1Char('\n') + text.right(4);
  }
  return text;
}

std::vector<走势显示行> 整理指标显示数据(std::span<const 桌面开奖记录行> 数据列表,
                                         std::span<const int> 位置索引列表,
                                         std::optional<std::size_t> 显示条数) {
  return 整理(
      数据列表, 位置索引列表, 显示条数, "整理指标数据行失败：",
      [&](走势显示行& row, const std::vector<int>& digits, const QString& text, std::size_t i) {
        // A sum of digits cannot be negative, so -1 is free to mean that no older draw exists.
        int older_sum = -1;
        // Compares with the full input instead of the display count, so the oldest shown row can
        // use a draw that is not shown itself. If that neighbour cannot be read, the exception
        // drops the current row too.
        if (i + 1 < 数据列表.size()) {
          QString older_text;
          older_sum = 求和(取选中号码(数据列表[i + 1].开奖号码, 位置索引列表, &older_text));
        }
        填指标字段(row, digits, text, older_sum);
      });
}

std::vector<走势显示行> 整理形态显示数据(std::span<const 桌面开奖记录行> 数据列表,
                                         std::span<const int> 位置索引列表,
                                         std::optional<std::size_t> 显示条数) {
  return 整理(数据列表, 位置索引列表, 显示条数, "整理形态数据行失败：",
              [](走势显示行& row, const std::vector<int>& digits, const QString&, std::size_t) {
                填形态字段(row, digits);
              });
}

namespace {

// The end is included: 9 gives ten columns, and a star level k gives k + 1.
QStringList 数字列(int last) {
  QStringList out;
  for (int i = 0; i <= last; ++i) {
    out << QString::number(i);
  }
  return out;
}

// The two sides add up to k, so k = 3 gives 0:3, 1:2, 2:1 and 3:0.
QStringList 比值列(int k) {
  QStringList out;
  for (int i = 0; i <= k; ++i) {
    out << QStringLiteral("%1:%2").arg(i).arg(k - i);
  }
  return out;
}

// The four pairs a two-digit 形态 text can take, as in 大大, 大小, 小大, 小小.
QStringList 形态列(QChar a, QChar b) {
  return {QString(a) + a, QString(a) + b, QString(b) + a, QString(b) + b};
}

// The 开奖数据 partition gets no position prefix, because 获取分区列宽 recognises it by its full name.
走势分区列表 起始分区(const QString& p) {
  using C = 走势图配色;
  return {{开奖数据分区名称, {QStringLiteral("期号"), QStringLiteral("奖号")}, C::分区开奖数据},
          {p + QStringLiteral("号码分布"), 数字列(9), C::分区号码分布}};
}

}  // namespace

走势分区列表 生成综合走势分区列表(const QString& p, int k) {
  using C = 走势图配色;
  走势分区列表 out = 起始分区(p);
  if (k == 1) {
    out.push_back({p + QStringLiteral("012路"),
                   {QStringLiteral("0路"), QStringLiteral("1路"), QStringLiteral("2路")},
                   C::分区深色});
    out.push_back(
        {p + QStringLiteral("大小"), {QStringLiteral("大"), QStringLiteral("小")}, C::分区浅色});
    out.push_back(
        {p + QStringLiteral("单双"), {QStringLiteral("单"), QStringLiteral("双")}, C::分区深色});
    out.push_back(
        {p + QStringLiteral("质合"), {QStringLiteral("质"), QStringLiteral("合")}, C::分区浅色});
    out.push_back(
        {p + QStringLiteral("阴阳"), {QStringLiteral("阴"), QStringLiteral("阳")}, C::分区深色});
    out.push_back(
        {p + QStringLiteral("曲直"), {QStringLiteral("曲"), QStringLiteral("直")}, C::分区浅色});
    out.push_back({p + QStringLiteral("振幅"), 数字列(9), C::分区号码分布});
  } else if (k == 2) {
    out.push_back({p + QStringLiteral("大小形态"), 形态列(u'大', u'小'), C::分区浅色});
    out.push_back({p + QStringLiteral("奇偶形态"), 形态列(u'奇', u'偶'), C::分区深色});
    out.push_back({p + QStringLiteral("质合形态"), 形态列(u'质', u'合'), C::分区浅色});
    out.push_back({p + QStringLiteral("阴阳形态"), 形态列(u'阴', u'阳'), C::分区深色});
    out.push_back({p + QStringLiteral("曲直形态"), 形态列(u'曲', u'直'), C::分区浅色});
  } else {
    out.push_back({p + QStringLiteral("大小比"), 比值列(k), C::分区浅色});
    out.push_back({p + QStringLiteral("奇偶比"), 比值列(k), C::分区深色});
    out.push_back({p + QStringLiteral("质合比"), 比值列(k), C::分区浅色});
    out.push_back({p + QStringLiteral("阴阳比"), 比值列(k), C::分区深色});
    out.push_back({p + QStringLiteral("曲直比"), 比值列(k), C::分区浅色});
  }
  return out;
}

// The layout is the same for each star level, so that parameter stays unnamed.
走势分区列表 生成指标走势分区列表(const QString& p, int) {
  using C = 走势图配色;
  走势分区列表 out = 起始分区(p);
  out.push_back({p + QStringLiteral("和尾"), 数字列(9), C::分区浅色});
  out.push_back(
      {p + QStringLiteral("指标"), {QStringLiteral("和值"), QStringLiteral("振幅")}, C::分区深色});
  out.push_back({p + QStringLiteral("跨度"), 数字列(9), C::分区号码分布});
  return out;
}

走势分区列表 生成形态走势分区列表(const QString& p, int k) {
  using C = 走势图配色;
  走势分区列表 out = 起始分区(p);
  if (k == 2) {
    out.push_back({p + QStringLiteral("二星形态"),
                   {QStringLiteral("对子"), QStringLiteral("上山"), QStringLiteral("下山")},
                   C::分区浅色});
  } else if (k == 3) {
    out.push_back({p + QStringLiteral("三星形态"),
                   {QStringLiteral("豹子"), QStringLiteral("组三"), QStringLiteral("组六")},
                   C::分区浅色});
  } else if (k >= 4) {
    out.push_back({p + QStringLiteral("组选"), 走势分析规则::获取组选列表(k), C::分区浅色});
  }
  // Up to k digits can share one route, so these columns run from 0 to k.
  out.push_back({p + QStringLiteral("0路个数"), 数字列(k), C::分区深色});
  out.push_back({p + QStringLiteral("1路个数"), 数字列(k), C::分区号码分布});
  out.push_back({p + QStringLiteral("2路个数"), 数字列(k), C::分区深色});
  return out;
}

std::vector<int> 获取分区列宽(const QString& 分区名称, int 列数) {
  if (分区名称 == 开奖数据分区名称) {
    std::vector<int> widths{70, 108};
    // Columns beyond the first two get 34, and fewer than two cut the list short. A negative count
    // is treated as zero.
    widths.resize(static_cast<std::size_t>(std::max(0, 列数)), 34);
    return widths;
  }
  // Longer endings first, so 大小比 is not read as 大小.
  static const std::vector<std::pair<QString, int>> kinds{
      {QStringLiteral("号码分布"), 48}, {QStringLiteral("大小形态"), 66},
      {QStringLiteral("奇偶形态"), 66}, {QStringLiteral("质合形态"), 66},
      {QStringLiteral("阴阳形态"), 66}, {QStringLiteral("曲直形态"), 66},
      {QStringLiteral("二星形态"), 86}, {QStringLiteral("三星形态"), 86},
      {QStringLiteral("0路个数"), 50},  {QStringLiteral("1路个数"), 50},
      {QStringLiteral("2路个数"), 50},  {QStringLiteral("大小比"), 66},
      {QStringLiteral("奇偶比"), 66},   {QStringLiteral("质合比"), 66},
      {QStringLiteral("阴阳比"), 66},   {QStringLiteral("曲直比"), 66},
      {QStringLiteral("012路"), 58},    {QStringLiteral("大小"), 58},
      {QStringLiteral("单双"), 58},     {QStringLiteral("质合"), 58},
      {QStringLiteral("阴阳"), 58},     {QStringLiteral("曲直"), 58},
      {QStringLiteral("振幅"), 48},     {QStringLiteral("和尾"), 48},
      {QStringLiteral("指标"), 78},     {QStringLiteral("跨度"), 48},
      {QStringLiteral("组选"), 86}};
  int width = 34;
  for (const auto& [ending, w] : kinds) {
    if (分区名称.endsWith(ending)) {
      width = w;
      break;
    }
  }
  return std::vector<int>(static_cast<std::size_t>(std::max(0, 列数)), width);
}

// Counts columns over all partitions; the indicator layout gives 2 + 10 + 10 + 2 + 10 = 34.
int 总列数(const 走势分区列表& 分区列表) {
  int total = 0;
  for (const 走势分区& p : 分区列表) {
    total += static_cast<int>(p.列名.size());
  }
  return total;
}

}  // namespace 走势数据整理
