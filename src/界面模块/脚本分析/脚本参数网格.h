#pragma once

// moc reads only the class below; the script headers hold identifiers it does not parse.
#ifndef Q_MOC_RUN
#include "数据模块/script_manifest.h"
#endif

#include <QString>
#include <QWidget>

#include <nlohmann/json.hpp>

#include <utility>
#include <vector>

class QGridLayout;

// The run parameters a script's manifest declares, two to a row: a label
// and its control (spin box, check box, combo box or text field). Rebuilt
// whenever the selected script changes.
class ScriptParameterGrid : public QWidget {
  Q_OBJECT

 public:
  static constexpr int 最多参数数 = 12;

  explicit ScriptParameterGrid(QWidget* parent = nullptr);

  // No script: the invitation to import; no parameters: the notice.
  void 显示(const ScriptManifest* 脚本);
  // Key to value, as the script receives them.
  nlohmann::ordered_json 参数值() const;
  // The control of a parameter, or nullptr.
  QWidget* 控件(const QString& 键) const;
  // The single notice label's text (empty while controls are shown).
  QString 提示文本() const;

 private:
  void 清空();

  QGridLayout* m_grid = nullptr;
  struct 参数控件 {
    QString 键;
    ScriptParameterType 类型;
    QWidget* 控件;
    std::vector<nlohmann::ordered_json> 选项值;  // a combo box's entries in order
  };
  std::vector<参数控件> m_controls;
  QString m_notice;
};

using 脚本参数网格 = ScriptParameterGrid;
