#pragma once

#include "common/decimal.h"
#include "数据模块/betting_platforms/graphql_session_adapter.h"

#include <QString>

#include <optional>
#include <utility>

// The GraphQL platforms' orders: the preview as AddLotteryOrders input, the
// platform's minimum order total, the gated real submit that re-reads the
// issue and binds the orders to the live cycle, the bounded order history
// and the cancel behind the product switch. Every refusal sends nothing; a
// write without a usable answer is "answer unknown" and is settled by the
// next order query, never sent again.
class GraphqlLotteryPlatformAdapter : public GraphqlSessionAdapter {
 public:
  using GraphqlSessionAdapter::GraphqlSessionAdapter;

  // History pages one query reads at most.
  static constexpr int kMaxHistoryPages = 8;

  PlatformOrderDraft build_order_preview(const betting_scheme::BettingScheme& scheme,
                                         const PlatformPreviewRequest& request) const override;
  // The minimum order total in yuan (none when unknown) and the message.
  std::pair<std::optional<Decimal>, QString> get_minimum_order_amount(
      const QString& line_id = {}, double timeout_seconds = 8.0,
      const 取消令牌& cancel = 取消令牌::永不取消()) const;
  PlatformOrderQuerySnapshot query_orders(
      const PlatformOrderQuery& query,
      const 取消令牌& cancel = 取消令牌::永不取消()) const override;
  PlatformOperationResult submit_order(
      const PlatformOrderDraft& draft, const PlatformSubmitOptions& options,
      const 取消令牌& cancel = 取消令牌::永不取消()) const override;
  PlatformOperationResult cancel_order(
      const PlatformCancelRequest& request,
      const 取消令牌& cancel = 取消令牌::永不取消()) const override;

 private:
  PlatformOperationResult graphql_submit_refusal(
      const QString& message, PlatformJson redacted = PlatformJson::object()) const;
};
