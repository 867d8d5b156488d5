#pragma once

#include <QTabWidget>

// A tab widget that takes a layout request without repainting itself when
// its tab bar and pages keep their places. QTabWidget repaints its whole
// area on every layout request, and a change of size anywhere inside the
// page on screen (a label's new text, a part laid out a turn after the show)
// sends one up: a page painted once would be painted again, all of it.
class SteadyTabWidget : public QTabWidget {
  Q_OBJECT

 public:
  using QTabWidget::QTabWidget;

 protected:
  bool event(QEvent* event) override;

 private:
  // True when the tab bar and the pages lie where the style places them now.
  bool places_hold() const;
};
