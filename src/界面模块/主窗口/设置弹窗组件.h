#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <utility>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The parts every settings-like dialog of the navigation menus shares: the
// frameless dialog shell, the header, the group panel and the style sheets.

QString 系统设置窗口样式();
QString 系统设置滚动区样式();
QString 系统设置分组样式();
QString 系统设置说明文字样式();
QString 系统设置开关按钮样式();
QString 系统设置预设按钮样式();
QString 系统设置状态条样式(const QString& 强调色);
QString 系统设置主按钮样式();
QString 系统设置次按钮样式();
QString 系统设置输入框样式();

// A row's bold label; a wrapping plain-text note; a choice list showing
// `已存` when it is one of the items, else `默认`.
QLabel* 设置行标签(const QString& 文本, QWidget* parent);
QLabel* 设置说明标签(const QString& 文本, QWidget* parent);
QComboBox* 设置选项列表(const QStringList& 选项, const QString& 已存, const QString& 默认,
                        QWidget* parent);

// Title, wrapping text on the left; the badge on the right.
QFrame* 创建设置弹窗顶部区(const QString& 标题文本, const QString& 说明文本,
                           const QString& 徽章文本, QWidget* parent = nullptr);
// A group panel and the layout its rows go into.
std::pair<QFrame*, QVBoxLayout*> 创建系统设置分组(const QString& 标题文本, const QString& 说明文本,
                                                  QWidget* parent = nullptr);

// The scrolling page of a settings dialog: a frameless scroll area around
// a content widget whose column takes the groups.
struct 设置滚动页 {
  QScrollArea* 滚动区;
  QWidget* 内容;
  QVBoxLayout* 列;
};
设置滚动页 创建设置滚动页(QWidget* parent);

// A modal, frameless settings dialog of the given title and size; dragging
// anywhere outside its controls moves it. Its layout uses the shared margins.
class SettingsDialogShell : public QDialog {
 public:
  SettingsDialogShell(const QString& 标题, int 宽, int 高, QWidget* parent = nullptr);

  QVBoxLayout* 主布局() const { return m_layout; }
  // The "保存" / "取消" row: 保存 accepts, 取消 rejects.
  void 添加保存取消按钮();
  QPushButton* 保存按钮() const { return m_save; }
  QPushButton* 取消按钮() const { return m_cancel; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QVBoxLayout* m_layout = nullptr;
  QPushButton* m_save = nullptr;
  QPushButton* m_cancel = nullptr;
  QPoint m_drag_offset;
};
