#pragma once

#include <QString>

#include <memory>
#include <vector>

// One draw as every statistics, sorting, trend, plan and betting computation
// sees it. Lists are newest first.
struct 桌面开奖记录行 {
  QString 期号;      // trimmed issue text
  QString 开奖号码;  // drawn digits in drawn order, joined by single spaces
  QString 开奖时间;  // "yyyy-MM-dd HH:mm:ss", empty when unknown
  int 和值 = 0;
  int 跨度 = 0;

  bool operator==(const 桌面开奖记录行&) const = default;
};

// The K-line engine's name for the same row.
using 开奖数据行 = 桌面开奖记录行;

// A list handed out may be the very list held in a cache: it is shared and
// never changed after it is built.
using 开奖数据行列表 = std::shared_ptr<const std::vector<桌面开奖记录行>>;
