#pragma once

#include "数据模块/VelquaAI推荐模型.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

// A stored member of the wrong type; the whole stored result is then unusable.
class 缓存值类型错误 : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Lenient readers of stored members: null, false, zero and empty read as 0,
// the empty text or false; numbers written as text are accepted; objects
// where a value belongs throw 缓存值类型错误.
namespace 缓存读取 {
using json = nlohmann::ordered_json;
QString 文本(const json& value);
long long 整数(const json& value);
double 实数(const json& value);
bool 布尔(const json& value);
}  // namespace 缓存读取

// Rebuilds a back-test result from its stored mapping with the defaults of
// the disk cache; throws 缓存值类型错误 on a wrongly typed member.
VelquaAI历史回测结果 历史回测结果从字典(const nlohmann::ordered_json& data);
VelquaAI回测周期统计 回测周期统计从字典(const nlohmann::ordered_json& data);
VelquaAI候选回测成绩 候选回测成绩从字典(const nlohmann::ordered_json& data);
