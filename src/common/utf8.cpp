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

}  // namespace utf8
