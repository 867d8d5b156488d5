#pragma once

#include "界面模块/主题配置.h"

#include <QDialog>
#include <QFrame>
#include <QString>

#include <optional>

class QCheckBox;
class QLabel;
class QRadioButton;

// The two ways of closing the main window, as the settings file stores them.
inline const QString CLOSE_ACTION_EXIT = QStringLiteral("直接退出");
inline const QString CLOSE_ACTION_TRAY = QStringLiteral("隐藏到通知栏");

// The tick drawn in checked indicators.
inline const QString CHECK_MARK_PATH = 主题配置::勾选图标;

// The dialog's own palette: it does not follow the application theme.
namespace close_dialog_palette {
inline const QString PANEL_COLOR = QStringLiteral("#25282d");
inline const QString CARD_COLOR = QStringLiteral("#1d2024");
inline const QString CARD_SELECTED_COLOR = QStringLiteral("#2d3137");
inline const QString CARD_DISABLED_COLOR = QStringLiteral("#23262a");
inline const QString BORDER_COLOR = QStringLiteral("#434850");
inline const QString BORDER_BRIGHT_COLOR = QStringLiteral("#626975");
inline const QString TEXT_COLOR = QStringLiteral("#f2f3f5");
inline const QString SECONDARY_TEXT_COLOR = QStringLiteral("#aeb4bd");
inline const QString ACCENT_COLOR = QStringLiteral("#38c9df");
inline const QString ACCENT_HOVER_COLOR = QStringLiteral("#69d9e9");
inline const QString BADGE_COLOR = QStringLiteral("#343941");
inline const QString ERROR_COLOR = QStringLiteral("#d95c6a");
inline const QString FONT_FAMILY = QStringLiteral("Microsoft YaHei UI");
inline const QString PRIMARY_BUTTON_COLOR = QStringLiteral("#3b4047");
inline const QString PRIMARY_BUTTON_HOVER_COLOR = QStringLiteral("#4a5058");
inline const QString SECONDARY_BUTTON_COLOR = QStringLiteral("#292d32");
inline const QString SECONDARY_BUTTON_HOVER_COLOR = QStringLiteral("#343940");
}  // namespace close_dialog_palette

// What the user chose: no action when the dialog was cancelled.
struct CloseConfirmationResult {
  std::optional<QString> action;
  bool do_not_prompt = false;
};

// A clickable option card holding a m_radio button; a click anywhere on an
// enabled card clicks its m_radio button.
class CloseOptionCard : public QFrame {
  Q_OBJECT

 public:
  CloseOptionCard(const QString& title, const QString& description, const QString& badge,
                  QWidget* parent = nullptr);

  QRadioButton* radio() const { return m_radio; }
  QLabel* title_label() const { return m_title_label; }
  QLabel* description_label() const { return m_description_label; }
  QLabel* badge_label() const { return m_badge_label; }
  void set_available(bool available);

 Q_SIGNALS:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QRadioButton* m_radio = nullptr;
  QLabel* m_title_label = nullptr;
  QLabel* m_description_label = nullptr;
  QLabel* m_badge_label = nullptr;

  void _refresh_style();
};

// Asks how to close the main window: hide to the notification area or quit.
// It only answers; remembering the choice is the caller's.
class CloseConfirmationDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CloseConfirmationDialog(QWidget* parent = nullptr, bool tray_available = true);

  bool tray_available() const { return m_tray_available; }
  const std::optional<QString>& selected_action() const { return m_selected_action; }
  CloseOptionCard* tray_card() const { return m_tray_card; }
  CloseOptionCard* exit_card() const { return m_exit_card; }
  QCheckBox* do_not_prompt_checkbox() const { return m_do_not_prompt_checkbox; }
  CloseConfirmationResult result_data() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool m_tray_available = true;
  std::optional<QString> m_selected_action;
  CloseOptionCard* m_tray_card = nullptr;
  CloseOptionCard* m_exit_card = nullptr;
  QCheckBox* m_do_not_prompt_checkbox = nullptr;

  void _build_ui();
  void _confirm();
  static QString _dialog_style();
};

// Shows the dialog modally and returns the choice.
CloseConfirmationResult ask_close_action(QWidget* parent, bool tray_available);
