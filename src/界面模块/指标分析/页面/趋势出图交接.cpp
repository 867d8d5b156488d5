/*
 * Turns a chart payload from another page into a selection on the trend page. 接收 settles the
 * source name used in messages and turns exceptions into a log entry and a warning. 应用 first
 * checks and cleans the payload, and refuses it before anything on the page has changed. Then it
 * switches star and position, and either outputs the number packages or opens the position's
 * default chart.
 */
#include "界面模块/指标分析/页面/趋势出图交接.h"

#include "日志模块/日志工具.h"
#include "界面模块/指标分析/页面/趋势页面上下文.h"
#include "界面模块/指标分析/页面/趋势顶部控制区Mixin.h"

#include <QStringList>

#include <algorithm>
#include <exception>
#include <set>

namespace 趋势出图交接_文件 {

日志器 页面日志() { return 获取日志器("界面模块.指标分析"); }

// A same-screen item's indexes kept within 0..highest-1.
std::vector<int> 同屏索引(const std::vector<int>& indexes, int highest) {
  std::vector<int> out;
  // Order and duplicates are kept. A dropped index shortens the list, and the callers then reject
  // the item by its length: with highest 5, {0,1,5} becomes {0,1} and no longer fits star 3.
  for (int n : indexes) {
    if (n >= 0 && n < highest) out.push_back(n);
  }
  return out;
}

QString 位置索引文本(const std::vector<int>& values) {
  QStringList texts;
  for (int value : values) texts << QString::number(value);
  return texts.join(',');
}

// A bounded summary of a payload for the log: counts plus the first items.
QString 数据包摘要(const 趋势出图数据& payload) {
  QStringList first;
  for (qsizetype i = 0; i < std::min<qsizetype>(5, payload.号码包列表.size()); ++i) {
    first << payload.号码包列表[i].left(40);
  }
  return QStringLiteral(
             "来源=%1，星级=%2，位置名称=%3，位置索引列表=[%4]，号码包列表=%5项[%6]，"
             "同屏位置列表=%7项，按位置胆码列表=%8项")
      .arg(payload.来源.left(80))
      .arg(payload.星级)
      .arg(payload.位置名称.left(80), 位置索引文本(payload.位置索引列表))
      .arg(payload.号码包列表.size())
      .arg(first.join(','))
      .arg(payload.同屏位置列表.size())
      .arg(payload.按位置胆码列表.size());
}

}  // namespace 趋势出图交接_文件

using namespace 趋势出图交接_文件;

bool 趋势出图交接::接收(const 趋势出图数据& 数据包, const QString& 默认来源) {
  QString source = 数据包.来源.trimmed();
  if (source.isEmpty()) source = 默认来源;
  if (source.isEmpty()) source = QStringLiteral("外部页面");
  try {
    return 应用(数据包, source);
  } catch (const std::exception& error) {
    页面日志()->error(
        "{}联动趋势出图失败：彩种={}，玩法={}，位置={}，数据包={}\n{}", source.toStdString(),
        m_数据.彩种代码().toStdString(), m_数据.选择().输出().趋势类型.toStdString(),
        m_数据.选择().位置名称().toStdString(), 数据包摘要(数据包).toStdString(), error.what());
    m_部件.显示警告(
        QStringLiteral("趋势分析"),
        source + QStringLiteral("出图失败，请检查位置和号码后重试；详细原因已写入运行日志"));
    return false;
  }
}

bool 趋势出图交接::应用(const 趋势出图数据& 数据包, const QString& 来源) {
  const std::vector<int>& indexes = 数据包.位置索引列表;
  if (indexes.empty()) {
    m_部件.显示警告(QStringLiteral("趋势分析"),
                    来源 + QStringLiteral("没有传入有效位置，暂时无法出图"));
    return false;
  }
  const int highest = m_数据._获取当前彩种最大星级();
  const int count = static_cast<int>(indexes.size());
  // The number of indexes wins over a star that contradicts it: star 2 with three indexes and
  // highest 5 becomes 3. max(1, highest) keeps the clamp's upper bound from falling below its
  // lower one.
  int star = 数据包.星级 != 0 ? 数据包.星级 : count;
  star = std::clamp(star, 1, std::max(1, highest));
  if (star != count) star = std::clamp(count, 1, std::max(1, highest));

  QString target = 数据包.位置名称.trimmed();
  if (target.isEmpty()) target = 趋势位置::索引列表名称(indexes);
  const QStringList& positions = 趋势位置::星级位置列表(star);
  int row = -1;
  for (int i = 0; i < positions.size(); ++i) {
    // A row matches by name or by its parsed indexes, so a payload whose name is written
    // differently still finds its position. The first match wins.
    if (positions[i] == target || 趋势位置::解析位置索引列表(positions[i]) == indexes) {
      row = i;
      break;
    }
  }
  if (row < 0) {
    m_部件.显示警告(QStringLiteral("趋势分析"),
                    QStringLiteral("趋势分析暂时没有 ") + target + QStringLiteral(" 这个位置"));
    return false;
  }

  QStringList numbers;
  std::set<QString> seen;
  for (const QString& item : 数据包.号码包列表) {
    // Separators are stripped before the length check, so for star 3 "1-2-3" counts as "123" while
    // "12" is dropped. Repeats are dropped too, and the first-seen order stays.
    QString digits;
    for (const QChar c : item) {
      if (c.isDigit()) digits += c;
    }
    if (digits.size() == std::max(1, star) && seen.insert(digits).second) numbers << digits;
  }
  // An empty package list is allowed and can lead to the default chart; a list with no usable
  // entry is refused.
  if (!数据包.号码包列表.isEmpty() && numbers.isEmpty()) {
    m_部件.显示警告(QStringLiteral("趋势分析"),
                    来源 + QStringLiteral("传入的出号号码长度不匹配，暂时无法出图"));
    return false;
  }

  std::vector<同屏位置项> same_screen;
  std::set<std::vector<int>> seen_indexes;
  for (const 同屏位置项& item : 数据包.同屏位置列表) {
    if (same_screen.size() >= 10) break;
    std::vector<int> converted = 同屏索引(item.位置索引列表, highest);
    // Index lists are compared in order, so {0,1} and {1,0} count as different positions. At most
    // ten are kept.
    if (static_cast<int>(converted.size()) != star || !seen_indexes.insert(converted).second) {
      continue;
    }
    QString name = item.位置名称.trimmed();
    if (name.isEmpty()) name = 趋势位置::索引列表名称(converted);
    same_screen.push_back({name, std::move(converted)});
  }

  std::vector<按位置号码集合项> per_position;
  std::set<std::vector<int>> seen_sets;
  for (const 按位置号码集合项& item : 数据包.按位置胆码列表) {
    if (per_position.size() >= 10) break;
    std::vector<int> converted = 同屏索引(item.位置索引列表, highest);
    if (static_cast<int>(converted.size()) != star || seen_sets.contains(converted)) continue;
    // The set sorts the digits and removes repeats: 9, 3, 3, 12 becomes 3, 9.
    std::set<int> digits;
    for (int d : item.胆码列表) {
      if (d >= 0 && d <= 9) digits.insert(d);
    }
    if (digits.empty()) continue;
    // Recorded only once the item has usable digits, so an item without any does not block a later
    // one for the same position.
    seen_sets.insert(converted);
    按位置号码集合项 entry;
    entry.位置名称 = item.位置名称.trimmed();
    if (entry.位置名称.isEmpty()) entry.位置名称 = 趋势位置::索引列表名称(converted);
    entry.位置索引列表 = std::move(converted);
    entry.胆码列表.assign(digits.begin(), digits.end());
    entry.标签 = item.标签.trimmed();
    entry.当期号码 = item.当期号码.trimmed();
    entry.跨度 = item.跨度;
    per_position.push_back(std::move(entry));
  }

  m_部件.顶部控制区().勾选星级按钮(star);
  // The star is switched before the row is set, because the row counts within that star's position
  // list.
  m_选择._切换星级(star);
  const QString position = positions[row];
  m_部件.顶部控制区().设为当前位置行(row);

  if (!numbers.isEmpty() || !per_position.empty()) {
    // The flag is set before the position is chosen; the default chart path at the end does the
    // same with true.
    m_数据.选择().设置操作区已选择(false);
    m_选择._选择控制区位置(position);
    QString trend = 数据包.趋势类型.trimmed();
    if (trend.isEmpty()) trend = 来源 + QStringLiteral("出图");
    QString object = 数据包.对象类型.trimmed();
    if (object.isEmpty()) object = 来源 + QStringLiteral("号码包");
    const QString& label = 数据包.图表显示标签;
    const QString& label_type = 数据包.图表显示对象类型;
    if (m_部件.输入操作() != nullptr) {
      m_部件.输入操作()->设置号码包出图状态(
          {numbers, trend, object, same_screen, per_position, label, label_type});
    } else {
      // Until the package output is plugged in: the same selection it makes.
      m_选择._退出画布单图聚焦();
      趋势选择 output = 趋势选择::新输出(trend);
      if (!numbers.isEmpty()) output.号码包列表 = numbers;
      output.号码包对象类型 = object;
      output.号码包显示标签 = label.trimmed();
      output.号码包显示对象类型 = label_type.trimmed();
      output.同屏位置列表 = same_screen;
      output.按位置号码集合列表 = per_position;
      m_数据.选择().设置输出(std::move(output));
      // The old scopes belong to the previous output, so they are cleared after the new output is
      // set and before the refresh is requested.
      m_数据.出图结果().清空图表口径映射();
      m_部件.显示画布(true);
      m_刷新._刷新趋势图();
    }
    QString text = QStringLiteral("已从") + 来源 + QStringLiteral("打开");
    if (!per_position.empty()) {
      text += QString::number(per_position.size()) + QStringLiteral("图按位置胆码同屏");
    } else if (!same_screen.empty()) {
      text += QString::number(same_screen.size()) + QStringLiteral("图同屏");
    } else {
      text += position;
    }
    // Counts the packages if there are any, else the digit groups: 12 packages give "共12注".
    text += QStringLiteral("，共") +
            (!numbers.isEmpty() ? QString::number(numbers.size()) + QStringLiteral("注")
                                : QString::number(per_position.size()) + QStringLiteral("组胆码"));
    m_部件.更新状态文本(text);
    return true;
  }
  // Reached when neither packages nor per-position digits remain; a same-screen list alone also
  // ends here.
  m_数据.选择().设置操作区已选择(true);
  m_选择._选择控制区位置(position);
  m_部件.更新状态文本(QStringLiteral("已从") + 来源 + QStringLiteral("打开") + position +
                      QStringLiteral("默认趋势图"));
  return true;
}
