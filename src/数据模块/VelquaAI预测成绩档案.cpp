/*
 * Keeps a bounded archive of predictions in one JSON file and settles them against later bars. A
 * record is made by 创建预测记录, stored by 登记预测 and filled in by 根据K线组结算 once enough bars have followed
 * its issue. mark_records_for_recalculation takes results back when observed issues change, which
 * makes the record pending again for the next settlement. These operations share one pattern: take
 * the lock, read the whole file, change records in memory, and write the file back if something
 * changed. Results are kept per observation length, and the status text is derived from them.
 */
#include "数据模块/VelquaAI预测成绩档案.h"

#include "common/json_file.h"
#include "common/utf8.h"
#include "common/时钟工具.h"
#include "数据模块/VelquaAI回测结果读取.h"
#include "数据模块/project_paths.h"
#include "数据模块/缓存工具.h"
#include "日志模块/日志工具.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <set>

namespace {
using json = nlohmann::ordered_json;
}  // namespace

namespace VelquaAI预测成绩档案_文件 {

using 记录 = VelquaAI预测记录;
constexpr const char* kArchiveLogger = "VelquaAI预测成绩档案";

// Replaces NaN and infinity by 0, because JSON has no number for them and NaN would break the
// equality test in 登记预测.
double 有限数(double value) { return std::isfinite(value) ? value : 0.0; }

// Gives back lengths that are at least 1, unique, ascending and not empty: {5, 0, 3, 3} becomes
// {1, 3, 5}, and an empty list becomes the default {1, 3, 5}. 结算记录 relies on this when it takes
// back() as the longest length.
std::vector<int> 整理观察期数(const std::vector<int>& lengths) {
  std::set<int> set;
  for (const int n : lengths) set.insert(std::max(1, n));
  if (set.empty()) return {1, 3, 5};
  return {set.begin(), set.end()};
}

// A result key read as a whole number, none for any other text.
std::optional<int> 长度键(const QString& key) {
  bool ok = false;
  const int n = key.trimmed().toInt(&ok);
  return ok ? std::optional<int>(n) : std::nullopt;
}

// Results in ascending length order (other keys after them, by text), so
// that equal contents compare equal whatever order they were built in.
void 排序结果(记录::结果映射& results) {
  std::stable_sort(results.begin(), results.end(), [](const auto& a, const auto& b) {
    const auto na = 长度键(a.first);
    const auto nb = 长度键(b.first);
    // Numeric keys go before the others. Comparing numbers rather than text puts "5" before "10".
    if (na.has_value() != nb.has_value()) return na.has_value();
    if (na && *na != *nb) return *na < *nb;
    return !na && a.first < b.first;
  });
}

// The pointer goes into the vector, so adding a result can invalidate it. Look the key up again
// after an emplace_back.
std::optional<bool>* 结果项(记录::结果映射& results, const QString& key) {
  for (auto& [k, v] : results) {
    if (k == key) return &v;
  }
  return nullptr;
}

// Gives every observation length an entry, unsettled where none existed, and leaves existing
// results alone. Without the empty entries a record could look fully settled while a length is
// still open, since 结算状态 looks at the entries and not at the lengths.
void 补齐结果(记录& r) {
  for (const int n : r.观察期数组) {
    if (!结果项(r.命中结果映射, QString::number(n))) {
      r.命中结果映射.emplace_back(QString::number(n), std::nullopt);
    }
  }
  排序结果(r.命中结果映射);
}

QString 结算状态(const 记录& r) {
  bool any = false;
  bool all = true;
  for (const auto& [key, value] : r.命中结果映射) {
    any = any || value.has_value();
    all = all && value.has_value();
  }
  // The empty case needs its own test: with no entries `all` is still true and would otherwise
  // report a settled record.
  if (r.命中结果映射.empty() || !any) return QStringLiteral("待结算");
  return all ? QStringLiteral("已结算") : QStringLiteral("部分结算");
}

// Under "频率" a bar hits when value or close is above 0; under any other rule it hits when either
// of them is exactly 0.
bool 按口径命中(const 彩票K线& bar, const QString& rule) {
  if (rule == QStringLiteral("频率")) return bar.value > 0 || bar.close > 0;
  return bar.value == 0 || bar.close == 0;
}

// Looks for a key that holds the label as plain text first, and only then compares the rendered
// text of all keys. An exact text key therefore wins over another kind of label that renders the
// same.
const 彩票K线列表* 查找K线(const VelquaAIK线组& group, const QString& label) {
  for (const auto& [key, lines] : group) {
    if (const auto* text = std::get_if<QString>(&key); text && *text == label) return &lines;
  }
  for (const auto& [key, lines] : group) {
    if (图表标签文本(key) == label) return &lines;
  }
  return nullptr;
}

// Settles what the bars after the record's issue decide; false when nothing did.
bool 结算记录(记录& r, const VelquaAIK线组& group) {
  const 彩票K线列表* lines = 查找K线(group, r.推荐图表标签);
  if (!lines) return false;
  // The bars must run from old to new, because everything behind the record's issue is taken as a
  // later draw. If the issue is not among the bars, the record stays as it is.
  const auto at = std::find_if(lines->begin(), lines->end(),
                               [&](const 彩票K线& bar) { return bar.issue == r.最新期号; });
  if (at == lines->end()) return false;
  const auto following = static_cast<std::size_t>(lines->end() - at - 1);
  if (following == 0) return false;
  bool settled = false;
  for (const int n : r.观察期数组) {
    auto* result = 结果项(r.命中结果映射, QString::number(n));
    // A settled result is not judged again, and a length waits until that many bars have followed.
    // With 3 later bars and lengths 1, 3 and 5, the first two are settled and 5 stays open.
    if ((result && result->has_value()) || following < static_cast<std::size_t>(n)) continue;
    bool hit = false;
    // One hit anywhere in the first n later bars settles the length as a hit; a miss needs all n
    // bars to fail.
    for (int k = 1; k <= n && !hit; ++k) hit = 按口径命中(*(at + k), r.命中判断口径);
    if (result) {
      *result = hit;
    } else {
      r.命中结果映射.emplace_back(QString::number(n), hit);
    }
    settled = true;
  }
  if (!settled) return false;
  排序结果(r.命中结果映射);
  // The observed issues reach as far as the bars do, up to the longest length: 3 later bars with a
  // longest length of 5 give 3 issues.
  const std::size_t k =
      std::min<std::size_t>(following, static_cast<std::size_t>(r.观察期数组.back()));
  // Rebuilt from the bars instead of appended to, so that index i holds the draw i + 1 steps after
  // the record's issue. mark_records_for_recalculation turns these positions into lengths.
  r.已观察期号列表.clear();
  for (std::size_t i = 1; i <= k; ++i)
    r.已观察期号列表.append((at + static_cast<std::ptrdiff_t>(i))->issue);
  r.结算状态 = 结算状态(r);
  r.最近结算时间 = 缓存当前秒();
  return true;
}

// Joins two records of the same key. The incoming one supplies the descriptive fields, while a
// stored settled result beats the incoming one and the stored creation time stays, so registering
// again does not make a record newer for trimming. Lengths are united: {1, 3} and {3, 5} give {1,
// 3, 5}.
记录 合并记录(const 记录& stored, const 记录& incoming) {
  记录 merged = incoming;
  std::set<int> lengths(stored.观察期数组.begin(), stored.观察期数组.end());
  lengths.insert(incoming.观察期数组.begin(), incoming.观察期数组.end());
  merged.观察期数组.assign(lengths.begin(), lengths.end());
  for (const auto& [key, value] : stored.命中结果映射) {
    auto* mine = 结果项(merged.命中结果映射, key);
    if (!mine) {
      merged.命中结果映射.emplace_back(key, value);
    } else if (value.has_value()) {
      *mine = value;
    }
  }
  补齐结果(merged);
  QStringList issues = stored.已观察期号列表;
  for (const QString& issue : incoming.已观察期号列表) {
    if (!issues.contains(issue)) issues.append(issue);
  }
  issues.removeDuplicates();
  merged.已观察期号列表 = issues;
  merged.创建时间 = stored.创建时间;
  merged.最近结算时间 = std::max(stored.最近结算时间, incoming.最近结算时间);
  // Has to come after the results are joined and filled up, since either step can change the
  // status.
  merged.结算状态 = 结算状态(merged);
  return merged;
}

json 结果JSON(const 记录::结果映射& results) {
  json out = json::object();
  for (const auto& [key, value] : results) {
    // An unsettled result is written as null, which 记录从字典 reads back as none; false would mean a
    // miss.
    out[utf8::from_qstring(key)] = value ? json(*value) : json(nullptr);
  }
  return out;
}

// A missing key and an empty text both give the fallback.
QString 读记录文本(const json& data, const char* key, const QString& fallback = {}) {
  const auto found = data.find(key);
  if (found == data.end()) return fallback;
  const QString text = 缓存读取::文本(*found);
  return text.isEmpty() ? fallback : text;
}

double 读记录数值(const json& data, const char* key) {
  const auto found = data.find(key);
  return found == data.end() ? 0.0 : 缓存读取::实数(*found);
}

// Rebuilds a record from the keys that 转字典 writes; the two must change together. Missing fields
// get defaults, while a wrong container type throws, and 读取全部 then skips that entry and goes on
// with the rest.
记录 记录从字典(const json& data, double file_time) {
  if (!data.is_object()) throw 缓存值类型错误("record is not an object");
  记录 r;
  std::vector<int> lengths;
  if (const auto found = data.find("观察期数组"); found != data.end() && !found->is_null()) {
    if (!found->is_array()) throw 缓存值类型错误("lengths are not a list");
    for (const auto& n : *found) lengths.push_back(static_cast<int>(缓存读取::整数(n)));
  }
  r.观察期数组 = 整理观察期数(lengths);
  if (const auto found = data.find("命中结果映射"); found != data.end() && !found->is_null()) {
    if (!found->is_object()) throw 缓存值类型错误("results are not a mapping");
    for (auto it = found->begin(); it != found->end(); ++it) {
      std::optional<bool> value;
      if (!it.value().is_null()) value = 缓存读取::布尔(it.value());
      r.命中结果映射.emplace_back(utf8::to_qstring(it.key()), value);
    }
  }
  补齐结果(r);
  r.记录键 = 读记录文本(data, "记录键");
  r.彩种代码 = 读记录文本(data, "彩种代码");
  r.彩种名称 = 读记录文本(data, "彩种名称");
  r.玩法标识 = 读记录文本(data, "玩法标识");
  r.推荐图表标签 = 读记录文本(data, "推荐图表标签");
  r.推荐目标 = 读记录文本(data, "推荐目标");
  r.最新期号 = 读记录文本(data, "最新期号", QStringLiteral("--"));
  r.位置名称 = 读记录文本(data, "位置名称", QStringLiteral("--"));
  r.走势名称 = 读记录文本(data, "走势名称", QStringLiteral("--"));
  r.风险等级 = 读记录文本(data, "风险等级", QStringLiteral("--"));
  r.综合评分 = 读记录数值(data, "综合评分");
  r.最近结算时间 = 读记录数值(data, "最近结算时间");
  r.理论周期 = 有限数(读记录数值(data, "理论周期"));
  r.当前遗漏 = 有限数(读记录数值(data, "当前遗漏"));
  if (const auto found = data.find("注数"); found != data.end()) {
    r.注数 = std::max(0LL, 缓存读取::整数(*found));
  }
  r.命中判断口径 = 读记录文本(data, "命中判断口径", QStringLiteral("遗漏"));
  if (const auto found = data.find("已观察期号列表"); found != data.end() && !found->is_null()) {
    if (!found->is_array()) throw 缓存值类型错误("issues are not a list");
    for (const auto& issue : *found) r.已观察期号列表.append(缓存读取::文本(issue));
  }
  r.结算状态 = 读记录文本(data, "结算状态", QStringLiteral("待结算"));
  // A record without a creation time keeps the file's time, not a new "now"
  // on every read, so that trimming stays stable.
  r.创建时间 = 读记录数值(data, "创建时间");
  if (r.创建时间 == 0.0) r.创建时间 = file_time;
  return r;
}

// Newest first, with equal times kept in their present order. Trimming and limited reads both cut
// the tail, which drops the oldest records.
void 按创建时间排序(std::vector<记录>& records) {
  std::stable_sort(records.begin(), records.end(),
                   [](const 记录& a, const 记录& b) { return a.创建时间 > b.创建时间; });
}

}  // namespace VelquaAI预测成绩档案_文件

json VelquaAI预测记录::转字典() const {
  json out = json::object();
  out["记录键"] = utf8::from_qstring(记录键);
  out["彩种代码"] = utf8::from_qstring(彩种代码);
  out["彩种名称"] = utf8::from_qstring(彩种名称);
  out["玩法标识"] = utf8::from_qstring(玩法标识);
  out["最新期号"] = utf8::from_qstring(最新期号);
  out["推荐图表标签"] = utf8::from_qstring(推荐图表标签);
  out["推荐目标"] = utf8::from_qstring(推荐目标);
  out["位置名称"] = utf8::from_qstring(位置名称);
  out["走势名称"] = utf8::from_qstring(走势名称);
  out["综合评分"] = 综合评分;
  out["风险等级"] = utf8::from_qstring(风险等级);
  out["理论周期"] = 理论周期;
  out["当前遗漏"] = 当前遗漏;
  out["注数"] = 注数;
  out["命中判断口径"] = utf8::from_qstring(命中判断口径);
  json lengths = json::array();
  for (const int n : 观察期数组) lengths.push_back(n);
  out["观察期数组"] = lengths;
  out["命中结果映射"] = VelquaAI预测成绩档案_文件::结果JSON(命中结果映射);
  json issues = json::array();
  for (const QString& issue : 已观察期号列表) issues.push_back(utf8::from_qstring(issue));
  out["已观察期号列表"] = issues;
  out["结算状态"] = utf8::from_qstring(结算状态);
  out["创建时间"] = 创建时间;
  out["最近结算时间"] = 最近结算时间;
  return out;
}

std::optional<bool> VelquaAI预测记录::结果(const QString& length) const {
  for (const auto& [key, value] : 命中结果映射) {
    if (key == length) return value;
  }
  return std::nullopt;
}

json VelquaAI预测结算结果::转字典() const {
  return json{
      {"检查记录数", 检查记录数}, {"更新记录数", 更新记录数}, {"新增已结算数", 新增已结算数}};
}

json VelquaAI预测统计摘要::转字典() const {
  json periods = json::object();
  for (const auto& [length, p] : 周期统计) {
    periods[std::to_string(length)] =
        json{{"样本数", p.样本数}, {"命中数", p.命中数}, {"命中率", p.命中率}};
  }
  return json{{"总记录数", 总记录数},
              {"待结算数", 待结算数},
              {"部分结算数", 部分结算数},
              {"已结算数", 已结算数},
              {"周期统计", periods}};
}

struct VelquaAI预测成绩档案::档案内容 {
  std::vector<VelquaAI预测记录> 记录列表;
  bool 损坏 = false;  // the file is kept aside before the next write
};

// An empty folder selects the default under the runtime cache. The limit has a floor of 10, so
// asking for 3 still keeps 10. m_file is built from m_folder, so m_folder must stay declared
// before it.
VelquaAI预测成绩档案::VelquaAI预测成绩档案(QString folder, int max_records)
    : m_folder(folder.isEmpty() ? QDir(project_paths::get_runtime_cache_dir())
                                      .filePath(QStringLiteral("ai_prediction_records"))
                                : std::move(folder)),
      m_file(QDir(m_folder).filePath(QStringLiteral("预测成绩.json"))),
      m_max(std::max(10, max_records)) {}

// The key is the SHA-256 hex text of code, play, issue and label joined by "|". Equal inputs give
// equal keys, which is how 登记预测 recognises a repeat. Changing the parts or their order would cut
// new records off from the stored ones.
QString VelquaAI预测成绩档案::生成记录键(const QString& code, const QString& play,
                                         const QString& latest, const VelquaAI图表标签& label) {
  const QString text =
      QStringList{code, play, latest.isEmpty() ? QStringLiteral("--") : latest, 图表标签文本(label)}
          .join(QLatin1Char('|'));
  return QString::fromLatin1(
      QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Builds the record without storing it; 登记预测 does that. An empty issue becomes "--" both here and
// in the key, so the two agree.
VelquaAI预测记录 VelquaAI预测成绩档案::创建预测记录(const VelquaAI预测记录请求& in) {
  VelquaAI预测成绩档案_文件::记录 r;
  r.观察期数组 = VelquaAI预测成绩档案_文件::整理观察期数(in.观察期数组);
  r.记录键 = 生成记录键(in.彩种代码, in.玩法标识, in.最新期号, in.推荐图表标签);
  r.彩种代码 = in.彩种代码;
  r.彩种名称 = in.彩种名称;
  r.玩法标识 = in.玩法标识;
  r.最新期号 = in.最新期号.isEmpty() ? QStringLiteral("--") : in.最新期号;
  r.推荐图表标签 = 图表标签文本(in.推荐图表标签);
  r.推荐目标 = in.推荐目标.isEmpty() ? r.推荐图表标签 : in.推荐目标;
  r.位置名称 = in.位置名称.isEmpty() ? QStringLiteral("--") : in.位置名称;
  r.走势名称 = in.走势名称.isEmpty() ? QStringLiteral("--") : in.走势名称;
  r.综合评分 = in.综合评分;
  r.风险等级 = in.风险等级.isEmpty() ? QStringLiteral("--") : in.风险等级;
  r.理论周期 = VelquaAI预测成绩档案_文件::有限数(in.理论周期);
  r.当前遗漏 = VelquaAI预测成绩档案_文件::有限数(in.当前遗漏);
  r.注数 = std::max(0LL, in.注数);
  r.命中判断口径 =
      in.命中判断口径 == QStringLiteral("频率") ? in.命中判断口径 : QStringLiteral("遗漏");
  VelquaAI预测成绩档案_文件::补齐结果(r);
  r.结算状态 = QStringLiteral("待结算");
  r.创建时间 = 缓存当前秒();
  r.最近结算时间 = 0.0;
  return r;
}

// Expects the caller to hold the lock. A missing file is a normal empty archive, while an
// unreadable or wrongly shaped one also comes back empty but with 损坏 set, so that 写入 moves the
// file aside first.
VelquaAI预测成绩档案::档案内容 VelquaAI预测成绩档案::读取全部() {
  档案内容 content;
  json_file::读取结果 read = json_file::read(m_file);
  if (read.状态 == json_file::读取状态::缺失) return content;
  const json& doc = read.值;
  const bool usable = read.状态 == json_file::读取状态::正常 && doc.is_object() &&
                      (!doc.contains("记录列表") || doc["记录列表"].is_array());
  if (!usable) {
    content.损坏 = true;
    获取日志器(VelquaAI预测成绩档案_文件::kArchiveLogger)
        ->warn("预测成绩档案无法读取，按空档案处理：{}（{}）", m_file,
               read.错误.isEmpty() ? QStringLiteral("结构不符") : read.错误);
    return content;
  }
  double file_time = 0.0;
  try {
    if (doc.contains("更新时间")) file_time = 缓存读取::实数(doc["更新时间"]);
  } catch (const 缓存值类型错误&) {
    file_time = 0.0;
  }
  if (!doc.contains("记录列表")) return content;
  int skipped = 0;
  for (const auto& entry : doc["记录列表"]) {
    try {
      content.记录列表.push_back(VelquaAI预测成绩档案_文件::记录从字典(entry, file_time));
    } catch (const std::exception&) {
      ++skipped;
    }
  }
  if (skipped > 0) {
    获取日志器(VelquaAI预测成绩档案_文件::kArchiveLogger)
        ->warn("预测成绩档案中有 {} 条记录无法读取，已跳过", skipped);
  }
  return content;
}

// Replaces the whole file with the given records, sorted and cut to the limit. The caller must
// hold the lock and pass everything it wants kept. A failed write is logged and not reported back.
void VelquaAI预测成绩档案::写入(档案内容& content, std::vector<VelquaAI预测记录> records) {
  if (content.损坏 && QFile::exists(m_file)) {
    // Keep what could not be read instead of overwriting it.
    const QString aside =
        m_file + QStringLiteral(".corrupt-") + QString::number(时钟::现在UTC().toMSecsSinceEpoch());
    if (QFile::rename(m_file, aside)) {
      获取日志器(VelquaAI预测成绩档案_文件::kArchiveLogger)
          ->warn("无法读取的预测成绩档案已另存为：{}", aside);
    }
    content.损坏 = false;
  }
  VelquaAI预测成绩档案_文件::按创建时间排序(records);
  if (records.size() > static_cast<std::size_t>(m_max))
    records.resize(static_cast<std::size_t>(m_max));
  json list = json::array();
  for (const auto& r : records) list.push_back(r.转字典());
  json doc = json::object();
  doc["版本"] = 1;
  doc["更新时间"] = 缓存当前秒();
  doc["记录列表"] = std::move(list);
  QString error;
  if (!json_file::write_atomic(m_file, doc, &error)) {
    获取日志器(VelquaAI预测成绩档案_文件::kArchiveLogger)
        ->warn("写入预测成绩档案失败：{}（{}）", m_file, error);
  }
}

VelquaAI预测记录 VelquaAI预测成绩档案::登记预测(const VelquaAI预测记录& given) {
  VelquaAI预测成绩档案_文件::记录 record = given;
  VelquaAI预测成绩档案_文件::补齐结果(record);
  record.理论周期 = VelquaAI预测成绩档案_文件::有限数(record.理论周期);
  record.当前遗漏 = VelquaAI预测成绩档案_文件::有限数(record.当前遗漏);
  record.结算状态 = VelquaAI预测成绩档案_文件::结算状态(record);
  // The lock spans reading, merging and writing, so another thread using this instance cannot save
  // in between and have its change overwritten.
  std::lock_guard lock(m_mutex);
  档案内容 content = 读取全部();
  auto& records = content.记录列表;
  const auto stored = std::find_if(
      records.begin(), records.end(),
      [&](const VelquaAI预测成绩档案_文件::记录& r) { return r.记录键 == record.记录键; });
  if (stored != records.end()) {
    VelquaAI预测成绩档案_文件::记录 merged = VelquaAI预测成绩档案_文件::合并记录(*stored, record);
    // A repeat that adds nothing leaves the file untouched. The comparison works because both
    // sides have their results in the same sorted order.
    if (merged == *stored) return *stored;
    records.erase(stored);
    record = std::move(merged);
  }
  records.push_back(record);
  写入(content, std::move(records));
  return record;
}

// Settles the pending records of one code; an empty play means all of its plays. The counts are
// records looked at, records that gained a result, and records that became fully settled in this
// call.
VelquaAI预测结算结果 VelquaAI预测成绩档案::根据K线组结算(const QString& code, const QString& play,
                                                         const VelquaAIK线组& group) {
  VelquaAI预测结算结果 out;
  if (group.begin() == group.end()) return out;
  std::lock_guard lock(m_mutex);
  档案内容 content = 读取全部();
  for (auto& r : content.记录列表) {
    if (r.彩种代码 != code || (!play.isEmpty() && r.玩法标识 != play)) continue;
    const bool pending = std::any_of(r.命中结果映射.begin(), r.命中结果映射.end(),
                                     [](const auto& e) { return !e.second.has_value(); });
    if (!pending) continue;
    ++out.检查记录数;
    const QString before = r.结算状态;
    if (!VelquaAI预测成绩档案_文件::结算记录(r, group)) continue;
    ++out.更新记录数;
    if (before != QStringLiteral("已结算") && r.结算状态 == QStringLiteral("已结算"))
      ++out.新增已结算数;
  }
  if (out.更新记录数 > 0) 写入(content, std::move(content.记录列表));
  return out;
}

// Clears settled results that depend on a changed issue and returns how many records were
// affected. Cleared results count as pending, so the next 根据K线组结算 judges them again.
int VelquaAI预测成绩档案::mark_records_for_recalculation(const QString& code,
                                                         const QStringList& affected) {
  QSet<QString> issues;
  for (const QString& issue : affected) {
    if (!issue.isEmpty()) issues.insert(issue);
  }
  if (issues.isEmpty()) return 0;
  std::lock_guard lock(m_mutex);
  档案内容 content = 读取全部();
  int changed_records = 0;
  for (auto& r : content.记录列表) {
    if (r.彩种代码 != code) continue;
    int first = 0;
    for (int i = 0; i < r.已观察期号列表.size(); ++i) {
      if (issues.contains(r.已观察期号列表[i])) {
        // Stores the 1-based position of the earliest affected draw. A length n covers draws 1 to
        // n, so if the third observed issue changed, lengths 3 and 5 are cleared and 1 stays.
        first = i + 1;
        break;
      }
    }
    if (first == 0) continue;
    bool changed = false;
    for (auto& [key, value] : r.命中结果映射) {
      const auto length = VelquaAI预测成绩档案_文件::长度键(key);
      if (length && *length >= first && value.has_value()) {
        value.reset();
        changed = true;
      }
    }
    if (!changed) continue;
    r.结算状态 = VelquaAI预测成绩档案_文件::结算状态(r);
    r.最近结算时间 = 缓存当前秒();
    ++changed_records;
  }
  if (changed_records > 0) 写入(content, std::move(content.记录列表));
  return changed_records;
}

std::vector<VelquaAI预测记录> VelquaAI预测成绩档案::读取预测记录列表(int 最大数量) {
  std::lock_guard lock(m_mutex);
  auto records = 读取全部().记录列表;
  VelquaAI预测成绩档案_文件::按创建时间排序(records);
  // At least one record is asked for, even for 0 or a negative number, and the min keeps resize
  // from padding the list with blank records.
  records.resize(std::min(records.size(), static_cast<std::size_t>(std::max(1, 最大数量))));
  return records;
}

VelquaAI预测统计摘要 VelquaAI预测成绩档案::读取统计摘要() {
  std::lock_guard lock(m_mutex);
  const auto records = 读取全部().记录列表;
  VelquaAI预测统计摘要 out;
  // Indexing creates zeroed entries, so these lengths appear even in an empty archive. Other
  // lengths get an entry when a settled result is met.
  for (const int n : {1, 3, 5}) out.周期统计[n];
  out.总记录数 = static_cast<int>(records.size());
  for (const auto& r : records) {
    if (r.结算状态 == QStringLiteral("待结算")) ++out.待结算数;
    if (r.结算状态 == QStringLiteral("部分结算")) ++out.部分结算数;
    if (r.结算状态 == QStringLiteral("已结算")) ++out.已结算数;
    for (const auto& [key, value] : r.命中结果映射) {
      const auto length = VelquaAI预测成绩档案_文件::长度键(key);
      // Unsettled results are left out of the samples, so they do not lower the hit rate.
      if (!length || !value) continue;
      auto& period = out.周期统计[*length];
      ++period.样本数;
      period.命中数 += *value ? 1 : 0;
    }
  }
  for (auto& [length, period] : out.周期统计) {
    // For example, 3 hits in 4 samples give 0.75; without samples the rate is 0 and the division
    // is avoided.
    period.命中率 = period.样本数 > 0 ? static_cast<double>(period.命中数) / period.样本数 : 0.0;
  }
  return out;
}

void VelquaAI预测成绩档案::清理() {
  std::lock_guard lock(m_mutex);
  // Removes the archive itself; copies set aside as ".corrupt-" stay. The next read finds no file
  // and starts empty.
  QFile::remove(m_file);
}

// Created on first use with the default folder and limit. Callers should share this instance,
// since the lock belongs to the object and a second one on the same file would not wait for it.
VelquaAI预测成绩档案& 获取全局VelquaAI预测成绩档案() {
  static VelquaAI预测成绩档案 instance;
  return instance;
}
