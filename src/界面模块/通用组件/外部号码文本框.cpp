/*
 * Keeps one text in step across m_native_text, the Qt document that may show it broken into rows,
 * and the native control once one exists. Text set by the page is stored, shown through 显示文本 and
 * then pushed to the control, while two repeating timers poll the control for its scroll position
 * and for typed text. Flags raised around a transfer stop the change from echoing back to where it
 * came from. Long read-only text enters the document in slices, so the document can lag behind
 * m_native_text until the fill timer has finished.
 */
#include "界面模块/通用组件/外部号码文本框.h"

#include "界面模块/主题配置.h"

#include <QFontMetricsF>
#include <QMimeData>
#include <QScrollBar>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace 外部号码文本框_文件 {
namespace {

// Below this a single paragraph lays out quickly enough.
constexpr qsizetype k按行显示最短长度 = 4096;
// Characters of rows laid out per turn of the event loop (a few ms).
constexpr qsizetype k每次填充字符数 = 8000;

// Where the slice from `from` ends: after the row break past `from + size`.
qsizetype 切片结束(const QString& rows, qsizetype from, qsizetype size) {
  // The break found is left out of the slice and becomes the first character of the next one, so
  // the document does not end in an empty paragraph between slices.
  if (from + size >= rows.size()) {
    return rows.size();
  }
  const qsizetype cut = rows.indexOf(u'\n', from + size);
  return cut < 0 ? rows.size() : cut;
}

}  // namespace
}  // namespace 外部号码文本框_文件

ExternalNumberTextEdit::ExternalNumberTextEdit(QWidget* parent, 镜像工厂 factory)
    : QTextEdit(parent), m_factory(std::move(factory)) {
  // Both repeating timers are only set up here. They start once a native control exists, so a
  // plain box never polls.
  m_scroll_timer = new QTimer(this);
  m_scroll_timer->setInterval(120);
  connect(m_scroll_timer, &QTimer::timeout, this, [this] { _sync_qt_scrollbar_from_native(); });
  m_text_timer = new QTimer(this);
  m_text_timer->setInterval(180);
  connect(m_text_timer, &QTimer::timeout, this, [this] { _sync_qt_text_from_native(); });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this] { _sync_native_scroll_from_qt(); });
  // Single shot with a zero interval: each slice arms the timer for the next one, which gives
  // other events a turn in between.
  m_fill_timer = new QTimer(this);
  m_fill_timer->setSingleShot(true);
  m_fill_timer->setInterval(0);
  connect(m_fill_timer, &QTimer::timeout, this, [this] { 续填行(); });
}

ExternalNumberTextEdit::~ExternalNumberTextEdit() {
  // The timers are child objects deleted by the base destructor, after m_native is gone, so they
  // are stopped while the members they use still exist.
  m_scroll_timer->stop();
  m_text_timer->stop();
  m_fill_timer->stop();
}

bool ExternalNumberTextEdit::_should_use_native_edit() const {
  // A supplied factory counts as wanting a mirror, whatever the platform answers.
  return m_factory ? true : platform::native_edit_mirror_wanted();
}

void ExternalNumberTextEdit::_ensure_native_edit() {
  // Can be called repeatedly: it does nothing once a control exists, and each early return leaves
  // m_native null so that a later call tries again.
  if (m_native != nullptr || !_should_use_native_edit()) {
    return;
  }
  // Asking for the handle turns the viewport into a native window.
  const auto parent_window = static_cast<std::uintptr_t>(viewport()->winId());
  if (parent_window == 0) {
    return;
  }
  std::unique_ptr<platform::native_edit_mirror> mirror =
      m_factory ? m_factory() : platform::create_native_edit_mirror();
  if (mirror == nullptr) {
    return;
  }
  mirror->set_colours(platform::colorref(主题配置::文本色.toStdString()),
                      platform::colorref(主题配置::输入框色.toStdString()));
  // Sizes are raised to at least 1, so an empty viewport still passes a positive size.
  if (!mirror->create(parent_window, std::max(1, viewport()->width()),
                      std::max(1, viewport()->height()), isReadOnly())) {
    return;  // plain for now; the next show tries again
  }
  // Stored before the calls below, because each sync method returns at once while m_native is
  // null.
  m_native = std::move(mirror);
  m_native_read_only = isReadOnly();
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _sync_native_geometry();
  _sync_native_text();
  m_scroll_timer->start();
  if (!m_native_read_only) {
    m_text_timer->start();
  }
  _sync_qt_scrollbar_from_native();
}

bool ExternalNumberTextEdit::按行显示(const QString& text) const {
  // Text with line breaks of its own is shown as it is, since a break in the row form has to stand
  // for a space.
  return isReadOnly() && text.size() >= 外部号码文本框_文件::k按行显示最短长度 &&
         !text.contains(u'\n') && !text.contains(u'\r');
}

qreal ExternalNumberTextEdit::最宽号码宽度() const {
  // Numbers of one package share their length and digits share their
  // advance, so the widest number fixes the row; a wider one only wraps.
  const QFontMetricsF metrics(document()->defaultFont());
  qreal digit = 0;
  // The widest digit times the length bounds a number's width, so thousands of numbers need no
  // text measurement of their own.
  for (char c = '0'; c <= '9'; ++c) {
    digit = std::max(digit, metrics.horizontalAdvance(QChar(QLatin1Char(c))));
  }
  qreal widest = 0;
  qsizetype start = 0;
  // The comparison includes the size so that a last number without a trailing space is measured.
  // For "12 345" the ends are 2 and 6; start then becomes 7, past the size of 6, and the loop
  // stops. An empty piece between two spaces measures 0.
  while (start <= m_native_text.size()) {
    qsizetype end = m_native_text.indexOf(u' ', start);
    if (end < 0) end = m_native_text.size();
    const QStringView number = QStringView(m_native_text).mid(start, end - start);
    const bool digits =
        std::all_of(number.begin(), number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    widest = std::max(widest, digits ? digit * static_cast<qreal>(number.size())
                                     : metrics.horizontalAdvance(number.toString()));
    start = end + 1;
  }
  return widest;
}

int ExternalNumberTextEdit::每行号码数() const {
  const QFontMetricsF metrics(document()->defaultFont());
  const qreal widest = m_widest_number;
  // The rows always scroll, so the bar's width is never there for them.
  const int bar = verticalScrollBar()->isVisible()
                      ? 0
                      : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  const qreal width = viewport()->width() - bar - 2 * document()->documentMargin() - 2;
  const qreal space = metrics.horizontalAdvance(QChar(u' '));
  if (widest <= 0 || width <= widest) {
    return 1;
  }
  // A row of n numbers has only n - 1 spaces, hence the one space added to the width. Width 300,
  // widest 40 and space 5 give 305 / 45, so 6 numbers, which take 265; a seventh would need 310.
  return std::max(1, static_cast<int>(std::floor((width + space) / (widest + space))));
}

void ExternalNumberTextEdit::显示文本(const QString& text) {
  // A fill still running for the previous text is cancelled first, otherwise its remaining rows
  // would be appended to the new document.
  m_fill_timer->stop();
  m_rows_text.clear();
  m_rows_filled = 0;
  m_rows = 按行显示(text);
  if (!m_rows) {
    m_row_numbers = 0;
    // The base call changes only the document. This class's own setPlainText would call back into
    // this method.
    QTextEdit::setPlainText(text);
    return;
  }
  // The measurement reads m_native_text, not the argument, so callers must store the text there
  // first. The row count in turn uses the width just measured.
  m_widest_number = 最宽号码宽度();
  m_row_numbers = 每行号码数();
  QString rows;
  rows.reserve(text.size());
  int in_row = 0;
  for (QChar c : text) {
    // Only spaces are counted. With 3 numbers a row, "1 2 3 4" has its third space replaced and
    // becomes the rows "1 2 3" and "4".
    if (c == u' ' && ++in_row == m_row_numbers) {
      rows.append(u'\n');
      in_row = 0;
    } else {
      rows.append(c);
    }
  }
  // A row break takes the place of a space, so a position in the document
  // is the same position in the text.
  const qsizetype end =
      外部号码文本框_文件::切片结束(rows, 0, 外部号码文本框_文件::k每次填充字符数);
  QTextEdit::setPlainText(rows.left(end));
  if (end < rows.size()) {
    m_rows_text = std::move(rows);
    m_rows_filled = end;
    m_fill_timer->start();
  }
}

void ExternalNumberTextEdit::续填行() {
  if (m_rows_text.isEmpty()) {
    return;
  }
  // m_rows_filled stands on the break that ended the last slice, so the size is counted from the
  // character after it. The insertion still begins at the break, which opens the new paragraph.
  const qsizetype end = 外部号码文本框_文件::切片结束(m_rows_text, m_rows_filled + 1,
                                                      外部号码文本框_文件::k每次填充字符数);
  QTextDocument* doc = document();
  const bool undo = doc->isUndoRedoEnabled();
  doc->setUndoRedoEnabled(false);  // read-only rows need no history
  // A cursor of its own, so that a selection the user has made is not replaced by the inserted
  // rows.
  QTextCursor cursor(doc);
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(QStringView(m_rows_text).mid(m_rows_filled, end - m_rows_filled).toString());
  doc->setUndoRedoEnabled(undo);
  m_rows_filled = end;
  if (end >= m_rows_text.size()) {
    m_rows_text.clear();
    m_rows_filled = 0;
  } else {
    m_fill_timer->start();
  }
}

bool ExternalNumberTextEdit::行填充中() const { return !m_rows_text.isEmpty(); }

QMimeData* ExternalNumberTextEdit::createMimeDataFromSelection() const {
  if (!m_rows) {
    return QTextEdit::createMimeDataFromSelection();
  }
  // Row breaks are the box's own: a copy holds the numbers as given, and a
  // selection to the end takes the rows still going in as well.
  const QTextCursor cursor = textCursor();
  const qsizetype start = cursor.selectionStart();
  qsizetype end = cursor.selectionEnd();
  // characterCount includes the closing paragraph separator, so one less is the last position a
  // selection can reach.
  if (end >= document()->characterCount() - 1) {
    end = m_native_text.size();
  }
  auto* data = new QMimeData;
  data->setText(m_native_text.mid(start, end - start));
  return data;
}

void ExternalNumberTextEdit::setPlainText(const QString& text) {
  m_native_text = text;
  显示文本(text);
  // A handler reacting to text pulled from the native control may call in here; the flag then
  // holds back the push.
  if (!m_syncing_native_text_to_qt) {
    _sync_native_text();
  }
  _sync_qt_scrollbar_from_native();
}

QString ExternalNumberTextEdit::toPlainText() const {
  // Row breaks exist only in the document, which may also be partly filled, so the stored text is
  // the answer here.
  if (m_rows) {
    return m_native_text;
  }
  if (m_native == nullptr) {
    return QTextEdit::toPlainText();
  }
  // Pulled now instead of at the next tick, so text typed within the last 180 ms is included.
  _sync_qt_text_from_native();
  return m_native_text;
}

void ExternalNumberTextEdit::clear() { setPlainText(QString()); }

void ExternalNumberTextEdit::setReadOnly(bool read_only) {
  m_native_read_only = read_only;
  // The base state changes first, because 显示文本 asks isReadOnly whether rows may be used.
  QTextEdit::setReadOnly(read_only);
  if (m_rows && !read_only) {
    显示文本(m_native_text);  // an editable box holds the text as it is
  }
  if (m_native == nullptr) {
    return;
  }
  m_native->set_read_only(read_only);
  // Read-only boxes are never polled for text.
  if (read_only) {
    m_text_timer->stop();
  } else {
    m_text_timer->start();
  }
}

quintptr ExternalNumberTextEdit::native_windows_handle() {
  // May create the control on the spot, so a handle can be asked for before the box is first
  // shown; 0 means there is none.
  _ensure_native_edit();
  return m_native != nullptr ? m_native->handle() : 0;
}

bool ExternalNumberTextEdit::using_native_windows_edit() {
  _ensure_native_edit();
  return m_native != nullptr;
}

void ExternalNumberTextEdit::showEvent(QShowEvent* event) {
  QTextEdit::showEvent(event);
  _ensure_native_edit();
}

void ExternalNumberTextEdit::resizeEvent(QResizeEvent* event) {
  QTextEdit::resizeEvent(event);
  // The rows are rebuilt only when the new width changes how many numbers fit. The scroll position
  // is carried over as a fraction: value 50 of 200 is 0.25, which becomes 30 when the new maximum
  // is 120.
  if (m_rows && 每行号码数() != m_row_numbers) {
    const QScrollBar* bar = verticalScrollBar();
    const double position = bar->maximum() > 0 ? double(bar->value()) / bar->maximum() : 0.0;
    显示文本(m_native_text);
    verticalScrollBar()->setValue(static_cast<int>(position * verticalScrollBar()->maximum()));
  }
  _sync_native_geometry();
  _sync_qt_scrollbar_from_native();
}

void ExternalNumberTextEdit::_sync_native_text() {
  if (m_native == nullptr) {
    return;
  }
  m_native->set_text(platform::to_native_line_breaks(m_native_text.toStdWString()));
  _sync_native_scroll_from_qt();
}

void ExternalNumberTextEdit::_sync_qt_text_from_native() const {
  if (m_native == nullptr || m_syncing_native_text_to_qt) {
    return;
  }
  const QString text = QString::fromStdWString(platform::from_native_line_breaks(m_native->text()));
  // Unchanged text ends the poll here; otherwise each tick would rebuild the document and report a
  // change.
  if (text == m_native_text) {
    return;
  }
  m_syncing_native_text_to_qt = true;
  m_native_text = text;
  // Only the document, so the text is not pushed back; the document's
  // change notification still reaches the page.
  auto* self = const_cast<ExternalNumberTextEdit*>(this);
  self->显示文本(text);
  m_syncing_native_text_to_qt = false;
}

int ExternalNumberTextEdit::可见行数() const {
  // A viewport 100 high with a spacing of 18 gives 5 lines; the result is at least 1, and so is
  // the divisor.
  const int spacing = std::max(1, fontMetrics().lineSpacing());
  return std::max(1, viewport()->height() / spacing);
}

void ExternalNumberTextEdit::_sync_native_scroll_from_qt() {
  if (m_native == nullptr || m_syncing_qt_scrollbar) {
    return;
  }
  const QScrollBar* bar = verticalScrollBar();
  const int target = platform::native_first_line_for(bar->value(), bar->maximum(),
                                                     m_native->line_count(), 可见行数());
  const int difference = target - std::max(0, m_native->first_visible_line());
  if (difference == 0) {
    return;
  }
  m_syncing_native_scrollbar = true;
  m_native->scroll_lines(difference);
  m_syncing_native_scrollbar = false;
}

void ExternalNumberTextEdit::_sync_qt_scrollbar_from_native() {
  if (m_native == nullptr || m_syncing_native_scrollbar) {
    return;
  }
  QScrollBar* bar = verticalScrollBar();
  if (bar->maximum() <= 0) {
    return;
  }
  const int target = platform::qt_value_for(std::max(0, m_native->first_visible_line()),
                                            bar->maximum(), m_native->line_count(), 可见行数());
  // A difference of 1 is tolerated, so small deviations between the two scales do not move the bar
  // on a tick.
  if (std::abs(target - bar->value()) <= 1) {
    return;
  }
  // setValue emits valueChanged at once, which runs _sync_native_scroll_from_qt; the flag makes
  // that call return without scrolling the control.
  m_syncing_qt_scrollbar = true;
  bar->setValue(target);
  m_syncing_qt_scrollbar = false;
}

void ExternalNumberTextEdit::_sync_native_geometry() {
  if (m_native != nullptr) {
    m_native->move_to(std::max(1, viewport()->width()), std::max(1, viewport()->height()));
  }
}
