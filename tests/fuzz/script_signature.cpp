// A package's signature document: any bytes are verified or refused with a
// sentence for the user; a verification that passes names the files' own
// digest and the one trusted key; and a document signed over the input's
// own time and key texts verifies again (signer and verifier agree).

#include "数据模块/script_signature.h"
#include "common/json_file.h"
#include "fuzz/support/fixed_script_key.h"
#include "fuzz/support/fuzz_support.h"
#include "数据模块/script_lookup.h"

namespace script_signature_fuzz {

using script_signature::ScriptFile;

// The package that each run signs and checks. The digest taken from it is kept in a static, so the
// contents must stay the same for the whole process.
const std::vector<ScriptFile>& files() {
  static const std::vector<ScriptFile> files{
      {QStringLiteral("manifest.json"),
       R"({"script_id":"demo","name":"演示","version":"1.0.0","entry":"main:run"})"},
      {QStringLiteral("main.py"), "def run(context):\n    return {}\n"}};
  return files;
}

// A missing key and a value that is no string both give an empty text, so the caller needs only
// one test for them.
QString text(const nlohmann::ordered_json& document, const char* key) {
  const auto found = document.find(key);
  return found == document.end() || !found->is_string()
             ? QString()
             : QString::fromStdString(found->get<std::string>());
}

}  // namespace script_signature_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fuzz_support;
  using namespace script_signature_fuzz;
  static const QString root = prepare();
  // prepare() comes first because the key's PEM file is written into the folder it returns.
  static const fixed_script_key::Key& key = fixed_script_key::get(root);
  static const QString digest = script_signature::calculate_content_digest(files());
  const QByteArray input = bytes(data, size);

  std::vector<ScriptFile> with = files();
  with.push_back({QString::fromLatin1(script_signature::SIGNATURE_FILENAME), input});
  try {
    const auto verified = script_signature::verify_files_signature(
        with, script_signature::SignatureSource::归档, key.trusted);
    // The digest was taken without the signature file that the checked list now holds, so the two
    // can match only if that file is left out of the count.
    require(verified.content_digest == digest, "a signature over other files passed");
    require(verified.key_id == key.key_id, "a signature of an untrusted key passed");
    require(verified.status == QString::fromUtf8(script_signature::VALID_STATUS),
            "a verification without the valid status");
  } catch (const script_signature::ScriptSignatureError& error) {
    require(!error.消息().isEmpty(), "a refusal without a message");
  }

  const auto document = script_lookup::parse_document(input);
  if (!document || !document->is_object()) return 0;
  const QString signed_at = text(*document, "signed_at");
  if (signed_at.trimmed().isEmpty()) return 0;
  // Of the input only signed_at goes into the new document. The call stands outside the try, so an
  // error while signing ends the process rather than counting as a refusal.
  const auto made = script_signature::create_signature_document(digest, key.private_key_path,
                                                                key.key_id, signed_at);
  try {
    const auto again = script_signature::verify_signature_document(made, digest, key.trusted);
    // The text was passed on untrimmed: " 08:30 " has to come back as "08:30".
    require(again.signed_at == signed_at.trimmed(), "the signing time changed on the way");
  } catch (const script_signature::ScriptSignatureError&) {
    require(false, "a document just signed does not verify");
  }
  return 0;
}
