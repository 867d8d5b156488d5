#include "数据模块/彩票开奖配置.h"

#include <algorithm>

namespace 彩票开奖配置_文件 {

struct 配置表 {
  std::vector<正式彩种配置项> 列表;
  nlohmann::ordered_json 字典;
};

const 配置表& 表() {
  // Never destroyed: background tasks may still read it while the process exits.
  static const 配置表* const table = [] {
    auto* made = new 配置表{获取有效正式彩种配置列表(), {}};
    made->字典 = 生成彩票配置字典(made->列表);
    return made;
  }();
  return *table;
}

}  // namespace 彩票开奖配置_文件

const nlohmann::ordered_json& 彩票配置() { return 彩票开奖配置_文件::表().字典; }

const std::vector<正式彩种配置项>& 彩票配置列表() { return 彩票开奖配置_文件::表().列表; }

const 正式彩种配置项* 查找彩票配置(const QString& 彩种代码) {
  const QString code = 彩种代码.trimmed();
  // The mapping keeps the last entry of a repeated code.
  const auto& list = 彩票配置列表();
  const auto found = std::find_if(list.rbegin(), list.rend(), [&](const 正式彩种配置项& item) {
    return item.彩种代码 == code;
  });
  return found == list.rend() ? nullptr : &*found;
}

QString 获取彩种名称(const QString& 彩种代码) {
  if (const auto* entry = 查找彩票配置(彩种代码); entry && !entry->彩种名称.isEmpty()) {
    return entry->彩种名称;
  }
  return 彩种代码;
}

int 获取彩种号码位数(const QString& 彩种代码) {
  const auto* entry = 查找彩票配置(彩种代码);
  return entry ? entry->号码位数 : 5;
}
