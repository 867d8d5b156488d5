#pragma once

#include "common/取消令牌.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

// The precise search for a TRON draw's block: the first block at or after the
// draw's target time, found from an estimate (a block every 3 s) by doubling
// steps and halving, with a short scan as the last resort. Kept apart from
// the requests so that it can be driven by any block source (tests, fuzzing).

struct 波场区块 {
  qint64 高度 = 0;
  QString 哈希;
  qint64 毫秒 = 0;
};

// A block and the node address that gave it.
struct 波场区块读数 {
  QString 地址;
  波场区块 区块;
};

// Block n as a node gives it: none when the node has no usable block n. A
// request failure is raised and ends the search.
using 波场区块读取 = std::function<std::optional<波场区块读数>(qint64 高度)>;

// Blocks later than this after the target belong to a later draw (the
// shortest draw interval is one minute), so they are never taken for it.
inline constexpr qint64 波场开奖窗口毫秒 = 60000;

// The fallback scan reads at most this many blocks around the estimate.
inline constexpr int 波场兜底扫描块数 = 43;

// The first block at or after `目标毫秒` and inside the draw's window
// [target, target + 波场开奖窗口毫秒); none when the node shows no such block.
// `最新` is the chain's latest block, at or after the target. An answer whose
// height is not the one asked is a bad answer (missing). Every read checks
// the token (任务已取消); the number of reads is bounded by about
// 3·log2(height) plus the scan, whatever the node answers.
std::optional<波场区块读数> 波场搜索首个不早于(const 波场区块读数& 最新, qint64 目标毫秒,
                                               const 波场区块读取& 读取, const 取消令牌& 令牌);
