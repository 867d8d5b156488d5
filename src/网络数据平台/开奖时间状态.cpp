/*
 * Reads the central service's loosely typed JSON into fixed fields for the sync. Each field goes
 * through a text, number or switch reader that turns a missing or wrongly typed value into a
 * default instead of an error, so a partial answer still gives a usable state.
 */
#include "网络数据平台/开奖时间状态.h"

namespace 开奖快车道 {
namespace 开奖时间状态_文件 {

using json = nlohmann::ordered_json;

// A number is kept as its JSON text, so an issue sent as 2024001 still reads "2024001". The object
// check is needed because the summary passes its status in unchecked.
QString 字段文本(const json& object, const char* key) {
  if (!object.is_object()) {
    return {};
  }
  const auto found = object.find(key);
  if (found == object.end()) {
    return {};
  }
  if (found->is_string()) {
    return QString::fromStdString(found->get<std::string>());
  }
  if (found->is_number()) {
    return QString::fromStdString(found->dump());
  }
  return {};
}

// A number, or a text holding one.
std::optional<double> 数值(const json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) {
    return std::nullopt;
  }
  if (found->is_number()) {
    return found->get<double>();
  }
  if (found->is_string()) {
    bool ok = false;
    const double value = QString::fromStdString(found->get<std::string>()).trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
  }
  return std::nullopt;
}

// Only a JSON true counts; 1 or the text "true" reads as false.
bool 开关(const json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_boolean() && found->get<bool>();
}

}  // namespace 开奖时间状态_文件

std::optional<开奖时间状态> 读取开奖时间状态(const nlohmann::ordered_json& schedule) {
  using namespace 开奖时间状态_文件;
  if (!schedule.is_object() || schedule.empty()) {
    return std::nullopt;
  }
  开奖时间状态 state;
  state.理论期号 = 字段文本(schedule, "expected_issue").trimmed();
  state.理论期已入库 = 开关(schedule, "expected_issue_ready");
  state.开奖后秒 = 数值(schedule, "seconds_after_draw");
  state.采集窗口 = 开关(schedule, "is_collect_window");
  state.状态 = 字段文本(schedule, "status").trimmed();
  state.公开源冷却 = 开关(schedule, "source_cooldown");
  // An absent cooldown means 0 seconds left, while the two optional fields keep absent apart from
  // 0.
  state.公开源冷却剩余秒 = 数值(schedule, "source_cooldown_remaining_seconds").value_or(0);
  state.建议最小间隔秒 = 数值(schedule, "suggested_min_interval_seconds");
  state.客户端最新期号 = 字段文本(schedule, "client_latest_issue").trimmed();
  state.服务器最新期号 = 字段文本(schedule, "server_latest_issue").trimmed();
  return state;
}

服务器采集摘要 读取服务器采集摘要(const nlohmann::ordered_json& status) {
  服务器采集摘要 summary;
  summary.状态 = 开奖时间状态_文件::字段文本(status, "status");
  if (status.is_object()) {
    if (const auto inner = status.find("draw_schedule"); inner != status.end()) {
      summary.开奖时间 = 读取开奖时间状态(*inner);
    }
  }
  return summary;
}

}  // namespace 开奖快车道
