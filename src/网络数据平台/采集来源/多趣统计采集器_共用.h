#pragma once

// What the Duoqu collector's two readings of an answer share: the full one
// (多趣统计采集器.cpp) and the fast one (多趣统计采集器_快速读取.cpp).

#include "网络数据平台/默认彩种配置.h"

#include <QString>

#include <optional>
#include <string>

namespace 多趣读取 {

// The answer's "info" on success, the one word the wire gives for it.
inline const QString k成功应答 = QStringLiteral("success");

// Fingerprint of one answer's compact text, so the records of one read can be
// told apart without storing the whole answer in every record.
std::string request_id_of_text(const std::string& text);

// What a draw with more digits than its game's count gives: pl3 is read from
// pl5's five-digit draw and keeps the first three; any other game refuses it.
enum class 多余数字 { 拒绝, 取前三位 };
多余数字 多余数字规则(const QString& code);

// How many of a draw's `found` digits (at least one) its record keeps: all
// of them for a game of no table or of that many digits, the first three
// where the rule says so; none for any other count, which the draw is
// refused for.
qsizetype kept_digits(qsizetype found, 多余数字 rule, const std::optional<正式彩种配置项>& lottery);

}  // namespace 多趣读取
