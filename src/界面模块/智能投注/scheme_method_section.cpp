/*
 * Turns the bet-multiplying part of a scheme into editable controls and back into stored
 * parameters. The method combo drives everything: its index picks a page in a stack, the page's
 * panel is built on first use, and a second combo of saved strategies appears for the methods that
 * run from a fixed table. Loading fills the controls with signals to the outside held back. User
 * edits raise one preview signal, and the answer comes back through show_preview, which writes
 * output fields alone. The selected strategy, the method and the edit mode depend on each other,
 * so the sync methods are rerun after a change to any of them.
 */
#include "界面模块/智能投注/scheme_method_section.h"

#include "数据模块/betting_strategy_dispatcher.h"
#include "数据模块/betting_strategy_store.h"
#include "数据模块/betting_values.h"
#include "数据模块/scientific_betting_core.h"
#include "界面模块/智能投注/scheme_editor_fields.h"
#include "界面模块/智能投注/scheme_money_preview.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace scheme_method_section_cpp {

using betting_strategy_dispatcher::BettingMethod;
using json = nlohmann::ordered_json;
namespace fields = scheme_editor_fields;

// These texts are both what the combo shows and what collect_betting_params stores. After a change
// of the custom text, schemes saved with the former one would read as automatic unless
// target_mode_of still lists it.
const QString kAutoTarget = QStringLiteral("自动收益目标");
const QString kCustomTarget = QStringLiteral("自定义收益目标");
// The text of combo item 0. The item carries no user data, and that is how selected_strategy tells
// it from a record.
const QString kNoStrategy = QStringLiteral("不引用已保存策略");

// Both fields hold UTF-8 bytes, so they are read through QString::fromUtf8 wherever they are shown
// or compared.
struct MethodEntry {
  const char* method;
  const char* hint;
};
// Combo order; the index is also the page of the parameter stack.
constexpr MethodEntry kMethods[] = {
    {"普通倍投", "固定倍数表：只执行已保存的普通倍投策略；倍数序列请先在倍投计算器中生成并保存。"},
    {"高级倍投",
     "固定规则表：只执行已保存的高级倍投策略；每局倍数和中挂跳转请先在倍投计算器中保存。"},
    {"斐波那契倍投", "状态型规则：按命中后和未中后的动作移动斐波那契序列位置，运行状态可恢复。"},
    {"推波倍投",
     "固定推波表：只执行已保存的推波倍投策略；命中推本波、未中跳下波的执行表由倍投计算器保存。"},
    {"命中率倍投",
     "状态型规则：按目标命中率和收益目标计算下一期倍数，命中率和盈利双达标才结束本轮。"},
    {"中挂倍投",
     "状态型规则：按命中次数领先未中次数和收益目标计算下一期倍数；期数边界统一由风控设置。"},
    {"目标命中倍投", "状态型规则：不设置固定总期数，达到目标命中次数后自动进入下一轮。"},
    {"层进倍投", "状态型规则：一组任一期命中即算成功组，整组全挂才升层。"},
    {"层进推波", "状态型规则：已结算返奖滚入下一期，挂后按本层有限重试和最大层数推进。"},
};

// Maps a method to the type its saved strategies carry. The state-driven methods and unknown names
// give an empty text, which callers take as "no saved strategy can belong here".
QString type_for_method(const QString& method) {
  namespace store = betting_strategy_store;
  const auto kind = betting_strategy_dispatcher::method_from_text(method);
  if (kind == BettingMethod::普通倍投) return store::REGULAR_STRATEGY_TYPE;
  if (kind == BettingMethod::高级倍投) return store::ADVANCED_STRATEGY_TYPE;
  if (kind == BettingMethod::推波倍投) return store::PUSH_STRATEGY_TYPE;
  return {};
}

// The inverse of type_for_method, found by trying the three fixed-table methods, so the pairs are
// written down in one place. An unknown type gives an empty text and on_saved_strategy_changed
// then leaves the method alone.
QString method_for_type(const QString& type) {
  for (const QString& method :
       {QStringLiteral("普通倍投"), QStringLiteral("高级倍投"), QStringLiteral("推波倍投")}) {
    if (type_for_method(method) == type) return method;
  }
  return {};
}

// Missing, null, 0 and empty text count as not given.
const json& given(const json& params, std::initializer_list<const char*> keys) {
  return betting_values::first_truthy(params, keys);
}

// A stored 0 is not truthy and gives the fallback, so a caller for whom 0 is a real choice must
// pass 0 as the fallback. The clamp comes before the cast because a 64-bit value such as
// 5,000,000,000 does not fit an int; it becomes 1,000,000,000 and the spin box then cuts it to its
// own range.
int integer_or(const json& value, int fallback) {
  if (!betting_values::truthy(value)) return fallback;
  const auto number = betting_values::to_integer(value);
  if (!number) return fallback;
  return static_cast<int>(std::clamp<std::int64_t>(*number, -1'000'000'000, 1'000'000'000));
}

// The decimal twin of integer_or: a value that is missing, zero or not convertible gives the
// fallback.
double decimal_or(const json& value, double fallback) {
  if (!betting_values::truthy(value)) return fallback;
  const auto number = betting_values::to_decimal(value);
  return number ? number->to_double() : fallback;
}

// The first present key's value, whatever it holds; null when none is present.
const json& present(const json& params, std::initializer_list<const char*> keys) {
  // Unlike given, this stops at a key that holds 0 or null. Callers can then tell a stored 0 from
  // a missing key. Parameters that are not an object count as having no keys.
  for (const char* key : keys) {
    if (params.is_object() && params.contains(key)) return params.at(key);
  }
  return betting_values::member(json(), "");
}

// Reads several spellings of the custom mode and maps them to the one text the combo offers:
// "custom" and " 自定义 " both give kCustomTarget. Anything else, a missing mode included, means the
// automatic target.
QString target_mode_of(const json& params) {
  const QString text = betting_values::to_text(given(params, {"target_mode", "profit_mode"}));
  static const QStringList custom = {QStringLiteral("自定义"), QStringLiteral("自定义目标"),
                                     QStringLiteral("custom"), kCustomTarget};
  return custom.contains(text.trimmed()) ? kCustomTarget : kAutoTarget;
}

// findText gives -1 for a text the combo does not offer, and the current choice then stays.
// Setting -1 would leave the combo blank, and collect_betting_params would store an empty action.
void set_combo_text_if_offered(QComboBox* combo, const QString& text) {
  const int index = combo->findText(text);
  if (index >= 0) combo->setCurrentIndex(index);
}

// Gives the page a grid of four columns, used as two caption and field pairs. The layout is
// installed before any widget is added, so Qt makes the page the parent of fields created without
// one.
QGridLayout* panel_grid(QWidget* page) {
  auto* layout = fields::grid(8, 8, {{1, 3}, {3, 3}});
  layout->setContentsMargins(0, 4, 0, 4);
  page->setLayout(layout);
  return layout;
}

// The column is that of the caption, 0 or 2; the field goes into the one to its right.
void add_pair(QGridLayout* grid, int row, int column, const QString& caption, QWidget* field) {
  grid->addWidget(fields::caption(caption), row, column);
  grid->addWidget(field, row, column + 1);
}

// Spans all four columns. The label is returned because some panels keep it and show_preview later
// replaces its text.
QLabel* add_note(QGridLayout* grid, int row, const QString& text) {
  QLabel* label = fields::note(text);
  grid->addWidget(label, row, 0, 1, 4);
  return label;
}

// The bounds start at 0, so a negative profit target cannot be entered, and a negative stored one
// is raised to 0 when loaded.
QDoubleSpinBox* profit_field(double value) { return fields::decimal_field(0, 100000000, value); }

// 下一期倍数 and 下一期投入, the last outputs of every state-driven panel.
void add_next_outputs(QGridLayout* grid, int row, QLineEdit*& multiple, QLineEdit*& stake) {
  // The pointers are passed by reference so that the new fields land directly in the caller's
  // panel struct, where show_preview finds them.
  multiple = fields::output_field(96);
  stake = fields::output_field();
  add_pair(grid, row, 0, QStringLiteral("下一期倍数"), multiple);
  add_pair(grid, row, 2, QStringLiteral("下一期投入"), stake);
}

}  // namespace scheme_method_section_cpp

// ---- saved strategy records ----

QString saved_strategy_size_text(const nlohmann::ordered_json& content) {
  // Describes a strategy's size by the first list found, in the order multipliers, rules, rows.
  // Ten multipliers give "，10期". The text starts with a comma because update_saved_strategies
  // appends it to the type name inside brackets; content without such a list gives an empty text
  // and no stray comma.
  if (!content.is_object()) return {};
  // Gives a pointer into the content, or null when the key is missing or holds something other
  // than an array. It stays valid as long as the content does.
  const auto list = [&content](const char* key) -> const nlohmann::ordered_json* {
    const auto found = content.find(key);
    return found != content.end() && found->is_array() ? &*found : nullptr;
  };
  if (const auto* multipliers = list("multipliers")) {
    return QStringLiteral("，%1期").arg(multipliers->size());
  }
  if (const auto* rules = list("rules")) return QStringLiteral("，%1局").arg(rules->size());
  if (const auto* rows = list("rows")) {
    QString text = QStringLiteral("，%1期").arg(rows->size());
    if (!rows->empty()) {
      // The set counts different waves, not rows: 12 rows spread over waves 1 to 4 give "，12期/4波".
      // An empty list skips this and stays at "，0期".
      std::set<QString> waves;
      for (const auto& row : *rows) {
        waves.insert(betting_values::to_text(betting_values::member(row, "wave")));
      }
      text += QStringLiteral("/%1波").arg(waves.size());
    }
    return text;
  }
  return {};
}

// Copies the parts of a listed strategy that the section needs, so the full content need not be
// kept. A missing or unreadable version becomes 0, the same value collect_into writes when no
// strategy is selected.
SavedStrategyRecord saved_strategy_record(const nlohmann::ordered_json& listed) {
  using betting_values::member;
  using betting_values::to_text;
  SavedStrategyRecord record;
  record.strategy_id = to_text(member(listed, "strategy_id"));
  record.version = betting_values::to_integer(member(listed, "version")).value_or(0);
  record.content_hash = to_text(member(listed, "content_hash"));
  record.strategy_name = to_text(member(listed, "strategy_name"));
  record.strategy_type = to_text(member(listed, "strategy_type"));
  record.strategy_type_name = to_text(member(listed, "strategy_type_name"));
  record.size_text = saved_strategy_size_text(member(listed, "content"));
  return record;
}

// Keeps the order of the input; it becomes the order of the combo's items.
std::vector<SavedStrategyRecord> saved_strategy_records(
    const std::vector<nlohmann::ordered_json>& listed) {
  std::vector<SavedStrategyRecord> records;
  records.reserve(listed.size());
  for (const auto& item : listed) records.push_back(saved_strategy_record(item));
  return records;
}

// The empty check matters: without it a record that has no type would match every state-driven
// method, as their type is empty too.
bool strategy_matches_method(const SavedStrategyRecord& record, const QString& method) {
  const QString type = scheme_method_section_cpp::type_for_method(method);
  return !type.isEmpty() && record.strategy_type == type;
}

// ---- the section ----

const QStringList& SchemeMethodSection::BETTING_METHODS() {
  // Built once from kMethods on the first call, so the combo, the stack pages and the hints share
  // one order. The reference stays valid for the whole run, which lets ensure_panel hold a
  // reference to an entry.
  static const QStringList methods = [] {
    QStringList list;
    for (const auto& entry : scheme_method_section_cpp::kMethods) {
      list << QString::fromUtf8(entry.method);
    }
    return list;
  }();
  return methods;
}

// A method that is not in the table gets a general request to choose one, so the hint is never
// empty.
QString SchemeMethodSection::method_hint_text(const QString& method) {
  for (const auto& entry : scheme_method_section_cpp::kMethods) {
    if (method == QString::fromUtf8(entry.method)) {
      return QStringLiteral("当前方式：") + QString::fromUtf8(entry.hint);
    }
  }
  return QStringLiteral("当前方式：请选择清晰可执行的倍投方式。");
}

// The order of construction counts: the combos must exist before the first ensure_panel, whose
// sync calls read them, and the stack and hint label before on_method_changed, which writes to
// them.
SchemeMethodSection::SchemeMethodSection(QWidget* parent) : QWidget(parent) {
  using namespace scheme_method_section_cpp;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);

  auto* rows = fields::grid(8, 8, {{1, 3}, {2, 3}, {3, 0}});
  m_method_combo = fields::choice_field(BETTING_METHODS(), 8, this);
  rows->addWidget(fields::caption(QStringLiteral("倍投方式"), this), 0, 0);
  rows->addWidget(m_method_combo, 0, 1, 1, 3);
  m_strategy_caption = fields::caption(QStringLiteral("固定策略"), this);
  m_strategy_combo = fields::choice_field({}, 8, this);
  // Goes in first, so the placeholder has index 0 and record i sits at i + 1.
  // select_saved_strategy and the resets to index 0 rely on this.
  m_strategy_combo->addItem(kNoStrategy);
  m_refresh_button = new QPushButton(QStringLiteral("刷新策略"), this);
  m_refresh_button->setObjectName(QStringLiteral("secondaryButton"));
  m_refresh_button->setMinimumWidth(84);
  rows->addWidget(m_strategy_caption, 1, 0);
  rows->addWidget(m_strategy_combo, 1, 1, 1, 2);
  rows->addWidget(m_refresh_button, 1, 3);
  layout->addLayout(rows);

  // One empty page per method; a page gets its panel when its method is
  // first shown, so the editor's first show makes one panel, not nine. The
  // tallest panel is made at once so the section keeps its height.
  m_stack = new QStackedWidget(this);
  // The stack takes ownership of the bare pages. Their count and order must equal those of
  // BETTING_METHODS, since ensure_panel and on_method_changed use one index for both.
  for (int i = 0; i < BETTING_METHODS().size(); ++i) m_stack->addWidget(new QWidget());
  ensure_panel(BETTING_METHODS().indexOf(QStringLiteral("层进倍投")));
  layout->addWidget(m_stack);
  m_hint_note = fields::note({}, this);
  layout->addWidget(m_hint_note);
  layout->addWidget(fields::note(
      QStringLiteral("固定策略服务普通倍投、高级倍投和推波倍投；斐波那契、命中率、中挂、目标命中、"
                     "层进和层进推波按平台结算自动推进。"),
      this));

  connect(m_method_combo, &QComboBox::currentTextChanged, this, [this] { on_method_changed(); });
  connect(m_strategy_combo, &QComboBox::currentIndexChanged, this,
          [this](int index) { on_saved_strategy_changed(index); });
  {
    // The slot is already connected, so without the blocker it would run here and again below.
    // Calling it by hand also makes the setup run when the text happens to be unchanged.
    const QSignalBlocker blocker(m_method_combo);
    m_method_combo->setCurrentText(QStringLiteral("中挂倍投"));
  }
  on_method_changed();
  // Starts locked. This comes last because it sets the enabled state of the combos, the stack and
  // the panels built so far.
  set_editing(false);
}

// Shared by the three fixed-table methods, which have no parameters of their own here. The first
// note text does not last: ensure_panel ends with sync_fixed_strategy_panels, which writes the one
// that fits the saved records.
void SchemeMethodSection::build_fixed_panel(QWidget* page, const QString& method) {
  using namespace scheme_method_section_cpp;
  QGridLayout* grid = panel_grid(page);
  FixedPanel panel;
  panel.method = method;
  panel.note = fields::note(
      QStringLiteral(
          "%1属于固定表型策略，请在上方选择已保存策略；没有策略时先前往倍投计算器生成并保"
          "存。")
          .arg(method),
      page);
  panel.button = new QPushButton(QStringLiteral("去%1计算器设置").arg(method), page);
  panel.button->setObjectName(QStringLiteral("secondaryButton"));
  grid->addWidget(panel.note, 0, 0, 1, 3);
  grid->addWidget(panel.button, 0, 3);
  // The method is captured by value because the connection outlives this call and the parameter it
  // came from.
  connect(panel.button, &QPushButton::clicked, this,
          [this, method] { Q_EMIT open_betting_tool_requested(method); });
  m_fixed_panels.push_back(panel);
}

// Both action combos offer the same four moves, each list starting with its usual one. The
// starting values are those load_betting_params falls back to: two steps back after a hit, one
// step forward after a miss.
void SchemeMethodSection::build_fibonacci_panel(QWidget* page) {
  using namespace scheme_method_section_cpp;
  QGridLayout* grid = panel_grid(page);
  FibonacciPanel& p = m_fibonacci;
  p.start = fields::whole_field(1, 60, 1);
  p.maximum = fields::whole_field(1, 60, 20);
  p.hit_action = fields::choice_field({QStringLiteral("后退"), QStringLiteral("归零"),
                                       QStringLiteral("不动"), QStringLiteral("前进")});
  p.hit_steps = fields::whole_field(1, 60, 2);
  p.miss_action = fields::choice_field({QStringLiteral("前进"), QStringLiteral("不动"),
                                        QStringLiteral("后退"), QStringLiteral("归零")});
  p.miss_steps = fields::whole_field(1, 60, 1);
  add_pair(grid, 0, 0, QStringLiteral("起始序列位"), p.start);
  add_pair(grid, 0, 2, QStringLiteral("最大序列位"), p.maximum);
  add_pair(grid, 1, 0, QStringLiteral("命中后"), p.hit_action);
  add_pair(grid, 1, 2, QStringLiteral("移动步数"), p.hit_steps);
  add_pair(grid, 2, 0, QStringLiteral("未中后"), p.miss_action);
  add_pair(grid, 2, 2, QStringLiteral("移动步数"), p.miss_steps);
  add_note(
      grid, 3,
      QStringLiteral("命中和未中只移动序列位置；计划期数、最大本金和亏损上限统一由下方风控控制。"));
}

// The rate is edited in percent from 1 to 100 but stored as a fraction; the conversion is in
// load_betting_params and collect_betting_params. The note is assigned last, so a note that is not
// null means the whole panel exists.
void SchemeMethodSection::build_hit_rate_panel(QWidget* page) {
  using namespace scheme_method_section_cpp;
  QGridLayout* grid = panel_grid(page);
  HitRatePanel& p = m_hit_rate;
  p.target_mode = fields::choice_field({kAutoTarget, kCustomTarget});
  p.custom_profit = profit_field(0);
  p.rate = fields::decimal_field(1, 100, 50, 108, 2, QStringLiteral(" %"));
  p.target_profit = fields::output_field();
  add_pair(grid, 0, 0, QStringLiteral("收益目标"), p.target_mode);
  add_pair(grid, 0, 2, QStringLiteral("自定义盈利"), p.custom_profit);
  add_pair(grid, 1, 0, QStringLiteral("目标命中率"), p.rate);
  add_pair(grid, 1, 2, QStringLiteral("目标盈利"), p.target_profit);
  add_next_outputs(grid, 2, p.next_multiple, p.next_stake);
  p.note =
      add_note(grid, 3, QStringLiteral("命中率倍投会按“目标命中率 + 收益目标”计算下一期倍数。"));
}

// The read-only fields are filled by show_preview. The automatic basis gets a text here because a
// preview may come without one, and the field would then stay blank.
void SchemeMethodSection::build_middle_recovery_panel(QWidget* page) {
  using namespace scheme_method_section_cpp;
  QGridLayout* grid = panel_grid(page);
  MiddleRecoveryPanel& p = m_middle;
  p.target_mode = fields::choice_field({kAutoTarget, kCustomTarget});
  p.custom_profit = profit_field(0);
  p.lead = fields::whole_field(1, 100, 1, 96);
  p.lead->setSuffix(QStringLiteral(" 次"));
  p.automatic_basis = fields::output_field();
  p.automatic_basis->setText(QStringLiteral("命中次数至少领先未中1次"));
  p.needed_hits = fields::output_field(96);
  p.remaining_hits = fields::output_field(96);
  add_pair(grid, 0, 0, QStringLiteral("收益目标"), p.target_mode);
  add_pair(grid, 0, 2, QStringLiteral("自定义盈利"), p.custom_profit);
  add_pair(grid, 1, 0, QStringLiteral("要求领先"), p.lead);
  add_pair(grid, 1, 2, QStringLiteral("自动口径"), p.automatic_basis);
  add_pair(grid, 2, 0, QStringLiteral("当前需中"), p.needed_hits);
  add_pair(grid, 2, 2, QStringLiteral("剩余需中"), p.remaining_hits);
  add_next_outputs(grid, 3, p.next_multiple, p.next_stake);
  p.note = add_note(
      grid, 4,
      QStringLiteral("命中领先次数和收益目标双达标后进入下一轮；期数边界统一由下方风控控制。"));
}

// Has no output fields and keeps no note, so show_preview has no part for this panel.
void SchemeMethodSection::build_target_hits_panel(QWidget* page) {
  using namespace scheme_method_section_cpp;
  QGridLayout* grid = panel_grid(page);
  m_target_hits.target = fields::whole_field(1, 1000, 3, 82);
  m_target_hits.profit = profit_field(0);
  add_pair(grid, 0, 0, QStringLiteral("目标命中"), m_target_hits.target);
  add_pair(grid, 0, 2, QStringLiteral("目标盈利"), m_target_hits.profit);
  add_note(grid, 1,
           QStringLiteral("不再设置固定N期；达到目标命中次数后自动进入下一轮，最大期数只作为外部硬"
                          "停止。"));
}

// add_stage_rows must run first: it creates the periods and stages boxes that are placed further
// down. It fills rows 0, 3 and 4, which leaves rows 1, 2 and 5 for this panel.
void SchemeMethodSection::build_layered_panel(QWidget* page) {
  using namespace scheme_method_section_cpp;
  QGridLayout* grid = panel_grid(page);
  StagePanel& p = m_layered;
  add_stage_rows(grid, p, QStringLiteral("本组进度"));
  p.target_groups = fields::whole_field(1, 100, 1);
  p.added_groups = fields::whole_field(1, 100, 1);
  add_pair(grid, 1, 0, QStringLiteral("每组期数"), p.periods);
  add_pair(grid, 1, 2, QStringLiteral("目标成功组"), p.target_groups);
  add_pair(grid, 2, 0, QStringLiteral("挂层增加组"), p.added_groups);
  add_pair(grid, 2, 2, QStringLiteral("最大层数"), p.stages);
  p.note = add_note(
      grid, 5,
      QStringLiteral("一组内任意一期命中即算成功组；整组全部未中才升层并增加回补成功组。"));
}

// Same row plan as the layered panel. The basis text is constant, so its field is not kept in the
// struct. Retries start at 0, unlike the other counts, because no retry at all is a valid choice.
void SchemeMethodSection::build_push_wave_panel(QWidget* page) {
  using namespace scheme_method_section_cpp;
  QGridLayout* grid = panel_grid(page);
  StagePanel& p = m_push_wave;
  add_stage_rows(grid, p, QStringLiteral("波内进度"));
  QLineEdit* basis = fields::output_field();
  basis->setText(QStringLiteral("中后推进本波，挂后升层"));
  p.retries = fields::whole_field(0, 10, 1);
  add_pair(grid, 1, 0, QStringLiteral("每波期数"), p.periods);
  add_pair(grid, 1, 2, QStringLiteral("最大层数"), p.stages);
  add_pair(grid, 2, 0, QStringLiteral("本层重试"), p.retries);
  add_pair(grid, 2, 2, QStringLiteral("自动口径"), basis);
  p.note = add_note(grid, 5,
                    QStringLiteral("只滚入已结算返奖；挂后先按本层重试上限处理，超过后才升层。"));
}

// Makes the controls both stage panels share. The periods and stages boxes are created but not
// placed, as each panel puts them in different cells under its own captions. The target mode is a
// read-only text because these methods run with a custom target; collect_betting_params stores
// that constant and does not read the field.
void SchemeMethodSection::add_stage_rows(QGridLayout* grid, StagePanel& panel,
                                         const QString& progress_caption) {
  using namespace scheme_method_section_cpp;
  QLineEdit* mode = fields::output_field();
  mode->setText(kCustomTarget);
  panel.profit = profit_field(0.1);
  panel.periods = fields::whole_field(1, 100, 3, 82);
  panel.stages = fields::whole_field(1, 100, 10);
  panel.stage = fields::output_field(96);
  panel.progress = fields::output_field();
  add_pair(grid, 0, 0, QStringLiteral("收益目标"), mode);
  add_pair(grid, 0, 2, QStringLiteral("目标盈利"), panel.profit);
  add_pair(grid, 3, 0, QStringLiteral("当前层级"), panel.stage);
  add_pair(grid, 3, 2, progress_caption, panel.progress);
  add_next_outputs(grid, 4, panel.next_multiple, panel.next_stake);
}

// Can be called any number of times for a page; the first call builds and connects, later ones
// return at once. An index of -1, which indexOf gives for an unknown method, is ignored.
void SchemeMethodSection::ensure_panel(qsizetype index) {
  using namespace scheme_method_section_cpp;
  if (index < 0 || index >= BETTING_METHODS().size()) return;
  if (m_built.size() != static_cast<std::size_t>(BETTING_METHODS().size())) {
    m_built.assign(static_cast<std::size_t>(BETTING_METHODS().size()), false);
  }
  if (m_built[static_cast<std::size_t>(index)]) return;
  m_built[static_cast<std::size_t>(index)] = true;
  const QString& method = BETTING_METHODS()[index];
  QWidget* page = m_stack->widget(static_cast<int>(index));
  // Goes through changed, so edits made by code during a load stay silent. The helper lambdas
  // below may hold it by reference because they run within this call; connect stores its own copy.
  const auto preview = [this] { changed(); };
  const auto on_spins = [this, &preview](std::initializer_list<QSpinBox*> spins) {
    for (QSpinBox* spin : spins) connect(spin, &QSpinBox::valueChanged, this, preview);
  };
  const auto on_decimals = [this, &preview](std::initializer_list<QDoubleSpinBox*> spins) {
    for (QDoubleSpinBox* spin : spins) connect(spin, &QDoubleSpinBox::valueChanged, this, preview);
  };
  // The controls are synced before the signal goes out, so the custom profit box already has the
  // right enabled state when listeners react.
  const auto on_target_mode = [this](QComboBox* combo) {
    connect(combo, &QComboBox::currentIndexChanged, this, [this] {
      sync_target_controls();
      changed();
    });
  };
  const auto kind = betting_strategy_dispatcher::method_from_text(method);
  if (scheme_money_preview::is_fixed_strategy_method(method)) {
    build_fixed_panel(page, method);
  } else if (kind == BettingMethod::斐波那契倍投) {
    build_fibonacci_panel(page);
    FibonacciPanel& p = m_fibonacci;
    on_spins({p.start, p.maximum, p.hit_steps, p.miss_steps});
    for (QComboBox* combo : {p.hit_action, p.miss_action}) {
      connect(combo, &QComboBox::currentIndexChanged, this, preview);
    }
  } else if (kind == BettingMethod::命中率倍投) {
    build_hit_rate_panel(page);
    on_decimals({m_hit_rate.custom_profit, m_hit_rate.rate});
    on_target_mode(m_hit_rate.target_mode);
  } else if (kind == BettingMethod::中挂倍投) {
    build_middle_recovery_panel(page);
    on_spins({m_middle.lead});
    on_decimals({m_middle.custom_profit});
    on_target_mode(m_middle.target_mode);
  } else if (kind == BettingMethod::目标命中倍投) {
    build_target_hits_panel(page);
    on_spins({m_target_hits.target});
    on_decimals({m_target_hits.profit});
  } else if (kind == BettingMethod::层进倍投) {
    build_layered_panel(page);
    on_spins(
        {m_layered.periods, m_layered.target_groups, m_layered.added_groups, m_layered.stages});
    on_decimals({m_layered.profit});
  } else {
    // Takes every method not caught above, which at present is the push-wave one. A new entry in
    // kMethods needs its own branch before this one, or it would get this panel and write into
    // m_push_wave a second time.
    build_push_wave_panel(page);
    on_spins({m_push_wave.periods, m_push_wave.stages, m_push_wave.retries});
    on_decimals({m_push_wave.profit});
  }
  // The new panel was not there for earlier sync calls, so it takes over the strategy texts, edit
  // mode and target mode now.
  sync_fixed_strategy_panels();
  sync_target_controls();
}

// The single gate for the preview signal. The slots still run while loading, so panels are built
// and controls synced, but listeners hear nothing of half-loaded values.
void SchemeMethodSection::changed() {
  if (!m_loading) Q_EMIT preview_inputs_changed();
}

// An empty callback is accepted and does nothing on a click. Each call adds a connection, so two
// callbacks both run, in the order they were added.
void SchemeMethodSection::add_refresh_callback(const std::function<void()>& callback) {
  connect(m_refresh_button, &QPushButton::clicked, this, [callback] {
    if (callback) callback();
  });
}

// ---- modes ----

void SchemeMethodSection::set_editing(bool editing) {
  // Set first, because both sync methods below read it. The loop enables controls broadly and the
  // sync calls then narrow this, for example disabling the strategy combo again under a
  // state-driven method.
  m_editing = editing;
  for (QWidget* control : std::initializer_list<QWidget*>{m_method_combo, m_strategy_combo,
                                                          m_refresh_button, m_stack}) {
    control->setEnabled(editing);
  }
  sync_saved_strategy_controls();
  sync_target_controls();
}

// Custom profit can be edited when the section is in edit mode and the mode combo says custom. A
// null pointer marks a panel that has not been built; testing one member is enough, since a build
// method fills its whole struct.
void SchemeMethodSection::sync_target_controls() {
  const auto custom = [](const QComboBox* mode) {
    return mode->currentText() == scheme_method_section_cpp::kCustomTarget;
  };
  if (m_hit_rate.target_mode != nullptr) {
    m_hit_rate.custom_profit->setEnabled(m_editing && custom(m_hit_rate.target_mode));
  }
  if (m_middle.target_mode != nullptr) {
    m_middle.target_mode->setEnabled(m_editing);
    m_middle.lead->setEnabled(m_editing);
    m_middle.custom_profit->setEnabled(m_editing && custom(m_middle.target_mode));
  }
  if (m_layered.profit != nullptr) m_layered.profit->setEnabled(m_editing);
  if (m_push_wave.profit != nullptr) m_push_wave.profit->setEnabled(m_editing);
}

// ---- method and saved strategies ----

void SchemeMethodSection::on_method_changed() {
  // A text outside the list maps to page 0 instead of -1. The panel is built before its page is
  // shown, and changed comes last so that listeners read a strategy choice that already fits the
  // new method.
  const QString method = m_method_combo->currentText();
  const auto page = std::max<qsizetype>(BETTING_METHODS().indexOf(method), 0);
  ensure_panel(page);
  m_stack->setCurrentIndex(static_cast<int>(page));
  sync_saved_strategy_controls();
  update_method_hint(method);
  changed();
}

void SchemeMethodSection::update_method_hint(const QString& method) {
  m_hint_note->setText(method_hint_text(method));
}

// An item's user data is its index in m_strategies. The placeholder has none, so its QVariant is
// invalid and nothing is selected. The record is returned as a copy and stays usable after the
// list is replaced.
std::optional<SavedStrategyRecord> SchemeMethodSection::selected_strategy() const {
  const QVariant data = m_strategy_combo->currentData();
  if (!data.isValid()) return std::nullopt;
  const int index = data.toInt();
  if (index < 0 || index >= static_cast<int>(m_strategies.size())) return std::nullopt;
  return m_strategies[index];
}

// Shows the strategy row for fixed-table methods alone and drops a selection that does not fit.
// With a regular strategy selected, a switch to 高级倍投 puts the combo back on the placeholder.
void SchemeMethodSection::sync_saved_strategy_controls() {
  const QString method = m_method_combo->currentText();
  const bool fixed = scheme_money_preview::is_fixed_strategy_method(method);
  for (QWidget* control :
       std::initializer_list<QWidget*>{m_strategy_caption, m_strategy_combo, m_refresh_button}) {
    control->setVisible(fixed);
    control->setEnabled(fixed && m_editing);
  }
  const auto selected = selected_strategy();
  if (!fixed || (selected && !strategy_matches_method(*selected, method))) {
    // Without the blocker the reset would run on_saved_strategy_changed and send an extra preview
    // signal in the middle of the sync.
    const QSignalBlocker blocker(m_strategy_combo);
    m_strategy_combo->setCurrentIndex(0);
  }
  sync_fixed_strategy_panels();
}

// Choosing a strategy can also choose the method: a push strategy picked under 普通倍投 switches the
// method to 推波倍投. That switch runs on_method_changed, which keeps the selection because it now
// matches, and sends its own signal, so listeners can hear two for one pick.
void SchemeMethodSection::on_saved_strategy_changed(int index) {
  if (index > 0) {
    if (const auto record = selected_strategy()) {
      const QString method = scheme_method_section_cpp::method_for_type(record->strategy_type);
      if (!method.isEmpty() && method != m_method_combo->currentText()) {
        m_method_combo->setCurrentText(method);
      }
    }
  }
  sync_fixed_strategy_panels();
  changed();
}

// Starts from the placeholder, so an empty or unknown id ends there and not on the previous
// scheme's strategy. With duplicate ids the first record wins. The blocker keeps a selection made
// by code from switching the method.
void SchemeMethodSection::select_saved_strategy(const QString& strategy_id) {
  const QSignalBlocker blocker(m_strategy_combo);
  m_strategy_combo->setCurrentIndex(0);
  if (strategy_id.isEmpty()) return;
  for (int i = 0; i < static_cast<int>(m_strategies.size()); ++i) {
    if (m_strategies[i].strategy_id == strategy_id) {
      m_strategy_combo->setCurrentIndex(i + 1);
      return;
    }
  }
}

// The records are replaced before the combo is refilled, since the items store indexes into the
// new list. Clearing and refilling move the current index, and the blocker keeps those steps from
// being taken for a user's choice.
void SchemeMethodSection::update_saved_strategies(std::vector<SavedStrategyRecord> records) {
  m_strategies = std::move(records);
  {
    const QSignalBlocker blocker(m_strategy_combo);
    m_strategy_combo->clear();
    m_strategy_combo->addItem(scheme_method_section_cpp::kNoStrategy);
    for (int i = 0; i < static_cast<int>(m_strategies.size()); ++i) {
      const SavedStrategyRecord& r = m_strategies[i];
      const QString name =
          r.strategy_name.isEmpty() ? QStringLiteral("未命名策略") : r.strategy_name;
      const QString type =
          r.strategy_type_name.isEmpty() ? QStringLiteral("倍投策略") : r.strategy_type_name;
      // The three-argument form of arg replaces all markers in one pass, so a strategy name that
      // contains "%2" is shown as it is.
      m_strategy_combo->addItem(QStringLiteral("%1（%2%3）").arg(name, type, r.size_text), i);
    }
  }
  // Lets a scheme that was loaded before its strategies were listed find its strategy now. Before
  // the first load there is no id and the placeholder stays. The sync that follows drops a
  // strategy whose type does not fit the method.
  if (m_loaded_strategy_id) select_saved_strategy(*m_loaded_strategy_id);
  sync_saved_strategy_controls();
  changed();
}

// Rewrites the note of each fixed panel built so far, hidden ones included, so a page is already
// right when it is shown. The cases are tested in order: no record of the panel's type, a fitting
// one selected, or records present but none selected.
void SchemeMethodSection::sync_fixed_strategy_panels() {
  const auto selected = selected_strategy();
  const QString shown = m_method_combo->currentText();
  for (const FixedPanel& panel : m_fixed_panels) {
    const auto count = std::count_if(m_strategies.begin(), m_strategies.end(),
                                     [&panel](const SavedStrategyRecord& r) {
                                       return strategy_matches_method(r, panel.method);
                                     });
    QString text;
    if (count == 0) {
      text = QStringLiteral(
                 "还没有保存的%1策略。请先进入「实用工具 / 倍投计算器 / %1」生成并保存，再回到这里"
                 "选择。")
                 .arg(panel.method);
    } else if (selected && strategy_matches_method(*selected, panel.method)) {
      const QString name = selected->strategy_name.isEmpty() ? QStringLiteral("未命名策略")
                                                             : selected->strategy_name;
      text = QStringLiteral(
                 "当前执行已保存策略「%1」。智能投注只读取这张固定表，金额档位、奖金和风控仍以当前"
                 "方案为准。")
                 .arg(name);
    } else {
      text =
          QStringLiteral(
              "已读取到 %1 个%2策略。请在上方「固定策略」中选择一个，智能投注不会在这里重新填写最"
              "大档位、收益目标或路径参数。")
              .arg(count)
              .arg(panel.method);
    }
    panel.note->setText(text);
    // A panel on a hidden page keeps its button disabled; its own method must be the current one
    // and the section must be in edit mode.
    panel.button->setEnabled(m_editing && shown == panel.method);
  }
}

// ---- load and collect ----

void SchemeMethodSection::load(const betting_scheme::BettingScheme& scheme) {
  // The order below matters. The method is set first, because changing it could drop a strategy
  // selected earlier; then come the parameters, then the strategy. No preview signal leaves during
  // the load, so a caller who wants fresh outputs has to ask for them.
  m_loading = true;
  const QString& method = scheme.betting_method;
  // An unknown method leaves the combo and the panels as they were, while the hint further down
  // shows the general request to choose.
  if (BETTING_METHODS().contains(method)) {
    m_method_combo->setCurrentText(method);
    load_betting_params(method, scheme.betting_params);
  }
  // Kept for update_saved_strategies, which selects again by this id when the records arrive later
  // or are refreshed.
  m_loaded_strategy_id = scheme.saved_strategy_id;
  select_saved_strategy(scheme.saved_strategy_id);
  sync_saved_strategy_controls();
  update_method_hint(method);
  sync_target_controls();
  m_loading = false;
}

void SchemeMethodSection::load_betting_params(const QString& method,
                                              const nlohmann::ordered_json& params) {
  using namespace scheme_method_section_cpp;
  // The branches below use the panel's pointers directly, so the panel has to exist first. If it
  // does, this costs nothing.
  ensure_panel(BETTING_METHODS().indexOf(method));
  const auto kind = betting_strategy_dispatcher::method_from_text(method);
  const bool empty = params.is_null() || (params.is_object() && params.empty());
  if (kind == BettingMethod::命中率倍投) {
    // A scheme without parameters runs on the defaults, so it shows them
    // rather than whatever the previously loaded scheme held.
    const json& rate =
        present(params, {"expected_hit_rate", "hit_rate_threshold", "expected_rate"});
    // Accepts fractions and percentages: 0.65 becomes 65, 65 stays 65, and 1 counts as a fraction
    // and becomes 100. A missing or zero rate gives 0.5 and so 50. The clamp below keeps the
    // result between 1 and 100.
    double percent = empty ? 50.0 : decimal_or(rate, 0.5);
    if (percent <= 1.0) percent *= 100.0;
    m_hit_rate.target_mode->setCurrentText(empty ? kAutoTarget : target_mode_of(params));
    // Because given skips a zero, a target_profit of 0 next to a custom_target_profit of 5 loads
    // as 5. The same holds wherever two keys are listed in this method.
    m_hit_rate.custom_profit->setValue(
        empty ? 0.0 : decimal_or(given(params, {"target_profit", "custom_target_profit"}), 0));
    m_hit_rate.rate->setValue(std::clamp(percent, 1.0, 100.0));
  } else if (kind == BettingMethod::斐波那契倍投) {
    FibonacciPanel& p = m_fibonacci;
    p.start->setValue(integer_or(given(params, {"start_index"}), 1));
    p.maximum->setValue(integer_or(given(params, {"maximum_index"}), 20));
    const json& hit = given(params, {"hit_action"});
    const json& miss = given(params, {"miss_action"});
    set_combo_text_if_offered(p.hit_action, betting_values::truthy(hit)
                                                ? betting_values::to_text(hit)
                                                : QStringLiteral("后退"));
    set_combo_text_if_offered(p.miss_action, betting_values::truthy(miss)
                                                 ? betting_values::to_text(miss)
                                                 : QStringLiteral("前进"));
    p.hit_steps->setValue(integer_or(given(params, {"hit_steps"}), 2));
    p.miss_steps->setValue(integer_or(given(params, {"miss_steps"}), 1));
  } else if (kind == BettingMethod::中挂倍投) {
    m_middle.target_mode->setCurrentText(target_mode_of(params));
    m_middle.custom_profit->setValue(
        decimal_or(given(params, {"target_profit", "custom_target_profit"}), 0));
    // A missing or zero lead becomes 1 and a negative one is raised to 1; above 100 the spin box
    // cuts it.
    m_middle.lead->setValue(std::max(1, integer_or(given(params, {"required_lead_count"}), 1)));
  } else if (kind == BettingMethod::目标命中倍投) {
    m_target_hits.target->setValue(
        std::max(1, integer_or(given(params, {"target_hits", "plan_target_hits"}), 1)));
    m_target_hits.profit->setValue(decimal_or(given(params, {"target_profit"}), 0));
  } else if (kind == BettingMethod::层进倍投) {
    // Parameters that are empty as a whole show the default profit of 0.1, but a filled object
    // without a profit shows 0. The push-wave branch makes the same distinction.
    StagePanel& p = m_layered;
    p.profit->setValue(
        empty ? 0.1 : decimal_or(given(params, {"target_profit", "custom_target_profit"}), 0));
    p.periods->setValue(integer_or(given(params, {"stage_periods", "layer_periods"}), 3));
    p.target_groups->setValue(integer_or(given(params, {"target_success_groups"}), 1));
    const json& added = present(params, {"added_groups_per_failed_stage"});
    p.added_groups->setValue(added.is_null() ? 1 : integer_or(added, 0));
    p.stages->setValue(integer_or(given(params, {"max_stage_count"}), 10));
  } else if (kind == BettingMethod::层进推波) {
    StagePanel& p = m_push_wave;
    p.profit->setValue(
        empty ? 0.1 : decimal_or(given(params, {"target_profit", "custom_target_profit"}), 0));
    p.periods->setValue(integer_or(given(params, {"wave_periods", "push_periods"}), 3));
    p.stages->setValue(integer_or(given(params, {"max_stage_count"}), 10));
    // Uses present and not given because 0 retries is a valid setting: a stored 0 stays 0, while a
    // missing or null value becomes 1.
    const json& retries = present(params, {"max_retries_per_stage"});
    p.retries->setValue(retries.is_null() ? 1 : integer_or(retries, 0));
  }
  sync_target_controls();
}

// Writes the keys that load_betting_params looks up first, so a saved scheme loads back to the
// same controls. The method's panel must have been built, as its pointers are used unchecked;
// on_method_changed sees to that for the current method. An unknown method gives an empty object.
nlohmann::ordered_json SchemeMethodSection::collect_betting_params(const QString& method) const {
  using betting_strategy_dispatcher::BettingMethod;
  const auto kind = betting_strategy_dispatcher::method_from_text(method);
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  if (kind == BettingMethod::普通倍投) {
    // The fixed-table methods store no more than their mode. The table itself is reached through
    // the strategy id, version and hash that collect_into sets.
    params["mode"] = "regular";
  } else if (kind == BettingMethod::高级倍投) {
    params["mode"] = "advanced";
  } else if (kind == BettingMethod::推波倍投) {
    params["mode"] = "push_static";
  } else if (kind == BettingMethod::斐波那契倍投) {
    params["mode"] = "fibonacci";
    params["start_index"] = m_fibonacci.start->value();
    params["maximum_index"] = m_fibonacci.maximum->value();
    params["hit_action"] = m_fibonacci.hit_action->currentText().toStdString();
    params["hit_steps"] = m_fibonacci.hit_steps->value();
    params["miss_action"] = m_fibonacci.miss_action->currentText().toStdString();
    params["miss_steps"] = m_fibonacci.miss_steps->value();
  } else if (kind == BettingMethod::命中率倍投) {
    params["mode"] = "hit_rate";
    params["target_mode"] = m_hit_rate.target_mode->currentText().toStdString();
    // Stored in automatic mode too, so the typed amount is still there when the user goes back to
    // the custom target.
    params["target_profit"] = m_hit_rate.custom_profit->value();
    // Turns percent into the stored fraction: 65 becomes 0.65, and load_betting_params multiplies
    // it by 100 again.
    params["expected_hit_rate"] = m_hit_rate.rate->value() / 100.0;
    params["base_multiplier"] = 1;
  } else if (kind == BettingMethod::中挂倍投) {
    params["mode"] = "middle_recovery";
    params["target_mode"] = m_middle.target_mode->currentText().toStdString();
    params["target_profit"] = m_middle.custom_profit->value();
    params["required_lead_count"] = m_middle.lead->value();
    params["profit_ratio"] = 1;
    params["base_multiplier"] = 1;
  } else if (kind == BettingMethod::目标命中倍投) {
    params["mode"] = "target_hits";
    params["target_hits"] = m_target_hits.target->value();
    params["target_profit"] = m_target_hits.profit->value();
    params["base_multiplier"] = 1;
  } else if (kind == BettingMethod::层进倍投) {
    params["mode"] = "layered";
    params["target_mode"] = scheme_method_section_cpp::kCustomTarget.toStdString();
    params["target_profit"] = m_layered.profit->value();
    params["stage_periods"] = m_layered.periods->value();
    params["target_success_groups"] = m_layered.target_groups->value();
    params["added_groups_per_failed_stage"] = m_layered.added_groups->value();
    params["max_stage_count"] = m_layered.stages->value();
    params["base_multiplier"] = 1;
  } else if (kind == BettingMethod::层进推波) {
    params["mode"] = "push_wave";
    params["target_mode"] = scheme_method_section_cpp::kCustomTarget.toStdString();
    params["target_profit"] = m_push_wave.profit->value();
    params["wave_periods"] = m_push_wave.periods->value();
    params["max_stage_count"] = m_push_wave.stages->value();
    params["max_retries_per_stage"] = m_push_wave.retries->value();
    params["base_multiplier"] = 1;
  }
  return params;
}

void SchemeMethodSection::collect_into(betting_scheme::BettingScheme& scheme) const {
  // The stored method, the parameters and the strategy check all use this one normalized name, so
  // the three cannot disagree.
  const QString method =
      scientific_betting_core::normalize_scientific_method(m_method_combo->currentText());
  scheme.betting_method = method;
  scheme.betting_params = collect_betting_params(method);
  const auto selected = selected_strategy();
  // The strategy goes in with its version and hash, which tie the scheme to one state of the
  // record. Otherwise all three are cleared together, so a scheme that was fixed before and is
  // state-driven now keeps no leftover reference.
  if (selected && strategy_matches_method(*selected, method)) {
    scheme.saved_strategy_id = selected->strategy_id;
    scheme.saved_strategy_version = selected->version;
    scheme.saved_strategy_hash = selected->content_hash;
  } else {
    scheme.saved_strategy_id.clear();
    scheme.saved_strategy_version = 0;
    scheme.saved_strategy_hash.clear();
  }
}

// ---- preview outputs ----

void SchemeMethodSection::show_preview(const scheme_money_preview::MoneyPreview& preview) {
  // A panel not made yet shows its outputs from the preview after its making.
  if (const auto& out = preview.hit_rate; out && m_hit_rate.note != nullptr) {
    m_hit_rate.target_profit->setText(out->target_profit);
    m_hit_rate.next_multiple->setText(out->next_multiple);
    m_hit_rate.next_stake->setText(out->next_stake);
    m_hit_rate.note->setText(out->note);
  }
  if (const auto& out = preview.middle_recovery; out && m_middle.note != nullptr) {
    // This text is optional: without one, the field keeps what it last showed, which at first is
    // the panel's starting text.
    if (out->automatic_basis) m_middle.automatic_basis->setText(*out->automatic_basis);
    m_middle.needed_hits->setText(out->needed_hits);
    m_middle.remaining_hits->setText(out->remaining_hits);
    m_middle.next_multiple->setText(out->next_multiple);
    m_middle.next_stake->setText(out->next_stake);
    m_middle.note->setText(out->note);
  }
  // Works for both stage panels because they share one struct and add_stage_rows made their
  // outputs. The caller checks the note first, since the lambda uses the pointers unchecked.
  const auto show_stage = [](const StagePanel& panel,
                             const scheme_money_preview::StageOutputs& out) {
    panel.stage->setText(out.stage);
    panel.progress->setText(out.progress);
    panel.next_multiple->setText(out.next_multiple);
    panel.next_stake->setText(out.next_stake);
    panel.note->setText(out.note);
  };
  if (preview.layered && m_layered.note != nullptr) show_stage(m_layered, *preview.layered);
  if (preview.push_wave && m_push_wave.note != nullptr) show_stage(m_push_wave, *preview.push_wave);
}
