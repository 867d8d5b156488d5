#pragma once

#include "网络数据平台/client_draw_collector.h"
#include "网络数据平台/采集来源/采集公共.h"

#include <optional>
#include <vector>

// The online-count games: five digits from a published count of users online,
// read from a statistics API through a pool of line addresses.

struct 奇趣统计配置 {
  QString 主线路 = QStringLiteral("https://api.qiqutongji.com");
  QString 备用线路 = QStringLiteral("https://backup.qiqutongji.com");
  // Two mirrors, then the legacy line, which now also answers over https.
  QStringList 额外线路 = {QStringLiteral("https://mirror1.qiqutongji.com"),
                          QStringLiteral("https://mirror2.qiqutongji.com"),
                          QStringLiteral("https://legacy.qiqutongji.com")};
  double 请求超时秒 = 20.0;
};

struct 奇趣彩种规则 {
  QString 彩种代码;
  QString 来源名称;
  QString 接口路径;
  int 采样间隔分钟 = 1;
  int 号码位数 = 5;
  QString 来源说明;
};

const std::vector<奇趣彩种规则>& 奇趣彩种规则表();

class 奇趣统计采集器 : public ClientDrawCollector {
 public:
  explicit 奇趣统计采集器(奇趣统计配置 配置 = {}) : m_config(std::move(配置)) {}

  QString 获取来源名称(const QString& 彩种代码) const;
  // The client collection service's one call.
  客户端采集读数 collect(const QString& lottery_code, int count) override;
  // The first line that answers; when all fail, the merged kind with every
  // line's text. `条数` does not reach the source.
  采集响应 读取最新开奖响应(const QString& 彩种代码, int 条数 = 30,
                            const 取消令牌& 令牌 = 取消令牌::永不取消()) const;
  // Newest first, at most `条数` held to 1..300.
  std::vector<标准开奖记录> 响应转记录(const QString& 彩种代码, const nlohmann::ordered_json& 响应,
                                       int 条数 = 30) const;
  // 响应转记录 of the body's value, read straight from the body where it can.
  std::vector<标准开奖记录> 正文转记录(const QString& 彩种代码, const 采集公共::JSON正文& 正文,
                                       int 条数 = 30) const;
  // The records read straight from the body; no value where the reading is
  // left to 响应转记录 (failures, repeated keys, text only the full parse took).
  std::optional<std::vector<标准开奖记录>> 快速转记录(const QString& 彩种代码,
                                                      const 采集公共::JSON正文& 正文,
                                                      int 条数 = 30) const;
  std::vector<标准开奖记录> 读取最新开奖(const QString& 彩种代码, int 条数 = 30,
                                         const 取消令牌& 令牌 = 取消令牌::永不取消()) const;

  // The lines in the order they are tried: built-in ones, then those of
  // VELQUA_QIQU_LINES (else Velqua奇趣线路池); plain-http lines to other
  // machines are left out.
  QStringList 线路池() const;

 private:
  采集公共::采集正文 read_latest_body(const QString& code, const 取消令牌& token) const;

  奇趣统计配置 m_config;
};

namespace 奇趣采集 {
// The five digits of an online count: the digit sum mod 10, then the last four.
QString 在线人数转号码(const QString& 人数文本, int 号码位数);
}  // namespace 奇趣采集
