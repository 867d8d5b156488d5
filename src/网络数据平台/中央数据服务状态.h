#pragma once

#include "网络数据平台/用户数据服务配置.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// Whether the official central data service answers its public health
// endpoint. Network problems become results; nothing escapes. No text of a
// result ever holds the service address or a credential.

struct 中央数据服务状态结果 {
  QString 服务状态;  // "未启用", "连接失败" or "正常"
  bool 是否可连接 = false;
  QString API版本 = QStringLiteral("-");
  QString 配置来源;
  QString 用户提示;
  QString 最近检查时间;

  nlohmann::ordered_json 转字典() const;
  bool operator==(const 中央数据服务状态结果&) const = default;
};

class 中央数据服务状态检查器 {
 public:
  // Without a configuration the user's one is read by each check, not here.
  explicit 中央数据服务状态检查器(std::optional<用户数据服务配置> config = std::nullopt);

  中央数据服务状态结果 检查() const;

 private:
  std::optional<用户数据服务配置> m_config;
};

// The user's sentence for an error status of the official service; the
// body's own message where one came, except for the 5xx and 404 statuses.
QString 官方数据服务状态码提示(long status, const QString& body_message);

// Outside text made fit for a label: control characters and runs of blanks
// become one space, and it is cut to at most `limit` characters.
QString 净化外部文本(const QString& text, int limit = 200);

using CentralDataServiceStatusChecker = 中央数据服务状态检查器;
using CentralDataServiceStatusResult = 中央数据服务状态结果;
