#pragma once

#include "common/错误类型.h"
#include "网络数据平台/HTTP客户端.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Asks the official central service whether a newer version of the program
// exists. Synchronous: it blocks its calling thread for the whole request.

struct 软件更新客户端配置 {
  // Empty: the central service address of the user's data-service settings.
  std::optional<QString> 服务器地址;
  QString 接口版本 = QStringLiteral("v1");
  double 请求超时秒 = 35.0;
  int 最大重试次数 = 3;  // attempts, the first included
};

// An error status from the service, with its status and the body's "code".
class 服务请求错误 : public 无效值错误 {
 public:
  服务请求错误(const QString& message, int http_status = 0, const QString& response_code = {});
  int http_status() const noexcept { return m_status; }
  const QString& response_code() const noexcept { return m_code; }

 private:
  int m_status;
  QString m_code;
};

struct 软件更新检查结果 {
  bool update_available = false;
  bool force_update = false;
  QString update_level = QStringLiteral("none");
  QString current_version;
  QString latest_version;
  QString min_supported_version;
  QString download_url;
  QString download_page_url;
  QString sha256;
  QString release_date;
  QStringList release_notes;
  QString message;
};

class 软件更新客户端 {
 public:
  // Waits between attempts; tests pass one that only records.
  using 暂停函数 = std::function<void(double seconds)>;

  // Fails with 无效值错误 without a server address, with a time-out or an
  // attempt count of 0 or less.
  explicit 软件更新客户端(软件更新客户端配置 配置 = {}, 暂停函数 暂停 = {});

  // 服务请求错误 for an error status; 无效值错误 with the user's sentence for
  // time-outs, connection failures, a refused envelope and malformed answers.
  软件更新检查结果 检查软件更新(const QString& 当前版本,
                                const QString& 平台 = QStringLiteral("windows")) const;

  const QString& 服务器地址() const { return m_base; }

 private:
  nlohmann::ordered_json 请求(const QString& path, const 查询参数列表& query) const;

  软件更新客户端配置 m_config;
  QString m_base;
  暂停函数 m_pause;
  HTTP客户端 m_client;
};

// The category word and the user's sentence of a network failure.
struct 网络故障说明 {
  QString 类别;
  QString 用户提示;
};
网络故障说明 官方数据服务网络故障说明(const 网络请求错误& error);
