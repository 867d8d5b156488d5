/*
 * Fits a list of text segments into the label's width by leaving out segments from the end. The
 * full list is kept and the shown text is worked out anew when the segments or the width change
 * and on show, so dropped segments return when there is room.
 */
#include "界面模块/指标分析/页面/趋势周期信息标签.h"

#include <QResizeEvent>
#include <QTextDocumentFragment>

#include <vector>

namespace 趋势周期信息标签_内部 {

const QString 分隔 = QString(QChar(0x3000));

// Only text starting with "<" is read as HTML; tags must not count towards the measured width.
QString 纯文本(const QString& 片段) {
  return 片段.startsWith(QLatin1Char('<')) ? QTextDocumentFragment::fromHtml(片段).toPlainText()
                                           : 片段;
}

}  // namespace 趋势周期信息标签_内部

TrendPeriodInfoLabel::TrendPeriodInfoLabel(const QString& 文本, QWidget* parent) : QLabel(parent) {
  设置片段({文本});
}

void TrendPeriodInfoLabel::设置片段(QStringList 片段) {
  m_片段 = std::move(片段);
  setToolTip(完整文本());
  排布();
}

QString TrendPeriodInfoLabel::完整文本() const {
  QStringList plain;
  for (const QString& 片段 : m_片段) plain << 趋势周期信息标签_内部::纯文本(片段);
  return plain.join(趋势周期信息标签_内部::分隔);
}

QSize TrendPeriodInfoLabel::minimumSizeHint() const {
  // Any width will do: the segments that fit are shown.
  return {0, QLabel::minimumSizeHint().height()};
}

void TrendPeriodInfoLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  if (event->size().width() != event->oldSize().width()) 排布();
}

void TrendPeriodInfoLabel::showEvent(QShowEvent* event) {
  QLabel::showEvent(event);
  // Needed because a layout done while hidden ignores the width.
  排布();
}

void TrendPeriodInfoLabel::排布() {
  using namespace 趋势周期信息标签_内部;
  ensurePolished();
  const QFontMetrics metrics = fontMetrics();
  std::vector<int> widths;
  int total = 0;
  for (qsizetype i = 0; i < m_片段.size(); ++i) {
    widths.push_back(metrics.horizontalAdvance((i > 0 ? 分隔 : QString()) + 纯文本(m_片段[i])));
    total += widths.back();
  }
  // Until the row is laid out its width means nothing: everything is shown.
  const int room = isVisible() ? contentsRect().width() : -1;
  QStringList shown;
  if (room < 0 || total <= room) {
    shown = m_片段;
  } else {
    const int ellipsis = metrics.horizontalAdvance(分隔 + QChar(0x2026));
    // An empty list does not get here, as its total of 0 fits.
    if (widths.front() + ellipsis > room) {
      // Not even the first segment fits: its start, cut with "…", rather
      // than a right-aligned line that loses both ends.
      const QString first =
          metrics.elidedText(纯文本(m_片段.front()), Qt::ElideRight, std::max(0, room - 1));
      setTextFormat(Qt::PlainText);
      setText(first);
      return;
    }
    int used = 0;
    for (qsizetype i = 0; i < m_片段.size(); ++i) {
      const int width = widths[static_cast<std::size_t>(i)];
      // With widths 100, 60 and 50, ellipsis 20 and room 185, the second fits (180) and the third
      // does not (230).
      if (i > 0 && used + width + ellipsis > room) break;
      shown << m_片段[i];
      used += width;
    }
    shown << QString(QChar(0x2026));
  }
  const QString text = shown.join(分隔);
  // The first segment decides the format of the whole line.
  setTextFormat(text.startsWith(QLatin1Char('<')) ? Qt::RichText : Qt::PlainText);
  setText(text);
}
