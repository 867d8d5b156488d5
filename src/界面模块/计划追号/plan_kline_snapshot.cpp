/*
 * Turns a plan into a framed K-line PNG in two stages. The preparation builds a trend snapshot
 * from the payload, runs the given computation on it and converts the result to the canvas's label
 * and chart types. The rendering derives a file name from the prepared data, returns the cached
 * picture if there is one, and otherwise paints the charts and their frame and saves them. The
 * prepared record is all that passes between the stages, including the settings the charts were
 * computed with. Input with nothing to draw gives nullopt, while a failed computation throws
 * PlanRenderError.
 */
#include "界面模块/计划追号/plan_kline_snapshot.h"

#include "数据模块/趋势刷新计算.h"
#include "界面模块/主题配置.h"
#include "界面模块/指标分析/画布/趋势K线画面.h"
#include "界面模块/计划追号/plan_render_support.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <set>

namespace plan_kline_snapshot_cpp {

using namespace plan_kline_snapshot;
using plan_render_support::font;

QString snap_text(const char* utf8) { return QString::fromUtf8(utf8); }

// Both label types hold either a number or a text, and the alternative is kept: 3 stays a number
// and does not become "3". All maps of a result go through here, so a chart and its cycle, bet
// count and scope still share one key.
图表标签 canvas_label(const VelquaAI图表标签& label) {
  if (const int* number = std::get_if<int>(&label)) return 图表标签(*number);
  return 图表标签(std::get<QString>(label));
}

// Trims the entries and drops blank ones, keeping order and duplicates: {" 12 ", "", "12"} gives
// {"12", "12"}.
QStringList normalized_numbers(const QStringList& numbers) {
  QStringList out;
  for (const QString& raw : numbers) {
    if (const QString value = raw.trimmed(); !value.isEmpty()) out << value;
  }
  return out;
}

// A stable text of the dan records for the file name.
QString dan_text(const std::vector<按位置号码集合项>& records) {
  // Commas part the values of a list, 0x1f the fields and 0x1e the records, so neighbours cannot
  // run together: the indexes 1 and 2 read "1,2", not "12". A field left out here would not change
  // the file name when it alone changes.
  QStringList parts;
  for (const 按位置号码集合项& r : records) {
    QStringList indexes;
    for (int i : r.位置索引列表) indexes << QString::number(i);
    QStringList digits;
    for (int d : r.胆码列表) digits << QString::number(d);
    parts << QStringList{r.位置名称, indexes.join(u','),      digits.join(u','), r.标签,
                         r.当期号码, QString::number(r.跨度), r.显示标签,        r.显示对象类型}
                 .join(QChar(0x1f));
  }
  return parts.join(QChar(0x1e));
}

// Used for the title and for the digest alike, so a blank nickname and the default one lead to the
// same file.
QString nickname_or_default(const QString& nickname) {
  const QString trimmed = nickname.trimmed();
  return trimmed.isEmpty() ? snap_text("VelquaAI") : trimmed;
}

}  // namespace plan_kline_snapshot_cpp

namespace plan_kline_snapshot {

using namespace plan_kline_snapshot_cpp;

趋势刷新结果 默认趋势计算(const 趋势刷新快照& snapshot) { return 生成趋势刷新结果(0, snapshot); }

趋势刷新快照 build_trend_snapshot(const 计划K线载荷& payload, const 趋势K线参数配置& config) {
  趋势刷新快照 s;
  // At least one period is asked for, even when the settings hold zero or less.
  s.期数 = std::max(1, config.K线图.最大统计期数);
  s.计算指标名称 = snap_text("号码遗漏");
  const QString trend =
      payload.趋势类型.trimmed().isEmpty() ? snap_text("计划追号出图") : payload.趋势类型.trimmed();
  s.显示指标名称 = trend;
  s.最大同屏图数 = 10;
  s.彩种代码 = payload.彩种代码;
  s.彩种名称 = payload.彩种名称;
  s.位置名称 = payload.位置名称;
  s.位置索引列表 = payload.位置索引列表;
  // A positive star count of the payload wins; otherwise the number of positions stands in, so 0
  // stars with positions {0, 1, 2} gives 3. The outer bound keeps it at 1 when there are no
  // positions either.
  s.星级 =
      std::max(1, payload.星级 > 0 ? payload.星级 : static_cast<int>(payload.位置索引列表.size()));
  s.选择.操作区已选择 = true;
  s.选择.趋势类型 = trend;
  // The same cleaning as in the preparation, so the computation sees the very numbers that are
  // later counted and put in the file name.
  s.选择.号码包列表 = normalized_numbers(payload.号码包列表);
  s.选择.号码包对象类型 = payload.对象类型.trimmed().isEmpty() ? snap_text("计划结果号码包")
                                                               : payload.对象类型.trimmed();
  s.选择.号码包显示标签 = payload.图表显示标签;
  s.选择.号码包显示对象类型 = payload.图表显示对象类型;
  s.选择.按位置号码集合列表 = payload.按位置胆码列表;
  s.选择.号码集合匹配模式 = 集合匹配模式::任一;
  // The snapshot gets its own copy of the settings and does not depend on how long the caller's
  // reference lives.
  s.K线参数配置 = std::make_shared<const 趋势K线参数配置>(config);
  return s;
}

std::optional<计划K线预备数据> prepare_plan_kline_snapshot_data(
    const 计划K线载荷& payload, const 趋势计算& compute,
    std::shared_ptr<const 趋势K线参数配置> config) {
  const QStringList numbers = normalized_numbers(payload.号码包列表);
  // Tested on the cleaned numbers, so a package of blanks counts as empty. Dan records can replace
  // the numbers, but nothing replaces the positions. It comes before the settings are loaded, so
  // an empty plan costs no loading.
  if ((numbers.isEmpty() && payload.按位置胆码列表.empty()) || payload.位置索引列表.empty()) {
    return std::nullopt;
  }
  // Settings passed in are used as they are. The same object is stored in the prepared data at the
  // end, so computing, painting and naming agree even if the saved settings change in between.
  if (!config) config = std::make_shared<const 趋势K线参数配置>(加载趋势K线参数配置());
  const 趋势刷新结果 result = compute(build_trend_snapshot(payload, *config));
  // Checked before the charts, so the computation's own message is reported rather than the
  // general one about missing charts.
  if (result.是否错误()) throw plan_render_support::PlanRenderError(result.错误提示);
  if (!result.k线组 || result.k线组->empty()) {
    throw plan_render_support::PlanRenderError(
        snap_text("趋势 K 线图没有生成有效图组，请检查当前计划号码和位置。"));
  }
  计划K线预备数据 prepared;
  prepared.payload = payload;
  prepared.numbers = numbers;
  prepared.position_dan_list = payload.按位置胆码列表;
  // Filled through a writable pointer, then handed over as a pointer to const: from there on the
  // charts can be shared but not changed through the prepared data.
  auto charts = std::make_shared<画布K线组>();
  for (const auto& [label, lines] : *result.k线组) charts->设置(canvas_label(label), lines);
  prepared.charts = std::move(charts);
  for (const auto& [label, period] : result.理论周期映射)
    prepared.theory_cycles[canvas_label(label)] = period;
  for (const auto& [label, bets] : result.单式注数映射)
    prepared.bet_counts[canvas_label(label)] = bets;
  if (result.推荐图表标签) prepared.recommended = canvas_label(*result.推荐图表标签);
  if (result.图表口径) {
    for (const auto& [label, scope] : *result.图表口径)
      prepared.scopes[canvas_label(label)] = scope;
  }
  prepared.display_metric =
      result.显示指标名称.isEmpty() ? snap_text("计划追号出图") : result.显示指标名称;
  if (result.开奖数据列表) {
    prepared.draw_rows = static_cast<int>(result.开奖数据列表->size());
    // Takes the first row as the latest draw, so the computation has to deliver its draws newest
    // first. With no rows the issue stays "--".
    if (!result.开奖数据列表->empty()) prepared.latest_issue = result.开奖数据列表->front().期号;
  }
  // Moved only now, because the computation above still read *config; the local pointer is null
  // afterwards.
  prepared.config = std::move(config);
  return prepared;
}

// Joins lottery, plan text, count and latest issue, then the plan period or, if that is blank, the
// plan id. Without display labels the position name serves as plan text.
QString snapshot_subtitle(const 计划K线预备数据& prepared) {
  const 计划K线载荷& p = prepared.payload;
  QStringList display;
  for (const QString& part : {p.图表显示对象类型.trimmed(), p.图表显示标签.trimmed()}) {
    if (!part.isEmpty()) display << part;
  }
  const QString plan_text = display.isEmpty() ? p.位置名称 : display.join(u' ');
  QString count;
  const QString label = p.图表显示标签.trimmed();
  if (label.startsWith(snap_text("胆码"))) {
    // Counts distinct digits in the label itself, not the dan records: "胆码 3 5 3" gives "2 胆".
    std::set<QChar> digits;
    for (const QChar c : label) {
      if (c.isDigit()) digits.insert(c);
    }
    count = QString::number(digits.size()) + snap_text(" 胆");
  } else {
    // The numbers are counted when there are some, otherwise the dan records, one for each record
    // whatever its number of digits.
    const auto n = !prepared.numbers.isEmpty()
                       ? prepared.numbers.size()
                       : static_cast<qsizetype>(prepared.position_dan_list.size());
    count = QString::number(n) + snap_text(" 注");
  }
  QString line = p.彩种名称 + u' ' + plan_text + snap_text(" · ") + count +
                 snap_text(" · 最新期 ") + prepared.latest_issue;
  const QString issue =
      !p.计划期间.trimmed().isEmpty() ? p.计划期间.trimmed() : p.计划编号.trimmed();
  if (!issue.isEmpty()) line += snap_text(" · ") + issue;
  return line;
}

QString plan_kline_file_name(const 计划K线预备数据& prepared, const QString& nickname) {
  const 计划K线载荷& p = prepared.payload;
  const QString settings =
      prepared.config ? QString::fromStdString(prepared.config->转字典().dump()) : QString();
  // The leading constant stands for the fixed part of the picture. Colours, layout and footer text
  // are not in the digest, so a change to them needs a new constant here; otherwise pictures
  // cached under the old names would still be returned.
  const QString digest = plan_render_support::short_digest(
      {QStringLiteral("plan-kline-title-v2"), p.彩种代码, p.位置名称, p.计划编号, p.玩法名称,
       p.图表显示对象类型, p.图表显示标签, prepared.numbers.join(u' '),
       dan_text(prepared.position_dan_list), prepared.latest_issue,
       // Drawn too: the title's nickname, the frame's texts and the charts' settings.
       nickname_or_default(nickname), p.彩种名称, p.计划期间, QString::number(prepared.draw_rows),
       settings});
  return QStringLiteral("plan-kline-") +
         plan_render_support::safe_file_part(prepared.latest_issue) + QLatin1Char('-') + digest +
         QStringLiteral(".png");
}

QImage render_plan_kline_image(const 计划K线预备数据& prepared, const QString& nickname) {
  // The canvas's state filled as the trend page fills its canvas, painted by
  // the same scene.
  趋势K线画布状态 state;
  // The state takes settings it may change, so it gets a copy and the shared prepared ones stay
  // untouched. Prepared data without settings is painted with the defaults.
  state.采用配置(std::make_shared<趋势K线参数配置>(prepared.config ? *prepared.config
                                                                   : 获取默认趋势K线参数配置()));
  state.显示模式 = 趋势图形模式::K线图;
  state.理论周期映射 = prepared.theory_cycles;
  state.位置名称 = prepared.payload.位置名称;
  state.单式注数映射 = prepared.bet_counts;
  state.推荐图表标签 = prepared.recommended;
  state.图表口径映射 = prepared.scopes;
  // Without charts the scene is given an empty group rather than a null pointer.
  state.k线组 = prepared.charts ? prepared.charts : std::make_shared<const 画布K线组>();
  state.彩种名称 = prepared.payload.彩种名称;
  state.指标名称 = prepared.display_metric;
  state.期数 = prepared.draw_rows;
  ++state._数据版本;
  QImage canvas(CANVAS_WIDTH, CANVAS_HEIGHT, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(QColor(0x050b12));
  {
    // The inner block ends the canvas painter before the canvas is drawn into the framed image
    // below.
    趋势K线画面 scene(state);
    QPainter painter(&canvas);
    scene.绘制(painter, canvas.size(),
               {QColor(主题配置::文本色), QBrush(QColor(0x050b12)), font(9, 400)});
  }

  QImage image(EXPORT_WIDTH, EXPORT_HEIGHT, QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(0x061521));
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  QLinearGradient background(0, 0, EXPORT_WIDTH, EXPORT_HEIGHT);
  background.setColorAt(0, QColor(0x061521));
  background.setColorAt(0.55, QColor(0x081f31));
  background.setColorAt(1, QColor(0x030910));
  painter.fillRect(image.rect(), background);
  plan_render_support::draw_line_in_box(painter, QRectF(36, 36, 820, 36),
                                        nickname_or_default(nickname) + snap_text(" · 趋势K线图"),
                                        28, 800, QColor(0xe8fbff));
  plan_render_support::draw_line_in_box(painter, QRectF(38, 78, 980, 26),
                                        snapshot_subtitle(prepared), 14, 600, QColor(0x8bdff6));
  painter.setPen(QPen(QColor(0xffd58c), 4));
  painter.drawLine(38, 112, 230, 112);
  // The canvas sits at x 36 and is 1248 wide, which leaves 36 of the 1320 on the right. It ends at
  // 132 + 700 = 832, just above the footer box at 836, so a change of canvas size moves the
  // outline but not the footer.
  painter.drawImage(QPointF(36, 132), canvas);
  QPainterPath outline;
  outline.addRoundedRect(QRectF(36, 132, CANVAS_WIDTH, CANVAS_HEIGHT), 12, 12);
  painter.setPen(QPen(QColor(91, 216, 255, 130), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(outline);
  painter.setFont(font(13, 500));
  painter.setPen(QColor(0xbdefff));
  painter.drawText(
      QRectF(38, 836, 1120, 20), Qt::AlignLeft | Qt::AlignVCenter,
      snap_text(
          "趋势 K "
          "线由当前计划号码包按本地开奖历史生成，仅用于数据观察和复盘参考，不代表中奖承诺。"));
  return image;
}

std::optional<QString> render_prepared_plan_kline_snapshot(const 计划K线预备数据& prepared,
                                                           const QString& nickname,
                                                           const QString& output_folder) {
  // The same rule as in the preparation, plus charts, since prepared data may also have been put
  // together by hand.
  if ((prepared.numbers.isEmpty() && prepared.position_dan_list.empty()) || !prepared.charts ||
      prepared.charts->empty()) {
    return std::nullopt;
  }
  plan_render_support::font_family(QStringLiteral("Microsoft YaHei UI"));
  const QString folder =
      plan_render_support::output_folder(output_folder, QStringLiteral("计划群发趋势K线"));
  const QString path = QDir(folder).filePath(plan_kline_file_name(prepared, nickname));
  // A hit returns before any painting. This relies on the name changing with the content, as the
  // picture itself is not compared.
  if (plan_render_support::cached_image_ready(path)) return path;
  plan_render_support::save_png(render_plan_kline_image(prepared, nickname), path,
                                snap_text("趋势 K 线图保存失败："));
  return path;
}

}  // namespace plan_kline_snapshot
