/*
 * Keeps the list of plans waiting for smart betting in a JSON file. Adding a plan reads the
 * current and the legacy file, merges them by plan id, puts the new entry in front and writes the
 * whole list to the current file. Reading merges the same two files without writing. Legacy
 * entries are therefore carried into the current file on the next add, while the legacy file
 * itself changes only when the inbox is cleared.
 */
#include "数据模块/计划返奖衔接服务.h"

#include "common/json_file.h"
#include "common/时钟工具.h"
#include "common/错误类型.h"
#include "runtime_paths.h"
#include "数据模块/project_paths.h"
#include "日志模块/日志工具.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace 计划返奖衔接服务_cpp {

using json = nlohmann::ordered_json;
constexpr const char* kLogger = "计划返奖衔接服务";

QString 缓存文件(bool packaged_name, const char16_t* packaged, const char16_t* source_tree) {
  return QDir(project_paths::get_runtime_cache_dir())
      .filePath(QString::fromUtf16(packaged_name ? packaged : source_tree));
}

// An id that is not a string is compared by its JSON text, so the number 12 and the string "12"
// count as the same plan. A missing or null id gives an empty string.
QString 计划编号(const json& entry) {
  const auto found = entry.find("计划编号");
  if (found == entry.end() || found->is_null()) return {};
  if (found->is_string()) return QString::fromStdString(found->get<std::string>());
  return QString::fromStdString(found->dump());
}

// The entries of one file, or nothing when it is missing or unusable.
std::optional<std::vector<json>> 读取文件(const QString& path) {
  const json_file::读取结果 read = json_file::read(path);
  if (read.状态 != json_file::读取状态::正常 || !read.值.is_array()) return std::nullopt;
  std::vector<json> entries;
  for (const json& entry : read.值) {
    if (entry.is_object()) entries.push_back(entry);
  }
  // A valid but empty array returns an empty vector, which callers can tell apart from an unusable
  // file.
  return entries;
}

// The first entry with an id wins, so earlier lists take priority: ids A, B merged with B, C give
// A, B, C with B from the first list. Entries without an id are all kept.
std::vector<json> 合并(const std::vector<std::vector<json>>& lists) {
  std::vector<json> merged;
  QSet<QString> seen;
  for (const auto& list : lists) {
    for (const json& entry : list) {
      const QString id = 计划编号(entry);
      if (!id.isEmpty()) {
        if (seen.contains(id)) continue;
        seen.insert(id);
      }
      merged.push_back(entry);
    }
  }
  return merged;
}

json 字符串列表(const QStringList& values) {
  json list = json::array();
  for (const QString& value : values) list.push_back(value.toStdString());
  return list;
}

}  // namespace 计划返奖衔接服务_cpp

namespace jxs = 计划返奖衔接服务_cpp;

计划返奖衔接服务::计划返奖衔接服务(const QString& 缓存路径) {
  const bool packaged = runtime_paths::is_packaged_app();
  m_current = 缓存路径.isEmpty() ? jxs::缓存文件(packaged, u"smart_betting_pending_plans.json",
                                                 u"智能投注_待接入计划单.json")
                                 : 缓存路径;
  // A path given by the caller replaces the current file only; the legacy file stays in the
  // runtime cache directory.
  m_legacy =
      jxs::缓存文件(packaged, u"payout_pending_plans_legacy.json", u"返奖统计_待接入计划单.json");
}

QString 计划返奖衔接服务::加入智能投注(标准计划单& 计划单, const 待接入执行号码& 执行) {
  if (!计划单.是否允许返奖统计) {
    throw 无效值错误(QStringLiteral("该计划单未允许进入智能投注观察。"));
  }
  // A current file that cannot be read is kept aside rather than lost under
  // the new list.
  if (QFile::exists(m_current) && !jxs::读取文件(m_current)) {
    // The millisecond timestamp gives each file set aside its own name.
    const QString aside = m_current + QStringLiteral(".corrupt-") +
                          QString::number(时钟::现在UTC().toMSecsSinceEpoch());
    if (QFile::rename(m_current, aside)) {
      获取日志器(jxs::kLogger)->warn("无法读取的待接入计划单已另存为：{}", aside);
    }
  }
  std::vector<jxs::json> current = jxs::读取文件(m_current).value_or(std::vector<jxs::json>{});
  std::vector<jxs::json> legacy = jxs::读取文件(m_legacy).value_or(std::vector<jxs::json>{});
  std::vector<jxs::json> merged = jxs::合并({current, legacy});

  // The mark goes on a copy, so the stored entry already carries it while the caller's sheet stays
  // unmarked if the write throws.
  标准计划单 handed = 计划单;
  handed.标记已送入智能投注();
  jxs::json entry = handed.转字典();

  QStringList numbers;
  QString text = 执行.执行号码文本.trimmed();
  // A list that is present, even an empty one, takes precedence over splitting the text. Otherwise
  // "01 02  03" is split at whitespace into three numbers.
  if (执行.执行号码列表) {
    for (const QString& value : *执行.执行号码列表) {
      if (!value.trimmed().isEmpty()) numbers.append(value.trimmed());
    }
  } else {
    numbers = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  }
  if (text.isEmpty()) text = numbers.join(u' ');
  智能投注契约参数 contract;
  contract.执行号码文本 = text;
  contract.执行注数 = 执行.执行注数;
  if (!numbers.isEmpty()) {
    // The entry falls back to the size of the number list, whereas the contract receives the
    // optional count just as it was passed.
    const long long count = 执行.执行注数.value_or(numbers.size());
    entry["投注号码列表"] = jxs::字符串列表(numbers);
    entry["投注号码文本"] = text.toStdString();
    entry["投注注数"] = count;
    contract.执行号码列表 = numbers;
  }
  entry["smart_betting_contract"] = handed.转智能投注契约(contract);

  const QString id = jxs::计划编号(entry);
  // Dropping the earlier entry of this plan lets a repeated add replace it and move it to the
  // front.
  std::erase_if(merged, [&](const jxs::json& old) { return jxs::计划编号(old) == id; });
  jxs::json list = jxs::json::array();
  list.push_back(std::move(entry));
  for (jxs::json& old : merged) list.push_back(std::move(old));

  QString error;
  if (!json_file::write_atomic(m_current, list, &error)) {
    throw 系统错误(QStringLiteral("写入待接入计划单失败：") + error);
  }
  // Reached only after a successful write.
  计划单.标记已送入智能投注();
  return m_current;
}

std::vector<nlohmann::ordered_json> 计划返奖衔接服务::读取待接入计划() const {
  return jxs::合并({jxs::读取文件(m_current).value_or(std::vector<jxs::json>{}),
                    jxs::读取文件(m_legacy).value_or(std::vector<jxs::json>{})});
}

void 计划返奖衔接服务::清空待接入计划() const {
  // Both files must be emptied, or the legacy entries would reappear in the next merge. A file
  // that does not exist is not created.
  for (const QString& path : {m_current, m_legacy}) {
    if (QFile::exists(path)) json_file::write_atomic(path, jxs::json::array());
  }
}
