#pragma once

#include "数据模块/betting_engine_records.h"
#include "数据模块/betting_platforms/execution_service.h"
#include "数据模块/betting_scheme.h"
#include "界面模块/智能投注/智能投注真实提交作业.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class PlatformAdapter;
class PlatformRequestScheduler;

// The bets of one merge group (one scheme's bet, or same-issue bets of
// several schemes) prepared off the GUI thread: the platform's current issue
// read once, the stale-issue move and the near-close deferral decided, each
// bet prepared into the ledger in one batch and, in a real run, the order
// that may go out built (one scheme's, or the members' previews merged with
// their ownership). Merging, minimum, balance or ownership refusals block
// every candidate before anything is sent.

struct SmartBettingPrepareMember {
  betting_engine_records::BetRecord record;
  std::optional<betting_scheme::BettingScheme> scheme;  // none: the scheme is gone
};

struct SmartBettingPrepareGroup {
  bool real = false;
  std::vector<SmartBettingPrepareMember> members;
  QString platform_id;
  QString line_id;
  QString account_fingerprint;
  QString account_mode;
  bool logged_in = false;
  // Why the confirmed real run no longer holds; every member is blocked.
  QString run_block_reason;
  QString wallet_key;
  QString wallet_label;
  std::optional<Decimal> wallet_balance;  // the account snapshot's; none: not read
  QString pricing_key;
  QString pricing_label;
  std::shared_ptr<const PlatformAdapter> adapter;
  PlatformRequestScheduler* scheduler = nullptr;
  std::shared_ptr<BettingExecutionLedger> ledger;
  double timeout_seconds = 8.0;
};

enum class SmartBettingPrepareDecision {
  已预审,
  平台已换期,  // the records' issue is behind the platform's: bet again on it
  临近封盘,    // the issue closes within the guard: wait for the next one
};

struct SmartBettingPrepared {
  SmartBettingPrepareDecision decision = SmartBettingPrepareDecision::已预审;
  QString platform_issue;  // the platform's current issue, when read
  int guard_seconds = 3;
  // Per member, in member order; none for a member that was not prepared.
  std::vector<std::optional<BettingExecutionPrepareResult>> results;
  // Real: the order that may go out, its members (candidates) and the lead's
  // merged result; none when nothing may be sent.
  std::vector<SmartBettingSubmitMember> submit_members;
  std::optional<PlatformOrderPreviewSnapshot> order;
  // The candidates refused together, booked not sent, by record id.
  std::vector<std::pair<QString, BettingExecutionSubmitResult>> blocked;
  QString group_block_reason;
};

// The stand-alone prefix of a blocked scheme-gone bet.
inline const QString kSchemeGoneReason =
    QStringLiteral("方案已删除或无法读取，本单不会提交到真实平台。");

// Pool thread; ledger and lane errors pass on to the caller's failure path.
SmartBettingPrepared 预审投注组(const SmartBettingPrepareGroup& group);

// The scheme to prepare a bet with: the run copy carrying the decisions the
// record froze (template, star, positions, numbers, count).
betting_scheme::BettingScheme scheme_for_bet_record(
    const betting_scheme::BettingScheme& scheme, const betting_engine_records::BetRecord& record);
// A record of a scheme that is gone, for the ledger only.
betting_scheme::BettingScheme stand_alone_scheme(const betting_engine_records::BetRecord& record);
// "" or why the merged total exceeds the wallet's read balance.
QString merged_real_balance_block_reason(const std::optional<Decimal>& balance,
                                         const Decimal& total, const QString& wallet_label);
