#pragma once

#include <QDialog>
#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QSpinBox;
class QTimer;

// Set operations over the number packages of the enabled, non-empty bases.
namespace 大底集合运算 {
// Numbers in every package, ascending.
QStringList 交集(const std::vector<QStringList>& 号码包列表);
// Every number, first seen first.
QStringList 并集(const std::vector<QStringList>& 号码包列表);
// Numbers held by a to b packages, ascending; with a = 0 the whole space of
// 10^L numbers takes part, so numbers no base holds can be chosen.
QStringList 次数范围(const std::vector<QStringList>& 号码包列表, int 最少次数, int 最多次数,
                     int 位置数量);
}  // namespace 大底集合运算

// One base: a text box parsed into complete numbers, optionally expanded
// into its 组选 permutations.
class 大底输入卡片 : public QFrame {
 public:
  大底输入卡片(const QString& 名称, int 位置数量, std::function<void(const QString&)> 出图回调 = {},
               QWidget* parent = nullptr);

  const QString& 名称() const { return m_名称; }
  void 设置文本(const QString& 文本);
  QString 文本() const;
  void 清空();
  bool 是否启用() const;
  QStringList 获取号码包() const;

  QPlainTextEdit* 号码输入框() const { return m_输入框; }
  QCheckBox* 组选勾选框() const { return m_组选; }
  QCheckBox* 启用勾选框() const { return m_启用; }
  QLabel* 注数标签() const { return m_注数; }
  // Recounts now instead of after the typing pause.
  void 刷新注数();

 private:
  QString m_名称;
  int m_位置数量 = 1;
  std::function<void(const QString&)> m_出图回调;
  QPlainTextEdit* m_输入框 = nullptr;
  QCheckBox* m_组选 = nullptr;
  QCheckBox* m_启用 = nullptr;
  QLabel* m_注数 = nullptr;
  QTimer* m_计数延时 = nullptr;
};

// The modal "大底集合" dialog: up to nine bases turned into charts by 同屏,
// 交集, 并集, an occurrence range or one base alone.
class 大底集合窗口 : public QDialog {
 public:
  using 结果映射类型 = std::vector<std::pair<QString, QStringList>>;

  explicit 大底集合窗口(QWidget* parent = nullptr, const QString& 初始文本 = {}, int 位置数量 = 1,
                        int 最大图数 = 9);

  // The chosen map; without an action, the enabled non-empty cards.
  结果映射类型 获取多底映射() const;

  const QList<大底输入卡片*>& 卡片列表() const { return m_卡片; }
  QSpinBox* 最少次数框() const { return m_最少; }
  QSpinBox* 最多次数框() const { return m_最多; }
  QLabel* 状态标签() const { return m_状态; }

  void 全清();
  void 同屏出图();
  void 交集出图();
  void 并集出图();
  void 次数范围出图();
  void 单卡出图(const QString& 名称);

 private:
  结果映射类型 同屏映射() const;
  std::vector<QStringList> 参与号码包() const;
  void 接受(结果映射类型 映射);
  void 提示(const QString& 文本);

  int m_位置数量 = 1;
  int m_最大图数 = 9;
  std::optional<结果映射类型> m_结果;
  QList<大底输入卡片*> m_卡片;
  QSpinBox* m_最少 = nullptr;
  QSpinBox* m_最多 = nullptr;
  QLabel* m_状态 = nullptr;
};
