/*
 * Builds the tab pages on which the user narrows down number combinations, for two to five stars.
 * Each page is made of rows and panels whose pointers go into m_registry, and their change signals
 * are passed to m_handlers, which does the calculating; nothing is evaluated here.
 * start_star_level must run before build_tab, because it empties the registry and sets the star
 * count that decides which rows exist. Chip rows come from m_pacer and may be completed later,
 * until build_pending_rows finishes them. m_layout is told about the two grids that rearrange with
 * the width.
 */
#include "界面模块/实用工具/shrinkage_condition_tabs.h"

#include "common/utf8.h"
#include "数据模块/号码位置.h"
#include "界面模块/通用组件/form_widgets.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace shrinkage_condition_tabs_local {

using shrinkage_matchers::BinaryKind;
using shrinkage_matchers::PairMetric;
using shrinkage_matchers::PositionMetric;

QString qt(std::string_view text) { return utf8::to_qstring(text); }

template <typename Range>
QStringList qt_list(const Range& texts) {
  QStringList list;
  for (const auto& text : texts) {
    list << utf8::to_qstring(text);
  }
  return list;
}

// Both ends are included: 0 and 9 give ten texts. A last value below the first gives an empty
// list.
QStringList numbers(int first, int last) {
  QStringList list;
  for (int n = first; n <= last; ++n) {
    list << QString::number(n);
  }
  return list;
}

QString position_name(int position) { return 位置简称(position); }

// The object name is what a Qt style sheet can select on, so a changed name can change the look of
// the button.
QPushButton* pointing_button(const QString& text, const QString& object_name, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(object_name);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

// A grid of panels inside a tab: no margins, 10 pixels between cells.
QGridLayout* tab_grid() {
  auto* grid = new QGridLayout();
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(10);
  return grid;
}

// Every group of `size` of the positions, in increasing position order.
std::vector<std::vector<int>> combinations(const std::vector<int>& positions, int size) {
  std::vector<std::vector<int>> groups;
  std::vector<int> current;
  // Depth-first walk that receives itself as an argument, since a lambda can't name itself. For
  // positions 2, 3, 4 and size 2 it yields 2-3, 2-4 and 3-4. Continuing from i + 1 rules out
  // repeats and reversed pairs.
  const auto walk = [&](auto&& self, std::size_t from) -> void {
    // Tested before the loop, so a size of 0 gives one empty group, while a size above the number
    // of positions gives none.
    if (static_cast<int>(current.size()) == size) {
      groups.push_back(current);
      return;
    }
    for (std::size_t i = from; i < positions.size(); ++i) {
      current.push_back(positions[i]);
      self(self, i + 1);
      // Undoes the push so that the next round starts from the same prefix.
      current.pop_back();
    }
  };
  walk(walk, 0);
  return groups;
}

}  // namespace shrinkage_condition_tabs_local

using namespace shrinkage_condition_tabs_local;

// The handlers are held by reference and used by the slots connected below, so they must outlive
// the tabs built here.
ShrinkageConditionTabs::ShrinkageConditionTabs(ShrinkageWorkbenchHandlers& handlers,
                                               QObject* parent)
    : QObject(parent), m_handlers(handlers), m_pacer(this) {}

// Registry, pacer and layout each hold on to widgets of the previous star level, so the three are
// reset together. The widgets belong to their Qt parents and are not deleted by emptying the
// registry.
void ShrinkageConditionTabs::clear_registries() {
  m_registry = ShrinkageConditionRegistry{};
  m_pacer.forget();
  m_layout.forget();
}

// The list order is the order in which build_tabs creates the pages. build_tab compares these same
// texts, so a title has to be changed in both methods.
QStringList ShrinkageConditionTabs::tab_titles(int star_count) {
  // Two stars have no separate match tab; their match rows sit on the basic tab instead.
  if (star_count <= 2) {
    return {QStringLiteral("基础条件"), QStringLiteral("大底条件"), QStringLiteral("大底集合")};
  }
  if (star_count == 3) {
    return {QStringLiteral("基础条件"), QStringLiteral("匹配条件"), QStringLiteral("2D拼接"),
            QStringLiteral("大底条件"), QStringLiteral("大底集合")};
  }
  return {QStringLiteral("基础条件"), QStringLiteral("匹配条件"), QStringLiteral("2D拼接"),
          QStringLiteral("3D拼接"),   QStringLiteral("大底条件"), QStringLiteral("大底集合")};
}

// Call this before the first build_tab of a star level. Values outside 2 to 5 are pulled to the
// nearest end, so 1 becomes 2 and 7 becomes 5.
void ShrinkageConditionTabs::start_star_level(int star_count) {
  clear_registries();
  m_star_count = std::clamp(star_count, 2, 5);
}

// Builds one page for the star level set before. The parent is parked in a member for the length
// of the call because _scroll_page, several calls deeper, needs it.
QWidget* ShrinkageConditionTabs::build_tab(const QString& title, QWidget* parent) {
  m_build_parent = parent;
  QWidget* page = nullptr;
  if (title == QStringLiteral("基础条件")) {
    page = _create_basic_tab();
  } else if (title == QStringLiteral("匹配条件")) {
    page = _create_match_tab();
  } else if (title == QStringLiteral("2D拼接")) {
    page = _create_two_d_tab();
  } else if (title == QStringLiteral("3D拼接")) {
    page = _create_three_d_tab();
  } else if (title == QStringLiteral("大底条件")) {
    page = _create_big_condition_tab();
  } else {
    // This branch takes the title 大底集合 and also any text not matched above, so a misspelt title
    // yields the big-set page and not null.
    page = _create_big_set_tab();
  }
  // Cleared so that a later page can't pick up a parent that may have been deleted by then.
  m_build_parent = nullptr;
  return page;
}

// Builds the pages of a level in one go. They are created without a parent, so the caller has to
// give them one or delete them.
std::vector<std::pair<QString, QWidget*>> ShrinkageConditionTabs::build_tabs(int star_count) {
  start_star_level(star_count);
  std::vector<std::pair<QString, QWidget*>> tabs;
  // Uses the clamped member and not the argument, so that titles and page contents agree.
  for (const QString& title : tab_titles(m_star_count)) {
    tabs.emplace_back(title, build_tab(title, nullptr));
  }
  // Returns the pages with their rows complete; callers of build_tab alone have to call this
  // themselves if they need that.
  build_pending_rows();
  return tabs;
}

void ShrinkageConditionTabs::build_pending_rows() { m_pacer.finish(); }

std::pair<QScrollArea*, QVBoxLayout*> ShrinkageConditionTabs::_scroll_page() {
  auto* scroll = new QScrollArea(m_build_parent);
  scroll->setObjectName(QStringLiteral("conditionScroll"));
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget();
  content->setObjectName(QStringLiteral("conditionScrollContent"));
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(2, 4, 2, 4);
  layout->setSpacing(4);
  // The layout is installed on the content before this call, as QScrollArea requires for the
  // content to show. The scroll area owns the content from here on.
  scroll->setWidget(content);
  // Placed first, so the reset bar heads each page that is made through this method.
  _add_page_action_bar(layout);
  return {scroll, layout};
}

void ShrinkageConditionTabs::_add_page_action_bar(QVBoxLayout* layout) {
  auto* bar = new QFrame();
  bar->setObjectName(QStringLiteral("pageActionBar"));
  auto* line = new QHBoxLayout(bar);
  line->setContentsMargins(8, 4, 8, 4);
  line->setSpacing(6);
  auto* title = new QLabel(QStringLiteral("本页条件"), bar);
  title->setObjectName(QStringLiteral("pageActionTitle"));
  auto* note = new QLabel(QStringLiteral("只重置当前打开的页签，不影响其他页面。"), bar);
  note->setObjectName(QStringLiteral("pageActionNote"));
  auto* reset = pointing_button(QStringLiteral("重置本页"), QStringLiteral("pageResetButton"), bar);
  reset->setToolTip(QStringLiteral("只清空当前打开的条件页"));
  // The button does not say which page it belongs to; the handler has to know the current tab.
  connect(reset, &QPushButton::clicked, this,
          [this] { m_handlers.reset_current_tab_conditions(); });
  line->addWidget(title);
  line->addWidget(note);
  line->addStretch(1);
  line->addWidget(reset);
  layout->addWidget(bar);
}

// Returns the inner layout instead of the frame. Callers get the frame back through parentWidget()
// when they need a parent for new rows.
QVBoxLayout* ShrinkageConditionTabs::_add_section_panel(QBoxLayout* layout, const QString& title) {
  auto* section = new QFrame();
  section->setObjectName(QStringLiteral("conditionSection"));
  auto* inner = new QVBoxLayout(section);
  inner->setContentsMargins(3, 4, 3, 4);
  inner->setSpacing(3);
  form_widgets::add_section_title(inner, title);
  layout->addWidget(section);
  return inner;
}

// The frame has no parent yet; adding it to a grid gives it one.
std::pair<QFrame*, QVBoxLayout*> ShrinkageConditionTabs::_condition_column() {
  auto* column = new QFrame();
  column->setObjectName(QStringLiteral("conditionColumn"));
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(3, 4, 3, 4);
  layout->setSpacing(5);
  return {column, layout};
}

// The one place where chip rows are entered in condition_rows, the map through which they are
// found again by key. A key used twice would leave just the later row reachable.
ConditionChipRow* ShrinkageConditionTabs::_add_chip_row(QBoxLayout* layout, const QString& title,
                                                        const QStringList& values,
                                                        const QString& key,
                                                        std::optional<int> position, int columns,
                                                        std::optional<bool> folded) {
  // A position is appended to the key: pos with position 3 is stored as pos_3. Rows without a
  // position keep the bare key.
  const QString registry_key = position ? key + u'_' + QString::number(*position) : key;
  // Unless the caller decides, a row starts folded when it has more than 24 values. The sums of
  // three stars run from 0 to 27, which is 28 values, so that row starts folded; the ten digits do
  // not.
  auto* row = m_pacer.make_row(title, values, columns, folded.value_or(values.size() > 24),
                               layout->parentWidget());
  connect(row, &ConditionChipRow::changed, this, [this] { m_handlers.schedule_calculation(); });
  m_registry.condition_rows[registry_key] = row;
  layout->addWidget(row);
  return row;
}

// Shared start of both basic pages: the scroll page with two equal columns side by side.
ShrinkageConditionTabs::BasicTabFrame ShrinkageConditionTabs::_basic_tab_frame() {
  auto [scroll, page_layout] = _scroll_page();
  auto* holder = new QWidget();
  auto* grid = new QGridLayout(holder);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(8);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  page_layout->addWidget(holder);
  auto [left, left_layout] = _condition_column();
  auto [right, right_layout] = _condition_column();
  grid->addWidget(left, 0, 0);
  grid->addWidget(right, 0, 1);
  // The columns must already stand side by side at this point, since the layout helper assumes the
  // wide arrangement for a newly registered tab.
  m_layout.set_basic_columns(scroll, grid, left, right);
  return {scroll, page_layout, left_layout, right_layout};
}

// Handles three to five stars; two stars have a page with different rows. Sections are appended to
// the left and right column layouts in the order written, so moving a block changes what the user
// sees in that column.
QWidget* ShrinkageConditionTabs::_create_basic_tab() {
  if (m_star_count == 2) {
    return _create_two_star_basic_tab();
  }
  const int n = m_star_count;
  auto [scroll, page_layout, left_layout, right_layout] = _basic_tab_frame();

  QVBoxLayout* section = _add_section_panel(left_layout, QStringLiteral("位置选号"));
  for (int position : 实用工具词汇::star_positions(n)) {
    _add_chip_row(section, position_name(position) + QStringLiteral("位"), numbers(0, 9),
                  QStringLiteral("pos"), position);
  }
  section = _add_section_panel(left_layout, QStringLiteral("数值筛选"));
  _add_chip_row(section, QStringLiteral("跨度"), numbers(0, 9), QStringLiteral("span"));
  _add_chip_row(section, QStringLiteral("和尾"), numbers(0, 9), QStringLiteral("sum_tail"));
  // The highest sum is nine for each star: 27 for three stars, 45 for five.
  _add_chip_row(section, QStringLiteral("和值"), numbers(0, 9 * n), QStringLiteral("sum"),
                std::nullopt, 7);
  _add_chip_row(section, QStringLiteral("012路"), qt_list(shrinkage_matchers::road_patterns(n)),
                QStringLiteral("road_pattern"), std::nullopt, 5);
  section = _add_section_panel(left_layout, QStringLiteral("形态筛选"));
  _add_chip_row(section, QStringLiteral("类型"), qt_list(实用工具词汇::shape_by_star(n)),
                QStringLiteral("shape"), std::nullopt, 4);
  _add_chip_row(section, QStringLiteral("连号"), qt_list(shrinkage_matchers::consecutive_values(n)),
                QStringLiteral("consecutive"), std::nullopt, 6);
  // Three stars offer four shapes of their own; for four and five the shared vocabulary list is
  // used.
  const QStringList forms = n == 3 ? QStringList{QStringLiteral("凸形号"), QStringLiteral("凹形号"),
                                                 QStringLiteral("上山号"), QStringLiteral("下山号")}
                                   : qt_list(实用工具词汇::FORM_VALUES);
  _add_chip_row(section, QStringLiteral("形态"), forms, QStringLiteral("form"), std::nullopt, 4);

  section = _add_section_panel(right_layout, QStringLiteral("胆码胆组"));
  // The keys count from 1: dan1 to dan4 for four stars. The group rows below come to one more than
  // the star count, so five in that case.
  for (int i = 1; i <= n; ++i) {
    _add_chip_row(section, QStringLiteral("胆码%1").arg(i), numbers(0, 9),
                  QStringLiteral("dan%1").arg(i));
  }
  _add_dan_group_rows(section, n + 1);

  section = _add_section_panel(left_layout, QStringLiteral("属性比例"));
  for (const auto& row : shrinkage_matchers::ATTRIBUTE_CONDITIONS) {
    _add_chip_row(section, QString::fromUtf8(row.ratio_title),
                  qt_list(shrinkage_matchers::ratio_values(n)), QString::fromUtf8(row.ratio_key),
                  std::nullopt, 6);
  }
  section = _add_section_panel(right_layout, QStringLiteral("属性排列"));
  // The last argument replaces the 24-value rule: these rows start folded from four stars up and
  // open for three, however many patterns they hold.
  for (const auto& row : shrinkage_matchers::ATTRIBUTE_CONDITIONS) {
    _add_chip_row(section, QString::fromUtf8(row.pattern_title),
                  qt_list(shrinkage_matchers::binary_patterns(row.kind, n)),
                  QString::fromUtf8(row.pattern_key), std::nullopt, 4, n >= 4);
  }
  if (n >= 4) {
    section = _add_section_panel(right_layout, QStringLiteral("号码位置"));
    _add_chip_row(section, QStringLiteral("最大号码"), numbers(0, 9), QStringLiteral("max_digit"));
    _add_chip_row(section, QStringLiteral("中间号码"), numbers(0, 9),
                  QStringLiteral("middle_digit"));
    _add_chip_row(section, QStringLiteral("最小号码"), numbers(0, 9), QStringLiteral("min_digit"));
  }
  // The stretches at the end take up spare height, so sections stay at the top when one column is
  // shorter than the other.
  left_layout->addStretch(1);
  right_layout->addStretch(1);
  page_layout->addStretch(1);
  return scroll;
}

// The two-star page. Its chip rows pass false for folding and therefore start open. Difference,
// product tail and the size levels appear here and not on the page for more stars.
QWidget* ShrinkageConditionTabs::_create_two_star_basic_tab() {
  auto [scroll, page_layout, left_layout, right_layout] = _basic_tab_frame();

  QVBoxLayout* section = _add_section_panel(left_layout, QStringLiteral("位置选号"));
  // Two stars use positions 3 and 4, so the registry keys are pos_3 and pos_4 and not pos_0 and
  // pos_1.
  for (int position : {3, 4}) {
    _add_chip_row(section, position_name(position) + QStringLiteral("位"), numbers(0, 9),
                  QStringLiteral("pos"), position, 10, false);
  }
  section = _add_section_panel(left_layout, QStringLiteral("数值筛选"));
  _add_chip_row(section, QStringLiteral("跨度"), numbers(0, 9), QStringLiteral("span"),
                std::nullopt, 10, false);
  _add_chip_row(section, QStringLiteral("和尾"), numbers(0, 9), QStringLiteral("sum_tail"),
                std::nullopt, 10, false);
  // Two digits add up to at most 9 + 9 = 18.
  _add_chip_row(section, QStringLiteral("和值"), numbers(0, 18), QStringLiteral("sum"),
                std::nullopt, 7, false);
  _add_chip_row(section, QStringLiteral("差值"), numbers(0, 9), QStringLiteral("difference"),
                std::nullopt, 10, false);
  _add_chip_row(section, QStringLiteral("积尾"), numbers(0, 9), QStringLiteral("product_tail"),
                std::nullopt, 10, false);
  _add_chip_row(section, QStringLiteral("012路"), qt_list(实用工具词汇::TWO_STAR_ROAD_PATTERNS),
                QStringLiteral("road_pattern"), std::nullopt, 3, false);
  section = _add_section_panel(left_layout, QStringLiteral("形态筛选"));
  _add_chip_row(section, QStringLiteral("连号"), qt_list(shrinkage_matchers::consecutive_values(2)),
                QStringLiteral("consecutive"), std::nullopt, 6, false);
  _add_chip_row(section, QStringLiteral("形态"),
                {QStringLiteral("对子"), QStringLiteral("上山号"), QStringLiteral("下山号")},
                QStringLiteral("two_star_shape"), std::nullopt, 6, false);

  section = _add_section_panel(right_layout, QStringLiteral("胆码与胆组"));
  for (int i = 1; i <= 2; ++i) {
    _add_chip_row(section, QStringLiteral("胆码%1").arg(i), numbers(0, 9),
                  QStringLiteral("dan%1").arg(i), std::nullopt, 10, false);
  }
  _add_dan_group_rows(section, 3);
  section = _add_section_panel(right_layout, QStringLiteral("属性排列"));
  for (const auto& row : shrinkage_matchers::ATTRIBUTE_CONDITIONS) {
    _add_chip_row(section, QString::fromUtf8(row.pattern_title),
                  qt_list(shrinkage_matchers::binary_patterns(row.kind, 2)),
                  QString::fromUtf8(row.pattern_key), std::nullopt, 4, false);
  }
  _add_chip_row(section, QStringLiteral("大中小"),
                qt_list(实用工具词汇::TWO_STAR_SIZE_LEVEL_PATTERNS),
                QStringLiteral("size_level_pattern"), std::nullopt, 3, false);

  section = _add_section_panel(left_layout, QStringLiteral("属性比例"));
  for (const auto& row : shrinkage_matchers::ATTRIBUTE_CONDITIONS) {
    _add_chip_row(section, QString::fromUtf8(row.ratio_title),
                  qt_list(shrinkage_matchers::ratio_values(2)), QString::fromUtf8(row.ratio_key),
                  std::nullopt, 3, false);
  }
  section = _add_section_panel(right_layout, QStringLiteral("复式匹配"));
  // Three compact match rows stand in for the missing match tab. They go into the same match_rows
  // list as the rows of that tab.
  for (int i = 1; i <= 3; ++i) {
    section->addWidget(
        _create_match_row(QStringLiteral("复式匹配%1").arg(i), true, section->parentWidget()));
  }
  left_layout->addStretch(1);
  right_layout->addStretch(1);
  page_layout->addStretch(1);
  return scroll;
}

// Appends numbered rows, each with a digit field, a switch for how repeats count, and a set of
// accepted hit counts. The record of a row gathers its widgets and is moved into the registry once
// complete.
void ShrinkageConditionTabs::_add_dan_group_rows(QBoxLayout* layout, int count) {
  for (int number = 1; number <= count; ++number) {
    DanGroupRowRecord record;
    record.frame = new QFrame(layout->parentWidget());
    record.frame->setObjectName(QStringLiteral("danGroupRow"));
    record.frame->setMinimumHeight(40);
    auto* line = new QHBoxLayout(record.frame);
    line->setContentsMargins(7, 4, 7, 4);
    line->setSpacing(6);
    record.title = new QLabel(QStringLiteral("胆组%1").arg(number), record.frame);
    record.title->setObjectName(QStringLiteral("danGroupTitle"));
    record.title->setFixedWidth(54);
    record.title->setAlignment(Qt::AlignCenter);
    line->addWidget(record.title);

    record.repeat_button =
        pointing_button(QString(), QStringLiteral("danGroupRepeatButton"), record.frame);
    record.repeat_button->setCheckable(true);
    record.repeat_button->setFixedSize(58, 30);
    // Sets the starting mode to counting repeats. Without the announcement, building the page does
    // not schedule a calculation.
    _set_dan_group_repeat_mode(record.repeat_button, true, false);
    // The slot captures this pointer and not the record, because the record is a local that gets
    // moved away at the end of the loop body.
    QPushButton* repeat = record.repeat_button;
    // Qt has already flipped the button when clicked arrives, so isChecked() gives the new mode.
    connect(repeat, &QPushButton::clicked, this,
            [this, repeat] { _set_dan_group_repeat_mode(repeat, repeat->isChecked(), true); });
    line->addWidget(record.repeat_button);

    record.edit = new QLineEdit(record.frame);
    record.edit->setObjectName(QStringLiteral("danGroupInput"));
    record.edit->setPlaceholderText(QStringLiteral("例如 0123"));
    record.edit->setMinimumWidth(110);
    record.edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(record.edit, &QLineEdit::textChanged, this,
            [this] { m_handlers.schedule_calculation(); });
    line->addWidget(record.edit, 1);

    record.count_panel = new QFrame(record.frame);
    record.count_panel->setObjectName(QStringLiteral("danGroupCountPanel"));
    record.count_panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* counts = new QHBoxLayout(record.count_panel);
    counts->setContentsMargins(5, 2, 5, 2);
    counts->setSpacing(3);
    record.count_label = new QLabel(QStringLiteral("中出"), record.count_panel);
    record.count_label->setObjectName(QStringLiteral("danGroupCountLabel"));
    record.count_label->setFixedWidth(28);
    record.count_label->setAlignment(Qt::AlignCenter);
    counts->addWidget(record.count_label);
    // Zero hits is a valid choice, so there is one button more than stars: six for five stars. The
    // buttons are independent and several can be checked; the hit count is the key in the record.
    for (int hits = 0; hits <= m_star_count; ++hits) {
      auto* button = pointing_button(QString::number(hits), QStringLiteral("danGroupCountButton"),
                                     record.count_panel);
      button->setCheckable(true);
      button->setFixedSize(24, 28);
      button->setToolTip(QStringLiteral("保留胆组中出 %1 个的号码").arg(hits));
      connect(button, &QPushButton::clicked, this, [this] { m_handlers.schedule_calculation(); });
      record.buttons.emplace(hits, button);
      counts->addWidget(button);
    }
    line->addWidget(record.count_panel);
    layout->addWidget(record.frame);
    // The record is empty after the move, so nothing may read it below this line.
    m_registry.dan_group_rows.push_back(std::move(record));
  }
}

// Brings check state, text, tooltip and colour of the button into line with the mode. It serves
// both as setup and as click handler; announce tells the two apart.
void ShrinkageConditionTabs::_set_dan_group_repeat_mode(QPushButton* button, bool repeat,
                                                        bool announce) {
  // setChecked would emit toggled; blocking keeps this a silent update. The previous blocking
  // state is put back instead of plain false, so a caller that had signals blocked keeps them
  // blocked.
  const bool blocked = button->blockSignals(true);
  button->setChecked(repeat);
  button->blockSignals(blocked);
  button->setText(repeat ? QStringLiteral("记重") : QStringLiteral("不记重"));
  button->setToolTip(repeat ? QStringLiteral("当前按每个位置重复计数；点击切换为不记重")
                            : QStringLiteral("当前只按出现过的不同数字计数；点击切换为记重"));
  // Qt does not re-evaluate style rules when a dynamic property changes, so the new value needs
  // the repolish that follows to become visible.
  button->setProperty("danger", !repeat);
  repolish(button);
  if (announce) {
    m_handlers.schedule_calculation();
  }
}

// Builds one line with a digit field for each star and hit-count buttons from 0D up to the star
// count, then registers it. The compact form has fixed, narrower widths so that the line fits into
// a column of the two-star page.
QFrame* ShrinkageConditionTabs::_create_match_row(const QString& title, bool compact,
                                                  QWidget* parent) {
  MatchRowRecord record;
  auto* frame = new QFrame(parent);
  frame->setObjectName(QStringLiteral("conditionRow"));
  auto* line = new QHBoxLayout(frame);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(compact ? 4 : 6);
  auto* title_label = new QLabel(title, frame);
  title_label->setObjectName(QStringLiteral("conditionTitle"));
  title_label->setFixedWidth(compact ? 72 : 82);
  line->addWidget(title_label);
  for (int i = 0; i < m_star_count; ++i) {
    auto* edit = new QLineEdit(frame);
    edit->setPlaceholderText(QStringLiteral("0123456789"));
    if (compact) {
      edit->setMinimumWidth(86);
      edit->setMaximumWidth(116);
    }
    connect(edit, &QLineEdit::textChanged, this, [this] { m_handlers.schedule_calculation(); });
    // The fields are stored from left to right, so the index in the record is the place of the
    // digit within the star level.
    record.edits.push_back(edit);
    line->addWidget(edit);
  }
  auto* hint =
      form_widgets::small_label(compact ? QStringLiteral("出") : QStringLiteral("匹配类型"), frame);
  if (compact) {
    hint->setFixedWidth(16);
    hint->setAlignment(Qt::AlignCenter);
  }
  line->addWidget(hint);
  for (int hits = 0; hits <= m_star_count; ++hits) {
    auto* button = new QPushButton(QStringLiteral("%1D").arg(hits), frame);
    button->setObjectName(QStringLiteral("countButton"));
    button->setCheckable(true);
    // One arg() call replaces both %1 marks, since they carry the same number.
    button->setToolTip(QStringLiteral("%1D 表示命中 %1 个位置；可多选，再次点击可取消").arg(hits));
    if (compact) {
      button->setFixedSize(38, 30);
      // Repeats the width as a style rule, because padding or min-width from an outer style sheet
      // could otherwise override the fixed size.
      button->setStyleSheet(QStringLiteral("padding: 0; min-width: 38px; max-width: 38px;"));
    }
    // Goes through its own handler with the button as argument, unlike the digit fields, which
    // schedule the calculation directly.
    connect(button, &QPushButton::clicked, this,
            [this, button] { m_handlers.toggle_match_count(button); });
    record.buttons.emplace(hits, button);
    line->addWidget(button);
  }
  record.clear_button = pointing_button(QStringLiteral("×"), QStringLiteral("clearButton"), frame);
  record.clear_button->setFixedSize(26, 30);
  record.clear_button->setToolTip(QStringLiteral("清空本行号码框"));
  // A separate copy of the field pointers, taken before the record is moved. The slot captures it
  // by value and so stays valid after this method returns.
  const QList<QLineEdit*> edits(record.edits.begin(), record.edits.end());
  connect(record.clear_button, &QPushButton::clicked, this,
          [this, edits] { m_handlers.clear_match_edits(edits); });
  line->addWidget(record.clear_button);
  line->addStretch(1);
  m_registry.match_rows.push_back(std::move(record));
  return frame;
}

// Reached for three stars and up. Three stars get a page of their own; four and five get five
// match rows, then five rows for the span and five for the sum tail.
QWidget* ShrinkageConditionTabs::_create_match_tab() {
  if (m_star_count == 3) {
    return _create_three_star_match_tab();
  }
  auto [scroll, layout] = _scroll_page();
  form_widgets::add_section_title(layout, QStringLiteral("复式匹配"));
  for (int i = 1; i <= 5; ++i) {
    layout->addWidget(
        _create_match_row(QStringLiteral("复式匹配%1").arg(i), false, layout->parentWidget()));
  }
  layout->addSpacing(8);
  const std::vector<int> positions = 实用工具词汇::star_positions(m_star_count);
  // Both kinds of row end up in the same position_value_rows list, so the metric stored with each
  // row is what tells them apart later.
  for (const auto& [name, metric] :
       {std::pair{QStringLiteral("跨度匹配"), PositionMetric::span},
        std::pair{QStringLiteral("和尾匹配"), PositionMetric::sum_tail}}) {
    form_widgets::add_section_title(layout, name);
    for (int i = 1; i <= 5; ++i) {
      // The number becomes part of the title, so the rows read 跨度匹配1 to 跨度匹配5.
      auto* row = new PositionValueRuleRow(name + QString::number(i), positions, numbers(0, 9),
                                           QStringLiteral("匹配数值"), layout->parentWidget());
      connect(row, &PositionValueRuleRow::changed, this,
              [this] { m_handlers.schedule_calculation(); });
      m_registry.position_value_rows.push_back({row, metric});
      layout->addWidget(row);
    }
  }
  layout->addStretch(1);
  return scroll;
}

// Seven match rows on top, then a two-by-two grid of panels, one for each metric on two digits.
QWidget* ShrinkageConditionTabs::_create_three_star_match_tab() {
  auto [scroll, layout] = _scroll_page();
  QVBoxLayout* section = _add_section_panel(layout, QStringLiteral("复式匹配"));
  for (int i = 1; i <= 7; ++i) {
    section->addWidget(
        _create_match_row(QStringLiteral("复式匹配%1").arg(i), false, section->parentWidget()));
  }
  QGridLayout* grid = tab_grid();
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  grid->addWidget(_create_three_star_pair_panel(QStringLiteral("两码跨度"), QStringLiteral("跨"),
                                                PairMetric::span, layout->parentWidget()),
                  0, 0);
  grid->addWidget(_create_three_star_pair_panel(QStringLiteral("两码合尾"), QStringLiteral("合"),
                                                PairMetric::sum_tail, layout->parentWidget()),
                  0, 1);
  grid->addWidget(_create_three_star_pair_panel(QStringLiteral("两码差值"), QStringLiteral("差"),
                                                PairMetric::diff, layout->parentWidget()),
                  1, 0);
  grid->addWidget(_create_three_star_pair_panel(QStringLiteral("两码积尾"), QStringLiteral("积"),
                                                PairMetric::product_tail, layout->parentWidget()),
                  1, 1);
  layout->addLayout(grid);
  layout->addStretch(1);
  return scroll;
}

// One panel for one metric, with a row for any pair and one for each of the three fixed pairs.
// Called four times, it adds sixteen records to pair_rows.
QFrame* ShrinkageConditionTabs::_create_three_star_pair_panel(const QString& title,
                                                              const QString& suffix,
                                                              PairMetric metric, QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QStringLiteral("conditionSection"));
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(4, 5, 4, 5);
  layout->setSpacing(5);
  form_widgets::add_section_title(layout, title);
  for (const QString& pair_name : {QStringLiteral("任意两码"), QStringLiteral("百十"),
                                   QStringLiteral("百个"), QStringLiteral("十个")}) {
    // Asks the pacer directly instead of using _add_chip_row, so these rows are not in
    // condition_rows and have no string key. They are told apart by metric and pair name.
    auto* row = m_pacer.make_row(pair_name + suffix, numbers(0, 9), 10, false, panel);
    connect(row, &ConditionChipRow::changed, this, [this] { m_handlers.schedule_calculation(); });
    // The record keeps the pair name without the suffix, so 百十 is stored where the row shows 百十跨.
    m_registry.pair_rows.push_back({row, metric, pair_name});
    layout->addWidget(row);
  }
  return panel;
}

// Reorders the groups for a grid that is filled row by row but should read column by column. Ten
// groups, counted from 0, come out as 0, 5, 1, 6, 2, 7, 3, 8, 4, 9, which puts 0 to 4 on the left
// and 5 to 9 on the right.
std::vector<std::vector<int>> ShrinkageConditionTabs::_ordered_position_groups(
    int group_size) const {
  const std::vector<std::vector<int>> groups =
      combinations(实用工具词汇::star_positions(m_star_count), group_size);
  // The first half reads down the left column, the second down the right.
  const std::size_t half = (groups.size() + 1) / 2;
  std::vector<std::vector<int>> ordered;
  for (std::size_t i = 0; i < half; ++i) {
    ordered.push_back(groups[i]);
    // With an odd number of groups the left half is one longer, and its last entry has no partner.
    if (half + i < groups.size()) {
      ordered.push_back(groups[half + i]);
    }
  }
  return ordered;
}

// Lists the join panels to build as title and groups. The first entry covers any position and
// holds the full list; the others hold a single group each, so ten groups lead to eleven entries.
std::vector<std::pair<QString, std::vector<std::vector<int>>>>
ShrinkageConditionTabs::_position_group_specs(int group_size) const {
  const std::vector<std::vector<int>> groups =
      m_star_count == 3 && group_size == 2
          ? combinations(实用工具词汇::star_positions(m_star_count), group_size)
          : _ordered_position_groups(group_size);
  std::vector<std::pair<QString, std::vector<std::vector<int>>>> specs;
  specs.emplace_back(QStringLiteral("任意位置"), groups);
  for (const auto& group : groups) {
    specs.emplace_back(_position_group_title(group), std::vector<std::vector<int>>{group});
  }
  return specs;
}

// Strings the short position names together in group order and adds one 位 at the end.
QString ShrinkageConditionTabs::_position_group_title(const std::vector<int>& group) {
  QString title;
  for (int position : group) {
    title += position_name(position);
  }
  return title + QStringLiteral("位");
}

// The two join tabs differ in the group size and in the list their records go to.
QWidget* ShrinkageConditionTabs::_create_two_d_tab() {
  return _create_combo_join_tab(2, m_registry.two_d_panels);
}

QWidget* ShrinkageConditionTabs::_create_three_d_tab() {
  return _create_combo_join_tab(3, m_registry.three_d_panels);
}

// Creates one text panel for each spec, with buttons for how many of its groups may hit. The
// record notes the groups and the grid cell along with the widgets, and is moved into the list
// passed by the caller.
QWidget* ShrinkageConditionTabs::_create_combo_join_tab(int group_size,
                                                        std::vector<JoinPanelRecord>& registry) {
  auto [scroll, layout] = _scroll_page();
  const bool single_column = m_star_count == 3 && group_size == 2;
  QGridLayout* grid = tab_grid();
  const auto specs = _position_group_specs(group_size);
  for (std::size_t i = 0; i < specs.size(); ++i) {
    const auto& [title, groups] = specs[i];
    JoinPanelRecord record;
    record.group_size = group_size;
    record.groups = groups;
    auto* wrapper = new QFrame(layout->parentWidget());
    wrapper->setObjectName(QStringLiteral("textWrapper"));
    auto* wrapper_layout = new QVBoxLayout(wrapper);
    wrapper_layout->setContentsMargins(0, 0, 0, 0);
    record.panel = new TextRulePanel(title, 3, wrapper, single_column);
    connect(record.panel, &TextRulePanel::changed, this,
            [this] { m_handlers.schedule_calculation(); });
    wrapper_layout->addWidget(record.panel);
    auto* counts = new QHBoxLayout();
    counts->addWidget(form_widgets::small_label(QStringLiteral("中奖位置个数"), wrapper));
    // No more groups can hit than the panel has, and the buttons end at 10. The panel for any
    // position with ten groups offers 0 to 10, while a panel for a single group offers 0 and 1.
    const int most = std::min<int>(10, static_cast<int>(groups.size()));
    for (int count = 0; count <= most; ++count) {
      auto* button = new QPushButton(QString::number(count), wrapper);
      button->setObjectName(QStringLiteral("countButton"));
      button->setCheckable(true);
      connect(button, &QPushButton::clicked, this, [this] { m_handlers.schedule_calculation(); });
      record.count_buttons.emplace(count, button);
      counts->addWidget(button);
    }
    counts->addStretch(1);
    wrapper_layout->addLayout(counts);
    if (single_column) {
      record.layout_row = static_cast<int>(i);
      record.layout_column = 0;
      grid->addWidget(wrapper, record.layout_row, 0, 1, 2);
    } else if (i == 0) {
      // The panel for any position spans the full width of row 0; its record keeps the default row
      // and column.
      grid->addWidget(wrapper, 0, 0, 1, 2);
    } else {
      // Shifted by one because index 0 has the top row to itself: index 1 goes to row 1, column 0,
      // index 2 to row 1, column 1, and index 3 to row 2, column 0. This is the fill order that
      // _ordered_position_groups prepares for.
      record.layout_row = static_cast<int>(i - 1) / 2 + 1;
      record.layout_column = static_cast<int>(i - 1) % 2;
      grid->addWidget(wrapper, record.layout_row, record.layout_column);
    }
    registry.push_back(std::move(record));
  }
  grid->setColumnStretch(0, 1);
  // In the single-column form each panel spans both columns, so the second one needs no stretch.
  grid->setColumnStretch(1, single_column ? 0 : 1);
  layout->addLayout(grid);
  layout->addStretch(1);
  return scroll;
}

// Six text panels in three rows of two, registered in the order of their numbers: the last, index
// 5, lands in row 2, column 1. The rows share the height equally, and the grid takes the space
// left under the action bar.
QWidget* ShrinkageConditionTabs::_create_big_condition_tab() {
  auto [scroll, layout] = _scroll_page();
  QGridLayout* grid = tab_grid();
  for (int i = 0; i < 6; ++i) {
    auto* panel =
        new TextRulePanel(QStringLiteral("大底号码%1").arg(i + 1), 5, layout->parentWidget(), true);
    connect(panel, &TextRulePanel::changed, this, [this] { m_handlers.schedule_calculation(); });
    grid->addWidget(panel, i / 2, i % 2);
    m_registry.big_condition_panels.push_back(panel);
  }
  for (int r = 0; r < 3; ++r) {
    grid->setRowStretch(r, 1);
  }
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid, 1);
  return scroll;
}

// Two editors side by side and a strip of operations below. Editing the text schedules no
// calculation; the work starts with the button, which calls process_big_set.
QWidget* ShrinkageConditionTabs::_create_big_set_tab() {
  auto [scroll, layout] = _scroll_page();
  QGridLayout* grid = tab_grid();
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(0, 1);
  // A is built before B, and big_set_panels is filled in that order. The call to set_big_set at
  // the end relies on it when it passes the entries 0 and 1.
  for (const auto& [key, title] : {std::pair{QStringLiteral("a"), QStringLiteral("大底集合A")},
                                   std::pair{QStringLiteral("b"), QStringLiteral("大底集合B")}}) {
    auto* panel = new QFrame();
    panel->setObjectName(QStringLiteral("textRulePanel"));
    auto* panel_layout = new QVBoxLayout(panel);
    panel_layout->setContentsMargins(0, 0, 0, 0);
    panel_layout->setSpacing(0);
    auto* head = new QHBoxLayout();
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(6);
    auto* title_label = new QLabel(title, panel);
    title_label->setObjectName(QStringLiteral("conditionTitle"));
    title_label->setFixedWidth(92);
    head->addWidget(title_label);
    head->addStretch(1);
    auto* editor = new QPlainTextEdit(panel);
    editor->setPlaceholderText(
        QStringLiteral("粘贴%1位号码，一行一个或用空格分隔").arg(m_star_count));
    editor->setMinimumHeight(360);
    BigSetInputButtons buttons;
    buttons.clear =
        pointing_button(QStringLiteral("清空"), QStringLiteral("lightToolButton"), panel);
    buttons.clear->setToolTip(QStringLiteral("清空") + title);
    buttons.paste =
        pointing_button(QStringLiteral("粘贴"), QStringLiteral("lightToolButton"), panel);
    buttons.paste->setToolTip(QStringLiteral("从剪贴板粘贴到") + title);
    buttons.copy =
        pointing_button(QStringLiteral("复制"), QStringLiteral("lightToolButton"), panel);
    buttons.copy->setToolTip(QStringLiteral("复制") + title + QStringLiteral("中的号码"));
    // Clearing is wired straight to the editor and needs no handler. Pasting and copying go
    // through the handlers, with the editor telling them which side is meant.
    connect(buttons.clear, &QPushButton::clicked, editor, &QPlainTextEdit::clear);
    connect(buttons.paste, &QPushButton::clicked, this,
            [this, editor] { m_handlers.paste_big_set_input(editor); });
    connect(buttons.copy, &QPushButton::clicked, this,
            [this, editor] { m_handlers.copy_big_set_input(editor); });
    head->addWidget(buttons.clear);
    head->addWidget(buttons.paste);
    head->addWidget(buttons.copy);
    panel_layout->addLayout(head);
    panel_layout->addWidget(editor, 1);
    // The key decides both the column and the registry member, so panel and pointer can't get out
    // of step.
    grid->addWidget(panel, 0, key == QStringLiteral("a") ? 0 : 1);
    (key == QStringLiteral("a") ? m_registry.big_set_a : m_registry.big_set_b) = editor;
    m_registry.big_set_panels.push_back(panel);
    m_registry.big_set_input_buttons[key] = buttons;
  }
  layout->addLayout(grid, 1);

  auto* operations = new QFrame();
  operations->setObjectName(QStringLiteral("conditionSection"));
  auto* operation_grid = new QGridLayout(operations);
  operation_grid->setContentsMargins(12, 10, 12, 10);
  operation_grid->setSpacing(12);
  // The group enforces a single choice and is owned by the strip, so it is deleted together with
  // the radios.
  m_registry.big_set_operation_group = new QButtonGroup(operations);
  m_registry.big_set_operation_group->setExclusive(true);
  int column = 0;
  for (const auto& option : 实用工具词汇::BIG_SET_OPERATIONS) {
    auto* radio = new QRadioButton(qt(option.label), operations);
    // The starting choice is found by comparing labels. If the default label is reworded, the
    // option has to be reworded with it, or no radio starts checked.
    radio->setChecked(option.label == 实用工具词汇::DEFAULT_BIG_SET_OPERATION);
    m_registry.big_set_operation_group->addButton(radio);
    // Keeps each operation next to its radio, so the chosen operation can be found by looking for
    // the checked button.
    m_registry.big_set_operation_buttons.emplace_back(option.operation, radio);
    operation_grid->addWidget(radio, 0, column++);
  }
  m_registry.big_set_start_button = pointing_button(
      QStringLiteral("开始处理"), QStringLiteral("primaryActionButton"), operations);
  m_registry.big_set_start_button->setMinimumWidth(112);
  connect(m_registry.big_set_start_button, &QPushButton::clicked, this,
          [this] { m_handlers.process_big_set(); });
  // The button has a fixed place in column 5, which leaves columns 0 to 4 for the radios.
  // update_big_set uses the same column for its wide arrangement, so the two have to change
  // together.
  operation_grid->addWidget(m_registry.big_set_start_button, 0, 5);
  operation_grid->setColumnStretch(5, 1);
  layout->addWidget(operations);
  std::vector<QRadioButton*> radios;
  for (const auto& [operation, radio] : m_registry.big_set_operation_buttons) {
    radios.push_back(radio);
  }
  // Comes last because the layout helper needs the finished grid, panels, radios and button. They
  // stand side by side here, which is the arrangement the helper takes as its starting point.
  m_layout.set_big_set(grid, operation_grid,
                       {m_registry.big_set_panels[0], m_registry.big_set_panels[1]},
                       std::move(radios), m_registry.big_set_start_button);
  return scroll;
}
