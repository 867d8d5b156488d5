#pragma once

#include "platform/native_edit_mirror.h"

#include <QString>
#include <QTextEdit>

#include <functional>
#include <memory>

class QMimeData;
class QTimer;

// A number box that outside betting tools read by window handle. Where the
// platform offers a native edit control, one is laid over the viewport and
// kept in step with the box: text both ways, the Qt scroll bar driving its
// scrolling. Elsewhere (and until that control exists) it is an ordinary
// text edit. setPlainText/toPlainText/clear/setReadOnly hide the base ones,
// so callers go through this type.
//
// A read-only box given a long single line of numbers shows it as rows of
// as many numbers as fit the width, one paragraph per row. The text edit
// would otherwise lay the whole package out as one paragraph in one go
// (a second and more for 50000 numbers). The rows go in a slice per turn
// of the event loop, each laid out as it arrives. The box's text, its
// copies and what outside tools read stay the single line it was given.
class ExternalNumberTextEdit : public QTextEdit {
 public:
  using 镜像工厂 = std::function<std::unique_ptr<platform::native_edit_mirror>()>;

  // No factory: the platform's mirror, only where one is wanted.
  explicit ExternalNumberTextEdit(QWidget* parent = nullptr, 镜像工厂 factory = {});
  ~ExternalNumberTextEdit() override;

  void setPlainText(const QString& text);
  QString toPlainText() const;
  void clear();
  void setReadOnly(bool read_only);

  quintptr native_windows_handle();
  bool using_native_windows_edit();

  // Visible for tests: the two repeating synchronisations.
  QTimer* 滚动同步定时器() const { return m_scroll_timer; }
  QTimer* 文本同步定时器() const { return m_text_timer; }
  // True while rows of a long package are still going in.
  bool 行填充中() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  QMimeData* createMimeDataFromSelection() const override;

 private:
  void _sync_qt_text_from_native() const;
  void _sync_qt_scrollbar_from_native();
  bool _should_use_native_edit() const;
  void _ensure_native_edit();
  void _sync_native_text();
  void _sync_native_scroll_from_qt();
  void _sync_native_geometry();
  int 可见行数() const;
  bool 按行显示(const QString& text) const;
  qreal 最宽号码宽度() const;
  int 每行号码数() const;
  void 显示文本(const QString& text);
  void 续填行();

  镜像工厂 m_factory;
  std::unique_ptr<platform::native_edit_mirror> m_native;
  // The box's text with single line feeds, as the native control holds it.
  mutable QString m_native_text;
  bool m_native_read_only = false;
  // Rows shown instead of the single line, and how many numbers each holds.
  bool m_rows = false;
  int m_row_numbers = 0;
  qreal m_widest_number = 0;  // of the text shown as rows, measured once
  // Rows not yet in the document, from m_rows_filled on.
  QString m_rows_text;
  qsizetype m_rows_filled = 0;
  QTimer* m_fill_timer = nullptr;
  mutable bool m_syncing_native_text_to_qt = false;
  bool m_syncing_qt_scrollbar = false;
  bool m_syncing_native_scrollbar = false;
  QTimer* m_scroll_timer = nullptr;
  QTimer* m_text_timer = nullptr;
};
using 外部号码文本框 = ExternalNumberTextEdit;
