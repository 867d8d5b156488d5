#pragma once

#include "数据模块/计划单模型.h"
#include "数据模块/计划号码池生成器.h"
#include "界面模块/计划追号/计划页签记录.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// What the result panel and the information bar say about a plan sheet.
// Widget-free: the number box text is also what outside tools read, so the
// rules that pick and order its numbers are kept testable on their own.
namespace 计划结果显示 {

inline constexpr int 大号码包提示阈值 = 1200;
inline const QString 号码较多提示 = QStringLiteral("；号码较多，可在号码框内滚动查看");

// "一星".."五星" to 1..5; none for other texts.
std::optional<int> 星级文本到数字(const QString& text);
QString 数字到星级文本(int star);
// The sheet's star text, else the number of its positions, else 1.
int 计划星级数字(const 标准计划单& sheet);
std::optional<计划玩法模板> 计划模板(const 标准计划单& sheet);
// Whole numbers 0..4, first occurrence kept.
std::vector<int> 清理位置索引(const std::vector<int>& positions);

// Dan labels by digit, all-digit texts by value then length then text; any
// other list keeps its order.
QStringList 排序推荐号码列表(const QStringList& numbers);
// The distinct digits of "胆码<digits>" or digit entries, ascending.
QStringList 提取定位胆胆码数字列表(const QStringList& labels);
QStringList 生成定位胆结果展示号码列表(const 标准计划单& sheet);
// The numbers of the box: labels expanded to the straight numbers of the
// star level.
QStringList 生成计划展示号码列表(const 标准计划单& sheet, 计划号码池生成器& pool);
QString 生成输出候选显示文本(const 标准计划单& sheet, 计划号码池生成器& pool);
// The sheet's labels replaced by their display order (idempotent).
void 整理计划单推荐号码顺序(标准计划单& sheet);

// The five rows of the metric table.
std::vector<std::pair<QString, QString>> 生成计划指标行(const 标准计划单& sheet,
                                                        const QString& output_text,
                                                        const 计划绩效& performance);
std::vector<std::pair<QString, QString>> 空计划指标行();

QString 生成当前计划信息摘要(const 标准计划单& sheet);
QString 生成当前计划状态摘要(const 计划绩效& performance);
QString 生成当前预测周期文本(const 计划页签* tab, const std::optional<标准计划单>& sheet);
// The nine-line copy text; `tab` may be none.
QString 生成当前计划文本(const 标准计划单& sheet, const 计划页签* tab, const QString& display_text);
页签方案状态 生成计划运行状态(const std::optional<标准计划单>& sheet);

QString 计划结果颜色(const QString& result);
QString 命中结果颜色(const QString& result);
QString 追号状态颜色(const QString& status);
QString AI评分颜色(double score);
QString 风险颜色(const QString& risk);

// The text cut to `limit` characters and "..." when longer.
QString 缩略文本(const QString& text, int limit);

}  // namespace 计划结果显示
