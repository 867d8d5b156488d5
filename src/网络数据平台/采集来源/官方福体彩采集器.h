#pragma once

#include "网络数据平台/client_draw_collector.h"
#include "网络数据平台/采集来源/采集公共.h"

#include <vector>

// The daily games from the official operators' result APIs: 排列三 and 排列五
// from the sports lottery, 福彩3D from the welfare lottery.

struct 体彩官方配置 {
  QString 接口地址 =
      QStringLiteral("https://webapi.sporttery.cn/gateway/lottery/getDigitalDrawInfoV1.qry");
  QString 来源名称 = QStringLiteral("体彩官方数据");
  double 请求超时秒 = 20.0;
  QString 来源页地址 = QStringLiteral("https://m.sporttery.cn/kj/kjlb.html");
};

struct 福彩3D官方配置 {
  QString 接口地址 =
      QStringLiteral("https://www.cwl.gov.cn/cwl_admin/front/cwlkj/search/kjxx/findDrawNotice");
  QString 来源名称 = QStringLiteral("福彩官方数据");
  double 请求超时秒 = 20.0;
  QString 来源页地址 = QStringLiteral("https://www.cwl.gov.cn/");
};

class 体彩官方采集器 : public ClientDrawCollector {
 public:
  explicit 体彩官方采集器(体彩官方配置 配置 = {}) : m_config(std::move(配置)) {}

  // The client collection service's one call: the latest draw only, the
  // count does not reach the source.
  客户端采集读数 collect(const QString& lottery_code, int count) override;

  // `pl3` or `pl5`; any other code fails with "来源未实现" before a request.
  采集响应 读取体彩最新响应(const QString& 彩种代码,
                            const 取消令牌& 令牌 = 取消令牌::永不取消()) const;
  // Exactly one record: the latest draw.
  std::vector<标准开奖记录> 响应转记录(const nlohmann::ordered_json& 响应,
                                       const QString& 彩种代码) const;

  const 体彩官方配置& 配置() const { return m_config; }

 private:
  体彩官方配置 m_config;
};

class 福彩3D官方采集器 : public ClientDrawCollector {
 public:
  explicit 福彩3D官方采集器(福彩3D官方配置 配置 = {}) : m_config(std::move(配置)) {}

  // The client collection service's one call: page 1 with `count` rows.
  客户端采集读数 collect(const QString& lottery_code, int count) override;

  // Page at least 1, page size held to 1..100.
  采集响应 读取福彩3D页响应(int 页码 = 1, int 每页条数 = 30,
                            const 取消令牌& 令牌 = 取消令牌::永不取消()) const;
  // The page's usable entries in the source's order.
  std::vector<标准开奖记录> 响应转记录(const nlohmann::ordered_json& 响应,
                                       const QString& 彩种代码 = QStringLiteral("fc3d")) const;
  // 响应转记录 of the body's value, read straight from the body where it can.
  std::vector<标准开奖记录> 正文转记录(const 采集公共::JSON正文& 正文,
                                       const QString& 彩种代码 = QStringLiteral("fc3d")) const;
  // The records read straight from the body; no value where the reading is
  // left to 响应转记录 (failures, repeated keys, text only the full parse took).
  std::optional<std::vector<标准开奖记录>> 快速转记录(const 采集公共::JSON正文& 正文,
                                                      const QString& 彩种代码) const;

  const 福彩3D官方配置& 配置() const { return m_config; }

 private:
  福彩3D官方配置 m_config;
};

namespace 官方采集 {
// "2024-06-07 21:15:00" stays, "2024-06-07(五)" gives the date, anything else
// its first 19 characters.
QString 规范开奖时间(const QString& 文本);
// The registrable part of a host ("www.cwl.gov.cn" -> "cwl.gov.cn"); an IP
// address is its own.
QString 可注册域名(const QString& 主机);
}  // namespace 官方采集
