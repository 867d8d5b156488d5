/*
 * Keeps back-test results in memory over JSON files on disk, and candidate reports on disk alone.
 * Requests are normalised into a key struct, whose text in field order is the memory key and whose
 * sorted text, hashed, names the file. A back-test read tries memory, then disk, and puts a disk
 * hit back into memory. The same object turns decisions about new draws into queued tasks and
 * holds records of their results. One recursive lock guards the memory cache and the records; the
 * running task has its own lock and an id that shuts out late updates.
 */
#include "数据模块/VelquaAI运行缓存策略.h"

#include "common/json_file.h"
#include "common/py_math.h"
#include "common/utf8.h"
#include "数据模块/VelquaAI回测结果读取.h"
#include "数据模块/project_paths.h"
#include "日志模块/日志工具.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <set>

namespace {
using json = nlohmann::ordered_json;
}  // namespace

namespace VelquaAI运行缓存策略_文件 {

constexpr const char* kLogger = "VelquaAI运行缓存";

json 文本JSON(const QString& text) { return utf8::from_qstring(text); }

// The five members both kinds of key begin with.
json 键的共同项(const QString& code, const QString& play, const QString& version,
                const QString& latest, long long rows) {
  // ordered_json keeps insertion order, and 转元组 dumps the members in that order, so reordering
  // these lines changes every memory key. File names are not affected, because 规范文本 sorts first.
  json out = json::object();
  out["彩种代码"] = 文本JSON(code);
  out["玩法标识"] = 文本JSON(play);
  out["权重版本"] = 文本JSON(version);
  out["最新期号"] = 文本JSON(latest);
  out["历史期数"] = rows;
  return out;
}

json 长度数组(const std::vector<int>& lengths) {
  json out = json::array();
  for (const int n : lengths) out.push_back(n);
  return out;
}

// One line, keys sorted by code point, ", " and ": " between members.
void 写规范JSON(const json& value, std::string& out) {
  // Members are sorted through pointers, so no value is copied and insertion order cannot change
  // the text. std::string compares bytes, which for UTF-8 is code point order. An object holding
  // "b": [1,2] and then "a": true is written as {"a": true, "b": [1, 2]}.
  if (value.is_object()) {
    std::vector<std::pair<std::string, const json*>> members;
    for (auto it = value.begin(); it != value.end(); ++it)
      members.emplace_back(it.key(), &it.value());
    std::sort(members.begin(), members.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    out += '{';
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (i > 0) out += ", ";
      // Dumping the key as a JSON string supplies its quotes and escapes. The replace handler
      // substitutes invalid UTF-8, where the default handler would throw.
      out += json(members[i].first).dump(-1, ' ', false, json::error_handler_t::replace);
      out += ": ";
      写规范JSON(*members[i].second, out);
    }
    out += '}';
  } else if (value.is_array()) {
    out += '[';
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (i > 0) out += ", ";
      写规范JSON(value[i], out);
    }
    out += ']';
  } else {
    out += value.dump(-1, ' ', false, json::error_handler_t::replace);
  }
}

std::string 规范文本(const json& value) {
  std::string out;
  写规范JSON(value, out);
  return out;
}

// An empty issue becomes "--", the default of both key structs, so an unset and an empty issue
// give the same key.
QString 规整期号(const QString& issue) { return issue.isEmpty() ? QStringLiteral("--") : issue; }

// The set sorts and removes duplicates after raising each length to at least 1, so equal requests
// in different order share a key: {5, 0, 3, 3} becomes {1, 3, 5}.
std::vector<int> 规整长度(const std::vector<int>& lengths) {
  std::set<int> set;
  for (const int n : lengths) set.insert(std::max(1, n));
  return {set.begin(), set.end()};
}

QString 默认目录(const QString& given, const char* name) {
  if (!given.isEmpty()) return given;
  return QDir(project_paths::get_runtime_cache_dir()).filePath(QString::fromUtf8(name));
}

// The floor applies to the memory and disk lifetimes alike; a configured 0 or negative value means
// 60 seconds, not "expire at once" or "keep for good".
double 至少一分钟(double seconds) { return std::max(60.0, seconds); }

// The parsed file and its creation time, or none when it is missing,
// unreadable or wrongly typed (the file stays) or expired (deleted).
struct 缓存文件 {
  json 内容;
  double 创建时间 = 0.0;
};

// Reading has a side effect: a file past its expiry is deleted here, so the existence check and
// the summary list can remove files too. The comparison is strict, so an entry exactly `expiry`
// seconds old is still returned.
std::optional<缓存文件> 读取缓存文件(const QString& path, double expiry) {
  json_file::读取结果 read = json_file::read(path);
  if (read.状态 != json_file::读取状态::正常) return std::nullopt;
  if (!read.值.is_object()) return std::nullopt;
  缓存文件 file;
  try {
    const auto created = read.值.find("创建时间");
    // A file without a creation time counts as created at second 0.
    file.创建时间 = created == read.值.end() ? 0.0 : 缓存读取::实数(*created);
  } catch (const 缓存值类型错误&) {
    return std::nullopt;
  }
  if (缓存当前秒() - file.创建时间 > expiry) {
    QFile::remove(path);
    return std::nullopt;
  }
  file.内容 = std::move(read.值);
  return file;
}

// The key is stored beside the payload because the file name is only a hash; the summary list
// reads the lottery, play and issue back from it. `member` must be the name the matching reader
// looks up.
bool 写入缓存文件(const QString& path, const json& key, const char* member, const json& payload) {
  json document = json::object();
  document["缓存键"] = key;
  document["创建时间"] = 缓存当前秒();
  document[member] = payload;
  QString error;
  if (json_file::write_atomic(path, document, &error)) return true;
  获取日志器(kLogger)->warn("写入AI缓存文件失败：{}（{}）", path, error);
  return false;
}

// Only .json files directly in the folder go; subfolders, other files and the folder itself stay.
// A missing folder is not an error.
void 删除目录JSON(const QString& folder) {
  const QDir dir(folder);
  if (!dir.exists()) return;
  for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files)) {
    QFile::remove(dir.filePath(name));
  }
}

// A result that is absent or cannot be converted counts as a miss, so the caller recomputes it
// instead of handling an exception. The file is left in place until it expires or is overwritten.
std::optional<VelquaAI历史回测结果> 读取回测文件(const QString& path, double expiry) {
  auto file = 读取缓存文件(path, expiry);
  if (!file) return std::nullopt;
  const auto result = file->内容.find("回测结果");
  if (result == file->内容.end()) return std::nullopt;
  try {
    return 历史回测结果从字典(*result);
  } catch (const 缓存值类型错误&) {
    return std::nullopt;
  } catch (const json::exception&) {
    return std::nullopt;
  }
}

}  // namespace VelquaAI运行缓存策略_文件

json VelquaAI回测缓存键::转字典() const {
  json out =
      VelquaAI运行缓存策略_文件::键的共同项(彩种代码, 玩法标识, 权重版本, 最新期号, 历史期数);
  out["退期期数"] = 退期期数;
  out["观察期数组"] = VelquaAI运行缓存策略_文件::长度数组(观察期数组);
  out["数据签名"] = 数据签名;
  return out;
}

std::string VelquaAI回测缓存键::转元组() const {
  // The dictionary's members in field order are the tuple; its text is unique.
  return 转字典().dump(-1, ' ', false, json::error_handler_t::replace);
}

json VelquaAI候选报告缓存键::转字典() const {
  json out =
      VelquaAI运行缓存策略_文件::键的共同项(彩种代码, 玩法标识, 权重版本, 最新期号, 历史期数);
  out["观察期数"] = 观察期数;
  out["数据签名"] = 数据签名;
  return out;
}

// The hex digest has 64 characters, so each name is 69 long with its suffix, and no character of
// the key itself reaches the file system.
QString 缓存文件名(const json& key_mapping) {
  const std::string text = VelquaAI运行缓存策略_文件::规范文本(key_mapping);
  const QByteArray digest =
      QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256).toHex();
  return QString::fromLatin1(digest) + QStringLiteral(".json");
}

VelquaAI磁盘缓存器::VelquaAI磁盘缓存器(QString folder, double expiry)
    : m_folder(VelquaAI运行缓存策略_文件::默认目录(folder, "ai_backtest_cache")),
      m_expiry(VelquaAI运行缓存策略_文件::至少一分钟(expiry)) {}

std::optional<VelquaAI历史回测结果> VelquaAI磁盘缓存器::读取历史回测结果(
    const VelquaAI回测缓存键& key) const {
  return VelquaAI运行缓存策略_文件::读取回测文件(QDir(m_folder).filePath(缓存文件名(key.转字典())),
                                                 m_expiry);
}

bool VelquaAI磁盘缓存器::写入历史回测结果(const VelquaAI回测缓存键& key,
                                          const VelquaAI历史回测结果& result) const {
  return VelquaAI运行缓存策略_文件::写入缓存文件(QDir(m_folder).filePath(缓存文件名(key.转字典())),
                                                 key.转字典(), "回测结果", result.转字典());
}

// Loads and converts the whole result, so true means a full read has just succeeded, not merely
// that a file exists. It costs as much as a read.
bool VelquaAI磁盘缓存器::是否存在历史回测缓存(const VelquaAI回测缓存键& key) const {
  return 读取历史回测结果(key).has_value();
}

void VelquaAI磁盘缓存器::清理() const { VelquaAI运行缓存策略_文件::删除目录JSON(m_folder); }

VelquaAI候选报告磁盘缓存器::VelquaAI候选报告磁盘缓存器(QString folder, double expiry)
    : m_folder(VelquaAI运行缓存策略_文件::默认目录(folder, "ai_candidate_report_cache")),
      m_expiry(VelquaAI运行缓存策略_文件::至少一分钟(expiry)) {}

std::optional<json> VelquaAI候选报告磁盘缓存器::读取候选报告(
    const VelquaAI候选报告缓存键& key) const {
  auto file = VelquaAI运行缓存策略_文件::读取缓存文件(
      QDir(m_folder).filePath(缓存文件名(key.转字典())), m_expiry);
  if (!file) return std::nullopt;
  const auto report = file->内容.find("候选报告");
  if (report == file->内容.end() || !report->is_object()) return std::nullopt;
  // Works on a copy of the stored report; the two underscore members added below replace any of
  // the same name in it.
  json out = *report;
  out["_缓存创建时间"] = file->创建时间;
  const auto stored_key = file->内容.find("缓存键");
  out["_缓存键"] = stored_key == file->内容.end() ? json::object() : *stored_key;
  return out;
}

bool VelquaAI候选报告磁盘缓存器::写入候选报告(const VelquaAI候选报告缓存键& key,
                                              const json& report) const {
  return VelquaAI运行缓存策略_文件::写入缓存文件(QDir(m_folder).filePath(缓存文件名(key.转字典())),
                                                 key.转字典(), "候选报告", report);
}

std::vector<json> VelquaAI候选报告磁盘缓存器::读取候选报告摘要列表(int 最大数量) const {
  std::vector<std::pair<double, json>> summaries;
  const QDir dir(m_folder);
  if (!dir.exists()) return {};
  for (const QString& name : dir.entryList(QDir::Files, QDir::Unsorted)) {
    if (!name.endsWith(QStringLiteral(".json"))) continue;
    auto file = VelquaAI运行缓存策略_文件::读取缓存文件(dir.filePath(name), m_expiry);
    if (!file) continue;
    const json& content = file->内容;
    // Operator[] on a const json requires the member to exist, hence the contains test first. A
    // missing or wrongly typed key or report becomes an empty object, so the entry is still
    // listed, with default values.
    const json key = content.contains("缓存键") && content["缓存键"].is_object() ? content["缓存键"]
                                                                                 : json::object();
    const json report = content.contains("候选报告") && content["候选报告"].is_object()
                            ? content["候选报告"]
                            : json::object();
    // The fallback covers only an absent member; a present one is passed on with whatever JSON
    // type it has.
    auto text = [](const json& from, const char* member, const char* fallback = "") -> json {
      const auto found = from.find(member);
      return found == from.end() ? json(fallback) : *found;
    };
    auto number = [](const json& from, const char* member) -> json {
      const auto found = from.find(member);
      return found == from.end() ? json(0) : *found;
    };
    json summary = json::object();
    summary["创建时间"] = file->创建时间;
    summary["彩种代码"] = text(key, "彩种代码");
    summary["玩法标识"] = text(key, "玩法标识");
    summary["最新期号"] = text(key, "最新期号", "--");
    summary["历史期数"] = number(key, "历史期数");
    summary["状态"] = text(report, "状态");
    summary["验证优胜候选名称"] = text(report, "验证优胜候选名称");
    summary["推荐候选名称"] = text(report, "推荐候选名称");
    summary["真实成绩综合状态"] = text(report, "真实成绩综合状态");
    summary["真实成绩有效样本数"] = number(report, "真实成绩有效样本数");
    summary["候选验收建议"] = text(report, "候选验收建议");
    summary["真实成绩结论"] = text(report, "真实成绩结论");
    summary["结论"] = text(report, "结论");
    summary["缓存键"] = key;
    summary["完整报告"] = report;
    summaries.emplace_back(file->创建时间, std::move(summary));
  }
  // The directory was listed unsorted, so the order comes from here alone; entries with equal
  // creation times keep their listing order.
  std::stable_sort(summaries.begin(), summaries.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  // A limit of 0 or less still gives one entry. The cut comes after sorting, so every file in the
  // folder is parsed however small the limit is.
  const std::size_t keep = static_cast<std::size_t>(std::max(1, 最大数量));
  std::vector<json> out;
  for (std::size_t i = 0; i < summaries.size() && i < keep; ++i) {
    out.push_back(std::move(summaries[i].second));
  }
  return out;
}

void VelquaAI候选报告磁盘缓存器::清理() const { VelquaAI运行缓存策略_文件::删除目录JSON(m_folder); }

VelquaAI运行缓存器::VelquaAI运行缓存器(const VelquaAI运行缓存配置& config)
    : m_memory(std::max(1, config.缓存容量),
               VelquaAI运行缓存策略_文件::至少一分钟(config.缓存过期秒)) {
  // With disk caching off both optionals stay empty, and the methods below then treat disk reads
  // as misses and skip disk writes.
  if (config.启用磁盘缓存) {
    m_disk.emplace(config.磁盘缓存目录, config.磁盘缓存过期秒);
    m_reports.emplace(config.候选报告缓存目录, config.候选报告缓存过期秒);
  }
}

// Builds keys in normal form, so that requests meaning the same thing compare equal: negative
// counts become 0 and lengths are sorted and unique. A key filled in by hand skips these steps and
// may miss an existing entry.
VelquaAI回测缓存键 VelquaAI运行缓存器::生成历史回测缓存键(const QString& code, const QString& play,
                                                          const QString& version,
                                                          const QString& latest, long long rows,
                                                          long long back,
                                                          const std::vector<int>& lengths,
                                                          const std::optional<json>& signature) {
  VelquaAI回测缓存键 key;
  key.彩种代码 = code;
  key.玩法标识 = play;
  key.权重版本 = version;
  key.最新期号 = VelquaAI运行缓存策略_文件::规整期号(latest);
  key.历史期数 = std::max(0LL, rows);
  key.退期期数 = std::max(0LL, back);
  key.观察期数组 = VelquaAI运行缓存策略_文件::规整长度(lengths);
  // No signature and a JSON null both become an empty array, the struct's default.
  key.数据签名 = signature && !signature->is_null() ? *signature : json::array();
  return key;
}

VelquaAI候选报告缓存键 VelquaAI运行缓存器::生成候选报告缓存键(
    const QString& code, const QString& play, const QString& version, const QString& latest,
    long long rows, int length, const std::optional<json>& signature) {
  VelquaAI候选报告缓存键 key;
  key.彩种代码 = code;
  key.玩法标识 = play;
  key.权重版本 = version;
  key.最新期号 = VelquaAI运行缓存策略_文件::规整期号(latest);
  key.历史期数 = std::max(0LL, rows);
  key.观察期数 = std::max(1, length);
  key.数据签名 = signature && !signature->is_null() ? *signature : json::array();
  return key;
}

// The lock is held over the disk read too, so other callers needing it wait meanwhile. Null means
// a miss. Callers receive the same const object that the cache holds.
VelquaAI共享回测结果 VelquaAI运行缓存器::读取历史回测结果(const VelquaAI回测缓存键& key) {
  std::lock_guard lock(m_mutex);
  const std::string memory_key = key.转元组();
  if (auto hit = m_memory.get(memory_key)) return *hit;
  if (!m_disk) return nullptr;
  auto stored = m_disk->读取历史回测结果(key);
  if (!stored) return nullptr;
  auto shared = std::make_shared<const VelquaAI历史回测结果>(std::move(*stored));
  m_memory.put(memory_key, shared);
  return shared;
}

void VelquaAI运行缓存器::写入历史回测结果(const VelquaAI回测缓存键& key,
                                          VelquaAI共享回测结果 result) {
  // A null result must stop here, since the disk write below dereferences it.
  if (!result) return;
  std::lock_guard lock(m_mutex);
  m_memory.put(key.转元组(), result);
  // The disk outcome is ignored: after a failed write the result stays in memory and the failure
  // is logged.
  if (m_disk) m_disk->写入历史回测结果(key, *result);
}

bool VelquaAI运行缓存器::是否存在历史回测缓存(const VelquaAI回测缓存键& key) {
  std::lock_guard lock(m_mutex);
  if (m_memory.contains(key.转元组())) return true;
  return m_disk && m_disk->是否存在历史回测缓存(key);
}

std::optional<json> VelquaAI运行缓存器::读取候选报告(const VelquaAI候选报告缓存键& key) const {
  return m_reports ? m_reports->读取候选报告(key) : std::nullopt;
}

// Takes no lock, and a failed write is not reported to the caller.
void VelquaAI运行缓存器::写入候选报告(const VelquaAI候选报告缓存键& key, const json& report) const {
  if (m_reports) m_reports->写入候选报告(key, report);
}

std::vector<json> VelquaAI运行缓存器::读取候选报告缓存摘要列表(int 最大数量) const {
  return m_reports ? m_reports->读取候选报告摘要列表(最大数量) : std::vector<json>{};
}

// Empties the queue and the result records as well as the caches. The running task is neither
// stopped nor forgotten, as its record is under the other lock.
void VelquaAI运行缓存器::清理() {
  std::lock_guard lock(m_mutex);
  m_memory.clear();
  m_queue.清理();
  if (m_disk) m_disk->清理();
  if (m_reports) m_reports->清理();
  m_records.clear();
}

VelquaAI新开奖处理决策 VelquaAI运行缓存器::评估新开奖处理策略(
    long long 新增期数, const VelquaAI新开奖处理条件& 条件) const {
  // The leading :: is required: inside the class the plain name finds this member, which hides the
  // free function of the same name.
  return ::评估新开奖处理策略(m_policy, 新增期数, 条件);
}

std::vector<VelquaAI后台任务> VelquaAI运行缓存器::根据决策加入后台任务(
    const VelquaAI新开奖处理决策& 决策, const QString& 彩种代码, const QString& 玩法标识,
    const QString& 最新期号, const VelquaAI后台任务载荷& 附加载荷) {
  namespace 类型 = VelquaAI后台任务类型;
  // Each row pairs a flag with a task type and its priority number. Row order decides the order in
  // which tasks are queued and returned, independent of the priorities.
  const std::pair<bool, std::pair<QString, int>> 表[] = {
      {决策.需要当前页增量更新, {类型::当前页增量更新, 1}},
      {决策.需要轻量评估, {类型::轻量评估, 4}},
      {决策.需要重点玩法优化, {类型::重点玩法优化, 3}},
      {决策.需要完整回测, {类型::完整回测, 2}},
      {决策.需要权重优化, {类型::权重候选优化, 2}},
  };
  VelquaAI后台任务载荷 payload;
  payload.数据["新增期数"] = 决策.新增期数;
  // Extra members are written after the count, so one named "新增期数" replaces the decision's value.
  // Extra data that is not an object adds nothing.
  if (附加载荷.数据.is_object())
    for (auto it = 附加载荷.数据.begin(); it != 附加载荷.数据.end(); ++it)
      payload.数据[it.key()] = it.value();
  payload.快照 = 附加载荷.快照;
  std::vector<VelquaAI后台任务> created;
  for (const auto& [flag, type] : 表) {
    if (!flag) continue;
    VelquaAI后台任务 task;
    task.任务键 = 生成后台任务键(彩种代码, 玩法标识, type.first);
    task.任务类型 = type.first;
    task.后台优先级 = type.second;
    task.彩种代码 = 彩种代码;
    task.玩法标识 = 玩法标识;
    task.最新期号 = VelquaAI运行缓存策略_文件::规整期号(最新期号);
    task.触发原因列表 = 决策.触发原因列表;
    task.载荷 = payload;
    task.创建时间 = 当前时间戳秒();
    // Must come before the move below, which empties `task`. The returned list holds each task
    // built, whatever the queue does with it.
    m_queue.添加任务(task);
    created.push_back(std::move(task));
  }
  return created;
}

void VelquaAI运行缓存器::记录后台任务执行结果(const VelquaAI后台任务执行结果& r, int 最大记录数) {
  VelquaAI后台任务执行记录 record;
  record.任务键 = r.任务键;
  record.任务类型 = r.任务类型;
  record.状态 = r.状态;
  record.彩种代码 = r.彩种代码;
  record.玩法标识 = r.玩法标识;
  record.最新期号 = VelquaAI运行缓存策略_文件::规整期号(r.最新期号);
  record.用户提示 = r.用户提示;
  record.耗时秒 = py_math::round_half_even(r.耗时秒, 3);
  record.详情 = r.详情.is_object() ? r.详情 : json::object();
  record.记录时间 = 当前时间戳秒();
  // At least one record is kept, so the newest always survives. The limit belongs to the call, not
  // the cache: with 50 records stored, a call with 10 appends one and erases the oldest 41.
  const std::size_t keep = static_cast<std::size_t>(std::max(1, 最大记录数));
  std::lock_guard lock(m_mutex);
  m_records.push_back(std::move(record));
  if (m_records.size() > keep)
    m_records.erase(m_records.begin(), m_records.end() - static_cast<std::ptrdiff_t>(keep));
}

// Returns a copy, so the caller can go through it without the lock while new results arrive.
std::vector<VelquaAI后台任务执行记录> VelquaAI运行缓存器::读取后台任务执行记录列表() const {
  std::lock_guard lock(m_mutex);
  return m_records;
}

void VelquaAI运行缓存器::清理后台任务执行记录() {
  std::lock_guard lock(m_mutex);
  m_records.clear();
}

quint64 VelquaAI运行缓存器::登记运行中后台任务(VelquaAI运行中后台任务 task, 取消令牌 stop) {
  std::lock_guard lock(m_running_mutex);
  // The token may have been cancelled before registration; copying its state lets the record show
  // that from the start. This must precede the moves below.
  task.已请求取消 = stop.已取消();
  // Ids start at 1 and grow with each registration. If task 1 is replaced by task 2, late calls
  // with id 1 no longer match and change nothing.
  m_running = 运行中登记{std::move(task), std::move(stop), ++m_running_id};
  return m_running_id;
}

void VelquaAI运行缓存器::更新运行中后台任务进度(quint64 id, int done, int total,
                                                const QString& text) {
  std::lock_guard lock(m_running_mutex);
  if (!m_running || m_running->id != id) return;
  m_running->任务.已完成 = done;
  m_running->任务.总数 = total;
  m_running->任务.进度说明 = text;
}

void VelquaAI运行缓存器::结束运行中后台任务(quint64 id) {
  std::lock_guard lock(m_running_mutex);
  if (m_running && m_running->id == id) m_running.reset();
}

std::optional<VelquaAI运行中后台任务> VelquaAI运行缓存器::读取运行中后台任务() const {
  std::lock_guard lock(m_running_mutex);
  if (!m_running) return std::nullopt;
  return m_running->任务;
}

bool VelquaAI运行缓存器::请求取消运行中后台任务() {
  // The token is copied out so it can fire after the lock is released. m_running_mutex is not
  // recursive, so an action calling 读取运行中后台任务 on this thread would otherwise deadlock.
  取消令牌 stop;
  {
    std::lock_guard lock(m_running_mutex);
    if (!m_running) return false;
    m_running->任务.已请求取消 = true;
    stop = m_running->停止;
  }
  // Outside the lock: the token's actions may read the record.
  stop.请求取消();
  // True means the stop was requested, not that the task has ended; its record stays until
  // 结束运行中后台任务 or a new registration.
  return true;
}

VelquaAI运行缓存器& 获取全局VelquaAI运行缓存器() {
  // Created on first use under the static-initialisation lock.
  static VelquaAI运行缓存器 instance;
  return instance;
}
