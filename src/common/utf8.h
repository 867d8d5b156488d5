#pragma once

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

// Text is QString inside the program and UTF-8 at every boundary.
namespace utf8 {

inline QString to_qstring(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string from_qstring(const QString& text) { return text.toStdString(); }

// Length in code points (not UTF-16 units), as user-facing limits count it.
qsizetype code_point_count(const QString& text);

// The first `count` code points.
QString left_code_points(const QString& text, qsizetype count);
// The last `count` code points.
QString right_code_points(const QString& text, qsizetype count);

// The UTF-8 bytes of the text; lone surrogates have no UTF-8 form and are
// dropped, not replaced.
QByteArray encodable_bytes(const QString& text);

}  // namespace utf8
