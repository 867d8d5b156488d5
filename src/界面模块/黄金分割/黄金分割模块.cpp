#include "界面模块/黄金分割/黄金分割模块.h"

#include "common/软件设置.h"
#include "数据模块/桌面开奖查询服务.h"
#include "数据模块/趋势图表号码规则.h"
#include "界面模块/主题配置.h"
#include "界面模块/基础架构/page_registry.h"
#include "界面模块/指标分析/画布/趋势K线画布.h"
#include "界面模块/指标分析/页面/趋势分析样式.h"
#include "界面模块/通用组件/外部号码文本框.h"
#include "界面模块/黄金分割/黄金分割参数面板.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace 黄金分割页 {
namespace {

const QString 自动优选任务类型 = QStringLiteral("黄金自动优选");

}  // namespace
}  // namespace 黄金分割页

namespace 页 = 黄金分割页;

GoldenSectionModule::GoldenSectionModule(QWidget* parent, 趋势页面依赖 依赖)
    : TrendAnalysisModule(parent, std::move(依赖)) {
  set_module_name(模块标题);
}

void GoldenSectionModule::初始化黄金状态() {
  m_分割 = {};
  m_规则 = QStringLiteral("5中4");
  m_大底.重置();
  _作废黄金自动优选任务();
  m_起点.重置();
}

void GoldenSectionModule::init_ui() {
  初始化黄金状态();
  TrendAnalysisModule::init_ui();
  set_module_name(模块标题);
  if (NumberKLineGridChart* canvas = 画布()) {
    canvas->设置最大同屏图数(_最大同屏图数);
    canvas->设置右键菜单隐藏动作({QStringLiteral("黄金分割")});
  }
  同步黄金页面外观();
}

void GoldenSectionModule::同步黄金页面外观() {
  _同步黄金星级显示();
  _确保黄金默认星级可用();
  m_大底.刷新大底注数();
}

// ---- panels ----

QFrame* GoldenSectionModule::_创建顶部参数区() {
  auto* frame = new 黄金顶部参数区;
  frame->setObjectName(QStringLiteral("黄金分割顶部参数区"));
  frame->setStyleSheet(黄金分割参数面板::顶部参数区样式());
  auto* layout = new QHBoxLayout(frame);
  layout->setContentsMargins(黄金面板尺寸::行左右边距, 黄金面板尺寸::行上下边距,
                             黄金面板尺寸::行左右边距, 黄金面板尺寸::行上下边距);
  layout->setSpacing(黄金面板尺寸::面板间距);
  m_面板部件.面板行 = layout;
  layout->addWidget(_创建规则面板(), 0, Qt::AlignTop);
  layout->addWidget(m_大底.创建大底面板(m_面板部件), 0, Qt::AlignTop);
  layout->addWidget(m_大底.创建搜索面板(m_面板部件), 0, Qt::AlignTop);
  layout->addStretch(1);
  // The frame takes what the star column leaves: at least the compact
  // panels, and the designed ones once they fit.
  frame->setMinimumWidth(黄金面板行所需宽度(黄金面板布局::紧凑) + 2);  // and its 1 px border
  frame->设置宽度变化回调([this](int width) { _选择黄金面板布局(width); });
  return frame;
}

void GoldenSectionModule::_选择黄金面板布局(int 行宽度) {
  const 黄金面板布局 layout = 按宽度选择黄金面板布局(行宽度);
  if (layout == m_面板布局) return;
  m_面板布局 = layout;
  应用黄金面板布局(m_面板部件, layout);
}

QFrame* GoldenSectionModule::_创建规则面板() {
  黄金分割参数面板::规则面板部件 部件 = 黄金分割参数面板::创建规则面板();
  m_面板部件.规则面板 = 部件.面板;
  m_面板部件.规则网格 = 部件.规则网格;
  for (const auto& [text, button] : 部件.规则按钮) {
    connect(button, &QPushButton::clicked, this, [this, text] { _应用黄金分割规则出图(text); });
    m_规则按钮[text] = button;
    m_面板部件.规则按钮.push_back(button);
  }
  m_起点按钮 = 部件.起点按钮;
  connect(m_起点按钮.at(QStringLiteral("<")), &QPushButton::clicked, this,
          [this] { _移动黄金分割起点(-1); });
  connect(m_起点按钮.at(QStringLiteral(">")), &QPushButton::clicked, this,
          [this] { _移动黄金分割起点(1); });
  connect(m_起点按钮.at(QStringLiteral("|<")), &QPushButton::clicked, this,
          [this] { _重置黄金分割起点(); });
  m_反集 = 部件.反集;
  m_自动优选 = 部件.自动优选;
  m_提取框 = 部件.提取框;
  connect(m_提取框, &QComboBox::currentIndexChanged, this,
          [this](int index) { _处理黄金号码提取选择(index); });
  _设置黄金规则选中状态(m_规则);
  return 部件.面板;
}

QPushButton* GoldenSectionModule::黄金规则按钮(const QString& 规则) const {
  const auto it = m_规则按钮.find(规则);
  return it == m_规则按钮.end() ? nullptr : it->second;
}

QPushButton* GoldenSectionModule::黄金起点按钮(const QString& 文本) const {
  const auto it = m_起点按钮.find(文本);
  return it == m_起点按钮.end() ? nullptr : it->second;
}

void GoldenSectionModule::_设置黄金规则选中状态(const QString& 规则) {
  for (const auto& [text, button] : m_规则按钮) button->setChecked(text == 规则);
}

// ---- stars and positions ----

int GoldenSectionModule::_当前黄金位置数量() const {
  const 趋势页面选择& s = 选择();
  if (!s.位置索引列表().empty()) return static_cast<int>(s.位置索引列表().size());
  const int star = s.星级() == 0 ? 5 : s.星级();
  return std::clamp(star, 2, 5);
}

void GoldenSectionModule::_同步黄金星级显示() {
  const int highest = _获取当前彩种最大星级();
  顶部控制区().设置星级按钮可见范围(2, highest);
}

void GoldenSectionModule::_确保黄金默认星级可用() {
  const int highest = _获取当前彩种最大星级();
  if (highest < 2) return;
  const 趋势页面选择& s = 选择();
  if (s.星级() >= 2 && s.星级() <= highest && !s.位置名称().isEmpty()) return;
  _切换星级(std::min(5, highest));
}

void GoldenSectionModule::_切换星级(int 星级) {
  const int highest = _获取当前彩种最大星级();
  if (星级 < 2) {
    update_status(QStringLiteral("黄金分割从二星开始使用，请选择二星到五星"));
    return;
  }
  if (星级 > highest) {
    update_status(QStringLiteral("当前彩种最多支持%1星").arg(highest));
    return;
  }
  TrendAnalysisModule::_切换星级(星级);
  _重置黄金状态();
  顶部控制区().勾选星级按钮(星级);
  _同步黄金星级显示();
  m_大底.刷新大底注数();
  m_大底.同步默认搜索注数();
}

bool GoldenSectionModule::_确保黄金出图位置() {
  const int highest = _获取当前彩种最大星级();
  if (highest < 2) {
    update_status(QStringLiteral("当前彩种暂不支持黄金分割"));
    return false;
  }
  const 趋势页面选择& s = 选择();
  if (s.星级() < 2 || s.星级() > highest || s.位置名称().isEmpty()) {
    _切换星级(std::min(5, highest));
  }
  if (s.位置名称().isEmpty()) {
    update_status(QStringLiteral("请先选择二星到五星的位置"));
    return false;
  }
  return true;
}

// The golden part of the selection reset: everything but the rule.
void GoldenSectionModule::_重置黄金状态() {
  _清空黄金分割出图状态();
  m_大底.设置来源名称(QStringLiteral("大底"));
  _作废黄金自动优选任务();
  m_起点.重置();
}

// The box changed under the split: the choice and the split drawn from it go.
void GoldenSectionModule::黄金大底已变化() {
  _作废黄金自动优选任务();
  m_起点.重置();
  _清空黄金分割出图状态();
}

void GoldenSectionModule::update_data(const 页面刷新上下文& context) {
  TrendAnalysisModule::update_data(context);
  // A lottery with fewer digits reset the trend selection: the split goes too.
  if (选择().位置名称().isEmpty() && !m_分割.为空()) _重置黄金状态();
  同步黄金页面外观();
}

bool GoldenSectionModule::重置为新工作页签() {
  TrendAnalysisModule::重置为新工作页签();
  初始化黄金状态();
  if (m_反集 != nullptr) m_反集->setChecked(false);
  if (m_自动优选 != nullptr) m_自动优选->setChecked(true);
  _设置黄金规则选中状态(m_规则);
  同步黄金页面外观();
  m_大底.同步默认搜索注数(true);
  return true;
}

// ---- base set and split ----

std::pair<QStringList, QString> GoldenSectionModule::_获取黄金分割基础号码包(int 位置数量) const {
  const QStringList boxed = m_大底.大底号码包(位置数量);
  if (!boxed.isEmpty()) {
    const QString& source = m_大底.来源名称();
    return {boxed, source.isEmpty() ? QStringLiteral("大底") : source};
  }
  return {黄金分割::号码空间(位置数量), QStringLiteral("完整单式")};
}

void GoldenSectionModule::_刷新界面事件() {
  // Paints the status first; clicks wait, so a rule cannot start inside another.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void GoldenSectionModule::_应用黄金分割规则出图(const QString& 规则文本) {
  if (m_出图中) {
    // A click that arrived while a split runs: the running rule stays ticked.
    _设置黄金规则选中状态(m_规则);
    return;
  }
  m_出图中 = true;
  struct 结束 {
    bool& flag;
    ~结束() { flag = false; }
  } done{m_出图中};

  if (!_确保黄金出图位置()) {
    _设置黄金规则选中状态(m_规则);
    return;
  }
  const auto [n, m] = 黄金分割::解析规则文本(规则文本);
  if (n <= 0 || m <= 0) {
    _设置黄金规则选中状态(m_规则);
    update_status(QStringLiteral("黄金分割规则格式不正确"));
    return;
  }
  if (m != n - 1) {
    _设置黄金规则选中状态(m_规则);
    update_status(QStringLiteral("黄金分割只支持 N中N-1 的分组排除模式"));
    return;
  }
  m_规则 = 规则文本;
  _设置黄金规则选中状态(m_规则);
  const int k = _当前黄金位置数量();
  auto [base, source] = _获取黄金分割基础号码包(k);
  if (base.isEmpty()) return;

  黄金出图请求 request{规则文本, n, m, std::move(base), std::move(source)};
  // A click replaces a choice still running for an earlier one.
  _作废黄金自动优选任务();
  m_起点.清空自动状态文本();
  if (m_自动优选 != nullptr && m_自动优选->isChecked()) {
    m_起点.清空手动状态文本();
    update_status(QStringLiteral("正在自动优选黄金分割起点，请稍候..."));
    _启动黄金自动优选任务(std::move(request));
    return;
  }
  m_起点.说明手动起点();
  _按当前起点出图(request);
}

bool GoldenSectionModule::黄金自动优选运行中() const {
  return worker_thread.有任务(页::自动优选任务类型);
}

void GoldenSectionModule::_作废黄金自动优选任务() { worker_thread.取消(页::自动优选任务类型); }

void GoldenSectionModule::_启动黄金自动优选任务(黄金出图请求 请求) {
  // The draws are read and the starts scored in the background; the split
  // follows on the GUI thread unless the selection moved on meanwhile.
  const QString code = 彩种代码();
  const int rollback = std::max(0, 当前退期期数());
  const std::vector<int> positions = 选择().位置索引列表();
  const int star = 选择().星级();
  auto service = 数据服务();
  黄金开奖读取函数 read = [service, code,
                           rollback](int count) -> std::optional<std::vector<开奖数据行>> {
    if (!service) return std::nullopt;
    try {
      const 开奖数据行列表 rows = service->读取趋势历史数据(code, count, rollback);
      return rows ? *rows : std::vector<开奖数据行>{};
    } catch (const std::exception&) {
      return std::nullopt;
    }
  };
  const auto request = std::make_shared<const 黄金出图请求>(std::move(请求));
  auto apply = [this, request, code, positions, star](const 黄金自动优选结果& result) {
    if (彩种代码() != code || 选择().位置索引列表() != positions || 选择().星级() != star) {
      return;
    }
    m_起点.应用自动优选(result);
    _按当前起点出图(*request);
  };
  worker_thread.启动(
      页::自动优选任务类型,
      [request, k = _当前黄金位置数量(), positions, periods = _获取期数(), start = m_起点.起点(),
       read = std::move(read)](const 取消令牌& token) {
        return 黄金分割起点控制::计算自动优选(request->基础号码, request->分割数, k, positions,
                                              periods, start, read, token);
      },
      apply,
      [apply, start = m_起点.起点()](std::exception_ptr) {
        // A failed choice never fails the split: the start stays as it was.
        apply({黄金自动优选结论::读取失败, start, 0});
      });
}

void GoldenSectionModule::_按当前起点出图(const 黄金出图请求& 请求) {
  // A rule click arriving while the split paints its status cannot re-enter.
  const bool outer = m_出图中;
  m_出图中 = true;
  struct 结束 {
    bool& flag;
    bool keep;
    ~结束() { flag = keep; }
  } done{m_出图中, outer};
  update_status(QStringLiteral("正在按%1注%2生成%3，请稍候...")
                    .arg(请求.基础号码.size())
                    .arg(请求.来源, 请求.规则));
  _刷新界面事件();
  const bool inverse = m_反集 != nullptr && m_反集->isChecked();
  黄金分割结果 result = 黄金分割::生成号码包映射(请求.基础号码, 请求.分割数, 请求.命中数, 请求.来源,
                                                 m_起点.起点(), inverse);
  if (result.为空()) {
    update_status(QStringLiteral("当前黄金分割结果为空，请换一个规则"));
    return;
  }
  _设置黄金分割出图状态(result, 请求.规则 + (inverse ? QStringLiteral("反集") : QString()));
}

void GoldenSectionModule::_设置黄金分割出图状态(const 黄金分割结果& 结果, const QString& 前缀) {
  if (结果.为空()) {
    update_status(QStringLiteral("没有可用于黄金分割出图的号码"));
    return;
  }
  _退出画布单图聚焦();
  m_分割 = 结果;
  选择().开始输出(趋势出图方式文字(趋势出图方式::黄金分割));
  出图结果().清空图表口径映射();

  long long lo = -1;
  long long hi = -1;
  for (const auto& [label, numbers] : m_分割.号码包映射) {
    const 黄金图表条件* condition = m_分割.条件(label);
    const long long count = condition ? condition->当前图注数 : numbers.size();
    lo = lo < 0 ? count : std::min(lo, count);
    hi = hi < 0 ? count : std::max(hi, count);
  }
  const QString counts = lo < 0     ? QStringLiteral("--")
                         : lo == hi ? QString::number(lo)
                                    : QStringLiteral("%1-%2").arg(lo).arg(hi);
  update_status(QStringLiteral("黄金分割%1已生成，共%2图，%3%4注，每图%5注%6%7")
                    .arg(前缀)
                    .arg(m_分割.号码包映射.size())
                    .arg(m_分割.数据源名称)
                    .arg(m_分割.总注数)
                    .arg(counts, m_起点.自动状态文本(), m_起点.手动状态文本()));
  // The refresh reports after the split, so a window without draws ends on
  // its failure rather than on the split's message.
  显示画布(true);
  _刷新趋势图();
}

bool GoldenSectionModule::黄金图表已显示() const {
  return 选择().输出().出图方式() == 趋势出图方式::黄金分割 && !m_分割.号码包映射.empty();
}

void GoldenSectionModule::_清空黄金分割出图状态() {
  m_分割 = {};
  if (选择().输出().出图方式() != 趋势出图方式::黄金分割) return;
  选择().设置趋势类型(QString());
  选择().设置操作区已选择(false);
  出图结果().清空图表();
  if (NumberKLineGridChart* canvas = 画布()) canvas->清除图表聚焦();
  显示画布(false);
  // The dropped charts' recommendation goes with them.
  _更新趋势数据摘要(0, QStringLiteral("--"), nullptr, nullptr);
  _刷新K线周期信息栏();
}

void GoldenSectionModule::填充黄金快照(趋势刷新快照& 快照) const {
  快照.最大同屏图数 = _最大同屏图数;
  快照.黄金.号码包映射 = m_分割.号码包映射;
  快照.黄金.条件映射.clear();
  for (const auto& [label, condition] : m_分割.条件映射) {
    快照.黄金.条件映射.emplace_back(label, condition.转字典());
  }
  快照.黄金.总空间注数 = m_分割.总注数;
  快照.黄金.数据源名称 = m_分割.数据源名称;
}

趋势刷新快照 GoldenSectionModule::_创建趋势刷新快照(int 期数, const QString& 计算指标名称,
                                                    const QString& 显示指标名称) const {
  趋势刷新快照 snap = TrendAnalysisModule::_创建趋势刷新快照(期数, 计算指标名称, 显示指标名称);
  填充黄金快照(snap);
  return snap;
}

趋势刷新快照 GoldenSectionModule::_页面选择() const {
  趋势刷新快照 snap = TrendAnalysisModule::_页面选择();
  填充黄金快照(snap);
  return snap;
}

long long GoldenSectionModule::_当前有效注数(const VelquaAI图表标签& 标签) const {
  const QString text = 图表标签文本(标签);
  for (const auto& [label, bets] : 出图结果().单式注数映射()) {
    if (图表标签文本(label) == text) return std::max(0LL, bets);
  }
  if (黄金图表已显示()) return m_分割.总注数;
  return TrendAnalysisModule::_当前有效注数(标签);
}

std::optional<QStringList> GoldenSectionModule::_获取黄金标签号码列表(const QString& 标签) const {
  return 黄金分割::标签号码列表(m_分割, 标签);
}

QStringList GoldenSectionModule::_提取当前黄金号码列表() const {
  return 黄金分割::提取全部号码(m_分割);
}

void GoldenSectionModule::_处理黄金号码提取选择(int 索引) {
  if (索引 <= 0) return;
  auto back = [this] {
    const QSignalBlocker blocker(m_提取框);
    m_提取框->setCurrentIndex(0);
  };
  if (m_分割.号码包映射.empty()) {
    update_status(QStringLiteral("请先生成黄金分割图，再提取号码"));
    back();
    return;
  }
  QStringList numbers = _提取当前黄金号码列表();
  if (索引 == 2) numbers = 转换为组选号码列表(numbers);
  if (QGuiApplication::instance() == nullptr || QGuiApplication::clipboard() == nullptr) {
    update_status(QStringLiteral("当前没有可用剪贴板，号码提取失败"));
    back();
    return;
  }
  QGuiApplication::clipboard()->setText(格式化复制号码文本(numbers));
  update_status(QStringLiteral("已复制黄金分割号码，共%1注").arg(numbers.size()));
  back();
}

// ---- start point ----

long long GoldenSectionModule::_获取黄金分割起点范围() const {
  const int k = _当前黄金位置数量();
  const qsizetype boxed = m_大底.大底号码包(k).size();
  return boxed > 0 ? boxed : 页::空间大小(k);
}

黄金起点场景 GoldenSectionModule::当前起点场景(long long 范围) const {
  黄金起点场景 scene;
  scene.星级 = 选择().星级();
  scene.位置名称 = 选择().位置名称();
  scene.规则 = m_规则;
  scene.大底来源名称 = m_大底.来源名称();
  scene.范围 = 范围;
  scene.大底文本 = m_大底.大底文本();
  return scene;
}

void GoldenSectionModule::起点变化后出图(const QString& 无图文本) {
  if (黄金图表已显示()) {
    _应用黄金分割规则出图(m_规则);
  } else {
    update_status(无图文本);
  }
}

void GoldenSectionModule::_移动黄金分割起点(int 步数) {
  _作废黄金自动优选任务();
  if (m_自动优选 != nullptr && m_自动优选->isChecked()) {
    m_自动优选->setChecked(false);
    m_起点.清空自动状态文本();
  }
  const long long range = std::max(1LL, _获取黄金分割起点范围());
  const 黄金起点跳动 jump = m_起点.移动(步数, 当前起点场景(range));
  起点变化后出图(QStringLiteral("黄金分割%1至第%2注，本次跳动%3注")
                     .arg(黄金起点动作文本(jump.动作))
                     .arg(m_起点.起点() + 1)
                     .arg(jump.跳动注数));
}

void GoldenSectionModule::_重置黄金分割起点() {
  _作废黄金自动优选任务();
  if (m_自动优选 != nullptr && m_自动优选->isChecked()) m_自动优选->setChecked(false);
  m_起点.回到第一注();
  起点变化后出图(QStringLiteral("黄金分割起点已回到第一注"));
}

// ---- receiving a chart ----

bool GoldenSectionModule::接收画布黄金分割数据(const 画布黄金分割数据& 数据包) {
  QStringList numbers;
  for (const QString& item : 数据包.号码列表) {
    const QString text = item.trimmed();
    if (页::全为数字(text)) numbers << text;
  }
  if (numbers.isEmpty()) {
    update_status(QStringLiteral("当前画布没有可用于黄金分割的号码"));
    return false;
  }
  const std::vector<int>& indexes = 数据包.位置索引列表;
  int star = 数据包.星级.value_or(indexes.empty() ? static_cast<int>(numbers.first().size())
                                                  : static_cast<int>(indexes.size()));
  if (star == 0) star = static_cast<int>(numbers.first().size());
  const int highest = _获取当前彩种最大星级();
  if (star < 2) {
    update_status(QStringLiteral("黄金分割从二星开始使用，当前画布不适合直接分割"));
    return false;
  }
  if (star > highest) {
    update_status(
        QStringLiteral("当前彩种最多支持%1星，不能接收%2星画布数据").arg(highest).arg(star));
    return false;
  }
  if (选择().星级() != star) _切换星级(star);
  if (static_cast<int>(indexes.size()) == star) {
    const QString name = 数据包.位置名称.trimmed();
    趋势页面选择& s = 选择();
    if (!name.isEmpty()) {
      s.设置位置名称(name);
      s.设置默认位置名称(name);
    }
    s.设置位置索引列表(indexes);
    s.设置星级(star);
    if (!name.isEmpty()) _恢复单位置选择(name);
  } else {
    _切换星级(star);
  }
  const QString source = 数据包.来源名称.trimmed();
  m_大底.设置来源名称(source.isEmpty() ? QStringLiteral("画布数据") : source);
  if (m_反集 != nullptr) m_反集->setChecked(false);
  m_大底.设置大底文本(numbers, numbers.size(), m_大底.来源名称());
  _应用黄金分割规则出图(m_规则);
  return true;
}

void 注册黄金分割页面() {
  注册页面类(QStringLiteral("界面模块.黄金分割"), QStringLiteral("黄金分割"),
             页面工厂Of<黄金分割模块>());
}
