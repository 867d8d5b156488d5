// Bytes on the back-test child's pipe, in both directions: the frame reader
// hands out whole JSON objects or refuses the stream with its own error, and
// every decoder refuses a message that does not match its schema with that
// same error. Anything else escaping (a JSON library exception, a stack
// overflow on a deep frame) is a finding.

#include "fuzz/support/fuzz_support.h"
#include "数据模块/ai_backtest_process_codec.h"
#include "数据模块/ai_backtest_snapshot_worker.h"

namespace {

using json = 回测传输::json;

template <typename Decode>
void decode_or_refuse(const json& value, Decode decode) {
  try {
    decode(value);
  } catch (const 回测传输格式错误&) {
  }
}

void decode_all(const json& value) {
  decode_or_refuse(value, [](const json& v) { 回测传输::解码历史回测结果(v); });
  decode_or_refuse(value, [](const json& v) { 回测传输::解码推荐结果(v); });
  decode_or_refuse(value, [](const json& v) { 回测传输::解码快照(v); });
  decode_or_refuse(value, [](const json& v) { 回测传输::解码开奖窗口签名(v); });
  decode_or_refuse(value, [](const json& v) { 回测传输::解码完整请求(v); });
  decode_or_refuse(value, [](const json& v) { 回测传输::解码快照请求(v); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fuzz_support;
  prepare();
  // The first byte splits the stream into chunks, as pipe reads arrive.
  const std::size_t chunk = size == 0 ? 1 : 1 + data[0] % 64;
  回测传输::帧读取器 reader(1 << 20);
  try {
    for (std::size_t at = size == 0 ? 0 : 1; at < size; at += chunk) {
      reader.追加(reinterpret_cast<const char*>(data + at),
                  static_cast<long long>(std::min(chunk, size - at)));
      while (const std::optional<json> message = reader.下一帧()) {
        require(message->is_object(), "the frame reader handed out a non-object");
        decode_all(*message);
        // The places the program reads a reply or a request from.
        for (const char* key : {"payload", "result", "request"}) {
          const auto it = message->find(key);
          if (it != message->end()) {
            decode_all(*it);
            if (it->is_object()) {
              const auto inner = it->find("result");
              if (inner != it->end()) decode_all(*inner);
            }
          }
        }
      }
    }
  } catch (const 回测传输格式错误&) {
  }
  return 0;
}
