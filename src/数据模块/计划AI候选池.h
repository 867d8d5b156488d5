#pragma once

// The small helpers the plan service's parts share: clamping and rounding,
// the dan prefix, template kinds, combinations, the shared theoretical
// tables and reading a whole number.

#include "数据模块/plan_candidate_scoring.h"
#include "数据模块/计划玩法模板.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace 计划AI候选池 {

double clamp(double x, double a, double b);
double round1(double x);
// The prefix of a dan label.
const QString& 胆码();
bool 是定位胆(const 计划玩法模板& t);
bool 是逐位形态类型(const 计划玩法模板& t);
long long 十的幂(int n);
// Every `size`-combination of the items, in the order of their places.
void 组合(const QStringList& items, int size, const std::function<void(const QStringList&)>& emit);
// Theoretical tables are the same for every caller: built once per
// (type, star) for the whole process and only read afterwards.
TheoreticalProbabilities 共享概率表(const QString& key, int star,
                                    const std::function<TheoreticalProbabilities()>& build);
std::optional<long long> 读整数(const QString& text);

}  // namespace 计划AI候选池
