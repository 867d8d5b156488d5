#pragma once

// moc reads only the class below; the script headers hold identifiers it does not parse.
#ifndef Q_MOC_RUN
#include "数据模块/script_manifest.h"
#endif

#include <QFrame>
#include <QString>

#include <vector>

class QListWidget;
class QListWidgetItem;
class QPushButton;

// The official script list and its four buttons. It owns the listed
// manifests; the page asks it for the selected one.
class ScriptListPanel : public QFrame {
  Q_OBJECT

 public:
  static constexpr int 面板宽度 = 420;

  explicit ScriptListPanel(QWidget* parent = nullptr);

  // The scripts in the store's order; the row of `选中编号` (else the
  // first) becomes current, which selects that script.
  void 显示脚本(std::vector<ScriptManifest> 脚本列表, const QString& 选中编号);
  // One item that can be neither selected nor activated, and no scripts.
  void 显示提示项(const QString& 文本);
  // The selected script, or nullptr.
  const ScriptManifest* 当前脚本() const;
  // Running: "运行" reads "分析中...", and run, import and delete are off.
  void 设置运行中(bool 运行中);
  // A store operation (listing, import, deletion) is in flight.
  void 设置脚本库忙(bool 忙);

  QListWidget* 列表() const { return m_list; }
  QPushButton* 导入按钮() const { return m_import; }
  QPushButton* 刷新按钮() const { return m_refresh; }
  QPushButton* 删除按钮() const { return m_delete; }
  QPushButton* 运行按钮() const { return m_run; }

 Q_SIGNALS:
  void import_clicked();
  void refresh_clicked();
  void delete_clicked();
  void run_clicked();
  void script_changed();

 private:
  void 当前项变化(QListWidgetItem* 当前, QListWidgetItem* 之前);
  void 同步按钮();

  std::vector<ScriptManifest> m_scripts;
  bool m_running = false;
  bool m_store_busy = false;
  QListWidget* m_list = nullptr;
  QPushButton* m_import = nullptr;
  QPushButton* m_refresh = nullptr;
  QPushButton* m_delete = nullptr;
  QPushButton* m_run = nullptr;
};

using 脚本列表面板 = ScriptListPanel;
