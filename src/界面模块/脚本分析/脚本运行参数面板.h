#pragma once

// moc reads only the class below; the script headers hold identifiers it does not parse.
#ifndef Q_MOC_RUN
#include "数据模块/script_manifest.h"
#include "数据模块/script_run_result.h"
#else
enum class ScriptSameScreenMode;
#endif

#include <QFrame>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <vector>

class QButtonGroup;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class ScriptParameterGrid;

// The run-parameter panel: the star buttons, the position list, the four
// same-screen modes and the parameter grid of the selected script. It owns
// the choice; the page reads it when a run starts.
class ScriptRunPanel : public QFrame {
  Q_OBJECT

 public:
  static constexpr int 选择栏宽度 = 152;

  explicit ScriptRunPanel(QWidget* parent = nullptr);

  // A script became the selected one (nullptr: none): star availability,
  // hint, its default mode (without the follow-up) and the parameter grid.
  void 设置脚本(const ScriptManifest* 脚本, int 位数);
  // The lottery changed or new draws came: the stars again, which rebuilds
  // the position list.
  void 应用星级可用性(int 位数);

  // The checked and enabled star; 1 when there is none.
  int 当前星级() const;
  ScriptSameScreenMode 当前模式() const { return m_mode; }
  // The earliest-selected position, else the current item, else the first row.
  ScriptPosition 主位置() const;
  // What the script gets to draw side by side for the current star and mode.
  std::vector<ScriptPosition> 同屏位置列表() const;
  nlohmann::ordered_json 参数值() const;

  // For the page's follow-up and for tests.
  QPushButton* 星级按钮(int 星级) const;
  QPushButton* 模式按钮(ScriptSameScreenMode 模式) const;
  QListWidget* 位置列表() const { return m_positions; }
  ScriptParameterGrid* 参数网格() const { return m_grid; }
  QString 提示文本() const;
  // The selected positions in the order they were selected.
  QStringList 已选位置() const { return m_order; }

 Q_SIGNALS:
  void status_text(const QString& text);
  // A mode button was clicked (also the checked one), after the mode applied.
  void mode_clicked(ScriptSameScreenMode mode);

 private:
  QWidget* 创建选择栏();
  QWidget* 创建参数区();
  void 重建位置列表(int 星级);
  void 应用模式(ScriptSameScreenMode 模式);
  void 点击星级(int 星级);
  void 点击位置(QListWidgetItem* 项);
  void 同步选择顺序();
  void 选中全部();
  QStringList 位置项() const;

  std::optional<std::vector<int>> m_supported;  // none: no script selected
  int m_digits = 5;
  ScriptSameScreenMode m_mode = ScriptSameScreenMode::单图;
  QStringList m_order;
  QButtonGroup* m_stars = nullptr;
  QButtonGroup* m_modes = nullptr;
  std::map<int, QPushButton*> m_star_buttons;
  std::map<ScriptSameScreenMode, QPushButton*> m_mode_buttons;
  QListWidget* m_positions = nullptr;
  QLabel* m_hint = nullptr;
  ScriptParameterGrid* m_grid = nullptr;
};

using 脚本运行参数面板 = ScriptRunPanel;
