/*
 * Counts, cuts and encodes UTF-16 text by code point: a high surrogate directly followed by a low
 * one is one code point and is never split, while a lone surrogate counts as one, though
 * encodable_bytes drops it.
 */
#include "common/utf8.h"

namespace utf8 {

qsizetype code_point_count(const QString& text) {
  qsizetype count = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      ++i;
    }
    ++count;
  }
  return count;
}

QString left_code_points(const QString& text, qsizetype count) {
  qsizetype seen = 0;
  qsizetype i = 0;
  while (i < text.size() && seen < count) {
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      ++i;
    }
    ++i;
    ++seen;
  }
  return text.left(i);
}

QString right_code_points(const QString& text, qsizetype count) {
  qsizetype seen = 0;
  qsizetype i = text.size();
  while (i > 0 && seen < count) {
    // Here i is one past the unit looked at, so a pair needs i >= 2: with "a😀" and count 1, i goes
    // from 3 to 1 and the whole pair is kept.
    if (text.at(i - 1).isLowSurrogate() && i >= 2 && text.at(i - 2).isHighSurrogate()) --i;
    --i;
    ++seen;
  }
  return text.mid(i);
}

QByteArray encodable_bytes(const QString& text) {
  QString kept;
  kept.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      kept.append(c);
      kept.append(text[++i]);
    } else if (!c.isSurrogate()) {
      kept.append(c);
    }
  }
  return kept.toUtf8();
}

}  // namespace utf8
