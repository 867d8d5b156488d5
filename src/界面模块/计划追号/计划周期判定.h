#pragma once

#include "数据模块/开奖数据行.h"
#include "数据模块/计划单模型.h"
#include "界面模块/计划追号/计划页签记录.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

// Judging the draws of one plan tab: one round per planned issue; a hit
// stops the cycle, a miss on the last round ends it, and the ended cycle is
// reviewed against the plan's labels and archived once per plan id.
// Widget-free, GUI thread only; works on the tab's record.

// A round closed without a draw (its issue never came) shows this in place
// of the drawn digits.
inline const QString 未开出开奖文本 = QStringLiteral("未开出");

// Drawn digits are known (not waiting, not closed undrawn).
bool 轮次已开奖(const 追号轮次& round);
// Still waiting for its draw: rounds stopped by a hit wait for nothing.
bool 轮次待判定(const 追号轮次& round);

nlohmann::ordered_json 轮次字典(const 追号轮次& round);
// The archived cycle as the push reads it ("plan_settlement.v2").
nlohmann::ordered_json 周期档案字典(const 计划周期记录& row);

// `issue` advanced by `increment` draws of the lottery; "待开奖" when it
// cannot be. A yearly issue whose draws cross the year's end continues with
// period 001 of the new year, counted in daily draws from `base_draw_date`
// (the date the issue was drawn).
QString 递增计划期号(const QString& issue, int increment, const QString& lottery_code,
                     std::optional<QDate> base_draw_date = std::nullopt);

// The date the row of `issue` was drawn, when the rows hold it.
std::optional<QDate> 查找开奖日期(const std::vector<桌面开奖记录行>& rows, const QString& issue);

struct 命中判定 {
  bool 命中 = false;
  QString 开奖标签;  // the draw's labels joined by one space
};
命中判定 判定计划命中(const 标准计划单& plan, const QString& drawn_numbers);

// `numbers`, when given, is the plan's 取号文本() built beforehand (a large
// package's is built with its display, off the GUI thread); the functions
// below take it the same way.
std::vector<追号轮次> 生成追号轮次(const 标准计划单& plan, const QString& lottery_code,
                                   std::optional<QDate> base_draw_date = std::nullopt,
                                   const QString& numbers = {});

// Repairs the tab's plan and rounds whose issues ran past a day's last
// period or a year's end; true when anything changed (logged).
bool 修正计划期号边界(计划页签& tab, std::optional<QDate> base_draw_date = std::nullopt);

enum class 判定结论 { 未判定, 未中进入下一期, 命中, 周期结束未中 };

struct 开奖判定结果 {
  判定结论 结论 = 判定结论::未判定;
  QString 期号;
  QString 报告;  // the status line text; empty when nothing to say
  bool 周期结束() const { return 结论 == 判定结论::命中 || 结论 == 判定结论::周期结束未中; }
  // The trace event of an ended cycle ("本轮命中" / "周期结束未中"), else empty.
  QString 留痕事件() const;
};

// Judges one drawn issue against the tab's plan and sets the tab's run
// status. An ended cycle is archived in the tab; starting the next plan is
// the caller's. `display_numbers` are the plan's labels expanded for display.
开奖判定结果 判定指定开奖(计划页签& tab, const QString& issue, const QString& drawn_numbers,
                          bool user_asked = false, const QStringList& display_numbers = {});

QStringList 收集待判定期号(const 计划页签& tab);

enum class 补判状态 { 已处理, 无计划, 无开奖记录, 无待判定, 彩种不符 };

struct 补判结果 {
  补判状态 状态 = 补判状态::已处理;
  int 待判定数 = 0;
  int 扫描数 = 0;
  std::vector<开奖判定结果> 判定列表;  // in draw order
};

// Judges the drawn pending issues oldest first. `rows` are newest first,
// of `draw_lottery_code`; a plan of another lottery is never judged.
补判结果 补判开奖记录(计划页签& tab, const std::vector<桌面开奖记录行>& rows,
                      const QString& draw_lottery_code, const QStringList& display_numbers = {},
                      const QString& numbers = {});

// Whether one of the tab's pending issues is among the drawn ones (of the
// plan's own lottery).
bool 存在已开奖待补判(const 计划页签& tab, const QSet<QString>& drawn_issues,
                      const QString& draw_lottery_code);

// The plan's labels against the drawn digits, whatever the rounds say.
struct 周期复核 {
  bool 命中 = false;
  std::optional<追号轮次> 完成轮次;
  std::vector<周期复核明细> 明细;
};
周期复核 复核计划周期(const 标准计划单& plan, const std::vector<追号轮次>& rounds);

// Archives the tab's ended cycle once per plan id; false when it already was.
bool 归档计划周期(计划页签& tab, bool given_hit, const QStringList& display_numbers = {},
                  const QString& numbers = {});

// The round the current-cycle row shows, or none.
std::optional<追号轮次> 查找当前展示轮次(const std::vector<追号轮次>& rounds);
QString 短期号(const QString& issue);
QString 格式化计划期间(const 标准计划单& plan);

// The running cycle's row of the cycle table (是否当前), shown after the
// archived rows while the tab has a plan: without it a fresh plan would
// leave the table saying it is still being prepared.
计划周期记录 生成当前周期展示行(const 标准计划单& plan, const std::vector<追号轮次>& rounds,
                                const QString& numbers = {});
