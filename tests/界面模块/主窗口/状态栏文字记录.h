#pragma once

#include <QObject>
#include <QStatusBar>
#include <QString>
#include <QStringList>

#include <functional>

// Every text a status bar shows, from the moment the record starts (the text
// on screen then first). Tests check that the text they expect was shown, not
// that it is still the bar's current message: on a loaded machine the
// performance guard may put its "检测到短暂卡顿…" notice over it at any moment.
// That notice, and the empty text its time-out leaves, are not recorded.
class 状态栏文字记录 {
 public:
  explicit 状态栏文字记录(QStatusBar* bar) : m_bar(bar) {
    重新开始();
    m_watch = QObject::connect(bar, &QStatusBar::messageChanged,
                               [this](const QString& text) { 记下(text); });
  }
  ~状态栏文字记录() { QObject::disconnect(m_watch); }
  状态栏文字记录(const 状态栏文字记录&) = delete;
  状态栏文字记录& operator=(const 状态栏文字记录&) = delete;

  // Forgets what was shown so far; the text on screen now is the first again.
  void 重新开始() {
    m_texts.clear();
    m_after_notice = false;
    记下(m_bar->currentMessage());
  }

  // The texts shown since the start, oldest first.
  const QStringList& 文字() const { return m_texts; }
  bool 显示过(const QString& text) const { return m_texts.contains(text); }
  bool 显示过(const std::function<bool(const QString&)>& matches) const {
    for (const QString& text : m_texts) {
      if (matches(text)) {
        return true;
      }
    }
    return false;
  }
  // For failure messages.
  std::string 说明() const {
    return "shown: [" + m_texts.join(QStringLiteral(" | ")).toStdString() + "]";
  }

 private:
  void 记下(const QString& text) {
    if (text.startsWith(QStringLiteral("检测到短暂卡顿"))) {
      m_after_notice = true;
      return;
    }
    if (m_after_notice && text.isEmpty()) {
      m_after_notice = false;
      return;
    }
    m_after_notice = false;
    m_texts.append(text);
  }

  QStatusBar* m_bar;
  QMetaObject::Connection m_watch;
  QStringList m_texts;
  bool m_after_notice = false;
};
