// The lottery mapping override file: a broken file is refused with its own
// error only, and the effective table never loses or renames a lottery.

#include "fuzz/support/fuzz_support.h"
#include "网络数据平台/默认彩种配置.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fuzz_support;
  static const QString path = [] {
    const QString file = prepare() + QStringLiteral("/mapping.json");
    qputenv("Velqua多趣映射文件", file.toUtf8());
    return file;
  }();
  static const std::vector<正式彩种配置项> built_in = [] {
    QFile::remove(path);
    return 获取有效正式彩种配置列表();
  }();
  write_file(path, bytes(data, size));
  try {
    (void)读取多趣映射设置();
  } catch (const 多趣映射文件错误&) {
  }
  const std::vector<正式彩种配置项> effective = 获取有效正式彩种配置列表();
  require(effective.size() == built_in.size(), "the override changed the number of lotteries");
  for (std::size_t i = 0; i < effective.size(); ++i) {
    require(effective[i].彩种代码 == built_in[i].彩种代码, "the override renamed a lottery");
    require(effective[i].号码位数 == built_in[i].号码位数, "the override changed a digit count");
  }
  return 0;
}
