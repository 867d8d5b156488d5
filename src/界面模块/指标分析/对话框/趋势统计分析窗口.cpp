/*
 * Shows a finished statistics result as a modal dialog of stacked cards, with two hand-painted bar
 * charts and two tables. The constructor does all the layout in one pass: it opens a card,
 * receives that card's inner layout, fills it, then opens the next. Small static formatters turn
 * fractions and counts into text for the tiles, the tables and the clipboard summary. The dialog
 * works from its own copy of the result, so the copy button still has the data after construction.
 */
#include "界面模块/指标分析/对话框/趋势统计分析窗口.h"

#include "界面模块/主题配置.h"
#include "界面模块/通用组件/table_view_utils.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using 主题 = 主题配置;

// Limits the bars drawn and also appears in the note about the cut, so both change together.
constexpr int kDrawnItems = 24;

// The label has no parent yet; the layout it is added to supplies one. Wrapping lets long
// conclusions grow downward instead of widening the dialog.
QLabel* 统计文字(const QString& text, const QString& style) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  label->setStyleSheet(style);
  return label;
}

QString 统计周期文本(double cycle) {
  if (!std::isfinite(cycle) || cycle <= 0) return QStringLiteral("无穷");
  return QString::number(cycle, 'f', 3);
}

}  // namespace

StreakDistributionChart::StreakDistributionChart(const QString& 标题, const QString& 柱颜色,
                                                 QWidget* parent)
    : QWidget(parent), m_title(标题), m_color(柱颜色) {
  setMinimumHeight(230);
  // With no size hint of its own, the Fixed policy holds the chart at the minimum height of 230,
  // while its width follows the layout.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Keeps a copy and only schedules a repaint; the drawing happens later in paintEvent.
void StreakDistributionChart::set_items(const std::vector<StreakDistributionItem>& items) {
  m_items = items;
  update();
}

void StreakDistributionChart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), QColor(主题::输入框色));
  p.setPen(QColor(主题::文本色));
  p.drawText(QPointF(16, 24), m_title);
  // Leaves 42 pixels on the left for axis numbers, 16 on the right, 44 above for the title and 38
  // below for the lengths. At a height of 230 the plot is 148 high. The floor of 40 keeps the
  // sizes positive in a tiny widget.
  const QRectF plot(42, 44, std::max(40, width() - 58), std::max(40, height() - 82));
  const QColor muted(主题::次要文本色);
  if (m_items.empty()) {
    p.setPen(muted);
    p.drawText(plot, Qt::AlignCenter, QStringLiteral("暂无可统计的连续分布"));
    return;
  }
  // The empty case has returned already, so n is at least 1 and can be a divisor below.
  const int n = std::min<int>(kDrawnItems, static_cast<int>(m_items.size()));
  int top = 0;
  // The scale comes from all items, including those past the drawing limit, so a tall undrawn item
  // still lowers the visible bars.
  for (const auto& item : m_items) top = std::max(top, item.count);
  // If every count is zero, 1 stands in as the scale and avoids a division by zero.
  if (top == 0) top = 1;
  const double gap = std::max(4.0, plot.width() * 0.008);
  // n bars and n + 1 gaps share the width. A plot 402 wide with 24 items has a gap of 4, so each
  // bar gets (402 - 100) / 24, about 12.6 pixels.
  const double bar = std::max(8.0, (plot.width() - gap * (n + 1)) / n);
  // Grid lines at thirds of the scale, labelled with rounded counts: a top of 10 gives 0, 3, 7 and
  // 10.
  for (const double fraction : {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0}) {
    const double y = plot.bottom() - plot.height() * fraction;
    p.setPen(QColor(QStringLiteral("#23445d")));
    p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    p.setPen(muted);
    p.drawText(QRectF(0, y - 8, 36, 16), Qt::AlignRight | Qt::AlignVCenter,
               QString::number(std::lround(top * fraction)));
  }
  for (int i = 0; i < n; ++i) {
    const auto& item = m_items[static_cast<std::size_t>(i)];
    // Multiplying by the floating-point height first avoids integer division. The floor of 2 keeps
    // small counts visible: 1 of 200 on a 148 pixel plot would be only 0.74 high.
    const double h = std::max(2.0, plot.height() * item.count / top);
    const double left = plot.left() + gap + i * (bar + gap);
    // Widget y grows downward, so a bar starts at the bottom minus its height.
    const QRectF column(left, plot.bottom() - h, bar, h);
    QPainterPath path;
    path.addRoundedRect(column, 2, 2);
    p.fillPath(path, QColor(m_color));
    p.setPen(QColor(QStringLiteral("#ffe1a3")));
    // The count sits just above its bar; for the tallest bar it lands in the margin reserved over
    // the plot. The text box is wider than the bar by 8 pixels on each side.
    p.drawText(QRectF(left - 8, column.top() - 18, bar + 16, 16), Qt::AlignCenter,
               QString::number(item.count));
    p.setPen(muted);
    p.drawText(QRectF(left - 8, plot.bottom() + 8, bar + 16, 18), Qt::AlignCenter,
               QString::number(item.length));
  }
  if (static_cast<int>(m_items.size()) > kDrawnItems) {
    p.setPen(muted);
    p.drawText(QRectF(plot.right() - 120, 18, 112, 18), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("仅显示前%1档").arg(kDrawnItems));
  }
}

// Expects a fraction, not a percentage: 0.1234 gives "12.34%".
QString TrendStatAnalysisDialog::百分比(double value) {
  return QString::number(value * 100.0, 'f', 2) + QLatin1Char('%');
}

QString TrendStatAnalysisDialog::带符号百分比(double value) {
  return (value >= 0 ? QStringLiteral("+") : QStringLiteral("-")) + 百分比(std::abs(value));
}

QString TrendStatAnalysisDialog::千分位(long long value) {
  QString digits = QString::number(std::llabs(value));
  // Works from the right so earlier inserts do not shift later positions: 1234567 gets commas at 4
  // and then 1, giving "1,234,567". The index must be signed because it passes below zero. Leaving
  // the sign out until the end keeps -123 from becoming "-,123".
  for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char(','));
  return value < 0 ? QLatin1Char('-') + digits : digits;
}

TrendStatAnalysisDialog::TrendStatAnalysisDialog(QWidget* parent,
                                                 const TrendStatAnalysisResult& 结果)
    : QDialog(parent), m_result(结果) {
  // Refers to the member copy, not the argument, so it matches what the summary reads later.
  const auto& r = m_result;
  setWindowTitle(QStringLiteral("统计分析"));
  setModal(true);
  resize(980, 760);
  setStyleSheet(
      QStringLiteral(
          "QDialog { background: %1; font-family: \"%2\"; }"
          "QLabel { background: transparent; border: none; }"
          "QPushButton { color: %3; background: %4; border: 1px solid %5; border-radius: 6px;"
          " padding: 6px 10px; }"
          "QPushButton:hover { color: %6; border-color: %7; background: %8; }")
          .arg(主题::背景色, 主题::字体族, 主题::主色浅, 主题::按钮默认色, 主题::边框色,
               主题::文本色, 主题::主色, 主题::按钮悬停色));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(16, 16, 16, 16);
  root->setSpacing(12);

  auto* top = new QHBoxLayout;
  top->setSpacing(10);
  auto* title = new QLabel(QStringLiteral("统计分析"));
  title->setStyleSheet(主题::标题文字样式(20));
  top->addWidget(title);
  auto* subtitle =
      new QLabel(r.position_name + QStringLiteral(" / ") + r.object_name + QStringLiteral(" / ") +
                 r.start_issue + QStringLiteral(" 至 ") + r.end_issue);
  subtitle->setStyleSheet(主题::说明文字样式(13));
  top->addWidget(subtitle, 1);
  auto* copy = new QPushButton(QStringLiteral("复制摘要"));
  copy->setFixedWidth(92);
  copy->setCursor(Qt::PointingHandCursor);
  // With this as context object, the connection ends together with the dialog.
  connect(copy, &QPushButton::clicked, this, [this] { 复制摘要(); });
  top->addWidget(copy);
  auto* close = new QPushButton(QStringLiteral("关闭"));
  close->setFixedWidth(76);
  close->setCursor(Qt::PointingHandCursor);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  top->addWidget(close);
  root->addLayout(top);

  auto* scroll = new QScrollArea;
  // Lets the body follow the viewport's width, so cards and wrapped text reflow when the dialog is
  // resized.
  scroll->setWidgetResizable(true);
  scroll->setStyleSheet(主题::图表滚动区样式());
  auto* body = new QWidget;
  auto* sections = new QVBoxLayout(body);
  sections->setSpacing(12);
  sections->setContentsMargins(0, 0, 0, 0);

  // Each 创建区块 call below points this at the newest card's layout. Widgets must therefore be added
  // after their own card is opened and before the next one.
  QVBoxLayout* content = nullptr;
  sections->addWidget(创建区块(QStringLiteral("综合结论"), content));
  auto* badges = new QHBoxLayout;
  badges->setSpacing(8);
  // The levels are matched as exact text; a wording not listed here falls back to the neutral
  // colour. New wordings need a branch here and in the sample colour below.
  const QString risk_color = r.risk_level == QStringLiteral("高")   ? 主题::错误色
                             : r.risk_level == QStringLiteral("中") ? 主题::警告色
                             : r.risk_level == QStringLiteral("低") ? 主题::成功色
                                                                    : 主题::主色浅;
  const QString sample_color = r.reliability_level == QStringLiteral("较高")   ? 主题::成功色
                               : r.reliability_level == QStringLiteral("一般") ? 主题::警告色
                                                                               : 主题::主色浅;
  badges->addWidget(创建徽标(QStringLiteral("风险 ") + r.risk_level, risk_color));
  badges->addWidget(创建徽标(QStringLiteral("样本 ") + r.reliability_level, sample_color));
  badges->addWidget(创建徽标(QStringLiteral("偏离 ") + r.deviation_level, 主题::强调色));
  badges->addStretch(1);
  content->addLayout(badges);
  content->addWidget(
      统计文字(r.conclusion,
               QStringLiteral("color: %1; font-size: 15px; font-weight: bold;").arg(主题::文本色)));
  content->addWidget(统计文字(QStringLiteral("样本说明：") + r.reliability_reason +
                                  QStringLiteral(" 风险说明：") + r.risk_reason,
                              QStringLiteral("color: %1; font-size: 13px;").arg(主题::次要文本色)));

  sections->addWidget(创建区块(QStringLiteral("核心指标"), content));
  auto* grid = new QGridLayout;
  grid->setSpacing(10);
  // The cast forces a floating-point ratio: 500 of 1000 gives "50.00%". Without a positive count
  // and total there is no ratio to show, hence the dashes.
  const QString coverage = r.unit_count > 0 && r.total_space > 0
                               ? 百分比(static_cast<double>(r.unit_count) / r.total_space)
                               : QStringLiteral("--");
  const std::vector<std::pair<QString, QString>> tiles = {
      {QStringLiteral("有效注数"), 千分位(r.unit_count)},
      {QStringLiteral("覆盖比例"), coverage},
      {QStringLiteral("统计样本"), QString::number(r.sample_count) + QStringLiteral("期")},
      {QStringLiteral("命中/未中"), QStringLiteral("%1 / %2").arg(r.hit_count).arg(r.miss_count)},
      {QStringLiteral("实际命中率"), 百分比(r.hit_rate)},
      {QStringLiteral("理论命中率"), 百分比(r.theory_hit_rate)},
      {QStringLiteral("理论周期"), 统计周期文本(r.theory_cycle)},
      {QStringLiteral("实际偏离"), 带符号百分比(r.rate_delta)},
      {QStringLiteral("当前连中"), QString::number(r.current_hit_streak) + QStringLiteral("期")},
      {QStringLiteral("当前连挂"), QString::number(r.current_miss_streak) + QStringLiteral("期")},
      {QStringLiteral("最大连中"), QString::number(r.max_hit_streak) + QStringLiteral("期")},
      {QStringLiteral("最大连挂"), QString::number(r.max_miss_streak) + QStringLiteral("期")},
  };
  // Fills four columns row by row: index 6 goes to row 1, column 2. The twelve tiles make three
  // rows, and reordering the list moves the tiles.
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    grid->addWidget(创建指标块(tiles[i].first, tiles[i].second), static_cast<int>(i / 4),
                    static_cast<int>(i % 4));
  }
  content->addLayout(grid);

  sections->addWidget(创建区块(QStringLiteral("连续分布"), content));
  auto* charts = new QHBoxLayout;
  charts->setSpacing(10);
  // Each chart scales to its own largest count, so equal bar heights on the two sides do not mean
  // equal counts.
  auto* misses = new StreakDistributionChart(QStringLiteral("连挂分布"), QStringLiteral("#cf7d3a"));
  misses->setObjectName(QStringLiteral("连挂分布"));
  misses->set_items(r.miss_distribution);
  auto* hits = new StreakDistributionChart(QStringLiteral("连中分布"), QStringLiteral("#2bbf8a"));
  hits->setObjectName(QStringLiteral("连中分布"));
  hits->set_items(r.hit_distribution);
  charts->addWidget(misses, 1);
  charts->addWidget(hits, 1);
  content->addLayout(charts);

  sections->addWidget(创建区块(QStringLiteral("1期 / 3期 / 5期滚动验证"), content));
  // Cells are matched to headings by position only, so a new column must be added at the same
  // place in the row and in the heading list.
  std::vector<QStringList> period_rows;
  for (const auto& s : r.period_stats) {
    period_rows.push_back({QString::number(s.period) + QStringLiteral("期"),
                           QString::number(s.sample_count), QString::number(s.hit_count),
                           百分比(s.hit_rate), 百分比(s.theory_rate), 带符号百分比(s.excess_rate),
                           QString::number(s.max_miss_streak) + QStringLiteral("次")});
  }
  auto* periods = 创建表格({QStringLiteral("周期"), QStringLiteral("样本"), QStringLiteral("命中"),
                            QStringLiteral("实际成功率"), QStringLiteral("理论成功率"),
                            QStringLiteral("偏离"), QStringLiteral("最大连续失败")},
                           period_rows);
  periods->setObjectName(QStringLiteral("滚动验证表"));
  content->addWidget(periods);

  sections->addWidget(创建区块(QStringLiteral("分段稳定性"), content));
  std::vector<QStringList> segment_rows;
  for (const auto& s : r.segment_stats) {
    segment_rows.push_back({s.name, QString::number(s.sample_count), QString::number(s.hit_count),
                            百分比(s.hit_rate),
                            QString::number(s.max_miss_streak) + QStringLiteral("期")});
  }
  auto* segments = 创建表格({QStringLiteral("分段"), QStringLiteral("样本"), QStringLiteral("命中"),
                             QStringLiteral("命中率"), QStringLiteral("最大连挂")},
                            segment_rows);
  segments->setObjectName(QStringLiteral("分段稳定表"));
  content->addWidget(segments);

  sections->addWidget(创建区块(QStringLiteral("使用提醒"), content));
  content->addWidget(统计文字(
      QStringLiteral("统计分析只说明历史样本表现，不代表下一期开奖结果。如果后续接入计划发布或"
                     "智能投注预审，仍必须设置最大期数、最大本金、亏损上限和人工停止线。"),
      QStringLiteral("color: %1; font-size: 13px;").arg(主题::次要文本色)));
  // Takes up spare height, so the cards stay together at the top of a tall window.
  sections->addStretch(1);
  // The scroll area takes ownership of the body, and with it the cards.
  scroll->setWidget(body);
  root->addWidget(scroll, 1);
}

// Returns the card for the caller to place and hands back its inner layout through 内容, already
// holding the title; anything the caller adds appears below that.
QWidget* TrendStatAnalysisDialog::创建区块(const QString& 标题, QVBoxLayout*& 内容) {
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("统计区块"));
  // The object name in the selector limits the border to the card itself. QLabel derives from
  // QFrame, so a plain QFrame rule would also frame the labels inside.
  card->setStyleSheet(QStringLiteral("QFrame#统计区块 { background: %1; border: 1px solid %2;"
                                     " border-radius: 8px; }")
                          .arg(主题::面板色, 主题::边框色));
  内容 = new QVBoxLayout(card);
  内容->setContentsMargins(14, 12, 14, 12);
  内容->setSpacing(10);
  auto* title = new QLabel(标题);
  title->setStyleSheet(主题::标题文字样式(15));
  内容->addWidget(title);
  return card;
}

// The colour is inserted into the style sheet as text, so it has to be a valid style sheet colour.
QWidget* TrendStatAnalysisDialog::创建徽标(const QString& 文本, const QString& 颜色) {
  auto* badge = new QLabel(文本);
  badge->setAlignment(Qt::AlignCenter);
  badge->setStyleSheet(QStringLiteral("QLabel { color: #071524; background: %1; border: none;"
                                      " border-radius: 10px; padding: 3px 10px; font-size: 12px;"
                                      " font-weight: bold; }")
                           .arg(颜色));
  return badge;
}

QWidget* TrendStatAnalysisDialog::创建指标块(const QString& 名称, const QString& 值) {
  auto* tile = new QFrame;
  tile->setObjectName(QStringLiteral("统计指标块"));
  tile->setStyleSheet(QStringLiteral("QFrame#统计指标块 { background: %1; border: 1px solid %2;"
                                     " border-radius: 6px; }")
                          .arg(主题::输入框色, 主题::边框色));
  auto* column = new QVBoxLayout(tile);
  column->setContentsMargins(10, 8, 10, 8);
  column->setSpacing(4);
  column->addWidget(
      统计文字(名称, QStringLiteral("color: %1; font-size: 12px;").arg(主题::次要文本色)));
  auto* value = 统计文字(
      值, QStringLiteral("color: %1; font-size: 18px; font-weight: bold;").arg(主题::主色浅));
  // Naming the value label after its metric lets a lookup by object name find one tile's value.
  value->setObjectName(名称);
  column->addWidget(value);
  return tile;
}

// Each row should have as many cells as there are headings; a shorter row leaves blank cells. The
// table owns the items it is given.
QTableWidget* TrendStatAnalysisDialog::创建表格(const QStringList& 表头,
                                                const std::vector<QStringList>& 行) {
  auto* table = new QTableWidget(static_cast<int>(行.size()), static_cast<int>(表头.size()));
  table->setHorizontalHeaderLabels(表头);
  for (std::size_t row = 0; row < 行.size(); ++row) {
    for (int col = 0; col < 行[row].size(); ++col) {
      auto* item = new QTableWidgetItem(行[row][col]);
      item->setTextAlignment(Qt::AlignCenter);
      table->setItem(static_cast<int>(row), col, item);
    }
  }
  table->setAlternatingRowColors(true);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionMode(QAbstractItemView::NoSelection);
  table->verticalHeader()->setVisible(false);
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // Reserves 42 pixels for heading and border plus 34 per row: three rows give 144. An empty table
  // keeps the space of one row, 76. The 34 must match the value passed on the next line.
  table->setFixedHeight(42 + 34 * std::max<int>(1, static_cast<int>(行.size())));
  enable_whole_row_display(table, 34);
  table->setStyleSheet(
      QStringLiteral("QTableWidget { background: %1; alternate-background-color: #10283d;"
                     " color: %2; gridline-color: %3; border: 1px solid %3; border-radius: 6px; }"
                     "QHeaderView::section { background: %4; color: %2; border: none;"
                     " padding: 6px; font-weight: bold; }")
          .arg(主题::输入框色, 主题::文本色, 主题::边框色, 主题::面板浅色));
  return table;
}

QString TrendStatAnalysisDialog::摘要文本() const {
  const auto& r = m_result;
  return QStringList{
      r.position_name + QLatin1Char(' ') + r.object_name + QStringLiteral("统计分析"),
      QStringLiteral("样本：%1期，命中：%2，未中：%3")
          .arg(r.sample_count)
          .arg(r.hit_count)
          .arg(r.miss_count),
      QStringLiteral("实际命中率：%1，理论命中率：%2，偏离：%3")
          .arg(百分比(r.hit_rate), 百分比(r.theory_hit_rate), 带符号百分比(r.rate_delta)),
      QStringLiteral("最大连挂：%1，当前连挂：%2")
          .arg(r.max_miss_streak)
          .arg(r.current_miss_streak),
      QStringLiteral("结论：") + r.conclusion}
      .join(QLatin1Char('\n'));
}

void TrendStatAnalysisDialog::复制摘要() const {
  // The clipboard needs a GUI application; under a bare QCoreApplication, or none, the cast gives
  // null and nothing is copied.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    QGuiApplication::clipboard()->setText(摘要文本());
  }
}
