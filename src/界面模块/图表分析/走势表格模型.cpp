/*
 * Builds the whole trend table as plain data in one pass over the rows. The partitions fix the
 * column order, and widths, data cells, summary cells and polyline columns follow that same order.
 * Hit and omission counters are kept in the model under the partition name and advance row by row,
 * so the summary rows have to come after the last data row. The polylines come last because they
 * read the hit marks left in the finished cells.
 */
#include "界面模块/图表分析/走势表格模型.h"

#include "界面模块/图表分析/走势分析规则.h"
#include "界面模块/通用组件/走势图配色.h"

namespace {

using C = 走势图配色;

// The values a row takes in a partition: its digit set for the digit
// distribution, else the one field named by the partition's ending.
QSet<QString> 当前值(const 走势显示行& row, const QString& partition, const QString& position) {
  if (partition == position + QStringLiteral("号码分布")) {
    return row.号码集合;
  }
  // The position prefix is cut off by length without being compared, so the partition name must
  // begin with it: position + "跨度" looks up the field "跨度". The set holds one value.
  return {row.值(partition.mid(position.size()))};
}

走势单元格 普通格(QString text, const QString& background, const QString& foreground, bool bold) {
  走势单元格 cell;
  cell.文本 = std::move(text);
  cell.背景色 = background;
  cell.前景色 = foreground;
  cell.加粗 = bold;
  return cell;
}

}  // namespace

走势表格模型 构建走势表格模型(const std::vector<走势显示行>& 行列表, 走势分区列表 分区列表,
                              const QString& 位置名称) {
  走势表格模型 model;
  model.分区列表 = std::move(分区列表);
  for (const 走势分区& p : model.分区列表) {
    const std::vector<int> widths =
        走势数据整理::获取分区列宽(p.分区名称, static_cast<int>(p.列名.size()));
    model.列宽.insert(model.列宽.end(), widths.begin(), widths.end());
    // The indicator partition gets counters here too, but its cells skip the counting and its
    // summary shows a dash.
    if (p.分区名称 != 开奖数据分区名称) {
      model.统计.insert(p.分区名称,
                        std::vector<走势列统计>(static_cast<std::size_t>(p.列名.size())));
    }
  }
  const QString indicator = 位置名称 + QStringLiteral("指标");
  const int columns = static_cast<int>(model.列宽.size());
  model.数据行.reserve(行列表.size());

  for (std::size_t r = 0; r < 行列表.size(); ++r) {
    const 走势显示行& row = 行列表[r];
    std::vector<走势单元格> cells;
    cells.reserve(static_cast<std::size_t>(columns));
    for (const 走势分区& p : model.分区列表) {
      const QString background = r % 2 == 0 ? p.背景色 : C::分区交替背景(p.背景色);
      if (p.分区名称 == 开奖数据分区名称) {
        走势单元格 issue = 普通格(row.期号, background, C::普通前景色, false);
        issue.提示 = row.完整期号;
        cells.push_back(std::move(issue));
        cells.push_back(普通格(row.奖号, background, C::奖号前景色, true));
        continue;
      }
      // Two cells are pushed whatever the column list says, here and for the draw data, so both
      // partitions must list two columns or later cells shift against the widths.
      if (p.分区名称 == indicator) {
        cells.push_back(普通格(row.值(QStringLiteral("和值")), background, C::普通前景色, true));
        cells.push_back(普通格(row.值(QStringLiteral("振幅")), background, C::普通前景色, true));
        continue;
      }
      const QSet<QString> values = 当前值(row, p.分区名称, 位置名称);
      std::vector<走势列统计>& stats = model.统计[p.分区名称];
      const bool ball = 走势分析规则::是否圆球分区(p.分区名称);
      for (qsizetype c = 0; c < p.列名.size(); ++c) {
        const QString& name = p.列名[c];
        走势列统计& s = stats[static_cast<std::size_t>(c)];
        const bool hit = values.contains(name);
        // For miss, miss, hit, hit, miss the omission count runs 1, 2, 0, 0, 1 and the cells show
        // 1, 2, name, name, 1; the longest omission and the longest run both end at 2.
        if (hit) {
          ++s.出现次数;
          ++s.当前连出;
          s.当前遗漏 = 0;
          s.最大连出 = std::max(s.最大连出, s.当前连出);
        } else {
          ++s.当前遗漏;
          s.最大遗漏 = std::max(s.最大遗漏, s.当前遗漏);
          s.当前连出 = 0;
        }
        走势单元格 cell = 普通格(hit ? name : QString::number(s.当前遗漏), background,
                                 hit ? C::命中前景色 : C::遗漏前景色, hit);
        if (hit) {
          cell.命中 = true;
          cell.圆球 = ball;
          cell.圆点色 = 走势分析规则::获取号码分布圆球颜色(p.分区名称, name, row.重复号码集合);
        }
        cells.push_back(std::move(cell));
      }
    }
    model.数据行.push_back(std::move(cells));
  }

  // Summary rows: the titles span the draw-data columns, then one statistic per column.
  for (int s = 0; s < 3; ++s) {
    std::vector<走势单元格> cells;
    cells.reserve(static_cast<std::size_t>(columns));
    for (const 走势分区& p : model.分区列表) {
      if (p.分区名称 == 开奖数据分区名称) {
        cells.push_back(普通格(走势汇总标题()[s], C::表头背景色, C::表头前景色, true));
        cells.push_back(普通格({}, C::表头背景色, C::表头前景色, true));
        continue;
      }
      const auto stats = model.统计.constFind(p.分区名称);
      for (qsizetype c = 0; c < p.列名.size(); ++c) {
        QString text = QStringLiteral("—");
        if (p.分区名称 != indicator && stats != model.统计.constEnd()) {
          const 走势列统计& v = (*stats)[static_cast<std::size_t>(c)];
          // The index s follows the order of the titles: 0 occurrences, 1 longest run, 2 longest
          // omission.
          text = QString::number(s == 0 ? v.出现次数 : s == 1 ? v.最大连出 : v.最大遗漏);
        }
        cells.push_back(普通格(text, C::汇总背景色, C::汇总前景色, false));
      }
    }
    model.汇总行.push_back(std::move(cells));
  }

  // Polylines through the first ball hit of each row of the span, sum-tail and amplitude
  // partitions.
  int start = 0;
  for (const 走势分区& p : model.分区列表) {
    const int width = static_cast<int>(p.列名.size());
    if (p.分区名称.endsWith(QStringLiteral("跨度")) ||
        p.分区名称.endsWith(QStringLiteral("和尾")) ||
        p.分区名称.endsWith(QStringLiteral("振幅"))) {
      走势折线 line;
      line.颜色 = 走势分析规则::获取命中颜色(p.分区名称);
      for (std::size_t r = 0; r < model.数据行.size(); ++r) {
        for (int c = start; c < start + width; ++c) {
          const 走势单元格& cell = model.数据行[r][static_cast<std::size_t>(c)];
          // A row without a ball adds no point, so the line runs straight from the row before it
          // to the row after.
          if (cell.命中 && cell.圆球) {
            line.点.emplace_back(static_cast<int>(r), c);
            break;
          }
        }
      }
      if (line.点.size() >= 2) {
        model.折线列表.push_back(std::move(line));
      }
    }
    // Partitions without a line advance the first column too; otherwise later lines would read the
    // wrong cells.
    start += width;
  }
  return model;
}
