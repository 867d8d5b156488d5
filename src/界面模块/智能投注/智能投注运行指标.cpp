/*
 * Shows the state of a betting run on the auto-betting panel and in the scheme list, and stops the
 * run at the profit or loss limit. Engine metrics, scheme ids and return-rule state are parked as
 * pending and merged by schedule() into one flush(), which refreshes scheme cells, then labels,
 * then the return settings. The platform's ledger summary takes a second path: its labels change
 * at once, and its profit and per-scheme counts are kept for later stop checks and cell refreshes.
 * Ledger records feed a progress map from which the status label of a real run is worked out.
 */
#include "界面模块/智能投注/智能投注运行指标.h"

#include "common/延后执行.h"
#include "common/金额文本.h"
#include "数据模块/betting_platforms/ledger_record.h"
#include "数据模块/betting_scheme.h"
#include "日志模块/日志工具.h"
#include "界面模块/智能投注/scheme_list_panel.h"
#include "界面模块/智能投注/智能投注回头设置.h"
#include "界面模块/智能投注/智能投注引擎事件.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注自动投注面板.h"
#include "界面模块/智能投注/智能投注记录表.h"
#include "界面模块/智能投注/智能投注页面上下文.h"

#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QVariant>

#include <algorithm>

namespace 智能投注运行指标_文件 {

using betting_engine_records::EngineMetrics;

日志器 指标日志() { return 获取日志器("智能投注"); }

// Two decimals; with the sign, "+" before 0 and gains.
QString two_decimals(const Decimal& value, bool with_sign) {
  QString text = 金额文本(value, 2);
  if (with_sign && !text.startsWith(QLatin1Char('-'))) text.prepend(QLatin1Char('+'));
  return text;
}

// Text that does not parse counts as 0, which update_money then shows with the neutral trend.
Decimal amount_of(const QString& text) {
  return Decimal::try_parse(text.trimmed()).value_or(Decimal(0));
}

// Goes through text with three fixed decimals, so a box holding 0.1 becomes exactly 0.100 and not
// the nearest binary fraction. A missing box gives 0, which the stop check takes as no limit.
Decimal spin_amount(const QDoubleSpinBox* spin) {
  if (spin == nullptr) return Decimal(0);
  return Decimal::parse(QString::number(spin->value(), 'f', 3));
}

// A copy of what the list needs from the engine's scheme state, so the display half of
// refresh_scheme_cells holds no pointer into the engine. While has_state is false, profit and
// active are mere defaults and must not be shown.
struct SchemeCell {
  QString id;
  bool has_state = false;
  Decimal profit;
  bool active = true;
};

// Any of a scheme's six real counts.
bool has_real_activity(const std::optional<BettingExecutionLedgerSchemeSummary>& real) {
  return real && (real->platform_order_count != 0 || real->effective_bet_count != 0 ||
                  real->settled_count != 0 || real->cancelled_count != 0 || real->open_count != 0 ||
                  real->manual_review_count != 0);
}

// An empty status matches no list, so callers need no check of their own.
bool one_of(std::optional<LedgerStatus> status, std::initializer_list<LedgerStatus> statuses) {
  return status && std::find(statuses.begin(), statuses.end(), *status) != statuses.end();
}

// How far an order has come, for status_can_replace. Equal ranks may follow each other in either
// direction, as Submitted and Confirmed do at 40. An empty status, and one absent from the table,
// ranks 0; such statuses need their own branch before ranks are compared.
int rank_of(std::optional<LedgerStatus> status) {
  using S = LedgerStatus;
  static const std::pair<S, int> ranks[] = {{S::Draft, 10},
                                            {S::Prechecked, 20},
                                            {S::SubmitInFlight, 30},
                                            {S::AcceptedWaitDraw, 40},
                                            {S::Submitted, 40},
                                            {S::Confirmed, 40},
                                            {S::SettlementPending, 50},
                                            {S::Cancelled, 60},
                                            {S::Settled, 60}};
  for (const auto& [s, rank] : ranks) {
    if (status == s) return rank;
  }
  return 0;
}

}  // namespace 智能投注运行指标_文件

// scheme_list is a getter, called anew at each cell refresh; an empty function or a null list just
// skips that refresh.
SmartBettingRuntimeMetrics::SmartBettingRuntimeMetrics(
    SmartBettingPageContext& page, SmartBettingAutoBettingPanel& panel, QDoubleSpinBox* profit_stop,
    QDoubleSpinBox* loss_stop, SmartBettingRecordTable& records,
    SmartBettingReturnSettings& returns, std::function<SchemeListPanel*()> scheme_list)
    : m_page(page),
      m_panel(panel),
      m_profit_stop(profit_stop),
      m_loss_stop(loss_stop),
      m_records(records),
      m_returns(returns),
      m_scheme_list(std::move(scheme_list)) {}

// Either source is enough. Without an attached run object the engine alone decides.
bool SmartBettingRuntimeMetrics::run_active() const {
  return m_page.引擎().运行中() || (m_run != nullptr && m_run->运行进行中());
}

// With no run object attached the mode counts as simulated, and the stop check then measures the
// simulated profit.
bool SmartBettingRuntimeMetrics::real_run() const { return m_run != nullptr && m_run->真实运行(); }

// Newer metrics overwrite those still waiting, so a burst of updates costs one refresh of the
// labels with the last values.
void SmartBettingRuntimeMetrics::更新指标(const betting_engine_records::EngineMetrics& metrics) {
  if (m_disposing) return;
  m_pending_metrics = metrics;
  schedule();
}

// Ids gather in a set: a scheme reported ten times before the flush is read from the engine once.
// A blank id still schedules, but a flush with nothing else pending returns early.
void SmartBettingRuntimeMetrics::更新方案运行态(const QString& scheme_id) {
  if (m_disposing) return;
  const QString id = scheme_id.trimmed();
  if (!id.isEmpty()) m_pending_ids.insert(id);
  schedule();
}

void SmartBettingRuntimeMetrics::应用回头运行态(const betting_return_rules::RuntimeView& runtime) {
  if (m_disposing) return;
  m_pending_runtime = runtime;
  schedule();
}

// The reason is folded onto one line for the tooltip. An empty one is replaced by a default text,
// because status_content reads an empty reason as no stop noted and would then depend on the
// engine's status alone.
void SmartBettingRuntimeMetrics::记住停止原因(const QString& reason) {
  m_stop_reason = reason.simplified();
  if (m_stop_reason.isEmpty()) m_stop_reason = QStringLiteral("自动投注已停止");
  refresh_status();
}

// Must run before the first record of a new run arrives: old progress entries would otherwise
// compete for the latest issue in status_content. The real profit and summary are left as last
// reported, and the label changes at the next refresh.
void SmartBettingRuntimeMetrics::开始新运行() {
  m_stop_reason.clear();
  m_progress.clear();
}

// The first request sets the time; later ones join it and their own delay is ignored until flush()
// has run.
void SmartBettingRuntimeMetrics::schedule(int delay_ms) {
  if (m_queued) return;
  m_queued = true;
  QPointer<QWidget> page(m_page.页面());
  时钟::延后执行(m_page.页面(), std::max(0, delay_ms), [this, page] {
    // Members are touched only while the page widget still exists, as the delayed call can come
    // after the page has gone.
    if (page != nullptr) flush();
  });
}

void SmartBettingRuntimeMetrics::flush() {
  // Cleared before the work, so that an update arriving during the refresh can queue the next
  // flush. Set back at the end, it would swallow that request and leave the update pending.
  m_queued = false;
  if (m_disposing) return;
  // The pending values are moved out first. Whatever the steps below bring in lands in the emptied
  // members and waits for the next flush instead of being overwritten or lost.
  auto metrics = std::exchange(m_pending_metrics, std::nullopt);
  auto ids = std::exchange(m_pending_ids, {});
  auto runtime = std::exchange(m_pending_runtime, std::nullopt);
  if (!metrics && ids.empty() && !runtime) return;
  QElapsedTimer started;
  started.start();
  if (!ids.empty()) refresh_scheme_cells(ids);
  if (metrics) apply_metrics(*metrics);
  if (runtime) m_returns.apply_runtime(*runtime);
  log_slow_step("合并刷新运行态控件", started,
                QStringLiteral("方案数=%1, 指标=%2, 回头=%3")
                    .arg(ids.size())
                    .arg(metrics.has_value())
                    .arg(runtime.has_value()),
                60);
}

// The issue number tells whether a peak exists: a blank one gives the "no peak yet" text, whatever
// the value.
QString SmartBettingRuntimeMetrics::peak_tooltip(const QString& title, const Decimal& value,
                                                 const QString& issue) {
  if (issue.trimmed().isEmpty()) {
    return title + QStringLiteral("：当前统计窗口内尚未形成非零峰值。");
  }
  return QStringLiteral("%1：%2 元；发生于第 %3 期。")
      .arg(title, 智能投注运行指标_文件::two_decimals(value, true), issue.trimmed());
}

// Writes one amount to the label of its title and to those of the title's legacy names. Text,
// tooltip and trend are each compared first, so an unchanged figure causes no relayout or
// restyling.
void SmartBettingRuntimeMetrics::update_money(const QString& title, const QString& amount_text,
                                              const QString& tooltip, bool signed_value) {
  using namespace 智能投注运行指标_文件;
  const Decimal amount = amount_of(amount_text);
  const QString text = two_decimals(amount, signed_value);
  // The trend follows the unrounded amount, not the text: a gain too small to show in two decimals
  // is still positive.
  const QString trend = amount > Decimal(0)   ? QStringLiteral("positive")
                        : amount < Decimal(0) ? QStringLiteral("negative")
                                              : QStringLiteral("neutral");
  QStringList titles{title};
  titles += SmartBettingAutoBettingPanel::legacy_metric_titles(title);
  std::set<QLabel*> seen;
  for (const QString& name : titles) {
    QLabel* label = m_panel.metric_label(name);
    // Several titles can lead to the same label; the set keeps it from being handled twice.
    if (label == nullptr || !seen.insert(label).second) continue;
    if (label->text() != text) label->setText(text);
    if (label->toolTip() != tooltip) label->setToolTip(tooltip);
    if (label->property("trend").toString() != trend) {
      label->setProperty("trend", trend);
      // Qt does not re-evaluate style sheet selectors when a dynamic property changes. Without
      // unpolish and polish the label would keep the colour of its former trend.
      label->style()->unpolish(label);
      label->style()->polish(label);
    }
  }
}

// Labels and status come first, so the figures that trigger a stop are on screen when it happens.
// If the stop check fires, the record table's consistency check and the listener are skipped for
// these metrics.
void SmartBettingRuntimeMetrics::apply_metrics(const betting_engine_records::EngineMetrics& m) {
  const auto text = [](const Decimal& value) { return value.to_qstring(); };
  update_money(QStringLiteral("模拟盈亏"), text(m.simulate_profit),
               QStringLiteral("当前本地模拟运行账本的累计盈亏，不包含任何真实平台订单。"), true);
  update_money(QStringLiteral("模拟最大盈利"), text(m.simulate_max_profit),
               peak_tooltip(QStringLiteral("模拟累计盈亏历史最高点"), m.simulate_max_profit,
                            m.simulate_max_profit_issue),
               true);
  update_money(QStringLiteral("模拟最大亏损"), text(m.simulate_max_loss),
               peak_tooltip(QStringLiteral("模拟累计盈亏历史最低点"), m.simulate_max_loss,
                            m.simulate_max_loss_issue),
               true);
  update_money(QStringLiteral("模拟投注"), text(m.simulate_bet),
               QStringLiteral("当前本地模拟运行账本的累计投注金额，不包含真实平台订单。"), false);
  update_money(QStringLiteral("模拟单期最大投注"), text(m.simulate_max_issue_bet),
               peak_tooltip(QStringLiteral("同一期全部模拟方案合计投注峰值"),
                            m.simulate_max_issue_bet, m.simulate_max_issue_bet_issue),
               false);
  const auto set = [this](const QString& title, const QString& value) {
    QLabel* label = m_panel.metric_label(title);
    if (label != nullptr && label->text() != value) label->setText(value);
  };
  set(QStringLiteral("最大连中"), QString::number(m.max_consecutive_hit));
  set(QStringLiteral("最大连挂"), QString::number(m.max_consecutive_miss));
  set(QStringLiteral("准确率"),
      m.accuracy.quantize(Decimal::parse("0.1")).to_qstring() + QStringLiteral("%"));
  set(QStringLiteral("投注期数"), QString::number(m.total_bet_issues));
  set(QStringLiteral("投注记录"), QString::number(m.total_records));
  // These metrics are passed on so that the status matches the figures just shown and not a newer
  // state of the engine.
  refresh_status(m);
  if (enforce_profit_loss_stop(QStringLiteral("运行指标刷新"), m)) return;
  if (m.total_records > 0) m_records.schedule_consistency_check(120);
  if (m_listener) m_listener(m);
}

// Asks the engine to stop once the current profit reaches a limit, and returns true only when it
// did. With a loss limit of 500 it fires at -500 and below, not at -499.99; with a profit limit of
// 300 it fires from 300 up. A limit of 0 is off.
bool SmartBettingRuntimeMetrics::enforce_profit_loss_stop(
    const QString& source, const betting_engine_records::EngineMetrics& metrics) {
  using namespace 智能投注运行指标_文件;
  // Without this check a limit once reached would ask for another stop at every refresh after the
  // run has ended.
  if (!run_active()) return false;
  // A real run counts what the platform settled (the ledger's summary).
  const bool real = real_run();
  // In a real run the metrics argument is not read at all, which lets 更新真实执行指标 pass an empty one.
  // m_real_profit has to be up to date before the call.
  const Decimal current = real ? m_real_profit : metrics.simulate_profit;
  const QString mode = real ? QStringLiteral("真实") : QStringLiteral("模拟");
  const QString basis = real ? QStringLiteral("平台累计真实盈亏") : QStringLiteral("本地模拟盈亏");
  const Decimal profit_limit = spin_amount(m_profit_stop);
  const Decimal loss_limit = spin_amount(m_loss_stop);
  QString reason;
  if (profit_limit > Decimal(0) && current >= profit_limit) {
    reason = QStringLiteral("%1止盈触发：%2 %3 元，已达到止盈 %4 元。")
                 .arg(mode, basis, two_decimals(current, false), two_decimals(profit_limit, false));
  } else if (loss_limit > Decimal(0) && current <= -loss_limit) {
    reason = QStringLiteral("%1止损触发：%2 %3 元，已达到亏损上限 %4 元。")
                 .arg(mode, basis, two_decimals(current, false), two_decimals(loss_limit, false));
  }
  if (reason.isEmpty()) return false;
  if (!source.isEmpty()) reason += QStringLiteral(" 来源：%1。").arg(source);
  指标日志()->warn("智能投注账号级止盈止损触发：{}", reason.toStdString());
  m_page.引擎().停止(reason);
  return true;
}

// The money labels change at once here, without waiting for flush(); only the scheme cells go
// through the merged refresh.
void SmartBettingRuntimeMetrics::更新真实执行指标(const BettingExecutionLedgerSummary& s) {
  if (m_disposing) return;
  const auto text = [](const Decimal& value) { return value.to_qstring(); };
  update_money(QStringLiteral("真实盈亏"), text(s.profit_amount),
               QStringLiteral("当前平台登录会话统计起点以来，平台已结算订单的累计真实盈亏。"),
               true);
  update_money(QStringLiteral("真实最大盈利"), text(s.max_profit_amount),
               peak_tooltip(QStringLiteral("真实累计盈亏历史最高点"), s.max_profit_amount,
                            s.max_profit_issue),
               true);
  update_money(
      QStringLiteral("真实最大亏损"), text(s.max_loss_amount),
      peak_tooltip(QStringLiteral("真实累计盈亏历史最低点"), s.max_loss_amount, s.max_loss_issue),
      true);
  update_money(QStringLiteral("真实投注"), text(s.bet_amount),
               QStringLiteral("当前统计起点以来，平台已受理且金额归属可信的真实订单累计投入；已撤单"
                              "不计累计投入。"),
               false);
  update_money(
      QStringLiteral("真实单期最大投注"), text(s.max_issue_bet_amount),
      peak_tooltip(QStringLiteral("同一期全部真实方案合计投注峰值（已撤单仍反映当时资金占用）"),
                   s.max_issue_bet_amount, s.max_issue_bet_issue),
      false);
  // Both are stored before the steps below: the stop check reads the profit, and the queued cell
  // refresh looks up each scheme in the summary.
  m_real_profit = s.profit_amount;
  m_real_summary = s;
  // The schemes with real orders show them in the list.
  for (const auto& [key, scheme] : s.by_scheme) {
    if (!scheme.scheme_id.isEmpty()) m_pending_ids.insert(scheme.scheme_id);
  }
  if (!m_pending_ids.empty()) schedule();
  enforce_profit_loss_stop(QStringLiteral("平台回写"), {});
}

// Works out both list cells and their tooltips from its arguments alone. No simulated profit means
// the engine has no state for the scheme and shows "--" in place of a zero.
SmartBettingRuntimeMetrics::SchemeCellText SmartBettingRuntimeMetrics::scheme_cell_text(
    const std::optional<Decimal>& simulated_profit, bool active, bool running,
    const std::optional<BettingExecutionLedgerSchemeSummary>& real) {
  using namespace 智能投注运行指标_文件;
  const auto money = [](const Decimal& value) { return two_decimals(value, false); };
  const QString simulated =
      simulated_profit ? two_decimals(*simulated_profit, true) : QStringLiteral("--");
  const bool activity = has_real_activity(real);
  SchemeCellText out;
  out.profit = simulated;
  out.profit_tooltip = QStringLiteral("模拟方案盈亏：") + simulated;
  QString real_status;
  if (activity) {
    // A settled result outranks open and cancelled orders in the profit cell. With 2 settled, 1
    // open and a platform profit of 35, the cell reads "实" followed by +35.00. If none of the
    // three counts is above 0, the simulated figure stays.
    if (real->settled_count > 0) {
      out.profit = QStringLiteral("实") + two_decimals(real->profit_amount, true);
    } else if (real->open_count > 0) {
      out.profit = QStringLiteral("实待结");
    } else if (real->cancelled_count > 0) {
      out.profit = QStringLiteral("实撤单");
    }
    // The simulated profit stays as the tooltip's first line, since the cell itself may now show
    // the real one.
    QStringList lines = {
        out.profit_tooltip,
        QStringLiteral("真实订单：%1 笔").arg(real->platform_order_count),
        QStringLiteral("真实有效下注：%1 笔 / %2")
            .arg(real->effective_bet_count)
            .arg(money(real->bet_amount)),
        QStringLiteral("真实已结算：%1 笔").arg(real->settled_count),
        QStringLiteral("平台返奖：%1").arg(money(real->payout_amount)),
        QStringLiteral("平台盈亏：%1").arg(two_decimals(real->profit_amount, true))};
    if (real->open_count != 0)
      lines << QStringLiteral("待复核/待结算：%1 笔").arg(real->open_count);
    if (real->cancelled_count != 0) {
      lines << QStringLiteral("已撤单：%1 笔").arg(real->cancelled_count);
    }
    if (real->manual_review_count != 0) {
      lines << QStringLiteral("需要人工复核：%1 笔").arg(real->manual_review_count);
    }
    out.profit_tooltip = lines.join(QLatin1Char('\n'));
    // The order is the reverse of the profit cell's: what still needs work comes first. The same 2
    // settled and 1 open orders give "待结算" here, although the profit cell already shows the
    // settled amount.
    real_status = real->manual_review_count > 0 ? QStringLiteral("待复核")
                  : real->open_count > 0        ? QStringLiteral("待结算")
                  : real->settled_count > 0     ? QStringLiteral("已结算")
                  : real->cancelled_count > 0   ? QStringLiteral("已撤单")
                                                : QString();
  }
  using betting_scheme::SchemeStatus;
  const QString enabled = betting_scheme::scheme_status_text(SchemeStatus::Enabled);
  // The real status fills the cell only for a scheme without engine state. Otherwise paused,
  // running or enabled is shown, and the real orders appear in the tooltip's counts.
  if (!simulated_profit) {
    out.status = real_status.isEmpty() ? enabled : real_status;
  } else if (!active) {
    out.status = betting_scheme::scheme_status_text(SchemeStatus::Paused);
  } else {
    out.status = running ? QStringLiteral("运行中") : enabled;
  }
  out.status_tooltip = out.status;
  if (activity) {
    out.status_tooltip +=
        QStringLiteral("\n真实订单 %1 笔，已结算 %2 笔，待结算 %3 笔，待复核 %4 笔。")
            .arg(real->platform_order_count)
            .arg(real->settled_count)
            .arg(real->open_count)
            .arg(real->manual_review_count);
  }
  return out;
}

// Keeps the last accepted status of each real order for the status label. Simulated records and
// those without an issue number are ignored.
void SmartBettingRuntimeMetrics::跟踪平台进度(const BettingExecutionLedgerRecord& record) {
  if (!record.is_real()) return;
  const QString issue = record.issue_no.trimmed();
  const std::optional<LedgerStatus> word = record.latest_status();
  if (issue.isEmpty()) return;
  // The execution id identifies an order; without one, scheme, issue and rule together do, so that
  // repeated reports of one order update a single entry and do not raise the order count.
  const QString key = record.execution_id.trimmed().isEmpty()
                          ? QStringLiteral("%1|%2|%3").arg(record.scheme_id, issue, record.rule_id)
                          : record.execution_id.trimmed();
  const auto found = m_progress.find(key);
  // The status order holds within one issue only. When a key comes back with another issue, the
  // entry is overwritten whatever its old status, for it now describes a new order.
  if (found != m_progress.end() && found->second.first == issue &&
      !status_can_replace(found->second.second, word)) {
    return;
  }
  m_progress[key] = {issue, word};
  // Trims by issue, not by entry: the 80 greatest issue numbers, compared as text, keep all their
  // entries. With 240 entries over 80 issues and one more for a smaller issue, just that one goes;
  // 241 entries over 80 issues or fewer all stay.
  if (m_progress.size() > 240) {
    std::set<QString> issues;
    for (const auto& [k, entry] : m_progress) issues.insert(entry.first);
    std::set<QString> kept;
    for (auto it = issues.rbegin(); it != issues.rend() && kept.size() < 80; ++it) kept.insert(*it);
    for (auto it = m_progress.begin(); it != m_progress.end();) {
      it = kept.count(it->second.first) ? std::next(it) : m_progress.erase(it);
    }
  }
  refresh_status();
}

// Decides whether a report may overwrite the known status of the same order, as reports can arrive
// late or out of order. A repeated status is accepted; a terminal one gives way to no other.
bool SmartBettingRuntimeMetrics::status_can_replace(std::optional<LedgerStatus> current,
                                                    std::optional<LedgerStatus> incoming) {
  using namespace 智能投注运行指标_文件;
  using S = LedgerStatus;
  if (current == incoming) return true;
  if (current && is_terminal_ledger_status(*current)) return false;
  // An unclear receipt may be resolved by a later status but must not fall back to a stage before
  // submission. These statuses rank 0, so by rank alone a late Draft at 10 would replace them.
  if (one_of(current, {S::ReceiptAmbiguous, S::Unknown})) {
    return !one_of(incoming, {S::Draft, S::Prechecked, S::SubmitInFlight});
  }
  // These have no rank either and would lose to SubmitInFlight at 30, hiding the problem; they are
  // let in before the comparison.
  if (one_of(incoming, {S::ReceiptAmbiguous, S::Unknown, S::Failed, S::Blocked})) return true;
  // SettlementPending at 50 refuses a late Confirmed at 40, while Submitted and Confirmed, both
  // 40, may replace each other.
  return rank_of(incoming) >= rank_of(current);
}

// Picks text, tooltip and colour by the first case that fits: not running, simulated, real without
// orders yet, then the orders of the latest issue. The order of the checks is the priority, so
// moving one changes what a mixed issue shows.
SmartBettingRuntimeMetrics::StatusContent SmartBettingRuntimeMetrics::status_content(
    const betting_engine_records::EngineMetrics& metrics) const {
  using namespace 智能投注运行指标_文件;
  const QString idle = QStringLiteral("#aab4c3");
  const QString blue = QStringLiteral("#69c8ff");
  if (!run_active()) {
    // Either sign is enough: a remembered reason shows as stopped even if the engine's metrics do
    // not say so yet, and a stopped engine without a reason gets a general text.
    if (!m_stop_reason.isEmpty() ||
        metrics.status == betting_engine_records::EngineStatus::已停止) {
      const QString reason =
          m_stop_reason.isEmpty() ? QStringLiteral("自动投注已经停止。") : m_stop_reason;
      return {
          QStringLiteral("已停止｜等待重新开启"),
          QStringLiteral("当前阶段：自动投注已停止\n停止原因：%1\n下一步：检查原因后，由用户手动"
                         "重新开启。")
              .arg(reason),
          idle};
    }
    return {QStringLiteral("未运行｜等待开启"),
            QStringLiteral(
                "当前阶段：自动投注未开启\n下一步：确认方案、模式和风控设置后，由用户手动开启。"),
            idle};
  }
  if (!real_run()) {
    const int pending = m_records.pending_count();
    if (pending > 0) {
      return {QStringLiteral("模拟｜等待开奖（%1笔）").arg(pending),
              QStringLiteral(
                  "当前模式：本地模拟\n当前阶段：等待开奖，共 %1 笔\n说明：不会调用任何真实平"
                  "台下单接口。")
                  .arg(pending),
              blue};
    }
    return {QStringLiteral("模拟｜准备下一期"),
            QStringLiteral("当前模式：本地模拟\n当前阶段：准备下一期方案，不会提交真实订单。"),
            blue};
  }
  if (m_progress.empty()) {
    return {QStringLiteral("真实｜准备下一期"),
            QStringLiteral("当前模式：真实投注\n当前阶段：正在准备下一期方案和平台预审。"), blue};
  }
  // The greatest issue as text is the latest, which fits numbers of equal width. Orders of earlier
  // issues, even unfinished ones, do not count below.
  QString latest;
  for (const auto& [key, entry] : m_progress) latest = std::max(latest, entry.first);
  std::vector<std::optional<LedgerStatus>> words;
  for (const auto& [key, entry] : m_progress) {
    if (entry.first == latest) words.push_back(entry.second);
  }
  const int n = static_cast<int>(words.size());
  const QString head =
      QStringLiteral("当前模式：真实投注\n当前期号：%1\n当前方案订单：%2 笔\n").arg(latest).arg(n);
  // The count covers all orders of the issue, not just those in the state shown. Two Confirmed and
  // one Unknown give "真实｜核对回执（3笔）"; a single order gets no suffix.
  const QString suffix = n > 1 ? QStringLiteral("（%1笔）").arg(n) : QString();
  using S = LedgerStatus;
  const auto any = [&](std::initializer_list<S> set) {
    return std::any_of(words.begin(), words.end(), [&](const auto& w) { return one_of(w, set); });
  };
  // From here one matching order decides for the whole issue, with problems first, so an unclear
  // receipt is not hidden behind orders that went well.
  if (any({S::Unknown, S::ReceiptAmbiguous})) {
    return {
        QStringLiteral("真实｜核对回执") + suffix,
        head +
            QStringLiteral(
                "当前阶段：平台回执尚未完全确认\n系统动作：只读查单恢复，禁止重复发送同一期订单。"),
        QStringLiteral("#ff8095")};
  }
  if (any({S::Failed, S::Blocked})) {
    return {QStringLiteral("真实｜本期未提交") + suffix,
            head + QStringLiteral("当前阶段：本期请求未发出或平台已明确拒绝\n系统动作：隔离本期记录"
                                  "并继续衔接后续新期。"),
            QStringLiteral("#ff8095")};
  }
  if (any({S::Draft, S::Prechecked, S::SubmitInFlight})) {
    return {QStringLiteral("真实｜正在提交") + suffix,
            head + QStringLiteral("当前阶段：订单正在提交\n安全保护：已启用同方案同期防重复。"),
            blue};
  }
  // Tested before the accepted states: once one order of the issue is waiting for its settlement,
  // the label moves on from waiting for the draw.
  if (any({S::SettlementPending})) {
    return {QStringLiteral("真实｜同步结算") + suffix,
            head + QStringLiteral("当前阶段：平台已开奖，正在同步完整返奖和盈亏\n策略动作：金额完整"
                                  "前不推进下一期倍投。"),
            QStringLiteral("#7cb7ff")};
  }
  if (any({S::Confirmed, S::Submitted, S::AcceptedWaitDraw})) {
    return {
        QStringLiteral("真实｜等待开奖") + suffix,
        head +
            QStringLiteral(
                "当前阶段：平台已受理，等待开奖和实际结算\n系统动作：自动追踪开奖和平台订单状态。"),
        blue};
  }
  // Completion needs every order to be settled or cancelled. The list is not empty here, because
  // the latest issue was taken from an existing entry, so all_of cannot succeed on nothing.
  const bool done = std::all_of(words.begin(), words.end(), [](const auto& w) {
    return one_of(w, {S::Settled, S::Cancelled});
  });
  if (done) {
    return {QStringLiteral("真实｜本期处理完成"),
            head + QStringLiteral(
                       "当前阶段：本期订单已经进入明确终态\n系统动作：完成核对后准备下一期。"),
            QStringLiteral("#34e89a")};
  }
  // Reached by mixes that no case above covers, such as one settled order beside one whose status
  // is empty.
  return {QStringLiteral("真实｜运行中"),
          head + QStringLiteral("当前阶段：真实投注运行中，系统正在继续核对订单状态。"), blue};
}

// Without metrics from the caller, the engine's latest ones are used; that is how a new stop
// reason or ledger record refreshes the label on its own.
void SmartBettingRuntimeMetrics::refresh_status(
    const std::optional<betting_engine_records::EngineMetrics>& metrics) {
  QLabel* label = m_panel.metric_label(QStringLiteral("投注状态"));
  if (label == nullptr) return;
  const StatusContent content = status_content(metrics.value_or(m_page.引擎().最新指标()));
  if (label->text() != content.text) label->setText(content.text);
  if (label->toolTip() != content.tooltip) label->setToolTip(content.tooltip);
  // A style sheet repolishes the label: only when the colour changes.
  const QString style = QStringLiteral("color: %1; font-weight: 700;").arg(content.color);
  if (label->styleSheet() != style) label->setStyleSheet(style);
}

// Works in two steps: the first callback copies the wanted states out of the engine, the second
// turns the copies into list cells.
void SmartBettingRuntimeMetrics::refresh_scheme_cells(const std::set<QString>& ids) {
  using namespace 智能投注运行指标_文件;
  // Both callbacks work on copies, as the set passed in belongs to flush() and is gone once that
  // returns.
  const std::vector<QString> wanted(ids.begin(), ids.end());
  QPointer<QWidget> page(m_page.页面());
  m_page.引擎().读取<std::vector<SchemeCell>>(
      m_page.页面(),
      [wanted](BettingEngine& engine) {
        std::vector<SchemeCell> cells;
        for (const QString& id : wanted) {
          SchemeCell cell;
          cell.id = id;
          // The state pointer is used only inside this callback. An id unknown to the engine still
          // yields a cell, because the scheme may have real orders to show.
          if (const auto* state = engine.get_scheme_state(id)) {
            cell.has_state = true;
            cell.profit = state->cumulative_profit;
            cell.active = state->is_active;
          }
          cells.push_back(cell);
        }
        return cells;
      },
      [this, page](std::vector<SchemeCell> cells) {
        // The page is tested first: once it has gone, m_disposing must not be read through this.
        if (page == nullptr || m_disposing) return;
        SchemeListPanel* list = m_scheme_list ? m_scheme_list() : nullptr;
        if (list == nullptr) return;
        const bool running = m_page.引擎().运行中();
        for (const SchemeCell& cell : cells) {
          std::optional<BettingExecutionLedgerSchemeSummary> real;
          // The summary is looked up when the cells are shown, not when the read was requested, so
          // a ledger update in between is already included.
          if (m_real_summary) real = m_real_summary->scheme_summary(cell.id);
          // Without a runtime state and no real activity the row stays as it is.
          if (!cell.has_state && !has_real_activity(real)) continue;
          const SchemeCellText text =
              scheme_cell_text(cell.has_state ? std::optional<Decimal>(cell.profit) : std::nullopt,
                               cell.active, running, real);
          list->update_scheme_runtime(cell.id, text.profit, text.status, text.profit_tooltip,
                                      text.status_tooltip);
        }
      });
}
