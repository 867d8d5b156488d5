#pragma once

#include "common/取消令牌.h"
#include "网络数据平台/开奖数据下载任务参数.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <vector>

class ClientDrawCollectionService;
class 开奖数据下载服务;

// The latest-draw fast lane: fetches the newest draw of the current lottery
// from the client channel (public sources) and/or the server channel (the
// central service's latest detection), one after the other or raced as two
// tasks on the program's background pool, and hands the main window one draw
// sync result mapping. Both channels store what they find themselves.

using 客户端采集服务工厂 = std::function<std::shared_ptr<ClientDrawCollectionService>()>;
using 快车道下载服务工厂 = std::function<std::shared_ptr<开奖数据下载服务>()>;
using 中央服务配置检查 = std::function<bool()>;

namespace 开奖快车道 {
using json = nlohmann::ordered_json;

const QStringList& client_first_codes();
const QStringList& chain_like_codes();
const QStringList& default_chain_fast_lane_codes();

// Whether the lottery races its channels, and how long the race waits.
bool races(const QString& lottery_code, bool central_configured);
double race_wait_limit(const QString& lottery_code);
double server_chase_limit();
// Channels of the sequential path, in order ("client", "server").
QStringList channel_order(const QString& lottery_code, bool central_configured);

// New, fixed, conflicting or invalid records that reach the expected issue.
bool brings_update(const json& payload, const QString& fallback_code);
// The result of a run in which no channel brought an update.
json select_final(const std::vector<json>& attempts);
json attempt_summary(const json& payload);

// The worker's own payloads.
json failed_payload(const QString& channel, const QString& lottery_code, const QString& message);
json waiting_payload(const QString& lottery_code, const QString& mode, QStringList pending,
                     double wait_limit);
json no_channel_payload(const QString& lottery_code);

// Race tasks still busy on the pool. They may outlive their run, never the
// process: exit cancels the worker's token with every pool task's and drains.
int busy_race_threads();
}  // namespace 开奖快车道

class LatestDrawFastLaneWorker : public QObject {
  Q_OBJECT

 public:
  explicit LatestDrawFastLaneWorker(
      开奖数据下载任务参数 params,
      std::shared_ptr<ClientDrawCollectionService> client_service = nullptr,
      客户端采集服务工厂 client_service_factory = {},
      std::shared_ptr<开奖数据下载服务> server_service = nullptr,
      快车道下载服务工厂 server_service_factory = {}, 中央服务配置检查 server_enabled_checker = {},
      QObject* parent = nullptr);

  static const QStringList& chain_like_codes() { return 开奖快车道::chain_like_codes(); }
  static const QStringList& client_first_codes() { return 开奖快车道::client_first_codes(); }

  // Any thread. A network call under way runs to its end; nothing more is
  // reported.
  void request_stop() { m_stop.请求取消(); }
  bool is_stop_requested() const { return m_stop.已取消(); }

 public Q_SLOTS:
  void run();

 Q_SIGNALS:
  void jin_du_bian_hua(int percent, const QString& text);
  void xia_zai_wan_cheng(const nlohmann::ordered_json& payload);
  void xia_zai_shi_bai(const QString& message);

 private:
  void progress(int percent, const QString& text);
  nlohmann::ordered_json race(const QString& code, bool central, QStringList& errors);

  开奖数据下载任务参数 m_params;
  std::shared_ptr<ClientDrawCollectionService> m_client_service;
  客户端采集服务工厂 m_client_factory;
  std::shared_ptr<开奖数据下载服务> m_server_service;
  快车道下载服务工厂 m_server_factory;
  中央服务配置检查 m_server_enabled;
  取消令牌 m_stop;
};

// The one-shot client collection with the same hand-over.
class ClientDrawCollectionWorker : public QObject {
  Q_OBJECT

 public:
  explicit ClientDrawCollectionWorker(
      开奖数据下载任务参数 params, std::shared_ptr<ClientDrawCollectionService> service = nullptr,
      客户端采集服务工厂 service_factory = {}, QObject* parent = nullptr);

  void request_stop() { m_stop.请求取消(); }

 public Q_SLOTS:
  void run();

 Q_SIGNALS:
  void jin_du_bian_hua(int percent, const QString& text);
  void xia_zai_wan_cheng(const nlohmann::ordered_json& payload);
  void xia_zai_shi_bai(const QString& message);

 private:
  开奖数据下载任务参数 m_params;
  std::shared_ptr<ClientDrawCollectionService> m_service;
  客户端采集服务工厂 m_factory;
  取消令牌 m_stop;
};

using 最新开奖快车道Worker = LatestDrawFastLaneWorker;
using 客户端开奖采集Worker = ClientDrawCollectionWorker;
Q_DECLARE_METATYPE(nlohmann::ordered_json)
