#pragma once

#include <QLabel>
#include <QResizeEvent>

#include <algorithm>

// A word-wrapped label whose minimum height is that of its lines at its
// current width. Splitters do not ask their panels for heights by width, so
// a panel would otherwise reserve one line for a long text and draw the
// rest over its neighbours or squeeze them.
class WrappedHeightLabel : public QLabel {
 public:
  using QLabel::QLabel;

  QSize minimumSizeHint() const override {
    QSize size = QLabel::minimumSizeHint();
    if (wordWrap() && width() > 0) {
      size.setHeight(std::max(size.height(), heightForWidth(width())));
    }
    return size;
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    if (event->size().width() != event->oldSize().width()) {
      updateGeometry();
    }
  }
};
