#pragma once

#include "数据模块/betting_platforms/huizhong_pricing.h"
#include "数据模块/betting_platforms/platform_line_config.h"
#include "数据模块/betting_platforms/rest_platform_adapter.h"

#include <vector>

// The Huizhong (汇众) platform: the REST flows with its profile, login form
// and security questions, the pricing unit beside the debit wallet, gzip of
// large submit bodies, and an order query that reads the account's recent
// bet list page by page and matches locally.
class HuizhongPlatformAdapter : public RestPlatformAdapter {
 public:
  explicit HuizhongPlatformAdapter(PlatformAdapterDependencies dependencies = {},
                                   const QString& line_config_path = platform_line_config_path());

  // At most this many pages of 20 bets are read to find one order.
  static constexpr int order_query_page_limit = 10;

  std::optional<PlatformLoginSpec> get_login_spec() const override;
  PlatformOrderQuerySnapshot query_orders(
      const PlatformOrderQuery& query,
      const 取消令牌& cancel = 取消令牌::永不取消()) const override;
  // The base draft with unit stakes cut to 6 decimals and amounts to 4.
  PlatformOrderDraft build_order_preview(const betting_scheme::BettingScheme& scheme,
                                         const PlatformPreviewRequest& request) const override;

 protected:
  PlatformLoginChallenge augment_login_challenge(PlatformLoginChallenge challenge) const override;
  PlatformJson build_current_issue_payload(const QString& game_id) const override;
  PlatformJson build_open_logs_payload(const QString& game_id, int limit) const override;
  PlatformJson build_rules_payload(const QString& game_id) const override;
  PlatformJson build_order_query_payload(const PlatformOrderQuery& query) const override;
  PricingContext load_account_pricing_context(const PlatformLine& line,
                                              const PlatformJson& session_headers,
                                              const std::vector<PlatformCurrencyOption>& wallets,
                                              const 取消令牌& cancel) const override;
  QByteArray encode_json_request_body(const QString& url, const PlatformJson& payload,
                                      HTTP头列表& headers) const override;
  // The custom amount is not scaled by the bonus mode here (it changes prizes only).
  Decimal custom_amount_platform_mode_factor(const QString&) const override { return Decimal(1); }
  Decimal custom_amount_platform_money_quantum() const override { return Decimal::parse("0.0001"); }
  // The account mode, the live solo flags of five-star custom orders and the
  // token id of the wallet the user chose, read right before the write.
  SubmitPayload build_submit_payload(const PlatformOrderDraft& draft, const QString& line_id,
                                     const QString& selected_currency_key, double timeout_seconds,
                                     const 取消令牌& cancel) const override;

 private:
  std::optional<PlatformOperationResult> apply_live_solo_flags(
      const PlatformOrderDraft& draft, PlatformJson& payload, const PlatformJson& account_mode,
      const QString& line_id, double timeout_seconds, const 取消令牌& cancel) const;
};

// Unit stakes cut to 6 decimals, each line amount computed from the cut
// unit stake and cut to 4, the order total cut to 4; the body follows.
PlatformOrderDraft normalize_huizhong_amount_precision(PlatformOrderDraft draft);

PlatformProfile huizhong_profile(const QString& line_config_path = platform_line_config_path());
const std::vector<PlatformLoginChallengeQuestion>& huizhong_security_questions();
