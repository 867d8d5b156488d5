#pragma once

#include "platform/native_edit_mirror.h"

#include <QString>
#include <QTextEdit>

#include <functional>
#include <memory>

class QTimer;

// A number box that outside betting tools read by window handle. Where the
// platform offers a native edit control, one is laid over the viewport and
// kept in step with the box: text both ways, the Qt scroll bar driving its
// scrolling. Elsewhere (and until that control exists) it is an ordinary
// text edit. setPlainText/toPlainText/clear/setReadOnly hide the base ones,
// so callers go through this type.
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
  void _sync_qt_text_from_native() const;
  void _sync_qt_scrollbar_from_native();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool _should_use_native_edit() const;
  void _ensure_native_edit();
  void _sync_native_text();
  void _sync_native_scroll_from_qt();
  void _sync_native_geometry();
  int 可见行数() const;

  镜像工厂 m_factory;
  std::unique_ptr<platform::native_edit_mirror> m_native;
  // The box's text with single line feeds, as the native control holds it.
  mutable QString m_native_text;
  bool m_native_read_only = false;
  mutable bool m_syncing_native_text_to_qt = false;
  bool m_syncing_qt_scrollbar = false;
  bool m_syncing_native_scrollbar = false;
  QTimer* m_scroll_timer = nullptr;
  QTimer* m_text_timer = nullptr;
};
using 外部号码文本框 = ExternalNumberTextEdit;
