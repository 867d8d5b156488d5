/*
 * Loads draws in the background, turns them into rows of text and shows these in a read-only
 * table. 加载真实数据 starts a task that queries the service and runs 整理开奖显示数据; its result goes to 更新显示,
 * which rebuilds all rows. A failed load is logged and empties the table, while a draw that cannot
 * be parsed costs only the rows that depend on it.
 */
#include "界面模块/通用组件/开奖数据表格.h"

#include "数据模块/号码属性计算.h"
#include "数据模块/桌面开奖查询服务.h"
#include "日志模块/日志工具.h"
#include "界面模块/主题配置.h"
#include "界面模块/通用组件/table_view_utils.h"
#include "界面模块/通用组件/走势图配色.h"
#include "网络数据平台/默认彩种配置.h"

#include <QHeaderView>

#include <algorithm>
#include <stdexcept>

namespace {

日志器 表格日志() { return 获取日志器("界面模块.数据列表.开奖数据表格"); }

// Spaces are dropped and each remaining digit becomes one value, so "1 2 3" gives 1, 2, 3. Empty
// text or another character throws, so a returned list is never empty.
std::vector<int> 数字列表(const QString& text) {
  QString digits = text;
  digits.remove(QLatin1Char(' '));
  if (digits.isEmpty()) {
    throw std::runtime_error("开奖号码为空");
  }
  std::vector<int> out;
  for (QChar c : digits) {
    if (!c.isDigit()) {
      throw std::runtime_error(QStringLiteral("开奖号码含非数字字符：%1").arg(text).toStdString());
    }
    out.push_back(c.digitValue());
  }
  return out;
}

int 和(const std::vector<int>& digits) {
  int sum = 0;
  for (int d : digits) {
    sum += d;
  }
  return sum;
}

}  // namespace

DrawDataTable::DrawDataTable(QWidget* parent, const QString& 彩种代码, int 默认期数_,
                             std::shared_ptr<const 桌面开奖查询服务> 数据服务)
    : QTableWidget(parent),
      m_当前彩种代码(彩种代码.isEmpty() ? 默认彩种代码() : 彩种代码),
      m_默认期数(默认期数_),
      m_service(数据服务 ? std::move(数据服务) : std::make_shared<const 桌面开奖查询服务>()) {
  初始化界面();
}

void DrawDataTable::初始化界面() {
  setStyleSheet(主题配置::开奖数据表格样式());
  setColumnCount(static_cast<int>(表头列表.size()));
  setHorizontalHeaderLabels(表头列表);
  setShowGrid(true);
  setGridStyle(Qt::SolidLine);
  setAlternatingRowColors(true);
  verticalHeader()->hide();
  const int widths[] = {100, 140, 80, 80, 80};
  for (int c = 0; c < columnCount(); ++c) {
    setColumnWidth(c, c < 5 ? widths[c] : 90);
  }
  horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  enable_whole_row_display(this, 45);
}

void DrawDataTable::加载真实数据(const std::optional<QString>& 彩种代码, std::optional<int> 期数) {
  // A given lottery code is kept for later loads, whereas a given count applies to this load only.
  if (彩种代码) {
    m_当前彩种代码 = *彩种代码;
  }
  const int count = 期数.value_or(m_默认期数);
  m_tasks.启动(
      QStringLiteral("加载"),
      [service = m_service, code = m_当前彩种代码, count](const 取消令牌&) {
        // One draw more than shown: the oldest shown row needs its neighbour's sum.
        const 开奖数据行列表 rows = service->读取最新数据(code, count + 1, false);
        // A negative count is treated as 0 before the unsigned conversion, which would otherwise
        // turn it into a huge number.
        return 整理开奖显示数据(*rows, static_cast<std::size_t>(std::max(0, count)));
      },
      [this](std::vector<QStringList> rows) { 更新显示(rows); },
      [this](std::exception_ptr error) {
        表格日志()->error("加载真实开奖数据失败：{}",
                          后台任务::失败文本(error, QStringLiteral("未知错误")).toStdString());
        更新显示({});
      });
}

std::vector<QStringList> DrawDataTable::整理开奖显示数据(std::span<const 桌面开奖记录行> rows,
                                                         std::size_t 显示条数) {
  std::vector<QStringList> out;
  const std::size_t shown = std::min(rows.size(), 显示条数);
  for (std::size_t i = 0; i < shown; ++i) {
    // Caught per row, so one bad draw is logged and left out while the rest still show. A bad
    // older neighbour drops the row too, as its sum is needed.
    try {
      const std::vector<int> digits = 数字列表(rows[i].开奖号码);
      const int sum = 和(digits);
      // Digits 1 2 3 sum to 6; if the next older draw is 4 5 6, with sum 15, the amplitude is 9.
      // Without an older draw it is 0.
      const int amplitude =
          i + 1 < rows.size() ? std::abs(sum - 和(数字列表(rows[i + 1].开奖号码))) : 0;
      // Dereferencing both results relies on the list having at least one digit, which 数字列表
      // ensures.
      const auto [low, high] = std::minmax_element(digits.begin(), digits.end());
      const QString text = rows[i].开奖号码;
      out.push_back({rows[i].期号, text, QString::number(sum), QString::number(*high - *low),
                     QString::number(amplitude), 计算大小比(digits), 计算奇偶比(digits),
                     计算质合比(digits), 计算阴阳比(text), 计算曲直比(text)});
    } catch (const std::exception& error) {
      表格日志()->warn("整理开奖数据行失败：{}", error.what());
    }
  }
  return out;
}

void DrawDataTable::更新显示(const std::vector<QStringList>& rows) {
  // Going through zero rows deletes the old items, so no cell survives from a longer row.
  setRowCount(0);
  QFont font(主题配置::字体族, 14);
  QFont bold = font;
  bold.setBold(true);
  setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    setRowHeight(r, 45);
    const QStringList& values = rows[static_cast<std::size_t>(r)];
    // Bounded by both sizes, so rows passed in by other callers may be shorter or longer than the
    // header.
    for (int c = 0; c < std::min<int>(static_cast<int>(values.size()), columnCount()); ++c) {
      auto* item = new QTableWidgetItem(values[c]);
      item->setTextAlignment(Qt::AlignCenter);
      item->setFont(c == 1 ? bold : font);
      item->setForeground(QColor(c == 0   ? 主题配置::主色浅
                                 : c == 1 ? 走势图配色::奖号前景色
                                          : 主题配置::文本色));
      // The table takes ownership of the item.
      setItem(r, c, item);
    }
  }
  enable_whole_row_display(this)->apply();
}

void DrawDataTable::on_issue_changed(const QString& 期号) {
  // Only logs the issue; the rows shown stay as they are.
  if (!期号.isEmpty()) {
    表格日志()->info("切换到期号：{}", 期号.toStdString());
  }
}
