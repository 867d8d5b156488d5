#pragma once

#include "数据模块/betting_platforms/rest_order_payloads.h"
#include "数据模块/betting_platforms/rest_session_adapter.h"

#include <optional>
#include <utility>
#include <variant>

// The outcome a submit result carries; a result without one sent nothing.
PlatformSubmitOutcome platform_submit_outcome(const PlatformOperationResult& result);

// The REST platforms' orders: the preview of a scheme as a platform order,
// the guarded real submit to "/bet/add" and the cancel, on top of the login
// and reads of RestSessionAdapter. Every refusal of the submit gates sends
// nothing.
class RestPlatformAdapter : public RestSessionAdapter {
 public:
  using RestSessionAdapter::RestSessionAdapter;

  PlatformOperationResult submit_order(
      const PlatformOrderDraft& draft, const PlatformSubmitOptions& options,
      const 取消令牌& cancel = 取消令牌::永不取消()) const override;
  PlatformOperationResult cancel_order(
      const PlatformCancelRequest& request,
      const 取消令牌& cancel = 取消令牌::永不取消()) const override;
  PlatformOrderDraft build_order_preview(const betting_scheme::BettingScheme& scheme,
                                         const PlatformPreviewRequest& request) const override;

 protected:
  // The body to send, or the refusal that ends the submit with nothing sent.
  using SubmitPayload = std::variant<PlatformJson, PlatformOperationResult>;
  virtual SubmitPayload build_submit_payload(const PlatformOrderDraft& draft,
                                             const QString& line_id,
                                             const QString& selected_currency_key,
                                             double timeout_seconds, const 取消令牌& cancel) const;
  virtual Decimal custom_amount_platform_mode_factor(const QString& platform_mode) const {
    return base_custom_amount_mode_factor(platform_mode);
  }
  virtual Decimal custom_amount_platform_money_quantum() const { return Decimal::parse("0.001"); }
  ModeRules mode_rules() const;

  // The first order item whose play is not released for real money, as the
  // refusal text and its redacted data; nothing when every item may go.
  std::optional<std::pair<QString, PlatformJson>> play_gate_refusal(const PlatformOrderDraft& draft,
                                                                    const QString& lottery) const;
  // A submit refusal before anything was sent.
  PlatformOperationResult submit_refusal(const QString& message,
                                         PlatformJson redacted = PlatformJson::object()) const;
  // Reads the account's bonus mode ("/user/info" data.mode) for a submit;
  // a refusal names the platform's own wording.
  std::variant<PlatformJson, PlatformOperationResult> read_account_mode(
      const QString& line_id, double timeout_seconds, const QString& read_failed_message,
      const QString& missing_message, bool with_read_success, const 取消令牌& cancel) const;
};
