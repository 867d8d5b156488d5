/*
 * Builds the widgets the calculator forms are assembled from, the larger builders composing the
 * smaller ones, and passes them to the caller with their sizes and object names set. Two helpers
 * go on working after construction: a label that picks its font size while painting, and a column
 * fitter that recomputes a table's column widths when its model or viewport changes. Risk labels
 * take their look from a dynamic property, so a state change has to go through set_label_state.
 * Widgets made without a parent get one when their layout is installed on a widget.
 */
#include "界面模块/通用组件/calculator_widgets.h"

#include "common/金额文本.h"
#include "界面模块/通用组件/form_widgets.h"
#include "界面模块/通用组件/table_view_utils.h"
#include "界面模块/通用组件/wrapped_height_label.h"
#include "界面模块/通用组件/数字分析组件.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace calculator_widgets_cpp {
namespace {

// A summary card's value: always one line. When the card is narrower than
// the text, the font steps down until it fits, so an amount never leaves its
// unit on a line of its own; the layout only asks for a short width.
constexpr int kMinimumColumnWidth = 48;

class OneLineValueLabel : public QLabel {
 public:
  using QLabel::QLabel;

  // Caps the width the layout must grant at that of a sample amount, so a long value cannot force
  // its card wider. A shorter text still asks for just its own width, and the height is left as
  // QLabel reports it.
  QSize minimumSizeHint() const override {
    const QSize size = QLabel::minimumSizeHint();
    return {std::min(size.width(), fontMetrics().horizontalAdvance(QStringLiteral("0000.0 元"))),
            size.height()};
  }

  // The font the text is drawn in at the current width.
  QFont fitted_font() const {
    // Starts from the label's own font on each call, so the text regains its full size when the
    // card widens again. The loop gives up after 12 steps; a font sized in points is then at about
    // 37% of its size (0.92 to the 12th power).
    QFont fitted = font();
    const int available = contentsRect().width();
    for (int step = 0; step < 12 && QFontMetrics(fitted).horizontalAdvance(text()) > available;
         ++step) {
      // pixelSize() is -1 for a font that was sized in points, so the two kinds of font need
      // different steps.
      if (fitted.pixelSize() > 0) {
        fitted.setPixelSize(fitted.pixelSize() - 1);
      } else {
        fitted.setPointSizeF(fitted.pointSizeF() * 0.92);
      }
    }
    return fitted;
  }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    const QFont fitted = fitted_font();
    painter.setFont(fitted);
    const QRect area = contentsRect();
    // The last resort: this shortens the text only if it is still too wide after the final font
    // step.
    const QString shown = QFontMetrics(fitted).elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, static_cast<int>(alignment()), palette(), isEnabled(),
                          shown, foregroundRole());
  }
};

// Keeps a result table's columns inside its width where their texts allow:
// the designed widths while they fit; otherwise each column gives up width
// down to what its cells and its title on two lines need, in proportion to
// what it has above that; only a table whose needs are wider than the view
// scrolls sideways. A title wraps onto a second line where its column is
// narrower than it, and the header grows to hold both lines.
class ColumnFitter : public QObject {
 public:
  // The table must already have its model, because the signals are connected to that object here;
  // a model set later would not trigger a fit. The table is the parent and so deletes the fitter.
  // The viewport is watched rather than the table, since its width is the room the columns really
  // have.
  ColumnFitter(QTableView* table, std::vector<int> widths)
      : QObject(table), m_table(table), m_widths(std::move(widths)) {
    table->viewport()->installEventFilter(this);
    QAbstractItemModel* model = table->model();
    connect(model, &QAbstractItemModel::modelReset, this, &ColumnFitter::fit);
    connect(model, &QAbstractItemModel::layoutChanged, this, &ColumnFitter::fit);
    connect(model, &QAbstractItemModel::rowsInserted, this, &ColumnFitter::fit);
    connect(model, &QAbstractItemModel::dataChanged, this, &ColumnFitter::fit);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
      fit();
    }
    // Passing the event on to the base class lets the viewport still handle its own resize or
    // show.
    return QObject::eventFilter(watched, event);
  }

  // Works out two widths for each column, the designed one and the least it needs, then chooses
  // between them or a point in between. It starts from the stored design and not from the current
  // widths, so columns grow back when the view widens, and a width dragged by the user lasts until
  // the next fit.
  void fit() {
    // Changing section widths or the header height can resize the viewport, which leads back here
    // through eventFilter. The flag stops that nested call.
    if (m_fitting) return;
    m_fitting = true;
    const QAbstractItemModel* model = m_table->model();
    const int columns = model->columnCount();
    QHeaderView* header = m_table->horizontalHeader();
    QFont title_font = header->font();
    title_font.setBold(true);  // the style sheet's section font
    const QFontMetrics title_metrics(title_font);
    const int available = m_table->viewport()->width();
    std::vector<int> designed(static_cast<std::size_t>(columns));
    std::vector<int> needed(static_cast<std::size_t>(columns));
    std::vector<int> title_width(static_cast<std::size_t>(columns));
    int designed_sum = 0;
    int needed_sum = 0;
    for (int column = 0; column < columns; ++column) {
      const auto c = static_cast<std::size_t>(column);
      const QString title = model->headerData(column, Qt::Horizontal).toString();
      title_width[c] = title_metrics.horizontalAdvance(title) + kTitlePadding;
      // Half the title, rounded up, plus one average character, because a line break seldom falls
      // exactly in the middle.
      const int half_title = (title_metrics.horizontalAdvance(title) + 1) / 2 +
                             title_metrics.averageCharWidth() + kTitlePadding;
      // What the view needs for the column's cells, in the font and padding it paints with.
      const int content = static_cast<const QAbstractItemView*>(m_table)->sizeHintForColumn(column);
      // Columns beyond the supplied list fall back to the header's default width.
      designed[c] = c < m_widths.size() ? m_widths[c] : header->defaultSectionSize();
      needed[c] = std::max({header->minimumSectionSize(), half_title, content});
      // Keeps designed at or above needed, so the differences shared out below cannot be negative.
      designed[c] = std::max(designed[c], needed[c]);
      designed_sum += designed[c];
      needed_sum += needed[c];
    }
    std::vector<int> widths = designed;
    // If the design fits, it is used unchanged. A viewport without width, as before the first
    // layout, also keeps the design instead of squeezing the columns to their minimum.
    if (designed_sum > available && available > 0) {
      widths = needed;
      // With no spare room the columns stay at their needed widths, and the table scrolls sideways
      // if these exceed the view.
      const int spare = available - needed_sum;
      const int give = designed_sum - needed_sum;
      if (spare > 0 && give > 0) {
        int handed = 0;
        for (std::size_t c = 0; c < widths.size(); ++c) {
          // Example: designed 100 and 200, needed 60 and 120, available 241. Spare is 61 and give
          // is 120, so the shares are 40 * 61 / 120 = 20 and 80 * 61 / 120 = 40. The pixel left
          // over goes to the first column, giving 81 and 160. The product is formed in long long
          // so that it cannot overflow int.
          const int share =
              static_cast<int>(static_cast<long long>(designed[c] - needed[c]) * spare / give);
          widths[c] += share;
          handed += share;
        }
        // What rounding left goes to the first columns, a pixel each.
        for (std::size_t c = 0; c < widths.size() && handed < spare; ++c, ++handed) {
          ++widths[c];
        }
      }
    }
    bool two_lines = false;
    for (int column = 0; column < columns; ++column) {
      const auto c = static_cast<std::size_t>(column);
      header->resizeSection(column, widths[c]);
      two_lines = two_lines || title_width[c] > widths[c];
    }
    // One title wider than its final column is enough to raise the whole header. The height is set
    // again on each fit, so it drops back once the titles fit on one line.
    header->setFixedHeight(
        two_lines ? std::max(kHeaderHeight, 2 * title_metrics.lineSpacing() + kTitlePadding)
                  : kHeaderHeight);
    m_fitting = false;
  }

 private:
  // Equals the header height result_table sets before the first fit; change both together or the
  // header will jump.
  static constexpr int kHeaderHeight = 38;
  static constexpr int kTitlePadding = 14;  // the header's padding and border
  QTableView* m_table;
  // The widths as designed, kept unchanged as the starting point of each fit.
  std::vector<int> m_widths;
  bool m_fitting = false;
};

const Decimal& grid_quantum() {
  static const Decimal value = Decimal::parse("0.001");
  return value;
}

QLabel* fixed_label(const QString& text, int width, Qt::Alignment alignment, QWidget* parent) {
  auto* label = form_widgets::small_label(text, parent);
  label->setFixedWidth(width);
  label->setAlignment(alignment | Qt::AlignVCenter);
  return label;
}

}  // namespace
}  // namespace calculator_widgets_cpp

using namespace calculator_widgets_cpp;

// Neutral shares the final return, so a value outside the enum also reads as "neutral". The words
// become the label's state property in set_label_state.
QString betting_risk_state_text(BettingRiskState state) {
  switch (state) {
    case BettingRiskState::safe:
      return QStringLiteral("safe");
    case BettingRiskState::warning:
      return QStringLiteral("warning");
    case BettingRiskState::danger:
      return QStringLiteral("danger");
    case BettingRiskState::neutral:
      break;
  }
  return QStringLiteral("neutral");
}

namespace calculator_widgets {

QSpinBox* wide_spin(int minimum, int maximum, int value, QWidget* parent) {
  auto* spin = new QSpinBox(parent);
  // The range has to come before the value: setValue clamps to the current range, and a new
  // QSpinBox ends at 99, so 500 would be cut down.
  spin->setRange(minimum, maximum);
  spin->setValue(value);
  spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
  spin->setAlignment(Qt::AlignCenter);
  spin->setFixedWidth(96);
  return spin;
}

QDoubleSpinBox* money_spin(double minimum, double maximum, double value, QWidget* parent) {
  auto* spin = new QDoubleSpinBox(parent);
  // Decimals are set before the value because setValue rounds to the current precision. At the
  // default of two, 1.234 would be stored as 1.23.
  spin->setDecimals(3);
  spin->setRange(minimum, maximum);
  spin->setSingleStep(0.1);
  spin->setValue(value);
  spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
  spin->setAlignment(Qt::AlignCenter);
  spin->setFixedWidth(96);
  return spin;
}

QDoubleSpinBox* percent_spin(double value, QWidget* parent) {
  auto* spin = new QDoubleSpinBox(parent);
  spin->setDecimals(2);
  // The lower bound of 0.01 means a zero percentage cannot be entered.
  spin->setRange(0.01, 100.0);
  spin->setSingleStep(1.0);
  spin->setValue(value);
  spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
  spin->setAlignment(Qt::AlignCenter);
  spin->setFixedWidth(96);
  return spin;
}

Decimal decimal_from_spin(const QDoubleSpinBox* spin) {
  // Through the shortest text of the double: 19.8 is 19.8, not 19.800000000000000710…
  return Decimal::from_double(spin->value()).quantize(grid_quantum());
}

QLineEdit* readonly_output(QWidget* parent) {
  auto* output = new QLineEdit(QStringLiteral("-"), parent);
  output->setReadOnly(true);
  output->setAlignment(Qt::AlignCenter);
  return output;
}

QPushButton* light_button(const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QStringLiteral("lightToolButton"));
  button->setStyleSheet(数字分析组件::轻量工具按钮样式());
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

QPushButton* result_mark_button(ResultMark mark, QWidget* parent) {
  const bool hit = mark == ResultMark::Hit;
  auto* button = light_button(hit ? QStringLiteral("中") : QStringLiteral("挂"), parent);
  const QString background = hit ? QStringLiteral("#ff9f78") : QStringLiteral("#31d66b");
  // setStyleSheet replaces the sheet light_button installed, so the light style is repeated in
  // front. The added rule comes later and therefore wins for colour and weight.
  button->setStyleSheet(数字分析组件::轻量工具按钮样式() +
                        QStringLiteral("QPushButton { background-color: %1; color: #101820;"
                                       " font-weight: bold; }")
                            .arg(background));
  return button;
}

// The content follows the viewport's width, while SetMinimumSize keeps it from being squeezed
// below what its layout needs, so a long form scrolls vertically. With the horizontal bar off,
// content wider than the page is cut at the edge. The returned layout belongs to the inner content
// widget, not to the page.
BettingTabFrame tool_scroll_page(QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setObjectName(QStringLiteral("toolScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidgetResizable(true);
  auto* content = new QWidget(scroll);
  content->setObjectName(QStringLiteral("toolScrollContent"));
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(10);
  layout->setSizeConstraint(QLayout::SetMinimumSize);
  scroll->setWidget(content);
  return {scroll, layout};
}

QHBoxLayout* form_row(const QString& label, QWidget* editor, const QString& suffix) {
  auto* row = new QHBoxLayout();
  auto* name = form_widgets::small_label(label);
  name->setMinimumWidth(78);
  name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  row->addWidget(name);
  row->addWidget(editor);
  // Without a suffix no unit label is added, unlike in the grid rows, where an empty one keeps its
  // place.
  if (!suffix.isEmpty()) {
    auto* unit = form_widgets::small_label(suffix);
    unit->setMinimumWidth(24);
    unit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(unit);
  }
  return row;
}

void add_form_field(QGridLayout* grid, int row, const QString& label, QWidget* editor,
                    const QString& suffix) {
  grid->addWidget(fixed_label(label, 108, Qt::AlignRight, nullptr), row, 0);
  editor->setFixedWidth(174);
  grid->addWidget(editor, row, 1, Qt::AlignLeft);
  // An empty suffix still gets its fixed-width label, so rows with and without a unit line up.
  grid->addWidget(fixed_label(suffix, 32, Qt::AlignLeft, nullptr), row, 2);
  // The empty fourth column takes the spare width, which keeps label, editor and unit together on
  // the left.
  grid->setColumnStretch(3, 1);
}

void add_checkbox_field(QGridLayout* grid, int row, QCheckBox* checkbox, QWidget* editor,
                        const QString& suffix) {
  checkbox->setFixedWidth(108);
  // Right-to-left layout puts the box after its text, next to the editor it belongs to.
  checkbox->setLayoutDirection(Qt::RightToLeft);
  grid->addWidget(checkbox, row, 0, Qt::AlignRight);
  editor->setFixedWidth(174);
  grid->addWidget(editor, row, 1, Qt::AlignLeft);
  grid->addWidget(fixed_label(suffix, 32, Qt::AlignLeft, nullptr), row, 2);
  grid->setColumnStretch(3, 1);
}

QHBoxLayout* target_mode_row(QRadioButton* auto_radio, QRadioButton* custom_radio) {
  auto* row = new QHBoxLayout();
  row->addWidget(fixed_label(QStringLiteral("目标方式"), 108, Qt::AlignRight, nullptr));
  row->addWidget(auto_radio);
  row->addWidget(custom_radio);
  row->addStretch(1);
  return row;
}

// The outputs are stored in the order of the titles, so a caller finds a field by its title's
// index.
BettingOutputRow output_row(const QStringList& titles, int width, QWidget* parent) {
  BettingOutputRow row;
  row.grid = new QGridLayout();
  for (int column = 0; column < titles.size(); ++column) {
    auto* title = form_widgets::small_label(titles[column], parent);
    title->setAlignment(Qt::AlignCenter);
    row.grid->addWidget(title, 0, column, Qt::AlignCenter);
    auto* output = readonly_output(parent);
    output->setFixedWidth(width);
    row.grid->addWidget(output, 1, column, Qt::AlignCenter);
    row.outputs.push_back(output);
  }
  return row;
}

NextExecutionGrid next_execution_grid() {
  const BettingOutputRow row = output_row(
      {QStringLiteral("执行档位"), QStringLiteral("实际倍数"), QStringLiteral("本期投入")}, 108,
      nullptr);
  // The indexes follow the title order above; reordering the titles means reordering these too.
  return {row.grid, row.outputs[0], row.outputs[1], row.outputs[2]};
}

void show_next_execution(const NextExecutionGrid& grid, const std::vector<NextExecutionRow>& rows) {
  // Searches from the back, so the last pending row in the vector wins. With pending rows at
  // indexes 0 and 2, the row at index 2 is shown.
  const auto pending = std::find_if(rows.rbegin(), rows.rend(),
                                    [](const NextExecutionRow& row) { return row.pending; });
  if (pending == rows.rend()) {
    // Clears what an earlier call displayed, so a finished plan does not leave an old stake on
    // screen.
    grid.stake_output->setText(QStringLiteral("-"));
    grid.multiplier_output->setText(QStringLiteral("-"));
    grid.invest_output->setText(QStringLiteral("-"));
    return;
  }
  grid.stake_output->setText(pending->stake_name);
  grid.multiplier_output->setText(QString::number(pending->integer_multiplier));
  grid.invest_output->setText(金额文本(pending->current_stake) + QStringLiteral(" 元"));
}

std::pair<QFrame*, QVBoxLayout*> calculator_panel(int spacing, QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QStringLiteral("calculatorPanel"));
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(spacing);
  return {panel, layout};
}

// Takes the shared summary card and swaps its value label for the one-line kind. The original
// label must sit in the card's layout, since the new one takes over that place.
std::pair<QFrame*, QLabel*> compact_summary_card(const QString& title, QWidget* parent) {
  auto [card, wrapped] = 数字分析组件::创建摘要卡片(parent, title);
  card->setObjectName(QStringLiteral("compactSummaryCard"));
  card->setMinimumHeight(78);
  auto* value = new OneLineValueLabel(wrapped->text(), card);
  // Carries the object name over so that style rules addressed to the original label still match.
  value->setObjectName(wrapped->objectName());
  value->setTextFormat(Qt::PlainText);
  // replaceWidget returns the old layout item, which the caller then owns. Deleting that item does
  // not delete the label it held, so the label is deleted separately, after its text and name were
  // copied.
  delete card->layout()->replaceWidget(wrapped, value);
  delete wrapped;
  return {card, value};
}

std::vector<QLabel*> add_summary_cards(QBoxLayout* layout, const QStringList& titles,
                                       QWidget* parent) {
  auto* grid = new QGridLayout();
  std::vector<QLabel*> values;
  for (int i = 0; i < titles.size(); ++i) {
    auto [card, value] = compact_summary_card(titles[i], parent);
    // Fills row by row: index 3 lands in row 1, column 1, and an odd last card stands alone on the
    // left.
    grid->addWidget(card, i / 2, i % 2);
    values.push_back(value);
  }
  layout->addLayout(grid);
  return values;
}

QLabel* hint_label(const QString& text, QWidget* parent) {
  auto* label = form_widgets::small_label(text, parent);
  label->setObjectName(QStringLiteral("hintLabel"));
  label->setWordWrap(true);
  return label;
}

QLabel* status_label(const QString& text, QWidget* parent) {
  auto* label = new WrappedHeightLabel(text, parent);
  label->setObjectName(QStringLiteral("riskLabel"));
  // Plain text shows characters such as "<" in a message as they are, instead of reading them as
  // markup.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

QLabel* risk_label(const QString& text, QWidget* parent) {
  auto* label = new WrappedHeightLabel(parent);
  label->setObjectName(QStringLiteral("fundingRiskLabel"));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  // Setting the state here gives the label its property from the start, before a caller reports a
  // result.
  set_label_state(label, text, BettingRiskState::neutral);
  return label;
}

// The one place that changes a label's text and state together. A null label is ignored.
void set_label_state(QLabel* label, const QString& message, BettingRiskState state) {
  if (label == nullptr) {
    return;
  }
  label->setText(message);
  label->setProperty("state", betting_risk_state_text(state));
  // Qt does not re-evaluate property selectors when a dynamic property changes, so the style is
  // removed and applied again after setProperty. Without this the label would keep its former
  // look.
  label->style()->unpolish(label);
  label->style()->polish(label);
  label->update();
}

QTableView* result_table(QAbstractItemModel* model, const std::vector<int>& widths,
                         int minimum_height, QWidget* parent) {
  auto* table = new QTableView(parent);
  table->setObjectName(QStringLiteral("calculatorResultTable"));
  // The model comes first: the header has no sections to size without it, and ColumnFitter
  // connects to it.
  table->setModel(model);
  table->verticalHeader()->setVisible(false);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setWordWrap(false);
  table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  auto* header = table->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setMinimumSectionSize(kMinimumColumnWidth);
  header->setFixedHeight(38);
  // TextWordWrap is a text flag and not an alignment, hence the cast through QFlag. It lets a
  // title break onto a second line, and ElideNone keeps it from being shortened with dots.
  header->setDefaultAlignment(Qt::Alignment(QFlag(Qt::AlignCenter | Qt::TextWordWrap)));
  header->setTextElideMode(Qt::ElideNone);
  table->verticalHeader()->setDefaultSectionSize(38);
  table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  for (std::size_t column = 0; column < widths.size(); ++column) {
    table->setColumnWidth(static_cast<int>(column), widths[column]);
  }
  // Not stored because the table owns it; it does its first fit on the viewport's first resize or
  // show, or on a model change before that.
  new ColumnFitter(table, widths);
  table->setMinimumHeight(minimum_height);
  enable_whole_row_display(table, 38);
  return table;
}

}  // namespace calculator_widgets
