#pragma once

#include "网络数据平台/默认彩种配置.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;

// The lottery lobby: banner, abilities, one card per category and the panel
// with the chosen category's lotteries. Reports the choice through the two
// callbacks given at construction; holds no data and runs no timers.
class 欢迎页视图 : public QWidget {
 public:
  using 彩种回调 = std::function<void(const QString&)>;

  static inline const QStringList 分类强调色 = {
      QStringLiteral("#48d8ff"), QStringLiteral("#42e6b5"), QStringLiteral("#8fa8ff"),
      QStringLiteral("#f4c86a")};

  explicit 欢迎页视图(彩种回调 彩种选择回调 = {}, std::function<void()> 更多彩种回调 = {},
                      QWidget* parent = nullptr);

  // Column counts for a view width.
  static int 计算分类列数(int 宽度);
  static int 计算彩种列数(int 宽度);
  static QString 获取分类场景说明(const QString& 分类名称);

  void 选择分类(int 索引);
  void 收起彩种详情();

  const std::vector<正式彩种分类配置>& 分类列表() const { return m_分类列表; }
  const QHash<QString, 正式彩种配置项>& 彩种索引() const { return m_彩种索引; }
  const QList<QPushButton*>& 分类按钮列表() const { return m_分类按钮列表; }
  QFrame* 彩种详情区() const { return m_彩种详情区; }
  QLabel* 彩种详情标题() const { return m_彩种详情标题; }
  QLabel* 彩种详情提示() const { return m_彩种详情提示; }
  QGridLayout* 彩种详情布局() const { return m_彩种详情布局; }
  QPushButton* 默认入口按钮() const { return m_默认入口按钮; }
  QPushButton* 大厅说明按钮() const { return m_大厅说明按钮; }
  const std::optional<int>& 当前分类索引() const { return m_当前分类索引; }
  int 当前分类列数() const { return m_当前分类列数; }
  int 当前彩种列数() const { return m_当前彩种列数; }
  const QList<QPushButton*>& 彩种按钮列表() const { return m_彩种按钮列表; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void _刷新响应式布局();

  std::vector<正式彩种分类配置> m_分类列表;
  QHash<QString, 正式彩种配置项> m_彩种索引;
  QList<QFrame*> m_分类卡片列表;
  QList<QPushButton*> m_分类按钮列表;
  QGridLayout* m_入口布局 = nullptr;
  QScrollArea* m_滚动区域 = nullptr;
  QFrame* m_彩种详情区 = nullptr;
  QLabel* m_彩种详情标题 = nullptr;
  QLabel* m_彩种详情说明 = nullptr;
  QLabel* m_彩种详情提示 = nullptr;
  QGridLayout* m_彩种详情布局 = nullptr;
  QPushButton* m_默认入口按钮 = nullptr;
  QPushButton* m_大厅说明按钮 = nullptr;
  std::optional<int> m_当前分类索引;
  std::optional<int> m_详情已渲染分类索引;
  int m_当前分类列数 = 0;
  int m_当前彩种列数 = 0;
  QList<QPushButton*> m_彩种按钮列表;

  void 初始化界面();
  QWidget* _创建大厅标题区();
  QWidget* _创建默认入口面板();
  QFrame* _创建分类卡片(int 索引, const 正式彩种分类配置& 分类);
  QFrame* _创建彩种详情区();
  QPushButton* _创建彩种按钮(const 正式彩种配置项& 彩种);
  void _刷新分类选中状态();
  void _刷新彩种详情();
  void _刷新彩种详情布局();
  void _刷新网格布局();
  void 清空彩种按钮();
  void _选择彩种(const QString& 彩种代码);
  int 视图宽度() const;

  彩种回调 m_彩种选择回调;
  std::function<void()> m_更多彩种回调;
};
