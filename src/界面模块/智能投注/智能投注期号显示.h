#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

// The account page's two issue rows, "期号：" and "封盘：". Both rows always
// carry the same tooltip; an empty text shows "--".
class SmartBettingIssueDisplay : public QWidget {
  Q_OBJECT

 public:
  explicit SmartBettingIssueDisplay(QWidget* parent = nullptr);

  // Shows into rows the account page already has instead of its own (which
  // then stay hidden).
  void 使用行(QLabel* issue, QLabel* deadline);

  void 显示(const QString& issue_text, const QString& deadline_text, const QString& tooltip);
  QString 期号文本() const;
  QString 封盘文本() const;
  QString 提示文本() const;
  QLabel* issue_label() const { return m_issue; }
  QLabel* deadline_label() const { return m_deadline; }

 private:
  QPointer<QLabel> m_issue;
  QPointer<QLabel> m_deadline;
};
using 智能投注期号显示 = SmartBettingIssueDisplay;
