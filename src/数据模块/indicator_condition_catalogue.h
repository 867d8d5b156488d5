#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// The fixed vocabulary of the indicator search: 64 yes/no conditions about
// the newest bar of a K-line list, in 11 groups, with their conflicts.
// Immutable process-wide data, read from any thread.

struct IndicatorConditionOption {
  QString id;
  QString category;
  QString label;
  QString description;
  QString conflict_group;
  bool default_on_select_all = false;
  bool operator==(const IndicatorConditionOption&) const = default;
};

std::vector<IndicatorConditionOption> 获取随机同屏指标条件列表();
// id -> label, in catalogue order.
std::vector<std::pair<QString, QString>> 获取随机同屏指标条件标签映射();
QStringList 生成指标条件名称列表(const QStringList& 条件ID列表);
QString 生成指标条件摘要(const QStringList& 条件ID列表, int 最大数量 = 3);
QStringList 获取瞬时事件指标条件名称列表(const QStringList& 条件ID列表);
QStringList 获取指标条件冲突ID列表(const QString& 条件ID);
std::vector<std::pair<QString, QString>> 获取已选指标条件冲突名称对(const QStringList& 条件ID列表);

// The classes the evaluation uses.
namespace 指标条件分类 {
bool 是看多(const QString& id);
bool 是看空(const QString& id);
bool 是强趋势锚点(const QString& id);
bool 是瞬时事件(const QString& id);
const IndicatorConditionOption* 查找(const QString& id);
}  // namespace 指标条件分类
