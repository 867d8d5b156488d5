#pragma once

#include "数据模块/betting_platforms/platform_adapter.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The REST platforms' login and reads: the readiness check that comes before
// any credential is sent, the login with its line search, second step and
// session re-check, the safe move of a session to another line, the account
// summary and the read-only queries. Platforms replace only the hooks (the
// login form, the challenge additions, the request bodies, the pricing
// context). The login state lives in the session manager, in memory only.
class RestSessionAdapter : public PlatformAdapter {
 public:
  using PlatformAdapter::PlatformAdapter;

  // How this platform logs in; none: no real login.
  virtual std::optional<PlatformLoginSpec> get_login_spec() const { return std::nullopt; }

  PlatformLoginReadiness get_login_readiness(const QString& line_id = {}) const override;
  PlatformOperationResult login(PlatformLoginRequest request,
                                const 取消令牌& cancel = 取消令牌::永不取消()) const override;
  PlatformOperationResult switch_authenticated_session_line(
      const PlatformLineSwitchRequest& request,
      const 取消令牌& cancel = 取消令牌::永不取消()) const override;
  PlatformAccountSummary get_account_summary(
      const QString& line_id = {}, const 取消令牌& cancel = 取消令牌::永不取消()) const override;
  PlatformIssueSnapshot get_current_issue(
      const PlatformGameQuery& query, const 取消令牌& cancel = 取消令牌::永不取消()) const override;
  PlatformDrawLogSnapshot get_recent_draw_logs(
      const PlatformGameQuery& query, const 取消令牌& cancel = 取消令牌::永不取消()) const override;
  PlatformRuleCatalogSnapshot get_rule_catalog(
      const PlatformGameQuery& query, const 取消令牌& cancel = 取消令牌::永不取消()) const override;
  PlatformOrderQuerySnapshot query_orders(
      const PlatformOrderQuery& query,
      const 取消令牌& cancel = 取消令牌::永不取消()) const override;

 protected:
  struct PricingContext {
    std::vector<PlatformPricingOption> options;
    std::vector<std::pair<QString, QString>> token_prices;  // key -> price text
  };

  virtual PlatformLoginChallenge augment_login_challenge(PlatformLoginChallenge challenge) const {
    return challenge;
  }
  virtual PlatformJson build_current_issue_payload(const QString& game_id) const;
  virtual PlatformJson build_open_logs_payload(const QString& game_id, int limit) const;
  virtual PlatformJson build_rules_payload(const QString& game_id) const;
  virtual PlatformJson build_order_query_payload(const PlatformOrderQuery& query) const;
  virtual PricingContext load_account_pricing_context(
      const PlatformLine& line, const PlatformJson& session_headers,
      const std::vector<PlatformCurrencyOption>& wallets, const 取消令牌& cancel) const;

  enum class RequestKind { Login, SessionCheck, Submit, Cancel };
  // Content type, Accept, Origin and Referer as the kind wants them, then
  // the session's Cookie and Authorization (all of them for a re-check).
  HTTP头列表 request_headers(RequestKind kind, const PlatformLine& line,
                             const PlatformJson& session_headers) const;
  // A read of a game query's endpoint with its line, token and time-out; the
  // answer comes back redacted only (ReadonlyRedactedCopy::Instead).
  PlatformOperationResult read_for_query(const char* path, const PlatformJson& payload,
                                         const PlatformGameQuery& query,
                                         const 取消令牌& cancel) const;
  // A read on one line with the session's headers, as a submit needs it.
  PlatformOperationResult read_on_line(const char* path, const PlatformJson& payload,
                                       const QString& line_id, double timeout_seconds,
                                       const 取消令牌& cancel) const;

 private:
  struct SessionCheck {
    bool passed = false;
    QString message;
    PlatformJson metadata = PlatformJson::object();
  };
  PlatformOperationResult build_login_result(const PlatformHttpAnswer& answer,
                                             const PlatformLoginSpec& form,
                                             const PlatformLine& line, const QString& account_name,
                                             const 取消令牌& cancel) const;
  SessionCheck verify_login_session(const PlatformLoginSpec& form, const PlatformLine& line,
                                    const PlatformJson& session_headers,
                                    const 取消令牌& cancel) const;
  PlatformOperationResult login_with_body(const PlatformLoginSpec& form, const QString& account,
                                          const QString& line_id, const PlatformJson& body,
                                          const 取消令牌& cancel) const;
};

// "id" / "game_id" values: a decimal integer as a number, else the trimmed text.
PlatformJson platform_id_value(const QString& id);

// The read bodies both REST platforms' web front ends send: the issue by
// "id", draw logs by "limit" (1..30, 0 as 5), rules by game, ids as numbers.
PlatformJson web_issue_payload(const QString& game_id);
PlatformJson web_open_logs_payload(const QString& game_id, int limit);
PlatformJson web_rules_payload(const QString& game_id);
// The platforms' login form: "/public/login" with "valid" for the second
// step, blank device fields (and those given), re-checked on "/user/info".
PlatformLoginSpec web_login_spec(const std::vector<const char*>& extra_blank_fields,
                                 const QString& source_note);
// The three fixed security questions both platforms ask.
const std::vector<PlatformLoginChallengeQuestion>& web_security_questions();
// A failed order query in the snapshot's words.
PlatformOrderQuerySnapshot failed_order_query(const QString& platform_id,
                                              const PlatformOperationResult& result);
