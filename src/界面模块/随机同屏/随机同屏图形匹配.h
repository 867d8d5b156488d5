#pragma once

#include "数据模块/开奖数据行.h"
#include "界面模块/随机同屏/随机同屏号码包.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// The 0/1-pattern search's measures: how a package's hits over the latest
// draws match a wanted pattern, and the packages that match it best.

// 0/1 patterns: "1" a hit, "0" a miss, "?" a place shown but not judged.
QString normalize_pattern_text(const QString& pattern_text, int max_length = 120);
QStringList build_recent_pattern_numbers(const QString& pattern_text,
                                         const std::vector<开奖数据行>& 开奖数据列表,
                                         const std::vector<int>& 位置索引列表);
struct 图形匹配记录 {
  double 匹配率 = 0.0;
  int 命中匹配数 = 0;
  int 指定位置数 = 0;
  QString 实际图形;
  bool operator==(const 图形匹配记录&) const = default;
};
图形匹配记录 score_pattern_match(const QString& pattern_text, const QStringList& recent_numbers,
                                 const QStringList& 号码包);
struct 图形匹配项 {
  QStringList 号码包列表;
  double 匹配率 = 0.0;
  int 命中匹配数 = 0;
  int 指定位置数 = 0;
  QString 实际图形;
  bool operator==(const 图形匹配项&) const = default;
};
std::pair<std::vector<图形匹配项>, std::optional<图形匹配项>> select_pattern_matched_packages(
    int 星级, int 注数, const QString& 图形文本, const QStringList& recent_numbers, int 需要数量,
    double 最低匹配率, 随机数引擎& 随机 = 线程随机数引擎());

namespace 随机同屏图形匹配 {
// The places a normalised pattern judges (its 0s and 1s).
int 指定位置数(const QString& normalised);
}  // namespace 随机同屏图形匹配
