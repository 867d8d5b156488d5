#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

class QLabel;

// The current lottery's latest draw in the title row: name, issue and balls.
class 开奖号码显示区 : public QWidget {
 public:
  explicit 开奖号码显示区(int 号码数量 = 5, QWidget* parent = nullptr);

  // Shows the widget with the name, "第{issue}期" (nothing for a blank issue)
  // and one ball per digit of the numbers text.
  void 更新开奖信息(const QString& 彩种名称, const QVariant& numbers, const QString& 期号 = {});
  // Ball i shows the i-th character; balls past the text are hidden. A value
  // that is not text changes nothing.
  void 更新号码(const QVariant& numbers);
  void 清空开奖信息();

  int 号码数量() const { return m_号码数量; }
  const QList<QLabel*>& number_labels() const { return m_number_labels; }
  QLabel* 彩种标签() const { return m_彩种标签; }
  QLabel* 期号标签() const { return m_期号标签; }
  QLabel* 标题标签() const { return m_标题标签; }

 private:
  int m_号码数量;
  QList<QLabel*> m_number_labels;
  QLabel* m_彩种标签 = nullptr;
  QLabel* m_期号标签 = nullptr;
  QLabel* m_标题标签 = nullptr;
};
