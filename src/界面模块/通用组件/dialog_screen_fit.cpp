/*
 * Opens a dialog at its usual size, or shrinks both its opening and its minimum size when the
 * screen has less room.
 */
#include "界面模块/通用组件/dialog_screen_fit.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

DialogScreenFit fit_dialog_to_room(const QSize& room, const QSize& usual, const QSize& least) {
  return {usual.boundedTo(room), least.boundedTo(room)};
}

void fit_dialog_to_screen(QDialog& dialog, QWidget* parent, const QSize& usual,
                          const QSize& least) {
  DialogScreenFit fit{usual, least};
  if (const QScreen* shown =
          parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen()) {
    // An available area of 1000 × 700 leaves 984 × 652, so a usual size of 1100 × 600 becomes 984
    // × 600.
    fit = fit_dialog_to_room(shown->availableGeometry().size() - QSize(16, 48), usual, least);
  }
  dialog.setMinimumSize(fit.minimum);
  dialog.resize(fit.size);
}
