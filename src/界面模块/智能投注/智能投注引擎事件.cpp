/*
 * Turns the engine's signals into changes of the betting page. Each signal runs its handler under
 * 守护执行, which logs an exception and puts the page back into simulation mode. Work that cannot
 * wait, such as passing on a real bet or unlocking the page after a stop, is done at once; view
 * changes are made directly or, when defer() says so, marked in m_deferred. That store later hands
 * the merged marks back through 写回延后变化, because this class is its sink.
 */
#include "界面模块/智能投注/智能投注引擎事件.h"

#include "common/金额文本.h"
#include "日志模块/日志工具.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注页面上下文.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QWidget>

#include <exception>
#include <utility>

namespace 智能投注引擎事件_文件 {

日志器 事件日志() { return 获取日志器("智能投注"); }

using betting_engine_records::BetRecord;
using betting_engine_records::DrawStatus;

QString result_word(DrawStatus status) {
  switch (status) {
    case DrawStatus::中:
      return QStringLiteral("命中");
    case DrawStatus::挂:
      return QStringLiteral("未中");
    default:
      return betting_engine_records::draw_status_text(status);
  }
}

}  // namespace 智能投注引擎事件_文件

void log_slow_step(const char* action, const QElapsedTimer& started, const QString& details,
                   double threshold_ms) {
  const double elapsed = static_cast<double>(started.nsecsElapsed()) / 1e6;
  // The limit itself counts as slow: 80,000,000 ns is 80.0 ms and is logged at a threshold of 80.
  if (elapsed < threshold_ms) return;
  智能投注引擎事件_文件::事件日志()->warn("智能投注界面{}耗时 {:.1f}ms，详情={}", action, elapsed,
                                          details.toStdString());
}

// The store keeps only a reference to this object while it is being constructed. The page widget
// is its context, so scheduled flushes are bounded by the page's lifetime.
SmartBettingEngineEvents::SmartBettingEngineEvents(SmartBettingPageContext& page)
    : m_page(page), m_deferred(page.页面(), *this) {}

// Call it once per object: a second call would connect every lambda again, and each bet would be
// handled twice. The page is the context object of each connection, so Qt runs the handlers on the
// page's thread and drops the connections when the page is destroyed.
void SmartBettingEngineEvents::连接引擎() {
  SmartBettingEngineHost* host = &m_page.引擎();
  QWidget* page = m_page.页面();
  using Host = SmartBettingEngineHost;
  QObject::connect(host, &Host::bet_placed, page,
                   [this](const betting_engine_records::BetRecord& record) {
                     守护执行(QStringLiteral("新增投注记录"), [&] { 新增投注(record); });
                   });
  QObject::connect(host, &Host::draw_judged, page,
                   [this](const betting_engine_records::BetRecord& record) {
                     守护执行(QStringLiteral("结算投注记录"), [&] { 开奖判定(record); });
                   });
  QObject::connect(host, &Host::record_updated, page,
                   [this](const betting_engine_records::BetRecord& record, const QString& message) {
                     守护执行(QStringLiteral("更新投注记录"), [&] { 记录修正(record, message); });
                   });
  QObject::connect(host, &Host::scheme_cycle_reset, page,
                   [this](const QString& scheme_id, const QString& reason) {
                     守护执行(QStringLiteral("方案周期重算"),
                              [&] { 方案周期重算(scheme_id, reason); });
                   });
  QObject::connect(host, &Host::scheme_paused, page,
                   [this](const QString& scheme_id, const QString& reason) {
                     守护执行(QStringLiteral("方案暂停"), [&] { 方案暂停(scheme_id, reason); });
                   });
  QObject::connect(host, &Host::metrics_updated, page,
                   [this](const betting_engine_records::EngineMetrics& metrics) {
                     守护执行(QStringLiteral("刷新运行指标"), [&] { 指标更新(metrics); });
                   });
  QObject::connect(host, &Host::return_strategy_updated, page,
                   [this](const betting_return_rules::RuntimeView& runtime) {
                     守护执行(QStringLiteral("刷新回头策略"), [&] { 回头策略更新(runtime); });
                   });
  QObject::connect(host, &Host::engine_stopped, page, [this](const QString& reason) {
    // The false keeps a failing stop handler from stopping the engine again while it is still
    // reporting its stop.
    守护执行(
        QStringLiteral("停止投注引擎"), [&] { 引擎停止(reason); }, false);
  });
}

void SmartBettingEngineEvents::守护执行(const QString& action, const std::function<void()>& handler,
                                        bool stop_engine) {
  using namespace 智能投注引擎事件_文件;
  try {
    handler();
    return;
  } catch (const std::exception& error) {
    事件日志()->error("智能投注引擎界面回调异常：{}：{}", action, error.what());
  } catch (...) {
    事件日志()->error("智能投注引擎界面回调异常：{}", action);
  }
  const QString status = action + QStringLiteral("异常，自动投注已安全停止；不会自动重复提交。");
  // Each step on its own: a failing one must not keep the page from its
  // safe state.
  const auto step = [](const char* what, const std::function<void()>& run) {
    try {
      run();
    } catch (const std::exception& error) {
      事件日志()->error("智能投注引擎回调异常后的{}失败：{}", what, error.what());
    }
  };
  if (stop_engine && run_active()) {
    // Set before the stop, because 引擎停止 picks it up and writes it last; otherwise the ordinary
    // stop message would cover the error. Without an active run it stays empty, so that no later
    // stop shows it.
    m_safe_stop_status = status;
    step("停机清理", [&] { m_page.引擎().停止(action + QStringLiteral("异常，系统已安全停止")); });
  }
  // 引擎停止 makes the same three resets, but it may be the very handler that failed, or may not run
  // at all when no run was active.
  step("模拟模式切换", [&] { m_page.回到模拟模式(); });
  step("真实确认重置", [&] { m_page.真实执行().重置真实投注确认(); });
  step("开关复位", [&] { m_page.显示自动投注已关闭(); });
  m_page.写状态(status);
}

void SmartBettingEngineEvents::show_record(const betting_engine_records::BetRecord& record,
                                           const QString& status, bool added,
                                           const char* cost_action) {
  // A deferred record is not kept itself: its scheme id is marked and the flush rebuilds the whole
  // table, so added and updated records need no distinction here.
  if (defer()) {
    m_deferred.标记记录(record);
    m_deferred.标记状态(status);
    return;
  }
  QElapsedTimer started;
  started.start();
  if (added) {
    m_page.记录视图().添加记录(record);
  } else {
    m_page.记录视图().更新记录(record);
  }
  m_page.运行视图().更新方案运行态(record.scheme_id);
  m_page.写状态(status);
  log_slow_step(cost_action, started,
                QStringLiteral("方案=%1, 期号=%2").arg(record.scheme_name, record.issue_number),
                80);
}

QString SmartBettingEngineEvents::scheme_name(const QString& scheme_id) {
  // A return rule resets every scheme at once: the names come from the
  // records already seen, the store (a file each) only for one never seen.
  const auto known = m_names.find(scheme_id);
  if (known != m_names.end()) return known->second;
  const QString name = m_page.方案名称(scheme_id);
  // An empty name is not cached, so the next call asks again. Until then the first eight
  // characters stand in: the id "a1b2c3d4e5f6" shows as "a1b2c3d4".
  if (!name.isEmpty()) m_names[scheme_id] = name;
  return name.isEmpty() ? scheme_id.left(8) : name;
}

void SmartBettingEngineEvents::remember_name(const betting_engine_records::BetRecord& record) {
  const QString id = record.scheme_id.trimmed();
  // The key is trimmed, as the ids in 方案暂停 and 方案周期重算 are, so the lookups match. A newer record's
  // name replaces the cached one, which picks up a renamed scheme.
  if (!id.isEmpty() && !record.scheme_name.isEmpty()) m_names[id] = record.scheme_name;
}

bool SmartBettingEngineEvents::run_active() const {
  return m_page.引擎().运行中() || (m_run != nullptr && m_run->运行进行中());
}

void SmartBettingEngineEvents::新增投注(betting_engine_records::BetRecord record) {
  remember_name(record);
  QString status = QStringLiteral("方案「%1」第 %2 轮投注 %3 元，期号 %4")
                       .arg(record.scheme_name)
                       .arg(record.round_number)
                       .arg(金额文本(record.bet_amount), record.issue_number);
  if (run_active()) {
    // This comes before show_record, which returns early when deferring; a real bet must not
    // depend on that.
    if (real_run() && record.bet_amount > Decimal(0) && record.multiplier > 0) {
      // The platform path runs whether the tab is in front or behind.
      m_page.真实执行().真实投注已下单(record);
    }
    // The opposite of the amount and multiplier test above: either one at zero or below is enough,
    // so an amount of 2 with multiplier 0 is only watched. A simulated bet with both above zero
    // takes neither branch and keeps the first status text.
    if (!(record.bet_amount > Decimal(0)) || record.multiplier <= 0) {
      // Watched only: judged by its numbers, nothing goes to a platform.
      status = QStringLiteral("方案「%1」第 %2 轮 0 倍观望，本期不下注。")
                   .arg(record.scheme_name)
                   .arg(record.round_number);
      const QString note = QStringLiteral("0倍观望：未提交平台，按号码判中挂并推进倍投。");
      record.remark = record.remark.isEmpty() ? note : record.remark + QStringLiteral("；") + note;
    }
  }
  show_record(record, status, true, "新增投注记录");
}

void SmartBettingEngineEvents::开奖判定(const betting_engine_records::BetRecord& record) {
  using namespace 智能投注引擎事件_文件;
  // A late result from another session is dropped whole, so it changes neither the table, the
  // scheme nor the status line.
  if (!m_page.引擎().属于当前会话(record)) return;
  // All four texts go in through one arg call, so a scheme name that contains "%2" is not itself
  // filled in.
  const QString status =
      QStringLiteral("方案「%1」期号 %2 %3，盈亏 %4")
          .arg(record.scheme_name, record.issue_number, result_word(record.draw_status),
               betting_engine_records::signed_amount_text(record.profit_loss));
  show_record(record, status, false, "更新开奖记录");
}

void SmartBettingEngineEvents::记录修正(const betting_engine_records::BetRecord& record,
                                        const QString& message) {
  if (!m_page.引擎().属于当前会话(record)) return;
  show_record(record, message, false, "修正投注记录");
}

void SmartBettingEngineEvents::方案暂停(const QString& scheme_id, const QString& reason) {
  const QString id = scheme_id.trimmed();
  const QString name = scheme_name(id);
  const QString message = QStringLiteral("方案「%1」已暂停：%2").arg(name, reason);
  if (defer()) {
    m_deferred.标记方案(id);
    // A warning, unlike a status, survives later status marks until the flush, so a pause stays
    // visible among the messages that follow it.
    m_deferred.标记警告(message);
    return;
  }
  m_page.运行视图().更新方案运行态(id);
  // The dialog appears only with no active run. During a run, or when the event was deferred, the
  // status line alone carries the message.
  if (!run_active()) {
    m_page.对话框().警告(
        m_page.页面(), QStringLiteral("方案已暂停"),
        QStringLiteral("方案「%1」当前配置无法继续执行，系统已停止该方案继续下注。\n\n触发原因：%2"
                       "\n\n请检查金额、倍投档位和本轮边界后，再决定是否重新启用。")
            .arg(name, reason));
  }
  m_page.写状态(message);
}

void SmartBettingEngineEvents::方案周期重算(const QString& scheme_id, const QString& reason) {
  const QString id = scheme_id.trimmed();
  const QString message =
      QStringLiteral("方案「%1」本轮已归档重算：%2").arg(scheme_name(id), reason);
  if (defer()) {
    m_deferred.标记方案(id);
    m_deferred.标记状态(message);
    return;
  }
  m_page.运行视图().更新方案运行态(id);
  m_page.写状态(message);
}

void SmartBettingEngineEvents::指标更新(const betting_engine_records::EngineMetrics& metrics) {
  if (defer()) {
    m_deferred.标记指标(metrics);
    return;
  }
  m_page.运行视图().更新指标(metrics);
}

void SmartBettingEngineEvents::回头策略更新(const betting_return_rules::RuntimeView& runtime) {
  if (defer()) {
    m_deferred.标记回头运行态(runtime);
    return;
  }
  m_page.运行视图().应用回头运行态(runtime);
}

void SmartBettingEngineEvents::引擎停止(const QString& reason) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  // Works on a copy, since replace changes the string in place. Runs of whitespace become one
  // blank, so a reason of several lines is remembered as one; a blank reason gets the default
  // below.
  QString remembered = QString(reason).replace(blanks, QStringLiteral(" ")).trimmed();
  if (remembered.isEmpty()) remembered = QStringLiteral("自动投注已停止");
  m_page.运行视图().记住停止原因(remembered);
  // From here to the switch reset nothing asks defer(): the end of the run, the configuration
  // unlock and the return to simulation must take effect even if the page is behind. Only the
  // scheme list and status line wait.
  m_page.真实执行().运行已停止(remembered);
  m_page.订单结算().运行状态变化(false);
  m_page.设置方案配置锁定(false);
  m_page.记录视图().同步清空按钮();
  m_page.回到模拟模式();
  m_page.真实执行().重置真实投注确认();
  m_page.显示自动投注已关闭();
  const QString message = QStringLiteral("自动投注已停止：") + reason;
  if (defer()) {
    m_deferred.标记方案列表();
    // Taken at the moment of the stop; a later metrics mark would still replace them before the
    // flush.
    m_deferred.标记指标(m_page.引擎().最新指标());
    m_deferred.标记状态(message);
  } else {
    m_page.刷新方案列表();
    m_page.写状态(message);
  }
  if (!m_safe_stop_status.isEmpty()) {
    // The exchange empties the member, so the next ordinary stop does not show this error again.
    // Writing after the normal message makes this the text that remains, also when deferred, as a
    // status mark overwrites the one before.
    const QString last = std::exchange(m_safe_stop_status, QString());
    if (defer()) {
      m_deferred.标记状态(last);
    } else {
      m_page.写状态(last);
    }
  }
}

void SmartBettingEngineEvents::写回延后变化(const SmartBettingDeferredUpdates& updates) {
  // Must be declared before cost, which refers to it: locals are destroyed in reverse order, so
  // the timer still exists when the destructor logs.
  QElapsedTimer started;
  started.start();
  // Logged however the write-back ends.
  struct CostLog {
    const QElapsedTimer& started;
    const SmartBettingDeferredUpdates& updates;
    ~CostLog() {
      log_slow_step("补刷后台界面变化", started,
                    QStringLiteral("重建表格=%1, 刷新方案=%2, 方案数=%3")
                        .arg(updates.record_table_dirty)
                        .arg(updates.scheme_list_dirty)
                        .arg(updates.scheme_ids.size()),
                    120);
    }
  } cost{started, updates};
  const bool dirty =
      updates.record_table_dirty || updates.scheme_list_dirty || !updates.scheme_ids.empty();
  if (updates.record_table_dirty) {
    // Copies made on the engine's thread; the table is rebuilt once.
    m_page.引擎().读取记录副本(m_page.页面(),
                               [this](std::vector<betting_engine_records::BetRecord> records) {
                                 m_page.记录视图().重建(records);
                               });
  }
  if (updates.scheme_list_dirty) m_page.刷新方案列表();
  for (const QString& id : updates.scheme_ids) m_page.运行视图().更新方案运行态(id);
  if (updates.metrics) {
    m_page.运行视图().更新指标(*updates.metrics);
  } else if (dirty) {
    // Records or schemes changed but no metrics event came in the meantime, so the engine's
    // current figures are fetched to match. A batch holding only a status text skips both
    // branches.
    m_page.运行视图().更新指标(m_page.引擎().最新指标());
  }
  if (updates.return_runtime) m_page.运行视图().应用回头运行态(*updates.return_runtime);
  if (!updates.warning.isEmpty()) {
    // The warning wins even over a newer status; that status is then not shown at all, because the
    // batch is gone after this call.
    m_page.写状态(updates.warning);
  } else if (!updates.status.isEmpty()) {
    m_page.写状态(updates.status);
  }
}
