#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

// Asks for the name of a new betting scheme. Confirming with an empty field
// keeps the default name; cancelling or closing rejects the dialog.
class SchemeNameDialog : public QDialog {
  Q_OBJECT

 public:
  explicit SchemeNameDialog(const QString& default_name, QWidget* parent = nullptr);

  QString get_scheme_name() const { return m_name; }

 private:
  void 确认();

  QString m_name;
  QLineEdit* m_field = nullptr;
};
