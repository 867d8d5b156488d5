#include "界面模块/随机同屏/随机同屏模块.h"

#include "common/py_math.h"
#include "common/后台任务.h"
#include "数据模块/桌面开奖查询服务.h"
#include "界面模块/主题配置.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/指标分析/画布/趋势K线画布.h"
#include "界面模块/随机同屏/random_indicator_search_dialog.h"
#include "界面模块/随机同屏/随机同屏图形搜索对话框.h"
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

const QString 忙碌文本 = QStringLiteral("随机任务正在后台执行，请稍候...");
const QString 全位置提示 = QStringLiteral("全位置同屏时按全部位置出图，组数不参与计算");

QSpinBox* 数字框(int 最小, int 最大, int 初值, int 宽度) {
  auto* box = new QSpinBox;
  box->setRange(最小, 最大);
  box->setValue(初值);
  box->setButtonSymbols(QAbstractSpinBox::NoButtons);
  box->setAlignment(Qt::AlignCenter);
  box->setFixedSize(宽度, 22);
  box->setStyleSheet(随机同屏样式::_随机数字输入框样式());
  return box;
}

QCheckBox* 复选框(const QString& 文本) {
  auto* box = new QCheckBox(文本);
  box->setStyleSheet(随机同屏样式::_随机复选框样式());
  return box;
}

QLabel* 标签(const QString& 文本, int 宽度) {
  auto* label = new QLabel(文本);
  label->setFixedWidth(宽度);
  return label;
}

QString K线文本(int 聚合期数) {
  return 聚合期数 <= 1 ? QStringLiteral("单期K线") : QStringLiteral("%1期K线").arg(聚合期数);
}

QString 周期名称(int 期数) {
  return 期数 <= 1 ? QStringLiteral("单期") : QStringLiteral("%1期").arg(期数);
}

long long 整数(double 值) { return static_cast<long long>(py_math::round_half_even(值)); }

// Seconds as the worker measured them, at most three decimals.
QString 耗时文本(std::optional<double> 秒) {
  QString text = QString::number(py_math::round_half_even(秒.value_or(0.0), 3), 'f', 3);
  while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QStringLiteral(".0"))) text.chop(1);
  return text;
}

template <class V>
std::map<QString, V> 转映射(const std::optional<标签映射<V>>& 映射) {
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

QStringList 数组文本(const nlohmann::ordered_json& 数组) {
  QStringList out;
  for (const auto& item : 数组) {
    if (item.is_string()) out << QString::fromStdString(item.get<std::string>());
  }
  return out;
}

struct 种类文本 {
  QString 趋势类型;
  QString 号码包对象类型;
  QString 无结果;
  QString 失败;
  QString 全位置无位置;
  QString 启动;
};

const 种类文本& 文本(随机任务种类 种类) {
  static const std::array<种类文本, 4> texts{{
      {趋势出图方式文字(趋势出图方式::随机同屏), QStringLiteral("随机号码包"),
       QStringLiteral("没有生成可用的随机号码包，请调整参数后重试"),
       QStringLiteral("随机号码包生成失败，请调整参数后重试"),
       QStringLiteral("当前星级没有可用于全位置同屏的位置"),
       QStringLiteral("正在后台生成随机号码包，界面可继续操作...")},
      {趋势出图方式文字(趋势出图方式::V字图), QStringLiteral("V字号码包"),
       QStringLiteral("没有筛选到可用的 V 字图，请稍后再试"),
       QStringLiteral("V 字图筛选失败，请调整参数后重试"),
       QStringLiteral("当前星级没有可用于全位置 V 字同屏的位置"),
       QStringLiteral("正在后台筛选 V 字图，界面可继续操作...")},
      {趋势出图方式文字(趋势出图方式::图形搜索), QStringLiteral("图形搜索号码包"),
       QStringLiteral("没有找到符合条件的图形，请调整匹配率后重试"),
       QStringLiteral("图形搜索失败，请调整图形或匹配率后重试"),
       QStringLiteral("当前星级没有可用于全位置图形搜索的位置"),
       QStringLiteral("正在后台执行图形搜索，界面可继续操作...")},
      {趋势出图方式文字(趋势出图方式::指标搜索), QStringLiteral("指标搜索号码包"),
       QStringLiteral("没有找到符合指标条件的图，请减少条件后重试"),
       QStringLiteral("指标搜索失败，请减少条件或调整参数后重试"),
       QStringLiteral("当前星级没有可用于全位置指标搜索的位置"), QString()},
  }};
  return texts[static_cast<std::size_t>(种类)];
}

// The bets each chart really holds: a one-star position has only ten
// numbers however many were asked for. "10", or "8-10" when charts differ.
QString 每张注数文本(const 随机号码包映射& 号码包, int 输入注数) {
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

QString 随机任务种类名称(随机任务种类 种类) {
  switch (种类) {
    case 随机任务种类::普通:
      return QStringLiteral("随机号码包");
    case 随机任务种类::V字:
      return QStringLiteral("V字图");
    case 随机任务种类::图形:
      return QStringLiteral("图形搜索");
    case 随机任务种类::指标:
      return QStringLiteral("指标搜索");
  }
  return QStringLiteral("随机号码包");
}

// What a start hands to the background: plain values and copies only.
struct RandomSameScreenModule::启动请求 {
  随机任务种类 种类 = 随机任务种类::普通;
  随机搜索公共参数 参数;
  QString 彩种代码;
  int 退期期数 = 0;
  int 读取期数 = 0;  // 0: no draws needed
  int 需要期数 = 0;
  QString 不足文本;
  QString 不足对话框文本;
  QString 图形文本;
  double 最低匹配率 = 100.0;
  指标搜索条件 条件;
};

// A finished run: the record, or the refusal when too few draws came.
struct RandomSameScreenModule::任务结局 {
  std::optional<QString> 拒绝;
  QString 拒绝对话框文本;
  随机搜索结果 结果;
};

int RandomSameScreenModule::注数默认值(int 星级) {
  switch (星级) {
    case 2:
      return 50;
    case 3:
      return 500;
    case 4:
      return 5000;
    case 5:
      return 50000;
    default:
      return 5;
  }
}

RandomSameScreenModule::RandomSameScreenModule(QWidget* parent, 趋势页面依赖 依赖)
    : TrendAnalysisModule(parent, std::move(依赖)),
      m_执行([](RandomSearchWorker& worker) { return worker.执行(); }) {
  set_module_name(模块标题);
}

RandomIndicatorSearchDialog* RandomSameScreenModule::指标搜索对话框() const { return m_指标对话框; }

RandomSameScreenModule::~RandomSameScreenModule() {
  if (m_任务[index(随机任务种类::指标)].停止) m_任务[index(随机任务种类::指标)].停止->请求取消();
}

void RandomSameScreenModule::init_ui() {
  // The random fields and the merge machinery are members, made before the
  // trend page builds its top area through _创建页面顶部参数区.
  TrendAnalysisModule::init_ui();
  set_module_name(模块标题);
  _同步随机注数默认值();
}

QFrame* RandomSameScreenModule::_创建顶部参数区() {
  using T = 主题配置;
  auto* area = new QFrame;
  area->setObjectName(QStringLiteral("随机同屏顶部参数区"));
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
  row->addWidget(创建参数面板());
  row->addWidget(m_并组._创建并组提取面板());
  row->addWidget(m_并组._创建并组显示面板());
  row->addWidget(创建动作面板());
  row->addStretch(1);
  return area;
}

QFrame* RandomSameScreenModule::创建参数面板() {
  auto* panel = new QFrame;
  panel->setObjectName(QStringLiteral("随机同屏参数面板"));
  panel->setFixedSize(128, 126);
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(9, 9, 9, 8);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(8);
  m_全位置同屏 = 随机同屏页_::复选框(QStringLiteral("全位置同屏"));
  connect(m_全位置同屏, &QCheckBox::toggled, this, [this](bool on) { _同步全位置同屏状态(on); });
  grid->addWidget(m_全位置同屏, 0, 0, 1, 2);
  m_注数 = 随机同屏页_::数字框(1, 50000, 5, 66);
  m_组数 = 随机同屏页_::数字框(1, 10, 10, 66);
  grid->addWidget(随机同屏页_::标签(QStringLiteral("注数:"), 34), 1, 0);
  grid->addWidget(m_注数, 1, 1);
  grid->addWidget(随机同屏页_::标签(QStringLiteral("组数:"), 34), 2, 0);
  grid->addWidget(m_组数, 2, 1);
  return panel;
}

QFrame* RandomSameScreenModule::创建动作面板() {
  auto* panel = new QFrame;
  panel->setObjectName(QStringLiteral("随机同屏动作面板"));
  panel->setFixedSize(224, 126);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(5);

  m_自动随机 = 随机同屏页_::复选框(QStringLiteral("开奖更新后自动随机"));
  connect(m_自动随机, &QCheckBox::toggled, this, [this](bool on) {
    update_status(on ? QStringLiteral("已开启开奖更新后自动随机")
                     : QStringLiteral("已关闭开奖更新后自动随机"));
  });
  layout->addWidget(m_自动随机);

  auto* second = new QHBoxLayout;
  second->setSpacing(5);
  m_中换或连挂 = 随机同屏页_::复选框(QStringLiteral("中换或连挂"));
  m_期才换号 = 随机同屏页_::数字框(1, 999, 8, 42);
  second->addWidget(m_中换或连挂);
  second->addWidget(m_期才换号);
  second->addWidget(随机同屏页_::标签(QStringLiteral("期才换号"), 52));
  second->addStretch(1);
  layout->addLayout(second);

  auto* third = new QHBoxLayout;
  third->setSpacing(4);
  m_翻组按钮 = {随机同屏样式::_随机小按钮(QStringLiteral("◀"), 24),
                随机同屏样式::_随机小按钮(QStringLiteral("▶"), 24),
                随机同屏样式::_随机小按钮(QStringLiteral("▶▌"), 28)};
  for (QPushButton* button : m_翻组按钮) {
    connect(button, &QPushButton::clicked, this, [this] { _启动随机趋势图任务(); });
    third->addWidget(button);
  }
  m_随机按钮 = new QPushButton(QStringLiteral("随机"));
  m_随机按钮->setFixedSize(62, 24);
  m_随机按钮->setCursor(Qt::PointingHandCursor);
  m_随机按钮->setStyleSheet(随机同屏样式::_随机主按钮样式());
  connect(m_随机按钮, &QPushButton::clicked, this, [this] { _启动随机趋势图任务(); });
  third->addWidget(m_随机按钮);
  third->addStretch(1);
  layout->addLayout(third);

  auto* fourth = new QHBoxLayout;
  fourth->setSpacing(5);
  m_V字按钮 = 随机同屏样式::_随机小按钮(QStringLiteral("V字图"), 58);
  m_指标按钮 = 随机同屏样式::_随机小按钮(QStringLiteral("指标搜索"), 68);
  m_图形按钮 = 随机同屏样式::_随机小按钮(QStringLiteral("图形搜索"), 68);
  connect(m_V字按钮, &QPushButton::clicked, this, [this] { _启动V字趋势图任务(); });
  connect(m_指标按钮, &QPushButton::clicked, this, [this] { _open_indicator_search_dialog(); });
  connect(m_图形按钮, &QPushButton::clicked, this, [this] { _open_pattern_search_dialog(); });
  fourth->addWidget(m_V字按钮);
  fourth->addWidget(m_指标按钮);
  fourth->addWidget(m_图形按钮);
  fourth->addStretch(1);
  layout->addLayout(fourth);
  return panel;
}

// ---- trend page hooks ----

void RandomSameScreenModule::_星级切换前(int 星级) {
  if (星级 > 0) _同步随机注数默认值(星级);
}

void RandomSameScreenModule::_趋势选择状态已重置() { _清空随机状态(); }

趋势刷新快照 RandomSameScreenModule::_创建趋势刷新快照(int 期数, const QString& 计算指标名称,
                                                       const QString& 显示指标名称) const {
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
  if (原聚合期数 == 新聚合期数 || 选择().输出().出图方式() != 趋势出图方式::指标搜索 ||
      m_随机.号码包映射.empty()) {
    return;
  }
  _清空随机趋势图();
  update_status(QStringLiteral("K线周期已从%1切换为%2，原指标搜索结果已清空，请重新搜索。")
                    .arg(随机同屏页_::周期名称(原聚合期数), 随机同屏页_::周期名称(新聚合期数)));
}

void RandomSameScreenModule::update_data(const 页面刷新上下文& context) {
  TrendAnalysisModule::update_data(context);
  if (!m_自动随机 || !m_自动随机->isChecked() || 选择().星级() <= 0) return;
  if (m_全位置同屏->isChecked() || !选择().位置索引列表().empty()) _启动随机趋势图任务();
}

bool RandomSameScreenModule::重置为新工作页签() {
  const bool done = TrendAnalysisModule::重置为新工作页签();
  _清空随机状态();
  m_并组._清空并组提取选择();
  m_全位置同屏->setChecked(false);
  m_组数->setValue(10);
  m_组数->setEnabled(true);
  m_注数->setValue(注数默认值(1));
  return done;
}

// ---- state ----

void RandomSameScreenModule::_清空随机状态() {
  m_随机 = 随机同屏选择{};
  m_并组.清空来源();
}

void RandomSameScreenModule::_清空随机趋势图() {
  _清空随机状态();
  m_并组._清空并组号码显示();
  选择().取消输出();
  出图结果().清空();
  if (NumberKLineGridChart* canvas = 画布()) {
    canvas->设置理论周期映射({});
    canvas->设置标题上下文(QString(), {});
    canvas->设置数据(std::make_shared<const 画布K线组>(), 彩种名称(), 模块标题, 0);
    canvas->清除图表聚焦();
  }
  显示画布(false);
  _更新趋势数据摘要(0, QStringLiteral("--"), nullptr, nullptr);
  _刷新K线周期信息栏();
  update_status(QStringLiteral("随机同屏趋势图已清空"));
}

void RandomSameScreenModule::_同步随机注数默认值(std::optional<int> 星级) {
  const int star = 星级.value_or(选择().星级() > 0 ? 选择().星级() : 1);
  if (m_注数) m_注数->setValue(注数默认值(star));
}

void RandomSameScreenModule::_同步全位置同屏状态(bool 是否选中) {
  m_组数->setEnabled(!是否选中 && !_随机后台任务正在运行());
  m_组数->setToolTip(是否选中 ? 随机同屏页_::全位置提示 : QString());
  update_status(是否选中 ? QStringLiteral("全位置同屏已开启，组数不参与计算")
                         : QStringLiteral("全位置同屏已关闭"));
}

bool RandomSameScreenModule::_随机后台任务正在运行() const {
  return std::ranges::any_of(m_任务, [](const 任务记录& t) { return t.运行中; });
}

void RandomSameScreenModule::_设置随机搜索忙碌状态(bool 忙碌) {
  const bool on = !忙碌;
  for (QPushButton* button : m_翻组按钮) button->setEnabled(on);
  for (QWidget* widget : std::initializer_list<QWidget*>{
           m_随机按钮, m_V字按钮, m_图形按钮, m_指标按钮, m_注数, m_组数, m_全位置同屏}) {
    if (widget != nullptr) widget->setEnabled(on);
  }
  K线周期工具条().设置周期选择可用(on);
  指标工具条().设置按钮可用(on);
  if (!忙碌) {
    const bool full = m_全位置同屏->isChecked();
    m_组数->setEnabled(!full);
    m_组数->setToolTip(full ? 随机同屏页_::全位置提示 : QString());
  }
}

// ---- starting ----

std::optional<RandomSameScreenModule::启动请求> RandomSameScreenModule::准备启动(
    随机任务种类 种类) {
  const bool indicator = 种类 == 随机任务种类::指标;
  auto refuse = [this, indicator](const QString& status, const QString& dialog) {
    update_status(status);
    if (indicator && m_指标对话框) m_指标对话框->set_running(false, dialog);
    return std::nullopt;
  };
  const 趋势页面选择& s = 选择();
  if (s.星级() <= 0) {
    return refuse(QStringLiteral("请先选择星级"), QStringLiteral("请先在随机同屏顶部选择星级。"));
  }
  const bool full = m_全位置同屏->isChecked();
  if (!full && s.位置索引列表().empty()) {
    _恢复默认单位置();
    if (s.位置索引列表().empty()) {
      return refuse(QStringLiteral("请先选择位置"), QStringLiteral("请先选择位置。"));
    }
  }
  启动请求 request;
  request.种类 = 种类;
  request.参数.星级 = s.星级();
  request.参数.注数 = m_注数->value();
  request.参数.组数 = m_组数->value();
  request.参数.是否全位置同屏 = full;
  request.参数.单位置名称 = s.位置名称();
  request.参数.单位置索引列表 = s.位置索引列表();
  request.参数.最大同屏图数 = _最大同屏图数;
  if (full) {
    request.参数.位置列表 = 操作分类()._获取星级全位置列表(s.星级());
    if (request.参数.位置列表.empty()) {
      return refuse(随机同屏页_::文本(种类).全位置无位置,
                    随机同屏页_::文本(种类).全位置无位置 + QStringLiteral("。"));
    }
  }
  request.彩种代码 = 彩种代码();
  request.退期期数 = std::max(0, K线周期工具条().当前退期期数());
  return request;
}

void RandomSameScreenModule::_启动随机趋势图任务() {
  if (_随机后台任务正在运行()) {
    update_status(随机同屏页_::忙碌文本);
    return;
  }
  if (auto request = 准备启动(随机任务种类::普通)) 启动任务(std::move(*request));
}

void RandomSameScreenModule::_启动V字趋势图任务() {
  if (_随机后台任务正在运行()) {
    update_status(随机同屏页_::忙碌文本);
    return;
  }
  auto request = 准备启动(随机任务种类::V字);
  if (!request) return;
  request->读取期数 = std::min(80, _获取期数());
  request->需要期数 = 8;
  request->不足文本 = QStringLiteral("历史数据不足，暂时无法筛选 V 字图");
  启动任务(std::move(*request));
}

void RandomSameScreenModule::_open_pattern_search_dialog() {
  RandomPatternSearchDialog dialog(this);
  const bool accepted =
      m_运行图形对话框 ? m_运行图形对话框(dialog) : dialog.exec() == QDialog::Accepted;
  if (!accepted) return;
  const 图形搜索设置 settings = dialog.get_settings();
  _start_pattern_search_task(settings.pattern, settings.match_rate);
}

void RandomSameScreenModule::_start_pattern_search_task(const QString& pattern_text,
                                                        double match_rate) {
  if (_随机后台任务正在运行()) {
    update_status(随机同屏页_::忙碌文本);
    return;
  }
  const QString pattern = normalize_pattern_text(pattern_text);
  if (!pattern.contains(QLatin1Char('0')) && !pattern.contains(QLatin1Char('1'))) {
    update_status(QStringLiteral("请输入至少一个 0 或 1，1 表示命中，0 表示未中"));
    return;
  }
  auto request = 准备启动(随机任务种类::图形);
  if (!request) return;
  const int length = static_cast<int>(pattern.size());
  request->读取期数 = std::max(length, std::min(_获取期数(), std::max(80, length)));
  request->需要期数 = length;
  request->不足文本 = QStringLiteral("历史数据不足，需要最近 %1 期才能搜索").arg(length);
  request->图形文本 = pattern;
  request->最低匹配率 = match_rate;
  启动任务(std::move(*request));
}

void RandomSameScreenModule::_open_indicator_search_dialog() {
  if (!m_指标对话框) {
    m_指标对话框 = new RandomIndicatorSearchDialog(this);
    connect(
        m_指标对话框, &RandomIndicatorSearchDialog::start_requested, this,
        [this](const QStringList& ids, int period) { _start_indicator_search_task(ids, period); });
    connect(m_指标对话框, &RandomIndicatorSearchDialog::stop_requested, this,
            [this] { _stop_indicator_search_task(); });
    connect(m_指标对话框, &QDialog::finished, this,
            [this] { _clear_indicator_search_dialog_if_idle(); });
  }
  m_指标对话框->set_running(m_任务[index(随机任务种类::指标)].运行中);
  m_指标对话框->show();
  m_指标对话框->raise();
  m_指标对话框->activateWindow();
}

void RandomSameScreenModule::_clear_indicator_search_dialog_if_idle() {
  if (m_任务[index(随机任务种类::指标)].运行中 || !m_指标对话框) return;
  m_指标对话框->deleteLater();
  m_指标对话框 = nullptr;
}

void RandomSameScreenModule::_start_indicator_search_task(const QStringList& condition_ids,
                                                          int period_count) {
  if (_随机后台任务正在运行()) {
    update_status(随机同屏页_::忙碌文本);
    if (m_指标对话框) {
      m_指标对话框->set_running(false,
                                QStringLiteral("已有随机任务正在执行，请稍候再开始指标搜索。"));
    }
    return;
  }
  QStringList ids;
  for (const QString& id : condition_ids) {
    if (!id.trimmed().isEmpty()) ids << id.trimmed();
  }
  if (ids.isEmpty()) {
    update_status(QStringLiteral("请至少勾选一个指标条件"));
    if (m_指标对话框) m_指标对话框->set_running(false, QStringLiteral("请至少勾选一个指标条件。"));
    return;
  }
  auto request = 准备启动(随机任务种类::指标);
  if (!request) return;
  request->读取期数 = std::min(_获取期数(), 400);
  request->需要期数 = 140;
  request->不足文本 = QStringLiteral("历史数据不足，暂时无法执行指标搜索");
  request->不足对话框文本 = QStringLiteral("历史数据不足，暂时无法执行指标搜索。");
  request->条件.条件ID列表 = ids;
  request->条件.连续满足期数 = std::clamp(period_count, 1, 20);
  request->条件.K线聚合期数 = std::max(1, K线周期工具条().K线聚合期数());
  if (const auto settings = K线参数配置()) request->条件.K线参数配置 = *settings;
  启动任务(std::move(*request));
}

void RandomSameScreenModule::_stop_indicator_search_task() {
  任务记录& task = m_任务[index(随机任务种类::指标)];
  if (!task.运行中 || !task.停止) {
    if (m_指标对话框)
      m_指标对话框->set_running(false, QStringLiteral("当前没有正在运行的指标搜索。"));
    return;
  }
  task.停止->请求取消();
  if (m_指标对话框) m_指标对话框->set_stopping();
  update_status(QStringLiteral("正在停止指标搜索，请稍候..."));
}

void RandomSameScreenModule::启动任务(启动请求 请求) {
  const 随机任务种类 kind = 请求.种类;
  任务记录& task = m_任务[index(kind)];
  const long long number = ++task.编号;
  task.运行中 = true;
  task.停止 = kind == 随机任务种类::指标 ? std::make_shared<取消令牌>() : nullptr;
  _设置随机搜索忙碌状态(true);
  if (kind == 随机任务种类::指标) {
    const QString kline = 随机同屏页_::K线文本(请求.条件.K线聚合期数);
    const int window = 请求.条件.连续满足期数;
    update_status(QStringLiteral("正在后台按%1和%2根确认窗口搜索随机图，界面可继续操作...")
                      .arg(kline)
                      .arg(window));
    if (m_指标对话框) {
      m_指标对话框->set_running(
          true, QStringLiteral("正在按%1搜索：状态连续%2根，事件在最近%2根内出现...")
                    .arg(kline)
                    .arg(window));
    }
  } else {
    update_status(随机同屏页_::文本(kind).启动);
  }

  std::shared_ptr<const 桌面开奖查询服务> service = 数据服务();
  std::shared_ptr<取消令牌> stop = task.停止;
  QPointer<RandomSameScreenModule> guard(this);
  const 后台任务::投递目标 post(this);
  随机搜索执行函数 run = m_执行;
  后台任务::运行(
      this,
      [request = std::move(请求), number, service, stop, guard, post, run](const 取消令牌&) {
        任务结局 outcome;
        std::vector<开奖数据行> rows;
        if (request.读取期数 > 0) {
          开奖数据行列表 read;
          if (service)
            read = service->读取趋势历史数据(request.彩种代码, request.读取期数, request.退期期数);
          if (read) rows.assign(read->begin(), read->end());
          if (static_cast<int>(rows.size()) < request.需要期数) {
            outcome.拒绝 = request.不足文本;
            outcome.拒绝对话框文本 = request.不足对话框文本;
            return outcome;
          }
        }
        std::unique_ptr<RandomSearchWorker> worker;
        switch (request.种类) {
          case 随机任务种类::普通:
            worker = std::make_unique<SuiJiPuTongSouSuoWorker>(number, request.参数);
            break;
          case 随机任务种类::V字:
            worker = std::make_unique<SuiJiVZiSouSuoWorker>(number, request.参数, std::move(rows));
            break;
          case 随机任务种类::图形:
            worker = std::make_unique<SuiJiTuXingSouSuoWorker>(
                number, request.参数, std::move(rows), request.图形文本, request.最低匹配率);
            break;
          case 随机任务种类::指标:
            worker = std::make_unique<SuiJiZhiBiaoSouSuoWorker>(number, request.参数,
                                                                std::move(rows), request.条件);
            break;
        }
        取消令牌::登记 registration;
        if (auto* indicator = qobject_cast<SuiJiZhiBiaoSouSuoWorker*>(worker.get())) {
          // Progress goes to the page's thread; a report after the page is gone is dropped.
          QObject::connect(indicator, &SuiJiZhiBiaoSouSuoWorker::jin_du_ti_shi,
                           [guard, post, number](const RandomIndicatorProgress& progress) {
                             post([guard, number, progress] {
                               if (guard) guard->处理指标进度(number, progress);
                             });
                           });
          if (stop) registration = stop->在取消时([indicator] { indicator->request_cancel(); });
        }
        outcome.结果 = run(*worker);
        return outcome;
      },
      [this, kind, number](任务结局 outcome) {
        处理结局(kind, number, std::move(outcome));
        清理任务(kind, number);
      },
      [this, kind, number](std::exception_ptr) {
        处理失败(kind, number);
        清理任务(kind, number);
      });
}

// ---- results ----

void RandomSameScreenModule::处理结局(随机任务种类 种类, long long 编号, 任务结局 结局) {
  if (编号 != m_任务[index(种类)].编号) return;
  const bool indicator = 种类 == 随机任务种类::指标;
  if (结局.拒绝) {
    update_status(*结局.拒绝);
    if (indicator && m_指标对话框) {
      m_指标对话框->set_running(false,
                                结局.拒绝对话框文本.isEmpty() ? *结局.拒绝 : 结局.拒绝对话框文本);
    }
    return;
  }
  const 随机搜索结果& r = 结局.结果;
  if (r.任务编号.value_or(-1) != 编号) return;
  if (!r.是否成功) {
    QString text = 随机同屏页_::文本(种类).无结果;
    if ((种类 == 随机任务种类::图形 || indicator) && r.错误信息 && !r.错误信息->isEmpty()) {
      text = *r.错误信息;
    }
    update_status(text);
    if (indicator && m_指标对话框) m_指标对话框->set_running(false, text);
    return;
  }
  应用结果(种类, r);
  if (indicator && m_指标对话框) {
    const int made = r.号码包映射 ? static_cast<int>(r.号码包映射->size()) : 0;
    m_指标对话框->set_running(false,
                              QStringLiteral("指标搜索完成：按%1、%2根确认窗口，已生成 %3/%4 张。")
                                  .arg(随机同屏页_::K线文本(std::max(1, r.K线聚合期数.value_or(1))))
                                  .arg(std::max(1, r.连续满足期数.value_or(1)))
                                  .arg(made)
                                  .arg(r.目标组数.value_or(m_组数->value())));
  }
}

void RandomSameScreenModule::处理失败(随机任务种类 种类, long long 编号) {
  (void)编号;  // failures carry no task number and are not filtered
  const QString text = 随机同屏页_::文本(种类).失败;
  update_status(text);
  if (种类 == 随机任务种类::指标 && m_指标对话框) m_指标对话框->set_running(false, text);
}

void RandomSameScreenModule::清理任务(随机任务种类 种类, long long 编号) {
  任务记录& task = m_任务[index(种类)];
  if (编号 != task.编号) return;
  task.运行中 = false;
  task.停止.reset();
  _设置随机搜索忙碌状态(false);
  if (种类 == 随机任务种类::指标 && m_指标对话框) {
    m_指标对话框->set_running(false, m_指标对话框->status_label()->text());
  }
}

void RandomSameScreenModule::处理指标进度(long long 编号, const RandomIndicatorProgress& 进度) {
  if (编号 != m_任务[index(随机任务种类::指标)].编号) return;
  if (m_指标对话框) m_指标对话框->update_progress(进度);
  const QString progress = 进度.目标数量 > 0
                               ? QStringLiteral("%1/%2").arg(进度.已找到).arg(进度.目标数量)
                               : QString::number(进度.已找到);
  QString text = QStringLiteral("指标搜索中：按%1、%2根确认窗口，已找到 %3 张，已尝试 %4 次")
                     .arg(随机同屏页_::K线文本(std::max(1, 进度.K线聚合期数)))
                     .arg(std::max(1, 进度.连续满足期数))
                     .arg(progress)
                     .arg(进度.尝试次数);
  if (!进度.当前位置.isEmpty()) text += QStringLiteral("，当前位置：") + 进度.当前位置;
  if (进度.最高强度评分 > 0)
    text += QStringLiteral("，最高强度 %1分").arg(随机同屏页_::整数(进度.最高强度评分));
  update_status(text);
}

void RandomSameScreenModule::设置页面出图选择(const QString& 趋势类型, const QString& 对象类型) {
  趋势选择 output = 趋势选择::新输出(趋势类型);
  output.号码包对象类型 = 对象类型;
  选择().设置输出(std::move(output));
  出图结果().清空图表口径映射();
}

void RandomSameScreenModule::应用结果(随机任务种类 种类, const 随机搜索结果& r) {
  随机号码包映射 packages = r.号码包映射.value_or(随机号码包映射{});
  if (packages.empty()) {
    update_status(随机同屏页_::文本(种类).无结果);
    return;
  }
  std::vector<std::pair<QString, 同屏位置项>> positions =
      r.位置映射.value_or(标签映射<同屏位置项>{});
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
  if (种类 == 随机任务种类::指标)
    _同步指标搜索结果显示指标(随机同屏页_::数组文本(m_随机.指标条件ID列表));
  m_并组.设置来源号码包(packages);

  if (r.当前位置名称 && !r.当前位置名称->isEmpty()) 选择().设置位置名称(*r.当前位置名称);
  选择().设置位置索引列表(r.当前位置索引列表.value_or(std::vector<int>{}));
  if (m_全位置同屏->isChecked()) {
    QStringList names;
    for (const auto& [label, position] : positions) names << position.位置名称;
    顶部控制区().选中位置(names);
  }
  _退出画布单图聚焦();
  设置页面出图选择(随机同屏页_::文本(种类).趋势类型, 随机同屏页_::文本(种类).号码包对象类型);
  显示画布(true);
  _刷新趋势图();
  m_并组._按需自动显示并组号码();

  const int charts = static_cast<int>(m_随机.号码包映射.size());
  const int bets = r.注数.value_or(m_注数->value());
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
      update_status(
          QStringLiteral("%1 V 字图 %2 张，每张按输入注数 %3 注生成，最高分 %4，耗时%5秒")
              .arg(best >= 20.0 ? QStringLiteral("已筛选出") : QStringLiteral("已显示最接近的"))
              .arg(charts)
              .arg(bets)
              .arg(随机同屏页_::整数(best))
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
              .arg(r.目标组数.value_or(m_组数->value()))
              .arg(real_bets)
              .arg(随机同屏页_::K线文本(m_随机.指标K线聚合期数))
              .arg(m_随机.指标连续满足期数)
              .arg(随机同屏页_::整数(r.最高强度评分.value_or(0.0)))
              .arg(r.搜索尝试次数.value_or(0))
              .arg(seconds)
              .arg(r.是否取消.value_or(false) ? QStringLiteral("，已按停止请求结束") : QString()));
      break;
  }
}

void RandomSameScreenModule::_同步指标搜索结果显示指标(const QStringList& 条件ID列表) {
  std::shared_ptr<趋势K线参数配置> settings = 指标工具条().K线参数配置();
  if (!settings) return;
  auto any = [&](auto test) { return std::ranges::any_of(条件ID列表, test); };
  QString main;
  if (any([](const QString& id) { return id.startsWith(QStringLiteral("ma_")); })) {
    main = QStringLiteral("MA");
  } else if (any([](const QString& id) { return id.startsWith(QStringLiteral("ema_")); })) {
    main = QStringLiteral("EMA");
  } else if (any([](const QString& id) { return id.contains(QStringLiteral("bbi")); })) {
    main = QStringLiteral("BBI");
  }
  if (!main.isEmpty()) {
    settings->主图均线指标 = main;
    settings->BBI.启用 = main == QStringLiteral("BBI");
  }
  if (main == QStringLiteral("MA") || main == QStringLiteral("EMA")) {
    std::vector<均线配置项>& lines =
        main == QStringLiteral("MA") ? settings->MA均线列表 : settings->EMA均线列表;
    std::vector<均线配置项*> sorted;
    for (均线配置项& line : lines) sorted.push_back(&line);
    std::ranges::stable_sort(sorted, {}, [](const 均线配置项* line) { return line->周期; });
    static const QStringList crosses{
        QStringLiteral("ma_dead_cross"), QStringLiteral("ema_dead_cross"),
        QStringLiteral("ma_golden_cross"), QStringLiteral("ema_golden_cross")};
    const std::size_t count = any([](const QString& id) { return crosses.contains(id); }) ? 2 : 1;
    for (std::size_t i = 0; i < std::min(count, sorted.size()); ++i) sorted[i]->启用 = true;
  }
  if (any([](const QString& id) { return id.startsWith(QStringLiteral("boll_")); }))
    settings->BOLL.启用 = true;
  if (any([](const QString& id) { return id.startsWith(QStringLiteral("sar_")); }))
    settings->SAR.启用 = true;
  if (any([](const QString& id) { return id.startsWith(QStringLiteral("macd_")); }))
    settings->MACD.启用 = true;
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
  指标工具条()._更新指标镜像();
  指标工具条()._同步指标工具按钮();
  if (NumberKLineGridChart* canvas = 画布()) canvas->设置K线参数配置(settings);
  _刷新K线周期信息栏();
}

// ---- merge extraction side ----

int RandomSameScreenModule::并组星级() const { return 选择().星级() > 0 ? 选择().星级() : 1; }

std::optional<同屏位置项> RandomSameScreenModule::并组出图位置() {
  const int star = 并组星级();
  const 趋势页面选择& s = 选择();
  if (static_cast<int>(s.位置索引列表().size()) == star) {
    return 同屏位置项{s.位置名称(), s.位置索引列表()};
  }
  if (!m_随机.位置映射.empty()) return m_随机.位置映射.front().second;
  std::vector<同屏位置项> all = 操作分类()._获取星级全位置列表(star);
  if (!all.empty()) return all.front();
  return std::nullopt;
}

void RandomSameScreenModule::绘制并组图(const 同屏位置项& 位置, const QStringList& 号码列表) {
  选择().设置位置(位置.位置名称, 位置.位置索引列表);
  const QString label = QStringLiteral("并组提取");
  m_随机.号码包映射 = {{label, 号码列表}};
  m_随机.位置映射 = {{label, 位置}};
  设置页面出图选择(趋势出图方式文字(趋势出图方式::随机同屏), QStringLiteral("并组号码包"));
  显示画布(true);
  _刷新趋势图();
}

void 注册随机同屏页面() {
  注册页面类(QStringLiteral("界面模块.随机同屏"), QStringLiteral("随机同屏"),
             页面工厂Of<随机同屏模块>());
}
