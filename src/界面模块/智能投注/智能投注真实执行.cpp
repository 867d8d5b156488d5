/*
 * Takes a real-money run from the start request to the handled answer of each platform order. A
 * start goes through quick guards, a background scheme read, the first multiples and a dialog, and
 * leaves a confirmation that later bets are held against. Each bet is then merged or prepared
 * alone, checked in the background, submitted, and its failures are handed to the stop policies.
 * Results come back to this object through callbacks that first check it still exists. Two marks
 * tell stale work apart: m_run_generation, compared when a callback returns, and m_run_live, a
 * shared flag that submit jobs carry with them.
 */
#include "界面模块/智能投注/智能投注真实执行.h"

#include "common/后台任务.h"
#include "common/金额文本.h"
#include "数据模块/betting_platforms/execution_gates.h"
#include "数据模块/betting_platforms/order_preview.h"
#include "数据模块/betting_platforms/platform_adapter.h"
#include "数据模块/betting_platforms/platform_records.h"
#include "数据模块/betting_platforms/platform_request_scheduler.h"
#include "数据模块/betting_scheme_figures.h"
#include "数据模块/彩票开奖配置.h"
#include "日志模块/日志工具.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注方案计价.h"
#include "界面模块/智能投注/智能投注真实启动确认.h"
#include "界面模块/智能投注/智能投注页面上下文.h"

#include <QPointer>

namespace 智能投注真实执行_文件 {

constexpr const char* kLogger = "智能投注";

using SchemeSource =
    std::function<std::optional<betting_scheme::BettingScheme>(const QString& scheme_id)>;

// Background thread: the stored schemes of the ids (none for one that is gone).
std::vector<std::optional<betting_scheme::BettingScheme>> read_schemes(const SchemeSource& source,
                                                                       const QStringList& ids) {
  // One slot per id, in the order asked, so callers can index the result by their own id list: ids
  // A, X, B with X unreadable give A, none, B. Without a source, every slot is empty.
  std::vector<std::optional<betting_scheme::BettingScheme>> out;
  for (const QString& id : ids) {
    std::optional<betting_scheme::BettingScheme> scheme;
    if (source) {
      // The exception is caught per id, so one unreadable scheme leaves its own slot empty and the
      // rest are still read.
      try {
        scheme = source(id.trimmed());
      } catch (const std::exception& error) {
        获取日志器(kLogger)->warn("智能投注读取方案失败：scheme={} error={}", id,
                                  QString::fromUtf8(error.what()).left(80));
      }
    }
    out.push_back(std::move(scheme));
  }
  return out;
}

// The key falls back to the coin-base key when the account names none. The label comes from the
// matching pricing option, then from the built-in coin-base text, then from the key itself, so
// neither half of the pair is ever empty.
std::pair<QString, QString> pricing_of(const SmartBettingPlatformAccess& access) {
  QString key = access.计价单位().trimmed();
  if (key.isEmpty()) key = QStringLiteral("__coin_base__");
  QString label;
  if (const auto summary = access.账户摘要()) {
    for (const PlatformPricingOption& option : summary->pricing_options) {
      if (option.pricing_key == key) label = option.display_name;
    }
  }
  if (label.isEmpty()) {
    label = key == QLatin1String("__coin_base__") ? QStringLiteral("币本位") : key;
  }
  return {key, label};
}

QString scheme_ids_text(const std::vector<betting_engine_records::BetRecord>& records) {
  QStringList ids;
  for (const auto& record : records) ids << record.scheme_id;
  return ids.join(QLatin1Char(','));
}

// What the platform would debit for the scheme's first bet: the adapter's
// own draft (pure, nothing sent), else the scheme's own figures.
Decimal first_issue_debit(const PlatformAdapter& adapter,
                          const betting_scheme::BettingScheme& scheme, std::int64_t multiple) {
  // An adapter that cannot draft this scheme is no reason to refuse the start here: the figure is
  // only an estimate for the dialog, so the exception is logged and the fallback below is used.
  try {
    OrderPreviewRequest request;
    request.multiple = multiple;
    const Decimal total = build_order_preview_snapshot(adapter, scheme, request).draft.allbetmoney;
    // A total of zero or less counts as no answer and also falls through to the scheme's own
    // figures.
    if (total > Decimal(0)) return total;
  } catch (const std::exception& error) {
    获取日志器(kLogger)->info("智能投注首期扣款估算改用方案金额：scheme={} error={}",
                              scheme.scheme_id, QString::fromUtf8(error.what()).left(80));
  }
  // The fallback grows linearly: a base cost of 20 at multiple 3 gives 60.
  return betting_scheme_figures::base_cost(scheme) * Decimal(multiple);
}

}  // namespace 智能投注真实执行_文件

namespace sexec = 智能投注真实执行_文件;

// The ledger and engine fall back to default ones when the dependencies bring none. Both read
// m_dependencies and not the moved-from parameter, so that member has to be declared before them.
// The merge queue hands its groups to prepare, the same entry a single bet takes.
SmartBettingRealExecutor::SmartBettingRealExecutor(
    SmartBettingPageContext& page, SmartBettingRealExecutionDependencies dependencies,
    QObject* parent)
    : QObject(parent),
      m_page(page),
      m_dependencies(std::move(dependencies)),
      m_ledger(m_dependencies.ledger ? m_dependencies.ledger
                                     : std::make_shared<BettingExecutionLedger>()),
      m_engine(m_dependencies.engine ? m_dependencies.engine
                                     : std::make_shared<SmartBettingHostRealEngine>(page.引擎())),
      m_queue(QStringLiteral("智能投注真实执行")),
      m_merge(this, [this](std::vector<BetRecord> records) { prepare(std::move(records)); }) {}

SmartBettingRealExecutor::~SmartBettingRealExecutor() {
  // Waiting jobs are dropped; a running one ends on its own and its result
  // finds no receiver. Records it left in flight wait for the order query.
  m_queue.关闭();
}

std::optional<Decimal> SmartBettingRealExecutor::亏损上限() const {
  if (!m_confirmed) return std::nullopt;
  return m_confirmed->ceiling;
}

// Results are keyed by bet record id and come from refused preparations as well as from submits,
// so an entry here does not prove that anything was sent.
std::optional<BettingExecutionSubmitResult> SmartBettingRealExecutor::最近提交结果(
    const QString& record_id) const {
  const auto found = m_latest.find(record_id);
  if (found == m_latest.end()) return std::nullopt;
  return found->second;
}

// Submit jobs are counted by m_submits and queued jobs by m_background. The scheme read of a start
// is in neither, so a start under way does not make this false.
bool SmartBettingRealExecutor::空闲() const {
  return m_merge.空() && m_submits.empty() && m_background == 0;
}

void SmartBettingRealExecutor::status(const QString& text) { m_page.写状态(text); }

void SmartBettingRealExecutor::in_background(std::function<void()> job) {
  // Counted before the job is queued, so a waiting job already makes 空闲 false. The matching
  // decrement is posted back to this object after the job has returned; the counter is not touched
  // from the background thread.
  ++m_background;
  后台任务::投递目标 receiver(this);
  QPointer<SmartBettingRealExecutor> self(this);
  m_queue.加入([job = std::move(job), receiver, self](const 取消令牌&) {
    job();
    receiver([self] {
      if (self != nullptr) --self->m_background;
    });
  });
}

// ---- The real-start confirmation -------------------------------------------

void SmartBettingRealExecutor::refuse_start(const QString& reason,
                                            const std::function<void(bool)>& done,
                                            RealBlockTopic topic) {
  // Pending start and confirmation are cleared before the prompt is shown, so whatever runs while
  // it is open already finds no start under way. `done` comes last, after the user has been told.
  m_start_pending = false;
  m_confirmed.reset();
  status(QStringLiteral("真实投注未开启：") + reason);
  if (m_dependencies.refusal_prompt) {
    m_dependencies.refusal_prompt(reason, topic);
  } else {
    m_page.对话框().警告(m_page.页面(), QStringLiteral("真实投注未开启"), reason);
  }
  if (done) done(false);
}

// Gives the copy taken at confirmation, with the live prize and the run's lottery already applied,
// which can differ from what the store holds. None means the caller has to read the store.
std::optional<betting_scheme::BettingScheme> SmartBettingRealExecutor::known_scheme(
    const QString& scheme_id) const {
  const auto found = m_schemes.find(scheme_id.trimmed());
  if (found == m_schemes.end()) return std::nullopt;
  return found->second;
}

// Without an availability hook this answers false, meaning not blocked; the start pre-check, by
// contrast, refuses when its hook is absent.
bool SmartBettingRealExecutor::不可用时保持模拟(bool show_prompt) {
  return m_dependencies.availability && m_dependencies.availability(show_prompt);
}

// Returns before the decision is made: the chain goes on through schemes_read and confirm_start.
// `done` gets the answer once, whether the start is confirmed, refused, cancelled or superseded,
// unless this object is destroyed first.
void SmartBettingRealExecutor::请求真实启动(const QStringList& scheme_ids,
                                            std::function<void(bool)> done) {
  // Ends the former run and moves the generation on, so an older start still waiting for its
  // callback gives up with done(false). This must come before the generation is captured below, or
  // the new start would void itself.
  运行已停止(QStringLiteral("开始新的真实投注确认"));
  m_schemes.clear();
  m_start_pending = true;
  // Cheap guards before the scheme read; the start pre-check decides again
  // on what the page holds when the run is confirmed.
  SmartBettingPlatformAccess* access = m_page.平台会话().平台访问();
  if (access == nullptr)
    return refuse_start(QStringLiteral("平台会话尚未就绪，请先登录投注平台。"), done);
  const SmartBettingPlatformSnapshot snapshot = access->当前快照();
  if (!snapshot.已登录外部平台()) {
    return refuse_start(QStringLiteral("请先登录投注平台，再开启真实投注。"), done);
  }
  if (!access->适配器()) return refuse_start(QStringLiteral("未找到投注平台适配器。"), done);
  if (scheme_ids.isEmpty()) return refuse_start(QStringLiteral("当前没有已启用的投注方案。"), done);
  if (QString reason = SmartBettingRealReadiness::钱包未读原因(debit_wallet_of(*access));
      !reason.isEmpty()) {
    return refuse_start(reason, done, RealBlockTopic::余额);
  }
  // The store is a file: read off the GUI thread, the start goes on here.
  const quint64 generation = m_run_generation;
  // Both checks in the callbacks are needed: the pointer covers an executor that is gone, the
  // generation a start that was stopped or replaced while the file was read.
  QPointer<SmartBettingRealExecutor> self(this);
  后台任务::运行(
      this,
      [source = m_dependencies.scheme, scheme_ids](const 取消令牌&) {
        return sexec::read_schemes(source, scheme_ids);
      },
      [self, generation, scheme_ids, done](SchemeLookup found) {
        if (self != nullptr && self->启动仍有效(generation, done))
          self->schemes_read(scheme_ids, std::move(found), done);
      },
      [self, generation, done](std::exception_ptr) {
        if (self != nullptr && self->启动仍有效(generation, done))
          self->refuse_start(QStringLiteral("方案读取失败，请刷新方案列表后再试。"), done);
      });
}

void SmartBettingRealExecutor::schemes_read(const QStringList& scheme_ids, SchemeLookup found,
                                            std::function<void(bool)> done) {
  // The login is looked at again because it may have changed while the schemes were read in the
  // background.
  SmartBettingPlatformAccess* access = m_page.平台会话().平台访问();
  if (access == nullptr || !access->当前快照().logged_in || !access->适配器()) {
    return refuse_start(QStringLiteral("平台登录状态已变化，请重新登录后再开启真实投注。"), done);
  }
  std::vector<betting_scheme::BettingScheme> schemes;
  for (qsizetype i = 0; i < scheme_ids.size(); ++i) {
    // One missing scheme refuses the whole start; the run never begins with fewer schemes than
    // were asked for.
    if (std::size_t(i) >= found.size() || !found[std::size_t(i)]) {
      return refuse_start(
          QStringLiteral("方案“%1”已不存在或无法读取，请刷新方案列表后再试。").arg(scheme_ids[i]),
          done);
    }
    schemes.push_back(std::move(*found[std::size_t(i)]));
  }
  if (m_dependencies.live_prize) {
    // The returned schemes replace the stored ones from here on, in the estimate, the pre-check
    // and the copies the run keeps. That is why 确认的实时奖金 can later read the prize from m_schemes.
    auto [live, reason] = m_dependencies.live_prize(access->当前快照().platform_id, schemes);
    if (!reason.isEmpty()) return refuse_start(reason, done);
    schemes = std::move(live);
  }
  QPointer<SmartBettingRealExecutor> self(this);
  // The engine answers through a callback, so the schemes are captured by copy and moved into
  // confirm_start only if the generation still matches.
  m_engine->读取首期倍数(this, schemes,
                         [self, generation = m_run_generation, schemes,
                          done](std::vector<std::int64_t> multiples) mutable {
                           if (self != nullptr && self->启动仍有效(generation, done)) {
                             self->confirm_start(std::move(schemes), std::move(multiples), done);
                           }
                         });
}

void SmartBettingRealExecutor::confirm_start(std::vector<betting_scheme::BettingScheme> schemes,
                                             std::vector<std::int64_t> multiples,
                                             std::function<void(bool)> done) {
  // Looked up afresh, since the platform session may have changed during the wait for the engine's
  // multiples.
  SmartBettingPlatformAccess* access = m_page.平台会话().平台访问();
  const std::shared_ptr<PlatformAdapter> adapter = access ? access->适配器() : nullptr;
  if (access == nullptr || !adapter || !access->当前快照().logged_in) {
    return refuse_start(QStringLiteral("平台登录状态已变化，请重新登录后再开启真实投注。"), done);
  }
  // This snapshot is what the user is shown and what the confirmation will hold; it is compared
  // with the present state again after the dialog closes.
  const SmartBettingPlatformSnapshot snapshot = access->当前快照();
  const PlatformWalletContext wallet = debit_wallet_of(*access);
  const auto [pricing_key, pricing_label] = sexec::pricing_of(*access);
  QString lottery =
      m_dependencies.lottery_code ? m_dependencies.lottery_code().trimmed() : QString();
  // The page's lottery wins over the schemes' own. front() relies on the list being non-empty,
  // which 请求真实启动 ensured by refusing an empty id list.
  if (lottery.isEmpty()) lottery = schemes.front().lottery_code;

  // All schemes are put on the one lottery of the run. With the page on A, schemes stored for B
  // and C both become A; with no lottery on the page, both become B, the first scheme's.
  for (betting_scheme::BettingScheme& scheme : schemes) {
    if (!lottery.isEmpty()) scheme.lottery_code = lottery;
  }
  // A start the pre-check refuses asks the user nothing.
  const RealStartBlock block =
      m_dependencies.start_check
          ? m_dependencies.start_check(lottery, schemes, multiples)
          : RealStartBlock{QStringLiteral("真实投注启动预审尚未就绪，不能开启真实投注。")};
  // A missing start_check hook has produced a refusal above, so no run is confirmed without the
  // pre-check having been asked.
  if (!block.通过()) return refuse_start(block.reason, done, block.topic);
  Decimal estimate(0);
  QStringList ids;
  for (std::size_t i = 0; i < schemes.size(); ++i) {
    // A missing multiple, or one below 1, counts as 1. With multiples {3} for two schemes of base
    // cost 20 and 10, the fallback figures add up to 20 * 3 + 10 * 1 = 70.
    const std::int64_t multiple =
        i < multiples.size() ? std::max<std::int64_t>(1, multiples[i]) : 1;
    estimate += sexec::first_issue_debit(*adapter, schemes[i], multiple);
    ids << schemes[i].scheme_id;
  }
  SmartBettingRealStartSummary summary;
  summary.platform_name =
      adapter->display_name().isEmpty() ? snapshot.platform_id : adapter->display_name();
  summary.masked_account = snapshot.masked_account;
  summary.lottery_name = 获取彩种名称(lottery);
  const std::optional<PlatformLine> line = adapter->get_line(snapshot.line_id);
  summary.line_name = line && !line->display_name.isEmpty() ? line->display_name : snapshot.line_id;
  summary.wallet_label = wallet.label;
  summary.wallet_balance_text = wallet.balance;
  summary.pricing_label = pricing_label;
  summary.scheme_count = int(schemes.size());
  summary.estimated_first_issue_debit = estimate;
  // Only a prefill for the dialog; the ceiling that binds the run is the one the user gives back.
  summary.suggested_ceiling = run_ceiling_prefill(
      m_dependencies.run_loss_stop ? m_dependencies.run_loss_stop() : std::nullopt, schemes,
      estimate);
  const quint64 generation = m_run_generation;
  // The call waits for the user while the state around it may change, so the generation is taken
  // just before it and both generation and snapshot are checked after it.
  const std::optional<Decimal> ceiling = m_page.对话框().确认真实启动(m_page.页面(), summary);
  // Stopped, switched or moved to another lottery while the user decided.
  if (!启动仍有效(generation, done)) return;
  // Cancelling is the user's own choice, so it gets a status line but no refusal prompt. No
  // confirmation needs clearing, because 运行已停止 dropped the former one when this start began.
  if (!ceiling) {
    m_start_pending = false;
    status(QStringLiteral("真实投注未开启：未确认真实投注的亏损上限。"));
    if (done) done(false);
    return;
  }
  // The whole snapshot is compared, so a changed line refuses the start just as a changed account
  // does: the user agreed to what the dialog showed.
  if (!(access->当前快照() == snapshot)) {
    return refuse_start(QStringLiteral("确认期间平台账号或线路已变化，请重新开启真实投注。"), done);
  }
  Confirmed confirmed;
  confirmed.snapshot = snapshot;
  confirmed.lottery_code = lottery;
  confirmed.wallet_key = wallet.key;
  confirmed.wallet_label = wallet.label;
  confirmed.pricing_key = pricing_key;
  confirmed.pricing_label = pricing_label;
  // A ceiling under the minimum is raised to it, not refused. If the minimum were 10, an entry of
  // 4 would become 10 and 50 would stay 50.
  confirmed.ceiling = std::max(*ceiling, kRealStartMinimumCeiling);
  confirmed.scheme_ids = ids;
  m_confirmed = confirmed;
  m_real_run = true;
  // The old flag is turned off and left to the jobs that hold it, and the new run gets a flag of
  // its own. Setting the same flag back to true would revive jobs of the former run still waiting
  // to submit.
  m_run_live->store(false);
  m_run_live = std::make_shared<std::atomic<bool>>(true);
  m_run_execution_ids.clear();
  if (m_dependencies.run_marker) m_dependencies.run_marker(true);
  m_latest.clear();
  // Keeps the adjusted copies by scheme id, so bets of this run are prepared from what was
  // confirmed even if the store is edited meanwhile.
  for (const betting_scheme::BettingScheme& scheme : schemes) m_schemes[scheme.scheme_id] = scheme;
  m_start_pending = false;
  status(QStringLiteral("真实投注已确认：亏损上限 %1 %2，下一期预计扣款 %3 %2。")
             .arg(金额文本(confirmed.ceiling), wallet.label, 金额文本(estimate)));
  if (done) done(true);
}

std::optional<Decimal> SmartBettingRealExecutor::确认的实时奖金(const QString& scheme_id) const {
  if (!m_confirmed) return std::nullopt;
  const auto found = m_schemes.find(scheme_id);
  if (found == m_schemes.end()) return std::nullopt;
  return found->second.odds_prize;
}

// ---- Bets of the run --------------------------------------------------------

void SmartBettingRealExecutor::运行已停止(const QString& /*reason*/) {
  // The new generation voids starts and preparations whose callbacks are still to come. Submits
  // already registered stay in m_submits and finish through finish_submit.
  ++m_run_generation;
  m_start_pending = false;
  // What waits for the submit lane sends nothing now; what went out settles by query.
  m_run_live->store(false);
  m_merge.清空();
  m_deferred.clear();
  m_deferred_after.clear();
  // The marker is lowered only if a confirmed run raised it, so stopping a simulation or an
  // unconfirmed start does not touch it.
  if (m_real_run && m_dependencies.run_marker) m_dependencies.run_marker(false);
  m_real_run = false;
  m_confirmed.reset();
}

// On a mismatch this has already called done(false), so the caller must simply return; refusing as
// well would call `done` a second time.
bool SmartBettingRealExecutor::启动仍有效(quint64 generation,
                                          const std::function<void(bool)>& done) const {
  if (generation == m_run_generation) return true;
  if (done) done(false);
  return false;
}

// True only when a standing confirmation was dropped. Cancelling a start that was still pending
// gives false, though the start is ended all the same.
bool SmartBettingRealExecutor::重置真实投注确认() {
  if (m_start_pending) {
    // A start under way was asked under what changed: it ends unconfirmed.
    m_start_pending = false;
    // The start's outstanding callback, or its open dialog, finds a different generation and ends
    // through 启动仍有效.
    ++m_run_generation;
  }
  if (!m_confirmed) return false;
  获取日志器(sexec::kLogger)
      ->info("智能投注真实投注确认已失效：platform={} lottery={}",
             m_confirmed->snapshot.platform_id, m_confirmed->lottery_code);
  // While the engine keeps running, m_real_run stays true. Later bets are then refused as having
  // lost their confirmation, not taken for bets that never had one.
  m_confirmed.reset();
  m_latest.clear();
  // What waits for the submit lane was confirmed under the old context: it
  // sends nothing; what went out settles by query.
  m_run_live->store(false);
  // No engine runs this confirmation (a start refused after it passed): the
  // real run ends with it, so nothing later mistakes a simulation for it.
  if (!m_engine->运行中()) 运行已停止(QStringLiteral("真实投注确认已失效"));
  return true;
}

// Two bets get the same key only if platform, line, wallet, pricing, lottery and issue all agree;
// bets for issues 101 and 102 therefore have different keys. All but lottery and issue come from
// the confirmation, because the record itself is not asked for them.
SmartBettingRealMergeQueue::Key SmartBettingRealExecutor::merge_key(const BetRecord& record) const {
  QString lottery = record.lottery_code.trimmed();
  if (lottery.isEmpty() && m_confirmed) lottery = m_confirmed->lottery_code;
  const Confirmed empty{};
  const Confirmed& c = m_confirmed ? *m_confirmed : empty;
  return {c.snapshot.platform_id,
          c.snapshot.line_id,
          c.wallet_key,
          c.pricing_key.isEmpty() ? QStringLiteral("__coin_base__") : c.pricing_key,
          lottery,
          record.issue_number.trimmed()};
}

void SmartBettingRealExecutor::真实投注已下单(const BetRecord& record) {
  // A bet without a positive amount and multiple goes no further: no ledger entry, no preparation.
  if (!(record.bet_amount > Decimal(0)) || record.multiplier <= 0) return;
  // Merging needs more than one confirmed scheme and a known issue. With schemes A and B and issue
  // 101 the bet waits in the queue; with A alone, or a blank issue, it is prepared at once.
  const bool merging =
      m_confirmed && m_confirmed->scheme_ids.size() > 1 && !record.issue_number.trimmed().isEmpty();
  if (merging) {
    m_merge.加入(merge_key(record), record, m_confirmed->scheme_ids);
    return;
  }
  prepare({record});
}

void SmartBettingRealExecutor::prepare(std::vector<BetRecord> records) {
  // Everything the check needs from the page is collected here, on the calling side, so that the
  // background job works on its own group and does not read this object's members.
  SmartBettingPlatformAccess* access = m_page.平台会话().平台访问();
  SmartBettingPrepareGroup group;
  group.real = true;
  group.ledger = m_ledger;
  const SmartBettingPlatformSnapshot now =
      access ? access->当前快照() : SmartBettingPlatformSnapshot{};
  // The confirmed platform goes before the present one, so a bet is never quietly redirected to a
  // platform the user switched to later.
  group.platform_id = m_confirmed ? m_confirmed->snapshot.platform_id : now.platform_id;
  if (access != nullptr) {
    group.adapter = access->适配器();
    group.scheduler = &access->请求调度();
    group.wallet_balance = debit_wallet_of(*access).amount;
    if (const auto summary = access->账户摘要()) group.account_mode = summary->account_mode_text;
  }
  // Logged in means logged in to the group's platform: with a confirmation for P1 and a login at
  // P2 this is false.
  group.logged_in = now.logged_in && now.platform_id == group.platform_id &&
                    is_outside_platform(group.platform_id);
  group.account_fingerprint = now.account_fingerprint;
  if (!m_confirmed) {
    // Without a confirmation the group is still prepared, but it carries a reason that blocks it.
    // m_real_run tells a confirmation that lapsed during the run from one that was never given.
    group.run_block_reason =
        m_real_run ? QStringLiteral("真实投注确认已失效，请重新点击开启自动投注并确认风险上限。")
                   : QStringLiteral("真实投注尚未经过用户确认，本单不会提交到真实平台。");
    group.line_id = now.line_id;
  } else {
    // The confirmed line and wallet: a change since is refused by the gates.
    group.line_id = m_confirmed->snapshot.line_id;
    group.wallet_key = m_confirmed->wallet_key;
    group.wallet_label = m_confirmed->wallet_label;
    group.pricing_key = m_confirmed->pricing_key;
    group.pricing_label = m_confirmed->pricing_label;
    // Only platform, account and login are compared here. The wallet balance above is the present
    // one, while line and wallet key stay as confirmed.
    if (now.platform_id != m_confirmed->snapshot.platform_id ||
        now.account_fingerprint != m_confirmed->snapshot.account_fingerprint || !now.logged_in) {
      group.run_block_reason =
          QStringLiteral("真实投注确认后的平台账号已变化，请重新开启真实投注后再提交。");
    }
  }
  if (!group.adapter || !is_outside_platform(group.platform_id)) {
    // No platform to send to: the bets are kept as local ones.
    in_background([ledger = m_ledger, records, platform = group.platform_id] {
      // All records of the group are written within one batch. A failed write is logged and the
      // loop goes on, so it does not keep the others from being recorded.
      ledger->batch_update([&] {
        for (const BetRecord& record : records) {
          const auto write = ledger->record_local_bet(
              record, is_outside_platform(platform) ? platform : LOCAL_PLATFORM_ID);
          if (!write.success) {
            获取日志器(sexec::kLogger)->warn("智能投注本地投注记账失败：{}", write.message);
          }
        }
      });
    });
    return;
  }
  for (const BetRecord& record : records) {
    group.members.push_back({record, known_scheme(record.scheme_id)});
  }
  后台任务::投递目标 receiver(this);
  QPointer<SmartBettingRealExecutor> self(this);
  const quint64 generation = m_run_generation;
  in_background([given = std::move(group), records, receiver, self, generation,
                 source = m_dependencies.scheme] {
    try {
      // A working copy is needed: the captured group is const inside this lambda, and members may
      // still be given a scheme.
      SmartBettingPrepareGroup group = given;
      // A scheme the run has no copy of is looked up in the store here.
      for (SmartBettingPrepareMember& member : group.members) {
        // front() is valid because read_schemes returns a slot for each id, even when the scheme
        // is gone; the member then simply stays without a scheme.
        if (!member.scheme)
          member.scheme = sexec::read_schemes(source, {member.record.scheme_id}).front();
      }
      SmartBettingPrepared prepared = 预审投注组(group);
      receiver([self, group, records, generation, prepared = std::move(prepared)]() mutable {
        if (self != nullptr) self->apply_prepared(records, group, std::move(prepared), generation);
      });
    } catch (const std::exception& error) {
      // Nothing was sent: preparing never calls a platform write.
      获取日志器(sexec::kLogger)
          ->warn("智能投注真实预审失败：schemes={} error={}", sexec::scheme_ids_text(records),
                 QString::fromUtf8(error.what()).left(120));
      const QString text = QStringLiteral("真实投注预审异常，本批方案未提交平台：") +
                           QString::fromUtf8(error.what()).left(80);
      // The message is not tied to the generation, so it is shown even if the run has stopped in
      // the meantime.
      receiver([self, text] {
        if (self != nullptr) self->status(text);
      });
    }
  });
}

void SmartBettingRealExecutor::apply_prepared(const std::vector<BetRecord>& records,
                                              const SmartBettingPrepareGroup& group,
                                              SmartBettingPrepared prepared, quint64 generation) {
  // The run stopped meanwhile: nothing of it leaves; its records stay unsent.
  const bool current = generation == m_run_generation && m_real_run;
  QStringList ids;
  QStringList schemes;
  for (const BetRecord& record : records) {
    ids << record.record_id;
    schemes << record.scheme_id;
  }
  // For a stopped run only a finished preparation is still processed, because its executions have
  // to be bound and shown. Moving bets to another issue or deferring schemes would start new work
  // for a run that is over.
  if (!current && prepared.decision != SmartBettingPrepareDecision::已预审) return;
  if (prepared.decision == SmartBettingPrepareDecision::平台已换期) {
    // The platform is already in a newer issue, so the records move there at once and no scheme is
    // deferred, unlike the closing case below.
    m_engine->改投期号(ids, prepared.platform_issue,
                       QStringLiteral("合并订单预审前发现平台期号已前进"), true, {});
    获取日志器(sexec::kLogger)
        ->info("智能投注旧期草稿重新排队：platform={} issue={} records={}", group.platform_id,
               prepared.platform_issue, ids.size());
    status(QStringLiteral("平台已进入 %1 期，%2 个旧期草稿已自动重新排队。")
               .arg(prepared.platform_issue)
               .arg(ids.size()));
    return;
  }
  // Too close to closing: nothing is submitted and the schemes wait in m_deferred until 平台期号已更新
  // sees a different issue. Deferred at 101, they ignore further news of 101 and resume at 102.
  if (prepared.decision == SmartBettingPrepareDecision::临近封盘) {
    m_engine->改投期号(ids, prepared.platform_issue,
                       QStringLiteral("平台已临近封盘，等待下一可投期"), false, {});
    for (const QString& id : schemes) m_deferred.insert(id.trimmed());
    m_deferred_after = prepared.platform_issue;
    // Earlier results of these records no longer describe them, since the records now wait for
    // another issue.
    for (const QString& id : ids) m_latest.erase(id);
    QPointer<SmartBettingRealExecutor> self(this);
    m_engine->读取记录副本(this, [self](std::vector<BetRecord> copies) {
      if (self != nullptr) self->m_page.记录视图().重建(copies);
    });
    status(QStringLiteral("%1 期已临近封盘，%2 个方案将等待下一期自动恢复。")
               .arg(prepared.platform_issue)
               .arg(ids.size()));
    return;
  }
  QString last_message;
  // Results line up with records by index; stopping at the shorter list keeps a partial answer
  // from reading past the end.
  for (std::size_t i = 0; i < records.size() && i < prepared.results.size(); ++i) {
    const std::optional<BettingExecutionPrepareResult>& result = prepared.results[i];
    if (!result) continue;
    last_message = result->message;
    // The engine's record is bound to an execution only after the ledger write succeeded, so it
    // does not point to an execution that was not stored.
    if (result->record && result->ledger_write && result->ledger_write->success) {
      m_engine->绑定执行(records[i].record_id, result->record->execution_id, group.platform_id,
                         group.account_fingerprint);
    }
    if (result->record) m_page.记录视图().更新执行记录(*result->record);
    // Success alone is not a release: a preparation may succeed and still carry a blocked reason,
    // and both are checked here and again for the stop policies.
    if (!result->success || !result->blocked_reason.isEmpty()) {
      获取日志器(sexec::kLogger)
          ->info("智能投注真实预审未放行：platform={} issue={} reason={}", group.platform_id,
                 records[i].issue_number, result->blocked_reason);
    }
  }
  for (const auto& [record_id, result] : prepared.blocked) {
    keep_result(record_id, result);
    last_message = result.message;
  }
  m_page.订单结算().订单扫描过期();
  // If an order goes on to submission, one of the closing status lines speaks for it instead.
  if (!last_message.isEmpty() && (!prepared.order || prepared.submit_members.empty()))
    status(last_message);
  // Every refusal goes to the stop policies; a stop voids the rest.
  for (std::size_t i = 0; current && i < records.size() && i < prepared.results.size(); ++i) {
    const std::optional<BettingExecutionPrepareResult>& result = prepared.results[i];
    if (!result) continue;
    const auto blocked =
        std::find_if(prepared.blocked.begin(), prepared.blocked.end(),
                     [&](const auto& entry) { return entry.first == records[i].record_id; });
    // A member in the blocked list hands both its preparation and its submit-style result to the
    // policies; one refused by preparation alone has no second result, hence the null.
    if (blocked != prepared.blocked.end()) {
      run_policies(records[i], &*result, &blocked->second);
    } else if (!result->success || !result->blocked_reason.trimmed().isEmpty()) {
      run_policies(records[i], &*result, nullptr);
    }
  }
  if (!prepared.order || prepared.submit_members.empty()) return;
  // Checked afresh and not through `current`: the stop policies just above may have ended the run,
  // and an order that passed must then stay unsent.
  if (generation != m_run_generation || !m_confirmed) {
    获取日志器(sexec::kLogger)
        ->info("智能投注运行已停止，预审通过的订单不再提交：platform={} schemes={}",
               group.platform_id, sexec::scheme_ids_text(records));
    return;
  }
  // Count and total are read before the next statement moves the members and the order away.
  const qsizetype count = qsizetype(prepared.submit_members.size());
  const Decimal total = prepared.order->draft.allbetmoney;
  start_submit(std::move(prepared.submit_members), std::move(*prepared.order), records);
  if (count > 1) {
    status(QStringLiteral(
               "合并投注已把 %1 个方案打包为 1 个平台订单，实际扣款 %2 %3，真实提交转入后台。")
               .arg(count)
               .arg(金额文本(total), group.wallet_label.isEmpty() ? QStringLiteral("当前钱包")
                                                                  : group.wallet_label));
  } else {
    status(QStringLiteral("真实投注提交前准备已通过，真实提交转入后台。"));
  }
}

void SmartBettingRealExecutor::start_submit(std::vector<SmartBettingSubmitMember> members,
                                            PlatformOrderPreviewSnapshot order,
                                            const std::vector<BetRecord>& records) {
  SmartBettingPlatformAccess* access = m_page.平台会话().平台访问();
  SubmitEntry entry;
  // Builds one record per member in member order, since apply_submit_results pairs the two lists
  // by index. A member with no matching record gets a blank one holding only its id.
  for (const SmartBettingSubmitMember& member : members) {
    const auto own = std::find_if(records.begin(), records.end(), [&](const BetRecord& r) {
      return r.record_id == member.bet_record_id;
    });
    BetRecord record;
    if (own != records.end()) {
      record = *own;
    } else {
      record.record_id = member.bet_record_id;
    }
    entry.records.push_back(std::move(record));
  }
  entry.job.members = std::move(members);
  entry.job.order = std::move(order);
  entry.job.ledger = m_ledger;
  entry.job.sleep = m_dependencies.sleep;
  SmartBettingSubmitContext& context = entry.job.context;
  // The caller has made sure there is at least one member, which front() depends on.
  context.platform_id = entry.job.members.front().prepared.platform_id;
  context.confirmed_by_user = m_confirmed.has_value();
  if (m_confirmed) context.loss_ceiling = m_confirmed->ceiling;
  // The context takes the ids of earlier orders before this order's own are added. The first order
  // sees an empty list and adds E1 and E2; the second sees E1 and E2, but not its own.
  context.run_execution_ids = m_run_execution_ids;
  for (const SmartBettingSubmitMember& member : entry.job.members) {
    if (member.prepared.record) m_run_execution_ids << member.prepared.record->execution_id;
  }
  // The flag is shared, not copied by value: when the run stops, a job already queued sees it turn
  // false.
  context.run_live = m_run_live;
  if (access != nullptr) {
    entry.started = access->当前快照();
    entry.job.adapter = access->适配器();
    entry.job.scheduler = &access->请求调度();
    // Line and wallet are those in force now, not the confirmed ones, and `started` is kept so
    // that the answer can later be checked against the same login and line.
    context.line_id = entry.started.line_id;
    const PlatformWalletContext wallet = debit_wallet_of(*access);
    context.wallet_key = wallet.key;
    context.wallet_label = wallet.label;
    context.wallet_balance = wallet.amount;
  }
  if (entry.job.scheduler == nullptr) entry.job.scheduler = &platform_request_scheduler();
  const quint64 id = ++m_next_submit;
  // The job is copied before the entry is moved into the map. The entry is registered before the
  // background work starts, so the finishing callback finds it.
  SmartBettingSubmitJob job = entry.job;
  m_submits.emplace(id, std::move(entry));
  QPointer<SmartBettingRealExecutor> self(this);
  后台任务::运行(
      this, [job](const 取消令牌&) { return 执行真实提交作业(job); },
      [self, id](SmartBettingSubmitOutcome outcome) {
        if (self != nullptr) self->finish_submit(id, std::move(outcome));
      },
      [self, id](std::exception_ptr) {
        if (self != nullptr) self->finish_unreadable(id);
      });
}

void SmartBettingRealExecutor::finish_submit(quint64 id, SmartBettingSubmitOutcome outcome) {
  const auto found = m_submits.find(id);
  // An id is handled once; a second finish for it finds nothing and does nothing.
  if (found == m_submits.end()) return;
  SubmitEntry entry = std::move(found->second);
  // Removed before the results are applied, so submit_done no longer counts this order as under
  // way.
  m_submits.erase(found);
  // An outcome that did not reach the sent stage is applied without asking whether the login still
  // matches, because it brings no platform answer to attribute.
  if (outcome.stage != RealSubmitStage::Sent) {
    apply_submit_results(entry, outcome.members, outcome.transient_not_sent);
    submit_done();
    return;
  }
  SmartBettingPlatformAccess* access = m_page.平台会话().平台访问();
  if (access == nullptr || !access->仍然有效(entry.started)) {
    // Login, platform or line changed meanwhile: the answer (and its order
    // ids) is in the ledger already; the run of the new context learns it
    // from the order query.
    获取日志器(sexec::kLogger)
        ->info("智能投注真实提交结果已过期，交由订单状态复核：platform={} issue={}",
               entry.job.context.platform_id, entry.job.order.draft.bet_no);
    status(
        QStringLiteral("平台登录或线路已变化，本单提交结果交由订单状态查询复核，不会重复提交。"));
    // The results are not applied to this run, so neither the success handling nor the stop
    // policies see them; the order check scheduled here takes over.
    m_page.订单结算().订单扫描过期();
    m_page.订单结算().安排订单复核(1500);
    submit_done();
    return;
  }
  apply_submit_results(entry, outcome.members, false);
  submit_done();
}

void SmartBettingRealExecutor::finish_unreadable(quint64 id) {
  const auto found = m_submits.find(id);
  if (found == m_submits.end()) return;
  SubmitEntry entry = std::move(found->second);
  m_submits.erase(found);
  // Raised right after the entry leaves m_submits, so 提交任务进行中 stays true across the handover and
  // the settlement side is not told too early that submitting has ended.
  ++m_write_backs;
  后台任务::投递目标 receiver(this);
  QPointer<SmartBettingRealExecutor> self(this);
  in_background([entry, receiver, self] {
    // The job ended with an exception, so there is no outcome to read. The results are made from
    // the job itself and written in the background, then go the same way as ordinary ones.
    std::vector<BettingExecutionSubmitResult> results = 写回无法读取的提交结果(entry.job);
    receiver([self, entry, results = std::move(results)] {
      if (self == nullptr) return;
      --self->m_write_backs;
      self->apply_submit_results(entry, results, false);
      self->submit_done();
    });
  });
}

void SmartBettingRealExecutor::submit_done() {
  // Told once the last order is through: of two running submits, the first to finish reports
  // nothing and the second does. Callers apply the results first, so the policies have run by
  // then.
  if (m_submits.empty() && m_write_backs == 0) m_page.订单结算().提交任务已结束();
}

void SmartBettingRealExecutor::run_policies(const BetRecord& record,
                                            const BettingExecutionPrepareResult* prepared,
                                            const BettingExecutionSubmitResult* submitted) {
  // An earlier member's policy may have stopped the run; the remaining members of the same loop
  // then end here.
  if (!真实运行中()) return;
  m_page.订单结算().执行失败策略(record, prepared, submitted);
}

void SmartBettingRealExecutor::keep_result(const QString& record_id,
                                           const BettingExecutionSubmitResult& result) {
  m_latest[record_id] = result;
  if (result.record) m_page.记录视图().更新执行记录(*result.record);
}

void SmartBettingRealExecutor::apply_submit_results(
    const SubmitEntry& entry, const std::vector<BettingExecutionSubmitResult>& results,
    bool transient_not_sent) {
  const SmartBettingSubmitJob& job = entry.job;
  bool any_success = false;
  // Starts false for an empty list, so no results can never read as full success.
  bool all_success = !results.empty();
  for (std::size_t i = 0; i < results.size() && i < job.members.size(); ++i) {
    const BettingExecutionSubmitResult& result = results[i];
    keep_result(job.members[i].bet_record_id, result);
    any_success = any_success || result.success;
    all_success = all_success && result.success;
    if (!result.success) {
      const QString reason =
          result.blocked_reason.isEmpty() ? result.message : result.blocked_reason;
      if (i == 0) {
        获取日志器(sexec::kLogger)
            ->info("智能投注平台后台真实提交未完成：platform={} issue={} reason={}",
                   job.context.platform_id, job.order.draft.bet_no, reason);
      } else {
        获取日志器(sexec::kLogger)
            ->info("智能投注合并投注子方案回写未完成：platform={} issue={} reason={}",
                   job.context.platform_id, job.order.draft.bet_no, reason);
      }
    }
  }
  m_page.订单结算().订单扫描过期();
  // One success is enough for a refresh, even when other members of the merged order failed.
  if (any_success) m_page.平台会话().安排只读刷新(true);
  if (results.empty()) return;
  // A single order shows its own message. For merged ones, full success is tested before the
  // not-sent case; one success and one failure with transient_not_sent false ends in the last
  // branch, which asks for the platform order to be confirmed first.
  if (job.members.size() == 1) {
    status(results.front().message);
  } else if (all_success) {
    status(QStringLiteral("合并投注已把 %1 个方案作为 1 个平台订单提交并回写账本。")
               .arg(job.members.size()));
  } else if (transient_not_sent) {
    status(QStringLiteral(
        "本批方案因平台临近封盘、换期或短时维护确认未提交；正在等待下一可投期自动重新出号。"));
  } else {
    status(
        QStringLiteral("平台已受理合并订单，但子订单回执复核未全部通过；本批方案已暂停，确认平台订"
                       "单前不要重复提交。"));
  }
  // Every failed or unclear member goes to the stop policies; a stop voids the rest.
  for (std::size_t i = 0; i < results.size() && i < job.members.size(); ++i) {
    // The status is already written when the policies run, so a message of theirs is not
    // overwritten by the one above.
    if (results[i].success) continue;
    const BetRecord& record = i < entry.records.size() ? entry.records[i] : BetRecord{};
    run_policies(record, &job.members[i].prepared, &results[i]);
  }
}

// Lets a run survive a change of line. Without moving the confirmed snapshot, later bets would be
// prepared with the old line, while ceiling, wallet and pricing stay as the user confirmed them.
void SmartBettingRealExecutor::确认线路已迁移() {
  SmartBettingPlatformAccess* access = m_page.平台会话().平台访问();
  if (!m_confirmed || access == nullptr) return;
  const SmartBettingPlatformSnapshot now = access->当前快照();
  // Only the line moves; another account or platform is no part of the confirmation.
  if (!now.logged_in || now.platform_id != m_confirmed->snapshot.platform_id ||
      now.account_fingerprint != m_confirmed->snapshot.account_fingerprint) {
    return;
  }
  获取日志器(sexec::kLogger)
      ->info("智能投注真实投注确认随线路迁移：platform={} line={}->{}", now.platform_id,
             m_confirmed->snapshot.line_id, now.line_id);
  m_confirmed->snapshot = now;
}

// Both halves are needed: the engine also runs simulations, and m_real_run alone can be true
// before the engine has started.
bool SmartBettingRealExecutor::真实运行中() const { return m_real_run && m_engine->运行中(); }

// Narrower than 空闲: preparations running in the background are not counted here, only bets waiting
// to merge and submits or write-backs not yet finished.
bool SmartBettingRealExecutor::有在途提交() const { return !m_merge.空() || 提交任务进行中(); }

bool SmartBettingRealExecutor::提交任务进行中() const {
  return !m_submits.empty() || m_write_backs > 0;
}

void SmartBettingRealExecutor::丢弃提交结果(const QString& record_id) { m_latest.erase(record_id); }

// All deferred schemes share one m_deferred_after, so the latest call decides which issue has to
// pass. Without a confirmation nothing is deferred, as there is no real run to resume.
void SmartBettingRealExecutor::延后方案(const QString& scheme_id, const QString& after_issue) {
  const QString id = scheme_id.trimmed();
  if (id.isEmpty() || !m_confirmed) return;
  m_deferred.insert(id);
  m_deferred_after = after_issue.trimmed();
}

void SmartBettingRealExecutor::平台期号已更新(const PlatformIssueSnapshot& snapshot) {
  const QString issue = snapshot.issue_no.trimmed();
  if (!m_confirmed || m_deferred.empty() || !m_engine->运行中()) return;
  // An unknown sale state does not hold the schemes back; only an explicit "not open" does.
  if (!snapshot.ready_for_preview() || (snapshot.sale_open && !*snapshot.sale_open)) return;
  // A test for a different issue, not a later one: issue numbers are text and are not ordered
  // here.
  if (issue.isEmpty() || issue == m_deferred_after) return;
  QStringList ids(m_deferred.begin(), m_deferred.end());
  // Cleared before the engine is called, so a scheme deferred again during that call is not wiped
  // out; the ids were copied first.
  m_deferred.clear();
  m_deferred_after.clear();
  m_engine->重新出号(ids, issue);
  获取日志器(sexec::kLogger)->info("智能投注顺延方案恢复：issue={} schemes={}", issue, ids.size());
  status(QStringLiteral("平台已进入 %1 期，%2 个顺延方案正在按最新开奖重新出号。")
             .arg(issue)
             .arg(ids.size()));
}
