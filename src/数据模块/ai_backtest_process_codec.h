#pragma once

#include "数据模块/VelquaAI推荐模型.h"
#include "数据模块/ai_backtest_full_data.h"
#include "数据模块/趋势刷新记录.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

// What crosses the pipe between the program and its back-test child: every
// record in full (the rule recommendation a back-test carries included),
// read back field by field against a fixed schema. A frame that does not
// match is refused whole.
class 回测传输格式错误 : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace 回测传输 {
using json = nlohmann::ordered_json;

json 编码(const VelquaAI历史回测结果& 结果);
VelquaAI历史回测结果 解码历史回测结果(const json& 数据);
json 编码(const VelquaAI推荐结果& 推荐);
VelquaAI推荐结果 解码推荐结果(const json& 数据);

// The snapshot in the mapping form 趋势刷新快照从字典 reads, with every key
// the child needs (weight-settings signature, K-line settings, the newest
// issue the parent saw).
json 编码(const 趋势刷新快照& 快照);
趋势刷新快照 解码快照(const json& 数据);

json 编码(const 开奖窗口签名& 签名);
开奖窗口签名 解码开奖窗口签名(const json& 数据);

// The whole-group request: every chart's K-lines in group order.
json 编码(const AIBacktestProcessRequest& 请求);
AIBacktestProcessRequest 解码完整请求(const json& 数据);
}  // namespace 回测传输

// Frames on the pipe: a 4-byte big-endian length, then that much UTF-8 JSON.
namespace 回测传输 {
inline constexpr long long 帧上限字节 = 32LL * 1024 * 1024;

// Throws 回测传输格式错误 when the message would pass the cap.
QByteArray 封帧(const json& 消息, long long 上限 = 帧上限字节);

// Collects bytes and hands out whole messages. A length above the cap or a
// body that is not a JSON object throws 回测传输格式错误; the stream cannot be
// trusted after that.
class 帧读取器 {
 public:
  explicit 帧读取器(long long 上限 = 帧上限字节) : m_limit(上限) {}
  void 追加(const char* data, long long size) {
    m_buffer.append(data, static_cast<qsizetype>(size));
  }
  std::optional<json> 下一帧();
  // Bytes of a frame begun but not finished.
  bool 有残留() const { return !m_buffer.isEmpty(); }

 private:
  long long m_limit;
  QByteArray m_buffer;
};
}  // namespace 回测传输
