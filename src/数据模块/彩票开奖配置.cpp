#include "数据模块/彩票开奖配置.h"

#include "common/json_file.h"
#include "common/utf8.h"

#include <limits>

namespace {

const nlohmann::ordered_json* 查找(const QString& 彩种代码) {
  const auto& configs = 彩票配置();
  const auto found = configs.find(utf8::from_qstring(彩种代码.trimmed()));
  return found == configs.end() ? nullptr : &*found;
}

}  // namespace

const nlohmann::ordered_json& 彩票配置() {
  // Never destroyed: background tasks may still read it while the process exits.
  static const nlohmann::ordered_json* const configs =
      new nlohmann::ordered_json(生成彩票配置字典());
  return *configs;
}

QString 获取彩种名称(const QString& 彩种代码) {
  if (const auto* entry = 查找(彩种代码)) {
    const auto name = entry->find("name");
    if (name != entry->end() && name->is_string() && !name->get_ref<const std::string&>().empty()) {
      return utf8::to_qstring(name->get_ref<const std::string&>());
    }
  }
  return 彩种代码;
}

int 获取彩种号码位数(const QString& 彩种代码) {
  if (const auto* entry = 查找(彩种代码)) {
    const auto columns = entry->find("columns");
    if (columns != entry->end()) {
      if (columns->is_number_integer()) {
        const auto value = json_file::integer(*columns);
        if (value && *value >= std::numeric_limits<int>::min() &&
            *value <= std::numeric_limits<int>::max()) {
          return static_cast<int>(*value);
        }
        return 5;
      }
      if (columns->is_string()) {
        bool ok = false;
        const int value =
            utf8::to_qstring(columns->get_ref<const std::string&>()).trimmed().toInt(&ok);
        if (ok) {
          return value;
        }
      }
    }
  }
  return 5;
}
