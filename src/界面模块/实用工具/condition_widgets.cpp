/*
 * Implements the rows and panels with which a user picks filter conditions, each kept (定码) or
 * excluded (杀码). A click changes the widget's stored selection or mode first, then brings its
 * buttons into line, and ends in notify_changed(), which restyles the frame and emits changed().
 * The chip row can put off making its contents, and a folded one its chips, so there the selection
 * set holds the truth and the buttons only mirror it. The base class owns the mode and its button;
 * the subclasses place that button in their own layouts.
 */
#include "界面模块/实用工具/condition_widgets.h"

#include "common/utf8.h"
#include "数据模块/号码位置.h"
#include "界面模块/通用组件/纯文本框填充.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace condition_widgets_local {

// A width or height of 0 leaves that side to the layout and the button's size hint, as the text
// buttons of the clipboard variant do.
QPushButton* make_button(const QString& text, const QString& object_name, QWidget* parent,
                         int width, int height, const QString& tooltip = {},
                         bool checkable = false) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(object_name);
  button->setCursor(Qt::PointingHandCursor);
  if (width > 0) {
    button->setFixedWidth(width);
  }
  if (height > 0) {
    button->setFixedHeight(height);
  }
  if (!tooltip.isEmpty()) {
    button->setToolTip(tooltip);
  }
  button->setCheckable(checkable);
  return button;
}

QLabel* make_title_cell(const QString& title, int width, QWidget* parent) {
  auto* label = new QLabel(title, parent);
  label->setObjectName(QStringLiteral("conditionTitle"));
  label->setTextFormat(Qt::PlainText);
  label->setFixedWidth(width);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

// setChecked() would emit toggled() on a change. The former blocking state is put back rather than
// false, so a button that was already blocked stays blocked.
void set_checked_quietly(QPushButton* button, bool checked) {
  const bool blocked = button->blockSignals(true);
  button->setChecked(checked);
  button->blockSignals(blocked);
}

}  // namespace condition_widgets_local

using namespace condition_widgets_local;

// A widget not polished yet takes its properties at its first polish; doing
// it now as well would style it twice.
void repolish(QWidget* widget) {
  if (!widget->testAttribute(Qt::WA_WState_Polished)) {
    return;
  }
  // Style sheet rules that select on a property are matched when a widget is polished, so a
  // changed "danger", "active" or "exclude" shows only after this round.
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
  widget->update();
}

ConditionWidgetBase::ConditionWidgetBase(const QString& title, QWidget* parent)
    : QFrame(parent), m_title(title) {}

// Makes the button and remembers it for update_mode_style(), but does not lay it out: the caller
// adds it to a line. The text given here is that of include mode, and the builders call
// update_mode_style() once they are done.
QPushButton* ConditionWidgetBase::make_mode_button(int width, int height, const QString& tooltip) {
  m_mode_button = make_button(QStringLiteral("定码"), QStringLiteral("modeButton"), this, width,
                              height, tooltip);
  connect(m_mode_button, &QPushButton::clicked, this, [this] { toggle_mode(); });
  return m_mode_button;
}

void ConditionWidgetBase::toggle_mode() {
  m_mode = m_mode == ConditionMode::include ? ConditionMode::exclude : ConditionMode::include;
  update_mode_style();
  // Notified even when nothing is selected; a listener that cares only for conditions in force has
  // to ask is_active().
  notify_changed();
}

void ConditionWidgetBase::update_mode_style() {
  // A row whose contents are still to come has no mode button yet, though clear() may already be
  // called on it. build_contents() applies the mode later.
  if (m_mode_button == nullptr) {
    return;
  }
  const bool exclude = m_mode == ConditionMode::exclude;
  m_mode_button->setText(exclude ? QStringLiteral("杀码") : QStringLiteral("定码"));
  m_mode_button->setProperty("danger", exclude);
  repolish(m_mode_button);
}

// Both properties sit on the frame itself, so a style sheet can colour the whole row by whether it
// takes effect and by its mode.
void ConditionWidgetBase::refresh_state_style() {
  setProperty("active", is_active());
  setProperty("exclude", m_mode == ConditionMode::exclude);
  repolish(this);
}

void ConditionWidgetBase::notify_changed() {
  // Restyled before the signal goes out, so a listener finds the row already showing its new
  // state.
  refresh_state_style();
  Q_EMIT changed();
}

// `collapsed` decides two things: the row starts folded, and it can be folded at all. A row made
// with false stays open for good. At least one column is enforced because the line counts divide
// by it.
ConditionChipRow::ConditionChipRow(const QString& title, const QStringList& values, int columns,
                                   bool collapsed, QWidget* parent, ChipRowContents contents)
    : ConditionWidgetBase(title, parent),
      m_values(values),
      m_columns(std::max(1, columns)),
      m_collapsible(collapsed),
      m_expanded(!collapsed) {
  setObjectName(QStringLiteral("conditionRow"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  if (contents == ChipRowContents::now) {
    build_contents();
    return;
  }
  // The height the contents will take, so the rows below do not move when
  // they come: the body's margins around one line (folded) or every line
  // of chips.
  const int lines =
      m_collapsible
          ? 1
          : std::max<int>(1, static_cast<int>((m_values.size() + m_columns - 1) / m_columns));
  // Twelve values in five columns need (12 + 4) / 5 = 3 lines, so 4 + 3 * 28 + 2 * 2 = 92 pixels.
  // The 4, 28 and 2 repeat the body margins, button height and line spacing of build_contents()
  // and build_chips(); change them together or the rows below will jump.
  row->addItem(new QSpacerItem(0, 4 + lines * 28 + (lines - 1) * 2, QSizePolicy::Minimum,
                               QSizePolicy::Fixed));
  refresh_state_style();
}

void ConditionChipRow::build_contents() {
  // A second call must do nothing, or the row would get a second title and body.
  if (m_contents_built) {
    return;
  }
  // Set before the work, because build_chips() and refresh_summary(), both called below, return at
  // once while it is false.
  m_contents_built = true;
  // A row on screen keeps its height while its contents come, and shows
  // them now rather than in a later turn as its layout would: laid out
  // half built or empty meanwhile, it would move every row below, and the
  // whole area would repaint.
  const bool on_screen = isVisible();
  if (on_screen) {
    setFixedHeight(height());
  }
  auto* row = static_cast<QHBoxLayout*>(layout());
  delete row->takeAt(0);  // the place holder, if any
  QLabel* title_cell = make_title_cell(title(), 78, this);
  row->addWidget(title_cell);
  auto* body = new QWidget(this);
  body->setObjectName(QStringLiteral("conditionBody"));
  auto* body_layout = new QVBoxLayout(body);
  body_layout->setContentsMargins(4, 2, 4, 2);
  body_layout->setSpacing(2);
  row->addWidget(body, 1);

  constexpr int kHeight = 28;
  // The mode, select-all and clear buttons must exist before build_chips() runs, since a row that
  // cannot fold takes them into its first line of chips.
  make_mode_button(44, kHeight, QStringLiteral("切换本行是保留条件还是排除条件"));
  m_select_all_button = make_button(QStringLiteral("√"), QStringLiteral("applyButton"), body, 26,
                                    kHeight, QStringLiteral("全选本行条件"));
  m_clear_button = make_button(QStringLiteral("×"), QStringLiteral("clearButton"), body, 24,
                               kHeight, QStringLiteral("全清本行条件"));
  m_toggle_button = make_button(QStringLiteral("展开"), QStringLiteral("rowToggleButton"), body, 44,
                                kHeight, QStringLiteral("展开或收起这行的全部可选项"));
  m_summary_label = new QLabel(body);
  m_summary_label->setObjectName(QStringLiteral("conditionSummary"));
  m_summary_label->setTextFormat(Qt::PlainText);
  m_summary_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_summary_label->setWordWrap(false);

  m_chip_container = new QWidget(body);
  m_chip_container->setObjectName(QStringLiteral("conditionChipContainer"));
  auto* lines = new QVBoxLayout(m_chip_container);
  lines->setContentsMargins(0, 0, 0, 0);
  lines->setSpacing(2);

  // A folded row makes its chips when first unfolded: most stay folded,
  // and a five-star tab would otherwise build hundreds of hidden buttons.
  if (m_expanded) {
    build_chips();
  }
  // A foldable row keeps its controls in the summary line, outside the chip container, so they
  // stay in reach while the chips are hidden.
  if (m_collapsible) {
    auto* summary_line = new QHBoxLayout();
    summary_line->setSpacing(3);
    summary_line->addWidget(mode_button());
    summary_line->addWidget(m_summary_label, 1);
    summary_line->addWidget(m_toggle_button);
    summary_line->addWidget(m_select_all_button);
    summary_line->addWidget(m_clear_button);
    body_layout->addLayout(summary_line);
  } else {
    m_summary_label->hide();
    m_toggle_button->hide();
  }
  body_layout->addWidget(m_chip_container);

  connect(m_select_all_button, &QPushButton::clicked, this, [this] { select_all(); });
  connect(m_clear_button, &QPushButton::clicked, this, [this] { clear(); });
  connect(m_toggle_button, &QPushButton::clicked, this, [this] { toggle_expanded(); });
  // Brings the new widgets up to the selection and mode the row may have been given before they
  // existed.
  refresh_summary();
  update_mode_style();
  refresh_state_style();
  // Children added to a parent that is already visible stay hidden until shown. Only then is the
  // fixed height lifted, by resetting both the minimum and the maximum that setFixedHeight() had
  // set.
  if (on_screen) {
    title_cell->show();
    body->show();
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
  }
}

void ConditionChipRow::build_chips() {
  // Without contents there is no container to fill. If the row is unfolded that early, m_expanded
  // is remembered and build_contents() makes the chips itself.
  if (m_chips_built || !m_contents_built) {
    return;
  }
  m_chips_built = true;
  constexpr int kHeight = 28;
  auto* lines = static_cast<QVBoxLayout*>(m_chip_container->layout());
  for (const QString& value : m_values) {
    auto* chip = make_button(value, QStringLiteral("conditionChip"), m_chip_container,
                             _chip_width(value), kHeight, {}, true);
    // Values can be selected while the row is folded and has no chips, so each chip takes its
    // first state from the set.
    chip->setChecked(m_selected.contains(value));
    connect(chip, &QPushButton::clicked, this, [this, value] { toggle_value(value); });
    m_chips.emplace(value, chip);
  }
  const int line_count =
      std::max<int>(1, static_cast<int>((m_values.size() + m_columns - 1) / m_columns));
  for (int line_index = 0; line_index < line_count; ++line_index) {
    auto* line = new QHBoxLayout();
    line->setSpacing(2);
    const bool first = line_index == 0;
    if (!m_collapsible) {
      if (first) {
        line->addWidget(mode_button());
      } else {
        // 44 is the width of the mode button on the first line; keep the two equal.
        line->addSpacing(44);  // under the first chip
      }
    }
    // With twelve values in five columns the last line runs from index 10 to 11, cut off by the
    // value count and not by the column count.
    for (int i = line_index * m_columns;
         i < std::min<int>(static_cast<int>(m_values.size()), (line_index + 1) * m_columns); ++i) {
      line->addWidget(m_chips.at(m_values[i]));
    }
    if (!m_collapsible && first) {
      line->addSpacing(8);
      line->addWidget(m_select_all_button);
      line->addWidget(m_clear_button);
    }
    line->addStretch(1);
    lines->addLayout(line);
  }
}

// Counts code points, so a character outside the basic plane counts once. A single character gets
// 22 and a short figure such as "1:2" gets 36. Other text gets 12 per character plus 10, held
// between 46 and 64: two characters give 34, raised to 46; four give 58; five give 70, cut to 64.
int ConditionChipRow::_chip_width(const QString& text) {
  const qsizetype length = utf8::code_point_count(text);
  if (length <= 1) {
    return 22;
  }
  if (length <= 3 && std::all_of(text.begin(), text.end(),
                                 [](QChar c) { return (c >= u'0' && c <= u'9') || c == u':'; })) {
    return 36;
  }
  return std::clamp(static_cast<int>(length) * 12 + 10, 46, 64);
}

void ConditionChipRow::toggle_value(const QString& value) {
  // A value the row does not offer is ignored, which keeps the selection a subset of m_values.
  if (!m_values.contains(value)) {
    return;
  }
  if (m_selected.contains(value)) {
    m_selected.remove(value);
  } else {
    m_selected.insert(value);
  }
  // A folded row may have no chip for the value yet; the selection changes all the same.
  if (const auto chip = m_chips.find(value); chip != m_chips.end()) {
    set_checked_quietly(chip->second, m_selected.contains(value));
  }
  notify_changed();
}

// Replaces the selection in one go and reports once for the whole row. It works without chips too,
// as the loop then has nothing to visit.
void ConditionChipRow::select_all() {
  m_selected = QSet<QString>(m_values.begin(), m_values.end());
  for (const auto& [value, chip] : m_chips) {
    set_checked_quietly(chip, true);
  }
  notify_changed();
}

void ConditionChipRow::clear() {
  m_selected.clear();
  // Clearing also takes the row back to include mode, so an exclusion does not linger for the next
  // selection.
  set_mode(ConditionMode::include);
  for (const auto& [value, chip] : m_chips) {
    set_checked_quietly(chip, false);
  }
  update_mode_style();
  notify_changed();
}

void ConditionChipRow::toggle_expanded() {
  if (!m_collapsible) {
    return;
  }
  m_expanded = !m_expanded;
  if (m_expanded) {
    build_chips();
  }
  // Folding changes only the view, not the condition, so changed() is not emitted.
  refresh_summary();
}

// Walks m_values and not the set, because QSet has no defined order. The result therefore has the
// order of the chips, whatever order they were clicked in.
QStringList ConditionChipRow::selected() const {
  QStringList chosen;
  for (const QString& value : m_values) {
    if (m_selected.contains(value)) {
      chosen << value;
    }
  }
  return chosen;
}

void ConditionChipRow::notify_changed() {
  // The summary is brought up to date first, so it is right by the time changed() reaches a
  // listener.
  refresh_summary();
  ConditionWidgetBase::notify_changed();
}

void ConditionChipRow::refresh_summary() {
  // A row that cannot fold keeps its summary hidden and its chips in view, and a row without
  // contents has no label to write to.
  if (!m_collapsible || !m_contents_built) {
    return;
  }
  m_chip_container->setVisible(m_expanded);
  m_toggle_button->setText(m_expanded ? QStringLiteral("收起") : QStringLiteral("展开"));
  const QStringList chosen = selected();
  if (chosen.isEmpty()) {
    m_summary_label->setText(QStringLiteral("未启用，共 %1 项；点击展开选择").arg(m_values.size()));
    m_summary_label->setToolTip({});
    return;
  }
  QString text = chosen.mid(0, 8).join(u' ');
  // The number is the total, not the remainder: with ten chosen, the line shows the first eight
  // and then " 等10项". The tooltip lists all ten.
  if (chosen.size() > 8) {
    text += QStringLiteral(" 等%1项").arg(chosen.size());
  }
  m_summary_label->setText(text);
  m_summary_label->setToolTip(QStringLiteral("已选：") + chosen.join(u' '));
}

// Unlike the chip row, this one makes every button at once, so the two button maps also serve as
// the list of positions and values it accepts.
PositionValueRuleRow::PositionValueRuleRow(const QString& title, const std::vector<int>& positions,
                                           const QStringList& values, const QString& value_label,
                                           QWidget* parent)
    : ConditionWidgetBase(title, parent), m_positions(positions), m_values(values) {
  setObjectName(QStringLiteral("conditionRow"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(make_title_cell(title, 82, this));
  auto* body = new QWidget(this);
  body->setObjectName(QStringLiteral("conditionBody"));
  auto* line = new QHBoxLayout(body);
  line->setContentsMargins(5, 3, 5, 3);
  line->setSpacing(4);
  row->addWidget(body, 1);

  line->addWidget(make_mode_button(48, 32, {}));
  for (int position : m_positions) {
    // Positions count from 0. Those from 0 to 4 have a short name; another one shows its number,
    // so 7 reads "7位".
    const QString name =
        position >= 0 && position < 5 ? 位置简称(position) : QString::number(position);
    auto* button = make_button(name + QStringLiteral("位"), QStringLiteral("conditionChip"), body,
                               48, 32, {}, true);
    connect(button, &QPushButton::clicked, this, [this, position] { toggle_position(position); });
    m_position_buttons.emplace(position, button);
    line->addWidget(button);
  }
  auto* hint = new QLabel(value_label + QStringLiteral(":"), body);
  hint->setObjectName(QStringLiteral("smallLabel"));
  line->addWidget(hint);
  for (const QString& value : m_values) {
    auto* button = make_button(value, QStringLiteral("conditionChip"), body, 24, 32, {}, true);
    connect(button, &QPushButton::clicked, this, [this, value] { toggle_value(value); });
    m_value_buttons.emplace(value, button);
    line->addWidget(button);
  }
  line->addStretch(1);
  m_select_all_button = make_button(QStringLiteral("√"), QStringLiteral("applyButton"), body, 30,
                                    32, QStringLiteral("全选本行位置和数值"));
  m_clear_button = make_button(QStringLiteral("×"), QStringLiteral("clearButton"), body, 28, 32,
                               QStringLiteral("全清本行条件"));
  line->addWidget(m_select_all_button);
  line->addWidget(m_clear_button);
  connect(m_select_all_button, &QPushButton::clicked, this, [this] { select_all(); });
  connect(m_clear_button, &QPushButton::clicked, this, [this] { clear(); });
  update_mode_style();
  refresh_state_style();
}

void PositionValueRuleRow::toggle_position(int position) {
  const auto button = m_position_buttons.find(position);
  // An unknown position changes nothing and sends no signal.
  if (button == m_position_buttons.end()) {
    return;
  }
  if (m_selected_positions.contains(position)) {
    m_selected_positions.remove(position);
  } else {
    m_selected_positions.insert(position);
  }
  set_checked_quietly(button->second, m_selected_positions.contains(position));
  notify_changed();
}

void PositionValueRuleRow::toggle_value(const QString& value) {
  const auto button = m_value_buttons.find(value);
  if (button == m_value_buttons.end()) {
    return;
  }
  if (m_selected_values.contains(value)) {
    m_selected_values.remove(value);
  } else {
    m_selected_values.insert(value);
  }
  set_checked_quietly(button->second, m_selected_values.contains(value));
  notify_changed();
}

// Fills both halves of the rule before the single notification, so no listener sees positions
// without values.
void PositionValueRuleRow::select_all() {
  m_selected_positions = QSet<int>(m_positions.begin(), m_positions.end());
  m_selected_values = QSet<QString>(m_values.begin(), m_values.end());
  for (const auto& [position, button] : m_position_buttons) {
    set_checked_quietly(button, true);
  }
  for (const auto& [value, button] : m_value_buttons) {
    set_checked_quietly(button, true);
  }
  notify_changed();
}

// Empties both halves and returns to include mode, then reports once with the final state.
void PositionValueRuleRow::clear() {
  m_selected_positions.clear();
  m_selected_values.clear();
  set_mode(ConditionMode::include);
  for (const auto& [position, button] : m_position_buttons) {
    set_checked_quietly(button, false);
  }
  for (const auto& [value, button] : m_value_buttons) {
    set_checked_quietly(button, false);
  }
  update_mode_style();
  notify_changed();
}

// The rule needs both halves: positions without a value, or values without a position, have no
// effect yet, though each click still emits changed().
bool PositionValueRuleRow::is_active() const {
  return !m_selected_positions.isEmpty() && !m_selected_values.isEmpty();
}

TextRulePanel::TextRulePanel(const QString& title, int rows, QWidget* parent,
                             bool clipboard_actions)
    : ConditionWidgetBase(title, parent), m_clipboard_actions(clipboard_actions) {
  setObjectName(QStringLiteral("textRulePanel"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* head = new QHBoxLayout();
  head->setContentsMargins(0, 0, 4, 0);
  head->setSpacing(6);
  m_title_label = make_title_cell(title, 82, this);
  head->addWidget(m_title_label);
  head->addWidget(make_mode_button(54, 32, QStringLiteral("切换文本号码包是保留还是排除")));
  m_group_checkbox = new QCheckBox(QStringLiteral("组选号码"), this);
  head->addWidget(m_group_checkbox);
  head->addStretch(1);
  // The two variants differ in their buttons, but both must set m_clear_button, which is connected
  // after the branch.
  if (m_clipboard_actions) {
    m_clear_button = make_button(QStringLiteral("清空"), QStringLiteral("lightToolButton"), this, 0,
                                 0, QStringLiteral("清空这组号码包"));
    m_paste_button = make_button(QStringLiteral("粘贴"), QStringLiteral("lightToolButton"), this, 0,
                                 0, QStringLiteral("从剪贴板粘贴号码"));
    m_copy_button = make_button(QStringLiteral("复制"), QStringLiteral("lightToolButton"), this, 0,
                                0, QStringLiteral("复制这组号码包"));
    head->addWidget(m_clear_button);
    head->addWidget(m_paste_button);
    head->addWidget(m_copy_button);
    connect(m_paste_button, &QPushButton::clicked, this, [this] { paste_from_clipboard(); });
    connect(m_copy_button, &QPushButton::clicked, this, [this] { copy_to_clipboard(); });
  } else {
    m_enable_button = make_button(QStringLiteral("√"), QStringLiteral("applyButton"), this, 34, 32,
                                  QStringLiteral("应用当前号码包"));
    m_clear_button = make_button(QStringLiteral("×"), QStringLiteral("clearButton"), this, 34, 32,
                                 QStringLiteral("清空这组号码包"));
    head->addWidget(m_enable_button);
    head->addWidget(m_clear_button);
    // Changes nothing in the panel; it only sends the current state out again, as edits to the
    // text already notify by themselves.
    connect(m_enable_button, &QPushButton::clicked, this, [this] { notify_changed(); });
  }
  connect(m_clear_button, &QPushButton::clicked, this, [this] { clear(); });
  layout->addLayout(head);
  m_text_edit = new QPlainTextEdit(this);
  m_text_edit->setPlaceholderText(QStringLiteral("可粘贴号码，一行一个或用空格分隔"));
  // 28 pixels a row, but never under 78: two rows ask for 56 and get 78, four get 112.
  m_text_edit->setMinimumHeight(std::max(78, rows * 28));
  layout->addWidget(m_text_edit, 1);
  connect(m_text_edit, &QPlainTextEdit::textChanged, this, [this] { notify_changed(); });
  connect(m_group_checkbox, &QCheckBox::toggled, this, [this] { notify_changed(); });
  update_mode_style();
  refresh_state_style();
}

// Emptying the text and unticking the box each notify through their own signals if they change
// something, while the old mode still stands. The last call reports the final state, so listeners
// must cope with several signals for one clear.
void TextRulePanel::clear() {
  m_text_edit->clear();
  m_group_checkbox->setChecked(false);
  set_mode(ConditionMode::include);
  update_mode_style();
  notify_changed();
}

void TextRulePanel::paste_from_clipboard() {
  // The fill helper receives notify_changed() along with the text, so it can report the change
  // itself.
  填充纯文本框(*m_text_edit, QApplication::clipboard()->text(), [this] { notify_changed(); });
}

void TextRulePanel::copy_to_clipboard() const {
  QApplication::clipboard()->setText(m_text_edit->toPlainText());
}

// Blank lines and spaces alone do not count, and neither does a ticked 组选号码 box without any text.
bool TextRulePanel::is_active() const { return !m_text_edit->toPlainText().trimmed().isEmpty(); }
