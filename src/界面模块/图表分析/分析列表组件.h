#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QPushButton;
class QToolButton;

// Star group -> position name -> analysis types, in display order.
using 分析位置项 = std::pair<QString, QStringList>;
using 分析分组项 = std::pair<QString, std::vector<分析位置项>>;
using 分析项目表 = std::vector<分析分组项>;

// The chart page's left list: star groups that open into position
// sub-groups that open into item buttons.
class AnalysisListWidget : public QWidget {
 public:
  using 项目点击回调 = std::function<void(const QString& 分组名称, const QString& 项目名称)>;

  AnalysisListWidget(const 分析项目表& 项目, 项目点击回调 回调, QWidget* parent = nullptr,
                     const QString& 标题文本 = QStringLiteral("图表分析列表"),
                     const QString& 说明文本 = QStringLiteral("按星级展开并选择位置组合"));

  // The star of a group from the first character of its name (一 1 … 五 5, else 0).
  static int 分组星级(const QString& 分组名称);

  void 设置最大星级(int 最大星级);
  // Also hides the positions a lottery of that many digits does not have
  // (a three-digit lottery names its digits 百十个).
  void 设置号码位数(int 号码位数);
  void 设置当前项目(const QString& 分组名称, const QString& 项目名称, const QString& 位置名称);
  void 清空当前项目();

  // For tests and the page.
  QToolButton* 分组按钮(const QString& 分组名称) const;
  QToolButton* 位置按钮(const QString& 分组名称, const QString& 位置名称) const;
  QPushButton* 项目按钮(const QString& 项目名称) const;
  bool 分组可见(const QString& 分组名称) const;

 private:
  struct 位置 {
    QString name;
    QToolButton* button = nullptr;
    QWidget* box = nullptr;
  };
  struct 分组 {
    QString name;
    QToolButton* button = nullptr;
    QWidget* box = nullptr;
    std::vector<位置> positions;
  };
  void 应用可见性();

  项目点击回调 m_callback;
  std::vector<分组> m_groups;
  std::vector<QPushButton*> m_items;
  int m_max_star = 5;
  int m_digits = 5;
};
using 分析列表组件 = AnalysisListWidget;
using 图表分析列表组件 = AnalysisListWidget;

// The digit index of each position character for a lottery of that many
// digits (the last n of 万千百十个 map to 0 … n−1); -1 for an absent one.
int 位置字符索引(QChar 字符, int 号码位数 = 5);
