// An address typed by the user or read from a setting: the one address rule
// never crashes, and what it allows is what libcurl will connect to — https,
// or plain http to this machine, never with credentials in the address. The
// address libcurl requests reads back the same.

#include "fuzz/support/fuzz_support.h"
#include "网络数据平台/请求地址.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fuzz_support;
  prepare();
  const QString text = QString::fromUtf8(bytes(data, size));
  const 地址判定 verdict = 判定请求地址(text);
  const std::optional<请求地址> address = 解析请求地址(text);
  const bool refused_unread = verdict == 地址判定::无效 || verdict == 地址判定::协议不支持;
  require(refused_unread == !address.has_value(),
          "the verdict and the parse disagree on whether this is an address");
  if (!address) {
    return 0;
  }
  require(address->判定() == verdict, "the parsed address gives another verdict");
  require(address->协议 == QStringLiteral("http") || address->协议 == QStringLiteral("https"),
          "an address with another scheme was read");
  if (verdict == 地址判定::可用) {
    require(address->是否HTTPS() || address->是否本机(), "plain http to another host allowed");
    require(!address->含用户信息, "credentials in an allowed address");
  }
  const std::optional<请求地址> again = 解析请求地址(address->规范文本);
  require(again.has_value(), "the address libcurl requests does not read back");
  require(again->协议 == address->协议 && again->主机 == address->主机 &&
              again->是否本机() == address->是否本机() && again->判定() == verdict,
          "the address libcurl requests reads back as another address");
  return 0;
}
