/*
 * These tests exercise script package import, listing, deletion and run-record saving against real
 * files. The fixture gives each test a fresh folder, a key and a store that trusts that key; a
 * test then writes a package to disk, hands its path to import_package and checks the outcome
 * through the two listing calls and by reading the installed folder directly. Refusals are matched
 * by their exact message, which also shows which check stopped the import. Several tests list the
 * installed root with hidden entries included, because staging folders start with a dot and a
 * plain listing could miss one left behind.
 */
#include "数据模块/script_package_store.h"

#include "common/时钟工具.h"
#include "script_package_fixture.h"
#include "support/test_runtime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace script_package_store_test_cpp {

using namespace script_package_fixture;
using script_signature::ScriptFile;

// Creates the parent folders first, so a test can place a file in a script folder that does not
// exist yet. Truncate drops the old content, so a shorter replacement leaves no tail.
void write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  file.write(bytes);
}

QByteArray read(const QString& path) {
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

class 脚本包仓库 : public ::testing::Test {
 protected:
  // The order matters: the key is made inside the folder, and the store takes the trusted keys at
  // construction. That is also why store is an optional filled here with emplace.
  void SetUp() override {
    folder = test_runtime::fresh_dir(QStringLiteral("store"));
    key = make_key(folder);
    store.emplace(QDir(folder).filePath(QStringLiteral("脚本分析/已安装脚本")), key.trusted());
  }

  // Calls that leave out the name share the path a.vqscript, so a test that wants a second file
  // beside the first passes its own name.
  QString package(const std::vector<ScriptFile>& files, const QString& name = "a.vqscript") {
    return write_package(QDir(folder).filePath(name), files, key);
  }

  // A package written member by member, signed over the members given
  // (so only the member check can refuse it).
  QString raw_package(const std::vector<ZipMember>& members) {
    std::vector<ScriptFile> files;
    for (const ZipMember& member : members) {
      // Directory members carry no content to sign, so only files enter the digest, while the
      // archive still receives every member given.
      if (!member.directory) {
        files.push_back({member.name, member.content});
      }
    }
    // The signature is made from the members alone and appended afterwards, since signature.json
    // cannot be covered by the digest it contains.
    std::vector<ZipMember> all = members;
    const auto document = script_signature::create_signature_document(
        script_signature::calculate_content_digest(files), key.private_key_path, key.key_id);
    all.push_back({QStringLiteral("signature.json"), json_bytes(document)});
    const QString path = QDir(folder).filePath(QStringLiteral("raw.vqscript"));
    write_zip(path, all);
    return path;
  }

  // Only joins the path; the folder need not exist, so tests can also use it to check that
  // something was not installed.
  QString installed(const QString& id) const { return QDir(store->installed_dir()).filePath(id); }

  QString folder;
  TestKey key;
  std::optional<ScriptPackageStore> store;
};

TEST_F(脚本包仓库, 导入列出与删除) {
  // The clock is set to 900 ms past the second, while imported_at below is expected as 06:07:08:
  // the fraction is cut off, not rounded up to 09.
  const 时钟::测试时钟 clock(QDateTime(QDate(2026, 4, 5), QTime(6, 7, 8, 900)));
  const ScriptManifest manifest =
      store->import_package(package(simple_script("demo.one", "    return {}\n")));
  EXPECT_EQ(manifest.script_id, QStringLiteral("demo.one"));
  EXPECT_EQ(manifest.signature_status, QStringLiteral("官方签名有效"));
  EXPECT_EQ(manifest.signature_key_id, key.key_id);
  EXPECT_EQ(manifest.display_name(), QStringLiteral("测试脚本  v1.2.0"));
  EXPECT_EQ(manifest.package_hash.size(), 64);
  const auto meta = nlohmann::ordered_json::parse(
      read(installed("demo.one") + "/install_meta.json").toStdString());
  EXPECT_EQ(meta["signature_status"], "官方签名有效");
  EXPECT_EQ(meta["package_hash"], manifest.package_hash.toStdString());
  EXPECT_EQ(meta["imported_at"], "2026-04-05T06:07:08");

  const auto scripts = store->list_scripts();
  ASSERT_EQ(scripts.size(), 1U);
  // The listed manifest must equal the one import returned, so every field the comparison covers,
  // including those filled in by the import, has to be recovered when listing.
  EXPECT_EQ(scripts[0], manifest);
  EXPECT_TRUE(store->list_script_load_errors().empty());
  // No staging folder is left behind.
  EXPECT_EQ(
      QDir(store->installed_dir()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
      QStringList{"demo.one"});

  store->delete_script(QStringLiteral("demo.one"));
  EXPECT_TRUE(store->list_scripts().empty());
  // Deleting twice is refused with its own message instead of passing silently.
  EXPECT_EQ(refusal([&] { store->delete_script(QStringLiteral("demo.one")); }),
            QStringLiteral("脚本已经不存在，无需重复删除。"));
}

TEST_F(脚本包仓库, 改动一个字节后列为加载错误) {
  store->import_package(package(simple_script("demo", "    return {}\n")));
  QByteArray source = read(installed("demo") + "/main.py");
  // The replacement keeps the file's length, so a check of names and sizes would miss it. Listing
  // has to recompute the digest from the files on disk, drop the script from list_scripts and
  // report it as a load error under its folder name.
  source[0] = 'D';
  write(installed("demo") + "/main.py", source);
  EXPECT_TRUE(store->list_scripts().empty());
  EXPECT_EQ(store->list_script_load_errors(),
            (std::vector<ScriptLoadError>{{"demo", "脚本包内容已被修改，官方签名验证失败。"}}));
}

TEST_F(脚本包仓库, 编译缓存不影响校验且不会被安装) {
  auto files = simple_script("demo", "    return {}\n");
  // The cache file goes into the package, yet the signature does not cover it, because the digest
  // skips such names. Import therefore has to leave it out instead of installing unsigned content.
  files.push_back({QStringLiteral("__pycache__/main.cpython-311.pyc"), "unsigned"});
  store->import_package(package(files));
  EXPECT_FALSE(QFileInfo::exists(installed("demo") + "/__pycache__"));
  // Added after the install, as an interpreter might do. The upper-case suffix shows that the
  // cache rule ignores case; otherwise this file would change the digest and the script would stop
  // loading.
  write(installed("demo") + "/tools/x.PYO", "x");
  EXPECT_EQ(store->list_scripts().size(), 1U);
}

TEST_F(脚本包仓库, 重新导入整体替换旧版本) {
  auto old_files = simple_script("demo", "    return {}\n");
  old_files.push_back({QStringLiteral("old_helper.py"), "x = 1\n"});
  store->import_package(package(old_files));
  // Both packages have the id demo, but only the first holds old_helper.py. Copying the new files
  // over the old folder would leave that helper behind as an unsigned extra file, and the script
  // would no longer verify.
  store->import_package(package(simple_script("demo", "    return {'v': 2}\n"), "b.vqscript"));
  EXPECT_FALSE(QFileInfo::exists(installed("demo") + "/old_helper.py"));
  EXPECT_EQ(store->list_scripts().size(), 1U);
}

TEST_F(脚本包仓库, 失败的导入保留旧版本) {
  store->import_package(package(simple_script("demo", "    return {}\n")));
  const QByteArray before = read(installed("demo") + "/main.py");
  // Signed by a key the store does not trust.
  const TestKey stranger = make_key(folder, QStringLiteral("stranger"));
  // The package has the same script id and is properly signed, only by another key, so nothing but
  // the trust check can refuse it.
  const QString path = write_package(QDir(folder).filePath(QStringLiteral("c.vqscript")),
                                     simple_script("demo", "    return {'evil': 1}\n"), stranger);
  EXPECT_EQ(refusal([&] { store->import_package(path); }),
            QStringLiteral("脚本包不是由当前软件信任的官方密钥签发。"));
  // A refused import must leave no trace: the old bytes are unchanged, the old install still
  // verifies, and no staging folder remains.
  EXPECT_EQ(read(installed("demo") + "/main.py"), before);
  EXPECT_EQ(store->list_scripts().size(), 1U);
  EXPECT_EQ(
      QDir(store->installed_dir()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
      QStringList{"demo"});
}

// An import cut off between its two moves leaves the previous install in
// its staging folder and nothing under the script's name: the next listing
// or import puts it back, and no staging folder of a finished import stays.
TEST_F(脚本包仓库, 中断的导入之后旧安装仍在) {
  store->import_package(package(simple_script("demo", "    return {'v': 1}\n")));
  const QByteArray before = read(installed("demo") + "/main.py");
  const QDir root(store->installed_dir());
  // This rebuilds the state between the two moves: previous/demo is to hold the old install, and
  // demo beside it stands for the new copy that never got into place. That copy is empty here, so
  // restoring the wrong one would fail the checks below.
  ASSERT_TRUE(root.mkpath(QStringLiteral(".import-Ab12Cd/previous")));
  ASSERT_TRUE(root.mkpath(QStringLiteral(".import-Ab12Cd/demo")));
  ASSERT_TRUE(QDir().rename(installed("demo"),
                            root.filePath(QStringLiteral(".import-Ab12Cd/previous/demo"))));
  // A staging folder without a previous part has nothing to restore; it only has to disappear.
  ASSERT_TRUE(root.mkpath(QStringLiteral(".import-Zz99Yy/other")));

  // The listing itself performs the recovery, so the script must appear in this very call, not
  // just in the next one.
  const auto listed = store->list_scripts();
  ASSERT_EQ(listed.size(), 1U);
  EXPECT_EQ(listed.front().script_id, QStringLiteral("demo"));
  EXPECT_EQ(read(installed("demo") + "/main.py"), before);
  EXPECT_EQ(root.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"demo"});

  // The same through an import of another script; an install that is there
  // is never replaced by the copy set aside.
  ASSERT_TRUE(root.mkpath(QStringLiteral(".import-Qq11Ww/previous/demo")));
  // Here demo is installed and a copy set aside exists as well. The installed one wins and the
  // stale copy is removed; putting it back would undo a finished import.
  write(root.filePath(QStringLiteral(".import-Qq11Ww/previous/demo/main.py")), "stale");
  store->import_package(package(simple_script("demo.two", "    return {}\n"), "b.vqscript"));
  EXPECT_EQ(read(installed("demo") + "/main.py"), before);
  EXPECT_EQ(root.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{"demo", "demo.two"}));
}

TEST_F(脚本包仓库, 导入前的文件检查) {
  EXPECT_EQ(refusal([&] { store->import_package(QDir(folder).filePath("none.vqscript")); }),
            QStringLiteral("脚本包文件不存在，请重新选择。"));
  // The file exists, so the existence check passes and the extension is what gets refused.
  write(QDir(folder).filePath("a.zip"), "x");
  EXPECT_EQ(refusal([&] { store->import_package(QDir(folder).filePath("a.zip")); }),
            QStringLiteral("请选择 .vqscript 格式的Velqua脚本包。"));
  // The upper-case extension is accepted, so this file gets past the name check and fails only
  // when it is opened as an archive.
  write(QDir(folder).filePath("NOT.VQSCRIPT"), "not a zip");
  EXPECT_EQ(refusal([&] { store->import_package(QDir(folder).filePath("NOT.VQSCRIPT")); }),
            QStringLiteral("脚本包无法打开，请确认文件没有损坏。"));
  QFile big(QDir(folder).filePath("big.vqscript"));
  big.open(QIODevice::WriteOnly);
  // Resizing gives a file one byte over the limit without writing its content. It is no valid
  // archive either, so the size message proves that the size is checked before the file is opened.
  big.resize(ScriptPackageStore::max_package_size + 1);
  big.close();
  EXPECT_EQ(refusal([&] { store->import_package(big.fileName()); }),
            QStringLiteral("脚本包超过 20MB，请精简资源后重新导入。"));
}

TEST_F(脚本包仓库, 成员表的拒绝) {
  const QByteArray manifest = simple_script("demo", "")[0].content;
  const QByteArray main = "def run(c):\n    return {}\n";
  struct Case {
    const char* what;
    std::vector<ZipMember> members;
    // Null stands for a package whose members are all acceptable and which is refused only
    // afterwards, for its missing signature.
    const char* message;
  };
  // No package here is signed, so each of the other messages also shows that the member checks
  // come before the signature check. For the deep parent, a/../../x.py enters one folder and
  // climbs two, ending one level above the root. The backslash case has to be treated like its
  // slash form, and ./main.py counts as main.py, hence a duplicate.
  const std::vector<Case> cases = {
      {"no manifest", {{"main.py", main}}, "脚本包缺少 manifest.json，无法识别脚本信息。"},
      {"parent",
       {{"manifest.json", manifest}, {"../x.py", main}},
       "脚本包包含不安全路径，已拒绝导入。"},
      {"deep parent",
       {{"manifest.json", manifest}, {"a/../../x.py", main}},
       "脚本包包含不安全路径，已拒绝导入。"},
      {"backslash parent",
       {{"manifest.json", manifest}, {"a\\..\\..\\x.py", main}},
       "脚本包包含不安全路径，已拒绝导入。"},
      {"absolute",
       {{"manifest.json", manifest}, {"/tmp/x.py", main}},
       "脚本包包含不安全路径，已拒绝导入。"},
      {"drive",
       {{"manifest.json", manifest}, {"C:/x.py", main}},
       "脚本包包含不安全路径，已拒绝导入。"},
      {"link",
       {{"manifest.json", manifest}, {"main.py", "/etc/passwd", true}},
       "脚本包包含不安全路径，已拒绝导入。"},
      {"duplicate after ./",
       {{"manifest.json", manifest}, {"main.py", main}, {"./main.py", main}},
       "脚本包包含重复文件名，已拒绝导入。"},
      {"no signature", {{"manifest.json", manifest}, {"main.py", main}}, nullptr},
  };
  for (const Case& c : cases) {
    const QString path = QDir(folder).filePath(QStringLiteral("case.vqscript"));
    write_zip(path, c.members);
    const QString expected = c.message ? QString::fromUtf8(c.message)
                                       : QStringLiteral("脚本包没有官方数字签名，已拒绝导入。");
    EXPECT_EQ(refusal([&] { store->import_package(path); }), expected) << c.what;
  }
  EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("x.py")));
  // An installed root that was never created also lists as empty, so this holds however far an
  // import got.
  EXPECT_EQ(
      QDir(store->installed_dir()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
      QStringList{});
}

// Two members spelled exactly alike: the ZIP library will not even open
// such an archive, yet the user is told what is wrong with it.
TEST_F(脚本包仓库, 同名成员说明是重复文件名) {
  const QByteArray manifest = simple_script("demo", "")[0].content;
  const QString path = QDir(folder).filePath(QStringLiteral("twice.vqscript"));
  // main.pz has the same length as main.py, so the name can be patched in the raw bytes later
  // without moving any offset or changing a length field.
  write_zip(path, {{"manifest.json", manifest}, {"main.py", "a = 1\n"}, {"main.pz", "b = 2\n"}});
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  QByteArray bytes = file.readAll();
  // Each member's name is stored twice, in its local header and in the central directory. Both
  // must be renamed so that the headers still agree and the duplicate is the only defect.
  ASSERT_EQ(bytes.count("main.pz"), 2) << "local and central header";
  bytes.replace("main.pz", "main.py");
  // readAll left the position at the end; the patched bytes have the old length, so writing from
  // the start overwrites the file exactly.
  file.seek(0);
  file.write(bytes);
  file.close();
  EXPECT_EQ(refusal([&] { store->import_package(path); }),
            QStringLiteral("脚本包包含重复文件名，已拒绝导入。"));
  EXPECT_EQ(
      QDir(store->installed_dir()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
      QStringList{});
}

TEST_F(脚本包仓库, 实际大小而非声明大小) {
  // The signature is valid for the real content, so neither refusal below can come from it.
  auto files = signed_files(simple_script("demo", "    return {}\n"), key);
  std::vector<ZipMember> members;
  for (const auto& file : files) {
    members.push_back({file.name, file.content});
  }
  const QString path = QDir(folder).filePath(QStringLiteral("lying.vqscript"));
  write_zip(path, members, true);
  patch_first_declared_size(path, 3);
  EXPECT_EQ(refusal([&] { store->import_package(path); }),
            QStringLiteral("脚本包无法打开，请确认文件没有损坏。"));

  // One byte of a stored member changed: its CRC-32 no longer holds.
  write_zip(path, members, true);
  QFile file(path);
  file.open(QIODevice::ReadWrite);
  QByteArray bytes = file.readAll();
  // The member is stored uncompressed, so its text can be found in the raw archive. indexOf gives
  // -1 when it is missing, which the assertion catches before the index is used.
  const qsizetype at = bytes.indexOf("def run");
  ASSERT_GT(at, 0);
  bytes[at] = 'D';
  file.seek(0);
  file.write(bytes);
  file.close();
  EXPECT_EQ(refusal([&] { store->import_package(path); }),
            QStringLiteral("脚本包无法打开，请确认文件没有损坏。"));
}

TEST_F(脚本包仓库, 解压总量的上限) {
  // Zeros deflate to almost nothing: two members over the unpacked limit.
  const QByteArray zeros(ScriptPackageStore::max_unpacked_size / 2 + 1, '\0');
  const QString path = raw_package({{"manifest.json", simple_script("demo", "")[0].content},
                                    {"a.bin", zeros},
                                    {"b.bin", zeros}});
  // Guards the test itself: a package over the file size limit would be refused earlier, with a
  // different message.
  ASSERT_LT(QFileInfo(path).size(), ScriptPackageStore::max_package_size);
  EXPECT_EQ(refusal([&] { store->import_package(path); }),
            QStringLiteral("脚本包解压后体积过大，已拒绝导入。"));
}

TEST_F(脚本包仓库, 说明文件与入口) {
  // The package is signed over whatever manifest is given, so even a broken one gets past the
  // signature check and is refused for the manifest itself.
  auto with_manifest = [&](const QByteArray& manifest) {
    return package({{"manifest.json", manifest}, {"main.py", "def run(c):\n    return {}\n"}});
  };
  EXPECT_EQ(refusal([&] { store->import_package(with_manifest("{")); }),
            QStringLiteral("脚本说明文件格式错误，请检查 manifest.json。"));
  // The JSON library skips a UTF-8 byte order mark on its own, so refusing it as a format error
  // takes a separate check. The signature document below follows the same rule.
  EXPECT_EQ(refusal([&] { store->import_package(with_manifest("\xEF\xBB\xBF{}")); }),
            QStringLiteral("脚本说明文件格式错误，请检查 manifest.json。"));
  auto with_signature = [&](const QByteArray& document) {
    write_zip(
        QDir(folder).filePath("bom.vqscript"),
        {{"manifest.json", simple_script("demo", "")[0].content}, {"signature.json", document}});
    return QDir(folder).filePath("bom.vqscript");
  };
  EXPECT_EQ(refusal([&] { store->import_package(with_signature("\xEF\xBB\xBF{}")); }),
            QStringLiteral("脚本包签名文件损坏，已拒绝导入。"));
  EXPECT_EQ(refusal([&] { store->import_package(with_manifest("[]")); }),
            QStringLiteral("脚本说明文件必须是 JSON 对象。"));
  // The entry pkg.core:run splits at the colon into module and function; the dots of the module
  // become folders, giving pkg/core.py, which this package does not contain.
  EXPECT_EQ(refusal([&] {
              store->import_package(
                  with_manifest(R"({"script_id":"demo","name":"n","entry":"pkg.core:run"})"));
            }),
            QStringLiteral("脚本包缺少入口文件：pkg/core.py"));
}

TEST_F(脚本包仓库, 列表跳过暂存与非法目录) {
  store->import_package(package(simple_script("demo", "    return {}\n")));
  // A staging folder must appear in neither list, whereas the two folders below are reported: one
  // for a name that is no valid script id, the other for having no signature.json.
  QDir(store->installed_dir()).mkpath(QStringLiteral(".import-left"));
  QDir(store->installed_dir()).mkpath(QStringLiteral("bad id!"));
  write(installed("handmade") + "/manifest.json", R"({"script_id":"handmade","name":"x"})");
  EXPECT_EQ(store->list_scripts().size(), 1U);
  EXPECT_EQ(store->list_script_load_errors(),
            (std::vector<ScriptLoadError>{
                {"bad id!", "脚本编号只能使用英文、数字、点、横线和下划线，长度 2-64。"},
                {"handmade", "已安装脚本缺少官方数字签名，请删除后重新导入。"}}));
}

TEST_F(脚本包仓库, 运行记录与修剪) {
  ScriptRunResult result;
  result.script_id = QStringLiteral("demo");
  result.created_at = QStringLiteral("2026-01-05T16:30:00");
  result.numbers = {QStringLiteral("123")};
  result.raw_result = {{"numbers", {"123"}}};
  ScriptRunContext context;
  QDir().mkpath(store->records_dir());
  // Record files get times from yesterday, one second apart, so old-0 is the oldest and all are
  // older than the record saved below.
  const QDateTime old = QDateTime::currentDateTime().addDays(-1);
  for (int i = 0; i < ScriptPackageStore::max_run_records; ++i) {
    const QString path = QDir(store->records_dir()).filePath(QStringLiteral("old-%1.json").arg(i));
    write(path, "{}");
    QFile file(path);
    file.open(QIODevice::ReadWrite);
    // The time is set after the content is written, because writing would stamp the file with the
    // current time again.
    file.setFileTime(old.addSecs(i), QFileDevice::FileModificationTime);
  }
  // The folder already holds the maximum, so this save makes one too many and exactly one file,
  // old-0, has to go. The file name comes from created_at, not from the time of saving.
  const QString path = store->save_run_record(result, context);
  EXPECT_TRUE(path.endsWith(QStringLiteral("20260105-163000-demo.json")));
  const auto record = nlohmann::ordered_json::parse(read(path).toStdString());
  EXPECT_EQ(record["号码包列表"], nlohmann::ordered_json::array({"123"}));
  // The ordered JSON type keeps keys in file order, so this checks that the time is written first.
  EXPECT_EQ(record.begin().key(), "记录时间");
  EXPECT_EQ(QDir(store->records_dir()).entryList({"*.json"}, QDir::Files).size(),
            ScriptPackageStore::max_run_records);
  EXPECT_FALSE(QFileInfo::exists(QDir(store->records_dir()).filePath("old-0.json")));
  EXPECT_TRUE(QFileInfo::exists(QDir(store->records_dir()).filePath("old-1.json")));

  // The JSON library would write NaN as null without complaint, so the store has to detect it and
  // throw instead of saving a changed value.
  result.raw_result["bad"] = std::nan("");
  EXPECT_THROW(store->save_run_record(result, context), 系统错误);
}

}  // namespace script_package_store_test_cpp
