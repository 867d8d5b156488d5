#pragma once

#include "数据模块/script_manifest.h"
#include "数据模块/script_run_result.h"
#include "数据模块/开奖数据行.h"
#include "界面模块/基础架构/页面交接数据.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <vector>

// The script analysis page's rules that need no widget: which stars and
// positions a lottery offers, the parameter controls' bounds and first
// values, and what a finished run becomes (clipboard text, chart payload).
namespace 脚本分析规则 {

inline constexpr int 默认历史条数 = 200;
inline constexpr int 最大同屏位置数 = 10;

// The lottery's digit count, at least 1.
int 号码位数(const QString& 彩种代码);

// The script's stars (all five without a script: nullptr) that the digit count allows.
std::vector<int> 可用星级(const std::vector<int>* 支持星级, int 位数);

// The positions of a star whose digits all lie below the digit count, in
// the trend page's order ("万位" … for one star, "万千" … for two).
QStringList 星级位置(int 星级, int 位数);

// A position name's indices (万 0 … 个 4, "位" ignored).
std::vector<int> 位置索引(const QString& 位置名称);

// The first ten names whose index count is the star, as the script gets them.
std::vector<ScriptPosition> 同屏位置(const QStringList& 位置名称列表, int 星级);

// The spin box of an "int" parameter: a max of 0 counts as 9999, a max below
// the min is raised to it, both held to 32 bits; the default read as an
// integer and held to the range, the min when unreadable.
struct 整数范围 {
  int 最小 = 0;
  int 最大 = 9999;
  int 初值 = 0;
  bool operator==(const 整数范围&) const = default;
};
整数范围 整数参数范围(const ScriptParameter& 参数);
// "是", "1", "on", "yes", "true", "启用" (trimmed, any case), or a JSON true.
bool 开关初值(const nlohmann::ordered_json& 默认值);
// The first option whose value as text, or whose label, is the default as
// text; else 0 (-1 without options).
int 选择初值(const ScriptParameter& 参数);
// The default as text; empty for null, false, 0 and empty values.
QString 文本初值(const nlohmann::ordered_json& 默认值);

// The six lines a selected script's list item shows as its tooltip.
QString 脚本详情提示(const ScriptManifest& 脚本);
// "支持星级：" and the star names joined by "、" ("--" when none).
QString 支持星级提示(const ScriptManifest& 脚本);

// Newest first, as the script's history.
std::vector<ScriptHistoryDraw> 历史记录(const std::vector<开奖数据行>& 开奖);

// What goes to the clipboard.
QString 结果文本(const ScriptRunResult& 结果);
// n + "个位置" with digit sets, else n + "注".
QString 结果数量文本(const ScriptRunResult& 结果);
// The larger of the digit sets and the same-screen positions.
int 结果图数(const ScriptRunResult& 结果);
// The payload the embedded trend view draws; the result's lottery, else the page's.
趋势出图数据 趋势出图数据包(const ScriptRunResult& 结果, const QString& 当前彩种代码,
                            const QString& 当前彩种名称);

}  // namespace 脚本分析规则
