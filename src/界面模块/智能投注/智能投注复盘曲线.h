#pragma once

#include "common/decimal.h"
// moc reads only the class below; the betting headers hold identifiers it does not parse.
#ifndef Q_MOC_RUN
#include "数据模块/betting_replay_validation.h"
#endif

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

// The replay tab's cumulative profit curve: all schemes summed per drawn
// issue, thinned to at most 1800 points (each bucket's extremes kept) when
// the result arrives, with peak, low and current markers, a zero line and
// a painted hover card for the point under the mouse.
class ReplayProfitCurveWidget : public QWidget {
  Q_OBJECT

 public:
  static constexpr int MAX_RENDER_POINTS = 1800;

  explicit ReplayProfitCurveWidget(QWidget* parent = nullptr);

  // Nothing clears the curve; the metrics line needs a result without issues.
  void set_result(const betting_replay_validation::ReplayValidationResult* result);
  // As above with the result's points already made (on the pool: a long
  // replay's records are too many to add up on the GUI thread).
  void set_result(const betting_replay_validation::ReplayValidationResult* result,
                  std::vector<std::pair<QString, Decimal>> points);

  // What is drawn, for the tab and tests.
  const std::vector<std::pair<QString, Decimal>>& points() const { return m_points; }
  std::optional<int> hover_index() const { return m_hover; }
  bool has_summary() const { return m_summary.has_value(); }
  // The chart area inside the widget.
  QRectF plot_rect() const;
  // The point under a position (never the start point), or none.
  std::optional<int> hover_index_at(const QPointF& position) const;
  // "期号：…", "当期盈亏：…", "累计盈亏：…"; empty outside 1..n-1.
  QString hover_text(int index) const;
  double map_x(int index) const;
  double map_y(const Decimal& value) const;

  // A marker with its tag as painted: the current one where it belongs,
  // peak and low moved aside when they would cover a tag already placed.
  struct MarkerTag {
    QString text;  // "峰值 +3.00"
    int index = 0;
    QPointF point;
    QRectF box;
    QColor color;
  };
  std::vector<MarkerTag> marker_tags() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void clear_hover();
  std::pair<double, double> value_range() const;
  QFont title_font() const;
  QFont tag_font() const;

  std::vector<std::pair<QString, Decimal>> m_points;
  std::vector<double> m_values;  // the amounts as drawn
  std::optional<betting_replay_validation::ReplayValidationSummary> m_summary;
  std::optional<int> m_hover;
  QString m_last_hover_text;
};
