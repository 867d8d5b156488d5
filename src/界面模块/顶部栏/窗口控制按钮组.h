#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;

// Minimise, maximise/restore and close. A left release inside a button runs
// its action directly: a frameless window can lose the click signal.
class 窗口控制按钮组 : public QWidget {
 public:
  using 动作 = std::function<void()>;

  窗口控制按钮组(动作 最小化回调, 动作 最大化回调, 动作 关闭回调, QWidget* parent = nullptr);

  void 设置最大化状态(bool 已最大化);
  QPushButton* 创建按钮(const QString& 文本, const QString& 提示, bool close_button = false);
  // The action for a button by its tooltip: "最小化", "最大化", else close.
  动作 _按钮兜底回调(const QString& 提示) const;
  // Runs the button's action (nothing for a button of another group).
  void 执行按钮动作(QPushButton* button) const;

  QPushButton* min_btn() const { return m_min_btn; }
  QPushButton* max_btn() const { return m_max_btn; }
  QPushButton* close_btn() const { return m_close_btn; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPushButton* m_min_btn = nullptr;
  QPushButton* m_max_btn = nullptr;
  QPushButton* m_close_btn = nullptr;
  QHash<QPushButton*, 动作> m_按钮动作;
  动作 m_最小化回调;
  动作 m_最大化回调;
  动作 m_关闭回调;
};
