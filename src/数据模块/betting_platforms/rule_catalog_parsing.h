#pragma once

#include "数据模块/betting_platforms/platform_market_records.h"

#include <QString>

#include <optional>

// The REST platforms' "/game/rules" answer, a nested tree of play groups and
// rules whose shape and key names vary, read into a rule catalog: each leaf
// rule with its ids, names, family and path, its odds and discount, the
// payout ratio of the logged-in account's mode (from the "/app/base" answer's
// win/loss table) and the one-multiple prize at the 2-yuan stake. Nothing of
// the account is kept. Never fails on odd payloads.

struct RuleCatalogRequest {
  QString platform_id{};
  QString game_id{};
  QString source_endpoint = QStringLiteral("/game/rules");
  std::optional<PlatformJson> base_payload{};  // the "/app/base" answer, when read
  QString ratio_key{};                         // the account's mode from "/user/info"
};

PlatformRuleCatalogSnapshot parse_rule_catalog_snapshot(const PlatformJson& payload,
                                                        const RuleCatalogRequest& request = {});
