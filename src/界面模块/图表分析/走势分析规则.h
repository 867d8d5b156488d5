#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <span>

// How a digit or a group of digits is classified in the trend tables, and
// which colour and hit style a partition takes. Pure functions.
namespace 走势分析规则 {

using 属性表 = QHash<QString, QString>;

// 012路, 大小, 单双, 质合, 阴阳, 曲直 of one digit (阴阳 and 曲直 by its character).
属性表 计算一星基础属性(int 号码, const QString& 号码文本);
// 大小形态, 奇偶形态, 质合形态, 阴阳形态, 曲直形态 of the digits in position order.
属性表 计算二星组合形态(std::span<const int> 号码列表, const QString& 号码文本);
QString 计算二星形态(std::span<const int> 号码列表);  // 对子 / 上山 / 下山
QString 计算三星形态(std::span<const int> 号码列表);  // 豹子 / 组三 / 组六
QString 计算组选(std::span<const int> 号码列表);      // four or five digits
QSet<QString> 获取重复号码集合(std::span<const int> 号码列表);
QStringList 获取组选列表(int 星级);

QString 获取命中颜色(const QString& 分区名称);
QString 获取号码分布圆球颜色(const QString& 分区名称, const QString& 列名,
                             const QSet<QString>& 重复号码集合);
QString 获取整格高亮色(const QString& 命中色);
bool 是否圆球分区(const QString& 分区名称);

}  // namespace 走势分析规则
