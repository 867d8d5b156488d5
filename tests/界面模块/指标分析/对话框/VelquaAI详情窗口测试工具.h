#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QStringList>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QWidget>

#include <functional>

// Reading the VelquaAI detail dialogs the way a user does: card by card.
namespace 详情窗口测试 {

// What a label shows: rich text as the reader sees it.
inline QString 显示文字(const QLabel& label) {
  return label.textFormat() == Qt::RichText
             ? QTextDocumentFragment::fromHtml(label.text()).toPlainText()
             : label.text();
}

// The shown texts of the card titled `标题`, title excluded, in layout order.
inline QStringList 卡片文字(const QWidget& w, const QString& 标题) {
  for (const QFrame* card : w.findChildren<QFrame*>(QStringLiteral("detailCard"))) {
    const QList<QLabel*> labels = card->findChildren<QLabel*>();
    if (labels.isEmpty() || labels.front()->text() != 标题) continue;
    QStringList out;
    for (qsizetype i = 1; i < labels.size(); ++i) out << 显示文字(*labels[i]);
    return out;
  }
  return {};
}

inline QStringList 卡片标题(const QWidget& w) {
  QStringList out;
  for (const QFrame* card : w.findChildren<QFrame*>(QStringLiteral("detailCard")))
    out << card->findChildren<QLabel*>().front()->text();
  return out;
}

// Runs the event loop until done() holds or the time is up; returns done().
inline bool 等待(const std::function<bool()>& done, int ms = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// Calls `look` with the modal dialog that `open` brings up, then closes it;
// `look` gets nullptr when none came up.
inline void 查看模态窗口(const std::function<void()>& open,
                         const std::function<void(QWidget*)>& look) {
  bool seen = false;
  QTimer timer;  // gone with this call, so a dialog that never came up leaves no callback
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    seen = true;
    look(modal);
    if (modal) modal->close();
  });
  timer.start(0);
  open();
  if (!seen) look(nullptr);
}

}  // namespace 详情窗口测试
