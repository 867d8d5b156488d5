/*
 * Extends the trend page with charts of randomly generated or searched number packages. Its top
 * area joins the parameter, merge and action panels, and m_搜索 runs the searches and returns a
 * record to 应用随机结果. That method stores the packages in m_随机, sets the page's output and redraws;
 * the snapshot hooks add m_随机 to what the trend page collects. Merged packages take a similar path
 * through 绘制并组图. Clearing must reset m_随机 and the merge source together, which _清空随机状态 does.
 */
#include "界面模块/随机同屏/随机同屏模块.h"

#include "common/py_math.h"
#include "数据模块/桌面开奖查询服务.h"
#include "界面模块/主题配置.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/指标分析/画布/趋势K线画布.h"
#include "界面模块/随机同屏/随机同屏样式.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace 随机同屏模块_文件 {

QString 周期名称(int 期数) {
  return 期数 <= 1 ? QStringLiteral("单期") : QStringLiteral("%1期").arg(期数);
}

// Seconds as the worker measured them, at most three decimals.
QString 耗时文本(std::optional<double> 秒) {
  // Fixed to three decimals, then trailing zeros are cut down to one: 1.25 goes from "1.250" to
  // "1.25", 2 ends as "2.0", and a missing time reads "0.0".
  QString text = QString::number(py_math::round_half_even(秒.value_or(0.0), 3), 'f', 3);
  while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QStringLiteral(".0"))) text.chop(1);
  return text;
}

template <class V>
std::map<QString, V> 转映射(const std::optional<标签映射<V>>& 映射) {
  // A missing mapping gives an empty map. The result is sorted by label, and emplace keeps the
  // first value if a label repeats.
  std::map<QString, V> out;
  if (映射) {
    for (const auto& [label, value] : *映射) out.emplace(label, value);
  }
  return out;
}

nlohmann::ordered_json 文本数组(const QStringList& 列表) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const QString& text : 列表) out.push_back(text.toStdString());
  return out;
}

// Items that are not strings are skipped, since reading them as strings would throw.
QStringList 数组文本(const nlohmann::ordered_json& 数组) {
  QStringList out;
  for (const auto& item : 数组) {
    if (item.is_string()) out << QString::fromStdString(item.get<std::string>());
  }
  return out;
}

// The bets each chart really holds: a one-star position has only ten
// numbers however many were asked for. "10", or "8-10" when charts differ.
QString 每张注数文本(const 随机号码包映射& 号码包, int 输入注数) {
  // Without packages there is nothing to measure, and front() needs an element, so the requested
  // count is shown.
  if (号码包.empty()) return QString::number(输入注数);
  auto least = 号码包.front().second.size();
  auto most = least;
  for (const auto& [label, numbers] : 号码包) {
    least = std::min(least, numbers.size());
    most = std::max(most, numbers.size());
  }
  return least == most ? QString::number(least) : QStringLiteral("%1-%2").arg(least).arg(most);
}

}  // namespace 随机同屏模块_文件

namespace 随机同屏页_ = 随机同屏模块_文件;

RandomSameScreenModule::RandomSameScreenModule(QWidget* parent, 趋势页面依赖 依赖)
    : TrendAnalysisModule(parent, std::move(依赖)) {
  set_module_name(模块标题);
}

void RandomSameScreenModule::init_ui() {
  // The random fields and the merge machinery are members, made before the
  // trend page builds its top area through _创建页面顶部参数区.
  TrendAnalysisModule::init_ui();
  set_module_name(模块标题);
  // Runs after the base has built the page; with no star chosen yet, the default for one star is
  // used.
  _同步随机注数默认值();
}

QFrame* RandomSameScreenModule::_创建顶部参数区() {
  using T = 主题配置;
  auto* area = new QFrame;
  area->setObjectName(QStringLiteral("随机同屏顶部参数区"));
  // The panels' sheet is appended here, so one sheet on the area styles the four named frames
  // inside it.
  area->setStyleSheet(
      QStringLiteral(
          "QFrame#随机同屏顶部参数区 { background-color: %1; border: 1px solid %2; "
          "border-top-left-radius: 0px; border-bottom-left-radius: 0px; "
          "border-top-right-radius: %3px; border-bottom-right-radius: %3px; }"
          "QLabel { color: %4; font-size: 12px; background: transparent; border: none; }")
          .arg(T::顶部栏色, T::边框色)
          .arg(T::圆角小)
          .arg(T::次要文本色) +
      随机同屏样式::_随机面板样式());
  auto* row = new QHBoxLayout(area);
  row->setContentsMargins(7, 6, 9, 7);
  row->setSpacing(7);
  row->addWidget(m_面板.创建参数面板());
  row->addWidget(m_并组._创建并组提取面板());
  row->addWidget(m_并组._创建并组显示面板());
  row->addWidget(m_面板.创建动作面板());
  // Takes up the spare width so that the panels stay together on the left.
  row->addStretch(1);
  return area;
}

// ---- trend page hooks ----

void RandomSameScreenModule::_星级切换前(int 星级) {
  // The given star is passed on instead of reading the selection's own; zero or less leaves the
  // bet count as it is.
  if (星级 > 0) _同步随机注数默认值(星级);
}

void RandomSameScreenModule::_趋势选择状态已重置() { _清空随机状态(); }

趋势刷新快照 RandomSameScreenModule::_创建趋势刷新快照(int 期数, const QString& 计算指标名称,
                                                       const QString& 显示指标名称) const {
  // The base fills the trend part and a copy of the random state is added, so later changes to
  // m_随机 do not alter a snapshot already taken.
  趋势刷新快照 snapshot = TrendAnalysisModule::_创建趋势刷新快照(期数, 计算指标名称, 显示指标名称);
  snapshot.随机 = m_随机;
  return snapshot;
}

趋势刷新快照 RandomSameScreenModule::_页面选择() const {
  趋势刷新快照 snapshot = TrendAnalysisModule::_页面选择();
  snapshot.随机 = m_随机;
  return snapshot;
}

void RandomSameScreenModule::_处理K线聚合期数变化(int 原聚合期数, int 新聚合期数) {
  // Only indicator results are tied to the K-line period they were searched with. Other outputs,
  // an unchanged period or an empty page keep their charts.
  if (原聚合期数 == 新聚合期数 || 数据().选择().输出().出图方式() != 趋势出图方式::指标搜索 ||
      m_随机.号码包映射.empty()) {
    return;
  }
  _清空随机趋势图();
  // Written after the clearing, which sets a status of its own that this one must replace.
  update_status(QStringLiteral("K线周期已从%1切换为%2，原指标搜索结果已清空，请重新搜索。")
                    .arg(随机同屏页_::周期名称(原聚合期数), 随机同屏页_::周期名称(新聚合期数)));
}

void RandomSameScreenModule::update_data(const 页面刷新上下文& context) {
  TrendAnalysisModule::update_data(context);
  // Starts only when a star and a position, or the all-positions mode, are set; otherwise each
  // data update would end in a refusal message. A search already running turns the start away
  // itself.
  if (!m_面板.开奖更新后自动随机() || 数据().选择().星级() <= 0) return;
  if (m_面板.全位置同屏() || !数据().选择().位置索引列表().empty()) m_搜索.启动随机趋势图任务();
}

bool RandomSameScreenModule::重置为新工作页签() {
  const bool done = TrendAnalysisModule::重置为新工作页签();
  _清空随机状态();
  m_并组._清空并组提取选择();
  m_面板.重置();
  return done;
}

// ---- state ----

void RandomSameScreenModule::_清空随机状态() {
  // The whole state is replaced, so scores or conditions of an earlier kind cannot linger beside
  // new packages.
  m_随机 = 随机同屏选择{};
  m_并组.清空来源();
}

void RandomSameScreenModule::_清空随机趋势图() {
  _清空随机状态();
  m_并组._清空并组号码显示();
  数据().选择().取消输出();
  数据().出图结果().清空();
  // The canvas may not exist. If it does, it gets an empty group, not a null pointer, and loses
  // its titles and focus.
  if (NumberKLineGridChart* canvas = 部件().画布()) {
    canvas->设置理论周期映射({});
    canvas->设置标题上下文(QString(), {});
    canvas->设置数据(std::make_shared<const 画布K线组>(), 数据().彩种名称(), 模块标题, 0);
    canvas->清除图表聚焦();
  }
  部件().显示画布(false);
  摘要检查()._更新趋势数据摘要(0, QStringLiteral("--"), nullptr, nullptr);
  摘要检查()._刷新K线周期信息栏();
  update_status(QStringLiteral("随机同屏趋势图已清空"));
}

void RandomSameScreenModule::_同步随机注数默认值(std::optional<int> 星级) {
  // Takes the given star, else the selected one, else 1.
  m_面板.同步注数默认值(星级.value_or(数据().选择().星级() > 0 ? 数据().选择().星级() : 1));
}

void RandomSameScreenModule::设置随机搜索忙碌状态(bool 忙碌) {
  m_面板.设置忙碌(忙碌);
  // The period and indicator bars are locked with the panel, since a search works with the period
  // and settings copied at its start. A successful result is applied while the lock still holds,
  // because the clean-up comes after it.
  图形工作区().K线周期工具条().设置周期选择可用(!忙碌);
  图形工作区().指标工具条().设置按钮可用(!忙碌);
  if (!忙碌) m_面板.放开组数();
}

// ---- results ----

void RandomSameScreenModule::设置页面出图选择(const QString& 趋势类型, const QString& 对象类型) {
  趋势选择 output = 趋势选择::新输出(趋势类型);
  output.号码包对象类型 = 对象类型;
  数据().选择().设置输出(std::move(output));
  数据().出图结果().清空图表口径映射();
}

void RandomSameScreenModule::应用随机结果(随机任务种类 种类, const 随机搜索结果& r) {
  随机号码包映射 packages = r.号码包映射.value_or(随机号码包映射{});
  // Checked before anything is cleared, so an empty result leaves the present charts in place.
  if (packages.empty()) {
    update_status(随机同屏文本::文本(种类).无结果);
    return;
  }
  std::vector<std::pair<QString, 同屏位置项>> positions =
      r.位置映射.value_or(标签映射<同屏位置项>{});
  // Cleared first because each kind fills only its own fields below.
  _清空随机状态();
  m_随机.对象类型 = 随机任务种类名称(种类);
  switch (种类) {
    case 随机任务种类::普通:
      break;
    case 随机任务种类::V字:
      m_随机.V字评分映射 = 随机同屏页_::转映射(r.评分映射);
      break;
    case 随机任务种类::图形:
      m_随机.图形匹配率映射 = 随机同屏页_::转映射(r.匹配率映射);
      m_随机.图形实际映射 = 随机同屏页_::转映射(r.实际图形映射);
      m_随机.图形模式 = r.有效图形.value_or(QString());
      break;
    case 随机任务种类::指标:
      m_随机.指标条件摘要映射 = 随机同屏页_::转映射(r.条件摘要映射);
      m_随机.指标条件ID列表 = 随机同屏页_::文本数组(r.条件ID列表.value_or(QStringList{}));
      m_随机.指标条件列表 = 随机同屏页_::文本数组(r.条件名称列表.value_or(QStringList{}));
      m_随机.指标强度评分映射 = 随机同屏页_::转映射(r.指标强度评分映射);
      m_随机.指标趋势标签映射 = 随机同屏页_::转映射(r.指标趋势标签映射);
      m_随机.指标连续满足期数 = std::max(1, r.连续满足期数.value_or(1));
      m_随机.指标K线聚合期数 = std::max(1, r.K线聚合期数.value_or(1));
      break;
  }
  m_随机.号码包映射 = packages;
  m_随机.位置映射 = positions;
  // Runs before the redraw so that the indicators searched for are already switched on when the
  // charts appear.
  if (种类 == 随机任务种类::指标)
    _同步指标搜索结果显示指标(随机同屏页_::数组文本(m_随机.指标条件ID列表));
  m_并组.设置来源号码包(packages);

  // An empty name keeps the selection's present one, while the index list is always replaced, by
  // an empty list if the record has none.
  if (r.当前位置名称 && !r.当前位置名称->isEmpty()) 数据().选择().设置位置名称(*r.当前位置名称);
  数据().选择().设置位置索引列表(r.当前位置索引列表.value_or(std::vector<int>{}));
  if (m_面板.全位置同屏()) {
    QStringList names;
    for (const auto& [label, position] : positions) names << position.位置名称;
    顶部控制区().选中位置(names);
  }
  选择控制()._退出画布单图聚焦();
  // The output type must be set before _刷新趋势图, which draws for the current selection.
  设置页面出图选择(随机同屏文本::文本(种类).趋势类型, 随机同屏文本::文本(种类).号码包对象类型);
  部件().显示画布(true);
  _刷新趋势图();
  m_并组._按需自动显示并组号码();

  const int charts = static_cast<int>(m_随机.号码包映射.size());
  const int bets = r.注数.value_or(m_面板.注数());
  const QString real_bets = 随机同屏页_::每张注数文本(m_随机.号码包映射, bets);
  const QString seconds = 随机同屏页_::耗时文本(r.耗时秒);
  switch (种类) {
    case 随机任务种类::普通:
      update_status(QStringLiteral("随机同屏已生成 %1 张，每张 %2 注，耗时%3秒")
                        .arg(charts)
                        .arg(real_bets)
                        .arg(seconds));
      break;
    case 随机任务种类::V字: {
      const double best = r.最高分.value_or(0.0);
      // The wording depends on the unrounded score but the text shows it rounded: 19.6 reads as
      // the closest match with 20 points. The bet count here is the requested one, not the counted
      // one.
      update_status(
          QStringLiteral("%1 V 字图 %2 张，每张按输入注数 %3 注生成，最高分 %4，耗时%5秒")
              .arg(best >= 20.0 ? QStringLiteral("已筛选出") : QStringLiteral("已显示最接近的"))
              .arg(charts)
              .arg(bets)
              .arg(随机同屏文本::整数(best))
              .arg(seconds));
      break;
    }
    case 随机任务种类::图形:
      update_status(QStringLiteral("图形搜索已生成 %1 张，每张 %2 注，最高匹配率 %3%，耗时%4秒")
                        .arg(charts)
                        .arg(real_bets)
                        .arg(QString::number(r.最高匹配率.value_or(0.0), 'f', 1))
                        .arg(seconds));
      break;
    case 随机任务种类::指标:
      update_status(
          QStringLiteral(
              "指标搜索已生成 %1/%2 张，每张 %3 注，按%4和%5根确认窗口，最高强度 %6分，尝试 "
              "%7 次，耗时%8秒%9")
              .arg(charts)
              .arg(r.目标组数.value_or(m_面板.组数()))
              .arg(real_bets)
              .arg(随机同屏文本::K线文本(m_随机.指标K线聚合期数))
              .arg(m_随机.指标连续满足期数)
              .arg(随机同屏文本::整数(r.最高强度评分.value_or(0.0)))
              .arg(r.搜索尝试次数.value_or(0))
              .arg(seconds)
              .arg(r.是否取消.value_or(false) ? QStringLiteral("，已按停止请求结束") : QString()));
      // A search stopped early but with charts also ends here, and the closing words of the status
      // say so.
      break;
  }
}

void RandomSameScreenModule::_同步指标搜索结果显示指标(const QStringList& 条件ID列表) {
  // The settings are changed in place through the shared pointer, and the same object goes to the
  // canvas at the end. Without settings nothing is changed.
  std::shared_ptr<趋势K线参数配置> settings = 图形工作区().指标工具条().K线参数配置();
  if (!settings) return;
  auto any = [&](auto test) { return std::ranges::any_of(条件ID列表, test); };
  // One main line family is chosen, MA before EMA before BBI. The prefix test matters:
  // "ema_golden_cross" contains "ma_" but does not start with it.
  QString main;
  if (any([](const QString& id) { return id.startsWith(QStringLiteral("ma_")); })) {
    main = QStringLiteral("MA");
  } else if (any([](const QString& id) { return id.startsWith(QStringLiteral("ema_")); })) {
    main = QStringLiteral("EMA");
  } else if (any([](const QString& id) { return id.contains(QStringLiteral("bbi")); })) {
    main = QStringLiteral("BBI");
  }
  // Without such a condition the main chart keeps its setting; choosing MA or EMA turns BBI off.
  if (!main.isEmpty()) {
    settings->主图均线指标 = main;
    settings->BBI.启用 = main == QStringLiteral("BBI");
  }
  if (main == QStringLiteral("MA") || main == QStringLiteral("EMA")) {
    std::vector<均线配置项>& lines =
        main == QStringLiteral("MA") ? settings->MA均线列表 : settings->EMA均线列表;
    // Sorting pointers leaves the order of the settings' own list alone, while enabling a line
    // still reaches the original.
    std::vector<均线配置项*> sorted;
    for (均线配置项& line : lines) sorted.push_back(&line);
    std::ranges::stable_sort(sorted, {}, [](const 均线配置项* line) { return line->周期; });
    static const QStringList crosses{
        QStringLiteral("ma_dead_cross"), QStringLiteral("ema_dead_cross"),
        QStringLiteral("ma_golden_cross"), QStringLiteral("ema_golden_cross")};
    // A cross needs two lines to be visible. With periods 20, 5 and 10 a cross condition enables 5
    // and 10, any other only 5; std::min covers a shorter list. Lines already on stay on.
    const std::size_t count = any([](const QString& id) { return crosses.contains(id); }) ? 2 : 1;
    for (std::size_t i = 0; i < std::min(count, sorted.size()); ++i) sorted[i]->启用 = true;
  }
  if (any([](const QString& id) { return id.startsWith(QStringLiteral("boll_")); }))
    settings->BOLL.启用 = true;
  if (any([](const QString& id) { return id.startsWith(QStringLiteral("sar_")); }))
    settings->SAR.启用 = true;
  if (any([](const QString& id) { return id.startsWith(QStringLiteral("macd_")); }))
    settings->MACD.启用 = true;
  // The first condition with a matching prefix decides the sub-chart and ends the loop: an "rsi_"
  // ID ahead of a "cci_" one shows RSI and leaves CCI as it was.
  for (const QString& id : 条件ID列表) {
    QString sub;
    if (id.startsWith(QStringLiteral("cci_"))) {
      sub = QStringLiteral("CCI");
      settings->CCI.启用 = true;
    } else if (id.startsWith(QStringLiteral("adx_"))) {
      sub = QStringLiteral("ADX");
      settings->ADX.启用 = true;
    } else if (id.startsWith(QStringLiteral("kdj_"))) {
      sub = QStringLiteral("KDJ");
      settings->KDJ.启用 = true;
    } else if (id.startsWith(QStringLiteral("rsi_"))) {
      sub = QStringLiteral("RSI");
      settings->RSI.启用 = true;
    } else if (id.startsWith(QStringLiteral("bias_"))) {
      sub = QStringLiteral("BIAS");
      settings->BIAS.启用 = true;
    }
    if (!sub.isEmpty()) {
      settings->技术副图指标 = sub;
      settings->副图指标 = sub;
      break;
    }
  }
  // The tool bar's mirror and buttons are refreshed after the edits, so that they show the new
  // settings.
  图形工作区().指标工具条()._更新指标镜像();
  图形工作区().指标工具条()._同步指标工具按钮();
  if (NumberKLineGridChart* canvas = 部件().画布()) canvas->设置K线参数配置(settings);
  摘要检查()._刷新K线周期信息栏();
}

// ---- merge extraction side ----

std::vector<同屏位置项> RandomSameScreenModule::星级全位置列表(int 星级) {
  return 操作分类()._获取星级全位置列表(星级);
}

int RandomSameScreenModule::并组星级() const {
  return 数据().选择().星级() > 0 ? 数据().选择().星级() : 1;
}

std::optional<同屏位置项> RandomSameScreenModule::并组出图位置() {
  const int star = 并组星级();
  const 趋势页面选择& s = 数据().选择();
  // The selection is used only if it has as many indexes as the star: two indexes fit star 2 but
  // not star 3. Next comes the first position of the present charts, then the first of all
  // positions for the star, and nothing if there are none.
  if (static_cast<int>(s.位置索引列表().size()) == star) {
    return 同屏位置项{s.位置名称(), s.位置索引列表()};
  }
  if (!m_随机.位置映射.empty()) return m_随机.位置映射.front().second;
  std::vector<同屏位置项> all = 操作分类()._获取星级全位置列表(star);
  if (!all.empty()) return all.front();
  return std::nullopt;
}

void RandomSameScreenModule::绘制并组图(const 同屏位置项& 位置, const QStringList& 号码列表) {
  数据().选择().设置位置(位置.位置名称, 位置.位置索引列表);
  const QString label = QStringLiteral("并组提取");
  // The merged package replaces the charts as a single entry, and both maps must use the same
  // label. The merge source is not set here, so the merged package does not become a source
  // itself.
  m_随机.号码包映射 = {{label, 号码列表}};
  m_随机.位置映射 = {{label, 位置}};
  设置页面出图选择(趋势出图方式文字(趋势出图方式::随机同屏), QStringLiteral("并组号码包"));
  部件().显示画布(true);
  _刷新趋势图();
}

void 注册随机同屏页面() {
  // Registers a factory for the page under its module path and title, not a finished page.
  注册页面类(QStringLiteral("界面模块.随机同屏"), QStringLiteral("随机同屏"),
             页面工厂Of<随机同屏模块>());
}
