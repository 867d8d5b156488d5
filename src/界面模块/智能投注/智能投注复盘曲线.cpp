/*
 * Draws the cumulative profit curve of a replay, with grid, marker tags and a card for the hovered
 * point. Setting a result copies the summary and points, so painting and mouse handling never go
 * back to the result object. The plot rectangle and value range are derived anew from the widget
 * size and the stored values, and the line, the markers and the hit test all build on them. Mouse
 * moves only change the hovered index and ask for a repaint; the card itself is drawn during
 * painting. Decimals supply the texts, doubles only the pixel positions.
 */
#include "界面模块/智能投注/智能投注复盘曲线.h"

#include "界面模块/智能投注/智能投注复盘文本.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace 智能投注复盘曲线_文件 {

namespace 文本 = smart_betting_replay_text;

const QColor 标题色(177, 236, 255);
const QColor 次要色(126, 165, 186);
// The fourth number is alpha, which keeps the grid and the zero line fainter than the curve.
const QColor 网格色(29, 82, 111, 150);
const QColor 零线色(165, 204, 222, 190);
const QColor 盈利色(46, 218, 255);
const QColor 亏损色(255, 111, 129);
const QColor 警示色(255, 196, 92);
const QColor 描边色(5, 19, 31);

// Python's round(): halves to the even whole number.
long long 四舍六入(double value) {
  // Taking the floor first makes negative input work too: 2.5 gives 2, 3.5 gives 4 and -0.5 gives
  // 0.
  const double floor = std::floor(value);
  const double diff = value - floor;
  if (diff > 0.5) return static_cast<long long>(floor) + 1;
  if (diff < 0.5) return static_cast<long long>(floor);
  const auto whole = static_cast<long long>(floor);
  return whole % 2 == 0 ? whole : whole + 1;
}

}  // namespace 智能投注复盘曲线_文件

ReplayProfitCurveWidget::ReplayProfitCurveWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("replayValidationProfitCurve"));
  setMinimumHeight(240);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // Without tracking, Qt reports mouse moves only while a button is held, and the card would not
  // follow the pointer.
  setMouseTracking(true);
  setAttribute(Qt::WA_Hover, true);
}

// A null result empties the curve and brings back the placeholder text.
void ReplayProfitCurveWidget::set_result(
    const betting_replay_validation::ReplayValidationResult* result) {
  set_result(result, result != nullptr ? 智能投注复盘曲线_文件::文本::盈亏曲线点(result->records)
                                       : std::vector<std::pair<QString, Decimal>>{});
}

// For callers that already hold the points. The pointer is read only during the call and not
// stored, so the result need not outlive it.
void ReplayProfitCurveWidget::set_result(
    const betting_replay_validation::ReplayValidationResult* result,
    std::vector<std::pair<QString, Decimal>> points) {
  m_summary.reset();
  // A result with issues gets no summary line, though its points are still drawn.
  if (result != nullptr && result->issues.isEmpty()) m_summary = result->summary;
  m_points = std::move(points);
  // Pixels only: the amounts stay decimals everywhere else.
  m_values.clear();
  // Runs parallel to m_points, index for index; painting relies on both having the same length.
  for (const auto& point : m_points) m_values.push_back(point.second.to_double());
  // The old index may lie beyond the new points, so the hover is dropped with the old data.
  m_hover.reset();
  m_last_hover_text.clear();
  setToolTip(QString());
  update();
}

// The margins leave room for value labels on the left, two header rows above and issue labels
// below. A 600 by 300 widget gives a plot of 501 by 209 at (70, 52). The minimum sizes keep the
// plot from collapsing or turning negative in a tiny widget.
QRectF ReplayProfitCurveWidget::plot_rect() const {
  const QRect r = rect().adjusted(0, 0, -1, -1);
  return QRectF(70, 52, std::max(10, r.width() - 98), std::max(30, r.height() - 90));
}

// Both ends start at 0, so zero is always inside the range. Values from -100 to 400 get a margin
// of 60 and give -160 to 460. The margin is at least 1, so the span is never zero and can be
// divided by.
std::pair<double, double> ReplayProfitCurveWidget::value_range() const {
  double low = 0;
  double high = 0;
  for (double v : m_values) {
    low = std::min(low, v);
    high = std::max(high, v);
  }
  const double margin = low == high ? 1.0 : std::max((high - low) * 0.12, 1.0);
  return {low - margin, high + margin};
}

double ReplayProfitCurveWidget::map_x(int index) const {
  const QRectF plot = plot_rect();
  const int n = static_cast<int>(m_points.size());
  // A single point has no spacing, and n - 1 would divide by zero.
  if (n <= 1) return plot.left();
  return plot.left() + plot.width() * index / (n - 1);
}

// Screen y grows downwards, so the offset is subtracted from the bottom. The paint code's y_of
// must use the same formula, or the marker dots would leave the line.
double ReplayProfitCurveWidget::map_y(const Decimal& value) const {
  const QRectF plot = plot_rect();
  const auto [y_min, y_max] = value_range();
  return plot.bottom() - plot.height() * (value.to_double() - y_min) / (y_max - y_min);
}

// Maps the pointer to the nearest point by its x position alone; the y position only has to be in
// or near the plot.
std::optional<int> ReplayProfitCurveWidget::hover_index_at(const QPointF& position) const {
  const int n = static_cast<int>(m_points.size());
  if (n < 2) return std::nullopt;
  const QRectF plot = plot_rect();
  if (!plot.adjusted(-12, -24, 12, 24).contains(position)) return std::nullopt;
  const double ratio = (position.x() - plot.left()) / std::max(1.0, plot.width());
  const long long nearest = 智能投注复盘曲线_文件::四舍六入(ratio * (n - 1));
  // Index 0 is the start point and has no issue, so the range begins at 1. The ratio can also fall
  // slightly outside 0 to 1, because the accepted area is wider than the plot.
  const int index = static_cast<int>(std::clamp<long long>(nearest, 1, n - 1));
  // The pointer may be one point spacing away, or 16 pixels where the points are denser than that.
  const double allowed = std::max(16.0, plot.width() / std::max(1, n - 1));
  if (std::abs(position.x() - map_x(index)) > allowed) return std::nullopt;
  return index;
}

QString ReplayProfitCurveWidget::hover_text(int index) const {
  using namespace 智能投注复盘曲线_文件;
  if (index <= 0 || index >= static_cast<int>(m_points.size())) return {};
  const auto& point = m_points[static_cast<std::size_t>(index)];
  // Needs the point before it, which is why index 0 returns an empty text. The subtraction is done
  // in decimals, so no binary rounding reaches the amounts.
  const Decimal step = point.second - m_points[static_cast<std::size_t>(index) - 1].second;
  return QStringLiteral("期号：") + point.first + QStringLiteral("\n当期盈亏：") +
         文本::曲线金额(step) + QStringLiteral("\n累计盈亏：") + 文本::曲线金额(point.second);
}

void ReplayProfitCurveWidget::clear_hover() {
  m_hover.reset();
  m_last_hover_text.clear();
  setToolTip(QString());
  update();
}

// Asks for a repaint only when the hovered index changes or the hover ends, not on every pixel of
// movement.
void ReplayProfitCurveWidget::mouseMoveEvent(QMouseEvent* event) {
  const std::optional<int> index = hover_index_at(event->position());
  const QString text = index ? hover_text(*index) : QString();
  if (!index || text.isEmpty()) {
    if (m_hover || !m_last_hover_text.isEmpty()) clear_hover();
  } else {
    if (index != m_hover) {
      m_hover = index;
      update();
    }
    m_last_hover_text = text;
  }
  QWidget::mouseMoveEvent(event);
}

void ReplayProfitCurveWidget::leaveEvent(QEvent* event) {
  if (m_hover || !m_last_hover_text.isEmpty()) clear_hover();
  QWidget::leaveEvent(event);
}

QFont ReplayProfitCurveWidget::title_font() const {
  QFont title = font();
  title.setBold(true);
  // pointSize() is -1 for a font sized in pixels; the minimum turns that into 10.
  title.setPointSize(std::max(10, font().pointSize()));
  return title;
}

QFont ReplayProfitCurveWidget::tag_font() const {
  QFont sub = font();
  sub.setBold(false);
  sub.setPointSize(std::max(8, title_font().pointSize() - 1));
  return sub;
}

// Chooses up to three points to label and finds each tag a box inside the plot. Tags are placed
// one after another, and each one avoids the boxes already there.
std::vector<ReplayProfitCurveWidget::MarkerTag> ReplayProfitCurveWidget::marker_tags() const {
  using namespace 智能投注复盘曲线_文件;
  const int n = static_cast<int>(m_points.size());
  if (n == 0) return {};
  const auto first_extreme = [&](bool highest) {
    int best = 0;
    for (int i = 1; i < n; ++i) {
      const Decimal& v = m_points[static_cast<std::size_t>(i)].second;
      const Decimal& b = m_points[static_cast<std::size_t>(best)].second;
      // Strict comparison keeps the earliest of equal extremes. The start point takes part, so a
      // curve that only loses has its peak at index 0.
      if (highest ? v > b : v < b) best = i;
    }
    return best;
  };
  // A final zero counts as gaining, even if the decimal carries a minus sign.
  const bool gaining = !m_points.back().second.is_negative() || m_points.back().second.is_zero();
  // The current tag first: it keeps its place, the others give way.
  const std::vector<std::tuple<QString, int, QColor>> wanted{
      {QStringLiteral("当前"), n - 1, gaining ? 盈利色 : 亏损色},
      {QStringLiteral("峰值"), first_extreme(true), 盈利色},
      {QStringLiteral("低点"), first_extreme(false), 亏损色}};
  const QRectF plot = plot_rect();
  // Must be the font that painting sets before drawing the tags, or the widths would not fit the
  // texts.
  const QFontMetricsF metrics(tag_font());
  constexpr double 高 = 20;
  constexpr double 间隔 = 4;
  std::vector<MarkerTag> placed;
  for (const auto& [label, index, color] : wanted) {
    // A point gets one tag at most: when the curve ends at its first peak, only the current tag is
    // shown. The capture copies index because structured bindings could not be captured by name
    // before C++20.
    const bool marked =
        std::any_of(placed.begin(), placed.end(),
                    [index = index](const MarkerTag& t) { return t.index == index; });
    if (marked) continue;
    MarkerTag tag;
    tag.index = index;
    tag.color = color;
    tag.point = QPointF(map_x(index), map_y(m_points[static_cast<std::size_t>(index)].second));
    tag.text = label + QStringLiteral(" ") +
               文本::曲线金额(m_points[static_cast<std::size_t>(index)].second);
    const double width = std::min(std::max(76.0, metrics.horizontalAdvance(tag.text) + 16),
                                  std::max(76.0, plot.width()));
    const auto inside_x = [&](double x) {
      // std::clamp needs its lower bound not to exceed the upper one, so the inner maximum covers
      // a plot narrower than the tag.
      return std::clamp(x, plot.left(), std::max(plot.left(), plot.right() - width));
    };
    const auto inside_y = [&](double y) {
      return std::clamp(y, plot.top(), std::max(plot.top(), plot.bottom() - 高));
    };
    // The tag is 20 high, so starting 28 above the point leaves 8 pixels between them; the dot
    // drawn there has a radius of 5.
    const double above = tag.point.y() - 28;
    const double below = tag.point.y() + 10;
    std::vector<double> rows =
        above > plot.top() ? std::vector<double>{above, below} : std::vector<double>{below, above};
    // The first candidate is centred on the point; every placed tag adds a spot on either side of
    // it and one above and below. With two tags placed, the third has 6 rows and 5 columns, up to
    // 30 tries.
    std::vector<double> columns{tag.point.x() - width / 2};
    for (const MarkerTag& other : placed) {
      columns.push_back(other.box.left() - width - 间隔);
      columns.push_back(other.box.right() + 间隔);
      rows.push_back(other.box.top() - 高 - 间隔);
      rows.push_back(other.box.bottom() + 间隔);
    }
    // Growing the other box by one pixel also rejects boxes that merely touch.
    const auto clear_of_others = [&placed](const QRectF& box) {
      return std::none_of(placed.begin(), placed.end(), [&box](const MarkerTag& t) {
        return t.box.adjusted(-1, -1, 1, 1).intersects(box);
      });
    };
    std::optional<QRectF> chosen;
    // Rows form the outer loop, so a tag moves sideways in its preferred row before it changes
    // rows. Clamping comes before the overlap test, so the box tested is the one drawn.
    for (std::size_t r = 0; r < rows.size() && !chosen; ++r) {
      for (std::size_t c = 0; c < columns.size() && !chosen; ++c) {
        const QRectF box(inside_x(columns[c]), inside_y(rows[r]), width, 高);
        if (clear_of_others(box)) chosen = box;
      }
    }
    // A plot too small for every tag apart: the first try, as before.
    tag.box = chosen.value_or(QRectF(inside_x(columns.front()), inside_y(rows.front()), width, 高));
    placed.push_back(tag);
  }
  return placed;
}

// Paints from back to front: panel, headings, grid, area, line, markers, hover card and totals.
// Later steps cover earlier ones, so the order matters.
void ReplayProfitCurveWidget::paintEvent(QPaintEvent*) {
  using namespace 智能投注复盘曲线_文件;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QRectF r = QRectF(rect().adjusted(0, 0, -1, -1));
  QLinearGradient background(r.topLeft(), r.bottomRight());
  background.setColorAt(0, QColor(8, 31, 48));
  background.setColorAt(1, QColor(4, 16, 28));
  painter.setPen(QPen(QColor(35, 111, 148), 1));
  painter.setBrush(background);
  painter.drawRoundedRect(r, 7, 7);

  painter.setFont(title_font());
  painter.setPen(标题色);
  painter.drawText(QPointF(16, 25), QStringLiteral("盈亏曲线"));
  painter.setFont(tag_font());
  painter.setPen(次要色);
  painter.drawText(QPointF(92, 25), QStringLiteral("按期合并所有方案盈亏，展示累计资金走势"));

  const QRectF plot = plot_rect();
  const int n = static_cast<int>(m_points.size());
  // Everything after this return may rely on at least one point, including the calls to back().
  if (n == 0) {
    painter.drawText(plot, Qt::AlignCenter, QStringLiteral("完成复盘后显示累计盈亏走势"));
    return;
  }
  // The range is taken once here, since map_y scans all values on each call and would make drawing
  // the line quadratic.
  const auto [y_min, y_max] = value_range();
  const auto y_of = [&, y_min = y_min, y_max = y_max](double v) {
    return plot.bottom() - plot.height() * (v - y_min) / (y_max - y_min);
  };

  // Grid and value axis.
  for (int step = 0; step <= 4; ++step) {
    // Five lines from top to bottom: a range of -160 to 460 gives 460, 305, 150, -5 and -160.
    const double value = y_max - (y_max - y_min) * step / 4;
    const double y = y_of(value);
    painter.setPen(QPen(网格色, 1));
    painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    painter.setPen(次要色);
    // Rounded to two decimals first, so the label does not start from a long binary fraction.
    painter.drawText(QRectF(6, y - 9, 58, 18), Qt::AlignRight | Qt::AlignVCenter,
                     文本::曲线金额(Decimal::from_double(std::round(value * 100) / 100)));
  }
  // With 3 to 7 points there is one column per step, so the vertical lines meet the points; longer
  // curves get 6 even columns.
  const int columns = std::min(6, std::max(2, n - 1));
  painter.setPen(QPen(网格色, 1));
  for (int k = 0; k <= columns; ++k) {
    const double x = plot.left() + plot.width() * k / columns;
    painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
  }
  const double zero_y = y_of(0);
  if (zero_y >= plot.top() && zero_y <= plot.bottom()) {
    QPen dashed(零线色, 1);
    dashed.setDashPattern({6, 4});
    painter.setPen(dashed);
    painter.drawLine(QPointF(plot.left(), zero_y), QPointF(plot.right(), zero_y));
  }

  // Issue labels under the chart.
  painter.setPen(次要色);
  const int H = rect().height();
  // Labels the first real issue and skips the start point, unless that is all there is.
  painter.drawText(QPointF(plot.left(), H - 10), 文本::短期号(m_points[n > 1 ? 1 : 0].first));
  painter.drawText(QRectF(plot.right() - 88, H - 24, 88, 18), Qt::AlignRight | Qt::AlignVCenter,
                   文本::短期号(m_points.back().first));

  // Area and line.
  QPainterPath line;
  for (int i = 0; i < n; ++i) {
    const QPointF p(map_x(i), y_of(m_values[static_cast<std::size_t>(i)]));
    if (i == 0) {
      line.moveTo(p);
    } else {
      line.lineTo(p);
    }
  }
  const bool gaining = !m_points.back().second.is_negative() || m_points.back().second.is_zero();
  const double base = std::clamp(zero_y, plot.top(), plot.bottom());
  // The area follows the line, then drops to the zero line and runs back along it, so gains fill
  // down to zero and losses fill up to it.
  QPainterPath area = line;
  area.lineTo(map_x(n - 1), base);
  area.lineTo(map_x(0), base);
  area.closeSubpath();
  // The colour is densest at the top for a gaining curve and at the bottom for a losing one.
  QLinearGradient fill(QPointF(0, plot.top()), QPointF(0, plot.bottom()));
  if (gaining) {
    fill.setColorAt(0, QColor(46, 218, 255, 70));
    fill.setColorAt(1, QColor(46, 218, 255, 6));
  } else {
    fill.setColorAt(0, QColor(255, 111, 129, 8));
    fill.setColorAt(1, QColor(255, 111, 129, 72));
  }
  // Without a pen the closing edges of the area stay invisible; the brush is then removed so that
  // the open line is stroked but not filled.
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawPath(area);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(gaining ? 盈利色 : 亏损色, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(line);

  // Markers: peak, low, current.
  painter.setFont(tag_font());
  for (const MarkerTag& marker : marker_tags()) {
    painter.setPen(QPen(描边色, 1.5));
    painter.setBrush(marker.color);
    painter.drawEllipse(marker.point, 5, 5);
    painter.setPen(QPen(marker.color, 1));
    painter.setBrush(QColor(5, 24, 38, 220));
    painter.drawRoundedRect(marker.box, 4, 4);
    painter.setPen(标题色);
    painter.drawText(marker.box, Qt::AlignCenter, marker.text);
  }

  // The hover card.
  if (m_hover && *m_hover >= 1 && *m_hover < n) {
    const int i = *m_hover;
    const QPointF p(map_x(i), y_of(m_values[static_cast<std::size_t>(i)]));
    QPen dashed(QColor(255, 255, 255, 185), 1);
    dashed.setDashPattern({3, 4});
    painter.setPen(dashed);
    painter.drawLine(QPointF(p.x(), plot.top()), QPointF(p.x(), plot.bottom()));
    painter.setPen(QPen(描边色, 1.5));
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawEllipse(p, 6, 6);
    const QStringList lines = hover_text(i).split(QLatin1Char('\n'));
    // The painter still has the tag font from the marker step, so measuring and drawing agree.
    const QFontMetrics metrics(painter.font());
    int widest = 0;
    for (const QString& text : lines) widest = std::max(widest, metrics.horizontalAdvance(text));
    const double width = std::max(172, std::min(300, widest + 24));
    // Three lines of 20 plus 18 of padding make 78 pixels.
    const double height = 18 + 20 * lines.size();
    double x = p.x() + 14;
    // The card flips to the left when it would pass the right edge: at x 450 with width 172 and
    // the edge at 571, it moves from 464 to 264. The clamp then handles plots where neither side
    // has room.
    if (x + width > plot.right()) x = p.x() - width - 14;
    x = std::clamp(x, plot.left(), std::max(plot.left(), plot.right() - width));
    double y = p.y() - height - 12;
    // Above the point is preferred; near the top edge the card goes below it instead.
    if (y < plot.top()) y = p.y() + 14;
    y = std::clamp(y, plot.top(), std::max(plot.top(), plot.bottom() - height));
    const QRectF card(x, y, width, height);
    painter.setPen(QPen(QColor(46, 218, 255, 190), 1));
    painter.setBrush(QColor(4, 20, 34, 238));
    painter.drawRoundedRect(card, 6, 6);
    painter.setPen(标题色);
    for (int k = 0; k < lines.size(); ++k) {
      painter.drawText(QRectF(card.left() + 12, card.top() + 6 + 20 * k, width - 24, 18),
                       Qt::AlignLeft | Qt::AlignVCenter, lines[k]);
    }
  }

  painter.setPen(标题色);
  painter.drawText(QRectF(r.right() - 192, 8, 176, 18), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("最终盈亏 ") + 文本::曲线金额(m_points.back().second));
  if (m_summary) {
    // The width follows the widget between 180 and 410, and the left edge stays at 220 or further
    // right. The three amounts carry no "+", as they are sizes rather than gains.
    const int w = std::max(180, std::min(410, rect().width() - 236));
    painter.setPen(警示色);
    painter.drawText(
        QRectF(std::max(220.0, r.right() - w - 16), 27, w, 18), Qt::AlignRight | Qt::AlignVCenter,
        QStringLiteral("最大占用 ") + 文本::曲线金额(m_summary->max_capital_occupation, false) +
            QStringLiteral("  最大亏损 ") + 文本::曲线金额(m_summary->max_loss, false) +
            QStringLiteral("  最大回撤 ") + 文本::曲线金额(m_summary->max_drawdown, false));
  }
}
