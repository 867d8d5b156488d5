/*
 * Creates one labelled control per script parameter and reads the controls back as a JSON object
 * for the run. Each rebuild first empties the grid and then records, next to each control, its
 * key, type and option values. Reading back depends on that record: the type decides which widget
 * class the stored pointer is cast to. Without a script or parameters a single notice takes the
 * place of the controls.
 */
#include "界面模块/脚本分析/脚本参数网格.h"

#include "数据模块/script_lookup.h"
#include "界面模块/脚本分析/脚本分析规则.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

ScriptParameterGrid::ScriptParameterGrid(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("scriptParameterGrid"));
  m_grid = new QGridLayout(this);
  m_grid->setContentsMargins(0, 0, 0, 0);
  m_grid->setHorizontalSpacing(8);
  m_grid->setVerticalSpacing(6);
  显示(nullptr);
}

void ScriptParameterGrid::清空() {
  // takeAt(0) removes the front item until the layout is empty and leaves its ownership to the
  // caller. The layout item is deleted at once, its widget only when the event loop gets to it.
  while (QLayoutItem* item = m_grid->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->deleteLater();
    }
    delete item;
  }
  // The entries hold raw pointers to the widgets just scheduled for deletion, so they must go
  // before anyone can read values through them.
  m_controls.clear();
  m_notice.clear();
}

void ScriptParameterGrid::显示(const ScriptManifest* 脚本) {
  清空();
  if (脚本 == nullptr || 脚本->parameters.empty()) {
    m_notice = 脚本 == nullptr ? QStringLiteral("导入并选择脚本后显示脚本参数。")
                               : QStringLiteral("当前脚本暂无可调参数。");
    auto* label = new QLabel(m_notice, this);
    label->setObjectName(QStringLiteral("scriptParameterHint"));
    // The notice spans the four columns that two label and control pairs would use.
    m_grid->addWidget(label, 0, 0, 1, 4);
    m_grid->setRowStretch(1, 1);
    return;
  }
  // Parameters past the twelfth get no control and are therefore missing from the values the
  // script receives.
  const std::size_t count = std::min<std::size_t>(脚本->parameters.size(), 最多参数数);
  for (std::size_t i = 0; i < count; ++i) {
    const ScriptParameter& parameter = 脚本->parameters[i];
    // Two parameters share a row, each taking two columns: index 5 lands in row 5 / 2 = 2, with
    // its label in column 2 and its control in column 3.
    const int row = static_cast<int>(i / 2);
    const int column = 2 * static_cast<int>(i % 2);
    auto* label = new QLabel(parameter.label.isEmpty() ? parameter.key : parameter.label, this);
    label->setToolTip(parameter.description);
    QWidget* control = nullptr;
    std::vector<nlohmann::ordered_json> option_values;
    switch (parameter.type) {
      case ScriptParameterType::整数: {
        const auto range = 脚本分析规则::整数参数范围(parameter);
        auto* box = new QSpinBox(this);
        box->setRange(range.最小, range.最大);
        box->setValue(range.初值);
        control = box;
        break;
      }
      case ScriptParameterType::开关: {
        auto* box = new QCheckBox(QStringLiteral("启用"), this);
        box->setChecked(脚本分析规则::开关初值(parameter.default_value));
        control = box;
        break;
      }
      case ScriptParameterType::选择: {
        auto* box = new QComboBox(this);
        for (const ScriptParameterOption& option : parameter.options) {
          box->addItem(option.label);
          // Filled in step with the combo box, so that a combo index is also an index into the
          // values. The JSON value is kept because the box itself shows only the label.
          option_values.push_back(option.value);
        }
        box->setCurrentIndex(脚本分析规则::选择初值(parameter));
        control = box;
        break;
      }
      case ScriptParameterType::文本: {
        auto* field = new QLineEdit(this);
        field->setText(脚本分析规则::文本初值(parameter.default_value));
        control = field;
        break;
      }
    }
    control->setObjectName(QStringLiteral("scriptParameter_") + parameter.key);
    control->setToolTip(parameter.description);
    m_grid->addWidget(label, row, column);
    m_grid->addWidget(control, row, column + 1);
    m_controls.push_back({parameter.key, parameter.type, control, std::move(option_values)});
  }
  m_grid->setColumnStretch(1, 1);
  m_grid->setColumnStretch(3, 1);
  m_grid->setRowStretch(static_cast<int>((count + 1) / 2), 1);
}

nlohmann::ordered_json ScriptParameterGrid::参数值() const {
  // An ordered object keeps the keys in the order in which the manifest declares them.
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
  for (const 参数控件& item : m_controls) {
    const std::string key = item.键.toStdString();
    switch (item.类型) {
      case ScriptParameterType::整数:
        // The static casts are valid only while 显示 creates exactly this widget class for the type;
        // changing a control there means changing its case here.
        values[key] = static_cast<QSpinBox*>(item.控件)->value();
        break;
      case ScriptParameterType::开关:
        values[key] = static_cast<QCheckBox*>(item.控件)->isChecked();
        break;
      case ScriptParameterType::选择: {
        const auto* box = static_cast<QComboBox*>(item.控件);
        const int index = box->currentIndex();
        // A combo box without options has index -1 and yields a JSON null, so the key is still
        // present.
        values[key] = index < 0 || index >= static_cast<int>(item.选项值.size())
                          ? nlohmann::ordered_json()
                          : item.选项值[static_cast<std::size_t>(index)];
        break;
      }
      case ScriptParameterType::文本:
        // Text is sent without leading and trailing blanks, so a field of blanks arrives as an
        // empty string.
        values[key] = static_cast<QLineEdit*>(item.控件)->text().trimmed().toStdString();
        break;
    }
  }
  return values;
}

QWidget* ScriptParameterGrid::控件(const QString& 键) const {
  for (const 参数控件& item : m_controls) {
    if (item.键 == 键) {
      return item.控件;
    }
  }
  return nullptr;
}

QString ScriptParameterGrid::提示文本() const { return m_notice; }
