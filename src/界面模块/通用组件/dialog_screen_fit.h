#pragma once

#include <QSize>

class QDialog;
class QWidget;

// A dialog's size on the screen it opens on: its usual size and its least
// size, each bounded by the room the screen leaves (less the window frame
// and title bar), so on the smallest supported screen (1000 × 700) the whole
// window with its buttons is on screen.
struct DialogScreenFit {
  QSize size;
  QSize minimum;
};
DialogScreenFit fit_dialog_to_room(const QSize& room, const QSize& usual, const QSize& least);
// Applies it for the screen of `parent` (the primary screen without one).
void fit_dialog_to_screen(QDialog& dialog, QWidget* parent, const QSize& usual, const QSize& least);
