// The script author's packaging, as the terminal runs it: a folder and a
// fresh key become a package that an installed program takes once the key's
// row stands in its registry, and refuses with the registry it ships.
#include "数据模块/script_package_builder.h"

#include "script_package_fixture.h"
#include "support/test_runtime.h"
#include "数据模块/script_package_store.h"
#include "脚本宿主/script_host.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace script_package_builder_test {

using namespace script_package_fixture;
using nlohmann::ordered_json;

// Runs the subcommand as main would; what it printed to its output.
struct 命令结果 {
  // Empty when the words name no packaging subcommand, as opposed to 0 for success and 2 for a
  // refusal.
  std::optional<int> code;
  std::string printed;
};
// Calls the command in this process with a temporary file as its output, then reads that file
// back. A failure shows up in the code and not as an exception.
命令结果 run(std::vector<std::string> words) {
  // The first word of argv is the program's own name, so the subcommand has to start at the
  // second.
  words.insert(words.begin(), "VelquaAI");
  std::vector<char*> argv;
  // The pointers lead into the strings of words, so the vector must not grow after this; that is
  // why the program name is inserted first.
  for (std::string& word : words) argv.push_back(word.data());
  std::FILE* out = std::tmpfile();
  命令结果 result;
  result.code =
      script_package_builder::run_command(static_cast<int>(argv.size()), argv.data(), out);
  // The command leaves the position at the end of what it wrote; without going back, nothing would
  // be read.
  std::rewind(out);
  char buffer[512];
  while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, out)) {
    result.printed.append(buffer, got);
  }
  // Closing also removes the file, since tmpfile creates it that way.
  std::fclose(out);
  return result;
}

// Creates the parent folders first, because QFile does not and pkg/ does not exist yet.
void write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Gives each test its own script folder, key and target path. The source is a small package of
// several modules and not a single file, so that packing subfolders is tested too. The package
// itself is only named here; the tests create it.
class 脚本打包命令 : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = test_runtime::fresh_dir(QStringLiteral("script_package_builder"));
    key = make_key(folder, QStringLiteral("author-key"));
    source = QDir(folder).filePath(QStringLiteral("source"));
    write(QDir(source).filePath(QStringLiteral("manifest.json")),
          json_bytes({{"script_id", "author.demo"},
                      {"name", "作者脚本"},
                      {"entry", "pkg.core:run"},
                      {"supported_stars", {3}}}));
    // The entry module imports a sibling, so a run succeeds only if the whole pkg folder was
    // packed and can be imported after installation.
    write(QDir(source).filePath(QStringLiteral("pkg/core.py")),
          "from pkg import helper\n"
          "def run(context):\n"
          "    return {'star': 3, 'position_indices': [0, 1, 2], 'numbers': helper.numbers()}\n");
    write(QDir(source).filePath(QStringLiteral("pkg/__init__.py")), "");
    write(QDir(source).filePath(QStringLiteral("pkg/helper.py")),
          "def numbers():\n    return ['123', '456']\n");
    // Left behind by a local run: never packaged.
    write(QDir(source).filePath(QStringLiteral("pkg/__pycache__/core.cpython-312.pyc")), "x");
    package = QDir(folder).filePath(QStringLiteral("author.demo.vqscript"));
  }

  std::string key_path() const { return key.private_key_path.toStdString(); }

  QString folder;
  QString source;
  QString package;
  TestKey key;
};

// Follows the whole way: pack, print the public key's row, put that row in a registry, import,
// run. The row is used exactly as printed, which proves that the command's output can be pasted
// into the registry as it is. The same package is then offered to registries that do not hold its
// key.
TEST_F(脚本打包命令, 打出的包登记公钥后能导入并运行) {
  const 命令结果 built = run({"--velqua-script-package", source.toStdString(), "--key", key_path(),
                              "--key-id", "author-key", "--output", package.toStdString()});
  // Stops on a failure, since the rest needs the package. An empty code does not equal 0 and fails
  // here as well.
  ASSERT_EQ(built.code, 0);
  ASSERT_TRUE(QFileInfo::exists(package));

  const 命令结果 row = run({"--velqua-script-public-key", key_path(), "--key-id", "author-key"});
  ASSERT_EQ(row.code, 0);
  // With exceptions switched off, bad text gives a discarded value that is no object, so the next
  // line can show what was printed.
  const auto parsed = ordered_json::parse(row.printed, nullptr, false);
  ASSERT_TRUE(parsed.is_object()) << row.printed;
  EXPECT_EQ(parsed, (ordered_json{{"key_id", "author-key"},
                                  {"public_key", key.public_key_base64.toStdString()},
                                  {"algorithm", "Ed25519"},
                                  {"status", "active"}}));

  // The registry as the shipping organisation fills it in.
  const QString registry = QDir(folder).filePath(QStringLiteral("script_trusted_keys.json"));
  write(registry, json_bytes({{"keys", ordered_json::array({parsed})}}));
  // The keys are loaded once, as the store is built, so the registry has to be written before
  // this.
  const ScriptPackageStore store(QDir(folder).filePath(QStringLiteral("installed")),
                                 script_signature::load_trusted_public_keys(registry));
  const ScriptManifest installed = store.import_package(package);
  EXPECT_EQ(installed.script_id, QStringLiteral("author.demo"));
  // The compiled file left in the source folder must not have reached the installed copy.
  EXPECT_FALSE(
      QFileInfo::exists(QDir(installed.installed_dir).filePath(QStringLiteral("pkg/__pycache__"))));
  ScriptRunContext context;
  context.lottery_code = QStringLiteral("cqssc");
  context.script_id = QStringLiteral("author.demo");
  // Star and positions agree with what the manifest supports and what run returns: three
  // positions, numbers of three digits.
  context.star = 3;
  context.position_indices = {0, 1, 2};
  PythonScriptHost host;
  const ScriptRunResult result = store.run_script(QStringLiteral("author.demo"), context, host);
  // These numbers come from helper.py, so both the import between modules and the passing back of
  // the result have worked.
  EXPECT_EQ(result.numbers, (QStringList{"123", "456"}));

  // The registry the program ships holds no key, and one holding another
  // key trusts another author: the same package is refused by both.
  const auto refused_with = [&](const QString& registry_file) {
    try {
      ScriptPackageStore(QDir(folder).filePath(QStringLiteral("installed-elsewhere")),
                         script_signature::load_trusted_public_keys(registry_file))
          .import_package(package);
    } catch (const 无效值错误& error) {
      return error.消息();
    }
    return QString();
  };
  // Built from the source folder known at compile time, so the path does not depend on where the
  // test is started.
  EXPECT_EQ(refused_with(
                QStringLiteral(QT_TESTCASE_SOURCEDIR "/../src/资源模块/script_trusted_keys.json")),
            QStringLiteral("软件内没有可用的官方脚本公钥，请联系Tovren。"));
  const TestKey other = make_key(folder, QStringLiteral("other-key"));
  // Overwrites the registry with one row for the other key. The signature is still intact, but its
  // key is not in the list, which gives a different message from a registry without keys.
  write(
      registry,
      json_bytes({{"keys",
                   {script_package_builder::registry_row(other.private_key_path, other.key_id)}}}));
  EXPECT_EQ(refused_with(registry), QStringLiteral("脚本包不是由当前软件信任的官方密钥签发。"));
}

// Every refusal must leave nothing on the output and no package on disk. The output is reserved
// for results such as the key's row, so a caller can redirect it without catching error text.
TEST_F(脚本打包命令, 不能打包时说明原因且不写文件) {
  struct 例 {
    const char* what;
    std::vector<std::string> words;
  };
  // A path with nothing at it; the cases add an ending to get a missing key file and a wrong
  // package name.
  const std::string missing = QDir(folder).filePath(QStringLiteral("none")).toStdString();
  const std::vector<例> cases = {
      {"no flag", {"--other"}},
      {"no output", {"--velqua-script-package", source.toStdString(), "--key", key_path()}},
      {"missing key",
       {"--velqua-script-package", source.toStdString(), "--key", missing + ".pem", "--output",
        package.toStdString()}},
      {"missing folder",
       {"--velqua-script-package", missing, "--key", key_path(), "--output",
        package.toStdString()}},
      {"wrong extension",
       {"--velqua-script-package", source.toStdString(), "--key", key_path(), "--output",
        missing + ".zip"}},
      {"unknown option", {"--velqua-script-public-key", key_path(), "--output", "x"}},
  };
  for (const 例& c : cases) {
    const 命令结果 result = run(c.words);
    // Words that are no subcommand are not an error: the code stays empty, so the caller can tell
    // them from a failed command.
    if (std::string(c.what) == "no flag") {
      EXPECT_FALSE(result.code);
    } else {
      EXPECT_EQ(result.code, 2) << c.what;
    }
    EXPECT_TRUE(result.printed.empty()) << c.what;
  }
  // Checked once after all cases, which is enough because none of them removes a package.
  EXPECT_FALSE(QFileInfo::exists(package));
  // Comes last because the cases above share this source folder. A folder without a manifest is
  // refused with the same code and writes no package.
  QFile::remove(QDir(source).filePath(QStringLiteral("manifest.json")));
  EXPECT_EQ(run({"--velqua-script-package", source.toStdString(), "--key", key_path(), "--output",
                 package.toStdString()})
                .code,
            2);
  EXPECT_FALSE(QFileInfo::exists(package));
}

}  // namespace script_package_builder_test
