#pragma once

// Draws, parameters and key sets the random same-screen search tests share.
#include "界面模块/随机同屏/随机同屏搜索任务.h"

#include "common/时钟工具.h"
#include "数据模块/开奖行工具.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <semaphore>
#include <thread>

namespace 随机同屏搜索任务测试 {

// Newest first: `count` draws whose digits walk through 0..9 at every place.
inline std::vector<开奖数据行> 轮转开奖(int count) {
  QStringList digits;
  for (int i = count - 1; i >= 0; --i) {
    QString row;
    for (int place = 0; place < 5; ++place) row.append(QChar(u'0' + (i * 3 + place * 7) % 10));
    digits.append(row);
  }
  return 测试开奖行::列表(digits);
}

inline const std::vector<同屏位置项>& 一星位置() {
  static const std::vector<同屏位置项> positions{{QStringLiteral("万位"), {0}},
                                                 {QStringLiteral("千位"), {1}},
                                                 {QStringLiteral("百位"), {2}},
                                                 {QStringLiteral("十位"), {3}},
                                                 {QStringLiteral("个位"), {4}}};
  return positions;
}

inline 随机搜索公共参数 单位置(int star, int bets, int charts, std::vector<int> indexes) {
  随机搜索公共参数 p;
  p.星级 = star;
  p.注数 = bets;
  p.组数 = charts;
  p.单位置名称 = QStringLiteral("测试位");
  p.单位置索引列表 = std::move(indexes);
  return p;
}

inline 随机搜索公共参数 全位置(int bets, std::vector<同屏位置项> positions, int max_charts = 10) {
  随机搜索公共参数 p;
  p.星级 = 1;
  p.注数 = bets;
  p.是否全位置同屏 = true;
  p.位置列表 = std::move(positions);
  p.最大同屏图数 = max_charts;
  return p;
}

inline QSet<QString> 键集合(const 随机搜索结果& r) {
  const QStringList keys = r.键列表();
  return {keys.begin(), keys.end()};
}

inline QSet<QString> 键(std::initializer_list<const char*> names) {
  QSet<QString> out;
  for (const char* name : names) out.insert(QString::fromUtf8(name));
  return out;
}

inline const QSet<QString>& 公共键() {
  static const QSet<QString> keys =
      键({"是否成功", "号码包映射", "位置映射", "当前位置名称", "当前位置索引列表"});
  return keys;
}

template <class V>
QStringList 标签(const 标签映射<V>& map) {
  QStringList out;
  for (const auto& entry : map) out.append(entry.first);
  return out;
}

// With the whole 1-star space as the package every draw hits, so the
// momentum only climbs: "K线阳线" holds on every bar and "K线阴线" on none.
inline 指标搜索条件 条件(const char* id, int window = 1) {
  指标搜索条件 c;
  c.条件ID列表 = {QString::fromUtf8(id)};
  c.连续满足期数 = window;
  return c;
}

}  // namespace 随机同屏搜索任务测试
