/*
 * Installs, lists, loads, runs and deletes script packages below one installed-scripts folder, and
 * keeps a bounded set of run records beside it. An import reads the package once, checks table,
 * signature and manifest in memory, writes a staging folder, verifies that copy and then swaps it
 * in by renames. Loading goes through load_folder(), which verifies the signature again each time,
 * so listing and running depend on the files as they are now. Staging folders in use are held in a
 * process-wide set under a mutex; recovery, run before a listing or an import, deals with the
 * leftover ones.
 */
#include "数据模块/script_package_store.h"

#include "common/json_file.h"
#include "common/时钟工具.h"
#include "数据模块/project_paths.h"
#include "数据模块/script_lookup.h"
#include "数据模块/script_package_archive.h"
#include "日志模块/日志工具.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <mutex>
#include <set>

namespace script_package_store_cpp {

using nlohmann::ordered_json;
using script_signature::ScriptFile;

[[noreturn]] void refuse(const char* message) {
  throw ScriptPackageError(QString::fromUtf8(message));
}

const char kInstallMeta[] = "install_meta.json";
const char kIdMessage[] = "脚本编号只能使用英文、数字、点、横线和下划线，长度 2-64。";
const char kInstallFailed[] = "脚本包安装失败，请检查磁盘空间和文件权限后重试。";

const ScriptFile* find_file(const std::vector<ScriptFile>& files, const QString& name) {
  const auto found = std::find_if(files.begin(), files.end(),
                                  [&](const ScriptFile& file) { return file.name == name; });
  return found == files.end() ? nullptr : &*found;
}

// A member name that, written below a folder, stays below it and names the
// file the digest named: no absolute or drive form, no "..", no empty or
// "." component, no link entry.
bool unsafe_member(const ScriptArchiveMember& member, const QString& name) {
  if (member.is_symlink || script_signature::is_unsafe_name(name) || name.contains(QChar(0))) {
    return true;
  }
  QString path = name;
  // A directory's closing "/" would otherwise split off an empty last component: "lib/" becomes
  // "lib" and passes, while "lib//a.py" still yields an empty part and is refused.
  if (member.is_directory) {
    path.chop(1);
  }
  const QStringList parts = path.split(QLatin1Char('/'));
  return std::any_of(parts.begin(), parts.end(), [](const QString& part) {
    return part.isEmpty() || part == QStringLiteral(".");
  });
}

QByteArray read_package(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw ScriptArchiveError();
  }
  // Read once: the hash, the checks and the extraction all see these bytes.
  QByteArray bytes = file.read(ScriptPackageStore::max_package_size + 1);
  if (file.error() != QFileDevice::NoError) {
    throw ScriptArchiveError();
  }
  // The read asked for one byte more than the limit, so a file of exactly the limit passes and a
  // longer one shows itself without being read whole. This also holds when the file grew after the
  // caller's size test.
  if (bytes.size() > ScriptPackageStore::max_package_size) {
    refuse("脚本包超过 20MB，请精简资源后重新导入。");
  }
  return bytes;
}

bool write_file(const QString& path, const QByteArray& content) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    return false;
  }
  QFile file(path);
  // NewOnly refuses an existing file. Two member names that differ only in case share one path on
  // a case-insensitive file system, and the import then fails instead of one overwriting the
  // other.
  return file.open(QIODevice::WriteOnly | QIODevice::NewOnly) &&
         file.write(content) == content.size() && file.flush();
}

ordered_json install_meta(const QString& package_hash,
                          const script_signature::SignatureVerification& verification) {
  // load_folder() takes just package_hash back from this record; the signature status is worked
  // out afresh from the files.
  return {{"imported_at", 时钟::本地时间戳文本().toStdString()},
          {"package_hash", package_hash.toStdString()},
          {"signature_status", verification.status.toStdString()},
          {"signature_key_id", verification.key_id.toStdString()},
          {"signed_at", verification.signed_at.toStdString()},
          {"content_digest", verification.content_digest.toStdString()}};
}

// The member table's refusals, in archive order: no manifest, an unsafe
// name, a name met before, too much to unpack.
void check_member_table(const std::vector<ScriptArchiveMember>& members) {
  // Names are compared in normalized form, the same form under which checked_members() stores the
  // files, so a manifest found here is found there too.
  if (std::none_of(members.begin(), members.end(), [](const ScriptArchiveMember& member) {
        return script_signature::normalized_name(member.name) ==
               QLatin1String(ScriptPackageStore::manifest_name);
      })) {
    refuse("脚本包缺少 manifest.json，无法识别脚本信息。");
  }
  std::set<QString> seen;
  quint64 total = 0;
  for (const ScriptArchiveMember& member : members) {
    const QString name = script_signature::normalized_name(member.name);
    if (unsafe_member(member, name)) {
      refuse("脚本包包含不安全路径，已拒绝导入。");
    }
    if (!seen.insert(name).second) {
      refuse("脚本包包含重复文件名，已拒绝导入。");
    }
    // Directories add nothing. The sum uses declared sizes, before any data is inflated;
    // ScriptPackageArchive::read() refuses a member whose data differs from its declaration.
    total += member.is_directory ? 0 : member.declared_size;
    if (total > static_cast<quint64>(ScriptPackageStore::max_unpacked_size)) {
      refuse("脚本包解压后体积过大，已拒绝导入。");
    }
  }
}

// The checked members, read whole once (archive order).
std::vector<ScriptFile> checked_members(const ScriptPackageArchive& archive) {
  const auto& members = archive.members();
  check_member_table(members);
  std::vector<ScriptFile> files;
  for (const ScriptArchiveMember& member : members) {
    if (!member.is_directory) {
      files.push_back({script_signature::normalized_name(member.name), archive.read(member)});
    }
  }
  return files;
}

// Moves the staged folder into place. The previous install is moved aside
// first (into "previous/<script id>" of the staging folder) and back again
// when the move fails, so a failed import leaves it as it was; one cut off
// between the two moves is put back by the next recovery.
void replace_installed(const QString& staged, const QString& target, const QString& aside) {
  const bool had_previous = QFileInfo::exists(target);
  // Rename does not create folders, so the parent of `aside` is made first. For script "demo" the
  // old folder goes to ".import-XXXXXX/previous/demo", where recovery can read the id back from
  // the folder name.
  if (had_previous &&
      (!QDir().mkpath(QFileInfo(aside).absolutePath()) || !QDir().rename(target, aside))) {
    refuse(kInstallFailed);
  }
  if (!QDir().rename(staged, target)) {
    if (had_previous && !QDir().rename(aside, target)) {
      获取日志器("script_package_store")
          ->error("the previous install could not be moved back from {}", aside.toStdString());
    }
    refuse(kInstallFailed);
  }
}

// The leading dot keeps staging folders out of walk(), which skips such names.
const char kStagingPrefix[] = ".import-";

// The staging folders of the imports this process is running; any other
// staging folder was left by an import that was cut off.
std::mutex g_live_mutex;
// Holds absolute paths, guarded by g_live_mutex; LiveStaging and the recovery both build them with
// absolute() so that the text comparison matches.
std::set<QString> g_live_staging;

QString absolute(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

// A staging folder made and counted as live in one step, so a recovery
// running meanwhile never takes it for a leftover.
class LiveStaging {
 public:
  explicit LiveStaging(const QString& installed_dir) {
    const std::lock_guard guard(g_live_mutex);
    m_dir.emplace(
        QDir(installed_dir).filePath(QLatin1String(kStagingPrefix) + QStringLiteral("XXXXXX")));
    if (m_dir->isValid()) {
      m_path = absolute(m_dir->path());
      g_live_staging.insert(m_path);
    }
  }
  ~LiveStaging() {
    const std::lock_guard guard(g_live_mutex);
    // The folder is removed before its path leaves the set, both under the lock, so a recovery
    // does not see it as a leftover halfway through removal.
    m_dir.reset();
    g_live_staging.erase(m_path);
  }
  LiveStaging(const LiveStaging&) = delete;
  LiveStaging& operator=(const LiveStaging&) = delete;

  bool isValid() const { return m_dir->isValid(); }
  QString path() const { return m_dir->path(); }

 private:
  // Optional so that the folder can be made after the lock is taken and removed before it is
  // released; as a plain member it would be created before the constructor body and destroyed
  // after the destructor body.
  std::optional<QTemporaryDir> m_dir;
  QString m_path;
};

// What a cut-off import left: the previous install set aside goes back when
// nothing took its place, and the staging folder goes.
void recover_interrupted_imports(const QString& installed_dir) {
  const QDir root(installed_dir);
  // Hidden is needed because names with a leading dot count as hidden on Unix; symbolic links are
  // left out so that recovery does not follow one out of the folder.
  const QStringList leftovers =
      root.entryList({QLatin1String(kStagingPrefix) + QLatin1Char('*')},
                     QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
  if (leftovers.isEmpty()) {
    return;
  }
  const std::lock_guard guard(g_live_mutex);
  for (const QString& name : leftovers) {
    const QString staging = absolute(root.filePath(name));
    // The listing was taken without the lock, so each name is tested here: a folder that a running
    // import made or removed meanwhile is either live or already gone.
    if (g_live_staging.count(staging) != 0) {
      continue;
    }
    const QDir aside(QDir(staging).filePath(QStringLiteral("previous")));
    for (const QString& id :
         aside.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
      const QString target = root.filePath(id);
      // An existing target means another install took the place; the older copy then goes with the
      // staging folder. Folder names that are not script ids are not moved either.
      if (!script_manifest::is_valid_script_id(id) || QFileInfo::exists(target)) {
        continue;
      }
      if (QDir().rename(aside.filePath(id), target)) {
        获取日志器("script_package_store")
            ->warn("an interrupted import's previous install of {} is back", id.toStdString());
      } else {
        获取日志器("script_package_store")
            ->error("the previous install of {} could not be moved back from {}", id.toStdString(),
                    staging.toStdString());
        continue;
      }
    }
    if (!QDir(staging).removeRecursively()) {
      获取日志器("script_package_store")
          ->warn("an interrupted import's staging folder stays: {}", staging.toStdString());
    }
  }
}

}  // namespace script_package_store_cpp

ScriptPackageStore::ScriptPackageStore(std::optional<QString> installed_dir,
                                       std::optional<script_signature::TrustedKeys> keys)
    : m_installed_dir(installed_dir.value_or(QDir(project_paths::get_user_data_dir())
                                                 .filePath(QStringLiteral("脚本分析/已安装脚本")))),
      m_keys(std::move(keys)) {}

// A sibling of the installed folder: ".../脚本分析/已安装脚本" gives ".../脚本分析/运行记录". A custom installed
// folder moves the records with it.
QString ScriptPackageStore::records_dir() const {
  return QDir(QFileInfo(m_installed_dir).absolutePath()).filePath(QStringLiteral("运行记录"));
}

ScriptPackageStore::Loaded ScriptPackageStore::load_folder(const QString& folder) const {
  using namespace script_package_store_cpp;
  const QDir dir(folder);
  if (!QFileInfo(dir.filePath(QLatin1String(manifest_name))).isFile()) {
    refuse("脚本说明文件不存在，请重新导入脚本包。");
  }
  // Everything is read once; the manifest, the check and a run use these bytes.
  std::vector<ScriptFile> files;
  try {
    files = script_signature::read_directory_files(folder, max_unpacked_size);
  } catch (const script_signature::ScriptSignatureError& error) {
    // Signature errors become ScriptPackageError, the one type list_scripts() and
    // list_script_load_errors() catch; another type would end the whole listing.
    throw ScriptPackageError(error.消息());
  }
  const ScriptFile* manifest_file = find_file(files, QLatin1String(manifest_name));
  if (manifest_file == nullptr) {
    refuse("脚本说明文件不存在，请重新导入脚本包。");
  }
  const auto manifest = script_lookup::parse_document(manifest_file->content);
  if (!manifest) {
    refuse("脚本说明文件读取失败：manifest.json 不是有效的 UTF-8 JSON。");
  }
  const auto meta = json_file::read(dir.filePath(QLatin1String(kInstallMeta)));
  const QString package_hash =
      meta.值.is_object()
          ? script_lookup::trimmed_text(script_lookup::first_present(meta.值, {"package_hash"}))
          : QString();
  script_signature::SignatureVerification verification;
  try {
    // Verification covers the bytes in `files`, the same ones returned to the caller, so a later
    // change on disk does not reach a run that uses them.
    verification = script_signature::verify_files_signature(
        files, script_signature::SignatureSource::已安装目录, m_keys);
  } catch (const script_signature::ScriptSignatureError& error) {
    throw ScriptPackageError(error.消息());
  }
  return {
      script_manifest::build_manifest(*manifest, dir.absolutePath(), package_hash, verification),
      std::move(files)};
}

ScriptPackageStore::Loaded ScriptPackageStore::load_verified(const QString& script_id) const {
  // Checked before the id becomes part of a path: ".." is dots only and is refused, so the folder
  // stays directly below the installed one.
  if (!script_manifest::is_valid_script_id(script_id)) {
    script_package_store_cpp::refuse(script_package_store_cpp::kIdMessage);
  }
  return load_folder(QDir(m_installed_dir).filePath(script_id));
}

ScriptManifest ScriptPackageStore::load_manifest(const QString& script_id) const {
  return load_verified(script_id).manifest;
}

void ScriptPackageStore::walk(
    const std::function<void(const QString& folder, const QString& name)>& visit) const {
  QDir().mkpath(m_installed_dir);
  // Recovery comes before the listing, so a script it puts back appears in the same walk.
  script_package_store_cpp::recover_interrupted_imports(m_installed_dir);
  const QDir root(m_installed_dir);
  QStringList names = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
  std::sort(names.begin(), names.end());
  for (const QString& name : names) {
    if (!name.startsWith(QLatin1Char('.'))) {
      visit(root.filePath(name), name);
    }
  }
}

std::vector<ScriptManifest> ScriptPackageStore::list_scripts() const {
  std::vector<ScriptManifest> scripts;
  walk([&](const QString&, const QString& name) {
    // A script that fails to load is left out here; list_script_load_errors() walks again and
    // reports such failures with their reasons.
    try {
      scripts.push_back(load_manifest(name));
    } catch (const ScriptPackageError&) {
    }
  });
  // Ordered by name, version and id. Versions compare as text, so "1.10" comes before "1.9".
  std::stable_sort(
      scripts.begin(), scripts.end(), [](const ScriptManifest& a, const ScriptManifest& b) {
        return std::tie(a.name, a.version, a.script_id) < std::tie(b.name, b.version, b.script_id);
      });
  return scripts;
}

std::vector<ScriptLoadError> ScriptPackageStore::list_script_load_errors() const {
  std::vector<ScriptLoadError> errors;
  walk([&](const QString&, const QString& name) {
    try {
      load_manifest(name);
    } catch (const ScriptPackageError& error) {
      errors.push_back({name, error.消息()});
    }
  });
  return errors;
}

ScriptManifest ScriptPackageStore::import_package(const QString& package_path) const {
  using namespace script_package_store_cpp;
  const QFileInfo info(package_path);
  if (!info.exists()) {
    refuse("脚本包文件不存在，请重新选择。");
  }
  if (!info.fileName().toLower().endsWith(QLatin1String(package_extension))) {
    refuse("请选择 .vqscript 格式的Velqua脚本包。");
  }
  if (info.size() > max_package_size) {
    refuse("脚本包超过 20MB，请精简资源后重新导入。");
  }
  ScriptManifest manifest;
  std::vector<ScriptFile> files;
  script_signature::SignatureVerification verification;
  QString package_hash;
  try {
    const QByteArray bytes = read_package(package_path);
    package_hash = script_signature::sha256_hex(bytes);
    QDir().mkpath(m_installed_dir);
    recover_interrupted_imports(m_installed_dir);
    std::optional<ScriptPackageArchive> archive;
    try {
      archive.emplace(ScriptPackageArchive::open(bytes));
    } catch (const ScriptArchiveError&) {
      // The ZIP library refuses some tables outright (two members of one
      // name): the table's own refusal tells the user more.
      if (const auto listed = ScriptPackageArchive::listed_members(bytes)) {
        check_member_table(*listed);
      }
      // Reached when the table could not be read or passed its own check; the archive error then
      // goes on to the outer handler.
      throw;
    }
    files = checked_members(*archive);
    verification = script_signature::verify_files_signature(
        files, script_signature::SignatureSource::归档, m_keys);
  } catch (const ScriptArchiveError& error) {
    throw ScriptPackageError(error.消息());
  } catch (const script_signature::ScriptSignatureError& error) {
    throw ScriptPackageError(error.消息());
  }
  // find_file() is used without a null test because check_member_table() has already required this
  // name.
  const auto raw =
      script_lookup::parse_document(find_file(files, QLatin1String(manifest_name))->content);
  if (!raw) {
    refuse("脚本说明文件格式错误，请检查 manifest.json。");
  }
  if (!raw->is_object()) {
    refuse("脚本说明文件必须是 JSON 对象。");
  }
  // build_manifest() records this path as installed_dir, so it is made from the raw id first. It
  // is just text until the manifest has been accepted.
  const QString target = QDir(m_installed_dir)
                             .filePath(script_lookup::trimmed_text(
                                 script_lookup::first_non_empty(*raw, {"script_id"})));
  manifest = script_manifest::build_manifest(*raw, target, package_hash, verification);
  const QString entry = script_manifest::split_entry(manifest.entry).member_name();
  if (find_file(files, entry) == nullptr) {
    throw ScriptPackageError(QStringLiteral("脚本包缺少入口文件：") + entry);
  }

  // Staged below the installed-scripts folder (same file system, so the
  // final moves are renames); the temporary folder goes on every path.
  const LiveStaging staging(m_installed_dir);
  if (!staging.isValid()) {
    refuse(kInstallFailed);
  }
  const QString staged = QDir(staging.path()).filePath(manifest.script_id);
  for (const ScriptFile& file : files) {
    // Compiled caches and a packaged install record are not signed: never written.
    const bool signed_file = !script_signature::is_excluded_name(file.name) ||
                             file.name == QLatin1String(script_signature::SIGNATURE_FILENAME);
    // signature.json counts as an excluded name, because the digest cannot cover it, yet it must
    // be written: load_folder() needs it to verify the copy.
    if (signed_file && !write_file(QDir(staged).filePath(file.name), file.content)) {
      refuse(kInstallFailed);
    }
  }
  QDir().mkpath(staged);
  if (!json_file::write_atomic(QDir(staged).filePath(QLatin1String(kInstallMeta)),
                               install_meta(package_hash, verification))) {
    refuse(kInstallFailed);
  }
  // What was written is verified before it replaces anything.
  load_folder(staged);
  replace_installed(
      staged, target,
      QDir(staging.path()).filePath(QStringLiteral("previous/") + manifest.script_id));
  // Loads once more from the final place, so the returned manifest describes what is installed and
  // a bad result still surfaces as an error.
  return load_manifest(manifest.script_id);
}

void ScriptPackageStore::delete_script(const QString& script_id) const {
  using namespace script_package_store_cpp;
  if (!script_manifest::is_valid_script_id(script_id)) {
    refuse(kIdMessage);
  }
  const QString folder = QDir(m_installed_dir).filePath(script_id);
  if (!QFileInfo(folder).isDir()) {
    refuse("脚本已经不存在，无需重复删除。");
  }
  // Moved aside in one rename before anything is removed: a kill during the
  // removal leaves a staging folder the next listing clears, never half a
  // script under its own name.
  const LiveStaging staging(m_installed_dir);
  // The name "deleted" matters: recovery puts back what lies under "previous" alone, so a deletion
  // that was cut off is completed, not undone. On return the staging destructor removes the
  // folder.
  if (!staging.isValid() ||
      !QDir().rename(folder, QDir(staging.path()).filePath(QStringLiteral("deleted")))) {
    refuse("脚本删除失败，请关闭正在使用脚本文件的程序后重试。");
  }
}

ScriptRunResult ScriptPackageStore::run_script(const QString& script_id,
                                               const ScriptRunContext& context,
                                               ScriptRunner& runner) const {
  using namespace script_package_store_cpp;
  Loaded loaded = load_verified(script_id);
  const script_manifest::ScriptEntry entry = script_manifest::split_entry(loaded.manifest.entry);
  const QString member = entry.member_name();
  if (find_file(loaded.files, member) == nullptr) {
    refuse("脚本入口文件不存在，请重新导入脚本包。");
  }
  const QString entry_path = QDir(loaded.manifest.installed_dir).filePath(member);
  QString module = loaded.manifest.script_id;
  // An id "demo.k-3" becomes "demo_k_3". Different ids can meet this way, as "a.b" and "a-b" do,
  // so the MD5 of the entry path follows and keeps their module names apart.
  module.replace(QLatin1Char('.'), QLatin1Char('_')).replace(QLatin1Char('-'), QLatin1Char('_'));
  ScriptExecution execution;
  execution.module_name =
      QStringLiteral("velqua_script_") + module + QLatin1Char('_') +
      QString::fromLatin1(
          QCryptographicHash::hash(entry_path.toUtf8(), QCryptographicHash::Md5).toHex());
  execution.installed_dir = loaded.manifest.installed_dir;
  execution.entry_member = member;
  execution.function_name = entry.function_name;
  // Do not read loaded.files after this move; loaded.manifest is still needed for the normalising
  // below.
  execution.files = std::move(loaded.files);
  execution.context = context.to_json();
  ScriptReturn returned = runner.run(execution);
  ScriptRunResult result = script_run_result::normalize(returned.value, loaded.manifest,
                                                        execution.context, 时钟::本地时间戳文本());
  // Set after normalize(), which builds a new result from the returned value and is not given the
  // fault.
  result.raw_result_fault = returned.fault;
  return result;
}

QString ScriptPackageStore::save_run_record(const ScriptRunResult& result,
                                            const ScriptRunContext& context) const {
  const nlohmann::ordered_json document =
      script_run_result::record_document(result, context.to_json());
  const QDir folder(records_dir());
  const QString path = folder.filePath(script_run_result::record_file_name(result));
  QString error;
  // The record is written before old ones are pruned, so a failed write costs no earlier record.
  if (!json_file::write_atomic(path, document, &error)) {
    throw 系统错误(QStringLiteral("运行记录写入失败：") + error);
  }
  // QDir::Time sorts newest first, so the records from index max_run_records on are the oldest:
  // with one more than the limit, just the last is removed. A removal that fails is ignored and
  // comes up again after the next save.
  QFileInfoList records = folder.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Time);
  for (qsizetype i = max_run_records; i < records.size(); ++i) {
    QFile::remove(records[i].absoluteFilePath());
  }
  return path;
}
