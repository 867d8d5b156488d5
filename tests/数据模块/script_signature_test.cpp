/*
 * These tests cover the signing scheme for script packages: a digest over the files, a canonical
 * payload built around it, the signature document, and its verification against trusted keys,
 * either directly or for an installed folder. The fixture signs two small files; a test then
 * alters the document, the key table or the files on disk and compares the resulting message. The
 * digest and payload tests pin exact bytes, because signer and verifier must build identical input
 * for a signature to hold.
 */
#include "数据模块/script_signature.h"

#include "script_package_fixture.h"
#include "support/test_runtime.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace script_signature_test_cpp {

using namespace script_signature;
using nlohmann::ordered_json;
using script_package_fixture::TestKey;

// An empty return means the action succeeded. Only ScriptSignatureError is caught, so another
// exception type fails the test.
QString failure(const std::function<void()>& action) {
  try {
    action();
  } catch (const ScriptSignatureError& error) {
    return error.消息();
  }
  return {};
}

class 脚本签名 : public ::testing::Test {
 protected:
  // Each step needs the one before: the digest covers the files, and the document signs the digest
  // with the key. The signing time is passed in, so tests can compare it.
  void SetUp() override {
    folder = test_runtime::fresh_dir(QStringLiteral("signature"));
    key = script_package_fixture::make_key(folder);
    files = {{QStringLiteral("manifest.json"), "{}"}, {QStringLiteral("main.py"), "x = 1\n"}};
    digest = calculate_content_digest(files);
    document = create_signature_document(digest, key.private_key_path, key.key_id,
                                         QStringLiteral("2026-01-05T08:30:00+00:00"));
  }

  // Digest and trusted keys stay fixed, so the outcome depends on the document alone.
  QString verify(const ordered_json& doc) {
    return failure([&] { verify_signature_document(doc, digest, key.trusted()); });
  }

  QString folder;
  TestKey key;
  std::vector<ScriptFile> files;
  QString digest;
  ordered_json document;
};

TEST(脚本签名载荷, 规范字节) {
  // Keys are in alphabetical order without blanks, Chinese text stays as UTF-8, and only the
  // newline, the control character, the quote and the backslash are escaped. Any other spelling of
  // the same JSON would be different bytes and break the signatures.
  EXPECT_EQ(canonical_payload(1, QStringLiteral("Ed25519"), QStringLiteral("k"),
                              QStringLiteral("时间\n\x01\"\\"), QStringLiteral("ab")),
            QByteArray(R"({"algorithm":"Ed25519","content_digest":"ab","key_id":"k",)"
                       R"("schema_version":1,"signed_at":")") +
                QByteArray("时间\\n\\u0001\\\"\\\\\"}"));
}

TEST(脚本签名摘要, 固定的字节格式) {
  // Worked out independently: SHA-256 over the 20-byte prefix, then per file
  // a 4-byte big-endian name length, the UTF-8 name, an 8-byte content
  // length and the content, names in code-point order.
  EXPECT_EQ(calculate_content_digest({{"b", "z"}, {"a", "xy"}, {"目录/文件.py", ""}}),
            QStringLiteral("1c3c732f117c700c69b1b98efbdea98fd0c7af25c911323be2a68872cdc8299a"));
}

TEST(脚本签名摘要, 长度前缀与顺序) {
  const auto a = calculate_content_digest({{"a", "xy"}, {"b", "z"}});
  EXPECT_EQ(a, calculate_content_digest({{"b", "z"}, {"a", "xy"}}));
  // Joined without lengths, the contents would read xyz in both cases; the length prefixes record
  // where each file ends.
  EXPECT_NE(a, calculate_content_digest({{"a", "x"}, {"b", "yz"}}));
  EXPECT_EQ(a.size(), 64);
  EXPECT_EQ(a, a.toLower());
}

TEST(脚本签名摘要, 排除与不安全的名字) {
  const auto base = calculate_content_digest({{"main.py", "1"}});
  // None of these names may affect the digest: the signature cannot cover itself, the install
  // metadata is written on import, after signing, and caches appear when scripts run. Folder
  // entries and empty names hold no file.
  for (const char* excluded : {"signature.json", "install_meta.json", "__pycache__/main.pyc",
                               "tools/x.PYO", "a.pyc", "dir/", ""}) {
    EXPECT_EQ(base, calculate_content_digest({{"main.py", "1"}, {excluded, "?"}})) << excluded;
  }
  // Only the signature.json at the top level is left out; the same name inside a folder is
  // ordinary content and counts.
  EXPECT_NE(base, calculate_content_digest({{"main.py", "1"}, {"docs/signature.json", "?"}}));
  // Backslashes and a leading ./ are normalized before hashing, so both spellings sign alike. The
  // next check shows the other side: two spellings of one path in the same list are a duplicate.
  EXPECT_EQ(base, calculate_content_digest({{".\\main.py", "1"}}));
  EXPECT_EQ(failure([] {
              calculate_content_digest({{"./main.py", "1"}, {"main.py", "1"}});
            }),
            QStringLiteral("脚本包包含重复文件：main.py"));
  // The last name would be skipped as a cache file, yet it is still refused, so unsafe paths are
  // checked before the exclusions.
  for (const char* unsafe :
       {"../x.py", "/etc/x.py", "a/../../x", "C:/x.py", "..\\__pycache__\\x.pyc"}) {
    EXPECT_TRUE(failure([&] {
                  calculate_content_digest({{unsafe, "1"}});
                }).startsWith(QStringLiteral("脚本包包含不安全路径：")))
        << unsafe;
  }
}

TEST_F(脚本签名, 有效签名) {
  const auto verification = verify_signature_document(document, digest, key.trusted());
  EXPECT_EQ(verification.status, QStringLiteral("官方签名有效"));
  EXPECT_EQ(verification.key_id, key.key_id);
  EXPECT_EQ(verification.signed_at, QStringLiteral("2026-01-05T08:30:00+00:00"));
  EXPECT_EQ(verification.content_digest, digest);
}

TEST_F(脚本签名, 文档的检查顺序) {
  struct Case {
    const char* what;
    std::function<void(ordered_json&)> change;
    // An empty message means the changed document must still verify.
    const char* message;
  };
  // Each case changes one thing in a valid document. A version given as the text "1" and an
  // unknown extra field are accepted. The spaced key id still finds its key, because the lookup
  // trims it, but the payload keeps the blanks, so the signature fails instead of the key being
  // called unknown.
  const std::vector<Case> cases = {
      {"text version", [](ordered_json& d) { d["schema_version"] = "1"; }, ""},
      {"extra field", [](ordered_json& d) { d["note"] = "x"; }, ""},
      {"version 2", [](ordered_json& d) { d["schema_version"] = 2; },
       "脚本包签名版本或算法不受支持。"},
      {"version 0", [](ordered_json& d) { d["schema_version"] = 0; },
       "脚本包签名版本或算法不受支持。"},
      {"version x", [](ordered_json& d) { d["schema_version"] = "x"; },
       "脚本包签名版本或算法不受支持。"},
      {"no version", [](ordered_json& d) { d.erase("schema_version"); },
       "脚本包签名版本或算法不受支持。"},
      {"lower algorithm", [](ordered_json& d) { d["algorithm"] = "ed25519"; },
       "脚本包签名版本或算法不受支持。"},
      {"no key id", [](ordered_json& d) { d["key_id"] = "  "; },
       "脚本包签名信息不完整，已拒绝导入。"},
      {"no signature", [](ordered_json& d) { d.erase("signature"); },
       "脚本包签名信息不完整，已拒绝导入。"},
      {"upper digest",
       [](ordered_json& d) {
         // The same hex value in upper case is refused, so the digests are compared as exact text.
         d["content_digest"] =
             QString::fromStdString(d["content_digest"].get<std::string>()).toUpper().toStdString();
       },
       "脚本包内容已被修改，官方签名验证失败。"},
      {"unknown key", [](ordered_json& d) { d["key_id"] = "other"; },
       "脚本包不是由当前软件信任的官方密钥签发。"},
      {"changed time", [](ordered_json& d) { d["signed_at"] = "2026-01-05T08:30:01+00:00"; },
       "脚本包官方签名无效，可能已被修改或伪造。"},
      {"spaced key id", [](ordered_json& d) { d["key_id"] = " test-key "; },
       "脚本包官方签名无效，可能已被修改或伪造。"},
      {"base64 without padding",
       [](ordered_json& d) {
         std::string s = d["signature"].get<std::string>();
         // Cuts from the first equals sign to the end, removing all padding. Like the blank
         // inserted in the next case, this is something a lenient Base64 decoder would accept, so
         // verification has to be strict about the text.
         s.erase(s.find('='));
         d["signature"] = s;
       },
       "脚本包官方签名无效，可能已被修改或伪造。"},
      {"base64 with a blank inside",
       [](ordered_json& d) {
         std::string s = d["signature"].get<std::string>();
         s.insert(10, " ");
         d["signature"] = s;
       },
       "脚本包官方签名无效，可能已被修改或伪造。"},
  };
  for (const Case& c : cases) {
    // Every case works on its own copy, so changes do not add up.
    ordered_json changed = document;
    c.change(changed);
    EXPECT_EQ(verify(changed), QString::fromUtf8(c.message)) << c.what;
  }
  EXPECT_EQ(verify(ordered_json::array()), QStringLiteral("脚本包签名格式错误，已拒绝导入。"));
}

TEST_F(脚本签名, 公钥必须恰好三十二字节) {
  const QByteArray raw = QByteArray::fromBase64(key.public_key_base64.toLatin1());
  // An Ed25519 public key has 32 bytes; these have 31 and 33. The message blames the built-in key
  // instead of the package, because the document itself is valid.
  for (const QByteArray& wrong : {raw.left(31), raw + "x"}) {
    const TrustedKeys keys{{key.key_id, QString::fromLatin1(wrong.toBase64())}};
    EXPECT_EQ(failure([&] { verify_signature_document(document, digest, keys); }),
              QStringLiteral("软件内置官方公钥格式错误，请重新安装软件。"));
  }
}

TEST_F(脚本签名, 信任密钥表) {
  const QString path = QDir(folder).filePath(QStringLiteral("keys.json"));
  // Replaces the key table with the given value and returns the load error, or empty text when it
  // loads.
  auto registry = [&](const ordered_json& value) {
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(script_package_fixture::json_bytes(value));
    file.close();
    return failure([&] { load_trusted_public_keys(path); });
  };
  const std::string pub = key.public_key_base64.toStdString();
  // Status and algorithm are matched with case, so Active and ED25519 each rule out their row.
  // With no row left, the load fails instead of returning an empty table.
  EXPECT_EQ(registry({{"keys",
                       {{{"key_id", "a"}, {"public_key", pub}, {"status", "Active"}},
                        {{"key_id", "b"}, {"public_key", pub}, {"algorithm", "ED25519"}}}}}),
            QStringLiteral("软件内没有可用的官方脚本公钥，请联系Tovren。"));
  EXPECT_EQ(registry(ordered_json::array()),
            QStringLiteral("软件内没有可用的官方脚本公钥，请联系Tovren。"));
  // The id is trimmed, so the first and last rows both concern key a, and the later one prevails.
  // The text row between them is skipped without failing the table, and an empty algorithm is
  // accepted.
  registry({{"keys",
             {{{"key_id", " a "}, {"public_key", "old"}},
              "not a row",
              {{"key_id", "a"}, {"public_key", pub}, {"algorithm", ""}, {"status", "active"}}}}});
  EXPECT_EQ(load_trusted_public_keys(path), (TrustedKeys{{"a", key.public_key_base64}}));
  EXPECT_EQ(failure([&] { load_trusted_public_keys(path + "-missing"); }),
            QStringLiteral("官方脚本公钥配置读取失败，请重新安装软件。"));
}

TEST_F(脚本签名, 没有给出密钥时读取随程序的密钥表) {
  // The shipped registry holds no key: nothing verifies against it, and the
  // digest check still comes first.
  ordered_json changed = document;
  // This has the length of a real digest but the wrong value, so the refusal comes from the
  // comparison with the actual digest.
  changed["content_digest"] = std::string(64, 'a');
  EXPECT_EQ(failure([&] { verify_signature_document(changed, digest); }),
            QStringLiteral("脚本包内容已被修改，官方签名验证失败。"));
  EXPECT_FALSE(failure([&] { verify_signature_document(document, digest); }).isEmpty());
}

TEST_F(脚本签名, 签名一侧的错误) {
  EXPECT_EQ(failure([&] { create_signature_document(digest, key.private_key_path, "  "); }),
            QStringLiteral("签名密钥编号不能为空。"));
  const QString missing = QDir(folder).filePath(QStringLiteral("none.pem"));
  // The message ends with the path, so the user sees which file was looked for.
  EXPECT_EQ(failure([&] { load_private_key(missing); }),
            QStringLiteral("官方脚本签名私钥不存在：") + missing);
  const QString junk = QDir(folder).filePath(QStringLiteral("junk.pem"));
  QFile file(junk);
  file.open(QIODevice::WriteOnly);
  file.write("not a key");
  file.close();
  EXPECT_EQ(failure([&] { load_private_key(junk); }),
            QStringLiteral("官方脚本签名私钥无法读取，请检查密钥文件。"));
  // An Ed25519 signature has 64 bytes; Base64 turns every started group of 3 into 4 characters, so
  // 22 groups give 88.
  EXPECT_EQ(document["signature"].get<std::string>().size(), 88U);
}

TEST_F(脚本签名, 已安装目录) {
  const QString installed = QDir(folder).filePath(QStringLiteral("installed"));
  QDir().mkpath(installed + "/__pycache__");
  // signed_files adds the signature document to the files, so the folder looks like an installed
  // script.
  for (const auto& file : script_package_fixture::signed_files(files, key)) {
    QFile out(QDir(installed).filePath(file.name));
    out.open(QIODevice::WriteOnly);
    out.write(file.content);
  }
  // The digest computed from the folder must equal the one computed from memory; otherwise a
  // package that verified on import would fail once installed.
  EXPECT_EQ(verify_directory_signature(installed, key.trusted()).content_digest, digest);
  QFile cache(installed + "/__pycache__/main.cpython-311.pyc");
  cache.open(QIODevice::WriteOnly);
  cache.write("junk");
  // Closing flushes the content to disk before the folder is read again. It is still left out of
  // the digest because of where it lies.
  cache.close();
  EXPECT_EQ(calculate_directory_digest(installed), digest);
  QFile extra(installed + "/extra.txt");
  extra.open(QIODevice::WriteOnly);
  extra.write("x");
  extra.close();
  // No signed file has changed; an additional file alone is enough to break the digest.
  EXPECT_EQ(failure([&] { verify_directory_signature(installed, key.trusted()); }),
            QStringLiteral("脚本包内容已被修改，官方签名验证失败。"));
  // extra.txt is still there, so the content is wrong as well; the message shows that the missing
  // signature is reported first.
  QFile::remove(installed + "/signature.json");
  EXPECT_EQ(failure([&] { verify_directory_signature(installed, key.trusted()); }),
            QStringLiteral("已安装脚本缺少官方数字签名，请删除后重新导入。"));
  EXPECT_EQ(failure([&] { calculate_directory_digest(installed + "/none"); }),
            QStringLiteral("已安装脚本目录不存在。"));
}

}  // namespace script_signature_test_cpp
