#pragma once

// moc reads only the class below; the betting headers hold identifiers it does not parse.
#ifndef Q_MOC_RUN
#include "common/串行后台队列.h"
#include "界面模块/智能投注/智能投注外围接口.h"
#include "界面模块/智能投注/智能投注真实合并队列.h"
#include "界面模块/智能投注/智能投注真实就绪.h"
#include "界面模块/智能投注/智能投注真实执行引擎.h"
#include "界面模块/智能投注/智能投注真实提交作业.h"
#include "界面模块/智能投注/智能投注真实预审.h"
#else
class SmartBettingRealExecution {};
#endif

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class SmartBettingPageContext;

struct SmartBettingRealExecutionDependencies {
  // None: the program's ledger.
  std::shared_ptr<BettingExecutionLedger> ledger;
  // The stored scheme of an id; none when it is gone.
  std::function<std::optional<betting_scheme::BettingScheme>(const QString& scheme_id)> scheme;
  // The page's lottery code.
  std::function<QString()> lottery_code;
  // None: the page's engine on its thread.
  std::shared_ptr<SmartBettingRealEngine> engine;
  // The issue re-check's waits; none: the submit job's thread sleeps.
  SubmitRecheckSleeper sleep;
  // Copies of the schemes carrying the login's live prize, or the reason one
  // has none. A real run never bets on a scheme's saved prize; none: the
  // schemes as stored (stand-in platforms of tests).
  std::function<std::pair<std::vector<betting_scheme::BettingScheme>, QString>(
      const QString& platform_id, const std::vector<betting_scheme::BettingScheme>& schemes)>
      live_prize;
  // The start pre-check of a real run (the page's readiness) on the run's
  // lottery, the calibrated copies and each one's first multiple: the first
  // reason it may not start. Reads page state only; none: no real run starts.
  std::function<RealStartBlock(const QString& lottery_code,
                               const std::vector<betting_scheme::BettingScheme>& schemes,
                               const std::vector<std::int64_t>& first_multiples)>
      start_check;
  // The page's availability check of real betting (it says why when not);
  // none: not checked here, the start request refuses on its own.
  std::function<bool(bool show_prompt)> availability;
  // Tells the user why real betting did not start; none: a plain warning.
  std::function<void(const QString& reason, RealBlockTopic topic)> refusal_prompt;
  // The whole-run 止损 the user set; none when it is off.
  std::function<std::optional<Decimal>()> run_loss_stop;
  // Told true when a real run is confirmed and false when it stops, so that
  // a run a crash ended is known at the next start.
  std::function<void(bool running)> run_marker;
};

// The real run's side of the page: the real-start confirmation, and each
// real bet's way to the platform. Bets of several schemes for one issue are
// collected (all in: at once; else 1200 ms after the last, 2600 ms after the
// first at most) and sent as one order. Preparing, submitting and booking
// run off the GUI thread; the ledger keeps one record per scheme, the record
// table and the engine learn each record's outcome.
class SmartBettingRealExecutor : public QObject, public SmartBettingRealExecution {
  Q_OBJECT

 public:
  using BetRecord = betting_engine_records::BetRecord;

  static constexpr int 合并静默毫秒 = SmartBettingRealMergeQueue::合并静默毫秒;
  static constexpr int 合并最长毫秒 = SmartBettingRealMergeQueue::合并最长毫秒;

  SmartBettingRealExecutor(SmartBettingPageContext& page,
                           SmartBettingRealExecutionDependencies dependencies,
                           QObject* parent = nullptr);
  ~SmartBettingRealExecutor() override;

  bool 不可用时保持模拟(bool show_prompt) override;
  void 请求真实启动(const QStringList& scheme_ids, std::function<void(bool)> done) override;
  std::optional<Decimal> 确认的实时奖金(const QString& scheme_id) const override;
  void 真实投注已下单(const BetRecord& record) override;
  void 运行已停止(const QString& reason) override;
  bool 重置真实投注确认() override;
  void 平台期号已更新(const PlatformIssueSnapshot& snapshot) override;
  bool 真实运行中() const override;
  bool 有在途提交() const override;
  bool 提交任务进行中() const override;
  void 丢弃提交结果(const QString& record_id) override;
  void 延后方案(const QString& scheme_id, const QString& after_issue) override;
  void 确认线路已迁移() override;

  bool 已确认() const { return m_confirmed.has_value(); }
  std::optional<Decimal> 亏损上限() const;
  // The last submit result of an engine record.
  std::optional<BettingExecutionSubmitResult> 最近提交结果(const QString& record_id) const;
  // Nothing waits to be merged, prepared, sent or booked.
  bool 空闲() const;
  const std::set<QString>& 顺延方案() const { return m_deferred; }
  BettingExecutionLedger& 账本() const { return *m_ledger; }

 private:
  struct Confirmed {
    SmartBettingPlatformSnapshot snapshot;
    QString lottery_code;
    QString wallet_key;
    QString wallet_label;
    QString pricing_key;
    QString pricing_label;
    Decimal ceiling;
    QStringList scheme_ids;
  };
  struct SubmitEntry {
    SmartBettingSubmitJob job;
    SmartBettingPlatformSnapshot started;
    std::vector<BetRecord> records;  // in member order
  };
  using SchemeLookup = std::vector<std::optional<betting_scheme::BettingScheme>>;

  void refuse_start(const QString& reason, const std::function<void(bool)>& done,
                    RealBlockTopic topic = RealBlockTopic::其他);
  void schemes_read(const QStringList& scheme_ids, SchemeLookup found,
                    std::function<void(bool)> done);
  void confirm_start(std::vector<betting_scheme::BettingScheme> schemes,
                     std::vector<std::int64_t> multiples, std::function<void(bool)> done);
  // Whether the start of `generation` still stands; one voided since
  // answers no, without a prompt, so the switch does not wait on it.
  bool 启动仍有效(quint64 generation, const std::function<void(bool)>& done) const;
  // The run's copy of a scheme; none when the run does not know it (the
  // store is read off the GUI thread by the caller).
  std::optional<betting_scheme::BettingScheme> known_scheme(const QString& scheme_id) const;

  SmartBettingRealMergeQueue::Key merge_key(const BetRecord& record) const;
  void prepare(std::vector<BetRecord> records);
  void apply_prepared(const std::vector<BetRecord>& records, const SmartBettingPrepareGroup& group,
                      SmartBettingPrepared prepared, quint64 generation);
  void start_submit(std::vector<SmartBettingSubmitMember> members,
                    PlatformOrderPreviewSnapshot order, const std::vector<BetRecord>& records);
  void finish_submit(quint64 id, SmartBettingSubmitOutcome outcome);
  void finish_unreadable(quint64 id);
  void apply_submit_results(const SubmitEntry& entry,
                            const std::vector<BettingExecutionSubmitResult>& results,
                            bool transient_not_sent);
  // A submit job and its write-back are over: queued order queries may go.
  void submit_done();
  // Each failed or unclear result goes to the stop policies.
  void run_policies(const BetRecord& record, const BettingExecutionPrepareResult* prepared,
                    const BettingExecutionSubmitResult* submitted);
  void keep_result(const QString& record_id, const BettingExecutionSubmitResult& result);
  // Runs `job` on the serial queue and `done` with its value back here.
  void in_background(std::function<void()> job);
  void status(const QString& text);

  SmartBettingPageContext& m_page;
  SmartBettingRealExecutionDependencies m_dependencies;
  std::shared_ptr<BettingExecutionLedger> m_ledger;
  std::shared_ptr<SmartBettingRealEngine> m_engine;
  串行后台队列 m_queue;
  SmartBettingRealMergeQueue m_merge;
  std::optional<Confirmed> m_confirmed;
  // From a passed start to the run's stop: a run whose confirmation was
  // voided meanwhile is still a real one, and its next bet is refused.
  bool m_real_run = false;
  std::map<QString, betting_scheme::BettingScheme> m_schemes;

  quint64 m_run_generation = 0;
  // A start between its request and its confirmation (the scheme read, the
  // first multiples, the ceiling dialog): voided by a reset meanwhile.
  bool m_start_pending = false;

  std::set<QString> m_deferred;
  QString m_deferred_after;

  quint64 m_next_submit = 0;
  std::map<quint64, SubmitEntry> m_submits;
  int m_write_backs = 0;
  int m_background = 0;
  // Live while the confirmed run goes on; jobs of a stopped run send nothing.
  std::shared_ptr<std::atomic<bool>> m_run_live = std::make_shared<std::atomic<bool>>(false);
  // The ledger ids of the run's orders so far: the ceiling bounds them all.
  QStringList m_run_execution_ids;
  std::map<QString, BettingExecutionSubmitResult> m_latest;
};
