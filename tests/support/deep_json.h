#pragma once

#include <QByteArray>

// `{"a": [[…]], "b": 1}` with `levels` arrays nested under "a": a reader that
// walks it recursively runs out of stack long before 60000 levels.
inline QByteArray deep_json(int levels) {
  return QByteArray("{\"a\": ") + QByteArray(levels, '[') + QByteArray(levels, ']') +
         QByteArray(", \"b\": 1}");
}
