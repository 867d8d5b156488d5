#pragma once

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QSplitter>
#include <QStringList>
#include <QStyle>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <vector>

class QComboBox;
class QPushButton;
class QSpinBox;
class QTableWidget;

// The plan tracking page's own layouts: the toolbar grids that wrap their
// fields on a narrow page, the summary row, the two-line values of the
// information bar, the three-column splitter, and the review table's
// column widths.
namespace plan_tracking_layouts {

inline int 最小宽度(const QWidget* widget) {
  return std::max(widget->minimumSizeHint().width(), widget->minimumWidth());
}

// Arranges a part of the toolbar again whenever its host is resized, shown
// or asked for a new layout (a label's new text asks that of its parent).
class 宿主排布 : public QObject {
 public:
  explicit 宿主排布(QWidget* host) : QObject(host), m_host(host) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (watched == m_host &&
        (type == QEvent::Resize || type == QEvent::Show || type == QEvent::LayoutRequest)) {
      调整();
    }
    return false;
  }

 protected:
  virtual void 调整() = 0;

  QWidget* m_host;
};

// Puts a grid's field groups row by row into as many columns as the host's
// width allows (at most the designed number), so a narrow page wraps the
// toolbar onto more rows instead of cutting its right side off. The host's
// minimum width is that of one column, so the splitter can always narrow it.
class 自适应字段网格 : public 宿主排布 {
 public:
  struct 字段 {
    QWidget* widget;
    Qt::Alignment alignment = {};
  };

  // `stretch_item` is the item whose column takes the spare width; -1 gives
  // it to an empty column after the last.
  自适应字段网格(QWidget* host, QGridLayout* grid, std::vector<字段> items, int columns,
                 int stretch_item)
      : 宿主排布(host),
        m_grid(grid),
        m_items(std::move(items)),
        m_max_columns(columns),
        m_stretch_item(stretch_item) {
    host->installEventFilter(this);
    摆放(m_max_columns);
  }

  // The host width that holds every field in the designed rows.
  int 完整宽度() const { return 所需宽度(m_max_columns) + 边距(); }

 private:
  // Width the host's frame and layout margins take beside the grid.
  int 边距() const {
    const QMargins margins = m_host->layout()->contentsMargins();
    return m_host->width() - m_host->contentsRect().width() + margins.left() + margins.right();
  }

  int 所需宽度(int columns) const {
    std::vector<int> widths(static_cast<std::size_t>(columns), 0);
    for (std::size_t i = 0; i < m_items.size(); ++i) {
      if (!m_items[i].widget->isHidden()) {
        int& width = widths[i % static_cast<std::size_t>(columns)];
        width = std::max(width, 最小宽度(m_items[i].widget));
      }
    }
    int total = m_grid->horizontalSpacing() * (columns - 1);
    for (int width : widths) {
      total += width;
    }
    return total;
  }

  void 调整() override {
    if (m_adjusting) {
      // A resize arrived while arranging (the new minimum can resize the
      // host at once): arrange again for the width it now has.
      m_again = true;
      return;
    }
    m_adjusting = true;
    do {
      m_again = false;
      const int margins = 边距();
      const int minimum = 所需宽度(1) + margins;
      if (m_host->minimumWidth() != minimum) {
        m_host->setMinimumWidth(minimum);
      }
      const int available = m_host->width() - margins;
      int columns = m_max_columns;
      while (columns > 1 && 所需宽度(columns) > available) {
        --columns;
      }
      if (columns != m_columns) {
        摆放(columns);
      }
    } while (m_again);
    m_adjusting = false;
  }

  void 摆放(int columns) {
    for (const 字段& item : m_items) {
      m_grid->removeWidget(item.widget);
    }
    for (int column = 0; column <= m_max_columns; ++column) {
      m_grid->setColumnStretch(column, 0);
    }
    for (std::size_t i = 0; i < m_items.size(); ++i) {
      const int index = static_cast<int>(i);
      m_grid->addWidget(m_items[i].widget, index / columns, index % columns, m_items[i].alignment);
    }
    m_grid->setColumnStretch(m_stretch_item >= 0 ? m_stretch_item % columns : columns, 1);
    m_columns = columns;
  }

  QGridLayout* m_grid;
  std::vector<字段> m_items;
  int m_max_columns;
  int m_stretch_item;
  int m_columns = 0;
  bool m_adjusting = false;
  bool m_again = false;
};

// A value of the information bar: wrapped, but at most two lines, the
// second ending in "…" when the text goes on; the whole text is its tooltip.
// Long quality summaries would otherwise make the page scroll.
class 两行值标签 : public QLabel {
 public:
  using QLabel::QLabel;

  int heightForWidth(int width) const override {
    // A layout pass asks every width several times and each answer lays
    // the text out: the last one is kept until text, font or margins change.
    const QMargins margins = contentsMargins();
    if (width != m_height_width || text() != m_height_text || margins != m_height_margins ||
        wordWrap() != m_height_wrap) {
      m_height = std::min(QLabel::heightForWidth(width),
                          两行高度(width) + margins.top() + margins.bottom());
      m_height_width = width;
      m_height_text = text();
      m_height_margins = margins;
      m_height_wrap = wordWrap();
    }
    return m_height;
  }

  QSize sizeHint() const override {
    const QSize size = QLabel::sizeHint();
    return {size.width(), std::min(size.height(), heightForWidth(size.width()))};
  }

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::ToolTip) {
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
      return true;
    }
    return QLabel::event(event);
  }

  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
      m_height_width = -1;
    }
    QLabel::changeEvent(event);
  }

  void paintEvent(QPaintEvent* /*event*/) override {
    const QRect area = contentsRect();
    const int limit = 两行高度(area.width());
    const auto 放得下 = [&](const QString& candidate) {
      return 文本高度(area.width(), candidate) <= limit;
    };
    QString shown = text();
    if (!放得下(shown)) {
      int low = 0;
      int high = static_cast<int>(shown.size());
      while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (放得下(text().left(middle) + u'…')) {
          low = middle;
        } else {
          high = middle - 1;
        }
      }
      shown = text().left(low) + u'…';
    }
    QPainter painter(this);
    style()->drawItemText(&painter, area, static_cast<int>(alignment()) | Qt::TextWordWrap,
                          palette(), isEnabled(), shown, foregroundRole());
  }

 private:
  int 文本高度(int width, const QString& text) const {
    return fontMetrics()
        .boundingRect(QRect(0, 0, std::max(1, width), 100000), Qt::TextWordWrap, text)
        .height();
  }
  // Two lines of the page's Chinese text, whose fallback font may be taller
  // than the label's own.
  int 两行高度(int width) const { return 文本高度(width, QStringLiteral("国\n国")); }

  mutable int m_height_width = -1;
  mutable QString m_height_text;
  mutable QMargins m_height_margins;
  mutable bool m_height_wrap = false;
  mutable int m_height = 0;
};

// The toolbar's summary row: the automatic-parameter line, the run state
// and the 更多设置 toggle side by side; where that would wrap the line into
// more than two lines (a tall narrow pill) and the toolbar's whole width
// needs fewer, the line takes a row of its own and the state and the
// toggle follow below it at the right.
class 摘要行布局 : public 宿主排布 {
 public:
  摘要行布局(QWidget* host, QGridLayout* grid, QLabel* line, QWidget* state, QWidget* toggle)
      : 宿主排布(host), m_grid(grid), m_line(line), m_state(state), m_toggle(toggle) {
    host->installEventFilter(this);
    摆放(false);
  }

 private:
  void 调整() override {
    const QMargins margins = m_host->layout()->contentsMargins();
    const int available = m_host->contentsRect().width() - margins.left() - margins.right();
    if (available <= 0) {
      return;
    }
    const int spacing = m_grid->horizontalSpacing();
    const auto 宽度 = [](const QWidget* widget) {
      return std::max(widget->sizeHint().width(), 最小宽度(widget));
    };
    const int beside = available - 宽度(m_state) - 宽度(m_toggle) - 2 * spacing;
    // Lines of the text at a width, from the label's height there.
    const int line = std::max(1, m_line->fontMetrics().lineSpacing());
    const int padding = m_line->heightForWidth(100000) - line;
    const auto 行数 = [&](int width) {
      return (m_line->heightForWidth(width) - padding + line / 2) / line;
    };
    const bool stacked = beside <= 0 || (行数(beside) > 2 && 行数(available) < 行数(beside));
    if (stacked != m_stacked) {
      摆放(stacked);
    }
  }

  void 摆放(bool stacked) {
    for (QWidget* widget : {static_cast<QWidget*>(m_line), m_state, m_toggle}) {
      m_grid->removeWidget(widget);
    }
    if (stacked) {
      m_grid->addWidget(m_line, 0, 0, 1, 3);
      m_grid->addWidget(m_state, 1, 1);
      m_grid->addWidget(m_toggle, 1, 2);
    } else {
      m_grid->addWidget(m_line, 0, 0);
      m_grid->addWidget(m_state, 0, 1);
      m_grid->addWidget(m_toggle, 0, 2);
    }
    m_grid->setColumnStretch(0, 1);
    m_stacked = stacked;
  }

  QGridLayout* m_grid;
  QLabel* m_line;
  QWidget* m_state;
  QWidget* m_toggle;
  bool m_stacked = false;
};

inline constexpr const char* 工具条网格名 = "planToolbarFieldGrid";

// The three columns. When the page is narrow the library and the result
// column give way, down to their minimum widths, before the work area's
// toolbar has to wrap; and the page's preferred height is the columns'
// minimum, so a tall number box never makes the page scroll on its own.
class 工作区分割器 : public QSplitter {
 public:
  工作区分割器() : QSplitter(Qt::Horizontal) {}

  QSize sizeHint() const override {
    return {QSplitter::sizeHint().width(), minimumSizeHint().height()};
  }

  // Moves width from the side columns to the work area until its toolbar
  // holds one row, or the side columns are at their minimum.
  void 让出宽度() {
    QList<int> sizes = this->sizes();
    if (sizes.size() != 3) {
      return;
    }
    QWidget* work = widget(1);
    const auto* toolbar = work->findChild<QFrame*>(QStringLiteral("parameterToolbar"));
    const auto* grid = toolbar == nullptr
                           ? nullptr
                           : static_cast<const 自适应字段网格*>(toolbar->findChild<QObject*>(
                                 QString::fromLatin1(工具条网格名), Qt::FindDirectChildrenOnly));
    if (grid == nullptr || toolbar->isHidden()) {
      return;
    }
    int deficit = grid->完整宽度() + work->width() - toolbar->width() - sizes[1];
    bool changed = false;
    for (int side : {2, 0}) {
      const int spare = sizes[side] - 最小宽度(widget(side));
      const int taken = std::clamp(deficit, 0, std::max(0, spare));
      if (taken > 0) {
        sizes[side] -= taken;
        sizes[1] += taken;
        deficit -= taken;
        changed = true;
      }
    }
    if (changed) {
      setSizes(sizes);
    }
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QSplitter::resizeEvent(event);
    让出宽度();
  }
};

// The first column 54 (at most the width), the rest shared by the ratios
// of the table's "responsiveColumnRatios", except that the text columns
// between are never narrower than their cells; nothing while the table is
// not laid out or the ratios do not fit.
void fit_plan_table_columns(QTableWidget* table, int index_width);
// A card of the draw strip or the information bar: a caption over its
// word-wrapped value.
QFrame* 信息卡片(const QString& name, const QString& value_name, const QMargins& margins,
                 const QString& title, QLabel* value);
// A toolbar field: its title (with an action beside it) over the control.
QWidget* 字段组(const QString& title, QWidget* control, QWidget* action = nullptr);
QSpinBox* 数字输入框(int minimum, int maximum, int value, int width, QWidget* parent);
// Read-only without buttons when locked; the style shows it at once.
void 锁定数字框(QSpinBox* box, bool locked);
QLabel* 标签(const QString& text, const QString& name, QWidget* parent);
// A secondary action button with its tooltip.
QPushButton* 次要按钮(const QString& text, const QString& tip, QWidget* parent);
QComboBox* 下拉(const QStringList& items, QWidget* parent);

}  // namespace plan_tracking_layouts
