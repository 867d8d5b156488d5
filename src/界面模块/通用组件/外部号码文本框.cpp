#include "界面模块/通用组件/外部号码文本框.h"

#include "界面模块/主题配置.h"

#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

ExternalNumberTextEdit::ExternalNumberTextEdit(QWidget* parent, 镜像工厂 factory)
    : QTextEdit(parent), m_factory(std::move(factory)) {
  m_scroll_timer = new QTimer(this);
  m_scroll_timer->setInterval(120);
  connect(m_scroll_timer, &QTimer::timeout, this, [this] { _sync_qt_scrollbar_from_native(); });
  m_text_timer = new QTimer(this);
  m_text_timer->setInterval(180);
  connect(m_text_timer, &QTimer::timeout, this, [this] { _sync_qt_text_from_native(); });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this] { _sync_native_scroll_from_qt(); });
}

ExternalNumberTextEdit::~ExternalNumberTextEdit() {
  m_scroll_timer->stop();
  m_text_timer->stop();
}

bool ExternalNumberTextEdit::_should_use_native_edit() const {
  return m_factory ? true : platform::native_edit_mirror_wanted();
}

void ExternalNumberTextEdit::_ensure_native_edit() {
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
  if (!mirror->create(parent_window, std::max(1, viewport()->width()),
                      std::max(1, viewport()->height()), isReadOnly())) {
    return;  // plain for now; the next show tries again
  }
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

void ExternalNumberTextEdit::setPlainText(const QString& text) {
  m_native_text = text;
  QTextEdit::setPlainText(text);
  if (!m_syncing_native_text_to_qt) {
    _sync_native_text();
  }
  _sync_qt_scrollbar_from_native();
}

QString ExternalNumberTextEdit::toPlainText() const {
  if (m_native == nullptr) {
    return QTextEdit::toPlainText();
  }
  _sync_qt_text_from_native();
  return m_native_text;
}

void ExternalNumberTextEdit::clear() { setPlainText(QString()); }

void ExternalNumberTextEdit::setReadOnly(bool read_only) {
  m_native_read_only = read_only;
  QTextEdit::setReadOnly(read_only);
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
  if (text == m_native_text) {
    return;
  }
  m_syncing_native_text_to_qt = true;
  m_native_text = text;
  // The base call, so the text is not pushed back; the document's change
  // notification still reaches the page.
  auto* self = const_cast<ExternalNumberTextEdit*>(this);
  self->QTextEdit::setPlainText(text);
  m_syncing_native_text_to_qt = false;
}

int ExternalNumberTextEdit::可见行数() const {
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
  if (std::abs(target - bar->value()) <= 1) {
    return;
  }
  m_syncing_qt_scrollbar = true;
  bar->setValue(target);
  m_syncing_qt_scrollbar = false;
}

void ExternalNumberTextEdit::_sync_native_geometry() {
  if (m_native != nullptr) {
    m_native->move_to(std::max(1, viewport()->width()), std::max(1, viewport()->height()));
  }
}
