#pragma once

#include "common/取消令牌.h"
#include "网络数据平台/开奖数据下载任务参数.h"
#include "网络数据平台/开奖时间状态.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ClientDrawCollectionService;
class 开奖数据下载服务;
struct ClientDrawCollectionResult;
struct 开奖数据下载结果;

// The latest-draw fast lane: fetches the newest draw of the current lottery
// from the client channel (public sources) and/or the server channel (the
// central service's latest detection), one after the other or raced as two
// tasks on the program's background pool, and hands the main window one typed
// fast-lane result. Both channels store what they find themselves.

using 客户端采集服务工厂 = std::function<std::shared_ptr<ClientDrawCollectionService>()>;
using 快车道下载服务工厂 = std::function<std::shared_ptr<开奖数据下载服务>()>;
using 中央服务配置检查 = std::function<bool()>;

namespace 开奖快车道 {

// The channel that answered; the words ("client", "server", "none") are the
// ones the log and the attempt list show.
enum class 通道 { 客户端, 服务器, 无 };
QString 通道文本(通道 channel);

// One channel's answer within a run, as the result lists it.
struct 尝试摘要 {
  通道 来源通道 = 通道::无;
  QString 运行状态;
  int 新增条数 = 0;
  int 相同条数 = 0;
  int 修正条数 = 0;
  QString 最新本地期号;
  QString 最新服务器期号;
  QString 说明;  // at most 160 characters

  bool operator==(const 尝试摘要&) const = default;
};

}  // namespace 开奖快车道

// What one fast-lane run hands the main window: the answering channel's
// counts and draw-time state, and how the run went.
struct LatestDrawFastLaneResult {
  QString 彩种代码;
  QString 下载模式;
  QString 运行状态;
  int 请求条数 = 0;
  int 返回条数 = 0;
  int 新增条数 = 0;
  int 相同条数 = 0;
  int 冲突条数 = 0;
  int 修正条数 = 0;
  int 无效条数 = 0;
  QString 最新本地期号;
  QString 最新服务器期号;
  QString 说明;
  // The word of the collection status the channel reported.
  QString 采集状态;
  // None when the channel reported no draw-time state.
  std::optional<开奖快车道::开奖时间状态> 开奖时间;
  // Latest detection only: older issues still missing beyond the window.
  int 最新窗口缺口期数 = 0;
  QString 任务来源;
  std::optional<开奖快车道::通道> 来源通道;
  bool 并行抢跑 = false;
  std::vector<开奖快车道::尝试摘要> 尝试;
  // Race channels the run stopped waiting for.
  std::vector<开奖快车道::通道> 未等待通道;
  std::optional<double> 等待超时秒;
  // The channels' failures, joined; empty when none failed.
  QString 错误;
  int 服务器热窗重试次数 = 0;

  // New, fixed, conflicting or invalid records.
  bool 有改动() const { return 新增条数 > 0 || 修正条数 > 0 || 冲突条数 > 0 || 无效条数 > 0; }
  bool 是失败() const;
  bool operator==(const LatestDrawFastLaneResult&) const = default;
};
using 快车道结果 = LatestDrawFastLaneResult;

namespace 开奖快车道 {

const QStringList& client_first_codes();
const QStringList& chain_like_codes();
const QStringList& default_chain_fast_lane_codes();

// Whether the lottery races its channels, and how long the race waits.
bool races(const QString& lottery_code, bool central_configured);
double race_wait_limit(const QString& lottery_code);
double server_chase_limit();
// Channels of the sequential path, in order.
std::vector<通道> channel_order(const QString& lottery_code, bool central_configured);

// The channels' own results as the fast lane's.
快车道结果 from_client(const ClientDrawCollectionResult& result);
快车道结果 from_server(const 开奖数据下载结果& result);

// New, fixed, conflicting or invalid records that reach the expected issue.
bool brings_update(const 快车道结果& result, const QString& fallback_code);
// The result of a run in which no channel brought an update.
快车道结果 select_final(const std::vector<快车道结果>& attempts);
尝试摘要 attempt_summary(const 快车道结果& result);

// The worker's own results.
快车道结果 failed_payload(通道 channel, const QString& lottery_code, const QString& message);
快车道结果 waiting_payload(const QString& lottery_code, const QString& mode,
                           const std::vector<通道>& pending, double wait_limit);
快车道结果 no_channel_payload(const QString& lottery_code);

// Race tasks still busy on the pool. They may outlive their run, never the
// process: exit cancels the worker's token with every pool task's and drains.
int busy_race_threads();
}  // namespace 开奖快车道

// What a one-shot draw worker is to its host: it runs once, reports its
// progress, then its result or its failure; a stop is asked from any thread
// (a network call under way runs to its end; nothing more is reported).
class LatestDrawWorker : public QObject {
  Q_OBJECT

 public:
  explicit LatestDrawWorker(QObject* parent = nullptr);

  void request_stop() { m_stop.请求取消(); }
  bool is_stop_requested() const { return m_stop.已取消(); }

 public Q_SLOTS:
  virtual void run() = 0;

 Q_SIGNALS:
  void jin_du_bian_hua(int percent, const QString& text);
  void xia_zai_wan_cheng(const LatestDrawFastLaneResult& result);
  void xia_zai_shi_bai(const QString& message);

 protected:
  const 取消令牌& stop_token() const { return m_stop; }

 private:
  取消令牌 m_stop;
};

class LatestDrawFastLaneWorker : public LatestDrawWorker {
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

  void run() override;

 private:
  void progress(int percent, const QString& text);
  快车道结果 race(const QString& code, bool central, QStringList& errors);

  开奖数据下载任务参数 m_params;
  std::shared_ptr<ClientDrawCollectionService> m_client_service;
  客户端采集服务工厂 m_client_factory;
  std::shared_ptr<开奖数据下载服务> m_server_service;
  快车道下载服务工厂 m_server_factory;
  中央服务配置检查 m_server_enabled;
};

// The one-shot client collection with the same hand-over.
class ClientDrawCollectionWorker : public LatestDrawWorker {
  Q_OBJECT

 public:
  explicit ClientDrawCollectionWorker(
      开奖数据下载任务参数 params, std::shared_ptr<ClientDrawCollectionService> service = nullptr,
      客户端采集服务工厂 service_factory = {}, QObject* parent = nullptr);

  void run() override;

 private:
  开奖数据下载任务参数 m_params;
  std::shared_ptr<ClientDrawCollectionService> m_service;
  客户端采集服务工厂 m_factory;
};

Q_DECLARE_METATYPE(LatestDrawFastLaneResult)
