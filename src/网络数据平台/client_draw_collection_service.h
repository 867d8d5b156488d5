#pragma once

#include "网络数据平台/client_draw_collectors.h"
#include "网络数据平台/开奖数据下载服务.h"
#include "网络数据平台/开奖时间状态.h"
#include "网络数据平台/数据模型.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <vector>

class 数据库管理器;

// The client's run-time chaser of the newest draws: one call asks the
// lottery's public draw source for its newest few draws and stores them,
// with the same bookkeeping (sync state, download audit) as the central
// download service, so the main window handles both channels alike.

struct ClientCollectionFailure {
  QString source;
  QString error;

  bool operator==(const ClientCollectionFailure&) const = default;
};

// The draw grid's state at a client run, with what the run learnt beside it.
struct 客户端开奖时间表 {
  realtime_draw_schedule::RealtimeDrawState 时间;  // its status may say the client waits
  QString 最新本地期号;
  bool 理论期已入库 = false;
  struct 冷却 {
    int 剩余秒 = 0;
    QString 原因;
    bool operator==(const 冷却&) const = default;
  };
  std::optional<冷却> 公开源冷却;
  // A speed-only source's newest issue: observed, never stored.
  struct 候选观察 {
    QString 来源;
    QString 最新期号;
    int 返回条数 = 0;
    bool operator==(const 候选观察&) const = default;
  };
  std::optional<候选观察> 候选;

  开奖快车道::开奖时间状态 时间状态() const;
  // The draw_schedule mapping of the result mapping and the diagnostics.
  nlohmann::ordered_json 转字典() const;
  bool operator==(const 客户端开奖时间表&) const = default;
};

struct ClientDrawCollectionResult {
  QString lottery_code;
  QString status;
  int requested_count = 0;
  int returned_count = 0;
  int added_count = 0;
  int same_count = 0;
  int conflict_count = 0;
  int fixed_count = 0;
  int invalid_count = 0;
  QString latest_local_issue;
  QString source_name{};
  QString request_url{};
  QString message{};
  int skipped_count = 0;
  std::vector<ClientCollectionFailure> failures{};
  std::optional<客户端开奖时间表> draw_schedule{};  // none: the code was empty

  // The draw sync result mapping of the main window ("客户端本地采集").
  nlohmann::ordered_json to_download_payload() const;
  bool operator==(const ClientDrawCollectionResult&) const = default;
};

// A dry run: its counts, and the cleaned records a commit would save.
struct ClientDrawCollectionPreview {
  ClientDrawCollectionResult result;
  std::vector<标准开奖记录> records{};
};

class ClientDrawCollectionService {
 public:
  // Cheap: opens nothing (the first run makes the schema when start-up did
  // not). Without a manager the default draw database; without a factory the
  // built-in collector choice.
  explicit ClientDrawCollectionService(std::shared_ptr<const 数据库管理器> database = nullptr,
                                       ClientCollectorFactory collector_factory = {});

  // Public-source draws never overwrite a stored draw: whatever policy is
  // asked, a differing stored issue is only logged as a conflict for review.
  // Only the central channel may adopt new digits.
  ClientDrawCollectionResult collect_latest_draws(
      const QString& lottery_code, int count = 5,
      冲突处理策略 conflict_policy = 冲突处理策略::记录) const;
  // The same read, counted by a dry run; writes nothing.
  ClientDrawCollectionPreview preview_latest_draws(
      const QString& lottery_code, int count = 5,
      冲突处理策略 conflict_policy = 冲突处理策略::记录) const;
  ClientDrawCollectionResult commit_preview_result(
      const ClientDrawCollectionPreview& preview,
      冲突处理策略 conflict_policy = 冲突处理策略::记录) const;

  // Empties the process-wide cooldown table (diagnosis by hand).
  static void reset_public_source_cooldowns();

  static const QStringList& qiqu_codes() { return 客户端采集代码::qiqu_codes(); }
  static const QStringList& hanoi_codes() { return 客户端采集代码::hanoi_codes(); }
  static const QStringList& sporttery_codes() { return 客户端采集代码::sporttery_codes(); }
  static const QStringList& welfare_codes() { return 客户端采集代码::welfare_codes(); }
  static const QStringList& qqtj_tron_codes() { return 客户端采集代码::qqtj_tron_codes(); }
  static const QStringList& qqtj_hash_codes() { return 客户端采集代码::qqtj_hash_codes(); }
  static const QStringList& tron_rule_codes() { return 客户端采集代码::tron_rule_codes(); }

  const 数据库管理器& 数据库() const { return *m_database; }

 private:
  struct 读取结果;
  读取结果 read(const QString& lottery_code, int count) const;
  ClientDrawCollectionResult save(const QString& code, const std::vector<标准开奖记录>& records,
                                  int requested, int returned, int invalid, const QString& source,
                                  const QString& url) const;
  ClientDrawCollectionResult observation(
      const QString& code, int requested, int returned, int invalid, const QString& source,
      const QString& url, const std::vector<标准开奖记录>& records,
      const std::vector<ClientCollectionFailure>& failures) const;
  客户端开奖时间表 schedule_for(const QString& code, const QString& latest) const;
  QString latest_issue(const QString& code) const;
  void write_sync_state(const ClientDrawCollectionResult& result) const;
  void write_audit(const ClientDrawCollectionResult& result, const QString& error) const;

  std::shared_ptr<const 数据库管理器> m_database;
  ClientCollectorFactory m_factory;
};

// Any run result as the draw sync result mapping; another value gives
// {"运行状态": "未知", "说明": its text}.
nlohmann::ordered_json result_to_payload(const ClientDrawCollectionResult& value);
nlohmann::ordered_json result_to_payload(const 开奖数据下载结果& value);
nlohmann::ordered_json result_to_payload(const nlohmann::ordered_json& value);
