#pragma once

#include "网络数据平台/采集来源/采集公共.h"

#include <vector>

// Draws of many lotteries from an account-based statistics API: log in, fetch
// the account's data key, then read the latest draws or one date's draws
// through a main and a backup line. The collector keeps neither token nor key:
// the caller passes the key to every read.

struct 多趣统计配置 {
  QString 主线路 = QStringLiteral("https://api.duoqutongji.com");
  QString 备用线路 = QStringLiteral("https://api2.duoqutongji.com");
  QString 来源名称 = QStringLiteral("多趣统计");
  double 请求超时秒 = 20.0;
};

class 多趣统计采集器 {
 public:
  explicit 多趣统计采集器(多趣统计配置 配置 = {}) : m_config(std::move(配置)) {}

  // Empty arguments fall back to DUOQU_USERNAME / DUOQU_PASSWORD; still empty:
  // "配置缺失" before any request. Login goes over https only.
  QString 登录获取令牌(const QString& 用户名 = {}, const QString& 密码 = {},
                       const 取消令牌& 令牌 = 取消令牌::永不取消()) const;
  QString 获取接口密钥(const QString& 登录令牌, const 取消令牌& 令牌 = 取消令牌::永不取消()) const;
  nlohmann::ordered_json 读取彩种列表(const 取消令牌& 令牌 = 取消令牌::永不取消()) const;

  // `条数` held to 1..30. The returned address has its key masked.
  采集响应 读取最新开奖响应(const QString& 彩种代码, const QString& 接口密钥, int 条数 = 30,
                            const 取消令牌& 令牌 = 取消令牌::永不取消()) const;
  // One date, "YYYY-MM-DD" or "YYYYMMDD", tried under every parameter form the
  // API has answered to; draws of other dates are filtered out.
  采集响应 读取指定日期开奖响应(const QString& 彩种代码, const QString& 接口密钥,
                                const QString& 日期,
                                const 取消令牌& 令牌 = 取消令牌::永不取消()) const;
  // The answer's draws in its order.
  std::vector<标准开奖记录> 响应转记录(const QString& 彩种代码,
                                       const nlohmann::ordered_json& 响应) const;
  // 响应转记录 of the body's value, read straight from the body where it can.
  std::vector<标准开奖记录> 正文转记录(const QString& 彩种代码,
                                       const 采集公共::JSON正文& 正文) const;
  // The records read straight from the body; no value where the reading is
  // left to 响应转记录 (failures, repeated keys, text only the full parse took).
  std::optional<std::vector<标准开奖记录>> 快速转记录(const QString& 彩种代码,
                                                      const 采集公共::JSON正文& 正文) const;
  std::vector<标准开奖记录> 读取最新开奖(const QString& 彩种代码, const QString& 接口密钥,
                                         int 条数 = 30,
                                         const 取消令牌& 令牌 = 取消令牌::永不取消()) const;
  std::vector<标准开奖记录> 读取指定日期开奖(const QString& 彩种代码, const QString& 接口密钥,
                                             const QString& 日期,
                                             const 取消令牌& 令牌 = 取消令牌::永不取消()) const;

  // Every query value named `key` (any case) replaced by "***".
  static QString 脱敏地址(const QString& 地址);

  const 多趣统计配置& 配置() const { return m_config; }
  QString 来源名称() const { return m_config.来源名称; }

 private:
  采集响应 read_both_lines(const 查询参数列表& query, const QString& key,
                           const 取消令牌& token) const;
  采集公共::采集正文 read_both_lines_body(const 查询参数列表& query, const QString& key,
                                          const 取消令牌& token) const;

  多趣统计配置 m_config;
};
