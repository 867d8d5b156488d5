/*
 * Holds the built-in lottery table and lays the optional override file over it. The category table
 * is built once, flattened into one list, and never changed afterwards. The override file, in any
 * of its accepted shapes, is first reduced to one object keyed by lottery code, and each setting
 * is then merged into a copy of its table entry. The merged list is shared between threads as an
 * immutable snapshot, replaced when the file's path or stamp changes, and the lookups by code read
 * from it. Reading the settings directly throws on a broken file, while the snapshot logs the
 * problem and falls back to the built-in list.
 */
#include "网络数据平台/默认彩种配置.h"

#include "common/json_file.h"
#include "common/utf8.h"
#include "platform/file_replace.h"
#include "platform/platform_folders.h"
#include "runtime_paths.h"
#include "日志模块/日志工具.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <atomic>
#include <memory>
#include <mutex>

using nlohmann::ordered_json;

namespace {

// Initialised at program start like any global, and read by 构建: the table must not be asked for
// from another file's static initialiser, which may run earlier.
const QString k默认来源 = QStringLiteral("多趣统计");

// An empty 多趣代码 stands for the lottery's own code and an empty 来源 for the default source: trx_ffc
// gets "trx_ffc" and 多趣统计, hash_3fc gets "TRON3-Hash" and 全球统计TRX哈希. The two flags stay false
// here, so only an override can turn them on.
正式彩种配置项 构建(const QString& 分类, const QString& 代码, const QString& 名称, int 位数, int 秒,
                    const QString& 说明, const QString& 来源 = QString(),
                    const QString& 多趣代码 = QString()) {
  正式彩种配置项 item;
  item.分类名称 = 分类;
  item.彩种代码 = 代码;
  item.彩种名称 = 名称;
  item.号码位数 = 位数;
  item.开奖频率秒 = 秒;
  item.多趣名称 = 名称;
  item.多趣代码 = 多趣代码.isEmpty() ? 代码 : 多趣代码;
  item.说明 = 说明;
  const QString source = 来源.trimmed();
  item.默认来源名称 = source.isEmpty() ? k默认来源 : source;
  return item;
}

// The order is part of the result: the first entry of the first category is the default lottery.
// Codes must stay unique across categories, because 获取正式彩种配置 stops at the first match and 生成彩票配置字典
// would overwrite the earlier entry.
std::vector<正式彩种分类配置> 构建分类表() {
  const QString 分分彩 = QStringLiteral("分分彩");
  const QString 一分 = QStringLiteral("五位数字，约 1 分钟一期");
  const QString 三分 = QStringLiteral("五位数字，约 3 分钟一期");
  const QString 五分 = QStringLiteral("五位数字，约 5 分钟一期");
  const QString 哈希源 = QStringLiteral("全球统计TRX哈希");
  const QString 腾讯源 = QStringLiteral("奇趣腾讯统计");
  const QString 哈希说明3 = QStringLiteral("固定 A/B 地址转账哈希，约 3 分钟一期");
  const QString 哈希说明5 = QStringLiteral("固定 A/B 地址转账哈希，约 5 分钟一期");
  std::vector<正式彩种分类配置> table;
  table.push_back(
      {分分彩,
       QStringLiteral("自动投注平台正式彩种，按平台能力矩阵保留波场、哈希、币安、奇趣和河内系列。"),
       {
           构建(分分彩, "trx_ffc", QStringLiteral("波场分分彩"), 5, 60, 一分),
           构建(分分彩, "trx_3fc", QStringLiteral("波场3分彩"), 5, 180, 三分),
           构建(分分彩, "trx_5fc", QStringLiteral("波场5分彩"), 5, 300, 五分),
           构建(分分彩, "bnb_ffc", QStringLiteral("币安分分彩"), 5, 60, 一分),
           构建(分分彩, "bnb_3fc", QStringLiteral("币安3分彩"), 5, 180, 三分),
           构建(分分彩, "bnb_5fc", QStringLiteral("币安5分彩"), 5, 300, 五分),
           构建(分分彩, "hash_ffc", QStringLiteral("哈希分分彩"), 5, 60, 一分),
           构建(分分彩, "hash_3fc", QStringLiteral("哈希3分彩"), 5, 180, 哈希说明3, 哈希源,
                "TRON3-Hash"),
           构建(分分彩, "hash_5fc", QStringLiteral("哈希5分彩"), 5, 300, 哈希说明5, 哈希源,
                "TRON5-Hash"),
           构建(分分彩, "qiqu_tx_ffc", QStringLiteral("奇趣腾讯分分彩"), 5, 60, 一分, 腾讯源),
           构建(分分彩, "qiqu_tx_3fc", QStringLiteral("奇趣腾讯3分彩"), 5, 180, 三分, 腾讯源),
           构建(分分彩, "qiqu_tx_5fc", QStringLiteral("奇趣腾讯5分彩"), 5, 300, 五分, 腾讯源),
           构建(分分彩, "qiqu_qq_ffc", QStringLiteral("奇趣QQ分分彩"), 5, 60, 一分,
                QStringLiteral("奇趣QQ统计")),
           构建(分分彩, "hanoi_5fc", QStringLiteral("河内5分彩"), 5, 300, 五分,
                QStringLiteral("河内开奖网")),
       }});
  const QString 极速彩 = QStringLiteral("极速彩");
  // The figure in the description follows from the interval, 86400 / 30 = 2880 draws a day, so the
  // two change together.
  table.push_back({极速彩,
                   QStringLiteral("30 秒一期的高频数字彩，优先使用已核对的全球统计公开源。"),
                   {构建(极速彩, "trx_30s", QStringLiteral("波场极速彩"), 5, 30,
                         QStringLiteral("五位数字，约 30 秒一期，全天 2880 期"),
                         QStringLiteral("全球统计TRON区块"))}});
  const QString 时时彩 = QStringLiteral("时时彩");
  table.push_back({时时彩,
                   QStringLiteral("跨地区 5 分钟开奖，适合中高频趋势分析。"),
                   {构建(时时彩, "tw_5fc", QStringLiteral("台湾5分彩"), 5, 300, 五分)}});
  const QString 福体彩 = QStringLiteral("福体彩");
  table.push_back({福体彩,
                   QStringLiteral("国家体彩和福彩三位、五位数字彩，保留低频分析场景。"),
                   {
                       构建(福体彩, "pl5", QStringLiteral("体彩排列5"), 5, 86400,
                            QStringLiteral("五位数字，日开奖")),
                       构建(福体彩, "pl3", QStringLiteral("体彩排列3"), 3, 86400,
                            QStringLiteral("三位数字，日开奖")),
                       构建(福体彩, "fc3d", QStringLiteral("福彩3D"), 3, 86400,
                            QStringLiteral("三位数字，日开奖")),
                   }});
  return table;
}

// Python's str() of a JSON value, as the file's values are read as text.
QString 转文本(const ordered_json& value) {
  // Strings are handled apart because dump() would put them in quotes.
  if (value.is_string()) {
    return utf8::to_qstring(value.get_ref<const std::string&>());
  }
  if (value.is_boolean()) {
    return value.get<bool>() ? QStringLiteral("True") : QStringLiteral("False");
  }
  if (value.is_null()) {
    return QStringLiteral("None");
  }
  // Compact and with non-ASCII characters kept; the replace handler puts a substitute character
  // for invalid UTF-8, where the default one would throw. The number 12 becomes "12".
  return utf8::to_qstring(value.dump(-1, ' ', false, ordered_json::error_handler_t::replace));
}

// Only null and "" count as no value; false, 0 and an empty object do count. So does a string of
// blanks, which 首个非空文本 trims and then passes over for the next key.
bool 有值(const ordered_json& value) {
  return !value.is_null() && !(value.is_string() && value.get_ref<const std::string&>().empty());
}

// The result points into `setting`, so it is valid only while that object lives unchanged.
const ordered_json* 首个有值(const ordered_json& setting, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    const auto found = setting.find(key);
    if (found != setting.end() && 有值(*found)) {
      return &*found;
    }
  }
  return nullptr;
}

// The order of the keys is their priority: {"多趣代码": "  ", "code": 12} asked for both in that order
// gives "12", as the blank text is skipped and the number is read as text.
QString 首个非空文本(const ordered_json& setting, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    const auto found = setting.find(key);
    if (found != setting.end() && 有值(*found)) {
      const QString text = 转文本(*found).trimmed();
      if (!text.isEmpty()) {
        return text;
      }
    }
  }
  return QString();
}

// A missing or unrecognised value keeps `current` instead of becoming false. The number 1 is read
// as "1" and gives true; 2 is in neither set and changes nothing.
bool 读取标志(const ordered_json* value, bool current) {
  if (value == nullptr) {
    return current;
  }
  if (value->is_boolean()) {
    return value->get<bool>();
  }
  // The text is lowercased before the lookup, so an entry with a capital letter in either set
  // would never match.
  static const QSet<QString> 真值{
      QStringLiteral("是"),  QStringLiteral("核对"), QStringLiteral("1"),     QStringLiteral("y"),
      QStringLiteral("yes"), QStringLiteral("true"), QStringLiteral("已核对")};
  static const QSet<QString> 假值{QStringLiteral("否"), QStringLiteral("未核对"),
                                  QStringLiteral("0"),  QStringLiteral("n"),
                                  QStringLiteral("no"), QStringLiteral("false")};
  const QString text = 转文本(*value).trimmed().toLower();
  if (真值.contains(text)) {
    return true;
  }
  if (假值.contains(text)) {
    return false;
  }
  return current;
}

[[noreturn]] void 格式错误(const QString& detail) {
  throw 多趣映射文件错误(QStringLiteral("多趣映射文件格式错误：") + detail);
}

// Warns once per distinct problem: a file broken the same way again tells
// nothing new.
void 警告一次(const QString& message) {
  static std::mutex mutex;
  static QSet<QString> warned;
  {
    // One lock spans the check and the insert, so two threads with the same message log it once.
    // It is released before the logger is called, so writing the log holds up no other thread
    // here.
    std::lock_guard lock(mutex);
    if (warned.contains(message)) {
      return;
    }
    warned.insert(message);
  }
  获取日志器("网络数据平台.彩种配置")->warn("{}；已忽略该文件，使用内置彩种表", message);
}

std::vector<正式彩种配置项> 读取有效列表() {
  ordered_json settings;
  try {
    // Assigned only if the whole file was read; one bad entry therefore drops all overrides, not
    // just its own.
    settings = 读取多趣映射设置();
  } catch (const 多趣映射文件错误& error) {
    警告一次(error.消息());
    return 正式彩种配置列表();
  }
  if (settings.empty()) {
    return 正式彩种配置列表();
  }
  std::vector<正式彩种配置项> items;
  items.reserve(正式彩种配置列表().size());
  // Goes through the built-in list, not the settings: the result keeps its length and order, and a
  // setting for a code outside the table has no effect.
  for (const auto& item : 正式彩种配置列表()) {
    const auto found = settings.find(utf8::from_qstring(item.彩种代码));
    items.push_back(found == settings.end() ? item : 应用多趣映射(item, *found));
  }
  return items;
}

// The effective list of one state of the override file. The collectors ask
// for a lottery per fetch, from several threads: the list is read again only
// once the file's path, size or time differs from what it was read from (a
// rewrite of the same size within one tick of the file system's clock waits
// for the next change).
struct 有效列表 {
  QString 路径;
  std::optional<platform::文件戳> 文件;  // none: there was no file
  std::vector<正式彩种配置项> 列表;
};

bool 同一状态(const std::optional<platform::文件戳>& a, const std::optional<platform::文件戳>& b) {
  // Two absent files are the same state; a file that appeared or vanished is a change.
  if (!a || !b) return a.has_value() == b.has_value();
  return a->修改时间 == b->修改时间 && a->大小 == b->大小;
}

std::shared_ptr<const 有效列表> 当前有效列表() {
  // Swapped whole, never changed once made: a reader keeps the one it took.
  // Never destroyed: background tasks may still ask while the process exits.
  static auto* const held = new std::atomic<std::shared_ptr<const 有效列表>>();
  const QString path = 获取多趣映射文件路径();
  // Stamped before it is read: a change while reading is seen by the next call.
  std::optional<platform::文件戳> stamp = platform::file_stamp(path.toStdString());
  std::shared_ptr<const 有效列表> current = held->load();
  if (current && current->路径 == path && 同一状态(current->文件, stamp)) {
    return current;
  }
  // A broken file is cached too, as the built-in list under that file's stamp, so it is not parsed
  // again on each lookup. Threads that notice a change together may each read the file and store a
  // list. The last store stays, and if its stamp is out of date the next call's comparison reads
  // again.
  current = std::make_shared<const 有效列表>(有效列表{path, stamp, 读取有效列表()});
  held->store(current);
  return current;
}

}  // namespace

const std::vector<正式彩种分类配置>& 正式彩种分类() {
  // A function-local static: built on first use, by one thread while others wait, and valid as a
  // reference from then on.
  static const std::vector<正式彩种分类配置> table = 构建分类表();
  return table;
}

const std::vector<正式彩种配置项>& 正式彩种配置列表() {
  static const std::vector<正式彩种配置项> list = [] {
    std::vector<正式彩种配置项> items;
    for (const auto& category : 正式彩种分类()) {
      items.insert(items.end(), category.彩种列表.begin(), category.彩种列表.end());
    }
    return items;
  }();
  return list;
}

// Taken from the built-in list, so asking for the default never touches the override file. front()
// relies on the table not being empty.
QString 默认彩种代码() { return 正式彩种配置列表().front().彩种代码; }

QString 默认彩种名称() { return 正式彩种配置列表().front().彩种名称; }

QString 平台根目录() { return runtime_paths::获取资源路径({QStringLiteral("网络数据平台")}); }

QString 获取多趣映射文件路径() {
  if (auto value = platform::environment_value("Velqua多趣映射文件")) {
    return QString::fromStdString(*value);
  }
  return QDir::cleanPath(平台根目录() + QStringLiteral("/运行数据/多趣彩种映射.json"));
}

ordered_json 读取多趣映射设置() {
  const QString path = 获取多趣映射文件路径();
  // A folder at this path counts as no file, the same as a missing one; only a file that exists
  // but cannot be read or parsed is an error.
  if (!QFileInfo(path).isFile()) {
    return ordered_json::object();
  }
  const json_file::读取结果 file = json_file::read(path);
  if (file.状态 != json_file::读取状态::正常) {
    throw 多趣映射文件错误(QStringLiteral("读取多趣映射文件失败：%1，%2").arg(path, file.错误));
  }
  // Points into `file`, which has to outlive the whole conversion. The nested mapping is used only
  // if it is an object or a list; otherwise the root itself is read as the mapping.
  const ordered_json* root = &file.值;
  if (root->is_object()) {
    const auto nested = root->find("彩种映射");
    if (nested != root->end() && (nested->is_object() || nested->is_array())) {
      root = &*nested;
    }
  }
  ordered_json settings = ordered_json::object();
  if (root->is_object()) {
    for (const auto& [raw_key, setting] : root->items()) {
      // Keys are trimmed before use, so " trx_ffc " and "trx_ffc" name the same lottery and the
      // later one in the file wins.
      const std::string key = utf8::from_qstring(utf8::to_qstring(raw_key).trimmed());
      if (key.empty()) {
        continue;
      }
      if (setting.is_string()) {
        // The short form: {"trx_ffc": "X1"} is stored as a setting with 多趣代码 "X1" and 多趣代码已核对
        // true. The object form gets no such flag and has to give it itself.
        settings[key] = ordered_json{{"多趣代码", setting}, {"多趣代码已核对", true}};
      } else if (setting.is_object()) {
        settings[key] = setting;
      } else {
        格式错误(utf8::to_qstring(key) + QStringLiteral(" 的配置必须是字符串或对象"));
      }
    }
    return settings;
  }
  if (root->is_array()) {
    for (const auto& item : *root) {
      if (!item.is_object()) {
        格式错误(QStringLiteral("列表项必须是对象"));
      }
      // The key "code" is left out on purpose of this lookup's meaning: 应用多趣映射 reads it as the
      // site's code, not the program's own.
      QString code = 首个非空文本(item, {"彩种代码", "内部代码", "internal_code"});
      if (code.isEmpty()) {
        const QString name = 首个非空文本(item, {"多趣名称", "name", "lotteryName"});
        // Without a code, the name must equal a built-in 彩种名称 exactly: {"name": "波场分分彩", "code":
        // "X1"} is filed under trx_ffc.
        for (const auto& entry : 正式彩种配置列表()) {
          if (!name.isEmpty() && entry.彩种名称 == name) {
            code = entry.彩种代码;
            break;
          }
        }
      }
      if (code.isEmpty()) {
        格式错误(
            QStringLiteral("无法识别内部彩种代码，项目=") +
            utf8::to_qstring(item.dump(-1, ' ', false, ordered_json::error_handler_t::replace)));
      }
      // The item is stored whole, so the name that identified it is read again as 多趣名称 when the
      // setting is applied. A later item with the same code replaces the earlier one.
      settings[utf8::from_qstring(code)] = item;
    }
    return settings;
  }
  // Needs no return after it, since 格式错误 is declared [[noreturn]] and always throws.
  格式错误(QStringLiteral("根节点必须是对象或列表"));
}

正式彩种配置项 应用多趣映射(const 正式彩种配置项& item, const ordered_json& setting) {
  if (!setting.is_object() || setting.empty()) {
    return item;
  }
  正式彩种配置项 result = item;
  const QString code = 首个非空文本(setting, {"多趣代码", "duoqu_code", "接口代码", "code"});
  if (!code.isEmpty()) {
    result.多趣代码 = code;
  }
  const QString name =
      首个非空文本(setting, {"多趣名称", "duoqu_name", "名称", "name", "lotteryName"});
  if (!name.isEmpty()) {
    result.多趣名称 = name;
  }
  // The flag is independent of the code: a setting of only {"多趣代码": "X1"} changes the code and
  // leaves the flag as it was in `item`.
  result.多趣代码已核对 =
      读取标志(首个有值(setting, {"多趣代码已核对", "duoqu_code_verified", "已核对", "verified"}),
               item.多趣代码已核对);
  result.多趣代码允许共享 = 读取标志(
      首个有值(setting,
               {"多趣代码允许共享", "duoqu_code_allow_shared", "允许共享", "allow_shared"}),
      item.多趣代码允许共享);
  return result;
}

std::vector<正式彩种配置项> 获取有效正式彩种配置列表() { return 当前有效列表()->列表; }

std::optional<正式彩种配置项> 获取正式彩种配置(const QString& 彩种代码) {
  const QString code = 彩种代码.trimmed();
  // Held in a variable for the length of the loop: another thread may swap the snapshot meanwhile,
  // and this pointer keeps the list being walked alive.
  const std::shared_ptr<const 有效列表> current = 当前有效列表();
  for (const auto& item : current->列表) {
    if (item.彩种代码 == code) {
      return item;
    }
  }
  return std::nullopt;
}

QString 获取多趣接口代码(const QString& 彩种代码) {
  if (auto item = 获取正式彩种配置(彩种代码)) {
    return item->多趣代码.isEmpty() ? item->彩种代码 : item->多趣代码;
  }
  return 彩种代码.trimmed();
}

bool 多趣接口代码是否已核对(const QString& 彩种代码) {
  const auto item = 获取正式彩种配置(彩种代码);
  // A code outside the table counts as not verified.
  return item && item->多趣代码已核对;
}

ordered_json 生成彩票配置字典() { return 生成彩票配置字典(获取有效正式彩种配置列表()); }

ordered_json 生成彩票配置字典(const std::vector<正式彩种配置项>& 列表) {
  ordered_json result = ordered_json::object();
  for (const auto& item : 列表) {
    // ordered_json keeps insertion order, which is what carries the table order into the result.
    // The braces become an object because each inner pair starts with a string.
    result[utf8::from_qstring(item.彩种代码)] = ordered_json{
        {"name", utf8::from_qstring(item.彩种名称)},
        {"columns", item.号码位数},
        {"category", utf8::from_qstring(item.分类名称)},
        {"frequency_seconds", item.开奖频率秒},
        {"source", utf8::from_qstring(item.默认来源名称)},
        {"duoqu_name", utf8::from_qstring(item.多趣名称)},
        {"duoqu_code", utf8::from_qstring(item.多趣代码)},
        {"duoqu_code_verified", item.多趣代码已核对},
        {"duoqu_code_allow_shared", item.多趣代码允许共享},
        {"description", utf8::from_qstring(item.说明)},
    };
  }
  return result;
}
