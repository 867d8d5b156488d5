#pragma once

#include "数据模块/betting_platforms/huizhong_pricing.h"
#include "数据模块/betting_platforms/platform_line_config.h"
#include "数据模块/betting_platforms/rest_platform_adapter.h"

#include <vector>

// The Huizhong (汇众) platform: the REST flows with its profile, login spec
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
};
using 汇众平台适配器 = HuizhongPlatformAdapter;

PlatformProfile huizhong_profile(const QString& line_config_path = platform_line_config_path());
const std::vector<PlatformLoginChallengeQuestion>& huizhong_security_questions();
