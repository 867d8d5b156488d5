#pragma once

#include "数据模块/趋势K线参数配置.h"
#include "数据模块/趋势刷新记录.h"
#include "界面模块/指标分析/画布/趋势K线画布状态.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The "趋势K线" format of plan push: the plan's numbers (or per-position dan
// digits) as the trend page's K-line charts over the local draw history,
// framed by a title, a subtitle and a footer, as a 1320 x 860 PNG. The trend
// computation runs in the preparation, on any thread; the rendering paints
// the prepared charts with the canvas's own scene and needs no widget.
namespace plan_kline_snapshot {

inline constexpr int EXPORT_WIDTH = 1320;
inline constexpr int EXPORT_HEIGHT = 860;
inline constexpr int CANVAS_WIDTH = 1248;
inline constexpr int CANVAS_HEIGHT = 700;

// What the plan page hands over of its current plan.
struct 计划K线载荷 {
  QStringList 号码包列表;
  std::vector<按位置号码集合项> 按位置胆码列表;
  std::vector<int> 位置索引列表;
  int 星级 = 0;
  QString 位置名称;
  QString 彩种代码;
  QString 彩种名称;
  QString 趋势类型;  // empty: "计划追号出图"
  QString 对象类型;  // empty: "计划结果号码包"
  QString 图表显示标签;
  QString 图表显示对象类型;
  QString 计划编号;
  QString 计划期间;
  QString 玩法名称;
};

// The computed charts in the canvas's form, with the settings they were
// computed with. Plain values only: it crosses from the worker.
struct 计划K线预备数据 {
  计划K线载荷 payload;
  QStringList numbers;
  std::vector<按位置号码集合项> position_dan_list;
  std::shared_ptr<const 画布K线组> charts;
  图表映射<double> theory_cycles;
  图表映射<long long> bet_counts;
  std::optional<图表标签> recommended;
  图表映射<画布图表口径> scopes;
  QString display_metric;
  int draw_rows = 0;
  QString latest_issue = QStringLiteral("--");
  std::shared_ptr<const 趋势K线参数配置> config;
};

// The trend computation the preparation runs; tests give their own.
using 趋势计算 = std::function<趋势刷新结果(const 趋势刷新快照&)>;
趋势刷新结果 默认趋势计算(const 趋势刷新快照& snapshot);

// The snapshot the trend computation is given for a payload and settings.
趋势刷新快照 build_trend_snapshot(const 计划K线载荷& payload, const 趋势K线参数配置& config);

// Nothing without (numbers or dan records) and a position. Fails with the
// computation's own error text, or "趋势 K 线图没有生成有效图组，请检查当前计划号码和位置。"
// when it gave no charts. Loads the K-line settings. Any thread.
std::optional<计划K线预备数据> prepare_plan_kline_snapshot_data(
    const 计划K线载荷& payload, const 趋势计算& compute = 默认趋势计算,
    std::shared_ptr<const 趋势K线参数配置> config = nullptr);

// "plan-kline-{latest issue}-{digest}.png", the digest over every drawn
// field: identity, labels, numbers, dan records, the latest issue, the
// nickname and the K-line settings.
QString plan_kline_file_name(const 计划K线预备数据& prepared, const QString& nickname);
// The framed picture. QImage only: the painting may leave the GUI thread
// too while the Gui application runs, and so may the PNG save.
QImage render_plan_kline_image(const 计划K线预备数据& prepared, const QString& nickname);
// The PNG path; nothing without numbers or charts; an existing non-empty file
// of the name is returned at once. Fails with "趋势 K 线图保存失败：{path}".
std::optional<QString> render_prepared_plan_kline_snapshot(const 计划K线预备数据& prepared,
                                                           const QString& nickname = {},
                                                           const QString& output_folder = {});

// The subtitle line, for the tests of its rules.
QString snapshot_subtitle(const 计划K线预备数据& prepared);

}  // namespace plan_kline_snapshot
