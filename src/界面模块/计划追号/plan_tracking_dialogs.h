#pragma once

#include <QDialog>
#include <QString>

#include <utility>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;

// What the three risk modes do to a plan's period, with the current one
// marked.
class RiskModeHelpDialog : public QDialog {
  Q_OBJECT

 public:
  static const std::vector<std::pair<QString, QString>>& MODE_DESCRIPTIONS();

  // A mode other than the three is taken as "均衡".
  explicit RiskModeHelpDialog(const QString& current_mode = QStringLiteral("均衡"),
                              QWidget* parent = nullptr);

  const QString& current_mode() const { return m_current_mode; }
  const std::vector<QFrame*>& mode_cards() const { return m_cards; }
  QLabel* boundary_label() const { return m_boundary; }
  QPushButton* close_button() const { return m_close; }

 private:
  QString m_current_mode;
  std::vector<QFrame*> m_cards;
  QLabel* m_boundary = nullptr;
  QPushButton* m_close = nullptr;
};
