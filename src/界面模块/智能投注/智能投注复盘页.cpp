/*
 * Drives the offline replay from the start button to the filled table. A click reads the schemes
 * on the pool, schemes_read then builds the request from the page's settings, start_worker reads
 * the draws and replays them on the pool, and apply_result shows what finish prepared there.
 * m_active holds the id of the run in progress, 0 meaning none, and each delivery is compared with
 * it so that a stopped or replaced run changes nothing. m_stop ends a run early but keeps its
 * partial result, while stop_all also cancels m_task and drops the result. build must come before
 * a start, as the run writes to its widgets.
 */
#include "界面模块/智能投注/智能投注复盘页.h"

#include "common/后台任务.h"
#include "common/后台释放.h"
#include "日志模块/日志工具.h"
#include "界面模块/智能投注/智能投注复盘文本.h"
#include "界面模块/智能投注/智能投注复盘曲线.h"
#include "界面模块/智能投注/智能投注复盘输入.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace 智能投注复盘页_文件 {

namespace rv = betting_replay_validation;
namespace 文本 = smart_betting_replay_text;

日志器 复盘日志() { return 获取日志器("智能投注.复盘验证"); }

const QString 开始文字 = QStringLiteral("开始验证");
const QString 取消文字 = QStringLiteral("取消验证");
const QString 失败文字 = QStringLiteral("复盘验证失败：内部计算异常，请查看运行日志。");

// The replay reads the strategy file's mapping: one entry per rule, in the
// configured order (the return text lists them so).
rv::json 回头配置(const betting_return_rules::RuleConfigs& configs) {
  rv::json out = rv::json::object();
  for (const auto& [name, config] : configs) {
    // The threshold travels as text, so it does not pass through a double on its way into the
    // JSON. A name that occurs twice would keep only its last entry.
    out[name.toStdString()] = {{"enabled", config.enabled},
                               {"threshold", config.threshold.to_qstring().toStdString()},
                               {"count", config.count}};
  }
  return out;
}

// The row whose text in `column` is widest by its characters (a CJK one
// counting two); -1 with no rows.
int 最长行(const std::vector<QStringList>& rows, int column) {
  int best = -1;
  // Starting at -1 lets the first row win even when every text in the column is empty, so the
  // result is -1 only without rows.
  qsizetype widest = -1;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const QString text = rows[row].value(column);
    qsizetype width = 0;
    // "期号12" counts 2+2+1+1 = 6. This is only a cheap estimate to pick a row; the real width is
    // measured later by the view.
    for (const QChar ch : text) width += ch.unicode() >= 0x2E80 ? 2 : 1;
    // The strict comparison keeps the earliest of equally wide rows, which may then fall into the
    // sample fit_columns measures anyway.
    if (width > widest) {
      widest = width;
      best = static_cast<int>(row);
    }
  }
  return best;
}

}  // namespace 智能投注复盘页_文件

// The detail rows as texts, replaced in one reset: a table of items would
// signal once per cell.
class SmartBettingReplayTab::DetailModel final : public QAbstractTableModel {
 public:
  explicit DetailModel(QStringList headers, QObject* parent)
      : QAbstractTableModel(parent), m_headers(std::move(headers)) {}

  void set_rows(std::vector<QStringList> rows) {
    // The swap has to sit between the two reset calls, so that views drop their old indexes before
    // the row count changes.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
  }
  const std::vector<QStringList>& rows() const { return m_rows; }

  int rowCount(const QModelIndex& parent = {}) const override {
    // A valid parent means a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_headers.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    // Only the row needs a bound check here, because QStringList::value returns an empty text for
    // a column the row lacks.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const QStringList& cells = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
      case Qt::DisplayRole:
        return cells.value(index.column());
      case Qt::ToolTipRole:
        // 备注 is elided in its column; the whole text is its tooltip.
        return index.column() == m_headers.size() - 1 ? QVariant(cells.value(index.column()))
                                                      : QVariant();
      case Qt::TextAlignmentRole:
        return static_cast<int>(Qt::AlignCenter);
      default:
        return {};
    }
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return m_headers.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
  }

 private:
  QStringList m_headers;
  std::vector<QStringList> m_rows;
};

// Sizing columns to their contents measures every row; these widths come
// from the header, the first rows and each column's widest text (found
// where the rows are made), as the view itself measures a cell. A text is
// measured once: the cells of a column differ only in their text.
class SmartBettingReplayTab::DetailView final : public QTableView {
 public:
  using QTableView::QTableView;

  static constexpr int 取样行数 = 40;

  // Rows must be the very rows the model holds, since one row number is used both for the text and
  // for the model index. The stretched column is skipped because the header sets its width itself.
  void fit_columns(const std::vector<QStringList>& rows, const std::vector<int>& widest,
                   int stretched) {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (int column = 0; column < model()->columnCount(); ++column) {
      if (column == stretched) continue;
      const int longest = column < static_cast<int>(widest.size()) ? widest[column] : -1;
      int hint = 0;
      // Fresh for each column: the same text may be measured again under another column, whose
      // delegate could differ.
      QSet<QString> measured;
      const auto measure = [&](int row) {
        if (measured.contains(rows[static_cast<std::size_t>(row)].value(column))) return;
        measured.insert(rows[static_cast<std::size_t>(row)].value(column));
        hint = std::max(hint, itemDelegateForIndex(model()->index(row, column))
                                  ->sizeHint(option, model()->index(row, column))
                                  .width());
      };
      const int sample = std::min<int>(取样行数, static_cast<int>(rows.size()));
      for (int row = 0; row < sample; ++row) measure(row);
      // The widest row is measured separately only if the sample missed it. With 500 rows the
      // sample is rows 0 to 39, so row 120 is measured here and row 12 is not. With no rows the
      // sample is 0 and longest is -1, so nothing is indexed.
      if (longest >= sample) measure(longest);
      // The grid line takes one pixel of the section, which would otherwise be cut from the text.
      if (showGrid()) ++hint;
      horizontalHeader()->resizeSection(
          column, std::max(hint, horizontalHeader()->sectionSizeHint(column)));
    }
  }
};

SmartBettingReplayTab::SmartBettingReplayTab(SmartBettingReplayInputs& inputs, QObject* parent)
    : QObject(parent), m_inputs(inputs) {}

// Both tokens are cancelled before the members go, so a worker still polling them learns that it
// should end.
SmartBettingReplayTab::~SmartBettingReplayTab() { stop_all(); }

QWidget* SmartBettingReplayTab::build(QWidget* parent) {
  using namespace 智能投注复盘页_文件;
  m_tab = new QWidget(parent);
  m_tab->setObjectName(QStringLiteral("replayValidationTab"));
  auto* root = new QVBoxLayout(m_tab);
  root->setContentsMargins(10, 10, 10, 8);
  root->setSpacing(8);

  auto* controls = new QHBoxLayout;
  controls->setSpacing(8);
  controls->addWidget(new QLabel(QStringLiteral("验证期数"), m_tab));
  m_periods = new QSpinBox(m_tab);
  m_periods->setObjectName(QStringLiteral("replayValidationPeriodSpin"));
  // Capped so that one read of the draw store still holds the longest warm-up.
  m_periods->setRange(文本::最少验证期数, 文本::最多验证期数);
  m_periods->setSingleStep(文本::期数步长);
  // The range has to be set first: a spin box clamps a new value to its current range, and the
  // default maximum is 99.
  m_periods->setValue(文本::验证期数(m_inputs.stored_periods()));
  m_periods->setToolTip(QStringLiteral("读取当前彩种最近 N 期历史开奖做离线模拟验证。"));
  controls->addWidget(m_periods);
  m_start = new QPushButton(开始文字, m_tab);
  m_start->setObjectName(QStringLiteral("replayValidationStartButton"));
  connect(m_start, &QPushButton::clicked, this, &SmartBettingReplayTab::start_or_cancel);
  controls->addWidget(m_start);
  auto* hint = new QLabel(QStringLiteral("复盘验证只反映历史样本表现，不构成未来收益承诺；"
                                         "请结合本金、停机条件和真实执行风控独立判断。"),
                          m_tab);
  hint->setObjectName(QStringLiteral("replayValidationRiskHint"));
  hint->setWordWrap(true);
  hint->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  controls->addWidget(hint, 1);
  root->addLayout(controls);

  m_summary = new QLabel(QStringLiteral("设置期数后点击“开始验证”，系统会按历史时点重新出号，"
                                        "再用当前已启用方案和回头设置做离线模拟。"),
                         m_tab);
  m_summary->setObjectName(QStringLiteral("replayValidationSummary"));
  m_summary->setWordWrap(true);
  root->addWidget(m_summary);
  m_status = new QLabel(QStringLiteral("不会登录平台，不会投注，不会撤单。"), m_tab);
  m_status->setObjectName(QStringLiteral("replayValidationStatus"));
  root->addWidget(m_status);

  auto* splitter = new QSplitter(Qt::Vertical, m_tab);
  splitter->setObjectName(QStringLiteral("replayValidationContentSplitter"));
  splitter->setChildrenCollapsible(false);
  m_curve = new ReplayProfitCurveWidget(splitter);
  m_table = new DetailView(splitter);
  m_table->setObjectName(QStringLiteral("replayValidationTable"));
  // These eleven headers must stay in step with 明细表列数 and with the order of the cells in each row.
  // The last one, index 10, is treated as the remarks column by the tooltip, the stretch mode and
  // fit_columns.
  m_model = new DetailModel(
      {"期号", "方案", "状态", "注数", "倍数", "投入", "盈亏", "累计", "连挂", "连中", "备注"},
      m_table);
  m_table->setModel(m_model);
  m_table->verticalHeader()->setVisible(false);
  m_table->verticalHeader()->setDefaultSectionSize(34);
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->setProperty("preserveColumnWidths", true);
  m_table->setMinimumHeight(220);
  m_table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // 备注 takes the width the other columns leave, its long texts elided
  // (the whole text is the tooltip): the table never scrolls sideways.
  m_table->setWordWrap(false);
  m_table->setTextElideMode(Qt::ElideRight);
  m_table->horizontalHeader()->setMinimumSectionSize(40);
  // A resize mode for a single section needs that section to exist, so this must follow setModel.
  m_table->horizontalHeader()->setSectionResizeMode(明细表列数 - 1, QHeaderView::Stretch);
  splitter->addWidget(m_curve);
  splitter->addWidget(m_table);
  splitter->setStretchFactor(0, 2);
  splitter->setStretchFactor(1, 3);
  splitter->setSizes({320, 360});
  root->addWidget(splitter, 1);
  return m_tab;
}

// Gets a filled summary by running the replay on a request without schemes or draws, then puts the
// given issue in place of whatever issues that run produced. This gives a failed preparation the
// same result shape as a real run.
betting_replay_validation::ReplayValidationResult SmartBettingReplayTab::empty_result(
    int periods, const QString& issue) const {
  betting_replay_validation::ReplayValidationRequest nothing;
  nothing.lottery_code = m_inputs.lottery_code().trimmed();
  nothing.periods = periods;
  betting_replay_validation::ReplayValidationResult result;
  result.summary = betting_replay_validation::run_betting_replay_validation(nothing).summary;
  result.issues = QStringList{issue};
  return result;
}

// Collects everything the worker needs while still on the tab's thread, because the inputs read
// live page objects. The worker later uses only this snapshot, so settings changed during a run do
// not affect it.
SmartBettingReplayTab::Prepared SmartBettingReplayTab::prepare(
    int periods, std::vector<betting_scheme::BettingScheme> schemes) const {
  using namespace 智能投注复盘页_文件;
  Prepared prepared;
  auto& request = prepared.request;
  request.schemes = std::move(schemes);
  request.lottery_code = m_inputs.lottery_code().trimmed();
  // With no lottery selected on the page, the first scheme's own lottery decides, and the other
  // schemes are then bound to that one.
  if (request.lottery_code.isEmpty() && !request.schemes.empty()) {
    request.lottery_code = request.schemes.front().lottery_code.trimmed();
  }
  if (!request.lottery_code.isEmpty() && !request.schemes.empty()) {
    auto bound = m_inputs.bind_schemes(std::move(request.schemes), request.lottery_code);
    request.schemes = std::move(bound.schemes);
    // A refusal is not thrown: its text travels in the request as a preparation issue, and the
    // schemes are cleared so that none of them is replayed.
    if (!bound.error.trimmed().isEmpty()) {
      request.preparation_issues << bound.error.trimmed();
      request.schemes.clear();
    }
  }
  request.periods = std::max(1, periods);
  request.return_strategy_configs = 回头配置(m_inputs.return_strategy_configs());
  const betting_engine_settings::MultiplierCorrection multiplier = m_inputs.global_multiplier();
  request.extra_multiplier_enabled = multiplier.enabled;
  request.extra_multiplier_mode = multiplier.mode_text();
  request.extra_multiplier_value = multiplier.factor;
  request.account_profit_stop = m_inputs.account_profit_stop();
  request.account_loss_stop = m_inputs.account_loss_stop();
  // Computed last because it depends on the schemes that survived the binding, not on those that
  // were read.
  prepared.fetch_limit = 文本::开奖读取条数(request.schemes, periods);
  return prepared;
}

void SmartBettingReplayTab::start_or_cancel() {
  using namespace 智能投注复盘页_文件;
  // The same button cancels while a run is active, so a second click never starts a parallel run.
  if (m_active != 0) {
    request_cancel();
    return;
  }
  if (m_periods == nullptr || m_start == nullptr || m_summary == nullptr || m_status == nullptr) {
    return;
  }
  const int periods = m_periods->value();
  m_inputs.store_periods(periods);
  // Ids start at 1, which leaves 0 free to mean that nothing runs. If run 1 is stopped and run 2
  // starts, a late delivery carrying 1 no longer matches m_active.
  const quint64 id = ++m_request_id;
  m_active = id;
  // Each run needs a new token; one cancelled by an earlier run would end this one at once.
  m_stop = 取消令牌();
  m_start->setText(取消文字);
  m_start->setEnabled(true);
  // The spin box stays locked until apply_result unlocks it, so every path that ends a live run
  // has to go through there.
  m_periods->setEnabled(false);
  m_model->set_rows({});
  m_curve->set_result(nullptr);
  m_summary->setText(QStringLiteral("复盘验证已转入后台执行，界面可以继续响应。"));
  m_status->setText(QStringLiteral("正在按历史开奖逐期复盘验证：已完成 0 期。"));
  // The scheme files are read on the pool too.
  m_task = 后台任务::运行(
      this, [read = m_inputs.enabled_schemes_reader()](const 取消令牌&) { return read(); },
      [this, id, periods](std::vector<betting_scheme::BettingScheme> schemes) {
        schemes_read(id, periods, std::move(schemes));
      },
      [this, id, periods](std::exception_ptr error) {
        if (id != m_active) return;
        复盘日志()->error("智能投注复盘验证读取方案失败：{}",
                          后台任务::失败文本(error, QStringLiteral("未知错误")));
        // The failure is shown through apply_result like a normal outcome, which also frees
        // m_active and restores the button and the spin box.
        apply_result(
            finish(empty_result(
                periods, QStringLiteral("复盘验证准备失败：请检查当前彩种、方案和开奖记录。"))),
            id);
      });
  m_inputs.write_status(QStringLiteral("复盘验证已在后台开始。"));
}

void SmartBettingReplayTab::schemes_read(quint64 id, int periods,
                                         std::vector<betting_scheme::BettingScheme> schemes) {
  using namespace 智能投注复盘页_文件;
  // Only stop_all or a newer run makes the ids differ. A cancel by the button leaves m_active set,
  // so the run goes on to start_worker, where the already cancelled m_stop reaches the replay
  // through should_cancel.
  if (id != m_active) return;
  Prepared prepared;
  // An exception from the page or the binding ends the run with an empty result; otherwise
  // m_active would stay set and the button would keep offering a cancel.
  try {
    prepared = prepare(periods, std::move(schemes));
  } catch (const std::exception& error) {
    复盘日志()->error("智能投注复盘验证准备失败：{}", error.what());
    apply_result(
        finish(empty_result(periods,
                            QStringLiteral("复盘验证准备失败：请检查当前彩种、方案和开奖记录。"))),
        id);
    return;
  }
  start_worker(id, std::move(prepared));
}

void SmartBettingReplayTab::start_worker(quint64 id, Prepared prepared) {
  using namespace 智能投注复盘页_文件;
  // Copied by value so that the worker keeps this run's token even after a later start assigns a
  // new one to m_stop.
  const 取消令牌 stop = m_stop;
  const 后台任务::投递目标 receiver(this);
  // Called from the worker, which must not touch widgets, so the numbers are posted to the tab and
  // on_progress checks the id there.
  prepared.request.progress = [receiver, stop, this, id](int processed, int total) {
    // No further reports are posted after a cancel request, as they would overwrite the text
    // saying that the run is being cancelled.
    if (stop.已取消()) return;
    receiver([this, id, processed, total] { on_progress(id, processed, total); });
  };
  // The reader is fetched from the page here and moved into the task, so the worker does not have
  // to go through m_inputs.
  auto reader = m_inputs.draw_reader();
  m_task = 后台任务::运行(
      this,
      [prepared = std::move(prepared), reader = std::move(reader), stop](const 取消令牌& task) {
        // The captured request is const inside this lambda, and the draws and the cancel check
        // still have to be added, so a local copy is used.
        rv::ReplayValidationRequest request = prepared.request;
        // Either token ends the replay: stop for the button's cancel, task for stop_all. The
        // difference lies in the delivery, which still applies after the first but not after the
        // second.
        request.should_cancel = [stop, task] { return stop.已取消() || task.已取消(); };
        try {
          if (reader && !request.lottery_code.isEmpty()) {
            const 开奖数据行列表 rows = reader(request.lottery_code, prepared.fetch_limit);
            // A missing reader, a blank lottery code or a null row list leaves draw_rows empty.
            // The replay still runs, and its own result tells the user what is wrong.
            if (rows) {
              for (const auto& row : *rows) {
                request.draw_rows.push_back(rv::normalize_draw_row(row));
              }
            }
          }
          // The table rows and curve points are made here on the pool, leaving the GUI thread only
          // to display them.
          return finish(rv::run_betting_replay_validation(request));
        } catch (const std::exception& error) {
          复盘日志()->error("智能投注复盘验证后台任务失败：{}", error.what());
        } catch (...) {
          复盘日志()->error("智能投注复盘验证后台任务失败：未知错误");
        }
        // Exceptions are logged and turned into an ordinary result, so that apply_result still
        // runs and unlocks the controls. The summary is filled by hand from the request, since no
        // replay result exists to take it from.
        rv::ReplayValidationResult failed;
        failed.summary.lottery_code = request.lottery_code;
        failed.summary.requested_periods = request.periods.value_or(1);
        failed.summary.scheme_count = static_cast<int>(request.schemes.size());
        failed.issues = QStringList{失败文字};
        return finish(std::move(failed));
      },
      [this, id](Finished finished) { apply_result(std::move(finished), id); });
}

// Asks for an early end but leaves m_active set, because the partial result must still pass the id
// check in apply_result.
void SmartBettingReplayTab::request_cancel() {
  if (m_active == 0) return;
  m_stop.请求取消();
  if (m_status != nullptr) m_status->setText(QStringLiteral("正在取消复盘验证，请稍候。"));
  // Disabled so that the cancel is asked for once; apply_result enables the button again.
  if (m_start != nullptr) m_start->setEnabled(false);
}

// Unlike request_cancel, this gives up the result: with m_active at 0, every delivery that carries
// an id is refused. It touches no widget, so the button and labels keep their last state.
void SmartBettingReplayTab::stop_all() {
  m_active = 0;
  m_stop.请求取消();
  m_task.请求取消();
}

void SmartBettingReplayTab::on_progress(quint64 id, int processed, int total) {
  // Progress is posted and may arrive after its run has ended; the id check keeps it from
  // overwriting the final status.
  if (id != m_active || m_status == nullptr) return;
  m_status->setText(
      QStringLiteral("正在按历史开奖逐期复盘验证：已完成 %1/%2 期。").arg(processed).arg(total));
}

// Static and free of widget access, so it can run on the pool as well as on the tab's thread.
SmartBettingReplayTab::Finished SmartBettingReplayTab::finish(
    betting_replay_validation::ReplayValidationResult result) {
  using namespace 智能投注复盘页_文件;
  Finished finished;
  finished.rows = 文本::明细行(result);
  for (int column = 0; column < 明细表列数; ++column) {
    // One entry per column, in column order, because fit_columns looks the row up by column
    // number. An entry is -1 when there are no rows.
    finished.widest.push_back(最长行(finished.rows, column));
  }
  finished.points = 文本::盈亏曲线点(result.records);
  // The result must be moved last, since the rows and the points above are both made from it.
  finished.result = std::move(result);
  return finished;
}

void SmartBettingReplayTab::apply_result(Finished finished, std::optional<quint64> id) {
  using namespace 智能投注复盘页_文件;
  // Without an id the result applies unconditionally; with one, it applies only while that run is
  // still the active one.
  if (id && *id != m_active) return;
  m_active = 0;
  // The result replaced is as large as the new one: it is let go of on the pool.
  if (m_last) 后台释放(std::move(*m_last));
  m_last = std::move(finished.result);
  // The result has been moved out of finished, so everything below reads it from m_last, where it
  // stays until the next result replaces it.
  const rv::ReplayValidationResult& result = *m_last;
  if (m_periods != nullptr) m_periods->setEnabled(true);
  if (m_start != nullptr) {
    m_start->setText(开始文字);
    m_start->setEnabled(true);
  }
  if (m_summary != nullptr) {
    m_summary->setText(文本::摘要文本(
        result, 文本::彩种显示名称(result.summary.lottery_code, m_inputs.lottery_code(),
                                   m_inputs.lottery_name())));
  }
  if (m_curve != nullptr) m_curve->set_result(&result, std::move(finished.points));
  // Only result and points have been moved out by now; rows and widest are still intact for the
  // table.
  fill_table(finished);
  // A cancel is recognised by the text 已取消 in an issue, so rewording that issue would change the
  // status shown. It is tested before ok(), so a partial result that counts as valid is still
  // reported as cancelled.
  const bool cancelled =
      std::any_of(result.issues.begin(), result.issues.end(),
                  [](const QString& issue) { return issue.contains(QStringLiteral("已取消")); });
  const QString text = cancelled ? QStringLiteral("复盘验证已取消。")
                       : result.ok()
                           ? QStringLiteral("复盘验证完成。")
                           : QStringLiteral("复盘验证未生成有效结果，请按提示补齐方案或开奖记录。");
  if (m_status != nullptr) m_status->setText(text);
  m_inputs.write_status(text);
}

// Defined here because the conversion to QTableView needs the full DetailView class, which the
// header only declares.
QTableView* SmartBettingReplayTab::table() const { return m_table; }

void SmartBettingReplayTab::fill_table(Finished& finished) {
  if (m_table == nullptr) return;
  m_model->set_rows(std::move(finished.rows));
  // Runs after set_rows because the measuring goes through model indexes. The rows come from the
  // model, as finished.rows has just been moved into it.
  m_table->fit_columns(m_model->rows(), finished.widest, 明细表列数 - 1);
}
