#pragma once

#include "网络数据平台/开奖数据下载服务.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <vector>

// A source whose answers the test sets; it remembers the requests it got.
class 脚本来源 : public 中央开奖数据来源 {
 public:
  std::vector<来源开奖条目> 条目;
  QString 最新期号;
  qint64 最新游标 = 0;
  std::optional<qint64> 下载游标;
  std::optional<bool> 还有更多;
  std::optional<nlohmann::ordered_json> 按需采集, 开奖时间状态, 数据质量, 记录诊断;
  bool 下载失败 = false;
  bool 游标不可读 = false;  // the server's cursor read throws
  QString 失败文本 = QStringLiteral("中央数据服务暂时不可用，请稍后重试");
  std::vector<开奖数据下载请求> 收到请求;

  // Set: the download waits until 放行 is called (a slow server).
  std::function<void()> 下载前;

  std::vector<来源开奖条目> 下载开奖记录(const 开奖数据下载请求& request) override {
    收到请求.push_back(request);
    if (下载前) {
      下载前();
    }
    if (下载失败) {
      throw 开奖数据下载错误(失败文本);
    }
    return 条目;
  }
  QString 读取服务器最新期号(const QString&) override { return 最新期号; }
  qint64 读取服务器最新游标() override {
    if (游标不可读) {
      throw 开奖数据下载错误(失败文本);
    }
    return 最新游标;
  }
  std::optional<qint64> 读取本次下载游标() override { return 下载游标; }
  std::optional<bool> 本次是否还有更多() override { return 还有更多; }
  std::optional<nlohmann::ordered_json> 读取最近按需采集结果() override { return 按需采集; }
  std::optional<nlohmann::ordered_json> 读取最近开奖时间状态() override { return 开奖时间状态; }
  std::optional<nlohmann::ordered_json> 读取最近数据质量诊断() override { return 数据质量; }
  std::optional<nlohmann::ordered_json> 读取最近服务器记录诊断() override { return 记录诊断; }
};
