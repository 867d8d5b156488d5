/*
 * Shows an issue text and a deadline text in two labels, its own at first and borrowed ones after
 * a switch; the labels are the only store, so the getters read back from whichever pair is
 * current.
 */
#include "界面模块/智能投注/智能投注期号显示.h"

#include <QFormLayout>
#include <QLabel>

SmartBettingIssueDisplay::SmartBettingIssueDisplay(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("platformIssueDisplay"));
  auto* layout = new QFormLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setHorizontalSpacing(6);
  layout->setVerticalSpacing(4);
  m_issue = new QLabel(QStringLiteral("未登录"), this);
  m_issue->setObjectName(QStringLiteral("platform_issue_label"));
  m_issue->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_deadline = new QLabel(QStringLiteral("--"), this);
  m_deadline->setObjectName(QStringLiteral("platform_issue_deadline_label"));
  layout->addRow(QStringLiteral("期号："), m_issue);
  layout->addRow(QStringLiteral("封盘："), m_deadline);
  显示(QStringLiteral("未登录"), QStringLiteral("--"), QStringLiteral("登录平台后读取当前期号。"));
}

void SmartBettingIssueDisplay::使用行(QLabel* issue, QLabel* deadline) {
  if (issue == nullptr || deadline == nullptr) return;
  // Read before the pointers move, as the old labels hold the only copy; the new rows then start
  // with what was shown.
  const QString issue_text = m_issue->text();
  const QString deadline_text = m_deadline->text();
  const QString tooltip = m_issue->toolTip();
  m_issue = issue;
  m_deadline = deadline;
  hide();
  显示(issue_text, deadline_text, tooltip);
}

void SmartBettingIssueDisplay::显示(const QString& issue_text, const QString& deadline_text,
                                    const QString& tooltip) {
  const auto or_dash = [](const QString& text) {
    // Only the test is trimmed: "  " becomes "--", but " 12 " keeps its spaces.
    return text.trimmed().isEmpty() ? QStringLiteral("--") : text;
  };
  // A QPointer turns null when its label is destroyed; with either one gone, the other is left
  // unchanged too.
  if (m_issue.isNull() || m_deadline.isNull()) return;
  m_issue->setText(or_dash(issue_text));
  m_deadline->setText(or_dash(deadline_text));
  m_issue->setToolTip(tooltip);
  m_deadline->setToolTip(tooltip);
}

// Once the label is destroyed this gives an empty string, not "--".
QString SmartBettingIssueDisplay::期号文本() const { return m_issue ? m_issue->text() : QString(); }
QString SmartBettingIssueDisplay::封盘文本() const {
  return m_deadline ? m_deadline->text() : QString();
}
QString SmartBettingIssueDisplay::提示文本() const {
  return m_issue ? m_issue->toolTip() : QString();
}
