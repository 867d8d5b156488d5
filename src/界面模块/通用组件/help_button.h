#pragma once

#include <QDialog>
#include <QPushButton>
#include <QString>

// The round "?" button beside a section and the dialog it opens. The button
// does not style itself: pages add HelpButton::global_style() to their sheets.
class HelpButton : public QPushButton {
  Q_OBJECT

 public:
  HelpButton(const QString& title, const QString& text, int size = 26, QWidget* parent = nullptr);

  static QString global_style();

  const QString& help_title() const { return m_help_title; }
  const QString& help_text() const { return m_help_text; }

 private:
  void 显示说明();

  QString m_help_title;
  QString m_help_text;
};

class HelpDialog : public QDialog {
  Q_OBJECT

 public:
  HelpDialog(const QString& title, const QString& text, QWidget* parent = nullptr);

  const QString& help_title() const { return m_help_title; }
  const QString& help_text() const { return m_help_text; }

 private:
  QString m_help_title;
  QString m_help_text;
};
