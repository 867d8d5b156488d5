/*
 * Shows one lottery draw as a name, an issue text and a row of round balls. The balls are built
 * once in the constructor, and later updates change only their text and visibility. A full update
 * sets the labels, hands the numbers on and shows the widget; clearing empties the texts and hides
 * it.
 */
#include "界面模块/顶部栏/开奖号码显示区.h"

#include "界面模块/主题配置.h"

#include <QHBoxLayout>
#include <QLabel>

开奖号码显示区::开奖号码显示区(int 数量, QWidget* parent) : QWidget(parent), m_号码数量(数量) {
  using T = 主题配置;
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  m_彩种标签 = new QLabel(this);
  m_彩种标签->setTextFormat(Qt::PlainText);
  m_彩种标签->setStyleSheet(
      QStringLiteral("color: %1; font-size: 13px; font-weight: bold; background: transparent;")
          .arg(T::主色浅));
  m_期号标签 = new QLabel(this);
  m_期号标签->setTextFormat(Qt::PlainText);
  m_期号标签->setStyleSheet(
      QStringLiteral("color: %1; font-size: 13px; background: transparent;").arg(T::文本色));
  m_标题标签 = new QLabel(QStringLiteral("开奖号码:"), this);
  m_标题标签->setStyleSheet(
      QStringLiteral("color: %1; font-size: 13px; background: transparent;").arg(T::文本色));
  layout->addWidget(m_彩种标签);
  layout->addWidget(m_期号标签);
  layout->addWidget(m_标题标签);
  // The row never grows after this loop, so a longer numbers text is cut to its first m_号码数量
  // characters. The radius of 14 is half the 28 px side, which makes each label a circle.
  for (int i = 0; i < m_号码数量; ++i) {
    auto* ball = new QLabel(this);
    ball->setFixedSize(28, 28);
    ball->setAlignment(Qt::AlignCenter);
    ball->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: 14px; "
                                       "background-color: %2; border-radius: 14px;")
                            .arg(T::文本色, T::主色深));
    m_number_labels << ball;
    layout->addWidget(ball);
  }
}

void 开奖号码显示区::更新开奖信息(const QString& 彩种名称, const QVariant& numbers,
                                  const QString& 期号) {
  m_彩种标签->setText(彩种名称);
  const QString issue = 期号.trimmed();
  m_期号标签->setText(issue.isEmpty() ? QString()
                                      : QStringLiteral("第") + issue + QStringLiteral("期"));
  更新号码(numbers);
  show();
}

void 开奖号码显示区::更新号码(const QVariant& numbers) {
  if (numbers.typeId() != QMetaType::QString) {
    return;
  }
  const QString text = numbers.toString();
  for (int i = 0; i < m_number_labels.size(); ++i) {
    // With five balls and the text "123", balls 0 to 2 show a character and balls 3 and 4 are
    // emptied and hidden. An empty text hides them all.
    const bool visible = i < text.size();
    m_number_labels[i]->setText(visible ? QString(text.at(i)) : QString());
    m_number_labels[i]->setVisible(visible);
  }
}

void 开奖号码显示区::清空开奖信息() {
  m_彩种标签->clear();
  m_期号标签->clear();
  for (QLabel* ball : m_number_labels) {
    ball->clear();
  }
  hide();
}
