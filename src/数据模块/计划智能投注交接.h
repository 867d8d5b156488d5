#pragma once

#include "数据模块/scheme_store.h"
#include "数据模块/计划单模型.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Turning the plan of the tracking page into a smart-betting scheme "待配置".

// Whether the sheet was already handed to smart betting (its own mark).
bool 计划已添加至智能投注(const 标准计划单& plan);
// Whether the sheet carries something smart betting can regenerate from.
bool 计划可添加至智能投注(const 标准计划单& plan);

// The plan dict a scheme is made from: the sheet, the display numbers when
// there are any, and the "plan_order.v1" contract.
nlohmann::ordered_json 生成智能投注计划字典(const 标准计划单& plan,
                                            const QStringList& display_numbers);

enum class 智能投注添加结论 { 已添加, 已取消, 失败 };

struct 智能投注添加结果 {
  智能投注添加结论 结论 = 智能投注添加结论::失败;
  QString 方案编号;
  QString 错误;  // the reason, without the "添加至智能投注失败：" prefix
};

// Asks for the scheme's name (default "方案{N}"); no value: cancelled.
using 方案命名函数 = std::function<std::optional<QString>(const QString& default_name)>;

// Refuses a plan whose id is already a scheme's source, asks for the name,
// creates the scheme. Nothing is stored unless it succeeds.
智能投注添加结果 添加计划至智能投注(const 标准计划单& plan, const QStringList& display_numbers,
                                    scheme_store::SchemeStore& store, const 方案命名函数& ask_name);

// "添加至智能投注失败：{error}".
QString 智能投注添加失败文本(const QString& error);
