// The settings file: any content reads without failing, and what was read
// saves and reads back equal.

#include "common/软件设置.h"
#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fuzz_support;
  static const QString path = prepare() + QStringLiteral("/settings.json");
  write_file(path, bytes(data, size));
  软件设置 read = 读取软件设置();
  require(保存软件设置(read), "saving what was read failed");
  require(读取软件设置() == read, "the saved settings read back different");
  return 0;
}
