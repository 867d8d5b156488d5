#pragma once

#include "数据模块/betting_platforms/graphql_protocol.h"
#include "数据模块/betting_platforms/rest_platform_adapter.h"

#include <QString>

// The GraphQL platforms' transport, login and reads: every call is one JSON
// POST to "/APIV2/GraphQL" on a line, the login token is the Authorization
// header of the session's requests, and the platform's errors reach the user
// only as the classified texts. Line handling, readiness and the base order
// draft come from the REST adapters; the login lives in the session manager.
class GraphqlSessionAdapter : public RestPlatformAdapter {
 public:
  // `app_key`: the profile's public app key, sent with every login.
  GraphqlSessionAdapter(PlatformProfile profile, QString app_key,
                        PlatformAdapterDependencies dependencies = {});

  // A random 32-digit id made once per adapter, sent in every URL.
  const QString& device_id() const { return m_device_id; }

  std::optional<PlatformLoginSpec> get_login_spec() const override;
  PlatformLoginReadiness get_login_readiness(const QString& line_id = {}) const override;
  PlatformGameCatalogSnapshot get_game_catalog(const QString& line_id = {},
                                               bool include_inactive = true,
                                               double timeout_seconds = 8.0,
                                               const 取消令牌& cancel = 取消令牌::永不取消()) const;
  PlatformOperationResult login(PlatformLoginRequest request,
                                const 取消令牌& cancel = 取消令牌::永不取消()) const override;
  PlatformAccountSummary get_account_summary(
      const QString& line_id = {}, const 取消令牌& cancel = 取消令牌::永不取消()) const override;
  PlatformIssueSnapshot get_current_issue(
      const PlatformGameQuery& query, const 取消令牌& cancel = 取消令牌::永不取消()) const override;
  PlatformDrawLogSnapshot get_recent_draw_logs(
      const PlatformGameQuery& query, const 取消令牌& cancel = 取消令牌::永不取消()) const override;
  PlatformRuleCatalogSnapshot get_rule_catalog(
      const PlatformGameQuery& query, const 取消令牌& cancel = 取消令牌::永不取消()) const override;

 protected:
  PlatformLineLatency probe_line_latency(const PlatformLine& line, double timeout_seconds,
                                         const 取消令牌& cancel) const override;

  // One request on one line; session headers replace ours of the same name.
  // The answer is kept whole in `answer` when given (a write needs it).
  PlatformOperationResult graphql_request_on_line(const PlatformLine& line,
                                                  GraphqlDocument document,
                                                  const PlatformJson& variables,
                                                  const PlatformJson& session_headers,
                                                  double timeout_seconds, const 取消令牌& cancel,
                                                  PlatformHttpAnswer* answer = nullptr) const;
  // On the session's line only (the first authenticated one when `line_id`
  // is empty), with its headers.
  PlatformOperationResult authenticated_graphql_request(
      const QString& line_id, GraphqlDocument document, const PlatformJson& variables,
      double timeout_seconds, const 取消令牌& cancel, PlatformHttpAnswer* answer = nullptr) const;
  PlatformOperationResult attach_safe_line_metadata(PlatformOperationResult result,
                                                    const PlatformLine& line,
                                                    const QStringList& attempted_lines) const;
  const QString& app_key() const { return m_app_key; }

 private:
  QString m_app_key;
  QString m_device_id;
};
