#include "网络数据平台/client_chain_collectors.h"

#include <algorithm>
#include <cmath>

std::unique_ptr<ClientDrawCollector> 创建客户端链上采集器(客户端采集行, const QString&,
                                                          const 客户端链上采集设置&) {
  return nullptr;
}

int 客户端链上校验超时秒() {
  const auto value = 客户端采集开关::读取数值("VELQUA_CLIENT_CHAIN_SOURCE_TIMEOUT_SECONDS");
  if (!value) {
    return 3;
  }
  return static_cast<int>(std::clamp(std::trunc(*value), 1.0, 8.0));
}
