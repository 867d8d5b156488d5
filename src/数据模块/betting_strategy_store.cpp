/*
 * Keeps named multiplier tables as JSON files, one folder per strategy type, and finds them again
 * by id, version and content hash. The three public save methods check and rebuild their table,
 * then hand it to one private save, which snapshots the old file under `.versions` before
 * replacing it. Reads go through a process-wide cache that compares file stamps, and the listing
 * built from those reads gives get_strategy its index by id. A write has to drop the cached entry
 * of its path, as save does. Refused input leaves as an exception, while unreadable files are
 * skipped.
 */
#include "数据模块/betting_strategy_store.h"

#include "common/json_file.h"
#include "common/时钟工具.h"
#include "platform/file_replace.h"
#include "数据模块/betting_scheme.h"
#include "数据模块/betting_values.h"
#include "数据模块/project_paths.h"
#include "日志模块/日志工具.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

namespace betting_strategy_store {

namespace betting_strategy_store_detail {

constexpr const char* kLogger = "betting_strategy_store";

[[noreturn]] void refuse(const QString& message) { throw BettingStrategyError(message); }

QString clean_name(const QString& name) {
  const QString cleaned = name.trimmed();
  if (cleaned.isEmpty()) refuse(QStringLiteral("策略名称不能为空。"));
  return cleaned;
}

std::optional<std::int64_t> integer_field(const json& object, const char* key) {
  return betting_values::to_integer(betting_values::member(object, key));
}

// Every preparation of a round reads the saved tables: the parsed files are
// kept by path and reused while the file's size and time are unchanged, and
// the listing of a store while its folders are (a save here forgets both).
struct Signature {
  // The default value stands for "not there". Two of them compare equal, so a listing can be
  // reused even while a type folder does not exist.
  bool exists = false;
  std::uintmax_t size = 0;
  std::int64_t modified = 0;
  bool operator==(const Signature&) const = default;
};

// A folder's signature is its time alone (an entry added, removed or moved
// in changes it); a file's adds its size, read in the same call.
Signature signature_of(const QString& path, bool with_size = true) {
  if (with_size) {
    const std::optional<platform::文件戳> stamp = platform::file_stamp(path.toStdString());
    if (!stamp) return {};
    return {true, static_cast<std::uintmax_t>(stamp->大小), stamp->修改时间};
  }
  std::error_code error;
  const auto time =
      std::filesystem::last_write_time(std::filesystem::path(path.toStdU16String()), error);
  // The error_code overload reports a missing folder here instead of throwing, and it gets the
  // "not there" signature.
  if (error) return {};
  return {true, 0, time.time_since_epoch().count()};
}

// An empty value is kept too: an unreadable file is not parsed and warned about again while its
// signature stays the same and its entry is kept.
struct CachedFile {
  Signature signature;
  std::optional<json> value;
};

// The signatures stand in the order of FIXED_STRATEGY_TYPES, since listing() compares the two
// vectors place by place.
struct CachedListing {
  std::vector<Signature> folders;
  std::shared_ptr<const StrategyListing> listing;
};

// One lock guards both maps. It is not recursive, so nothing that calls read_object or
// forget_cached may run while it is held.
struct StoreCache {
  QMutex lock;
  std::map<QString, CachedFile> files;
  std::map<QString, CachedListing> listings;  // by store root
};

// All store objects of the process share this one cache, which is why listings are keyed by root
// and files by path.
StoreCache& store_cache() {
  static StoreCache cache;
  return cache;
}

// On reaching the limit the whole file map is emptied, so a dropped file merely costs another
// parse.
constexpr std::size_t kCachedFileLimit = 512;

std::optional<json> read_object_uncached(const QString& path);

std::optional<json> read_object(const QString& path) {
  // Taken before the parse: if the file changes in between, the entry carries the old signature,
  // and the next read sees the difference and parses again.
  const Signature signature = signature_of(path);
  if (!signature.exists) return std::nullopt;
  StoreCache& cache = store_cache();
  {
    QMutexLocker guard(&cache.lock);
    auto it = cache.files.find(path);
    if (it != cache.files.end() && it->second.signature == signature) return it->second.value;
  }
  // Parsed without the lock, so a slow file does not hold up other readers. Two threads may parse
  // the same file; the later one's result stays.
  CachedFile file{signature, read_object_uncached(path)};
  QMutexLocker guard(&cache.lock);
  if (cache.files.size() >= kCachedFileLimit) cache.files.clear();
  cache.files[path] = file;
  return file.value;
}

void forget_cached(const QString& path) {
  StoreCache& cache = store_cache();
  QMutexLocker guard(&cache.lock);
  // A cached listing holds copies of the file contents, so dropping the file alone would leave the
  // old data in it. The listings of every root go.
  cache.files.erase(path);
  cache.listings.clear();
}

std::optional<json> read_object_uncached(const QString& path) {
  const json_file::读取结果 file = json_file::read(path);
  // Valid JSON whose top level is an array or a number counts as unreadable as well. Only a
  // missing file passes without a warning.
  if (file.状态 != json_file::读取状态::正常 || !file.值.is_object()) {
    if (file.状态 != json_file::读取状态::缺失) {
      获取日志器(kLogger)->warn("倍投策略文件无法读取，已跳过：{}", path.toStdString());
    }
    return std::nullopt;
  }
  return file.值;
}

QString text_of(const json& object, const char* key) {
  const json& value = betting_values::member(object, key);
  return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// The form every id the store mints has; only such an id may name a folder.
bool is_strategy_id(const QString& id) {
  static const QRegularExpression form(QStringLiteral("^[0-9a-f]{32}$"));
  return form.match(id).hasMatch();
}

}  // namespace betting_strategy_store_detail

using namespace betting_strategy_store_detail;

const std::vector<QString>& FIXED_STRATEGY_TYPES() {
  // listing() reads the folders in this order, which also decides the order of strategies with
  // equal times.
  static const std::vector<QString> types = {REGULAR_STRATEGY_TYPE, ADVANCED_STRATEGY_TYPE,
                                             PUSH_STRATEGY_TYPE};
  return types;
}

QString strategy_type_name(const QString& type) {
  // These names are also the folder names used by strategy_path and listing, so changing one cuts
  // off the files already saved under it.
  if (type == REGULAR_STRATEGY_TYPE) return QStringLiteral("普通倍投");
  if (type == ADVANCED_STRATEGY_TYPE) return QStringLiteral("高级倍投");
  if (type == PUSH_STRATEGY_TYPE) return QStringLiteral("推波倍投");
  return {};
}

// The conversion sorts nested objects too: {"b":1,"a":2} becomes {"a":2,"b":1}, so contents that
// differ only in key order share one hash. Invalid UTF-8 is replaced rather than thrown on. Any
// change to this form changes the hashes that schemes are pinned to.
QString canonical_text(const json& content) {
  // nlohmann::json keeps its keys in a std::map: byte order of UTF-8 is
  // code-point order. Its escapes are the short forms and lowercase \u00xx.
  const nlohmann::json sorted(content);
  return QString::fromStdString(
      sorted.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

QString content_hash(const json& content) {
  return QString::fromLatin1(
      QCryptographicHash::hash(canonical_text(content).toUtf8(), QCryptographicHash::Sha256)
          .toHex());
}

QString safe_file_name(const QString& cleaned_name) {
  // "a/:b" first becomes "a__b" and then "a_b". Different names can meet in one file: "a/b" and
  // "a:b" both give "a_b", and save then treats them as the same strategy.
  QString name = betting_values::windows_safe_stem(cleaned_name);
  static const QRegularExpression underscores(QStringLiteral("_+"));
  name.replace(underscores, QStringLiteral("_"));
  // 80 characters, not UTF-16 units
  const QList<uint> code_points = name.toUcs4();
  if (code_points.size() > 80) {
    const std::u32string first(code_points.begin(), code_points.begin() + 80);
    name = QString::fromStdU32String(first);
  }
  // A name such as "..." passes clean_name but loses everything in the stem, so it needs this
  // fallback.
  return name.isEmpty() ? QStringLiteral("未命名策略") : name;
}

BettingStrategyStore::BettingStrategyStore(const std::optional<QString>& root)
    : m_root(root.value_or(project_paths::get_user_data_dir() +
                           QStringLiteral("/智能投注方案策略/倍投策略"))) {}

QString BettingStrategyStore::strategy_path(const QString& name, const QString& type) const {
  const QString folder = strategy_type_name(type);
  // Without this refusal an unknown type would give an empty folder name and a path outside the
  // type folders.
  if (folder.isEmpty()) refuse(QStringLiteral("未知的倍投策略类型。"));
  return QDir(m_root).filePath(folder + QLatin1Char('/') + safe_file_name(clean_name(name)) +
                               QStringLiteral(".json"));
}

// An empty name or unknown type throws from strategy_path instead of giving false.
bool BettingStrategyStore::strategy_exists(const QString& name, const QString& type) const {
  return QFileInfo(strategy_path(name, type)).isFile();
}

SavedBettingStrategy BettingStrategyStore::save_regular_strategy(const QString& name,
                                                                 const json& multipliers,
                                                                 bool overwrite) {
  json values = json::array();
  int index = 0;
  // Anything but an array is read as an empty list and so ends in the refusal after the loop.
  for (const auto& item : multipliers.is_array() ? multipliers : json::array()) {
    ++index;
    const auto multiple = betting_values::to_integer(item);
    // to_integer reads true as 1, so booleans are refused separately. The text "3" is accepted and
    // stored as the number 3, which gives both spellings the same hash.
    if (!multiple || item.is_boolean()) refuse(QStringLiteral("第 %1 期倍数不是整数。").arg(index));
    if (*multiple <= 0) refuse(QStringLiteral("第 %1 期倍数必须大于 0。").arg(index));
    values.push_back(*multiple);
  }
  if (values.empty()) refuse(QStringLiteral("普通倍投没有可保存的倍数序列。"));
  return save(name, REGULAR_STRATEGY_TYPE, json{{"multipliers", values}}, overwrite);
}

SavedBettingStrategy BettingStrategyStore::save_advanced_strategy(const QString& name,
                                                                  const json& rules,
                                                                  bool overwrite) {
  const json list = rules.is_array() ? rules : json::array();
  // Checked before the rows are read: 500 rules pass, 501 are refused.
  if (list.size() > static_cast<std::size_t>(MAX_ADVANCED_RULE_COUNT)) {
    refuse(QStringLiteral("高级倍投最多支持 %1 局，当前共有 %2 局。")
               .arg(MAX_ADVANCED_RULE_COUNT)
               .arg(list.size()));
  }
  json table = json::array();
  int index = 0;
  for (const auto& rule : list) {
    ++index;
    std::int64_t fields[4] = {};
    const char* keys[4] = {"round_no", "multiplier", "hit_jump", "miss_jump"};
    for (int i = 0; i < 4; ++i) {
      const auto value = integer_field(rule, keys[i]);
      if (!value) refuse(QStringLiteral("第 %1 局规则字段无法识别。").arg(index));
      fields[i] = *value;
    }
    // Rounds have to run 1, 2, 3 without gaps, so that a jump target is also a row position.
    if (fields[0] != index) refuse(QStringLiteral("第 %1 行局号应为 %1。").arg(index));
    if (fields[1] < 0)
      refuse(QStringLiteral("第 %1 局倍数不能小于 0；0 表示观望不下注。").arg(index));
    // The row is rebuilt from the four known keys, so extra keys in the input reach neither the
    // file nor the hash.
    json row = json::object();
    for (int i = 0; i < 4; ++i) row[keys[i]] = fields[i];
    table.push_back(row);
  }
  if (table.empty()) refuse(QStringLiteral("高级倍投没有可保存的规则表。"));
  // Jumps may point forward, so they can be checked only once the number of rows is known. With 3
  // rules, targets 1 to 3 pass and 4 is refused.
  const auto max_round = static_cast<std::int64_t>(table.size());
  for (const auto& row : table) {
    for (const auto& [key, text] : {std::pair{"hit_jump", QStringLiteral("中后跳转")},
                                    std::pair{"miss_jump", QStringLiteral("挂后跳转")}}) {
      const std::int64_t jump = row[key].get<std::int64_t>();
      if (jump < 1 || jump > max_round) {
        refuse(QStringLiteral("第 %1 局%2超出 1-%3 范围。")
                   .arg(row["round_no"].get<std::int64_t>())
                   .arg(text)
                   .arg(max_round));
      }
    }
  }
  return save(name, ADVANCED_STRATEGY_TYPE, json{{"rules", table}}, overwrite);
}

SavedBettingStrategy BettingStrategyStore::save_push_strategy(const QString& name, const json& rows,
                                                              bool overwrite) {
  json table = json::array();
  json multipliers = json::array();
  int index = 0;
  for (const auto& row : rows.is_array() ? rows : json::array()) {
    ++index;
    std::int64_t fields[4] = {};
    const char* keys[4] = {"sequence", "wave", "wave_period", "multiplier"};
    for (int i = 0; i < 4; ++i) {
      const auto value = integer_field(row, keys[i]);
      if (!value) refuse(QStringLiteral("第 %1 行推波字段无法识别。").arg(index));
      fields[i] = *value;
    }
    // Only the sequence is tied to the row's place; wave and wave_period merely have to be
    // positive.
    if (fields[0] != index) refuse(QStringLiteral("第 %1 行序号应为 %1。").arg(index));
    if (fields[1] <= 0) refuse(QStringLiteral("第 %1 行波数必须大于 0。").arg(index));
    if (fields[2] <= 0) refuse(QStringLiteral("第 %1 行波内期号必须大于 0。").arg(index));
    if (fields[3] <= 0) refuse(QStringLiteral("第 %1 行倍数必须大于 0。").arg(index));
    json out = json::object();
    for (int i = 0; i < 4; ++i) out[keys[i]] = fields[i];
    // Optional texts are stored only when something is left after trimming, so a blank one and an
    // absent one give the same content and hash.
    for (const char* key : {"execution_mode", "source_stake_name"}) {
      const QString text = betting_values::to_text(betting_values::member(row, key)).trimmed();
      if (!text.isEmpty()) out[key] = text.toStdString();
    }
    // An unreadable or non-positive source multiplier is left out without refusing the row, unlike
    // the four required fields.
    const auto source = integer_field(row, "source_integer_multiplier");
    if (source && *source > 0) out["source_integer_multiplier"] = *source;
    table.push_back(out);
    // The multiplier column is repeated as a plain list in row order: rows with 1, 2 and 4 also
    // give "multipliers": [1, 2, 4].
    multipliers.push_back(fields[3]);
  }
  if (table.empty()) refuse(QStringLiteral("推波倍投没有可保存的执行表。"));
  return save(name, PUSH_STRATEGY_TYPE, json{{"rows", table}, {"multipliers", multipliers}},
              overwrite);
}

// Overwriting version 3 first writes the old document to `v3.json` and then version 4 to the
// current path. In this order a failed snapshot throws while the current file is still untouched.
SavedBettingStrategy BettingStrategyStore::save(const QString& name, const QString& type,
                                                const json& content, bool overwrite) {
  const QString cleaned = clean_name(name);
  const QString path = strategy_path(cleaned, type);
  const QString type_name = strategy_type_name(type);
  // The test is for the file, not its content, so an unreadable file also needs `overwrite`.
  if (QFileInfo(path).isFile() && !overwrite) {
    throw StrategyAlreadyExistsError(QStringLiteral("已存在同名") + type_name +
                                     QStringLiteral("策略。"));
  }
  // Stays empty for a new strategy and also for an existing file that cannot be read; both start
  // with a new id at version 1 and without a snapshot.
  const std::optional<json> old = read_object(path);
  // The id names the folder of the old version's snapshot: one read from a
  // file that is not of the store's own form ("../../x") gets a new one.
  QString strategy_id = old ? text_of(*old, "strategy_id") : QString();
  if (!is_strategy_id(strategy_id)) {
    if (!strategy_id.isEmpty()) {
      获取日志器(kLogger)->warn("倍投策略编号格式无效，已重新生成：{}", path.toStdString());
    }
    strategy_id = betting_scheme::new_scheme_id();
  }
  std::int64_t previous = 0;
  if (old) {
    const auto stored = integer_field(*old, "version");
    // An old file without a positive version counts as version 1, the same default get_strategy
    // uses for a current file, so its replacement becomes version 2.
    previous = stored && *stored > 0 ? *stored : 1;
  }
  const QString now = 时钟::本地时间戳文本();
  json file = json::object();
  file["schema_version"] = SCHEMA_VERSION;
  file["strategy_id"] = strategy_id.toStdString();
  file["version"] = previous + 1;
  // Only the content is hashed: saving an unchanged table again raises the version but keeps the
  // hash.
  file["content_hash"] = content_hash(content).toStdString();
  file["strategy_name"] = cleaned.toStdString();
  file["strategy_type"] = type.toStdString();
  file["strategy_type_name"] = type_name.toStdString();
  file["source"] = STRATEGY_SOURCE.toStdString();
  const QString created = old ? text_of(*old, "created_at") : QString();
  file["created_at"] = (created.isEmpty() ? now : created).toStdString();
  file["updated_at"] = now.toStdString();
  file["content"] = content;
  QString error;
  if (old) {
    const QString snapshot = QDir(m_root).filePath(QStringLiteral(".versions/%1/%2/v%3.json")
                                                       .arg(type, strategy_id)
                                                       .arg(std::max<std::int64_t>(1, previous)));
    forget_cached(snapshot);
    // A snapshot already there is kept. If an earlier attempt wrote it and then failed on the
    // current file, the retry simply goes on.
    if (!QFileInfo::exists(snapshot) && !json_file::write_atomic(snapshot, *old, &error)) {
      refuse(QStringLiteral("保存倍投策略版本失败：%1").arg(error));
    }
  }
  forget_cached(path);
  const bool written = json_file::write_atomic(path, file, &error);
  // A reader may have cached the old file again between the first call and the end of the write,
  // so the path is dropped a second time, after a failed write too.
  forget_cached(path);
  if (!written) {
    refuse(QStringLiteral("保存倍投策略失败：%1").arg(error));
  }
  return {cleaned, type, type_name, path, content};
}

// Hands out a copy, so callers can change the documents without touching the shared listing.
std::vector<json> BettingStrategyStore::list_strategies() const { return listing()->strategies; }

std::shared_ptr<const StrategyListing> BettingStrategyStore::listing() const {
  std::vector<Signature> folders;
  const QDir root(m_root);
  for (const QString& folder_type : FIXED_STRATEGY_TYPES()) {
    // Taken before the files are read, so a folder that changes during the build no longer matches
    // at the next call.
    folders.push_back(signature_of(root.filePath(strategy_type_name(folder_type)), false));
  }
  StoreCache& cache = store_cache();
  {
    QMutexLocker guard(&cache.lock);
    auto it = cache.listings.find(m_root);
    // The shared pointer keeps this listing alive for its reader even when a save clears the cache
    // meanwhile.
    if (it != cache.listings.end() && it->second.folders == folders) return it->second.listing;
  }
  // Built without the lock, because read_object below takes the same mutex and would otherwise
  // deadlock.
  auto made = std::make_shared<StrategyListing>();
  std::vector<json>& strategies = made->strategies;
  for (const QString& folder_type : FIXED_STRATEGY_TYPES()) {
    const QDir dir(root.filePath(strategy_type_name(folder_type)));
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
      auto data = read_object(dir.filePath(name));
      if (!data) continue;
      // The type in the file wins over the folder it lies in. A missing one is taken from the
      // folder, and a file with an unknown type is left out.
      QString type = text_of(*data, "strategy_type");
      if (type.isEmpty()) type = folder_type;
      if (strategy_type_name(type).isEmpty()) continue;
      (*data)["file_path"] = dir.filePath(name).toStdString();
      // `data` is a copy, so the fields filled in here appear in the listing but not in the cached
      // file or on disk.
      if (!data->contains("strategy_type")) (*data)["strategy_type"] = type.toStdString();
      if (!data->contains("strategy_type_name")) {
        (*data)["strategy_type_name"] = strategy_type_name(type).toStdString();
      }
      strategies.push_back(std::move(*data));
    }
  }
  // Times are compared as text, with the creation time standing in for a missing update time. A
  // file with neither sorts last.
  const auto stamp = [](const json& data) {
    QString text = text_of(data, "updated_at");
    return text.isEmpty() ? text_of(data, "created_at") : text;
  };
  // Stable, so equal times keep the order of type folder and then file name.
  std::stable_sort(strategies.begin(), strategies.end(),
                   [&](const json& a, const json& b) { return stamp(a) > stamp(b); });
  // Runs after the sort, so several files with one id are tried by get_strategy in listing order.
  // Files without an id gather under the empty key, which get_strategy refuses up front.
  for (std::size_t place = 0; place < strategies.size(); ++place) {
    const json& listed = strategies[place];
    made->by_id[text_of(listed, "strategy_id")].push_back(
        {text_of(listed, "file_path"), text_of(listed, "strategy_type")});
  }
  QMutexLocker guard(&cache.lock);
  cache.listings[m_root] = {folders, made};
  return made;
}

// With version 2 asked for and version 4 current, the current file is turned down and the
// snapshots are tried until one fits both version and hash. Version 0 with an empty hash accepts
// the first file that has the id and an object as content.
std::optional<json> BettingStrategyStore::get_strategy(const QString& strategy_id,
                                                       std::int64_t version,
                                                       const QString& hash) const {
  const QString id = strategy_id.trimmed();
  if (id.isEmpty()) return std::nullopt;
  // An id from a scheme names a snapshot folder only in the store's own
  // form; an older file with another id is still found as it is.
  const bool may_name_folder = is_strategy_id(id);
  const QString expected_hash = hash.trimmed().toLower();
  // The file at `path` when it is the version and hash asked for.
  const auto accept = [&](const QString& path, std::int64_t file_version) -> std::optional<json> {
    // Read again rather than taken from the listing, so the id is compared too: the file may have
    // been replaced since.
    auto data = read_object(path);
    if (!data || text_of(*data, "strategy_id") != id) return std::nullopt;
    std::int64_t found_version = integer_field(*data, "version").value_or(0);
    // The version comes from the file, else from the snapshot's file name, else it is 1.
    if (found_version <= 0) found_version = file_version > 0 ? file_version : 1;
    const auto content = data->find("content");
    if (content == data->end() || !content->is_object()) return std::nullopt;
    QString found_hash = text_of(*data, "content_hash").trimmed().toLower();
    // A stored hash is taken as it stands; only a file without one has it computed from its
    // content.
    if (found_hash.isEmpty()) found_hash = content_hash(*content);
    if (version > 0 && found_version != version) return std::nullopt;
    if (!expected_hash.isEmpty() && found_hash != expected_hash) return std::nullopt;
    (*data)["version"] = found_version;
    (*data)["content_hash"] = found_hash.toStdString();
    (*data)["file_path"] = path.toStdString();
    return data;
  };
  const std::shared_ptr<const StrategyListing> strategies = listing();
  const auto listed = strategies->by_id.find(id);
  // The index holds current files only, so once a strategy's current file is gone its snapshots
  // are no longer found.
  if (listed == strategies->by_id.end()) return std::nullopt;
  for (const StrategyListing::Entry& entry : listed->second) {
    // The current file first, then its older versions, newest first.
    if (auto found = accept(entry.file_path, 0)) return found;
    if (!may_name_folder) continue;
    const QDir snapshots(
        QDir(m_root).filePath(QStringLiteral(".versions/%1/%2").arg(entry.strategy_type, id)));
    QStringList files;
    for (const QString& name : snapshots.entryList({QStringLiteral("*.json")}, QDir::Files)) {
      files << snapshots.filePath(name);
    }
    std::sort(files.begin(), files.end(), std::greater<>());
    static const QRegularExpression numbered(QStringLiteral("^v(\\d+)\\.json$"));
    for (const QString& file : files) {
      const auto match = numbered.match(QFileInfo(file).fileName());
      // A snapshot whose name does not fit the pattern passes 0 and so falls back to version 1 if
      // it stores none itself.
      if (auto found = accept(file, match.hasMatch() ? match.captured(1).toLongLong() : 0))
        return found;
    }
  }
  return std::nullopt;
}

}  // namespace betting_strategy_store
