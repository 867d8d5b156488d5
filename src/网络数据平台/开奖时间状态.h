#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace 开奖快车道 {

// The draw-time state a channel reported, read once where it arrives.
struct 开奖时间状态 {
  QString 理论期号;
  bool 理论期已入库 = false;
  std::optional<double> 开奖后秒;
  bool 采集窗口 = false;
  QString 状态;
  bool 公开源冷却 = false;
  double 公开源冷却剩余秒 = 0;
  std::optional<double> 建议最小间隔秒;
  QString 客户端最新期号;
  QString 服务器最新期号;

  bool operator==(const 开奖时间状态&) const = default;
};

// The central service's draw_schedule mapping; an empty one or one that is
// not a mapping is none.
std::optional<开奖时间状态> 读取开奖时间状态(const nlohmann::ordered_json& schedule);

// What the sync needs of the central service's collection status mapping.
struct 服务器采集摘要 {
  QString 状态;  // its "status" word
  std::optional<开奖时间状态> 开奖时间;

  bool operator==(const 服务器采集摘要&) const = default;
};
服务器采集摘要 读取服务器采集摘要(const nlohmann::ordered_json& status);

}  // namespace 开奖快车道
