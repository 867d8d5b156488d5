#pragma once

#include "网络数据平台/数据模型.h"
#include "网络数据平台/采集异常.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// What a collector's read gives, as text to compare two ways of reading one
// body by: each record's fields, or the failure's kind and text.
template <typename Read>
std::vector<std::string> 采集结果文本(Read&& read) {
  try {
    std::vector<std::string> out;
    for (const 标准开奖记录& record : read()) out.push_back(转字典(record).dump());
    return out;
  } catch (const 采集异常& error) {
    return {"采集异常 " + error.错误类型().toStdString() + " " + error.what()};
  } catch (const nlohmann::ordered_json::parse_error& error) {
    return {std::string("parse_error ") + error.what()};
  }
}
