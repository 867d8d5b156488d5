#pragma once

#include <QPlainTextEdit>

// A plain-text number box that outside tools read. On a Windows desktop a
// native edit control is to mirror its text for them; elsewhere (and until
// that mirror exists) it is an ordinary plain-text edit, and the operations
// below are the ones callers use, so the mirror can slot in behind them.
class ExternalNumberTextEdit : public QPlainTextEdit {
 public:
  explicit ExternalNumberTextEdit(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}
};
using 外部号码文本框 = ExternalNumberTextEdit;
