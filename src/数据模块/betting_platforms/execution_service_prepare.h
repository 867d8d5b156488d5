#pragma once

#include "数据模块/betting_platforms/execution_requests.h"

namespace betting_scheme {
struct BettingScheme;
}

// The local half of an execution: the order preview built without the
// platform, the real-money gates applied, and a "prechecked" or "blocked"
// ledger record stored. Nothing reaches the platform here; without an
// adapter a real prepare is refused and a simulation may go on.
BettingExecutionPrepareResult prepare_execution_locally(
    const PlatformAdapter* adapter, BettingExecutionLedger& ledger,
    const betting_scheme::BettingScheme& scheme, const PlatformExecutionPrepareRequest& request);
