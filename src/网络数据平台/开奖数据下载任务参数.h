#pragma once

#include "网络数据平台/开奖数据下载服务.h"

#include <QString>

// The parameters of one draw sync task, read by the download worker and the
// latest-draw fast lane alike.
struct 开奖数据下载任务参数 {
  // The history window by default.
  开奖数据下载请求 请求 = [] {
    开奖数据下载请求 request;
    request.期数 = 10000;
    return request;
  }();
  开奖数据下载选项 选项{};
  QString 任务来源 = QStringLiteral("自动同步");

  bool operator==(const 开奖数据下载任务参数&) const = default;
};
