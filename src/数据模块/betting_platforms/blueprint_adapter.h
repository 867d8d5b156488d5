#pragma once

#include "数据模块/betting_platforms/platform_line_config.h"
#include "数据模块/betting_platforms/rest_platform_adapter.h"

#include <vector>

// The Blueprint (蓝图) platform: the REST flows with its profile, login
// form, security questions and request bodies. Its lines are the user's
// configuration; the main web entry has no API address and is only probed.
class BlueprintPlatformAdapter : public RestPlatformAdapter {
 public:
  explicit BlueprintPlatformAdapter(PlatformAdapterDependencies dependencies = {},
                                    const QString& line_config_path = platform_line_config_path());

  std::optional<PlatformLoginSpec> get_login_spec() const override;

 protected:
  PlatformLoginChallenge augment_login_challenge(PlatformLoginChallenge challenge) const override;
  PlatformJson build_current_issue_payload(const QString& game_id) const override;
  PlatformJson build_open_logs_payload(const QString& game_id, int limit) const override;
  PlatformJson build_rules_payload(const QString& game_id) const override;
  PlatformJson build_order_query_payload(const PlatformOrderQuery& query) const override;
  // The account's bonus mode is read right before the write and written
  // into every row.
  SubmitPayload build_submit_payload(const PlatformOrderDraft& draft, const QString& line_id,
                                     const QString& selected_currency_key, double timeout_seconds,
                                     const 取消令牌& cancel) const override;
};

PlatformProfile blueprint_profile(const QString& line_config_path = platform_line_config_path());
const std::vector<PlatformLoginChallengeQuestion>& blueprint_security_questions();
