/*
 * Stores betting schemes as JSON files in one folder, each wrapped in an envelope with a schema
 * version, id and update time. Saving goes through write, which throws when the file cannot be
 * written; loading goes through read, which logs and skips an unusable file so that it does not
 * block the rest. A change loads the stored copy, alters it, passes it through from_dict and saves
 * it whole. Duplicates and imports get a new id and lose their times before create_scheme, which
 * fills in the empty creation time.
 */
#include "数据模块/scheme_store.h"

#include "common/json_file.h"
#include "common/时钟工具.h"
#include "数据模块/betting_values.h"
#include "数据模块/project_paths.h"
#include "日志模块/日志工具.h"

#include <QDir>
#include <QFile>
#include <QMutex>

#include <algorithm>

namespace scheme_store {

namespace {

using betting_scheme::BettingScheme;
using betting_scheme::json;

constexpr const char* kLogger = "scheme_store";

// A text split into runs of digits and runs of other characters.
std::vector<std::pair<bool, QString>> runs_of(const QString& text) {
  // Each element pairs an is-digit flag with its run: "a12b" gives (false, "a"), (true, "12"),
  // (false, "b"). Just ASCII 0 to 9 count as digits, and an empty text gives no runs.
  std::vector<std::pair<bool, QString>> runs;
  for (const QChar c : text) {
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (runs.empty() || runs.back().first != digit) runs.emplace_back(digit, QString());
    runs.back().second.append(c);
  }
  return runs;
}

// Compares numbers without converting them, so a run of any length cannot overflow. Leading zeros
// go first, keeping one digit; then the longer run is the larger number, and equal lengths compare
// as text. "007" against "12" becomes "7" against "12" and gives -1.
int compare_digit_runs(const QString& a, const QString& b) {
  QString x = a;
  QString y = b;
  while (x.size() > 1 && x.startsWith(QLatin1Char('0'))) x.remove(0, 1);
  while (y.size() > 1 && y.startsWith(QLatin1Char('0'))) y.remove(0, 1);
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  return x.compare(y);
}

// List order: schemes with a creation time first, then by that time, by name and by id. Times
// compare as plain text, which relies on the fixed-width fields of store_timestamp.
bool scheme_before(const BettingScheme& a, const BettingScheme& b) {
  const bool a_timed = !a.created_at.isEmpty();
  const bool b_timed = !b.created_at.isEmpty();
  if (a_timed != b_timed) return a_timed;
  if (const int c = a.created_at.compare(b.created_at); c != 0) return c < 0;
  if (const int c = natural_compare(a.scheme_name, b.scheme_name); c != 0) return c < 0;
  return a.scheme_id < b.scheme_id;
}

// The parser's message for text that is no JSON (no value is built).
QString parse_error_of(const std::string& text) {
  // A SAX handler that ignores all values: returning true lets the parser go on until it reports
  // an error.
  struct Reader : nlohmann::json_sax<json> {
    std::string message;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& error) override {
      message = error.what();
      return false;
    }
  } reader;
  json::sax_parse(text, &reader);
  // No message means this pass accepted text that json_file::parse had refused, so the nesting
  // depth is given as the reason.
  return reader.message.empty() ? QStringLiteral("嵌套层级过深")
                                : QString::fromStdString(reader.message);
}

}  // namespace

QString store_timestamp() {
  // Both statics are shared by all threads of the process; the mutex covers the comparison and the
  // store together, so two threads cannot receive the same value.
  static QMutex mutex;
  static qint64 last = 0;
  qint64 micros = 时钟::现在UTC().toMSecsSinceEpoch() * 1000;
  {
    const QMutexLocker lock(&mutex);
    // The clock counts whole milliseconds, so calls within one of them would tie. The later call
    // takes the last value plus one microsecond: .123000, then .123001. The same step keeps the
    // order when the clock is set back.
    if (micros <= last) micros = last + 1;
    last = micros;
  }
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(micros / 1000).toLocalTime();
  return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.")) +
         QStringLiteral("%1").arg(micros % 1000000, 6, 10, QLatin1Char('0'));
}

// The first pair of runs that differs decides. For "a2" and "a10" the text runs are equal and 2 is
// below 10, so the result is -1, where a plain text comparison would put "a10" first.
int natural_compare(const QString& a, const QString& b) {
  const auto x = runs_of(a);
  const auto y = runs_of(b);
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
    int c = 0;
    if (x[i].first && y[i].first) {
      c = compare_digit_runs(x[i].second, y[i].second);
    } else if (x[i].first != y[i].first) {
      c = x[i].first ? -1 : 1;
    } else {
      c = x[i].second.compare(y[i].second);
    }
    if (c != 0) return c < 0 ? -1 : 1;
  }
  // Different texts can still compare equal, such as "a07" and "a7"; scheme_before therefore goes
  // on to the id.
  if (x.size() == y.size()) return 0;
  return x.size() < y.size() ? -1 : 1;
}

SchemeStore::SchemeStore(const std::optional<QString>& root)
    : m_root(root.value_or(project_paths::get_user_data_dir() +
                           QStringLiteral("/智能投注方案策略/方案"))) {}

// Create, read, update and delete by id share this mapping, so they agree on the file even where
// the safe stem differs from the id.
QString SchemeStore::file_path(const QString& scheme_id) const {
  return QDir(m_root).filePath(betting_values::windows_safe_stem(scheme_id) +
                               QStringLiteral(".json"));
}

void SchemeStore::write(const BettingScheme& scheme) const {
  json file = json::object();
  file["schema_version"] = SCHEMA_VERSION;
  file["scheme_id"] = scheme.scheme_id.toStdString();
  file["updated_at"] = scheme.updated_at.toStdString();
  file["content"] = scheme.to_dict();
  QString error;
  // Throwing here keeps create_scheme from returning the id of a scheme that was not saved.
  if (!json_file::write_atomic(file_path(scheme.scheme_id), file, &error)) {
    throw SchemeStoreError(QStringLiteral("保存方案失败：%1").arg(error));
  }
}

// A missing file gives no value silently, while an unusable one is logged first. Callers see the
// same empty result in both cases.
std::optional<BettingScheme> SchemeStore::read(const QString& path) const {
  const json_file::读取结果 file = json_file::read(path);
  if (file.状态 == json_file::读取状态::缺失) return std::nullopt;
  const auto skip = [&](const QString& why) {
    获取日志器(kLogger)->warn("方案文件无法读取，已跳过：{}（{}）", path.toStdString(),
                              why.toStdString());
    return std::nullopt;
  };
  if (file.状态 != json_file::读取状态::正常) return skip(file.错误);
  if (!file.值.is_object()) return skip(QStringLiteral("不是对象"));
  const auto content = file.值.find("content");
  if (content == file.值.end() || !content->is_object())
    return skip(QStringLiteral("没有 content 对象"));
  try {
    return BettingScheme::from_dict(*content);
  } catch (const 无效值错误& error) {
    return skip(error.消息());
  }
}

QString SchemeStore::create_scheme(BettingScheme& scheme) {
  // The id must be set before write, because it names the file.
  if (scheme.scheme_id.isEmpty()) scheme.scheme_id = betting_scheme::new_scheme_id();
  const QString now = store_timestamp();
  if (scheme.created_at.isEmpty()) scheme.created_at = now;
  scheme.updated_at = now;
  write(scheme);
  return scheme.scheme_id;
}

void SchemeStore::update_scheme(const QString& scheme_id, const SchemePatch& patch) {
  auto stored = get_scheme(scheme_id);
  if (!stored) {
    throw SchemeStoreError(QStringLiteral("方案 %1 不存在，无法更新。").arg(scheme_id));
  }
  // An empty patch is allowed: the scheme is then just saved again with a new updated_at.
  if (patch) patch(*stored);
  // Undoes a change of id made by the patch, which would otherwise save the scheme under another
  // file name.
  stored->scheme_id = scheme_id;
  BettingScheme scheme;
  try {
    // The round trip applies the file rules to the patched values. When it throws, write has not
    // run yet and the stored file is unchanged.
    scheme = BettingScheme::from_dict(stored->to_dict());
  } catch (const 无效值错误& error) {
    throw SchemeStoreError(error.消息());
  }
  scheme.updated_at = store_timestamp();
  write(scheme);
}

void SchemeStore::delete_scheme(const QString& scheme_id) { QFile::remove(file_path(scheme_id)); }

std::optional<BettingScheme> SchemeStore::get_scheme(const QString& scheme_id) const {
  return read(file_path(scheme_id));
}

std::vector<BettingScheme> SchemeStore::list_schemes(
    const std::optional<betting_scheme::SchemeStatus>& status) const {
  std::vector<BettingScheme> schemes;
  const QDir dir(m_root);
  for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
    auto scheme = read(dir.filePath(name));
    if (scheme && (!status || scheme->status == *status)) schemes.push_back(std::move(*scheme));
  }
  // Entries arrive in file name order, and the stable sort keeps that order for schemes that
  // compare equal.
  std::stable_sort(schemes.begin(), schemes.end(), scheme_before);
  return schemes;
}

BettingScheme SchemeStore::duplicate_scheme(const QString& scheme_id, const QString& new_name) {
  const auto source = get_scheme(scheme_id);
  if (!source) {
    throw SchemeStoreError(QStringLiteral("方案 %1 不存在，无法复制。").arg(scheme_id));
  }
  BettingScheme copy = BettingScheme::from_dict(source->to_dict());
  copy.scheme_id = betting_scheme::new_scheme_id();
  copy.scheme_name = new_name;
  copy.enabled = false;
  copy.status = betting_scheme::SchemeStatus::Unconfigured;
  // Without clearing, create_scheme would keep the source's creation time and the copy would sort
  // as if it were as old.
  copy.created_at.clear();
  copy.updated_at.clear();
  create_scheme(copy);
  return copy;
}

// Works on file names alone, so JSON files that read would skip are removed and counted too. A
// file that cannot be removed is left out of the count.
int SchemeStore::clear_all_schemes() {
  const QDir dir(m_root);
  int removed = 0;
  for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files)) {
    removed += QFile::remove(dir.filePath(name)) ? 1 : 0;
  }
  return removed;
}

// Derived from the number of readable schemes, not from their names: three give 4, none gives 1.
int SchemeStore::next_scheme_number() const { return static_cast<int>(list_schemes().size()) + 1; }

// Each id is saved separately. An id that is not found throws from update_scheme; ids before it
// stay changed and those after it are not reached.
void SchemeStore::batch_update_status(const QStringList& ids, betting_scheme::SchemeStatus status) {
  for (const QString& id : ids) {
    update_scheme(id, [status](BettingScheme& scheme) { scheme.status = status; });
  }
}

void SchemeStore::batch_set_enabled(const QStringList& ids, bool enabled) {
  for (const QString& id : ids) {
    update_scheme(id, [enabled](BettingScheme& scheme) { scheme.enabled = enabled; });
  }
}

// Writes the scheme contents without their file envelopes, in the order of the ids; ids that
// cannot be read are left out. import_schemes reads the same "schemes" list.
QString SchemeStore::export_schemes(const QStringList& ids) const {
  json schemes = json::array();
  for (const QString& id : ids) {
    if (const auto scheme = get_scheme(id)) schemes.push_back(scheme->to_dict());
  }
  json out = json::object();
  out["schema_version"] = SCHEMA_VERSION;
  out["schemes"] = schemes;
  return QString::fromStdString(json_file::dump(out));
}

QStringList SchemeStore::import_schemes(const QString& text) {
  const std::string bytes = text.toStdString();
  const auto parsed = json_file::parse(std::string_view(bytes));
  if (!parsed) {
    // The first parse gives no reason for a failure, so the text is read a second time just for
    // the message.
    throw SchemeStoreError(QStringLiteral("导入数据格式错误：%1").arg(parse_error_of(bytes)));
  }
  const json& data = *parsed;
  if (!data.is_object()) throw SchemeStoreError(QStringLiteral("导入数据格式不正确。"));
  const auto list = data.find("schemes");
  if (list == data.end() || !list->is_array()) {
    throw SchemeStoreError(QStringLiteral("导入数据中没有方案列表。"));
  }
  QStringList ids;
  for (const auto& item : *list) {
    if (!item.is_object()) continue;
    BettingScheme scheme;
    try {
      scheme = BettingScheme::from_dict(item);
    } catch (const 无效值错误& error) {
      获取日志器(kLogger)->warn("导入的方案无法读取，已跳过：{}", error.消息().toStdString());
      continue;
    }
    // A new id keeps an import from replacing a stored scheme that has the same one.
    scheme.scheme_id = betting_scheme::new_scheme_id();
    scheme.enabled = false;
    scheme.status = betting_scheme::SchemeStatus::Unconfigured;
    // Cleared times are stamped again one after another, so the imported schemes sort in the order
    // of the list.
    scheme.created_at.clear();
    scheme.updated_at.clear();
    ids << create_scheme(scheme);
  }
  return ids;
}

}  // namespace scheme_store
