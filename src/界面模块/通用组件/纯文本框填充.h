#pragma once

#include <QString>

#include <functional>

class QPlainTextEdit;

// Puts a text into a plain-text box as its whole content, as setPlainText
// does. A long text (a pasted 大底 of tens of thousands of numbers) is made
// into a document on the pool, with the box's own document settings, and the
// box then takes the finished document: the GUI thread never builds its
// blocks one by one. Meanwhile the box takes no typing; a later change of
// its text (a clear, another fill) wins over a fill still being made.
// `填好后` runs once the box holds the text (at once for a short one).
void 填充纯文本框(QPlainTextEdit& box, const QString& text, std::function<void()> 填好后 = {});

// True while a long text is being made for the box.
bool 纯文本框填充中(const QPlainTextEdit& box);
