#pragma once

#include <QFrame>
#include <QString>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class SmartBettingSettings;

// The dashboard's left panel: the login form before login, the account
// overview after it. It also makes the two whole-run stop inputs, which the
// auto-betting panel places; they are read from and written to the settings
// at once. What the controls do belongs to the platform session.
class SmartBettingPlatformPanel : public QFrame {
  Q_OBJECT

 public:
  static constexpr int 紧凑高度 = 460;

  SmartBettingPlatformPanel(const SmartBettingSettings& settings, QWidget* parent = nullptr);

  QStackedWidget* stack() const { return m_stack; }
  QComboBox* platform_combo() const { return m_platform_combo; }
  QComboBox* line_combo() const { return m_line_combo; }
  QLineEdit* account_input() const { return m_account_input; }
  QLineEdit* password_input() const { return m_password_input; }
  QPushButton* login_button() const { return m_login_button; }
  QLabel* login_feedback_label() const { return m_feedback; }
  // The login form's feedback line (the login's and the line file's advice).
  void set_login_feedback(const QString& message);
  QCheckBox* remember_account_box() const { return m_remember; }
  QPushButton* best_line_button() const { return m_best_line_button; }
  QPushButton* refresh_line_button() const { return m_refresh_line_button; }
  // Shown while the platform has no line with an address: opens the line file's folder.
  QPushButton* line_config_button() const { return m_line_config_button; }
  // The account page.
  QLabel* account_name_label() const { return m_account_name; }
  QLabel* account_balance_label() const { return m_account_balance; }
  QLabel* issue_label() const { return m_issue; }
  QLabel* deadline_label() const { return m_deadline; }
  QComboBox* currency_combo() const { return m_wallet_combo; }
  QComboBox* pricing_currency_combo() const { return m_pricing_combo; }
  QLabel* account_pricing_label() const { return m_pricing_caption; }
  QFrame* account_pricing_separator() const { return m_pricing_separator; }
  QPushButton* hide_account_button() const { return m_hide_button; }
  QPushButton* account_balance_refresh_button() const { return m_balance_refresh_button; }
  QPushButton* logout_button() const { return m_logout_button; }
  // Shows the login form (0) or the account page (1).
  void show_account_page(bool logged_in);
  QDoubleSpinBox* profit_stop_input() const { return m_profit_stop; }
  QDoubleSpinBox* loss_stop_input() const { return m_loss_stop; }
  // The platform id of the combo's item; empty when none.
  QString selected_platform_id() const;
  // Combo text of a platform: the short name, else the display name,
  // trimmed, without a trailing "平台".
  static QString platform_item_text(const QString& short_name, const QString& display_name);

 private:
  // Fills the stack's first page.
  void build_login_form(QWidget* form);
  QWidget* build_account_status();
  QWidget* build_funding_row(QWidget* parent);
  QLabel* add_account_grid_row(QGridLayout* grid, int row, const QString& caption, QWidget* value);
  QDoubleSpinBox* build_stop_input(const QString& key, const QString& tooltip);

  const SmartBettingSettings& m_settings;
  QStackedWidget* m_stack = nullptr;
  QComboBox* m_platform_combo = nullptr;
  QComboBox* m_line_combo = nullptr;
  QLineEdit* m_account_input = nullptr;
  QLineEdit* m_password_input = nullptr;
  QCheckBox* m_remember = nullptr;
  QPushButton* m_login_button = nullptr;
  QLabel* m_feedback = nullptr;
  QPushButton* m_best_line_button = nullptr;
  QPushButton* m_refresh_line_button = nullptr;
  QPushButton* m_line_config_button = nullptr;
  QLabel* m_account_name = nullptr;
  QLabel* m_account_balance = nullptr;
  QLabel* m_issue = nullptr;
  QLabel* m_deadline = nullptr;
  QLabel* m_pricing_caption = nullptr;
  QFrame* m_pricing_separator = nullptr;
  QPushButton* m_hide_button = nullptr;
  QPushButton* m_balance_refresh_button = nullptr;
  QPushButton* m_logout_button = nullptr;
  QComboBox* m_wallet_combo = nullptr;
  QComboBox* m_pricing_combo = nullptr;
  QDoubleSpinBox* m_profit_stop = nullptr;
  QDoubleSpinBox* m_loss_stop = nullptr;
};
using 智能投注平台面板 = SmartBettingPlatformPanel;
