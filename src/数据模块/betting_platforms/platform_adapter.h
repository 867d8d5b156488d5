#pragma once

#include "common/取消令牌.h"
#include "数据模块/betting_platforms/platform_lines.h"
#include "数据模块/betting_platforms/platform_market_records.h"
#include "数据模块/betting_platforms/platform_records.h"
#include "数据模块/betting_platforms/platform_secret.h"
#include "数据模块/betting_platforms/platform_session_manager.h"
#include "数据模块/betting_platforms/platform_transport.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// What every platform adapter shares: its profile and lines, the parallel
// line probes with their 90 s cache, and the read-only request that calls
// only whitelisted paths, on the session's line first, moving on to the next
// line when one gives no answer or a server error. One adapter per platform
// serves every worker thread; it keeps no state but the latency cache.

struct PlatformAdapterDependencies {
  // None: a client of its own, whose kept-alive connections close with the adapter.
  std::shared_ptr<const HTTP客户端> http;
  PlatformSessionManager* sessions = nullptr;  // none: the process-wide manager
};

struct LineLatencyRequest {
  QString line_id;
  double timeout_seconds = 3.0;
  bool force_refresh = false;
  std::optional<double> cache_ttl_seconds;  // none: the adapter's 90 s
};

// Whether a read that succeeds keeps a redacted copy of its answer beside
// the answer. A caller that reads only the answer once the read succeeded
// (an order list of megabytes) keeps none: the copy costs more than the
// parse. A failed read always keeps one. A caller that reads only the
// redacted answer (the current issue, the draw log, the rule catalog) takes
// it instead of the answer: the answer is redacted where it lies, with no
// copy, and `data` stays empty.
enum class ReadonlyRedactedCopy { Always, OnFailure, Instead };

struct PlatformReadonlyRequest {
  QString endpoint;
  std::optional<PlatformJson> payload;
  QString line_id;     // empty: the best lines in turn
  QString auth_token;  // sent as Authorization instead of the session headers
  double timeout_seconds = 8.0;
  ReadonlyRedactedCopy redacted_copy = ReadonlyRedactedCopy::Always;
};

namespace betting_scheme {
struct BettingScheme;
}

// One login attempt. The password and the answers are zeroed when the
// attempt ends, whatever its outcome.
struct PlatformLoginRequest {
  QString account_name;
  PlatformSecret password;
  QString line_id;  // empty: the best line that answers
  // Challenge field name -> the user's answer, for this attempt only.
  std::vector<std::pair<QString, PlatformSecret>> verification_values;
};

struct PlatformLineSwitchRequest {
  QString source_line_id;
  QString target_line_id;
  QString required_game_id;  // the target must also have this game's issue ready
  QString required_game_name;
};

struct PlatformGameQuery {
  QString game_id;
  QString game_name;
  QString line_id;
  QString auth_token;
  int limit = 5;  // draw logs only
  double timeout_seconds = 8.0;
};

struct PlatformOrderQuery {
  QString game_id;
  QString issue_no;
  QString platform_order_id;
  QString line_id;
  QString auth_token;
  double timeout_seconds = 8.0;
};

struct PlatformSubmitOptions {
  QString line_id;
  bool confirmed_by_user = false;
  QString selected_currency_key;
  double timeout_seconds = 8.0;
};

struct PlatformCancelRequest {
  QString platform_order_id;
  QString repeat_id;
  bool confirmed_by_user = false;
  double timeout_seconds = 8.0;
};

struct PlatformPreviewRequest {
  QString game_id;
  QString rule_id;
  QString bet_no;
  qint64 multiple = 1;
  QString platform_mode;  // the account's bonus mode when known
  // A decimal, a number or a text; null, "" and a numeric 0 count as 1.
  PlatformJson amount_factor;
};

// A failed platform call, nothing sent or nothing usable received.
PlatformOperationResult platform_failure(const QString& platform_id, const QString& endpoint,
                                         const QString& message, int status = 0);

// Probes of one measurement run at once, at most this many (the pool the
// line probes of every adapter share).
inline constexpr int kLineProbeWidth = 6;

class PlatformAdapter {
 public:
  explicit PlatformAdapter(PlatformProfile profile, PlatformAdapterDependencies dependencies = {});
  virtual ~PlatformAdapter();
  PlatformAdapter(const PlatformAdapter&) = delete;
  PlatformAdapter& operator=(const PlatformAdapter&) = delete;

  static constexpr double line_latency_cache_ttl_seconds = 90.0;

  const PlatformProfile& profile() const { return m_profile; }
  const QString& platform_id() const { return m_profile.platform_id; }
  const QString& display_name() const { return m_profile.display_name; }
  // The HTTP method of read-only requests and of the API probe.
  virtual QString readonly_method() const { return QStringLiteral("POST"); }

  std::vector<PlatformLine> get_lines() const { return m_profile.lines; }
  std::optional<PlatformLine> get_line(const QString& line_id = {}) const;
  std::vector<PlatformLine> get_candidate_lines(const QString& line_id = {},
                                                bool require_api_base = false) const;

  // Never from the GUI thread: it waits for the probes.
  std::vector<PlatformLineLatency> measure_line_latency(
      const LineLatencyRequest& request = {}, const 取消令牌& cancel = 取消令牌::永不取消()) const;
  void clear_line_latency_cache() const;
  std::optional<PlatformLine> select_best_line(const QString& line_id = {},
                                               double timeout_seconds = 3.0,
                                               const 取消令牌& cancel = 取消令牌::永不取消()) const;

  PlatformOperationResult readonly_request(const PlatformReadonlyRequest& request,
                                           const 取消令牌& cancel = 取消令牌::永不取消()) const;

  // The platform operations. This base answers each with a refusal that
  // sends nothing; the REST and GraphQL adapters replace them.
  virtual PlatformLoginReadiness get_login_readiness(const QString& line_id = {}) const;
  virtual PlatformOperationResult login(PlatformLoginRequest request,
                                        const 取消令牌& cancel = 取消令牌::永不取消()) const;
  virtual PlatformOperationResult switch_authenticated_session_line(
      const PlatformLineSwitchRequest& request,
      const 取消令牌& cancel = 取消令牌::永不取消()) const;
  virtual PlatformAccountSummary get_account_summary(
      const QString& line_id = {}, const 取消令牌& cancel = 取消令牌::永不取消()) const;
  virtual PlatformIssueSnapshot get_current_issue(
      const PlatformGameQuery& query, const 取消令牌& cancel = 取消令牌::永不取消()) const;
  virtual PlatformDrawLogSnapshot get_recent_draw_logs(
      const PlatformGameQuery& query, const 取消令牌& cancel = 取消令牌::永不取消()) const;
  virtual PlatformRuleCatalogSnapshot get_rule_catalog(
      const PlatformGameQuery& query, const 取消令牌& cancel = 取消令牌::永不取消()) const;
  virtual PlatformOrderQuerySnapshot query_orders(
      const PlatformOrderQuery& query, const 取消令牌& cancel = 取消令牌::永不取消()) const;
  virtual PlatformOperationResult submit_order(const PlatformOrderDraft& draft,
                                               const PlatformSubmitOptions& options,
                                               const 取消令牌& cancel = 取消令牌::永不取消()) const;
  virtual PlatformOperationResult cancel_order(const PlatformCancelRequest& request,
                                               const 取消令牌& cancel = 取消令牌::永不取消()) const;
  // Pure computation: never sends anything.
  virtual PlatformOrderDraft build_order_preview(const betting_scheme::BettingScheme& scheme,
                                                 const PlatformPreviewRequest& request) const;

 protected:
  virtual PlatformLineLatency probe_line_latency(const PlatformLine& line, double timeout_seconds,
                                                 const 取消令牌& cancel) const;
  std::vector<PlatformLine> ordered_request_lines(const QString& line_id,
                                                  double probe_timeout_seconds,
                                                  const 取消令牌& cancel) const;
  // Why the automatic choice found no line: the refusal of a line that is
  // not https (the address must change, a retry does not help), else `fallback`.
  QString no_line_reason(const QString& fallback, const 取消令牌& cancel) const;
  PlatformOperationResult readonly_request_on_line(
      const QString& path, const PlatformJson& payload, const PlatformLine& line,
      const PlatformJson& session_headers, const QString& auth_token, double timeout_seconds,
      const 取消令牌& cancel,
      ReadonlyRedactedCopy redacted_copy = ReadonlyRedactedCopy::Always) const;
  // Login, session re-check, submit and cancel. Raises the client's errors.
  // The encoded body is zeroed once the request is done: it may hold a
  // password.
  PlatformHttpAnswer send_json_request(const QString& url, const PlatformJson& payload,
                                       HTTP头列表 headers, PlatformRequestRole role,
                                       const QString& method = QStringLiteral("POST"),
                                       double timeout_seconds = 12.0,
                                       bool carries_credentials = true,
                                       const 取消令牌& cancel = 取消令牌::永不取消()) const;
  // The body of send_json_request; a platform may compress it and add its header.
  virtual QByteArray encode_json_request_body(const QString& url, const PlatformJson& payload,
                                              HTTP头列表& headers) const;
  PlatformOperationResult attach_line_metadata(PlatformOperationResult result,
                                               const PlatformLine& line,
                                               const QStringList& attempted_lines,
                                               bool auto_line) const;
  PlatformOperationResult not_connected(const QString& endpoint) const;
  // Masks the live session values a redacted copy might still echo.
  PlatformJson redact(const PlatformJson& value) const;
  PlatformJson redact(PlatformJson&& value) const;

  const HTTP客户端& http() const { return *m_http; }
  PlatformSessionManager& sessions() const { return *m_sessions; }

 private:
  PlatformProfile m_profile;
  std::shared_ptr<const HTTP客户端> m_http;
  PlatformSessionManager* m_sessions;
  mutable LineLatencyCache m_cache;
};
