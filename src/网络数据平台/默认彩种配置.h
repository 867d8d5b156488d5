#pragma once

#include "common/错误类型.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

// The built-in official lottery table: the only list of lotteries the program
// knows. An optional mapping override file may correct, per lottery, how the
// statistics site 多趣统计 names it, and nothing else.

// One official lottery.
struct 正式彩种配置项 {
  QString 分类名称;
  QString 彩种代码;
  QString 彩种名称;
  int 号码位数 = 5;
  int 开奖频率秒 = 0;
  QString 多趣名称;
  QString 多趣代码;
  bool 多趣代码已核对 = false;
  bool 多趣代码允许共享 = false;
  QString 说明;
  QString 默认来源名称;

  bool operator==(const 正式彩种配置项&) const = default;
};

// One lobby category with its lotteries in display order.
struct 正式彩种分类配置 {
  QString 分类名称;
  QString 分类说明;
  std::vector<正式彩种配置项> 彩种列表;

  bool operator==(const 正式彩种分类配置&) const = default;
};

// A broken mapping override file (unreadable, not JSON, wrong shape).
class 多趣映射文件错误 : public 无效值错误 {
 public:
  explicit 多趣映射文件错误(const QString& message) : 无效值错误(message) {}
};

// The four categories in lobby order.
const std::vector<正式彩种分类配置>& 正式彩种分类();
// All 19 lotteries, categories in order, lotteries in order inside each.
const std::vector<正式彩种配置项>& 正式彩种配置列表();

QString 默认彩种代码();  // "trx_ffc"
QString 默认彩种名称();  // "波场分分彩"

// The folder of the draw-data platform; the default override file lies below it.
QString 平台根目录();

// `Velqua多趣映射文件` (trimmed) when set, else 平台根目录/运行数据/多趣彩种映射.json.
QString 获取多趣映射文件路径();

// The override settings by lottery code, read from the file now. No file: an
// empty object. A broken file throws 多趣映射文件错误 with the reason.
nlohmann::ordered_json 读取多趣映射设置();

// The entry with one override setting applied (only the four site fields change).
正式彩种配置项 应用多趣映射(const 正式彩种配置项& item, const nlohmann::ordered_json& setting);

// The official list with the override file applied, read again whenever the
// file's path, size or time changed since. A broken file is logged as a
// warning and ignored: the built-in table applies. Any thread.
std::vector<正式彩种配置项> 获取有效正式彩种配置列表();

// The effective entry for the trimmed code, or no value.
std::optional<正式彩种配置项> 获取正式彩种配置(const QString& 彩种代码);

// The effective entry's site code (its own code when empty); the trimmed
// argument for a code outside the table.
QString 获取多趣接口代码(const QString& 彩种代码);
bool 多趣接口代码是否已核对(const QString& 彩种代码);

// Lottery code -> {"name", "columns", "category", "frequency_seconds", "source",
// "duoqu_name", "duoqu_code", "duoqu_code_verified", "duoqu_code_allow_shared",
// "description"}, in table order, from the effective list.
nlohmann::ordered_json 生成彩票配置字典();
// The same mapping of a given list.
nlohmann::ordered_json 生成彩票配置字典(const std::vector<正式彩种配置项>& 列表);

// English names of the same things.
using OfficialLotteryConfigItem = 正式彩种配置项;
using OfficialLotteryCategoryConfig = 正式彩种分类配置;
inline QString DEFAULT_LOTTERY_CODE() { return 默认彩种代码(); }
inline QString DEFAULT_LOTTERY_NAME() { return 默认彩种名称(); }
inline QString PLATFORM_ROOT() { return 平台根目录(); }
inline constexpr auto& official_lottery_categories = 正式彩种分类;
inline constexpr auto& official_lottery_config_list = 正式彩种配置列表;
inline constexpr auto& get_duoqu_mapping_file_path = 获取多趣映射文件路径;
inline constexpr auto& get_valid_official_lottery_configs = 获取有效正式彩种配置列表;
inline nlohmann::ordered_json build_lottery_config_dict() { return 生成彩票配置字典(); }
inline constexpr auto& get_official_lottery_config = 获取正式彩种配置;
inline constexpr auto& get_duoqu_api_code = 获取多趣接口代码;
inline constexpr auto& is_duoqu_api_code_verified = 多趣接口代码是否已核对;
