#pragma once

#include "数据模块/betting_platforms/payout_observation_store.h"

#include <QFileInfo>

// The payout store's crash-kill writes, shared by the child and the parent:
// write k observes key k % 4 (two accounts, two rules) with a payout from k;
// the fingerprint key lies beside the file and is made by the first write.
namespace 返奖观测崩溃写入 {

inline constexpr int 键数 = 4;

inline PayoutObservationKey 键(int k) {
  const int j = k % 键数;
  return {QStringLiteral("blueprint"),
          QStringLiteral("1980"),
          QStringLiteral("player%1").arg(j % 2),
          QStringLiteral("1"),
          QStringLiteral("%1").arg(1044 + j / 2),
          QStringLiteral("元"),
          {}};
}

inline QString 返奖(int k) { return QStringLiteral("19.%1").arg(k % 90 + 10); }

inline QString 指纹文件(const QString& file) {
  return QFileInfo(file).absolutePath() + QStringLiteral("/fingerprint.key");
}

}  // namespace 返奖观测崩溃写入
