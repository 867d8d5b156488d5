/*
 * Runs a combination filter behind a set of condition widgets and shows the numbers that survive.
 * calculate_now and process_big_set both discard the old result first, then start a background
 * task. Success stores m_current and goes to _show_result, failure goes to _show_error. m_current
 * keeps the direct and the grouped list together, so a change of mode or stake only redraws. Edits
 * arrive through schedule_calculation, which drops the result and any run without starting a new
 * one. Two flags, m_resetting and m_switching_result_mode, hold back the signals that the code's
 * own widget changes set off.
 */
#include "界面模块/实用工具/shrinkage_logic_mixin.h"

#include "common/utf8.h"
#include "common/用户提示转换器.h"
#include "common/金额文本.h"
#include "common/错误类型.h"
#include "界面模块/实用工具/shrinkage_matchers.h"
#include "界面模块/实用工具/shrinkage_predicates.h"
#include "界面模块/实用工具/shrinkage_result_model.h"
#include "界面模块/实用工具/shrinkage_ui_mixin.h"
#include "界面模块/通用组件/table_view_utils.h"
#include "界面模块/通用组件/纯文本框填充.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <set>

namespace shrinkage_logic_mixin_local {

const QString kTaskKind = QStringLiteral("缩水");
const QString kDefaultPending =
    QStringLiteral("条件已变化，组号结果不会自动刷新。选好条件后点击“执行缩水”再出号。");
const QString kNoCondition = QStringLiteral(
    "请先选择缩水条件，再点击“执行缩水”。当前不会自动生成基础全包，避免五星全量号码拖慢软件。");
// Above this count _show_result says that only part of the list is on show. That message has its
// row number written into the text, so the two have to be changed together.
constexpr int kTableRows = ShrinkageResultModel::kMaxRows;

// Inserts commas from the right: 1234567 becomes 1234,567 and then 1,234,567. The sign is taken
// off first and put back at the end, so -123 gets no comma after its minus.
QString grouped(long long value) {
  QString digits = QString::number(value < 0 ? -value : value);
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3) {
    digits.insert(at, u',');
  }
  return value < 0 ? QStringLiteral("-") + digits : digits;
}

// Integer multiplication keeps the count exact where a floating pow might not. Five digits give
// 100000, and n of zero or less gives 1.
long long power_of_ten(int n) {
  long long value = 1;
  for (int i = 0; i < n; ++i) {
    value *= 10;
  }
  return value;
}

// A local static is parsed on first use, so it does not depend on the order in which globals of
// other source files are initialized.
const Decimal& thousandth() {
  static const Decimal value = Decimal::parse("0.001");
  return value;
}

// Rethrows the stored exception to sort it by type. An input error has its text wrapped as an
// invalid-value error before conversion, and anything else is converted as it came. The pointer
// must hold an exception, because rethrowing a null one is undefined.
QString user_message(const std::exception_ptr& error) {
  const QString fallback = QStringLiteral("缩水计算失败，请检查输入条件后重试。");
  try {
    std::rethrow_exception(error);
  } catch (const ssc_shrinkage::ShrinkageInputError& input) {
    return 转为用户提示(无效值错误(QString::fromUtf8(input.what())), fallback);
  } catch (...) {
    return 转为用户提示(error, fallback);
  }
}

// setChecked emits toggled for a button that really changes, so callers clearing many rows hold
// m_resetting to keep those signals from discarding the result again and again.
void uncheck_all(const std::map<int, QPushButton*>& buttons) {
  for (const auto& [count, button] : buttons) {
    button->setChecked(false);
  }
}

// Sets a value in flags for a scope, cleared however the scope ends.
class FlagScope {
 public:
  // Keeps a reference, so the flag must outlive the scope.
  explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
  // Writes false rather than the earlier value: scopes on the same flag must not be nested, or the
  // inner one would end the outer one early.
  ~FlagScope() { m_flag = false; }
  // A copy would clear the flag when it died, while the first scope was still meant to hold it.
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& m_flag;
};

// The A/B operation over two number texts, as a result of `stars` digits.
ssc_shrinkage::SscShrinkageResult big_set_result(const std::string& a_text,
                                                 const std::string& b_text, int stars,
                                                 实用工具词汇::BigSetOperation operation) {
  // The set sorts and removes duplicates, and the std::set_* algorithms below need sorted ranges.
  // Passing false keeps the digit order, so 12 and 21 remain two different numbers.
  const auto parse = [stars](const std::string& text) {
    const auto combos = shrinkage_matchers::parse_combo_text(text, stars, false);
    return std::set<std::string>(combos.begin(), combos.end());
  };
  const std::set<std::string> a = parse(a_text);
  const std::set<std::string> b = parse(b_text);
  std::vector<std::string> out;
  const auto into = std::back_inserter(out);
  // With A = {12, 34} and B = {34, 56}: intersection gives 34, union 12 34 56, symmetric 12 56, A
  // minus B 12, and B minus A 56.
  switch (operation) {
    case 实用工具词汇::BigSetOperation::intersection:
      std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), into);
      break;
    case 实用工具词汇::BigSetOperation::union_:
      std::set_union(a.begin(), a.end(), b.begin(), b.end(), into);
      break;
    case 实用工具词汇::BigSetOperation::symmetric:
      std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), into);
      break;
    case 实用工具词汇::BigSetOperation::a_minus_b:
      std::set_difference(a.begin(), a.end(), b.begin(), b.end(), into);
      break;
    case 实用工具词汇::BigSetOperation::b_minus_a:
      std::set_difference(b.begin(), b.end(), a.begin(), a.end(), into);
      break;
  }
  ssc_shrinkage::SscShrinkageResult result;
  // The reduction is measured against the whole number space, 1000 for three stars, and not
  // against the sizes of A and B.
  result.original_count = power_of_ten(stars);
  result.selected_positions = 实用工具词汇::star_positions(stars);
  for (const std::string& text : out) {  // already ascending: sets are sorted
    // Leading zeros are lost here, 00123 being stored as 123, so the value alone no longer tells
    // its width.
    result.numbers.push_back(static_cast<std::uint32_t>(std::stoul(text)));
  }
  result.filtered_count = static_cast<long long>(result.numbers.size());
  return result;
}

}  // namespace shrinkage_logic_mixin_local

using namespace shrinkage_logic_mixin_local;

// An empty engine is replaced by the standard calculation, so m_engine can be called without a
// check.
UtilityShrinkageLogicMixin::UtilityShrinkageLogicMixin(StatusSink status, QObject* parent,
                                                       ShrinkageEngine engine)
    : QObject(parent),
      m_status(std::move(status)),
      m_engine(engine ? std::move(engine) : ShrinkageEngine(&ssc_shrinkage::calculate_shrinkage)) {
  // Stopped on every change and never started: nothing recomputes by itself.
  m_calculate_timer = new QTimer(this);
  m_calculate_timer->setSingleShot(true);
  m_calculate_timer->setInterval(250);
  connect(m_calculate_timer, &QTimer::timeout, this, [this] { calculate_now(); });
}

UtilityShrinkageLogicMixin::~UtilityShrinkageLogicMixin() = default;

// The layout is not owned. m_ui is a QPointer and turns null when the layout is destroyed, which
// is why the entry points test it.
void UtilityShrinkageLogicMixin::attach(UtilityShrinkageUiMixin* ui) { m_ui = ui; }

void UtilityShrinkageLogicMixin::status(const QString& text) const {
  // Calling an empty std::function throws, so a missing sink simply drops the message.
  if (m_status) {
    m_status(text);
  }
}

// A blank name leaves the earlier one in place. The name feeds no calculation here; what matters
// to the numbers is that an old run or result is discarded.
void UtilityShrinkageLogicMixin::update_data(const 页面刷新上下文& context) {
  const QString name = context.lottery_name.trimmed();
  if (!name.isEmpty()) {
    m_lottery_name = name;
  }
  // Only a run or a result belongs to the lottery before: with neither,
  // what the workbench shows still holds.
  if (m_running || m_current) {
    schedule_calculation();
  }
}

void UtilityShrinkageLogicMixin::stop_calculation_timer() { m_calculate_timer->stop(); }

// Starts nothing in spite of its name: a changed condition only makes the result on show invalid,
// and the user has to run again.
void UtilityShrinkageLogicMixin::schedule_calculation() {
  // A reset changes many widgets in a row. Their signals are ignored here, and the reset marks the
  // result pending once when it has finished.
  if (m_resetting) {
    return;
  }
  m_calculate_timer->stop();
  _mark_shrinkage_result_pending();
}

// Returns to the state before a run. The task and the members are dealt with before the widget
// check, so has_result and is_running are right even when no layout is there to redraw.
void UtilityShrinkageLogicMixin::_mark_shrinkage_result_pending(const QString& message) {
  // A run still going belongs to conditions that no longer hold.
  m_tasks.取消(kTaskKind);
  // Cleared here and not left to the callbacks of the run that was just cancelled.
  m_running = false;
  m_current.reset();
  m_display_numbers.clear();
  m_active_names.clear();
  if (m_ui == nullptr || m_ui->result_table() == nullptr) {
    return;
  }
  // The size of the number space follows from the star count alone, so it can be shown before a
  // run: three stars give 1,000.
  m_ui->original_count_label()->setText(grouped(power_of_ten(m_ui->star_count())) +
                                        QStringLiteral(" 注"));
  m_ui->filtered_count_label()->setText(QStringLiteral("待执行"));
  m_ui->reduction_label()->setText(QStringLiteral("-"));
  m_ui->amount_label()->setText(QStringLiteral("-"));
  m_ui->result_label()->setText(QStringLiteral("组号结果（") + _current_result_mode_text() +
                                QStringLiteral("）"));
  m_ui->active_count_label()->setText(QStringLiteral("待执行"));
  m_ui->result_model()->clear();
  m_ui->detail_label()->setText(message.isEmpty() ? kDefaultPending : message);
  if (m_ui->prize_status_label() != nullptr) {
    m_ui->prize_status_label()->setText(
        QStringLiteral("请先执行缩水生成组号结果，再进行兑奖检查。"));
  }
}

// Static and free of widgets, because it runs on the worker. Making both lists here lets the
// interface switch modes without computing anything.
UtilityShrinkageLogicMixin::ShownResult UtilityShrinkageLogicMixin::render(
    ssc_shrinkage::SscShrinkageResult result) {
  ShownResult shown;
  shown.direct.reserve(static_cast<qsizetype>(result.numbers.size()));
  for (const std::string& text : result.combinations()) {
    // The combinations are ASCII digits, so Latin-1 conversion is enough.
    shown.direct << QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  }
  shown.group = _to_group_numbers(shown.direct);
  // Moved last, since the loop above still reads the result.
  shown.result = std::move(result);
  return shown;
}

// Reads the conditions and ends in one of three ways: an error display for input that cannot be
// built, the pending state when no condition is set, or a background run.
void UtilityShrinkageLogicMixin::calculate_now() {
  if (m_resetting || m_ui == nullptr) {
    return;
  }
  ShrinkageCriteriaBuild build;
  // Building reads live widgets, so it happens here before the task starts, and a bad entry is
  // reported without starting a run.
  try {
    build = build_shrinkage_criteria(m_ui->registry(), m_ui->star_count(),
                                     m_ui->tolerance_min_input()->value(),
                                     m_ui->tolerance_max_input()->value());
  } catch (...) {
    const QString message = user_message(std::current_exception());
    m_current.reset();
    _show_error(message);
    return;
  }
  // Without conditions the run would return the full space, 100000 numbers for five stars, so it
  // stops with a hint instead.
  if (build.names.isEmpty()) {
    _mark_shrinkage_result_pending(kNoCondition);
    status(QStringLiteral("请先选择缩水条件后再执行缩水"));
    return;
  }
  // Has to come before the lines below: it cancels an earlier run, clears m_running and writes the
  // waiting texts that the next labels replace.
  _mark_shrinkage_result_pending(QStringLiteral("正在执行缩水，请稍候…"));
  m_ui->filtered_count_label()->setText(QStringLiteral("计算中"));
  m_ui->active_count_label()->setText(QStringLiteral("已启用 %1 条").arg(build.names.size()));
  m_running = true;
  // Copied before build is moved into the task. Reading build.names for the success callback
  // afterwards could find an empty list.
  const QStringList names = build.names;
  // The predicates hold copies of the widget state: the run needs no widget.
  // The number texts are parsed there too.
  m_tasks.启动(
      kTaskKind,
      [build = std::move(build), engine = m_engine](const 取消令牌&) {
        return render(engine(prepare_shrinkage_criteria(build)));
      },
      [this, names](ShownResult shown) {
        m_running = false;
        // The result and the names must both be stored before _show_result, which reads them from
        // the members.
        m_current = std::move(shown);
        m_active_names = names;
        _show_result();
        status(QStringLiteral("缩水计算完成"));
      },
      [this](std::exception_ptr error) {
        m_running = false;
        m_current.reset();
        _show_error(user_message(error));
      });
}

// Redraws everything from m_current and computes no numbers anew, so it serves a finished run, a
// mode switch and a stake change alike.
void UtilityShrinkageLogicMixin::_show_result() {
  if (!m_current || m_ui == nullptr) {
    return;
  }
  const bool group = _is_group_result_mode();
  // Copying and the prize check work on this list, so it has to be set before check_prize is
  // called below.
  m_display_numbers = group ? m_current->group : m_current->direct;
  const long long count = m_display_numbers.size();
  const long long original = m_current->result.original_count;
  // For 1000 originals and 125 left this is 1 - 0.125 = 0.875, shown as 87.5%. In group mode the
  // count is of groups but the base is still the direct space. A zero original gives 0 rather than
  // a division by zero.
  const double reduction =
      original > 0 ? 1.0 - static_cast<double>(count) / static_cast<double>(original) : 0.0;
  const QString unit = group ? QStringLiteral("组") : QStringLiteral("注");
  const QString mode = _current_result_mode_text();
  m_ui->original_count_label()->setText(grouped(original) + QStringLiteral(" 注"));
  m_ui->filtered_count_label()->setText(grouped(count) + u' ' + unit);
  m_ui->reduction_label()->setText(QString::number(reduction * 100.0, 'f', 1) + u'%');
  m_ui->amount_label()->setText(千分位金额文本(_calculate_amount(count)) + QStringLiteral(" 元"));
  m_ui->result_label()->setText(QStringLiteral("组号结果（") + mode + QStringLiteral("）"));
  m_ui->active_count_label()->setText(QStringLiteral("已启用 %1 条").arg(m_active_names.size()));
  fill_table(m_display_numbers);
  // The limit concerns the table only: m_display_numbers keeps the full list, so copying and prize
  // checking also reach the rows that are not shown.
  const QString suffix = count > kTableRows
                             ? QStringLiteral("；当前为") + mode +
                                   QStringLiteral("，仅显示前 5000 ") + unit + QStringLiteral("。")
                             : QStringLiteral("；当前为") + mode + QStringLiteral("。");
  // At most 16 names are listed, with dots when there are more; the active count label still gives
  // the full number.
  QString names = m_active_names.mid(0, 16).join(QStringLiteral("、"));
  if (m_active_names.size() > 16) {
    names += QStringLiteral("...");
  }
  m_ui->detail_label()->setText(QStringLiteral("已启用条件：") + names + suffix);
  // Silent, so the label follows the new list while the status line stays free for the caller's
  // own message.
  check_prize(true);
}

void UtilityShrinkageLogicMixin::fill_table(const QStringList& numbers) {
  // The model shares the list and makes cells for the visible rows only.
  m_ui->result_model()->set_numbers(numbers);
  enable_whole_row_display(m_ui->result_table(), 26)->apply();
}

// Leaves m_current alone: the callers here reset it first, otherwise a later mode switch would
// bring the old numbers back. Without a layout it returns before sending a status.
void UtilityShrinkageLogicMixin::_show_error(const QString& message) {
  m_display_numbers.clear();
  m_active_names.clear();
  if (m_ui == nullptr || m_ui->result_table() == nullptr) {
    return;
  }
  for (QLabel* label : {m_ui->original_count_label(), m_ui->filtered_count_label(),
                        m_ui->reduction_label(), m_ui->amount_label()}) {
    label->setText(QStringLiteral("-"));
  }
  m_ui->result_label()->setText(QStringLiteral("组号结果：输入有误"));
  m_ui->active_count_label()->setText(QStringLiteral("输入有误"));
  m_ui->result_model()->clear();
  m_ui->detail_label()->setText(QStringLiteral("输入有误：") + message);
  if (m_ui->prize_status_label() != nullptr) {
    m_ui->prize_status_label()->setText(QStringLiteral("当前条件输入有误，暂不能兑奖。"));
  }
  status(QStringLiteral("缩水计算失败：") + message);
}

// Falls back to direct mode when the layout or the checkbox does not exist.
bool UtilityShrinkageLogicMixin::_is_group_result_mode() const {
  return m_ui != nullptr && m_ui->group_result_checkbox() != nullptr &&
         m_ui->group_result_checkbox()->isChecked();
}

QString UtilityShrinkageLogicMixin::_current_result_mode_text() const {
  return _is_group_result_mode() ? QStringLiteral("组选") : QStringLiteral("直选");
}

// Numbers with the same digits form one group, written with its digits ascending: 121, 112 and 211
// all become 112, kept once. The list keeps the order of first appearance, which the hash set used
// for the lookup would not.
QStringList UtilityShrinkageLogicMixin::_to_group_numbers(const QStringList& numbers) {
  QStringList groups;
  QSet<QString> seen;
  for (const QString& number : numbers) {
    QString sorted = number;
    std::sort(sorted.begin(), sorted.end());
    if (!seen.contains(sorted)) {
      seen.insert(sorted);
      groups << sorted;
    }
  }
  return groups;
}

// The mode names the checkbox that changed, not the mode to apply. The state is read from the
// boxes themselves, so the checked argument is not needed.
void UtilityShrinkageLogicMixin::set_result_mode(ShrinkageResultMode mode, bool /*checked*/) {
  // Changing the other box below can emit a signal that leads back here; the flag ends that inner
  // call.
  if (m_switching_result_mode || m_ui == nullptr) {
    return;
  }
  {
    const FlagScope switching(m_switching_result_mode);
    QCheckBox* changed = mode == ShrinkageResultMode::group ? m_ui->group_result_checkbox()
                                                            : m_ui->direct_result_checkbox();
    QCheckBox* other = mode == ShrinkageResultMode::group ? m_ui->direct_result_checkbox()
                                                          : m_ui->group_result_checkbox();
    // Keeps exactly one box checked. Checking one clears the other, and unchecking the only
    // checked one turns the other on, so some mode is in force at any time.
    if (changed->isChecked()) {
      other->setChecked(false);
    } else if (!other->isChecked()) {
      other->setChecked(true);
    }
  }
  // Both lists are already in m_current, so a finished result is only redrawn and the engine does
  // not run again.
  if (m_current) {
    _show_result();
  } else if (m_running) {
    // The run makes both the direct and the group list: it shows in the
    // mode chosen when it ends.
    m_ui->result_label()->setText(QStringLiteral("组号结果（") + _current_result_mode_text() +
                                  QStringLiteral("）"));
    return;
  } else {
    _mark_shrinkage_result_pending();
  }
  // In the pending case a filled prize field replaces the prompt just written with the answer for
  // an empty list, while a blank field leaves the prompt standing.
  check_prize(true);
}

// Read from the combo box on each call and not cached, so a redraw uses the tier on show at that
// moment.
Decimal UtilityShrinkageLogicMixin::_current_unit_stake() const {
  const QString text = m_ui != nullptr && m_ui->stake_mode_combo() != nullptr
                           ? m_ui->stake_mode_combo()->currentText()
                           : QString();
  return Decimal::parse(实用工具词汇::unit_stake(text.toStdString()));
}

// Decimal arithmetic keeps the money exact: at a unit stake of 0.2, 125 numbers cost 25, held to
// three decimal places.
Decimal UtilityShrinkageLogicMixin::_calculate_amount(long long count) const {
  return (_current_unit_stake() * Decimal(count)).quantize(thousandth());
}

void UtilityShrinkageLogicMixin::update_stake_label() {
  if (m_ui == nullptr || m_ui->single_stake_label() == nullptr) {
    return;
  }
  m_ui->single_stake_label()->setText(QStringLiteral("%1星 ").arg(m_ui->star_count()) +
                                      千分位金额文本(_current_unit_stake()) +
                                      QStringLiteral("元/注"));
}

// The stake affects the price and not the numbers, so an existing result is kept and redrawn with
// a new amount.
void UtilityShrinkageLogicMixin::handle_stake_mode_changed() {
  update_stake_label();
  if (m_current) {
    _show_result();
  } else if (!m_running) {
    // A run going is kept: the amount is worked out from the tier on show
    // when its result arrives.
    _mark_shrinkage_result_pending();
  }
}

// Copies the full list of the current mode, one number per line, including those beyond the
// table's limit. An empty list leaves the clipboard untouched.
void UtilityShrinkageLogicMixin::copy_result() {
  if (m_display_numbers.isEmpty()) {
    status(QStringLiteral("暂无可复制的组号结果"));
    return;
  }
  QApplication::clipboard()->setText(m_display_numbers.join(u'\n'));
  status(QStringLiteral("已复制 %1 条当前结果").arg(m_display_numbers.size()));
}

// Uses m_ui unchecked, like the other clear helpers below; both resets test it and set m_resetting
// before calling them.
void UtilityShrinkageLogicMixin::clear_basic_tab() {
  const ShrinkageConditionRegistry& r = m_ui->registry();
  for (const auto& [key, row] : r.condition_rows) {
    row->clear();
  }
  for (const auto& entry : r.dan_group_rows) {
    entry.edit->clear();
    uncheck_all(entry.buttons);
    m_ui->condition_tabs_builder()._set_dan_group_repeat_mode(entry.repeat_button, true, false);
  }
}

void UtilityShrinkageLogicMixin::clear_match_rows() {
  for (const auto& entry : m_ui->registry().match_rows) {
    for (QLineEdit* edit : entry.edits) {
      edit->clear();
    }
    uncheck_all(entry.buttons);
  }
}

void UtilityShrinkageLogicMixin::clear_match_tab_rows() {
  for (const auto& entry : m_ui->registry().position_value_rows) {
    entry.row->clear();
  }
  for (const auto& entry : m_ui->registry().pair_rows) {
    entry.row->clear();
  }
}

void UtilityShrinkageLogicMixin::clear_join_panels(bool two_d) {
  const auto& panels = two_d ? m_ui->registry().two_d_panels : m_ui->registry().three_d_panels;
  for (const auto& entry : panels) {
    entry.panel->clear();
    uncheck_all(entry.count_buttons);
  }
}

void UtilityShrinkageLogicMixin::clear_big_conditions() {
  for (TextRulePanel* panel : m_ui->registry().big_condition_panels) {
    panel->clear();
  }
}

void UtilityShrinkageLogicMixin::clear_big_sets() {
  // Either editor may be absent, so each is tested before it is cleared.
  for (QPlainTextEdit* editor : {m_ui->registry().big_set_a, m_ui->registry().big_set_b}) {
    if (editor != nullptr) {
      editor->clear();
    }
  }
  _reset_big_set_operation();
}

void UtilityShrinkageLogicMixin::reset_current_tab_conditions() {
  if (m_ui == nullptr || m_ui->condition_tabs() == nullptr) {
    return;
  }
  QTabWidget* tabs = m_ui->condition_tabs();
  // The tab is recognized by its visible title, so renaming a tab means changing the matching text
  // below as well.
  const QString title = tabs->tabText(tabs->currentIndex());
  {
    const FlagScope resetting(m_resetting);
    if (title == QStringLiteral("基础条件")) {
      clear_basic_tab();
      if (m_ui->star_count() == 2) {
        clear_match_rows();  // two stars keep them on this tab
      }
    } else if (title == QStringLiteral("匹配条件")) {
      clear_match_rows();
      clear_match_tab_rows();
    } else if (title == QStringLiteral("2D拼接")) {
      clear_join_panels(true);
    } else if (title == QStringLiteral("3D拼接")) {
      clear_join_panels(false);
    } else if (title == QStringLiteral("大底条件")) {
      clear_big_conditions();
    } else if (title == QStringLiteral("大底集合")) {
      clear_big_sets();
    }
  }
  // Comes after the block, when the widgets have been cleared, so this message is the one that
  // stays on show.
  _mark_shrinkage_result_pending(QStringLiteral("已重置") + title +
                                 QStringLiteral("，请重新选择条件后点击“执行缩水”。"));
  status(QStringLiteral("已重置") + title);
}

// Clears the conditions of the tabs whether or not they are the one on show, sets both tolerance
// bounds back to 0, and discards the result once at the end.
void UtilityShrinkageLogicMixin::reset_all_conditions() {
  if (m_ui == nullptr) {
    return;
  }
  {
    const FlagScope resetting(m_resetting);
    clear_basic_tab();
    clear_match_rows();
    clear_match_tab_rows();
    clear_join_panels(true);
    clear_join_panels(false);
    clear_big_conditions();
    clear_big_sets();
    m_ui->tolerance_min_input()->setValue(0);
    m_ui->tolerance_max_input()->setValue(0);
  }
  _mark_shrinkage_result_pending(
      QStringLiteral("已重置全部缩水条件，请重新选择条件后点击“执行缩水”。"));
}

// Which button it was does not matter: any change of the chosen counts makes the result outdated.
void UtilityShrinkageLogicMixin::toggle_match_count(QPushButton* /*button*/) {
  schedule_calculation();
}

void UtilityShrinkageLogicMixin::clear_match_edits(const QList<QLineEdit*>& edits) {
  for (QLineEdit* edit : edits) {
    edit->clear();
  }
  // Called explicitly because clearing an edit that is already empty emits no change signal; the
  // result is dropped either way.
  schedule_calculation();
}

// The editor is dereferenced without a check, so callers must pass an existing one. The same holds
// for copy_big_set_input.
void UtilityShrinkageLogicMixin::paste_big_set_input(QPlainTextEdit* editor) {
  填充纯文本框(*editor, QApplication::clipboard()->text());
}

void UtilityShrinkageLogicMixin::copy_big_set_input(QPlainTextEdit* editor) {
  QApplication::clipboard()->setText(editor->toPlainText());
}

// Checks the intersection button only; radio buttons that exclude one another switch the rest off
// themselves.
void UtilityShrinkageLogicMixin::_reset_big_set_operation() {
  for (const auto& [operation, radio] : m_ui->registry().big_set_operation_buttons) {
    if (operation == 实用工具词汇::BigSetOperation::intersection) {
      radio->setChecked(true);
    }
  }
}

实用工具词汇::BigSetOperation UtilityShrinkageLogicMixin::_selected_big_set_operation() const {
  for (const auto& [operation, radio] : m_ui->registry().big_set_operation_buttons) {
    if (radio->isChecked()) {
      return operation;
    }
  }
  // With no button checked the operation is the intersection, the same choice a reset makes.
  return 实用工具词汇::BigSetOperation::intersection;
}

// A given operation takes precedence over the radio buttons; std::nullopt means the one selected
// there. The result takes the same path as a filter run and replaces it on show.
void UtilityShrinkageLogicMixin::process_big_set(
    std::optional<实用工具词汇::BigSetOperation> requested) {
  if (m_ui == nullptr || m_ui->registry().big_set_a == nullptr ||
      m_ui->registry().big_set_b == nullptr) {
    return;
  }
  const 实用工具词汇::BigSetOperation operation = requested.value_or(_selected_big_set_operation());
  // Brings the buttons in line with the operation. It comes before the run is started, so a
  // discard set off by their signals cannot hit the new run.
  for (const auto& [key, radio] : m_ui->registry().big_set_operation_buttons) {
    if (key == operation) {
      radio->setChecked(true);
    }
  }
  const int stars = m_ui->star_count();
  QString name = QStringLiteral("AB交集");
  // Looks up the label of the operation; the text set above stays if the table has no entry for
  // it.
  for (const auto& option : 实用工具词汇::BIG_SET_OPERATIONS) {
    if (option.operation == operation) {
      name = utf8::to_qstring(option.label);
    }
  }
  _mark_shrinkage_result_pending(QStringLiteral("正在处理大底集合，请稍候…"));
  m_ui->filtered_count_label()->setText(QStringLiteral("计算中"));
  m_running = true;
  // Only the texts are read here: parsing tens of thousands of numbers and
  // the set operation run on the worker.
  m_tasks.启动(
      kTaskKind,
      [a_text = m_ui->registry().big_set_a->toPlainText().toStdString(),
       b_text = m_ui->registry().big_set_b->toPlainText().toStdString(), stars, operation](
          const 取消令牌&) { return render(big_set_result(a_text, b_text, stars, operation)); },
      [this, name](ShownResult shown) {
        m_running = false;
        // Read before the result is moved away. It counts direct numbers, whichever mode is on
        // show.
        const long long count = shown.result.filtered_count;
        m_current = std::move(shown);
        // The operation stands as a single name, so the active count shows 1.
        m_active_names = {QStringLiteral("大底集合：") + name};
        _show_result();
        status(name + QStringLiteral("处理完成：%1 注，结果已显示在右侧组号结果").arg(count));
      },
      [this](std::exception_ptr error) {
        m_running = false;
        m_current.reset();
        _show_error(user_message(error));
      });
}

// silent holds back the status message only, and the label is still updated. The exception is a
// blank field, where a silent check changes nothing.
void UtilityShrinkageLogicMixin::check_prize(bool silent) {
  if (m_ui == nullptr || m_ui->prize_number_input() == nullptr) {
    return;
  }
  QLineEdit* input = m_ui->prize_number_input();
  const QString trimmed = input->text().trimmed();
  QString digits;
  for (QChar c : trimmed) {
    // Accepts ASCII digits only, so full-width digits are dropped along with letters and inner
    // spaces: 12a3 becomes 123.
    if (c >= u'0' && c <= u'9') {
      digits += c;
    }
  }
  // The field is rewritten only when something was removed, since setText would otherwise move the
  // cursor for nothing.
  if (digits != trimmed) {
    input->setText(digits);
  }
  QLabel* label = m_ui->prize_status_label();
  const auto answer = [&](const QString& text, const QString& status_text) {
    label->setText(text);
    if (!silent) {
      status(status_text);
    }
  };
  if (digits.isEmpty()) {
    if (!silent) {
      answer(QStringLiteral("请输入开奖号码后再兑奖。"), QStringLiteral("请输入开奖号码后再兑奖"));
    }
    return;
  }
  const int stars = m_ui->star_count();
  // Checked before the search, or a number that is too short would be reported as a miss.
  if (digits.size() != stars) {
    const QString text = QStringLiteral("开奖号码应为 %1 位数字。").arg(stars);
    answer(text, text);
    return;
  }
  if (m_display_numbers.isEmpty()) {
    answer(QStringLiteral("暂无可兑奖的组号结果。"), QStringLiteral("暂无可兑奖的组号结果。"));
    return;
  }
  // Group lists hold ascending digits, so 321 has to be searched as 123. The messages keep the
  // digits as they were typed.
  QString probe = digits;
  if (_is_group_result_mode()) {
    std::sort(probe.begin(), probe.end());
  }
  const QString mode = _current_result_mode_text();
  // Searches the full list for an exact text, so a number beyond the visible table rows is found
  // too.
  const QString text = m_display_numbers.contains(probe)
                           ? QStringLiteral("命中：开奖号码 ") + digits +
                                 QStringLiteral(" 在当前") + mode + QStringLiteral("结果中。")
                           : QStringLiteral("未命中：开奖号码 ") + digits +
                                 QStringLiteral(" 不在当前") + mode + QStringLiteral("结果中。");
  answer(text, text);
}
