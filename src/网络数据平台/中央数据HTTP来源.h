#pragma once

#include "网络数据平台/HTTP客户端.h"
#include "网络数据平台/开奖数据下载服务.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

// The client of the central draw-data service's JSON API. It turns answers
// into standard draw records and remembers what the last answers said about
// the server (cursors, latest issues, collection and quality diagnostics),
// which the download service reads right after each call.

class 中央数据服务错误 : public 开奖数据下载错误 {
 public:
  using 开奖数据下载错误::开奖数据下载错误;
};

// What a failure text the service itself sent (its `message`) says about a
// retry: never for a text naming 授权, 密钥, 账号 or 接口不存在; otherwise
// temporary when it speaks of the service, a broken connection or a time-out.
// Our own failures carry their kind from where they are raised.
下载故障类别 中央服务应答故障类别(const QString& 文本);

struct 中央数据HTTP来源配置 {
  QString 服务器地址;
  QString 访问密钥;
  QString 访问令牌;
  QString 接口版本 = QStringLiteral("v1");
  double 请求超时秒 = 10.0;
  double 历史请求超时秒 = 35.0;
  int 请求重试次数 = 2;
  double 请求重试间隔秒 = 0.6;
  bool 是否接受压缩 = true;
  int 单页最大条数 = 1000;
  int 最大自动翻页次数 = 20;
  bool 最近期数下载是否触发按需采集 = false;
  bool 状态检测是否强核对最近记录 = true;
  bool 状态检测是否触发按需采集 = false;
  double 状态检测超时秒 = 3.0;
  bool 状态检测优先使用最近记录 = true;

  // Address, key and token from the user data service configuration.
  static 中央数据HTTP来源配置 读取默认配置();
};

class 中央数据HTTP来源 : public 中央开奖数据来源 {
 public:
  // Checks the configuration at once (Chinese error on the first broken rule).
  explicit 中央数据HTTP来源(std::optional<中央数据HTTP来源配置> config = std::nullopt);

  std::vector<来源开奖条目> 下载开奖记录(const 开奖数据下载请求& request) override;
  QString 读取服务器最新期号(const QString& lottery) override;
  qint64 读取服务器最新游标() override { return m_server_cursor; }

  std::optional<QString> 读取服务器当前最新期号(const QString& lottery) override;
  std::optional<qint64> 读取本次下载游标() override { return m_download_cursor; }
  std::optional<bool> 本次是否还有更多() override { return m_has_more; }
  std::optional<nlohmann::ordered_json> 读取最近按需采集结果() override { return m_on_demand; }
  std::optional<nlohmann::ordered_json> 读取最近开奖时间状态() override { return m_schedule; }
  std::optional<nlohmann::ordered_json> 读取最近数据质量诊断() override { return m_quality; }
  std::optional<nlohmann::ordered_json> 读取最近服务器记录诊断() override {
    return m_record_diagnostics;
  }

  // The records of a download as typed records.
  std::vector<标准开奖记录> 下载标准开奖记录(const 开奖数据下载请求& request);

  const 中央数据HTTP来源配置& 配置() const { return m_config; }
  QStringList 敏感信息() const override;
  // A set flag aborts the request under way and any retry wait.
  void 设置取消标志(const std::atomic<bool>* flag) override { m_cancel = flag; }

  // One answer turned into records (public for the parse benchmark).
  static std::vector<标准开奖记录> 转换记录(const nlohmann::ordered_json& payload,
                                            const QString& lottery);
  // The envelope's payload of a body, with this client's failure texts.
  static nlohmann::ordered_json 解析响应正文(const QByteArray& body);

  // A record-list answer: read on the fast path straight into records, or
  // by the full parse (whose failure texts it raises) with records left to 取记录.
  struct 记录应答 {
    nlohmann::ordered_json 数据 = nlohmann::ordered_json::object();
    std::optional<std::vector<标准开奖记录>> 记录;
    qint64 记录数 = 0;

    std::vector<标准开奖记录> 取记录(const QString& lottery) const&;
    std::vector<标准开奖记录> 取记录(const QString& lottery) &&;
  };
  // full_parse: the full parse with the caller's failure texts (none: 解析响应正文).
  static 记录应答 解析记录应答(
      const QByteArray& body, const QString& lottery,
      const std::function<nlohmann::ordered_json(const QByteArray&)>& full_parse = {});

 private:
  HTTP响应 exchange(const QString& path, const 查询参数列表& query, double timeout, HTTP请求& http);
  static nlohmann::ordered_json envelope_data(const HTTP请求& http, const QByteArray& body);
  nlohmann::ordered_json request(const QString& path, const 查询参数列表& query, double timeout);
  记录应答 request_records(const QString& path, const 查询参数列表& query, double timeout,
                           const QString& lottery);
  // A recent answer, shared for 0.4 s. A download takes its records out of
  // the shared answer instead of copying them; a later download then asks
  // again, while a status read still shares the rest.
  struct 最近应答 {
    QDateTime 时间;
    记录应答 应答;
    bool 记录已取走 = false;
  };
  最近应答& recent(const QString& lottery, qint64 count, const QString& collect, double timeout,
                   bool for_records);
  void absorb(const nlohmann::ordered_json& payload, bool update_download_cursor);
  void take_record_diagnostics(const nlohmann::ordered_json& payload, qint64 count,
                               const QString& lottery);
  QString latest_record_issue(const QString& lottery);
  std::vector<标准开奖记录> download_range(const 开奖数据下载请求& request);
  double recent_timeout(qint64 count) const;
  double latest_record_timeout() const;

  中央数据HTTP来源配置 m_config;
  HTTP客户端 m_http;
  QString m_base;
  const std::atomic<bool>* m_cancel = nullptr;

  qint64 m_server_cursor = 0;
  qint64 m_download_cursor = 0;
  bool m_has_more = false;
  std::map<QString, QString> m_latest_issue;
  nlohmann::ordered_json m_on_demand = nlohmann::ordered_json::object();
  nlohmann::ordered_json m_quality = nlohmann::ordered_json::object();
  nlohmann::ordered_json m_schedule = nlohmann::ordered_json::object();
  nlohmann::ordered_json m_record_diagnostics = nlohmann::ordered_json::object();
  std::map<std::tuple<QString, qint64, QString>, 最近应答> m_recent_cache;
};

bool 是否已配置中央HTTP来源();

// The three tunings of the download service. Without a configured central
// service the service gets no source and refuses downloads with its message.
std::shared_ptr<开奖数据下载服务> 创建默认开奖数据下载服务(
    std::shared_ptr<const 数据库管理器> database = nullptr);
std::shared_ptr<开奖数据下载服务> 创建服务器最新检测开奖数据下载服务(
    std::shared_ptr<const 数据库管理器> database = nullptr);
std::shared_ptr<开奖数据下载服务> 创建最新开奖快车道下载服务(
    std::shared_ptr<const 数据库管理器> database = nullptr);

// The client settings each factory uses (time-out variables read now).
中央数据HTTP来源配置 默认服务来源配置();
中央数据HTTP来源配置 服务器最新检测来源配置();
中央数据HTTP来源配置 快车道来源配置();

using CentralHttpSource = 中央数据HTTP来源;
using CentralHttpSourceConfig = 中央数据HTTP来源配置;
inline bool is_central_http_source_configured() { return 是否已配置中央HTTP来源(); }
inline auto create_default_lottery_download_service(
    std::shared_ptr<const 数据库管理器> database = nullptr) {
  return 创建默认开奖数据下载服务(std::move(database));
}
inline auto create_latest_detection_lottery_download_service(
    std::shared_ptr<const 数据库管理器> database = nullptr) {
  return 创建服务器最新检测开奖数据下载服务(std::move(database));
}
inline auto create_fast_lane_lottery_download_service(
    std::shared_ptr<const 数据库管理器> database = nullptr) {
  return 创建最新开奖快车道下载服务(std::move(database));
}
