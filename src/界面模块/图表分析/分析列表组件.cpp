/*
 * Builds a three-level list of star groups, positions and analysis items, and reports a clicked
 * item to the owner's callback. The constructor creates the widgets once; afterwards only their
 * visibility and checked state change. m_groups keeps the tree of buttons and boxes, while m_items
 * holds the item buttons flat for selection and lookup. A button's checked state records whether
 * its box is open, so hiding a group or position for a shorter lottery does not lose that state.
 */
#include "界面模块/图表分析/分析列表组件.h"

#include "数据模块/号码位置.h"
#include "界面模块/主题配置.h"
#include "界面模块/通用组件/图表滚动区.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Starts unchecked with a right arrow, which matches the hidden box that 子容器 creates for it.
QToolButton* 展开按钮(const QString& text, int height, const QString& style, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setText(text);
  button->setCheckable(true);
  button->setChecked(false);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setArrowType(Qt::RightArrow);
  button->setCursor(Qt::PointingHandCursor);
  button->setFixedHeight(height);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  button->setStyleSheet(style);
  return button;
}

// A hidden container with a thin line at its left, opened by its button.
QWidget* 子容器(QToolButton* button, const QMargins& margins, int spacing, const QString& line,
                QVBoxLayout** column, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->hide();
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(margins);
  row->setSpacing(spacing);
  auto* rule = new QFrame(box);
  rule->setFixedWidth(1);
  rule->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(line));
  row->addWidget(rule);
  *column = new QVBoxLayout();
  row->addLayout(*column, 1);
  // Listens to toggled, not clicked, so setChecked from 设置当前项目 opens the box as well.
  QObject::connect(button, &QToolButton::toggled, box, [button, box](bool open) {
    box->setVisible(open);
    button->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
  });
  return box;
}

// A position is usable only if the lottery has each of its characters: with three digits 百十 passes
// and 千百 fails. Trailing 位 characters are dropped first, since they name no digit. An empty name
// passes, because all_of is true for an empty range.
bool 位置可用(const QString& name, int digits) {
  QString chars = name;
  while (chars.endsWith(u'位')) {
    chars.chop(1);
  }
  return std::all_of(chars.begin(), chars.end(),
                     [digits](QChar c) { return 位置字符索引(c, digits) >= 0; });
}

}  // namespace

int 位置字符索引(QChar 字符, int 号码位数) {
  const int absolute = 位置序号(字符);
  if (absolute < 0) {
    return -1;
  }
  // The offset skips the leading places a shorter lottery lacks. With three digits it is 2, so 百
  // (2) gives 0, 个 (4) gives 2, and 千 (1) gives -1. The clamp keeps the offset between 0 and 4.
  const int index = absolute - (5 - std::clamp(号码位数, 1, 5));
  return index >= 0 ? index : -1;
}

AnalysisListWidget::AnalysisListWidget(const 分析项目表& 项目, 项目点击回调 回调, QWidget* parent,
                                       const QString& 标题文本, const QString& 说明文本)
    : QWidget(parent), m_callback(std::move(回调)) {
  setMinimumWidth(240);
  setMaximumWidth(320);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet(主题配置::面板样式(QStringLiteral("QWidget")));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(12);
  auto* title = new QLabel(标题文本, this);
  title->setStyleSheet(主题配置::标题文字样式(17) + QStringLiteral(" border: none;"));
  auto* note = new QLabel(说明文本, this);
  note->setStyleSheet(主题配置::说明文字样式(12) + QStringLiteral(" border: none;"));
  layout->addWidget(title);
  layout->addWidget(note);
  layout->addSpacing(8);

  auto* scroll = 创建图表滚动区(this);
  auto* content = new QWidget(scroll);
  content->setStyleSheet(QStringLiteral("QWidget { background: transparent; border: none; }"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  for (const auto& [group_name, positions] : 项目) {
    分组 group;
    group.name = group_name;
    group.button = 展开按钮(group_name, 38, 主题配置::图表分组按钮样式(), content);
    QVBoxLayout* group_column = nullptr;
    group.box =
        子容器(group.button, QMargins(10, 8, 0, 8), 8, 主题配置::边框亮色, &group_column, content);
    group_column->setSpacing(4);
    for (const auto& [position_name, types] : positions) {
      位置 position;
      position.name = position_name;
      position.button = 展开按钮(position_name, 30, 主题配置::图表位置按钮样式(), group.box);
      QVBoxLayout* items = nullptr;
      position.box =
          子容器(position.button, QMargins(10, 4, 0, 4), 6, 主题配置::边框色, &items, group.box);
      items->setSpacing(3);
      for (const QString& type : types) {
        auto* item = new QPushButton(QStringLiteral("• ") + type, position.box);
        item->setCheckable(true);
        item->setFixedHeight(32);
        item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        item->setCursor(Qt::PointingHandCursor);
        item->setStyleSheet(主题配置::图表项目按钮样式());
        // The full name, such as 万千综合分析, is stored as a property because the button text carries a
        // bullet. 设置当前项目 and 项目按钮 look items up by this property.
        const QString full = position_name + type;
        item->setProperty("item_name", full);
        // Both names are captured by value, as the loop variables are gone by the time of a click.
        connect(item, &QPushButton::clicked, this, [this, group_name, full] {
          if (m_callback) {
            m_callback(group_name, full);
          }
        });
        items->addWidget(item);
        m_items.push_back(item);
      }
      group_column->addWidget(position.button);
      group_column->addWidget(position.box);
      group.positions.push_back(position);
    }
    column->addWidget(group.button);
    column->addWidget(group.box);
    m_groups.push_back(std::move(group));
  }
  // The stretch takes the spare height, so closed groups stay together at the top.
  column->addStretch(1);
  scroll->setWidget(content);
  layout->addWidget(scroll, 1);
}

int AnalysisListWidget::分组星级(const QString& 分组名称) {
  if (分组名称.isEmpty()) {
    return 0;
  }
  // 三星分析 starts with 三 at index 2 and gives 3. Other first characters give 0, which no star limit
  // of 0 or more hides.
  const int star = static_cast<int>(QStringLiteral("一二三四五").indexOf(分组名称[0]));
  return star < 0 ? 0 : star + 1;
}

void AnalysisListWidget::设置最大星级(int 最大星级) {
  // Changes the star limit alone; the next 设置号码位数 overwrites it with the digit count.
  m_max_star = 最大星级;
  应用可见性();
}

void AnalysisListWidget::设置号码位数(int 号码位数) {
  // Clamped before it is used as the star limit too: three digits hide the four- and five-star
  // groups.
  m_digits = std::clamp(号码位数, 1, 5);
  m_max_star = m_digits;
  应用可见性();
}

// Works from the two limits and the checked states, so it can be repeated at will. A group needs
// at least one usable position and a star within the limit. With three digits the two-star group
// stays, showing 百十, 百个 and 十个.
void AnalysisListWidget::应用可见性() {
  for (分组& group : m_groups) {
    bool any = false;
    for (位置& position : group.positions) {
      const bool usable = 位置可用(position.name, m_digits);
      position.button->setVisible(usable);
      // A box shows only if its position is usable and was left open; the checked state itself is
      // not touched.
      position.box->setVisible(usable && position.button->isChecked());
      any = any || usable;
    }
    const bool shown = any && 分组星级(group.name) <= m_max_star;
    group.button->setVisible(shown);
    group.box->setVisible(shown && group.button->isChecked());
  }
}

void AnalysisListWidget::设置当前项目(const QString& 分组名称, const QString& 项目名称,
                                      const QString& 位置名称) {
  // A click on the selected item has already unchecked it; setting the state by name checks it
  // again. setChecked does not emit clicked, so the callback is not run a second time.
  for (QPushButton* item : m_items) {
    item->setChecked(item->property("item_name").toString() == 项目名称);
  }
  for (分组& group : m_groups) {
    if (group.name != 分组名称) {
      continue;
    }
    // Opens the path to the item; groups that are already open are not closed.
    group.button->setChecked(true);
    for (位置& position : group.positions) {
      if (position.name == 位置名称) {
        position.button->setChecked(true);
      }
    }
  }
}

// Leaves groups and positions open; only the selection goes.
void AnalysisListWidget::清空当前项目() {
  for (QPushButton* item : m_items) {
    item->setChecked(false);
  }
}

QToolButton* AnalysisListWidget::分组按钮(const QString& 分组名称) const {
  for (const 分组& group : m_groups) {
    if (group.name == 分组名称) {
      return group.button;
    }
  }
  return nullptr;
}

QToolButton* AnalysisListWidget::位置按钮(const QString& 分组名称, const QString& 位置名称) const {
  for (const 分组& group : m_groups) {
    if (group.name != 分组名称) {
      continue;
    }
    for (const 位置& position : group.positions) {
      if (position.name == 位置名称) {
        return position.button;
      }
    }
  }
  return nullptr;
}

// Returns the first match. The name holds no group, so items of the same name in two groups could
// not be told apart here.
QPushButton* AnalysisListWidget::项目按钮(const QString& 项目名称) const {
  for (QPushButton* item : m_items) {
    if (item->property("item_name").toString() == 项目名称) {
      return item;
    }
  }
  return nullptr;
}

bool AnalysisListWidget::分组可见(const QString& 分组名称) const {
  QToolButton* button = 分组按钮(分组名称);
  // isVisible would also be false while the page itself is not shown; isHidden gives the button's
  // own state as set by 应用可见性.
  return button != nullptr && !button->isHidden();
}
